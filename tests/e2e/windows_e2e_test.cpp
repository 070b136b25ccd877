// SPDX-License-Identifier: MIT
// The floating panel, the preferences window and the permission state end to
// end: the program under a virtual display with a page probe, its windows
// read back from the X server.
#include <gtest/gtest.h>
// After GoogleTest: X11 defines None and Status.
#include <X11/Xatom.h>
#include <X11/Xlib.h>
#include <X11/extensions/XTest.h>
#include <signal.h>

#include <functional>
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "core/json.h"
#include "probed_program.h"
#include "running_program.h"
#include "x11_windows.h"
#include "x_keyboard.h"

namespace quilo {
namespace {

// The program's top-level windows as the X server has them.
class XServer {
 public:
  // Waits until `holds()` is true, looking again whenever a top-level window
  // is mapped, moved or resized; false when a minute passed first.
  bool wait_until(const std::function<bool()>& holds) { return windows_.wait_until(holds); }

  // The mapped top-level window titled `title`, or 0.
  Window mapped(const std::string& title) {
    Display* d = windows_.display();
    Window root, parent, *children = nullptr;
    unsigned count = 0;
    if (!XQueryTree(d, DefaultRootWindow(d), &root, &parent, &children, &count)) return 0;
    std::unique_ptr<Window, int (*)(void*)> owned(children, XFree);
    for (unsigned i = 0; i < count; ++i) {
      XWindowAttributes attributes;
      if (!XGetWindowAttributes(d, children[i], &attributes) || attributes.map_state != IsViewable) continue;
      if (text(children[i], "_NET_WM_NAME") == title) return children[i];
    }
    return 0;
  }

  // Where the window's top-left corner is on the screen.
  std::pair<int, int> origin(Window window) {
    Display* d = windows_.display();
    int x = 0, y = 0;
    Window child;
    XTranslateCoordinates(d, window, DefaultRootWindow(d), 0, 0, &x, &y, &child);
    return {x, y};
  }

  // The pointer, played through XTest: moves to `x`, `y`, pressing or
  // releasing the first button there when told.
  void pointer(int x, int y, std::optional<bool> press = std::nullopt) {
    Display* d = windows_.display();
    XTestFakeMotionEvent(d, -1, x, y, CurrentTime);
    if (press) XTestFakeButtonEvent(d, 1, *press, CurrentTime);
    XSync(d, False);
  }

  int height(Window window) {
    XWindowAttributes attributes{};
    XGetWindowAttributes(windows_.display(), window, &attributes);
    return attributes.height;
  }

  // The names of the atoms in an ATOM-list property.
  std::vector<std::string> atoms(Window window, const char* property) {
    std::vector<std::string> names;
    Atom type;
    int format;
    unsigned long n = 0, after = 0;
    unsigned char* data = nullptr;
    Display* d = windows_.display();
    if (XGetWindowProperty(d, window, XInternAtom(d, property, False), 0, 64, False, XA_ATOM, &type, &format, &n,
                           &after, &data) != Success || !data) {
      return names;
    }
    for (unsigned long i = 0; i < n; ++i) {
      char* name = XGetAtomName(d, reinterpret_cast<Atom*>(data)[i]);
      names.emplace_back(name);
      XFree(name);
    }
    XFree(data);
    return names;
  }

  // Asks the window to close, as a window manager's close button does.
  void close(Window window) {
    Display* d = windows_.display();
    XEvent event{};
    event.xclient.type = ClientMessage;
    event.xclient.window = window;
    event.xclient.message_type = XInternAtom(d, "WM_PROTOCOLS", False);
    event.xclient.format = 32;
    event.xclient.data.l[0] = long(XInternAtom(d, "WM_DELETE_WINDOW", False));
    event.xclient.data.l[1] = CurrentTime;
    XSendEvent(d, window, False, NoEventMask, &event);
    XFlush(d);
  }

 private:
  std::string text(Window window, const char* property) {
    Atom type;
    int format;
    unsigned long n = 0, after = 0;
    unsigned char* data = nullptr;
    Display* d = windows_.display();
    if (XGetWindowProperty(d, window, XInternAtom(d, property, False), 0, 1024, False,
                           XInternAtom(d, "UTF8_STRING", False), &type, &format, &n, &after, &data) != Success ||
        !data) {
      return "";
    }
    std::string value(reinterpret_cast<char*>(data), n);
    XFree(data);
    return value;
  }

