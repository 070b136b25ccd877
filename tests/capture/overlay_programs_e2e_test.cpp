// SPDX-License-Identifier: MIT
// The selection overlay over real programs' windows under real window
// managers, on a virtual display played with XTest: under openbox, a click
// on xterm (showing Chinese, Japanese and English lines) takes exactly the
// frame openbox draws, "取出文字" over it reads its lines with the real text
// reader, and tint2's panel is part of the screen, not a window; under
// metacity's compositor, a window that draws its own title bar is taken
// without the margins it keeps for its shadow.
// GoogleTest and the command side before Xlib, whose None and Status macros
// would break their headers.
#include <gtest/gtest.h>

#include "capture/capture_runtime.h"
// clang-format off
#include <X11/Xlib.h>
#include <X11/Xatom.h>
#include <X11/Xutil.h>
// clang-format on
#include <gtk/gtk.h>
#include <signal.h>
#include <sys/wait.h>

#include <algorithm>
#include <fstream>
#include <memory>
#include <optional>
#include <sstream>
#include <string>
#include <utility>
#include <vector>

#include "capture/overlay_driving.h"
#include "capture/png_image.h"
#include "capture/screen_pattern.h"
#include "e2e/x_keyboard.h"
#include "support/temp_dir.h"

namespace quilo {

namespace {

constexpr int screen_width = 1280, screen_height = 720;
const std::vector<std::string> shown_lines{"今天天气很好，我们去公园散步吧。", "こんにちは、世界。日本語のテキストです。",
                                           "The quick brown fox jumps over the lazy dog."};

// A program started for the test and ended with it.
class Program {
 public:
  explicit Program(std::vector<std::string> argv) {
    std::vector<char*> args;
    for (std::string& arg : argv) args.push_back(arg.data());
    args.push_back(nullptr);
    GError* error = nullptr;
    if (!g_spawn_async(nullptr, args.data(), nullptr, GSpawnFlags(G_SPAWN_SEARCH_PATH | G_SPAWN_DO_NOT_REAP_CHILD),
                       nullptr, nullptr, &pid_, &error)) {
      ADD_FAILURE() << argv[0] << ": " << error->message;
      g_error_free(error);
    }
  }
  // Ends the program and waits until it has gone, windows and all.
  ~Program() {
    if (!pid_) return;
    kill(pid_, SIGTERM);
    waitpid(pid_, nullptr, 0);
  }
  Program(const Program&) = delete;
  Program& operator=(const Program&) = delete;
  GPid pid() const { return pid_; }

