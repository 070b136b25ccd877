// SPDX-License-Identifier: MIT
// How the desktop program ends once its main loop has returned.
#pragma once

namespace quilo {

// Flushes the standard streams and ends the process with `status` at once,
// without running static destructors: pool threads, HTTP transfers, the
// child watcher and the speech client's reader may still be running, and
// would otherwise meet objects destroyed under their feet. Nothing else
// needs saving: every settings write is committed when it is made.
[[noreturn]] void end_process(int status);

}  // namespace quilo
