/*
 * Makes the process ignore SIGXFSZ, so oversized writes fail instead.
 */
#include "FileSizeSignal.h"

#include <csignal>

namespace vell3 {

void IgnoreFileSizeSignal() {
    std::signal(SIGXFSZ, SIG_IGN);
}

} // namespace vell3
