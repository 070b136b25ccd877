// SPDX-License-Identifier: MIT
// The capture hot key end to end, median and slowest of 30 presses after 3
// untimed ones, with the panel shown and with it hidden: from the key press
// (XTest) to the selection overlay's first frame on the screen, seen as the
// mode bar's dark ground appearing over a white desktop (XDamage wakes each
// look). Escape ends each overlay, and the page's "cancelled" answer comes
// before the next press. Run under a display and a session bus of its own
// (scripts/bench starts both).
#include <algorithm>
#include <chrono>
#include <cstdio>
#include <string>
#include <vector>

#include "capture/overlay/overlay_placement.h"
#include "probed_program.h"
#include "x11_windows.h"
#include "x_keyboard.h"

int main() {
  using namespace quilo;
  using Clock = std::chrono::steady_clock;
  constexpr int warm_up = 3, presses = 30;

  test::XKeyboard keyboard;
  test::X11Windows x11;
  if (!keyboard.connected() || !x11.connected()) {
    return std::fprintf(stderr, "capture_hot_key_bench: no display\n"), 1;
  }
  Display* display = keyboard.display();
  int screen = DefaultScreen(display);
  XSetWindowBackground(display, DefaultRootWindow(display), WhitePixel(display, screen));
  XClearWindow(display, DefaultRootWindow(display));
  // The pointer away from the mode bar, so that the magnifier stays clear of the probed pixel.
  int width = DisplayWidth(display, screen), height = DisplayHeight(display, screen);
  XTestFakeMotionEvent(display, -1, width - 20, height - 20, CurrentTime);
  XSync(display, False);
  // Inside the mode bar's left margin, left of its grip and buttons.
  Rect bar = mode_bar_frame({double(width), double(height)});
  int probe_x = int(bar.x) + 3, probe_y = int(bar.y + bar.height / 2);

  test::ProbedProgram run(QUILO_CAPTURE_PROBE_SCRIPT);
  if (!run.await("ready", true).is_object()) {
    std::fprintf(stderr, "capture_hot_key_bench: the program did not start\n%s", run.error_output().c_str());
    return 1;
  }
  // One series of presses; with `panel_hidden`, a click elsewhere hides the
  // panel before each, as when the user works in another program. A shown
  // panel is hidden by the overlay first, and the shot waits for the
  // windows beneath to repaint.
  auto series = [&](const char* what, bool panel_hidden) {
    std::vector<double> shown_ms;
    for (int i = 0; i < warm_up + presses; ++i) {
      if (panel_hidden) {
        keyboard.click(2, height - 2);
        if (!x11.wait_until_gone(run.pid(), "Quilo", std::chrono::seconds(10))) {
          return std::fprintf(stderr, "capture_hot_key_bench: the panel stayed before press %d\n", i), false;
        }
      }
      auto start = Clock::now();
      keyboard.press({XK_Alt_L, XK_Shift_L}, XK_s);
      if (!x11.wait_for_brightness(probe_x, probe_y, [](int b) { return b < 80; }, std::chrono::seconds(10))) {
        return std::fprintf(stderr, "capture_hot_key_bench: press %d drew no overlay\n", i), false;
      }
      if (i >= warm_up) shown_ms.push_back(std::chrono::duration<double, std::milli>(Clock::now() - start).count());
      // The overlay takes the keyboard a little after its first frame.
      if (!test::wait_until_input_held_by_another_client(display, std::chrono::seconds(10))) {
        return std::fprintf(stderr, "capture_hot_key_bench: press %d: no grab\n", i), false;
      }
      keyboard.press({}, XK_Escape);
      Json ended = run.await([](const Json& r) { return r.contains("capture"); });
      if (ended["capture"] != Json({{"error", "cancelled"}})) {
        std::fprintf(stderr, "capture_hot_key_bench: press %d ended with %s\n", i, dump_json(ended).c_str());
        return false;
      }
      if (!x11.wait_for_brightness(probe_x, probe_y, [](int b) { return b > 200; }, std::chrono::seconds(10))) {
        return std::fprintf(stderr, "capture_hot_key_bench: the overlay of press %d stayed\n", i), false;
      }
    }
    std::ranges::sort(shown_ms);
    std::printf("capture hot key -> overlay's first frame on screen (%dx%d, %s): median %.1f ms, p99 %.1f ms, "
                "slowest %.1f ms (%d presses)\n",
                width, height, what, shown_ms[shown_ms.size() / 2], shown_ms[shown_ms.size() * 99 / 100],
                shown_ms.back(), presses);
    return true;
  };
  // The probe shows the panel as it starts, and each overlay shows it again.
  if (!series("panel shown", false) || !series("panel hidden", true)) {
    std::fprintf(stderr, "%s", run.error_output().c_str());
    return 1;
  }
  return 0;
}
