// SPDX-License-Identifier: MIT
#include "main/process_end.h"

#include <cstdio>
#include <cstdlib>
#include <iostream>

namespace quilo {

void end_process(int status) {
  std::cout.flush();
  std::cerr.flush();
  // Also flushes every C output stream, because _Exit does none of the flushing that exit would
  // do.
  std::fflush(nullptr);
  std::_Exit(status);
}

}  // namespace quilo
