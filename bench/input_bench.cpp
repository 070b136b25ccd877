// SPDX-License-Identifier: MIT
// The selection hot key end to end, median and slowest of 50 presses each:
// from the key press (XTest) to the "selection" event with the other
// program's selected text arriving in the panel's page, and from the key
// press to the hidden panel shown on the screen again. Run under a display
// with an accessibility bus (scripts/bench starts both when there is none).
#include <algorithm>
#include <chrono>
#include <cstdio>
#include <vector>

#include "input_session.h"
#include "x11_windows.h"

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
  test::ProbedProgram run(QUILO_INPUT_PROBE_SCRIPT);
  if (!run.await("ready", true).is_object()) {
    std::fprintf(stderr, "input_bench: the program did not start\n%s", run.error_output().c_str());
    return 1;
  }
  const Json expected{{"Ok", {{"text", selected}}}};
  auto report = [](const char* what, std::vector<double> millis, const std::string& counted) {
    std::ranges::sort(millis);
    std::printf("%s: median %.1f ms, slowest %.1f ms (%s)\n", what, millis[millis.size() / 2], millis.back(),
                counted.c_str());
  };

  std::vector<double> delivered_ms;
  int missed = 0;
  for (int i = 0; i < presses; ++i) {
    // Delivering the text brings the panel forward: the other program takes focus back first.
    if (!holder.take_focus()) return std::fprintf(stderr, "input_bench: focus not taken back before press %d\n", i), 1;
    auto start = Clock::now();
    keyboard.press({XK_Alt_L, XK_Shift_L}, XK_t);
    Json delivered = run.await(test::event_named("selection"));
    if (delivered["payload"] != expected) {
      // Counted apart: a press that found no selection is no figure of delivering one.
      std::fprintf(stderr, "input_bench: press %d delivered %s\n", i, dump_json(delivered).c_str());
      ++missed;
      continue;
    }
    delivered_ms.push_back(std::chrono::duration<double, std::milli>(Clock::now() - start).count());
  }
  if (delivered_ms.empty()) return 1;
  report("selection hot key -> \"selection\" event with the text", delivered_ms,
         std::to_string(delivered_ms.size()) + " presses delivered the text, " + std::to_string(missed) + " did not");

  // A click elsewhere hides the panel; the hot key shows it again.
  test::X11Windows x11;
  std::vector<double> shown_ms;
  for (int i = 0; i < presses; ++i) {
    if (!holder.take_focus()) return std::fprintf(stderr, "input_bench: focus not taken back before press %d\n", i), 1;
    keyboard.click(2, DisplayHeight(keyboard.display(), 0) - 2);
    if (!x11.wait_until_gone(run.pid(), "Quilo", std::chrono::seconds(5))) {
      return std::fprintf(stderr, "input_bench: a click elsewhere did not hide the panel before press %d\n", i), 1;
    }
    auto start = Clock::now();
    keyboard.press({XK_Alt_L, XK_Shift_L}, XK_t);
    if (!x11.wait_for(run.pid(), "Quilo", std::chrono::seconds(5))) {
      return std::fprintf(stderr, "input_bench: press %d did not show the panel\n", i), 1;
    }
    shown_ms.push_back(std::chrono::duration<double, std::milli>(Clock::now() - start).count());
    run.await(test::event_named("selection"));
  }
  report("selection hot key -> panel shown", shown_ms, std::to_string(shown_ms.size()) + " presses");
  return 0;
}