 private:
  GPid pid_ = 0;
};

// A list property of `window` of type `type`; empty when it is missing.
std::vector<unsigned long> cardinals(Display* display, Window window, const char* name, Atom type) {
  Atom actual = 0;
  int format = 0;
  unsigned long count = 0, left = 0;
  unsigned char* data = nullptr;
  XGetWindowProperty(display, window, XInternAtom(display, name, False), 0, 1024, False, type, &actual, &format,
                     &count, &left, &data);
  std::vector<unsigned long> values;
  if (data && format == 32) {
    auto* longs = reinterpret_cast<unsigned long*>(data);  // format 32 comes as longs
    values.assign(longs, longs + count);
  }
  if (data) XFree(data);
  return values;
}

// The client window the window manager lists for process `pid`, once it is
// viewable and has the property `ready` (_NET_FRAME_EXTENTS once the window
// manager has framed it, _GTK_FRAME_EXTENTS for a window that draws its own,
// _NET_WM_STRUT_PARTIAL for a panel); 0 before.
Window managed_window_of(Display* display, GPid pid, const char* ready) {
  for (unsigned long window : cardinals(display, DefaultRootWindow(display), "_NET_CLIENT_LIST_STACKING", XA_WINDOW)) {
    std::vector<unsigned long> owner = cardinals(display, window, "_NET_WM_PID", XA_CARDINAL);
    XWindowAttributes attributes{};
    if (owner.empty() || owner[0] != static_cast<unsigned long>(pid)) continue;
    if (cardinals(display, window, ready, XA_CARDINAL).empty()) continue;
    if (XGetWindowAttributes(display, window, &attributes) && attributes.map_state == IsViewable) return window;
  }
  return 0;
}

// The frame the window manager put `client` in: the top-level window
// holding it, border included.
Rect frame_of(Display* display, Window client) {
  Window window = client, root = 0, parent = 0;
  for (;;) {
    Window* children = nullptr;
    unsigned int count = 0;
    XQueryTree(display, window, &root, &parent, &children, &count);
    if (children) XFree(children);
    if (parent == root) break;
    window = parent;
  }
  XWindowAttributes frame{};
  XGetWindowAttributes(display, window, &frame);
  return {double(frame.x), double(frame.y), double(frame.width + 2 * frame.border_width),
          double(frame.height + 2 * frame.border_width)};
}

// What the screen shows in `place`, as RGBA rows.
std::vector<std::uint8_t> screen_pixels(Display* display, Rect place) {
  int width = static_cast<int>(place.width), height = static_cast<int>(place.height);
  XImage* image = XGetImage(display, DefaultRootWindow(display), static_cast<int>(place.x), static_cast<int>(place.y),
                            width, height, AllPlanes, ZPixmap);
  std::vector<std::uint8_t> pixels;
  if (!image) return pixels;
  for (int y = 0; y < height; ++y) {
    for (int x = 0; x < width; ++x) {
      unsigned long pixel = XGetPixel(image, x, y);
      pixels.insert(pixels.end(), {std::uint8_t(pixel >> 16), std::uint8_t(pixel >> 8), std::uint8_t(pixel), 255});
    }
  }
  XDestroyImage(image);
  return pixels;
}

// A window manager and the programs of a test suite, on the test's display.
class ProgramsTest : public testing::Test {
 protected:
  // Starts the window manager `argv`: ready once it owns the screen's
  // manager selection (and the compositing one, when `compositing`).
  static void start_window_manager(std::vector<std::string> argv, bool compositing) {
    keyboard_ = new test::XKeyboard;
    ASSERT_TRUE(keyboard_->connected()) << "no display";
    Display* display = keyboard_->display();
    // A black desktop, free of what an earlier suite left on the screen.
    XSetWindowBackground(display, DefaultRootWindow(display), BlackPixel(display, DefaultScreen(display)));
    XClearWindow(display, DefaultRootWindow(display));
    window_manager_ = new Program(std::move(argv));
    test::serve_until([&] {
      return XGetSelectionOwner(display, XInternAtom(display, "WM_S0", False)) &&
             (!compositing || XGetSelectionOwner(display, XInternAtom(display, "_NET_WM_CM_S0", False)));
    });
    ASSERT_TRUE(gtk_init_check(nullptr, nullptr));
  }

  // Starts `argv` and waits for its window (managed_window_of).
  static Window start_program(std::vector<std::string> argv, const char* ready) {
    Program& program = *programs_.emplace_back(std::make_unique<Program>(std::move(argv)));
    Window window = 0;
    test::serve_until([&] { return (window = managed_window_of(keyboard_->display(), program.pid(), ready)); });
    return window;
  }

  // Ends the programs and the window manager; the next suite's starts once
  // the screen has no manager.
  static void TearDownTestSuite() {
    programs_.clear();
    delete window_manager_;
    window_manager_ = nullptr;
    Display* display = keyboard_->display();
    test::serve_until([&] { return !XGetSelectionOwner(display, XInternAtom(display, "WM_S0", False)); });
    delete keyboard_;
    keyboard_ = nullptr;
  }

  // The pointer goes over the desktop, so the overlay opens proposing no window.
  static void point_away() {
    XTestFakeMotionEvent(keyboard_->display(), -1, 1100, 600, CurrentTime);
    XSync(keyboard_->display(), False);
  }

  // Opens the overlay, clicks `at` and presses Return: the region chosen.
  Result<PickedRegion> click_in_overlay(Point at) {
    point_away();
    std::optional<Result<PickedRegion>> answer;
    app_.desktop.pick_region([&](Result<PickedRegion> picked) { answer = std::move(picked); });
    wait_until_overlay_holds_input();
    keyboard_->click(static_cast<int>(at.x), static_cast<int>(at.y));
    keyboard_->press({}, XK_Return);
    test::serve_until([&] { return answer.has_value(); });
    return std::move(*answer);
  }

  static void wait_until_overlay_holds_input() {
    // Input faked before the overlay's grab would go to the windows beneath.
    test::serve_until([] { return test::input_held_by_another_client(keyboard_->display()); });
  }

