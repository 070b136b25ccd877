// SPDX-License-Identifier: MIT
#include "windows/window_commands.h"

#include <gtest/gtest.h>

#include <future>

#include "core/worker_pool.h"
#include "support/temp_dir.h"
#include "windows/permission_commands.h"

namespace quilo {
namespace {

// The desktop as the commands see it, without a display: windows are names,
// and every request is written down.
class ListedDesktop final : public Desktop {
 public:
  // Open windows are kept as labels in `open`, which starts with "main", so only labels made by
  // create_window or listed there count as open.
  bool has_window(std::string_view label) override { return std::ranges::find(open, label) != open.end(); }
  Result<void> focus_window(std::string_view label) override {
    focused.emplace_back(label);
    return {};
  }
  Result<void> create_window(const WindowSpec& spec) override {
    // A refused window is recorded nowhere, so `created` and `open` stay as they were.
    if (refuse_windows) return fail("window_error", "refused");
    created.push_back(spec);
    open.push_back(spec.label);
    return {};
  }
  void show_panel(bool) override {}
  void drag_panel() override { ++drags; }
  void fit_panel(double height) override { heights.push_back(height); }
  void pin_panel(bool pinned) override { pins.push_back(pinned); }
  bool accessibility_enabled() override { return accessibility; }
  bool screen_capturable() override { return screen; }
  bool through_xwayland() override { return xwayland; }
  void open_privacy_settings(bool screen_page) override { privacy_pages.push_back(screen_page); }
  // A successful switch sets `accessibility`, so a later "permissions" call reports it as on.
  Result<void> switch_accessibility_on() override {
    if (!accessibility_switchable) return fail("accessibility_unavailable");
    accessibility = true;
    return {};
  }
  // Every attempt is recorded, whether or not it succeeds; the result is whatever `button_held` is
  // set to.
  bool start_app_drag(std::string_view label) override {
    drag_windows.emplace_back(label);
    return button_held;
  }
  bool reveal_app() override { return has_program_file; }
  Result<void> open_address(const std::string&) override { return {}; }

  std::vector<std::string> open{"main"};
  std::vector<WindowSpec> created;
  std::vector<std::string> focused, drag_windows;
  std::vector<double> heights;
  std::vector<bool> pins, privacy_pages;
  int drags = 0;
  bool refuse_windows = false, accessibility = false, screen = false, xwayland = false, button_held = false,
       has_program_file = false, accessibility_switchable = true;
};

struct SentEvent {
  std::string window, name;
  Json payload;
  bool operator==(const SentEvent&) const = default;
};

class ListedEvents final : public EventSink {
 public:
  Result<void> emit_to(std::string_view window, std::string_view event, const Json& payload) override {
    sent.push_back({std::string(window), std::string(event), payload});
    return {};
  }
  // Broadcasts are recorded under the window name "*" so tests can tell them apart from events
  // sent to one window.
  Result<void> emit_all(std::string_view event, const Json& payload) override { return emit_to("*", event, payload); }
  std::vector<SentEvent> sent;
};

class ChosenHotKeys final : public HotKeyStatus {
 public:
  bool capture_registered() const override { return capture; }
  // The clipboard shortcut is always reported as unregistered, whatever binding is stored.
  bool clipboard_registered() const override { return false; }
  bool capture = false;
};

class WindowCommands : public ::testing::Test {
 protected:
  void SetUp() override {
    // Each test opens a store in its own fresh temporary directory, so shortcut bindings start
    // from their defaults.
    store_ = std::move(Store::open(dir_.path()).value());
    bind_window_commands(dispatcher_, desktop_, events_);
    // Both command sets share these fakes, so a test can change desktop, store or hot-key state
    // between calls and see the effect on the next answer.
    bind_permission_commands(dispatcher_, {.desktop = desktop_, .store = *store_, .hot_keys = hot_keys_});
  }

  // The dispatcher runs the command on the worker pool and answers through the callback; this
  // waits on the future until the answer arrives, so each test reads results in order.
  Answer call(std::string_view name, std::string body = "{}", std::string window = "main") {
    std::promise<Answer> answer;
    dispatcher_.invoke(name, CommandRequest{.window = std::move(window), .body = std::move(body)},
                       [&](Answer a) { answer.set_value(std::move(a)); });
    return answer.get_future().get();
  }

