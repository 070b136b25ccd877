// SPDX-License-Identifier: MIT
// The dimmed screens around the capture editor, end to end: the program on a
// virtual display over a patterned desktop and xlogo's window, with xcompmgr
// when BACKDROP_TEST_COMPOSITOR is set and under the window manager that
// BACKDROP_TEST_WINDOW_MANAGER names (its command line; one that composites
// the screen itself sets BACKDROP_TEST_COMPOSITED too). A region taken for
// the rectangle tool leaves every pixel outside the editor darker by the
// dim's 0.44 (not black, not a stale picture) and the region showing the
// capture, the backdrop stacked directly below the editor's window and above
// xlogo's; the editor takes a click and the keyboard (Escape, Ctrl+S), its
// save dialog opens above it and leaves nothing behind when cancelled, and
// once the editor is finished the desktop shows as it was. On two monitors
// (with_desktop --two-monitors) the second one, which holds no part of the
// region, is dimmed all over. Input is XTest's throughout.
#include <gtest/gtest.h>
#include <X11/Xlib.h>
#include <X11/extensions/Xrandr.h>

#include <algorithm>
#include <chrono>
#include <cstdint>
#include <cstdlib>
#include <filesystem>
#include <functional>
#include <optional>
#include <sstream>
#include <string>
#include <vector>

#include "capture/screen_geometry.h"
#include "capture/screen_pattern.h"
#include "capture/overlay/toolbar_layout.h"
#include "eventually.h"
#include "page_box.h"
#include "probed_program.h"
#include "running_program.h"
#include "x11_windows.h"
#include "x_keyboard.h"

