// SPDX-License-Identifier: MIT
// The selection overlay on a virtual display, with or without a compositor
// (OVERLAY_TEST_COMPOSITOR set), played with XTest: a click takes the window under it, a drag a rectangle, and
// what comes back is exactly those pixels of the screen; Escape cancels and
// a second overlay while one is up is refused.
// GoogleTest before Xlib, whose None macro would break its headers.
#include <gtest/gtest.h>
// clang-format off
#include <X11/Xlib.h>
#include <X11/Xatom.h>
// clang-format on
#include <gtk/gtk.h>
#include <gtk/gtkx.h>

#include <signal.h>

#include <cstdint>
#include <functional>
#include <optional>
#include <string>

#include "capture/overlay_driving.h"
#include "capture/screen_pattern.h"
#include "e2e/x_keyboard.h"
#include "linux/editor_backdrops.h"
#include "linux/gtk_capture_desktop.h"

namespace quilo {
namespace {

constexpr int screen_width = 1280, screen_height = 720;

class Overlay : public testing::Test {
 protected:
  static void SetUpTestSuite() {
    keyboard_ = new test::XKeyboard;
    ASSERT_TRUE(keyboard_->connected()) << "no display";
    test::pattern_desktop(keyboard_->display());
    test::pattern_window(keyboard_->display(), {window_x, window_y, window_width, window_height});
    if (g_getenv("OVERLAY_TEST_COMPOSITOR")) start_compositor();
    ASSERT_TRUE(gtk_init_check(nullptr, nullptr));
  }
  static void TearDownTestSuite() {
    if (compositor_) kill(compositor_, SIGTERM);
    delete keyboard_;
    keyboard_ = nullptr;
  }

  // xcompmgr, so that the screen is what a compositor shows; ready once it
  // owns the compositing manager selection.
  static void start_compositor() {
    char program[] = "xcompmgr";
    char* argv[] = {program, nullptr};
    GError* error = nullptr;
    ASSERT_TRUE(g_spawn_async(nullptr, argv, nullptr, G_SPAWN_SEARCH_PATH, nullptr, nullptr, &compositor_, &error))
        << error->message;
    Display* display = keyboard_->display();
    Atom selection = XInternAtom(display, "_NET_WM_CM_S0", False);
    test::serve_until([&] { return XGetSelectionOwner(display, selection) != 0; });
  }

  // Opens the overlay and serves events until its windows are up and hold the pointer.
  void open() {
    // Under a compositor, what a closed overlay covered is painted again a
    // moment later; a shot taken before that would hold the old overlay.
    test::serve_until([] { return shows_what_lies_on_it(); });
    answer_.reset();
    desktop_.pick_region([this](Result<PickedRegion> picked) { answer_ = std::move(picked); });
    int monitors = gdk_display_get_n_monitors(gdk_display_get_default());
    test::serve_until([&] { return int(test::overlay_windows().size()) == monitors; });
    // The overlay grabs keys and pointer once the server has shown its
    // window; input faked before that would go to the windows beneath.
    test::serve_until([] { return test::input_held_by_another_client(keyboard_->display()); });
  }

  // Whether a label on an overlay window shows `text`.
  static bool shown_text(const std::string& text) {
    bool found = false;
    std::function<void(GtkWidget*)> look = [&](GtkWidget* widget) {
      if (GTK_IS_LABEL(widget) && gtk_widget_is_drawable(widget) && text == gtk_label_get_text(GTK_LABEL(widget))) {
        found = true;
      }
      if (GTK_IS_CONTAINER(widget)) {
        gtk_container_forall(GTK_CONTAINER(widget), +[](GtkWidget* child, gpointer data) {
          (*static_cast<std::function<void(GtkWidget*)>*>(data))(child);
        }, &look);
      }
    };
    for (GtkWidget* window : test::overlay_windows()) look(window);
    return found;
  }

  Result<PickedRegion> answer() {
    test::serve_until([this] { return answer_.has_value(); });
    return std::move(*answer_);
  }

  // What the screen shows at (`x`, `y`): the root's pattern, and the
  // window's own from its corner.
  static std::uint32_t shown_at(int x, int y) {
    bool in_window = x >= window_x && x < window_x + window_width && y >= window_y && y < window_y + window_height;
    return in_window ? test::pattern(x - window_x, y - window_y) : test::pattern(x, y);
  }

  // Whether the screen shows the root's and the window's patterns, at a few points.
  static bool shows_what_lies_on_it() {
    Display* display = keyboard_->display();
    for (auto [x, y] : {std::pair{10, 10}, {200, 150}, {640, 360}, {1000, 600}, {screen_width - 5, screen_height - 5}}) {
      if (test::shown_at(display, x, y) != shown_at(x, y)) return false;
    }
    return true;
  }

  // Whether `png` holds exactly the screen's pixels of the rectangle at (`left`, `top`).
  static void expect_screen(const std::string& png, int left, int top, int width, int height) {
    Rect place{double(left), double(top), double(width), double(height)};
    EXPECT_EQ(test::pixels_unlike(png, place, shown_at), 0) << "of " << width * height << " pixels";
  }