  test::X11Windows windows_;
};

class WindowsEndToEnd : public ::testing::Test {
 protected:
  static void SetUpTestSuite() {
    // The tray is there before the program, as on a desktop that has one.
    tray_ = new test::RunningProgram({QUILO_FAKE_STATUS_HOST, "区域截图", "打开翻译浮窗", "退出 Quilo"}, {});
    ASSERT_EQ(tray_->next_line(), "ready") << tray_->error_output();
    run_ = new test::ProbedProgram(QUILO_WINDOWS_PROBE_SCRIPT);
    ASSERT_TRUE(run_->await("ready", true, "main").is_object()) << run_->error_output();
  }
  static void TearDownTestSuite() {
    delete run_;
    delete tray_;
  }
  void TearDown() override {
    if (HasFailure()) std::cerr << "program's standard error:\n" << run_->error_output();
  }
  static Json step(const std::string& command) { return run_->await("step", command, "main"); }

  // The panel's window, once it is shown.
  static Window panel() {
    Window found = 0;
    x_.wait_until([&] { return (found = x_.mapped("Quilo")) != 0; });
    return found;
  }

  // Presses at `grab` inside `window`, waits until the page has asked for the
  // drag (the report `key`: `value` from `page_window`), then moves the
  // pointer by 100, 100 in two steps and lets go: the window moves with it.
  static void expect_drag_moves(Window window, std::pair<int, int> grab, const std::string& page_window,
                                const std::string& key, const std::string& value) {
    auto [x, y] = x_.origin(window);
    x_.pointer(x + grab.first, y + grab.second, true);
    ASSERT_TRUE(run_->await(key, value, page_window).is_object());
    x_.pointer(x + grab.first + 50, y + grab.second + 50);
    x_.pointer(x + grab.first + 100, y + grab.second + 100, false);
    EXPECT_TRUE(x_.wait_until([&] { return x_.origin(window) == std::pair(x + 100, y + 100); }))
        << "from " << x << "," << y << " to " << x_.origin(window).first << "," << x_.origin(window).second;
  }

