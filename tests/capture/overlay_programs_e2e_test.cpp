// SPDX-License-Identifier: MIT
// The selection overlay over a real program's window under a real window
// manager (openbox, xterm showing Chinese, Japanese and English lines), on
// a virtual display played with XTest: a click takes exactly the frame the
// window manager draws around the window, and "取出文字" over it reads its
// lines with the real text reader.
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

#include <algorithm>
#include <fstream>
#include <optional>
#include <sstream>
#include <string>
#include <vector>

#include "capture/overlay_driving.h"
#include "capture/png_image.h"
#include "e2e/x_keyboard.h"
#include "support/temp_dir.h"

namespace quilo {

void PrintTo(const Rect& r, std::ostream* out) { *out << r.width << "×" << r.height << "+" << r.x << "+" << r.y; }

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
    if (!g_spawn_async(nullptr, args.data(), nullptr, G_SPAWN_SEARCH_PATH, nullptr, nullptr, &pid_, &error)) {
      ADD_FAILURE() << argv[0] << ": " << error->message;
      g_error_free(error);
    }
  }
  ~Program() {
    if (pid_) kill(pid_, SIGTERM);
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
// shown inside its frame; 0 before.
Window managed_window_of(Display* display, GPid pid) {
  for (unsigned long window : cardinals(display, DefaultRootWindow(display), "_NET_CLIENT_LIST_STACKING", XA_WINDOW)) {
    std::vector<unsigned long> owner = cardinals(display, window, "_NET_WM_PID", XA_CARDINAL);
    XWindowAttributes attributes{};
    if (owner.empty() || owner[0] != static_cast<unsigned long>(pid)) continue;
    if (cardinals(display, window, "_NET_FRAME_EXTENTS", XA_CARDINAL).size() != 4) continue;
    if (XGetWindowAttributes(display, window, &attributes) && attributes.map_state == IsViewable) return window;
  }
  return 0;
}

// The frame the window manager put `client` in, as the screen shows it:
// the top-level window holding it, border included.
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

class RealPrograms : public testing::Test {
 protected:
  static void SetUpTestSuite() {
    keyboard_ = new test::XKeyboard;
    ASSERT_TRUE(keyboard_->connected()) << "no display";
    Display* display = keyboard_->display();
    window_manager_ = new Program({"openbox", "--sm-disable"});
    test::serve_until([&] {
      return !cardinals(display, DefaultRootWindow(display), "_NET_SUPPORTING_WM_CHECK", XA_WINDOW).empty();
    });
    std::ofstream(lines_dir_.path() / "lines.txt") << shown_lines[0] << "\n" << shown_lines[1] << "\n"
                                                     << shown_lines[2] << "\n";
    // Latin in DejaVu Sans Mono, the wide Chinese and Japanese characters in Noto Sans Mono CJK.
    terminal_ = new Program({"xterm", "-u8", "-fa", "DejaVu Sans Mono", "-fd", "Noto Sans Mono CJK SC", "-fs", "15",
                             "-bg", "white", "-fg", "black", "-geometry", "50x4+200+150", "-hold", "-e", "cat",
                             (lines_dir_.path() / "lines.txt").string()});
    test::serve_until([&] { return (terminal_window_ = managed_window_of(display, terminal_->pid())) != 0; });
    ASSERT_TRUE(gtk_init_check(nullptr, nullptr));
  }
  static void TearDownTestSuite() {
    delete terminal_;
    delete window_manager_;
    delete keyboard_;
    keyboard_ = nullptr;
  }

  // Serves events until the screen shows the terminal's frame the same in
  // two looks in a row: drawn, and no longer changing (focus, text).
  static std::vector<std::uint8_t> settled_frame_pixels(Rect frame) {
    std::vector<std::uint8_t> last, now;
    test::serve_until([&] {
      now = screen_pixels(keyboard_->display(), frame);
      bool same = !now.empty() && now == last;
      last = now;
      return same;
    });
    return now;
  }

  // The pointer goes over the desktop, so the overlay opens proposing no window.
  static void point_away() {
    XTestFakeMotionEvent(keyboard_->display(), -1, 1100, 600, CurrentTime);
    XSync(keyboard_->display(), False);
  }

  static void wait_until_overlay_holds_input() {
    // Input faked before the overlay's grab would go to the windows beneath.
    test::serve_until([] { return test::input_held_by_another_client(keyboard_->display()); });
  }

  static inline test::XKeyboard* keyboard_ = nullptr;
  static inline Program* window_manager_ = nullptr;
  static inline Program* terminal_ = nullptr;
  static inline Window terminal_window_ = 0;
  static inline test::TempDir lines_dir_;
  test::CaptureRuntime app_{QUILO_TEXT_READER};
};

TEST_F(RealPrograms, AClickOnAProgramsWindowTakesTheFrameTheWindowManagerDraws) {
  Rect frame = frame_of(keyboard_->display(), terminal_window_);
  ASSERT_GT(frame.height, 0);
  std::vector<std::uint8_t> shown = settled_frame_pixels(frame);
  point_away();
  std::optional<Result<PickedRegion>> answer;
  app_.desktop.pick_region([&](Result<PickedRegion> picked) { answer = std::move(picked); });
  wait_until_overlay_holds_input();
  keyboard_->click(static_cast<int>(frame.x + frame.width / 2), static_cast<int>(frame.y + frame.height / 2));
  keyboard_->press({}, XK_Return);
  test::serve_until([&] { return answer.has_value(); });
  ASSERT_TRUE(*answer) << (*answer).error().code;
  EXPECT_EQ((*answer)->region, frame) << "title bar and borders included, nothing around them";
  Result<RgbaImage> image = decode_png((*answer)->png);
  ASSERT_TRUE(image);
  EXPECT_TRUE(image->pixels == shown) << "the capture differs from what the screen showed";
}

TEST_F(RealPrograms, TextModeOverAProgramsWindowReadsItsLines) {
  point_away();
  std::optional<Result<Json>> answer;
  app_.capture().start_capture([&](Result<Json> region) { answer = std::move(region); });
  wait_until_overlay_holds_input();
  test::click_mode_button(*keyboard_, {0, 0, screen_width, screen_height}, 3);
  Rect frame = frame_of(keyboard_->display(), terminal_window_);
  keyboard_->click(static_cast<int>(frame.x + frame.width / 2), static_cast<int>(frame.y + frame.height / 2));
  test::serve_until([&] { return answer.has_value(); });
  ASSERT_TRUE(*answer) << (*answer).error().code;
  EXPECT_EQ((**answer)["entry"], "review");
  Result<Json> text = app_.capture().extract_text((**answer)["imageId"].get<std::string>());
  ASSERT_TRUE(text) << text.error().code;
  // The frame's title bar may read as a line of its own: the terminal's lines follow it, whole and in order.
  std::vector<std::string> read;
  std::istringstream lines((*text)["text"].get<std::string>());
  for (std::string line; std::getline(lines, line);) read.push_back(line);
  auto first = std::find(read.begin(), read.end(), shown_lines[0]);
  ASSERT_NE(first, read.end()) << (*text)["text"];
  EXPECT_EQ(std::vector<std::string>(first, std::min(first + 3, read.end())), shown_lines) << (*text)["text"];
}

}  // namespace
}  // namespace quilo
