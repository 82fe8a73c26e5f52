#ifndef KORVADESK_COMMON_GLOBAL_H
#define KORVADESK_COMMON_GLOBAL_H

#include <QtCore/qglobal.h>

// The library is built with hidden visibility; only what carries this macro
// is reachable from the program and the plug-ins.
#if defined(KORVADESK_COMMON_BUILD)
#define KORVADESK_COMMON_EXPORT Q_DECL_EXPORT
#else
#define KORVADESK_COMMON_EXPORT Q_DECL_IMPORT
#endif

#endif