namespace quilo {
namespace {

using namespace std::chrono_literals;

// Whether `shown` is `original` under black at alpha 0.44, each channel
// within the rounding of 8-bit blending.
bool dimmed(std::uint32_t shown, std::uint32_t original) {
  for (int shift : {0, 8, 16}) {
    double expected = ((original >> shift) & 0xff) * 0.56;
    if (std::abs(double((shown >> shift) & 0xff) - expected) > 2) return false;
  }
  return true;
}

// The root's child holding `window` (its frame under a window manager).
Window top_level(Display* display, Window window) {
  for (;;) {
    Window root = 0, parent = 0, *children = nullptr;
    unsigned int count = 0;
    if (!XQueryTree(display, window, &root, &parent, &children, &count)) return 0;
    if (children) XFree(children);
    if (parent == root) return window;
    window = parent;
  }
}

// `window`'s children from the bottom of the stack up.
std::vector<Window> children_of(Display* display, Window window) {
  Window root = 0, parent = 0, *children = nullptr;
  unsigned int count = 0;
  if (!XQueryTree(display, window, &root, &parent, &children, &count)) return {};
  std::vector<Window> found(children, children + count);
  if (children) XFree(children);
  return found;
}

// The mapped window named `name`: a child of the root, or of a window
// manager's frame there.
std::optional<Window> named_window(Display* display, const char* name) {
  std::vector<Window> candidates = children_of(display, DefaultRootWindow(display));
  for (std::size_t i = 0, top = candidates.size(); i < top; ++i) {
    for (Window inner : children_of(display, candidates[i])) candidates.push_back(inner);
  }
  for (Window candidate : candidates) {
    XWindowAttributes attributes{};
    if (!XGetWindowAttributes(display, candidate, &attributes) || attributes.map_state != IsViewable) continue;
    char* title = nullptr;
    bool match = XFetchName(display, candidate, &title) && title && std::string(title) == name;
    if (title) XFree(title);
    if (match) return candidate;
  }
  return std::nullopt;
}

bool owned(Display* display, const char* selection) {
  return XGetSelectionOwner(display, XInternAtom(display, selection, False)) != 0;
}

// The window's own name (_NET_WM_NAME), as GTK gives it.
std::string utf8_name(Display* display, Window window) {
  Atom type = 0;
  int format = 0;
  unsigned long count = 0, after = 0;
  unsigned char* data = nullptr;
  XGetWindowProperty(display, window, XInternAtom(display, "_NET_WM_NAME", False), 0, 256, False,
                     XInternAtom(display, "UTF8_STRING", False), &type, &format, &count, &after, &data);
  std::string name(reinterpret_cast<char*>(data), data ? count : 0);
  if (data) XFree(data);
  return name;
}

// The monitors the server lists, the first at the screen's origin.
std::vector<Rect> monitors_of(Display* display) {
  int count = 0;
  XRRMonitorInfo* listed = XRRGetMonitors(display, DefaultRootWindow(display), True, &count);
  std::vector<Rect> monitors;
  for (int i = 0; i < count; ++i) {
    monitors.push_back({double(listed[i].x), double(listed[i].y), double(listed[i].width), double(listed[i].height)});
  }
  if (listed) XRRFreeMonitors(listed);
  std::ranges::sort(monitors, [](const Rect& a, const Rect& b) { return a.x + a.y < b.x + b.y; });
  return monitors;
}

// Whether two colours differ by at most the rounding a compositor's blending
// leaves in each channel.
bool alike(std::uint32_t a, std::uint32_t b) {
  for (int shift : {0, 8, 16}) {
    if (std::abs(int((a >> shift) & 0xff) - int((b >> shift) & 0xff)) > 2) return false;
  }
  return true;
}

Rect grown(Rect r, double by) { return {r.x - by, r.y - by, r.width + 2 * by, r.height + 2 * by}; }

// Words of `line`, split at spaces.
std::vector<std::string> words(const std::string& line) {
  std::istringstream in(line);
  std::vector<std::string> found;
  for (std::string word; in >> word;) found.push_back(word);
  return found;
}

// The desktop of one row of the table, the program on it and the editor
// open over a region taken for the rectangle tool.
class CaptureBackdrop : public testing::Test {
 protected:
  void SetUp() override {
    ASSERT_TRUE(input.connected()) << "no display";
    display = input.display();
    test::pattern_desktop(display);
    if (std::getenv("BACKDROP_TEST_COMPOSITOR")) {
      compositor.emplace(std::vector<std::string>{"xcompmgr"}, std::vector<std::string>{});
      ASSERT_TRUE(test::eventually([&] { return owned(display, "_NET_WM_CM_S0"); }));
    }
    xlogo.emplace(std::vector<std::string>{"xlogo", "-geometry", "300x200+60+60"}, std::vector<std::string>{});
    ASSERT_TRUE(test::eventually([&] { return named_window(display, "xlogo").has_value(); }));
    logo = *named_window(display, "xlogo");
    if (const char* manager = std::getenv("BACKDROP_TEST_WINDOW_MANAGER")) {
      // Started once xlogo is up, the window manager takes it over as it
      // starts; each maps in its own time, which the root's events do not all tell of.
      window_manager.emplace(words(manager), std::vector<std::string>{});
      ASSERT_TRUE(test::eventually([&] { return top_level(display, logo) != logo && named_window(display, "xlogo"); }))
          << manager << " did not frame xlogo";
      if (std::getenv("BACKDROP_TEST_COMPOSITED")) {
        ASSERT_TRUE(test::eventually([&] { return owned(display, "_NET_WM_CM_S0"); })) << manager << " does not composite";
      }
    }
    // Beside the logo's strokes, its white background, drawn once it is mapped.
    const Rect logo_frame = test::screen_area_of(display, logo);
    on_logo = {logo_frame.x + 10, logo_frame.y + logo_frame.height / 2};
    ASSERT_TRUE(x11.wait_for_brightness(int(on_logo.x), int(on_logo.y), [](int b) { return b >= 250; }));

    // The region lies on the bare desktop (the pattern, or a window
    // manager's own background), which the panel will cover but the shot
    // leaves it out of.
    for (double y = region.y + 30; y < region.bottom() - 30; y += 37) {
      for (double x = region.x + 20; x < region.right() - 20; x += 41) {
        inside.emplace_back(Point{x, y}, test::shown_at(display, int(x), int(y)));
      }
    }

    run.emplace(QUILO_EDITOR_PROBE_SCRIPT);
    Json ready = run->await("ready", true);
    ASSERT_TRUE(ready.is_object()) << run->error_output();
    panel = x11.wait_for(run->pid(), "Quilo");
    ASSERT_TRUE(panel) << run->error_output();
    const Rect panel_before = test::screen_area_of(display, panel->id);

    // Points across the screen, away from the panel and from where the editor
    // will lie, with what they show before the capture; and points inside
    // the region, which the editor shows as captured.
    monitors = monitors_of(display);
    for (double y = 13; y < DisplayHeight(display, DefaultScreen(display)); y += 89) {
      for (double x = 17; x < DisplayWidth(display, DefaultScreen(display)); x += 97) {
        Point p{x, y};
        // Of the X screen, only what lies on a monitor is shown. A window
        // manager's frame reaches a little beyond the panel.
        bool shown = std::ranges::any_of(monitors, [&](const Rect& monitor) { return monitor.contains(p); });
        if (!shown || grown(panel_before, 40).contains(p) || editor_reach.contains(p)) continue;
        samples.emplace_back(p, test::shown_at(display, int(p.x), int(p.y)));
      }
    }
    ASSERT_GT(samples.size(), 100u);
    ASSERT_FALSE(grown(panel_before, 40).contains(on_logo));
    samples.emplace_back(on_logo, test::shown_at(display, int(on_logo.x), int(on_logo.y)));

    Point button = test::centre(test::rect_of(ready["captureButton"]));
    input.click(int(panel_before.x + button.x), int(panel_before.y + button.y));
    ASSERT_TRUE(x11.wait_for(run->pid(), "奇洛截图")) << run->error_output();
    ASSERT_TRUE(test::wait_until_input_held_by_another_client(display, 60s));
    input.drag(int(region.x), int(region.y), int(region.right()), int(region.bottom()));
    // The region's monitor is the first, at the screen's origin.
    const Size screen{monitors.front().width, monitors.front().height};
    ToolbarLayout layout = lay_out_toolbar(region, screen);
    Point origin = place_toolbar(region, layout.size, screen);
    ASSERT_TRUE(x11.wait_for_brightness(int(origin.x + layout.size.width / 2), int(origin.y + 2),
                                        [](int b) { return b >= 240; }));
    std::optional<Rect> rect_tool;
    for (const ToolbarItem& item : layout.items) {
      if (item.action >= 0 && toolbar_actions()[item.action].id == "rect") rect_tool = item.frame;
    }
    ASSERT_TRUE(rect_tool);
    input.click(int(origin.x + test::centre(*rect_tool).x), int(origin.y + test::centre(*rect_tool).y));

    opened = run->await([](const Json& r) { return r.contains("editor") && r["editor"].is_object(); });
    ASSERT_TRUE(opened.is_object()) << run->transcript("main") << run->error_output();
    const Rect canvas = test::rect_of(opened["editor"]["canvas"]);
    ASSERT_TRUE(x11.wait_until([&] {
      editing = test::screen_area_of(display, panel->id);
      return Rect{editing.x + canvas.x, editing.y + canvas.y, canvas.width, canvas.height} == region;
    }));
    ASSERT_TRUE(editor_reach.contains({editing.x, editing.y}) &&
                editor_reach.contains({editing.right() - 1, editing.bottom() - 1}))
        << "the editor lies at " << editing.x << "," << editing.y << " " << editing.width << "x" << editing.height;
  }