  static constexpr int window_x = 150, window_y = 120, window_width = 300, window_height = 200;
  static inline test::XKeyboard* keyboard_ = nullptr;
  static inline GPid compositor_ = 0;
  native::EditorBackdrops backdrops_;
  native::GtkCaptureDesktop desktop_{backdrops_};
  std::optional<Result<PickedRegion>> answer_;
};

TEST_F(Overlay, AClickTakesTheWindowUnderThePointer) {
  keyboard_->click(800, 600);  // away from the window first, so the overlay opens without a proposal there
  open();
  keyboard_->click(window_x + 100, window_y + 50);
  keyboard_->press({}, XK_Return);
  Result<PickedRegion> picked = answer();
  ASSERT_TRUE(picked) << picked.error().code;
  EXPECT_EQ(picked->entry, "copy");
  expect_screen(picked->png, window_x, window_y, window_width, window_height);
}

TEST_F(Overlay, ADragTakesTheRectangle) {
  open();
  keyboard_->drag(400, 250, 700, 370);
  keyboard_->press({}, XK_Return);
  Result<PickedRegion> picked = answer();
  ASSERT_TRUE(picked) << picked.error().code;
  expect_screen(picked->png, 400, 250, 300, 120);  // across the window's corner
}

TEST_F(Overlay, TheToolbarsCopyButtonTakesTheSelection) {
  open();
  keyboard_->drag(400, 250, 700, 370);
  Rect screen{0, 0, screen_width, screen_height};
  std::optional<Point> copy = test::toolbar_button_at(keyboard_->display(), {400, 250, 300, 120}, screen, "copy_image");
  ASSERT_TRUE(copy);
  keyboard_->click(static_cast<int>(copy->x), static_cast<int>(copy->y));
  Result<PickedRegion> picked = answer();
  ASSERT_TRUE(picked) << picked.error().code;
  EXPECT_EQ(picked->entry, "copy");
  expect_screen(picked->png, 400, 250, 300, 120);
}

TEST_F(Overlay, AClickWithoutAWindowTakesTheWholeScreen) {
  open();
  keyboard_->click(1000, 600);
  keyboard_->press({XK_Control_L}, XK_c);
  Result<PickedRegion> picked = answer();
  ASSERT_TRUE(picked) << picked.error().code;
  EXPECT_EQ(picked->entry, "copy");
  expect_screen(picked->png, 0, 0, screen_width, screen_height);
}

TEST_F(Overlay, EscapeCancelsAndASecondOverlayWhileOneIsUpIsBusy) {
  open();
  std::optional<Result<PickedRegion>> second;
  desktop_.pick_region([&](Result<PickedRegion> picked) { second = std::move(picked); });
  ASSERT_TRUE(second);
  ASSERT_FALSE(*second);
  EXPECT_EQ(second->error().code, "busy");
  EXPECT_FALSE(answer_) << "the first overlay is still up";
  keyboard_->press({}, XK_Escape);
  Result<PickedRegion> picked = answer();
  ASSERT_FALSE(picked);
  EXPECT_EQ(picked.error().code, "cancelled");
  test::serve_until([] { return test::overlay_windows().empty(); });
}

// Scroll capture is not built yet: a region taken in its mode keeps the
// overlay up and says so on the mode bar, instead of closing without a word.
TEST_F(Overlay, AModeThatIsNotThereYetSaysSoAndKeepsTheOverlay) {
  open();
  test::click_mode_button(*keyboard_, {0, 0, screen_width, screen_height}, 1);  // "滚动长图"
  keyboard_->drag(400, 250, 700, 370);
  EXPECT_TRUE(test::serve_until([] { return shown_text("滚动长图暂不可用，请选择其他截图方式"); }));
  EXPECT_FALSE(answer_) << "the overlay is still up";
  keyboard_->press({}, XK_Escape);
  Result<PickedRegion> picked = answer();
  ASSERT_FALSE(picked);
  EXPECT_EQ(picked.error().code, "cancelled");
}

// A window list that names a window which is gone (one closing as the
// capture starts, or the stale list of a window manager that was replaced)
// leaves that window out instead of ending the program on an X error.
TEST_F(Overlay, AWindowGoneFromTheScreenIsLeftOut) {
  Display* display = keyboard_->display();
  Window gone = XCreateSimpleWindow(display, DefaultRootWindow(display), 0, 0, 10, 10, 0, 0, 0);
  XDestroyWindow(display, gone);
  Atom stacking = XInternAtom(display, "_NET_CLIENT_LIST_STACKING", False);
  XChangeProperty(display, DefaultRootWindow(display), stacking, XA_WINDOW, 32, PropModeReplace,
                  reinterpret_cast<unsigned char*>(&gone), 1);
  XSync(display, False);
  open();
  // The list names no window that is there: a click takes the whole screen.
  keyboard_->click(window_x + 100, window_y + 50);
  keyboard_->press({}, XK_Return);
  Result<PickedRegion> picked = answer();
  XDeleteProperty(display, DefaultRootWindow(display), stacking);
  XSync(display, False);
  ASSERT_TRUE(picked) << picked.error().code;
  expect_screen(picked->png, 0, 0, screen_width, screen_height);
}

// Last: our windows leave the screen's picture and come back afterwards,
// while a plug, which lives in the tray as the status icon does, stays.
TEST_F(Overlay, OurWindowsHideWhileTheOverlayIsUpButAPlugStays) {
  GtkWidget* window = gtk_window_new(GTK_WINDOW_TOPLEVEL);
  GtkWidget* plug = gtk_plug_new(0);
  gtk_widget_show(window);
  gtk_widget_show(plug);
  test::serve_until([&] { return gtk_widget_get_mapped(window) && gtk_widget_get_mapped(plug); });
  open();
  EXPECT_FALSE(gtk_widget_get_mapped(window));
  EXPECT_TRUE(gtk_widget_get_mapped(plug));
  keyboard_->press({}, XK_Escape);
  EXPECT_FALSE(answer());
  EXPECT_TRUE(gtk_widget_get_mapped(window));
  EXPECT_TRUE(gtk_widget_get_mapped(plug));
  gtk_widget_destroy(plug);
  gtk_widget_destroy(window);
}

}  // namespace
}  // namespace quilo