  static inline test::XKeyboard* keyboard_ = nullptr;
  static inline Program* window_manager_ = nullptr;
  static inline std::vector<std::unique_ptr<Program>> programs_;
  test::CaptureRuntime app_{QUILO_TEXT_READER};
};

// xterm under openbox, which draws the title bar and borders around it.
class RealPrograms : public ProgramsTest {
 protected:
  static void SetUpTestSuite() {
    start_window_manager({"openbox", "--sm-disable"}, false);
    std::ofstream(lines_dir_.path() / "lines.txt") << shown_lines[0] << "\n" << shown_lines[1] << "\n"
                                                    << shown_lines[2] << "\n";
    // Latin in DejaVu Sans Mono, the wide Chinese and Japanese characters in
    // Noto Sans Mono CJK; the cursor hidden before the lines come, as xterm
    // draws it filled or hollow as the focus comes and goes.
    std::string show = "printf '\\033[?25l'; cat '" + (lines_dir_.path() / "lines.txt").string() + "'";
    terminal_window_ = start_program({"xterm", "-u8", "-fa", "DejaVu Sans Mono", "-fd", "Noto Sans Mono CJK SC", "-fs",
                                      "15", "-bg", "white", "-fg", "black", "-geometry", "50x4+200+150", "-hold", "-e",
                                      "sh", "-c", show},
                                     "_NET_FRAME_EXTENTS");
    // A desktop panel (tint2's default: along the bottom, holding room for itself).
    panel_window_ = start_program({"tint2"}, "_NET_WM_STRUT_PARTIAL");
    frame_ = frame_of(keyboard_->display(), terminal_window_);
    lines_area_ = test::screen_area_of(keyboard_->display(), terminal_window_);
    // Drawn once the lines are there (black text on white) and two looks in a row agree.
    ASSERT_TRUE(test::serve_until([] {
      std::vector<std::uint8_t> now = screen_pixels(keyboard_->display(), lines_area_);
      int black = 0;
      for (std::size_t i = 0; i + 3 < now.size(); i += 4) black += now[i] == 0 && now[i + 1] == 0 && now[i + 2] == 0;
      bool drawn = black > 1000 && now == lines_;
      lines_ = std::move(now);
      return drawn;
    })) << "the terminal shows its lines";
  }

  // The overlay's shot is the screen at once: a program repaints what a
  // closed overlay covered in its own time, so wait until it has (the title
  // bar may look otherwise meanwhile, as the focus goes and comes back).
  static void wait_until_terminal_shown() {
    ASSERT_TRUE(test::serve_until([] { return screen_pixels(keyboard_->display(), lines_area_) == lines_; }));
  }