  // How many sampled points outside the editor are not their earlier value
  // dimmed, once xlogo's window shows dimmed; every point is read again until
  // none is left or the patience runs out, since a window manager repaints
  // in its own time.
  int undimmed_points() {
    EXPECT_TRUE(x11.wait_for_brightness(int(on_logo.x), int(on_logo.y), [&](int b) { return b < 200; }));
    return points_unlike(samples, dimmed);
  }

  // How many points inside the region do not show what they showed before
  // the capture (the editor's canvas shows the captured picture there).
  int unlike_inside() { return points_unlike(inside, alike); }

  // How many of `points` the screen does not show as `shows(now, before)`
  // says, read again until none or for 10 s.
  int points_unlike(const std::vector<std::pair<Point, std::uint32_t>>& points,
                    bool (*shows)(std::uint32_t now, std::uint32_t before)) {
    int unlike = 0;
    x11.wait_for_screen(
        [&] {
          unlike = 0;
          for (auto [p, original] : points) unlike += !shows(test::shown_at(display, int(p.x), int(p.y)), original);
          return unlike == 0;
        },
        10s);
    return unlike;
  }

  // The windows named 奇洛截图 (the backdrops) in stacking order, and
  // whether they lie right below the editor, one per monitor.
  bool backdrops_right_below_editor() {
    order = children_of(display, DefaultRootWindow(display));
    backdrops.clear();
    for (Window w : order) {
      if (utf8_name(display, w) == "奇洛截图") backdrops.push_back(w);
    }
    auto editor = place_of(panel->id);
    return backdrops.size() == monitors.size() && std::ranges::all_of(backdrops, [&](Window w) {
      return place_of(w) >= editor - std::ptrdiff_t(backdrops.size()) && place_of(w) < editor;
    });
  }
  std::ptrdiff_t place_of(Window w) {
    return std::find(order.begin(), order.end(), top_level(display, w)) - order.begin();
  }

