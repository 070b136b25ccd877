// SPDX-License-Identifier: MIT
// The selection hot key end to end: from the key press (XTest) to the
// "selection" event with the other program's selected text arriving in the
// panel's page, median and slowest of 50 presses. Run under a display with
// an accessibility bus (scripts/bench starts both when there is none).
#include <algorithm>
#include <chrono>
#include <cstdio>
#include <vector>

#include "input_session.h"

int main() {
  using namespace quilo;
  using Clock = std::chrono::steady_clock;
  constexpr int presses = 50;
  const std::string selected = "words the user selected";

  test::XKeyboard keyboard;
  if (!keyboard.connected()) {
    std::fprintf(stderr, "input_bench: no display\n");
    return 1;
  }
  test::SelectionHolder holder(selected);
  if (!holder.ready()) {
    std::fprintf(stderr, "input_bench: the selection holder did not start\n%s", holder.error_output().c_str());
    return 1;
  }
  test::ProbedInput run;
  if (!run.await("ready", true).is_object()) {
    std::fprintf(stderr, "input_bench: the program did not start\n%s", run.error_output().c_str());
    return 1;
  }
  const Json expected{{"Ok", {{"text", selected}}}};
  std::vector<double> millis;
  int missed = 0;
  for (int i = 0; i < presses; ++i) {
    // Delivering the text brings the panel forward: the other program takes focus back first.
    if (!holder.take_focus()) return std::fprintf(stderr, "input_bench: focus not taken back before press %d\n", i), 1;
    auto start = Clock::now();
    keyboard.press({XK_Alt_L, XK_Shift_L}, XK_t);
    Json delivered = run.await(test::event_named("selection"));
    millis.push_back(std::chrono::duration<double, std::milli>(Clock::now() - start).count());
    if (delivered["payload"] != expected) {
      // Counted apart: a press that found no selection is no figure of delivering one.
      std::fprintf(stderr, "input_bench: press %d delivered %s\n", i, dump_json(delivered).c_str());
      millis.pop_back();
      ++missed;
    }
  }
  if (millis.empty()) return 1;
  std::ranges::sort(millis);
  std::printf("selection hot key -> \"selection\" event with the text: median %.1f ms, slowest %.1f ms "
              "(%zu presses delivered the text, %d did not)\n",
              millis[millis.size() / 2], millis.back(), millis.size(), missed);
  return 0;
}
