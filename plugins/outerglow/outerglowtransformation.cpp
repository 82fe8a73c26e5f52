/*
 * Pairs the outer glow with its editor for plugin registration.
 */
#include "outerglowtransformation.h"

#include "outerglowtransformationwidget.h"

KORVA_TRANSFORMATION_PLUGIN(OuterGlowTransformation, OuterGlowTransformationWidget)