  // Asks the window manager to bring `window` forward (_NET_ACTIVE_WINDOW).
  void activate(Window window) {
    XEvent event{};
    event.xclient.type = ClientMessage;
    event.xclient.window = window;
    event.xclient.message_type = XInternAtom(display, "_NET_ACTIVE_WINDOW", False);
    event.xclient.format = 32;
    event.xclient.data.l[0] = 2;  // from a pager: the user asked for it
    event.xclient.data.l[1] = CurrentTime;
    XSendEvent(display, DefaultRootWindow(display), False, SubstructureRedirectMask | SubstructureNotifyMask, &event);
    XSync(display, False);
  }

  // Waits until the desktop shows every sampled point as it was.
  void expect_desktop_restored() {
    EXPECT_TRUE(x11.wait_until_gone(run->pid(), "奇洛截图", 20s));
    // Every sample, not one: each program repaints what the backdrops uncovered in its own time.
    // The panel is back, where a window manager may have placed it anew.
    int changed = 0;
    EXPECT_TRUE(x11.wait_for_screen(
        [&] {
          changed = 0;
          Rect panel_now = grown(test::screen_area_of(display, panel->id), 40);
          for (auto [p, original] : samples) {
            changed += !panel_now.contains(p) && test::shown_at(display, int(p.x), int(p.y)) != original;
          }
          return changed == 0;
        },
        20s))
        << changed << " of " << samples.size() << " points differ";
  }

