// SPDX-License-Identifier: MIT
// Reading what the overlay captured, on a virtual display played with XTest:
// "取出文字" chosen on the mode bar with the pointer, a click on another
// program's window showing lines of text or QR codes, and the capture module
// reads back exactly what that window shows, with the real text reader.
// GoogleTest and the command side before Xlib, whose None and Status macros
// would break their headers.
#include <gtest/gtest.h>

#include "capture/capture_runtime.h"
// clang-format off
#include <X11/Xlib.h>
#include <X11/Xutil.h>
// clang-format on
#include <gtk/gtk.h>

#include <optional>
#include <string>
#include <vector>

#include "capture/overlay_driving.h"
#include "capture/png_image.h"
#include "capture/test_pictures.h"
#include "e2e/x_keyboard.h"

namespace quilo {
namespace {

constexpr int screen_width = 1280, screen_height = 720;
constexpr int picture_x = 60, picture_y = 100;

// Another program's window at (picture_x, picture_y) whose background is `png`.
class PictureWindow {
 public:
  PictureWindow(Display* display, const std::string& png) : display_(display) {
    Result<RgbaImage> image = decode_png(png);
    if (!image) return;
    int screen = DefaultScreen(display);
    pixmap_ = XCreatePixmap(display, DefaultRootWindow(display), image->width, image->height,
                            DefaultDepth(display, screen));
    XImage* picture = XCreateImage(display, DefaultVisual(display, screen), DefaultDepth(display, screen), ZPixmap,
                                   0, nullptr, image->width, image->height, 32, 0);
    picture->data = static_cast<char*>(malloc(picture->bytes_per_line * image->height));
    for (int y = 0; y < image->height; ++y) {
      for (int x = 0; x < image->width; ++x) {
        const std::uint8_t* p = &image->pixels[(static_cast<std::size_t>(y) * image->width + x) * 4];
        XPutPixel(picture, x, y, p[0] << 16 | p[1] << 8 | p[2]);
      }
    }
    XPutImage(display, pixmap_, DefaultGC(display, screen), picture, 0, 0, 0, 0, image->width, image->height);
    XDestroyImage(picture);
    XSetWindowAttributes attributes{};
    attributes.background_pixmap = pixmap_;
    window_ = XCreateWindow(display, DefaultRootWindow(display), picture_x, picture_y, image->width, image->height,
                            0, CopyFromParent, InputOutput, CopyFromParent, CWBackPixmap, &attributes);
    XMapWindow(display, window_);
    XSync(display, False);
    pixels_ = std::move(*image);
  }
  ~PictureWindow() {
    if (window_) XDestroyWindow(display_, window_);
    if (pixmap_) XFreePixmap(display_, pixmap_);
    XSync(display_, False);
  }
  PictureWindow(const PictureWindow&) = delete;
  PictureWindow& operator=(const PictureWindow&) = delete;

  const RgbaImage& pixels() const { return pixels_; }

 private:
  Display* display_;
  Pixmap pixmap_ = 0;
  Window window_ = 0;
  RgbaImage pixels_;
};

class OverlayReading : public testing::Test {
 protected:
  static void SetUpTestSuite() {
    keyboard_ = new test::XKeyboard;
    ASSERT_TRUE(keyboard_->connected()) << "no display";
    ASSERT_TRUE(gtk_init_check(nullptr, nullptr));
  }
  static void TearDownTestSuite() {
    delete keyboard_;
    keyboard_ = nullptr;
  }

  // Opens the overlay through the capture module, chooses "取出文字" with a
  // click on its mode bar button and clicks the window: the region of the
  // capture, which the module then holds.
  Json capture_window_as_text() {
    std::optional<Result<Json>> answer;
    app_.capture().start_capture([&](Result<Json> region) { answer = std::move(region); });
    // The overlay grabs keys and pointer once the server has shown it; input
    // faked before that would go to the windows beneath.
    test::serve_until([] { return test::input_held_by_another_client(keyboard_->display()); });
    test::click_mode_button(*keyboard_, {0, 0, screen_width, screen_height}, 3);
    keyboard_->click(picture_x + 10, picture_y + 10);
    test::serve_until([&] { return answer.has_value(); });
    EXPECT_TRUE(*answer) << answer->error().code;
    return *answer ? **answer : Json();
  }

  // That the held capture `id` is exactly `expected`'s pixels.
  void expect_held(const Json& region, const RgbaImage& expected) {
    ASSERT_TRUE(region.is_object());
    EXPECT_EQ(region["entry"], "review");
    std::optional<HeldImage> held = app_.capture().capture_data(region["imageId"].get<std::string>());
    ASSERT_TRUE(held);
    Result<RgbaImage> image = decode_png(*held->png);
    ASSERT_TRUE(image);
    EXPECT_EQ(image->width, expected.width);
    EXPECT_EQ(image->height, expected.height);
    EXPECT_TRUE(image->pixels == expected.pixels) << "the capture differs from what the window shows";
  }

  static inline test::XKeyboard* keyboard_ = nullptr;
  test::CaptureRuntime app_{QUILO_TEXT_READER};
};

TEST_F(OverlayReading, TextModeReadsTheLinesOfTheWindowInOrder) {
  std::vector<std::string> lines{"今天天气很好，我们去公园散步吧。", "こんにちは、世界。日本語のテキストです。",
                                 "The quick brown fox jumps over the lazy dog."};
  // Latin in DejaVu Sans, the rest falling back to Noto Sans CJK.
  PictureWindow window(keyboard_->display(), test::text_png({.lines = lines,
                                                             .font = "DejaVu Sans, Noto Sans CJK SC",
                                                             .pixels = 20,
                                                             .width = 900}));
  Json region = capture_window_as_text();
  expect_held(region, window.pixels());
  Result<Json> text = app_.capture().extract_text(region["imageId"].get<std::string>());
  ASSERT_TRUE(text) << text.error().code;
  EXPECT_EQ((*text)["text"], lines[0] + "\n" + lines[1] + "\n" + lines[2]);
}

TEST_F(OverlayReading, TextModeReadsTheQrCodesOfTheWindowTopToBottom) {
  // The right code is higher, so reading order differs from left to right.
  PictureWindow window(keyboard_->display(), test::qr_png(700, 460, {{"https://example.com/lower-left", 40, 200, 220},
                                                                     {"右上 upper right", 420, 20, 220}}));
  Json region = capture_window_as_text();
  expect_held(region, window.pixels());
  Result<Json> codes = app_.capture().read_qr(region["imageId"].get<std::string>());
  ASSERT_TRUE(codes) << codes.error().code;
  ASSERT_EQ(codes->size(), 2u) << *codes;
  EXPECT_EQ((*codes)[0]["text"], "右上 upper right");
  EXPECT_EQ((*codes)[1]["text"], "https://example.com/lower-left");
}

}  // namespace
}  // namespace quilo
