#ifndef KORVA_SYSTEMREASON_H
#define KORVA_SYSTEMREASON_H

#include <QString>

#include <cerrno>

namespace korvatest {

// The system's reason for `error` as Qt words it in the locale the test runs
// in (a few in English, the rest in the C library's words): what messages
// give after a file's name.
inline QString systemReason(int error)
{
    return qt_error_string(error);
}

} // namespace korvatest

#endif
