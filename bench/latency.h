// SPDX-License-Identifier: MIT
// Latency figures of one request repeated many times: every duration is
// kept, and the median and the 99th percentile are printed.
#pragma once

#include <algorithm>
#include <chrono>
#include <cstdio>
#include <functional>
#include <vector>

namespace quilo::bench {

// Runs `request` `count` times after `warm_up` untimed runs and prints
// "<name>: median X us, p99 Y us (N requests)"; answers the median in
// microseconds, for figures that compare two measurements. Stops early,
// saying so and answering 0, when a request fails (answers false).
inline double measure(const char* name, int count, int warm_up, const std::function<bool()>& request) {
  for (int i = 0; i < warm_up; ++i) {
    if (!request()) {
      std::printf("%s: failed while warming up\n", name);
      return 0;
    }
  }
  std::vector<double> micros;
  micros.reserve(count);
  for (int i = 0; i < count; ++i) {
    auto start = std::chrono::steady_clock::now();
    bool ok = request();
    micros.push_back(std::chrono::duration<double, std::micro>(std::chrono::steady_clock::now() - start).count());
    if (!ok) {
      std::printf("%s: request %d failed\n", name, i);
      return 0;
    }
  }
  std::ranges::sort(micros);
  auto at = [&](double fraction) { return micros[static_cast<std::size_t>(fraction * (micros.size() - 1))]; };
  std::printf("%s: median %.0f us, p99 %.0f us (%d requests)\n", name, at(0.5), at(0.99), count);
  return at(0.5);
}

}  // namespace quilo::bench