  static inline Window terminal_window_ = 0, panel_window_ = 0;
  static inline Rect frame_, lines_area_;  // the terminal's frame, and its own window inside
  static inline std::vector<std::uint8_t> lines_;  // what its own window shows, as RGBA rows
  static inline test::TempDir lines_dir_;
};

TEST_F(RealPrograms, AClickOnAProgramsWindowTakesTheFrameTheWindowManagerDraws) {
  wait_until_terminal_shown();
  std::vector<std::uint8_t> shown, last;
  ASSERT_TRUE(test::serve_until([&] {
    last = std::exchange(shown, screen_pixels(keyboard_->display(), frame_));
    return shown == last;
  }));
  Result<PickedRegion> picked = click_in_overlay({frame_.x + frame_.width / 2, frame_.y + frame_.height / 2});
  ASSERT_TRUE(picked) << picked.error().code;
  EXPECT_EQ(picked->region, frame_) << "title bar and borders included, nothing around them";
  Result<RgbaImage> image = decode_png(picked->png);
  ASSERT_TRUE(image);
  EXPECT_TRUE(image->pixels == shown) << "the capture differs from what the screen showed";
}

TEST_F(RealPrograms, APanelIsPartOfTheScreenAndNarrowsTheRoomTheRegionsScreenOffers) {
  Display* display = keyboard_->display();
  std::vector<unsigned long> strut = cardinals(display, panel_window_, "_NET_WM_STRUT_PARTIAL", XA_CARDINAL);
  ASSERT_EQ(strut.size(), 12u);
  Rect room{double(strut[0]), double(strut[2]), double(screen_width - strut[0] - strut[1]),
            double(screen_height - strut[2] - strut[3])};
  ASSERT_LT(room.width * room.height, screen_width * screen_height) << "the panel holds room for itself";
  // The window manager publishes the room left once it has taken the panel in.
  ASSERT_TRUE(test::serve_until([&] {
    std::vector<unsigned long> work = cardinals(display, DefaultRootWindow(display), "_NET_WORKAREA", XA_CARDINAL);
    return work.size() >= 4 && Rect{double(work[0]), double(work[1]), double(work[2]), double(work[3])} == room;
  }));
  Rect panel = frame_of(display, panel_window_);
  Result<PickedRegion> picked = click_in_overlay({panel.x + panel.width / 2, panel.y + panel.height / 2});
  ASSERT_TRUE(picked) << picked.error().code;
  EXPECT_EQ(picked->region, (Rect{0, 0, screen_width, screen_height})) << "the whole screen, as over the desktop";
  EXPECT_EQ(picked->visible, room);
}

TEST_F(RealPrograms, TextModeOverAProgramsWindowReadsItsLines) {
  wait_until_terminal_shown();
  point_away();
  std::optional<Result<Json>> answer;
  app_.capture().start_capture([&](Result<Json> region) { answer = std::move(region); });
  wait_until_overlay_holds_input();
  test::click_mode_button(*keyboard_, {0, 0, screen_width, screen_height}, 3);
  keyboard_->click(static_cast<int>(frame_.x + frame_.width / 2), static_cast<int>(frame_.y + frame_.height / 2));
  test::serve_until([&] { return answer.has_value(); });
  ASSERT_TRUE(*answer) << (*answer).error().code;
  EXPECT_EQ((**answer)["entry"], "review");
  std::string id = (**answer)["imageId"].get<std::string>();
  Result<Json> text = app_.capture().extract_text(id);
  // Done with it, as the panel is once it shows the text: the dimmed screen around the capture goes.
  app_.capture().release_capture(id);
  ASSERT_TRUE(text) << text.error().code;
  // The frame's title bar may read as a line of its own: the terminal's lines follow it, whole and in order.
  std::vector<std::string> read;
  std::istringstream lines((*text)["text"].get<std::string>());
  for (std::string line; std::getline(lines, line);) read.push_back(line);
  auto first = std::find(read.begin(), read.end(), shown_lines[0]);
  ASSERT_NE(first, read.end()) << (*text)["text"];
  EXPECT_EQ(std::vector<std::string>(first, std::min(first + 3, read.end())), shown_lines) << (*text)["text"];
}

// A program that draws its own title bar (gtk3-demo's header bar) under
// metacity, compositing: its window keeps invisible margins for its shadow.
class DrawnTitleBars : public ProgramsTest {
 protected:
  static void SetUpTestSuite() {
    start_window_manager({"metacity", "--sm-disable", "--compositor=xrender"}, true);
    demo_window_ = start_program({"gtk3-demo"}, "_GTK_FRAME_EXTENTS");
  }

  static inline Window demo_window_ = 0;
};

// What is not black of `pixels` (RGBA rows of `place`), as the bounding box
// on the screen: a window on a black desktop as a person sees it, its
// shadow black on black.
Rect visible_part(const std::vector<std::uint8_t>& pixels, Rect place) {
  int width = static_cast<int>(place.width), height = static_cast<int>(place.height);
  int left = width, top = height, right = -1, bottom = -1;
  for (int y = 0; y < height; ++y) {
    for (int x = 0; x < width; ++x) {
      const std::uint8_t* p = &pixels[(static_cast<std::size_t>(y) * width + x) * 4];
      if (p[0] == 0 && p[1] == 0 && p[2] == 0) continue;
      left = std::min(left, x), right = std::max(right, x), top = std::min(top, y), bottom = std::max(bottom, y);
    }
  }
  if (right < 0) return {};
  return {place.x + left, place.y + top, double(right - left + 1), double(bottom - top + 1)};
}

TEST_F(DrawnTitleBars, AClickTakesTheWindowAsItIsSeenWithoutTheMarginsForItsShadow) {
  Rect outer = frame_of(keyboard_->display(), demo_window_);
  // Drawn once what shows lies inside the margins and stays so.
  Rect visible, last;
  bool drawn = test::serve_until([&] {
    last = std::exchange(visible, visible_part(screen_pixels(keyboard_->display(), outer), outer));
    return !visible.empty() && visible == last && visible.x > outer.x && visible.y > outer.y &&
           visible.right() < outer.right() && visible.bottom() < outer.bottom();
  });
  ASSERT_TRUE(drawn) << "the window shows " << visible.width << "×" << visible.height;
  Result<PickedRegion> picked = click_in_overlay({visible.x + visible.width / 2, visible.y + visible.height / 2});
  ASSERT_TRUE(picked) << picked.error().code;
  EXPECT_EQ(picked->region, visible);
}

}  // namespace
}  // namespace quilo
