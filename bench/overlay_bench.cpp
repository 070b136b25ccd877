// SPDX-License-Identifier: MIT
// The selection overlay on a 1920 × 1080 virtual display, in process: from
// asking for it to its windows shown over the shot and holding the input,
// and from Return on a full-screen selection to its PNG handed over.
// Run under tests/support/with_display.
#include <gtk/gtk.h>

#include <cstdio>
#include <optional>

#include "capture/overlay_driving.h"
#include "latency.h"
#include "linux/editor_backdrops.h"
#include "linux/gtk_capture_desktop.h"

int main() {
  using namespace quilo;
  test::XKeyboard keyboard;
  if (!keyboard.connected() || !gtk_init_check(nullptr, nullptr)) {
    std::fprintf(stderr, "no display\n");
    return 1;
  }
  native::EditorBackdrops backdrops;
  native::GtkCaptureDesktop desktop{backdrops};
  std::optional<Result<PickedRegion>> answer;
  auto open = [&] {
    answer.reset();
    desktop.pick_region([&](Result<PickedRegion> picked) { answer = std::move(picked); });
    return test::serve_until([&] { return test::input_held_by_another_client(keyboard.display()); });
  };
  auto close_with = [&](KeySym sym) {
    keyboard.press({}, sym);
    test::serve_until([&] { return answer.has_value(); });
    return answer->has_value() || answer->error().code == "cancelled";
  };

  bench::measure("overlay shown over the shot and holding the input (1920 x 1080)", 30, 3, [&] {
    bool shown = open();
    return close_with(XK_Escape) && shown;
  });

  bool selected = false;
  bench::measure("Return to the PNG of a 1920 x 1080 selection", 30, 3, [&] {
    if (!selected) open();
    selected = false;
    bool done = close_with(XK_Return);
    // The next overlay opens outside the measured time; with no window on
    // the display it proposes the whole screen.
    selected = open();
    return done;
  });
  return 0;
}
