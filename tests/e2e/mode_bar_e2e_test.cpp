// SPDX-License-Identifier: MIT
// The selection overlay's mode bar as a screen reader and a hand meet it:
// the program on a virtual display with its accessibility bus, the
// capture opened from the panel's button, and the bar read over AT-SPI from
// this process. The bar and its grip carry their names, the four modes are
// focusable radio buttons in order with the first one checked; a click on
// "取出文字" where AT-SPI says it is checks it, the grip drags the bar, never
// off the monitor, and Tab and Space reach and choose the modes. Input is
// XTest's.
#include <gtest/gtest.h>
// clang-format off
#include <atspi/atspi.h>
#include <X11/extensions/XTest.h>
// clang-format on

#include <chrono>
#include <cmath>
#include <functional>
#include <optional>
#include <string>
#include <utility>
#include <vector>

#include "capture/screen_geometry.h"
#include "eventually.h"
#include "page_box.h"
#include "probed_program.h"
#include "x11_windows.h"
#include "x_keyboard.h"

namespace quilo {
namespace {

using namespace std::chrono_literals;

// One accessible object, held while the wrapper lives.
class Accessible {
 public:
  explicit Accessible(AtspiAccessible* owned) : object_(owned) {}
  Accessible(const Accessible& other) : object_(static_cast<AtspiAccessible*>(g_object_ref(other.object_))) {}
  Accessible& operator=(Accessible other) {
    std::swap(object_, other.object_);
    return *this;
  }
  ~Accessible() { g_object_unref(object_); }

  std::string name() const { return text(atspi_accessible_get_name(object_, nullptr)); }
  AtspiRole role() const { return atspi_accessible_get_role(object_, nullptr); }
  // Whether it is in `state` now, not as last cached.
  bool has(AtspiStateType state) const {
    atspi_accessible_clear_cache(object_);
    AtspiStateSet* states = atspi_accessible_get_state_set(object_);
    bool held = states && atspi_state_set_contains(states, state);
    if (states) g_object_unref(states);
    return held;
  }
  // Where it lies on the screen now.
  Rect extents() const {
    atspi_accessible_clear_cache(object_);
    AtspiComponent* component = atspi_accessible_get_component_iface(object_);
    if (!component) return {};
    AtspiRect* box = atspi_component_get_extents(component, ATSPI_COORD_TYPE_SCREEN, nullptr);
    g_object_unref(component);
    if (!box) return {};
    Rect r{double(box->x), double(box->y), double(box->width), double(box->height)};
    g_free(box);
    return r;
  }
  std::vector<Accessible> children() const {
    std::vector<Accessible> found;
    gint count = atspi_accessible_get_child_count(object_, nullptr);
    for (gint i = 0; i < count; ++i) {
      if (AtspiAccessible* child = atspi_accessible_get_child_at_index(object_, i, nullptr)) found.emplace_back(child);
    }
    return found;
  }
  // Every object under this one, depth first in the tree's order.
  void each_descendant(const std::function<void(const Accessible&)>& visit) const {
    for (const Accessible& child : children()) {
      visit(child);
      child.each_descendant(visit);
    }
  }

