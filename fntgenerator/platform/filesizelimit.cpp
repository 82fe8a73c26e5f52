/*
 * Ignores SIGXFSZ for the whole process, whichever thread is writing.
 */
#include "platform/filesizelimit.h"

#include <csignal>

void letWritesFailPastFileSizeLimit()
{
    std::signal(SIGXFSZ, SIG_IGN);
}
