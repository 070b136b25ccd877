// SPDX-License-Identifier: MIT
// A GLib timeout with one owner: gone when it fires, when it is started
// again or stopped, and when its owner goes, so its callback never runs for
// an owner that is no more. Main thread only.
#pragma once

#include <glib.h>

#include <functional>

namespace quilo::native {

class GlibTimeout {
 public:
  GlibTimeout() = default;
  ~GlibTimeout() { stop(); }
  GlibTimeout(const GlibTimeout&) = delete;
  GlibTimeout& operator=(const GlibTimeout&) = delete;

  // Runs `fire` once, `ms` from now, in place of any pending run. `fire`
  // may destroy the timeout's owner.
  void start(guint ms, std::function<void()> fire);
  // Drops a pending run; nothing when none is pending.
  void stop();
  bool pending() const { return id_ != 0; }

 private:
  guint id_ = 0;
  std::function<void()> fire_;
};

}  // namespace quilo::native