  const Rect region{700, 300, 300, 200};
  const Rect editor_reach{560, 250, 600, 500};
  // One connection for the whole suite: an Xvfb whose last client leaves
  // resets itself, and refuses the next test's connection meanwhile.
  static inline test::XKeyboard input;
  Display* display = nullptr;
  std::optional<test::RunningProgram> compositor, xlogo, window_manager;
  Window logo = 0;
  Point on_logo;
  test::X11Windows x11;
  std::optional<test::ProbedProgram> run;
  std::optional<test::ShownWindow> panel;
  std::vector<Rect> monitors;
  std::vector<std::pair<Point, std::uint32_t>> samples, inside;
  Json opened;
  Rect editing;
  std::vector<Window> order, backdrops;
};

TEST_F(CaptureBackdrop, DimsEverythingButTheEditorUntilItIsFinished) {
  // Everything outside the editor, xlogo's window included, is dimmed, and
  // the editor shows the capture over the region.
  EXPECT_EQ(undimmed_points(), 0) << "of " << samples.size() << " points";
  EXPECT_EQ(unlike_inside(), 0) << "of " << inside.size() << " points inside the region";

  // The overlay's windows stay as the backdrops, one per monitor, right
  // below the editor and above xlogo.
  EXPECT_TRUE(x11.wait_until([&] { return backdrops_right_below_editor(); }, 10s))
      << backdrops.size() << " backdrops, the editor at " << place_of(panel->id);
  ASSERT_FALSE(backdrops.empty());
  EXPECT_LT(place_of(logo), place_of(backdrops.front()));
  if (window_manager && std::string(std::getenv("BACKDROP_TEST_WINDOW_MANAGER")).starts_with("openbox")) {
    EXPECT_NE(top_level(display, panel->id), panel->id) << "openbox frames the editor";
  }
  if (window_manager) {
    // xlogo brought forward, as a click through the dimmed screen would: the
    // backdrops go back between it and the editor, whatever the window
    // manager restacks on its own (metacity put them above the editor).
    activate(logo);
    EXPECT_TRUE(x11.wait_until(
        [&] { return backdrops_right_below_editor() && place_of(logo) < place_of(backdrops.front()); }, 10s))
        << backdrops.size() << " backdrops, the editor at " << place_of(panel->id) << ", xlogo at " << place_of(logo);
  }

  // The editor takes the click on its finish button, and leaves.
  Point finish = test::centre(test::rect_of(opened["finishButton"]));
  input.click(int(editing.x + finish.x), int(editing.y + finish.y));
  ASSERT_TRUE(run->await([](const Json& r) { return r.contains("editor") && r["editor"].is_null(); }).is_object())
      << run->transcript("main") << run->error_output();

  // The backdrops are gone and the desktop shows as it was.
  expect_desktop_restored();
}

TEST_F(CaptureBackdrop, TheEditorHasTheKeyboard) {
  ASSERT_EQ(undimmed_points(), 0) << "of " << samples.size() << " points";
  // Escape reaches the editor, not the program the user captured.
  input.press({}, XK_Escape);
  ASSERT_TRUE(run->await([](const Json& r) { return r.contains("editor") && r["editor"].is_null(); }).is_object())
      << run->transcript("main") << run->error_output();
  expect_desktop_restored();
}

// The window manager's close (Alt+F4) on the panel that holds the editor
// ends the capture: the dimmed screens go with it.
TEST_F(CaptureBackdrop, ClosingThePanelEndsTheCapture) {
  ASSERT_EQ(undimmed_points(), 0) << "of " << samples.size() << " points";
  XEvent event{};
  event.xclient.type = ClientMessage;
  event.xclient.window = panel->id;
  event.xclient.message_type = XInternAtom(display, "WM_PROTOCOLS", False);
  event.xclient.format = 32;
  event.xclient.data.l[0] = long(XInternAtom(display, "WM_DELETE_WINDOW", False));
  event.xclient.data.l[1] = CurrentTime;
  XSendEvent(display, panel->id, False, NoEventMask, &event);
  XSync(display, False);
  EXPECT_TRUE(x11.wait_until_gone(run->pid(), "奇洛截图", 20s)) << run->error_output();
}

TEST_F(CaptureBackdrop, TheSaveDialogLiesAboveTheEditorAndLeavesNoTrace) {
  ASSERT_EQ(undimmed_points(), 0) << "of " << samples.size() << " points";
  // Ctrl+S opens the save dialog in the pictures folder every desktop has,
  // above the editor and its backdrops.
  std::filesystem::create_directory(run->home() / "Pictures");
  input.press({XK_Control_L}, XK_s);
  std::optional<test::ShownWindow> dialog = x11.wait_for(run->pid(), "保存截图", 20s);
  ASSERT_TRUE(dialog) << run->transcript("main") << run->error_output();
  EXPECT_TRUE(x11.wait_until([&] {
    order = children_of(display, DefaultRootWindow(display));
    return place_of(dialog->id) > place_of(panel->id);
  }, 10s)) << "the dialog at " << place_of(dialog->id) << ", the editor at " << place_of(panel->id);

  // Cancelled, it leaves no trace on the dimmed screen.
  input.press({}, XK_Escape);
  ASSERT_TRUE(x11.wait_until_gone(run->pid(), "保存截图", 20s));
  EXPECT_EQ(undimmed_points(), 0) << "of " << samples.size() << " points after the dialog";
  EXPECT_EQ(unlike_inside(), 0) << "of " << inside.size() << " points inside the region";

  // The editor still takes the click on its finish button.
  Point finish = test::centre(test::rect_of(opened["finishButton"]));
  input.click(int(editing.x + finish.x), int(editing.y + finish.y));
  ASSERT_TRUE(run->await([](const Json& r) { return r.contains("editor") && r["editor"].is_null(); }).is_object())
      << run->transcript("main") << run->error_output();
  expect_desktop_restored();
}

}  // namespace
}  // namespace quilo
