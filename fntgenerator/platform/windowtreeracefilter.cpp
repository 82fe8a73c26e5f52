/*
 * Puts a message handler in front of the one already installed, swallows one kind of X11 warning
 * and passes other messages on to the handler saved in previousHandler.
 */
#include "platform/windowtreeracefilter.h"

#include <QtGlobal>

#include <cstring>

namespace {

QtMessageHandler previousHandler = nullptr;

void filterMessage(QtMsgType type, const QMessageLogContext& context, const QString& message)
{
    if (type == QtWarningMsg && isWindowTreeRaceWarning(context.category, message))
        return;
    if (previousHandler)
        previousHandler(type, context, message);
}

} // namespace

bool isWindowTreeRaceWarning(const char* category, const QString& message)
{
    // The null test must precede strcmp. Both texts are required, so a BadWindow error from
    // another request still gets printed.
    return category && std::strcmp(category, "qt.qpa.xcb") == 0
        && message.contains(QLatin1String("XCB error: 3 (BadWindow)"))
        && message.contains(QLatin1String("major code: 40 (TranslateCoords)"));
}

void dropWindowTreeRaceWarnings()
{
    const QtMessageHandler before = qInstallMessageHandler(filterMessage);
    // Installed again, the filter keeps passing on to the handler it found
    // first, not to itself.
    if (before != filterMessage)
        previousHandler = before;
}
