// SPDX-License-Identifier: MIT
// Closing a pinned picture on a virtual display, played with XTest: Escape
// on a pin that has the keyboard and a double-click on it close it; a single
// click leaves it, and a drag moves it.
#include <gtest/gtest.h>
#include <gtk/gtk.h>

#include <string_view>
#include <utility>

#include "capture/test_pictures.h"
#include "linux/pin_window.h"

// Last: Xlib's macros would clash with the names above.
#include <gdk/gdkx.h>

#include "capture/overlay_driving.h"
#include "e2e/x_keyboard.h"

namespace quilo {
namespace {

using test::serve_until;

constexpr GdkRectangle pin_frame{300, 200, 200, 150};

// The pin on the screen, mapped; nullptr when none is.
GtkWidget* shown_pin() {
  GList* toplevels = gtk_window_list_toplevels();
  GtkWidget* found = nullptr;
  for (GList* w = toplevels; w; w = w->next) {
    const char* title = gtk_window_get_title(GTK_WINDOW(w->data));
    if (title && std::string_view(title) == "Quilo 贴图" && gtk_widget_get_mapped(GTK_WIDGET(w->data))) {
      found = GTK_WIDGET(w->data);
    }
  }
  g_list_free(toplevels);
  return found;
}

class PinWindowTest : public ::testing::Test {
 protected:
  static void SetUpTestSuite() { ASSERT_TRUE(gtk_init_check(nullptr, nullptr)) << "no display"; }

  void SetUp() override { ASSERT_TRUE(input_.connected()) << "no display"; }
  void TearDown() override {
    if (GtkWidget* pin = shown_pin()) gtk_widget_destroy(pin);
  }

  // Pins a picture and waits until the server shows it where it was put.
  GtkWidget* pin_picture() {
    if (!native::show_pin(test::qr_png(400, 300, {}), pin_frame)) return nullptr;
    GtkWidget* shown = nullptr;
    serve_until([&] {
      shown = shown_pin();
      return shown && input_.top_level_at(pin_frame.x + 100, pin_frame.y + 75) == xid(shown);
    });
    return shown;
  }
  static Window xid(GtkWidget* pin) { return GDK_WINDOW_XID(gtk_widget_get_window(pin)); }

  test::XKeyboard input_;
};

TEST_F(PinWindowTest, EscapeClosesAPinThatHasTheKeyboard) {
  GtkWidget* pin = pin_picture();
  ASSERT_NE(pin, nullptr);
  input_.focus(xid(pin));
  ASSERT_TRUE(serve_until([&] { return gtk_window_has_toplevel_focus(GTK_WINDOW(pin)); }));
  input_.press({}, XK_Escape);
  EXPECT_TRUE(serve_until([] { return shown_pin() == nullptr; }));
}

TEST_F(PinWindowTest, ADoubleClickClosesAPinAndASingleClickLeavesIt) {
  GtkWidget* pin = pin_picture();
  ASSERT_NE(pin, nullptr);
  const int x = pin_frame.x + 100, y = pin_frame.y + 75;
  input_.click(x, y);
  // The click was handled once the pin has the keyboard; it is still there.
  ASSERT_TRUE(serve_until([&] {
    input_.focus(xid(pin));
    return gtk_window_has_toplevel_focus(GTK_WINDOW(pin));
  }));
  EXPECT_EQ(shown_pin(), pin);
  input_.click(x, y, 2);
  EXPECT_TRUE(serve_until([] { return shown_pin() == nullptr; }));
}

TEST_F(PinWindowTest, ADragFromInsideMovesThePin) {
  GtkWidget* pin = pin_picture();
  ASSERT_NE(pin, nullptr);
  input_.drag(pin_frame.x + 100, pin_frame.y + 75, pin_frame.x + 220, pin_frame.y + 135);
  auto origin = [pin] {
    int x = 0, y = 0;
    gdk_window_get_root_origin(gtk_widget_get_window(pin), &x, &y);
    return std::pair{x, y};
  };
  EXPECT_TRUE(serve_until([&] { return origin() == std::pair{pin_frame.x + 120, pin_frame.y + 60}; }))
      << origin().first << "," << origin().second;
  EXPECT_EQ(shown_pin(), pin);
}

}  // namespace
}  // namespace quilo