  static inline test::RunningProgram* tray_ = nullptr;
  static inline test::ProbedProgram* run_ = nullptr;
  static inline XServer x_;
};

TEST_F(WindowsEndToEnd, ThePanelFloatsOnEveryWorkspaceOutOfTheTaskbar) {
  Window window = panel();
  ASSERT_NE(window, 0u);
  EXPECT_EQ(x_.atoms(window, "_NET_WM_WINDOW_TYPE"), std::vector<std::string>{"_NET_WM_WINDOW_TYPE_UTILITY"});
  auto states = x_.atoms(window, "_NET_WM_STATE");
  for (const char* state : {"_NET_WM_STATE_ABOVE", "_NET_WM_STATE_STICKY", "_NET_WM_STATE_SKIP_TASKBAR",
                            "_NET_WM_STATE_SKIP_PAGER"}) {
    EXPECT_NE(std::ranges::find(states, state), states.end()) << state;
  }
}

TEST_F(WindowsEndToEnd, ThePanelFollowsSizePanel) {
  EXPECT_EQ(step("size_panel")["result"], nullptr);
  EXPECT_EQ(step("size_panel")["result"], nullptr);
  EXPECT_EQ(step("size_panel")["result"], nullptr);
  std::string refused = step("panel_pin").value("error", "");
  EXPECT_NE(refused.find("pinned"), std::string::npos) << "the bridge's argument error: " << refused;
  Window window = panel();
  ASSERT_NE(window, 0u);
  EXPECT_TRUE(x_.wait_until([&] { return x_.height(window) == 300; })) << x_.height(window);
}

TEST_F(WindowsEndToEnd, PreferencesOpenOnTheirTabThenSwitchTabs) {
  EXPECT_EQ(step("open_preferences")["result"], nullptr);
  EXPECT_EQ(step("open_preferences")["result"], nullptr);
  EXPECT_TRUE(run_->await("loaded", "?preferences=favorite", "preferences").is_object());
  Json tab = run_->await("event", "preference-tab", "main");
  EXPECT_EQ(tab["payload"], "general");
  // The second call came while the new window was still loading: its page
  // hears the switch once loaded, and follows it.
  EXPECT_EQ(run_->await("event", "preference-tab", "preferences")["payload"], "general");
  EXPECT_TRUE(run_->await("page", "general", "preferences").is_object()) << run_->transcript("preferences");
  EXPECT_TRUE(x_.wait_until([] { return x_.mapped("Quilo 设置") != 0; }));
}

TEST_F(WindowsEndToEnd, PermissionsAndRelease) {
  Json permissions = step("permissions")["result"];
  EXPECT_EQ(permissions["screen"], true) << "the virtual display can be read";
  EXPECT_EQ(permissions["captureBinding"], "Alt+Shift+S");
  EXPECT_EQ(permissions["clipboardBinding"], "Alt+Shift+V");
  EXPECT_EQ(step("release_info")["result"]["version"], "1.0.43");
  EXPECT_EQ(step("check_update")["error"], "update_feed_unconfigured");
  EXPECT_EQ(step("start_app_drag")["error"], "drag_unavailable") << "no button is held";
}

TEST_F(WindowsEndToEnd, TheStatusMenuListsItsItemsAndActs) {
  auto item = parse_json(tray_->next_line().value_or(""));
  ASSERT_TRUE(item) << tray_->error_output();
  EXPECT_EQ((*item)["title"], "Quilo");
  EXPECT_EQ((*item)["labels"],
            Json::array({"翻译选中文字", "翻译剪贴板文字", "打开翻译浮窗", "区域截图", "偏好设置…", "退出 Quilo"}));
  ::kill(tray_->pid(), SIGUSR1);
  EXPECT_EQ(tray_->next_line(), "clicked 区域截图");
  EXPECT_TRUE(run_->await("event", "capture-shortcut", "main").is_object());
  // The page opens the selection overlay, which holds keys and pointer until
  // Escape: the tests after this one need them back.
  test::X11Windows x11;
  ASSERT_TRUE(x11.wait_for(run_->pid(), "奇洛截图", std::chrono::seconds(10)));
  test::XKeyboard keyboard;
  ASSERT_TRUE(test::wait_until_input_held_by_another_client(keyboard.display(), std::chrono::seconds(10)));
  keyboard.press({}, XK_Escape);
  EXPECT_TRUE(x11.wait_until_gone(run_->pid(), "奇洛截图", std::chrono::seconds(10)));
}

TEST_F(WindowsEndToEnd, DraggingTheHeaderMovesThePanel) {
  Window window = panel();
  ASSERT_NE(window, 0u);
  // The header's empty middle, away from its buttons.
  expect_drag_moves(window, {200, 18}, "main", "answered", "drag_panel");
}

TEST_F(WindowsEndToEnd, DraggingItsHeaderMovesThePreferencesWindow) {
  ASSERT_TRUE(x_.wait_until([] { return x_.mapped("Quilo 设置") != 0; }));
  // The open page's header, right of the sidebar.
  expect_drag_moves(x_.mapped("Quilo 设置"), {600, 26}, "preferences", "posted", "window_drag");
}

// Last: it closes the panel, then the program through its menu.
TEST_F(WindowsEndToEnd, ZClosingThePanelTellsMainAndQuittingEndsTheProgram) {
  // The press in the preferences window hid the panel; the menu shows it again.
  ::kill(tray_->pid(), SIGUSR1);
  EXPECT_EQ(tray_->next_line(), "clicked 打开翻译浮窗");
  Window window = panel();
  ASSERT_NE(window, 0u);
  x_.close(window);
  EXPECT_TRUE(run_->await("event", "capture-closed", "main").is_object());
  ::kill(tray_->pid(), SIGUSR1);
  EXPECT_EQ(tray_->next_line(), "clicked 退出 Quilo") << tray_->error_output();
  EXPECT_EQ(run_->wait_exit(), 0);
}

}  // namespace
}  // namespace quilo
