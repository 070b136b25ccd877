// SPDX-License-Identifier: MIT
// Which thread is the main thread, and checks that code runs where its
// contract says: on the main thread (windows, plain commands, the
// dispatcher) or off it (anything that blocks: HTTP, child processes, the
// keyring). The checks are debug-build assertions; until a main thread is
// claimed (unit tests without a loop) every thread passes both.
#pragma once

#include <cassert>

namespace quilo {

// Makes the calling thread the main thread; the first claim holds for the
// rest of the process.
void claim_main_thread();

// True when the calling thread is the claimed main thread.
bool is_main_thread();
// True when no thread has claimed to be the main thread yet.
bool main_thread_unclaimed();

// For code that must run on the main thread.
inline void expect_main_thread() { assert(main_thread_unclaimed() || is_main_thread()); }
// For code that blocks, and so must never run on the main thread.
inline void expect_off_main_thread() { assert(main_thread_unclaimed() || !is_main_thread()); }

}  // namespace quilo