 private:
  static std::string text(gchar* owned) {
    std::string copy = owned ? owned : "";
    g_free(owned);
    return copy;
  }
  AtspiAccessible* object_;
};

// What AT-SPI shows of the mode bar on the overlay's window.
struct ModeBar {
  std::optional<Accessible> bar, grip;
  std::vector<Accessible> buttons;  // in the tree's order
};

std::optional<ModeBar> find_mode_bar() {
  Accessible desktop(atspi_get_desktop(0));
  for (const Accessible& program : desktop.children()) {
    for (const Accessible& window : program.children()) {
      if (window.name() != "奇洛截图") continue;
      std::optional<ModeBar> found;
      window.each_descendant([&](const Accessible& object) {
        if (object.name() == "奇洛截图方式") found = ModeBar{object, std::nullopt, {}};
      });
      if (!found) continue;
      found->bar->each_descendant([&](const Accessible& object) {
        if (object.name() == "移动模式栏") found->grip = object;
        if (object.role() == ATSPI_ROLE_RADIO_BUTTON) found->buttons.push_back(object);
      });
      return found;
    }
  }
  return std::nullopt;
}

std::string describe(Rect r) {
  return std::to_string(int(r.x)) + "," + std::to_string(int(r.y)) + " " + std::to_string(int(r.width)) + "x" +
         std::to_string(int(r.height));
}

TEST(ModeBar, ScreenReadersNameItsControlsAndItsGripMovesIt) {
  test::XKeyboard input;
  ASSERT_TRUE(input.connected()) << "no display";
  Display* display = input.display();
  const Size screen{double(DisplayWidth(display, DefaultScreen(display))),
                    double(DisplayHeight(display, DefaultScreen(display)))};
  test::X11Windows x11;
  test::ProbedProgram run(QUILO_EDITOR_PROBE_SCRIPT);
  Json ready = run.await("ready", true);
  ASSERT_TRUE(ready.is_object()) << run.error_output();
  std::optional<test::ShownWindow> panel = x11.wait_for(run.pid(), "Quilo");
  ASSERT_TRUE(panel) << run.error_output();
  int panel_x = 0, panel_y = 0;
  Window child = 0;
  XTranslateCoordinates(display, panel->id, DefaultRootWindow(display), 0, 0, &panel_x, &panel_y, &child);
  Point button = test::centre(test::rect_of(ready["captureButton"]));
  input.click(int(panel_x + button.x), int(panel_y + button.y));
  ASSERT_TRUE(x11.wait_for(run.pid(), "奇洛截图")) << run.error_output();
  ASSERT_TRUE(test::wait_until_input_held_by_another_client(display, 60s));

  ASSERT_EQ(atspi_init(), 0);
  std::optional<ModeBar> bar;
  ASSERT_TRUE(test::eventually([&] {
    bar = find_mode_bar();
    return bar && bar->grip && bar->buttons.size() == 4;
  })) << "no mode bar with its grip and four buttons over AT-SPI";
  const std::vector<std::string> titles{"区域截图", "滚动长图", "区域录屏", "取出文字"};
  for (std::size_t mode = 0; mode < titles.size(); ++mode) {
    const Accessible& choice = bar->buttons[mode];
    EXPECT_EQ(choice.name(), titles[mode]);
    EXPECT_TRUE(choice.has(ATSPI_STATE_FOCUSABLE)) << titles[mode];
    EXPECT_EQ(choice.has(ATSPI_STATE_CHECKED), mode == 0) << titles[mode];
  }
  // The bar lies centred 6 below the monitor's top.
  Rect shown = bar->bar->extents();
  EXPECT_EQ(shown, (Rect{std::round((screen.width - 408) / 2), 6, 408, 48})) << describe(shown);

  // A click where AT-SPI says "取出文字" lies chooses it.
  input.click(int(test::centre(bar->buttons[3].extents()).x), int(test::centre(bar->buttons[3].extents()).y));
  EXPECT_TRUE(test::eventually([&] { return bar->buttons[3].has(ATSPI_STATE_CHECKED); }));
  EXPECT_FALSE(bar->buttons[0].has(ATSPI_STATE_CHECKED));

  // The grip, held: the bar follows the pointer, and stops at the monitor's edges.
  Point grip = test::centre(bar->grip->extents());
  XTestFakeMotionEvent(display, -1, int(grip.x), int(grip.y), CurrentTime);
  XTestFakeButtonEvent(display, 1, True, CurrentTime);
  XTestFakeMotionEvent(display, -1, int(grip.x) - 300, int(grip.y) + 250, 20);
  XSync(display, False);
  Rect moved{shown.x - 300, shown.y + 250, shown.width, shown.height};
  EXPECT_TRUE(test::eventually([&] { return bar->bar->extents() == moved; })) << describe(bar->bar->extents());
  XTestFakeMotionEvent(display, -1, int(screen.width) - 1, int(screen.height) - 1, 20);
  XSync(display, False);
  Rect cornered{screen.width - shown.width, screen.height - shown.height, shown.width, shown.height};
  EXPECT_TRUE(test::eventually([&] { return bar->bar->extents() == cornered; })) << describe(bar->bar->extents());
  XTestFakeButtonEvent(display, 1, False, 20);
  XSync(display, False);

  // The keyboard: from "取出文字", clicked last, Tab goes round to the first
  // mode and on to the next, and Space chooses the one it reached.
  for (std::size_t mode : {0, 1}) {
    input.press({}, XK_Tab);
    EXPECT_TRUE(test::eventually([&] { return bar->buttons[mode].has(ATSPI_STATE_FOCUSED); })) << titles[mode];
  }
  input.press({}, XK_space);
  EXPECT_TRUE(test::eventually([&] { return bar->buttons[1].has(ATSPI_STATE_CHECKED); }));
  EXPECT_EQ(bar->bar->extents(), cornered) << "let go, the bar stays";
  input.press({}, XK_Escape);
  EXPECT_TRUE(x11.wait_until_gone(run.pid(), "奇洛截图", 20s));
}

}  // namespace
}  // namespace quilo
