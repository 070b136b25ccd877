// SPDX-License-Identifier: MIT
// The selection hot key with Chromium in front, median and slowest of 50
// presses: from the key press (XTest) to the "selection" event carrying the
// paragraph selected in the browser's page, read through the accessibility
// bus with its embedded link resolved. Run under a display with an
// accessibility bus (scripts/bench starts both).
#include <algorithm>
#include <chrono>
#include <cstdio>
#include <vector>

#include "browser_page.h"
#include "probed_program.h"
#include "screen_text.h"
#include "x_keyboard.h"

int main() {
  using namespace quilo;
  using Clock = std::chrono::steady_clock;
  constexpr int presses = 50;

  test::XKeyboard keyboard;
  if (!keyboard.connected()) return std::fprintf(stderr, "browser_selection_bench: no display\n"), 1;
  test::start_accessibility_registry();
  // The program switches the desktop's accessibility on first, as its guide does.
  test::ProbedProgram run(QUILO_PROGRAMS_PROBE_SCRIPT, true);
  if (!run.await("ready", true).is_object()) {
    return std::fprintf(stderr, "browser_selection_bench: the program did not start\n%s", run.error_output().c_str()), 1;
  }
  test::TempDir folder;
  auto chromium = test::start_chromium(folder.path());
  auto paragraph = test::ScreenText::wait_for("The first paragraph holds", std::chrono::seconds(60));
  if (!paragraph) return std::fprintf(stderr, "browser_selection_bench: no page\n%s", chromium->log().c_str()), 1;
  test::ScreenPoint inside = paragraph->before(4);
  keyboard.focus(keyboard.top_level_at(inside.x, inside.y));
  keyboard.click(inside.x, inside.y, 3);
  if (!paragraph->wait_until_selected(true, std::chrono::seconds(10))) {
    return std::fprintf(stderr, "browser_selection_bench: the paragraph was not selected\n"), 1;
  }

  const Json expected{{"Ok", {{"text", "The first paragraph holds a link inside and ends here."}}}};
  std::vector<double> millis;
  int missed = 0;
  for (int i = 0; i < presses; ++i) {
    // Delivering the text brings the panel forward: the browser takes the keyboard back first.
    keyboard.focus(keyboard.top_level_at(inside.x, inside.y));
    auto start = Clock::now();
    keyboard.press({XK_Alt_L, XK_Shift_L}, XK_t);
    Json delivered = run.await(test::event_named("selection"));
    if (delivered["payload"] != expected) {
      // Counted apart: a press that found no selection is no figure of delivering one.
      std::fprintf(stderr, "browser_selection_bench: press %d delivered %s\n", i, dump_json(delivered).c_str());
      ++missed;
      continue;
    }
    millis.push_back(std::chrono::duration<double, std::milli>(Clock::now() - start).count());
  }
  if (millis.empty()) return 1;
  std::ranges::sort(millis);
  std::printf("selection hot key with Chromium in front -> \"selection\" event: median %.1f ms, slowest %.1f ms "
              "(%zu presses delivered the paragraph, %d did not)\n",
              millis[millis.size() / 2], millis.back(), millis.size(), missed);
  return 0;
}
