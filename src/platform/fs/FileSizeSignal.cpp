/*
 * Ignores SIGXFSZ process-wide, so an oversized write fails with EFBIG.
 */
#include "platform/fs/FileSizeSignal.h"

#include <csignal>

namespace vt::fs {

void IgnoreFileSizeSignal() {
#ifdef SIGXFSZ
  std::signal(SIGXFSZ, SIG_IGN);
#endif
}

} // namespace vt::fs
