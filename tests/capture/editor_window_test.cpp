// SPDX-License-Identifier: MIT
// The capture editor's window and pinned pictures on a virtual display (no
// window manager, no compositor): the window taken over the region and given
// back exactly, widened for the result pane through the commands, and pins
// kept above at their size. What the X server holds is read back through Xlib.
#include <gtest/gtest.h>
#include <gtk/gtk.h>
#include <webkit2/webkit2.h>

#include <csignal>

#include "capture/editor_geometry.h"
#include "capture/test_pictures.h"
#include "devserver/event_stream.h"
#include "linux/editor_backdrops.h"
#include "linux/gtk_editor_desktop.h"
#include "linux/gtk_main_queue.h"
#include "main/runtime.h"
#include "support/temp_dir.h"

// Last: Xlib's macros would clash with the names above.
#include <X11/Xatom.h>
#include <gdk/gdkx.h>

#include "capture/overlay_driving.h"
#undef Status

namespace quilo {
namespace {

using test::serve_until;

// Where the X server has the window, in root coordinates.
Rect x_frame(GtkWidget* widget) {
  // Gives an empty Rect while the widget has no GdkWindow or is unmapped, so a comparison with a
  // real frame stays false until the server has the window and serve_until keeps polling.
  GdkWindow* own = gtk_widget_get_window(widget);
  if (!own || !gtk_widget_get_mapped(widget)) return {};
  return test::screen_area_of(GDK_DISPLAY_XDISPLAY(gdk_window_get_display(own)), GDK_WINDOW_XID(own));
}

// Whether the window asks to be kept above others (_NET_WM_STATE_ABOVE).
bool asks_to_stay_above(GtkWidget* widget) {
  GdkWindow* own = gtk_widget_get_window(widget);
  if (!own) return false;
  Display* display = GDK_DISPLAY_XDISPLAY(gdk_window_get_display(own));
  Atom type = 0;
  int format = 0;
  unsigned long count = 0, left = 0;
  unsigned char* data = nullptr;
  // Reads up to 64 atoms of _NET_WM_STATE from the window itself; when the property is absent,
  // data stays null and count zero, so the answer is false.
  XGetWindowProperty(display, GDK_WINDOW_XID(own), XInternAtom(display, "_NET_WM_STATE", False), 0, 64, False,
                     XA_ATOM, &type, &format, &count, &left, &data);
  Atom above = XInternAtom(display, "_NET_WM_STATE_ABOVE", False);
  bool found = false;
  // The null check on data keeps the loop from reading when the call returned nothing.
  for (unsigned long i = 0; data && i < count; ++i) found = found || reinterpret_cast<Atom*>(data)[i] == above;
  if (data) XFree(data);
  return found;
}

// Finds a pin by its window title among all toplevels; with several matches the last one listed
// wins, and with none it returns nullptr.
GtkWidget* pin_window() {
  GList* toplevels = gtk_window_list_toplevels();
  GtkWidget* found = nullptr;
  for (GList* w = toplevels; w; w = w->next) {
    const char* title = gtk_window_get_title(GTK_WINDOW(w->data));
    if (title && std::string_view(title) == "Quilo 贴图") found = GTK_WIDGET(w->data);
  }
  g_list_free(toplevels);
  return found;
}

// An ordinary window holding a web view, as the page's host is.
struct HostWindow {
  static constexpr GdkRGBA paper{0.9, 0.8, 0.7, 1};  // kept to eight bits a channel
  GtkWidget* window = gtk_window_new(GTK_WINDOW_TOPLEVEL);
  GtkWidget* view = webkit_web_view_new();
  HostWindow() {
    // As the panel is made: with an alpha channel where a compositor runs.
    GdkScreen* screen = gtk_widget_get_screen(window);
    // The RGBA visual is chosen only when a compositor runs, so the last test gets a window that
    // can show the screen through it.
    if (gdk_screen_is_composited(screen)) gtk_widget_set_visual(window, gdk_screen_get_rgba_visual(screen));
    gtk_window_set_default_size(GTK_WINDOW(window), 400, 300);
    // These 400 × 300 at (50, 60) are the size and place the tests expect back after leave_editor.
    gtk_window_move(GTK_WINDOW(window), 50, 60);
    gtk_container_add(GTK_CONTAINER(window), view);
    webkit_web_view_set_background_color(WEBKIT_WEB_VIEW(view), &paper);
  }
  // Destroys whatever `window` holds at the end, so a test that destroys it early must put a fresh
  // window there.
  ~HostWindow() { gtk_widget_destroy(window); }
  GdkRGBA background() const {
    GdkRGBA colour{};
    webkit_web_view_get_background_color(WEBKIT_WEB_VIEW(view), &colour);
    return colour;
  }
};

class EditorWindowTest : public ::testing::Test {
 protected:
  static void SetUpTestSuite() { ASSERT_TRUE(gtk_init_check(nullptr, nullptr)) << "no display"; }
  native::EditorBackdrops backdrops;
};

TEST_F(EditorWindowTest, ThePlacedWindowLiesOverTheFrameAndLeavingGivesEverythingBack) {
  HostWindow host;
  // The callback is asked for the window each time the editor is placed, so a test can change
  // which window it returns.
  native::GtkEditorDesktop editor([&host] { return native::EditingWindow{GTK_WINDOW(host.window), false}; }, backdrops);
  const Rect frame{200, 150, 320, 240};
  ASSERT_TRUE(editor.place_editor(frame));
  EXPECT_TRUE(serve_until([&] { return x_frame(host.window) == frame; })) << x_frame(host.window).x;
  EXPECT_FALSE(gtk_window_get_decorated(GTK_WINDOW(host.window)));
  EXPECT_TRUE(asks_to_stay_above(host.window));
  // Placed again (the result pane), it only moves.
  const Rect wide = widened(frame, result_pane_width);
  ASSERT_TRUE(editor.place_editor(wide));
  EXPECT_TRUE(serve_until([&] { return x_frame(host.window) == wide; }));

  // Leaving restores what placing changed: the window is hidden again because it was never shown,
  // and its decorations and background colour come back.
  editor.leave_editor(false);
  EXPECT_TRUE(serve_until([&] { return !gtk_widget_get_mapped(host.window); }));  // hidden as it was
  EXPECT_TRUE(gtk_window_get_decorated(GTK_WINDOW(host.window)));
  GdkRGBA background = host.background();
  // Walks the four channels through pointers to members, allowing one eight-bit step of rounding
  // on each.
  for (auto channel : {&GdkRGBA::red, &GdkRGBA::green, &GdkRGBA::blue, &GdkRGBA::alpha}) {
    EXPECT_NEAR(background.*channel, HostWindow::paper.*channel, 1.0 / 255);
  }
  // Shown again, the window must come back at its own place and size, not at the editor's frame.
  gtk_widget_show(host.window);
  EXPECT_TRUE(serve_until([&] { return x_frame(host.window) == Rect{50, 60, 400, 300}; }))
      << x_frame(host.window).x << "," << x_frame(host.window).y << " " << x_frame(host.window).width;
}

TEST_F(EditorWindowTest, AShownWindowStaysShownAndReviewKeepsAHiddenOneShown) {
  HostWindow host;
  native::GtkEditorDesktop editor([&host] { return native::EditingWindow{GTK_WINDOW(host.window), false}; }, backdrops);
  gtk_widget_show(host.window);
  ASSERT_TRUE(editor.place_editor({10, 10, 320, 240}));
  editor.leave_editor(false);
  EXPECT_TRUE(serve_until([&] { return x_frame(host.window) == Rect{50, 60, 400, 300}; }));

  gtk_widget_hide(host.window);
  ASSERT_TRUE(editor.place_editor({10, 10, 320, 240}));
  // With true, the window stays shown after leaving, though it was hidden before it was placed.
  editor.leave_editor(true);
  EXPECT_TRUE(serve_until([&] { return x_frame(host.window) == Rect{50, 60, 400, 300}; }));
}

TEST_F(EditorWindowTest, NoWindowNoScreenOrAnotherHolderPlacesNothingAndAClosedHolderLetsGo) {
  HostWindow first, second;
  GtkWidget* current = first.window;
  native::GtkEditorDesktop editor([&current] { return native::EditingWindow{GTK_WINDOW(current), false}; }, backdrops);
  // An empty frame is refused, and nothing counts as placed afterwards.
  EXPECT_FALSE(editor.place_editor({}));
  EXPECT_FALSE(editor.placed());
  ASSERT_TRUE(editor.place_editor({10, 10, 320, 240}));
  current = second.window;
  // While the first window holds the editor, a different window from the callback is refused and
  // keeps its decorations.
  EXPECT_FALSE(editor.place_editor({10, 10, 320, 240}));
  EXPECT_TRUE(gtk_window_get_decorated(GTK_WINDOW(second.window)));
  editor.leave_editor(false);
  // The panel closed while it held the editor: its successor takes the editor.
  ASSERT_TRUE(editor.place_editor({10, 10, 320, 240}));
  GtkWidget* successor = gtk_window_new(GTK_WINDOW_TOPLEVEL);
  current = successor;
  // Destroying the holder while placed lets the next window returned by the callback take the
  // editor.
  gtk_widget_destroy(second.window);
  // Gives the HostWindow destructor a live widget to destroy.
  second.window = gtk_window_new(GTK_WINDOW_TOPLEVEL);  // for the destructor
  EXPECT_TRUE(editor.place_editor({10, 10, 320, 240}));
  EXPECT_FALSE(gtk_window_get_decorated(GTK_WINDOW(successor)));
  editor.leave_editor(false);
  gtk_widget_destroy(successor);
  native::GtkEditorDesktop without([] { return native::EditingWindow{}; }, backdrops);
  // A callback that returns no window means nothing can be placed.
  EXPECT_FALSE(without.place_editor({10, 10, 320, 240}));
}

TEST_F(EditorWindowTest, APinIsKeptAboveAtItsFrameAndAnUnreadablePictureIsNone) {
  native::GtkEditorDesktop editor([] { return native::EditingWindow{}; }, backdrops);
  // Only the PNG signature is valid here, so the picture cannot be read, pin_image answers false
  // and no pin window appears.
  EXPECT_FALSE(editor.pin_image("\x89PNG\r\n\x1a\n broken", {0, 0, 10, 10}));
  EXPECT_EQ(pin_window(), nullptr);
  // Shown smaller than its pixels: the frame decides, not the picture.
  ASSERT_TRUE(editor.pin_image(test::qr_png(800, 600, {}), {300, 200, 400, 300}));
  GtkWidget* pin = pin_window();
  ASSERT_NE(pin, nullptr);
  EXPECT_TRUE(serve_until([&] { return x_frame(pin) == Rect{300, 200, 400, 300}; }))
      << x_frame(pin).x << "," << x_frame(pin).y << " " << x_frame(pin).width << "x" << x_frame(pin).height;
  EXPECT_TRUE(asks_to_stay_above(pin));
  EXPECT_FALSE(gtk_window_get_decorated(GTK_WINDOW(pin)));
  // Destroying the pin removes it from the toplevels, so pin_window finds nothing again.
  gtk_widget_destroy(pin);
  EXPECT_EQ(pin_window(), nullptr);
}

// The commands with the staged overlay and this desktop's editor: the frame
// comes from the region, the result pane widens it, closing gives it back.
TEST_F(EditorWindowTest, TheCommandsPlaceWidenAndLeaveTheEditorOverTheRegion) {
  test::TempDir dir;
  native::GtkMainQueue main_queue;
  EventStreams events;
  struct : ThemeTarget {
    void apply_theme(Theme) override {}
  } theme;
  StagedCaptureDesktop overlay;
  HostWindow host;
  native::GtkEditorDesktop editor([&host] { return native::EditingWindow{GTK_WINDOW(host.window), false}; }, backdrops);
  // Here value() expects the start to succeed; the editor desktop passed in is what the commands
  // place and leave.
  auto runtime = std::move(Runtime::start({.data_dir = dir.path()}, {.events = events, .main_queue = main_queue,
                                                                     .theme = theme, .capture = &overlay, .editor = &editor})
                               .value());
  // Runs one command through the dispatcher and serves the main loop until its answer comes; if
  // none comes, it returns a failed Answer saying "no answer".
  auto call = [&](std::string_view command, CommandRequest request) {
    std::optional<Answer> answer;
    runtime->dispatcher().invoke(command, std::move(request), [&](Answer a) { answer = std::move(a); });
    serve_until([&] { return answer.has_value(); });
    return answer.value_or(Answer{.status = Answer::Status::failed, .error = "no answer"});
  };
  const Rect screen{0, 0, 1920, 1080};
  const Rect region{500, 300, 100, 50};
  std::string png = test::qr_png(100, 50, {});
  // Staged for the overlay to hand back as the next selection when start_capture runs.
  overlay.stage({.png = png, .entry = "rect", .region = region, .visible = screen});
  Answer captured = call("start_capture", {});
  ASSERT_EQ(captured.status, Answer::Status::ok) << captured.error;
  Json picked = std::get<Json>(captured.value);
  std::string id = picked["imageId"];

  Answer image = call("editor_image", {.body = dump_json(Json{{"imageId", id}})});
  ASSERT_EQ(image.status, Answer::Status::ok) << image.error;
  EXPECT_EQ(std::get<RawBytes>(image.value).bytes, png);
  // 100 + 16 < 320 gives the minimum width 320 and the 240-point band; centred on the region, 550
  // − 160 = 390.
  const Rect frame = editor_content_frame(region, screen).frame;
  EXPECT_EQ(frame, (Rect{390, 300, 320, 240}));
  EXPECT_TRUE(serve_until([&] { return x_frame(host.window) == frame; }));

  // With 336 points of room on the right, showing the pane widens the window by 336 and reports
  // that offset.
  Answer widened_by = call("editor_result_layout", {.body = dump_json(Json{{"imageId", id}, {"show", true}})});
  EXPECT_EQ(std::get<Json>(widened_by.value), Json(336));
  EXPECT_TRUE(serve_until([&] { return x_frame(host.window) == widened(frame, 336); }));
  // Asking to show it again keeps the same offset rather than widening twice.
  EXPECT_EQ(std::get<Json>(call("editor_result_layout", {.body = dump_json(Json{{"imageId", id}, {"show", true}})}).value),
            Json(336));
  // Hiding the pane reports 0 and puts the window back on the unwidened frame.
  EXPECT_EQ(std::get<Json>(call("editor_result_layout", {.body = dump_json(Json{{"imageId", id}, {"show", false}})}).value),
            Json(0));
  EXPECT_TRUE(serve_until([&] { return x_frame(host.window) == frame; }));

  EXPECT_EQ(call("close_editor", {}).status, Answer::Status::ok);
  EXPECT_TRUE(serve_until([&] { return !gtk_widget_get_mapped(host.window); }));
  EXPECT_TRUE(gtk_window_get_decorated(GTK_WINDOW(host.window)));
  // Once the editor is closed there is no window to widen, so the answer is 0.
  EXPECT_EQ(std::get<Json>(call("editor_result_layout", {.body = dump_json(Json{{"imageId", id}, {"show", true}})}).value),
            Json(0));
  // The held capture outlives the editor, which comes back over the same region.
  EXPECT_EQ(call("resume_editor", {.body = dump_json(Json{{"imageId", id}})}).status, Answer::Status::ok);
  EXPECT_TRUE(serve_until([&] { return x_frame(host.window) == frame; }));

  // Pinned where the region was, at its size.
  EXPECT_EQ(call("export_image", {.body = dump_json(Json{{"imageId", id}, {"action", "pin"}})}).status, Answer::Status::ok);
  GtkWidget* pin = pin_window();
  ASSERT_NE(pin, nullptr);
  EXPECT_TRUE(serve_until([&] { return x_frame(pin) == region; }));
  gtk_widget_destroy(pin);
  // A new capture leaves the editor first.
  overlay.stage({.png = png, .entry = "rect", .region = region, .visible = screen});
  // Starting another capture must hide the editor window first.
  EXPECT_EQ(call("start_capture", {}).status, Answer::Status::ok);
  EXPECT_TRUE(serve_until([&] { return !gtk_widget_get_mapped(host.window); }));
}

// Last: the compositor stays until the end of the process.
TEST_F(EditorWindowTest, UnderACompositorTheEditorShowsTheScreenThroughItAndLeavingMakesItOpaqueAgain) {
  const char* argv[] = {"xcompmgr", nullptr};
  GPid compositor = 0;
  // Starts xcompmgr from the PATH and keeps its pid so it can be stopped at the end.
  ASSERT_TRUE(g_spawn_async(nullptr, const_cast<char**>(argv), nullptr, G_SPAWN_SEARCH_PATH, nullptr, nullptr,
                            &compositor, nullptr));
  GdkScreen* screen = gdk_screen_get_default();
  // Waits until GDK sees the compositor, since the host window picks its visual from that when it
  // is made.
  ASSERT_TRUE(serve_until([&] { return gdk_screen_is_composited(screen); }));
  Display* display = GDK_DISPLAY_XDISPLAY(gdk_display_get_default());
  {
    HostWindow host;
    native::GtkEditorDesktop editor([&host] { return native::EditingWindow{GTK_WINDOW(host.window), false}; }, backdrops);
    const Rect frame{200, 150, 320, 240};
    gtk_widget_show_all(host.window);
    // What the compositor shows where no window is, and then beneath the editor.
    auto ground = [display] { return test::shown_at(display, 1900, 1060); };
    // Waits until the shown host window actually covers (250, 200) before placing the editor.
    ASSERT_TRUE(serve_until([&] { return test::shown_at(display, 250, 200) != ground(); }));
    ASSERT_TRUE(editor.place_editor(frame));
    // Once placed, the same point must show the bare screen through the editor, and the web view's
    // background alpha is 0.
    EXPECT_TRUE(serve_until(
        [&] { return x_frame(host.window) == frame && test::shown_at(display, 250, 200) == ground(); }))
        << std::hex << test::shown_at(display, 250, 200) << " over " << ground();
    EXPECT_EQ(host.background().alpha, 0);
    editor.leave_editor(false);
    // After leaving, a point inside the restored 400 × 300 frame must show the window again, and
    // the window is no longer app-paintable.
    EXPECT_TRUE(serve_until([&] {
      return x_frame(host.window) == Rect{50, 60, 400, 300} && test::shown_at(display, 100, 100) != ground();
    }));
    EXPECT_FALSE(gtk_widget_get_app_paintable(host.window));
  }
  // Stops the compositor and releases its pid once the host window has been destroyed.
  kill(compositor, SIGTERM);
  g_spawn_close_pid(compositor);
}

}  // namespace
}  // namespace quilo