  test::TempDir dir_;
  std::unique_ptr<Store> store_;
  ListedDesktop desktop_;
  ListedEvents events_;
  ChosenHotKeys hot_keys_;
  // pool_ is declared before dispatcher_ because the dispatcher is built from it, and members are
  // constructed in declaration order.
  WorkerPool pool_{1};
  Dispatcher dispatcher_{pool_};
};

TEST_F(WindowCommands, PreferencesOpenOnTheirTabThenSwitchTabs) {
  // "library" is normalised to "favorite" and passed in the new window's address, not by event.
  ASSERT_EQ(call("open_preferences", R"({"tab":"library"})").status, Answer::Status::ok);
  ASSERT_EQ(desktop_.created.size(), 1u);
  const WindowSpec& spec = desktop_.created[0];
  EXPECT_EQ(spec.label, "preferences");
  EXPECT_EQ(spec.title, "Quilo 设置");
  EXPECT_EQ(spec.page, "index.html?preferences=favorite");
  EXPECT_EQ(std::tie(spec.width, spec.height, spec.min_width, spec.min_height), std::tuple(800, 580, 640, 440));
  EXPECT_TRUE(events_.sent.empty()) << "a new window reads its tab from its address";

  // The first call added "preferences" to `open`, so this call focuses that window and broadcasts
  // the tab instead; "xyz" normalises to "general".
  ASSERT_EQ(call("open_preferences", R"({"tab":"xyz"})").status, Answer::Status::ok);
  EXPECT_EQ(desktop_.created.size(), 1u) << "no second window";
  EXPECT_EQ(desktop_.focused, std::vector<std::string>{"preferences"});
  EXPECT_EQ(events_.sent, (std::vector<SentEvent>{{"*", "preference-tab", "general"}}));
}

TEST_F(WindowCommands, AWindowThatCannotBeMadeIsAWindowError) {
  desktop_.refuse_windows = true;
  EXPECT_EQ(call("open_preferences", R"({"tab":"about"})").error, "window_error");
}

TEST_F(WindowCommands, PanelCommandsReachThePanel) {
  EXPECT_EQ(call("size_panel", R"({"height":312.5})").status, Answer::Status::ok);
  EXPECT_EQ(call("panel_pin", R"({"pinned":true})").status, Answer::Status::ok);
  // A pin that is not a boolean is rejected with bad_arguments before it reaches the desktop.
  EXPECT_EQ(call("panel_pin", R"({"pinned":"yes"})").status, Answer::Status::bad_arguments);
  EXPECT_EQ(call("drag_panel").status, Answer::Status::ok);
  EXPECT_EQ(desktop_.heights, std::vector<double>{312.5});
  EXPECT_EQ(desktop_.pins, std::vector<bool>{true}) << "a mistyped pin changes nothing";
  EXPECT_EQ(desktop_.drags, 1);
}

TEST_F(WindowCommands, PermissionsOnAFreshSystem) {
  Answer answer = call("permissions");
  ASSERT_EQ(answer.status, Answer::Status::ok);
  // On a fresh store both bindings take their defaults and every flag is false.
  EXPECT_EQ(std::get<Json>(answer.value),
            (Json{{"accessibility", false}, {"screen", false}, {"xwayland", false}, {"clipboardShortcut", false},
                  {"clipboardBinding", "Alt+Shift+V"}, {"captureShortcut", false}, {"captureBinding", "Alt+Shift+S"}}));

  // A stored binding replaces the default, and each flag follows its fake.
  ASSERT_TRUE(store_->write("capture_shortcut", "Ctrl+Alt+A"));
  desktop_.accessibility = desktop_.screen = desktop_.xwayland = hot_keys_.capture = true;
  Json state = std::get<Json>(call("permissions").value);
  EXPECT_EQ(state["xwayland"], true);
  EXPECT_EQ(state["captureBinding"], "Ctrl+Alt+A");
  EXPECT_EQ(state["captureShortcut"], true);
  EXPECT_EQ(state["accessibility"], true);
  EXPECT_EQ(state["screen"], true);

  // An empty stored binding is reported as empty and does not fall back to the default.
  ASSERT_TRUE(store_->write("clipboard_shortcut", ""));  // cleared by the user
  EXPECT_EQ(std::get<Json>(call("permissions").value)["clipboardBinding"], "");
}

TEST_F(WindowCommands, PrivacyDragAndReveal) {
  // Accessibility is switched on, not looked up on a settings page; a
  // switch that cannot be made is a failure the guide reports.
  desktop_.accessibility_switchable = false;
  // With screen false the command switches accessibility on rather than opening a page, and a
  // failed switch comes back as its error with the state left unchanged.
  EXPECT_EQ(call("privacy_settings", R"({"screen":false})").error, "accessibility_unavailable");
  EXPECT_EQ(std::get<Json>(call("permissions").value)["accessibility"], false);
  desktop_.accessibility_switchable = true;
  EXPECT_EQ(call("privacy_settings", R"({"screen":false})").status, Answer::Status::ok);
  EXPECT_EQ(std::get<Json>(call("permissions").value)["accessibility"], true);
  EXPECT_EQ(call("privacy_settings", R"({"screen":true})").status, Answer::Status::ok);
  // Only the screen:true call opened a settings page.
  EXPECT_EQ(desktop_.privacy_pages, (std::vector<bool>{true}));

  // The drag uses the calling window's label and fails with drag_unavailable unless the button is
  // held; both attempts appear in `drag_windows`.
  EXPECT_EQ(call("start_app_drag", "{}", "preferences").error, "drag_unavailable");
  desktop_.button_held = true;
  EXPECT_EQ(call("start_app_drag", "{}", "preferences").status, Answer::Status::ok);
  EXPECT_EQ(desktop_.drag_windows, (std::vector<std::string>{"preferences", "preferences"}));

  // Revealing the app fails with app_bundle_unavailable until the desktop reports a program file.
  EXPECT_EQ(call("reveal_app_in_finder").error, "app_bundle_unavailable");
  desktop_.has_program_file = true;
  EXPECT_EQ(call("reveal_app_in_finder").status, Answer::Status::ok);
}

}  // namespace
}  // namespace quilo
