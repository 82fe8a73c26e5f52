/*
 * Under an address-space limit, sets a Qt environment variable, unless it is already present, even
 * if empty.
 */
#include "platform/openglunderlimit.h"

#include "misc/addressspace.h"

#include <QByteArray>

void leaveOpenGlUnloadedUnderAddressSpaceLimit()
{
    static const char variable[] = "QT_XCB_GL_INTEGRATION";
    if (korvadesk::common::misc::addressSpaceLimit() != 0 && !qEnvironmentVariableIsSet(variable))
        qputenv(variable, QByteArrayLiteral("none"));
}
