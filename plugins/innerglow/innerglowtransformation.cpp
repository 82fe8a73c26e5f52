/*
 * Pairs the inner glow with its editor for plugin registration.
 */
#include "innerglowtransformation.h"

#include "innerglowtransformationwidget.h"

KORVA_TRANSFORMATION_PLUGIN(InnerGlowTransformation, InnerGlowTransformationWidget)
