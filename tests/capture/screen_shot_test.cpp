// SPDX-License-Identifier: MIT
// The screen's picture on a virtual display: a cut with half-pixel edges
// takes the pixels between its rounded edges and never reaches past the
// picture (AddressSanitizer would see a read past the last row). Run again
// in an IPC namespace of its own (capture_screen_shot_without_shared_memory),
// where the server cannot reach our memory, as in a sandbox or over ssh -X:
// the picture comes through plain requests instead of ending the program.
#include <gtest/gtest.h>
#include <gtk/gtk.h>

#include "linux/x11_screen_shot.h"

namespace quilo {
namespace {

TEST(ScreenShot, ACutWithHalfPixelEdgesTakesThePixelsBetweenItsRoundedEdges) {
  ASSERT_TRUE(gtk_init_check(nullptr, nullptr)) << "no display";
  auto shot = native::ScreenShot::take(gdk_display_get_default());
  ASSERT_TRUE(shot) << shot.error().code;
  const Size screen = shot->size();

  RgbaImage cut = shot->cut({10.5, 20.5, screen.width - 10.5, screen.height - 20.5});
  ASSERT_EQ(cut.width, int(screen.width) - 11);
  ASSERT_EQ(cut.height, int(screen.height) - 21);
  ASSERT_EQ(cut.pixels.size(), std::size_t(cut.width) * cut.height * 4);
  // Xvfb's woven root shows in the corners: each is the shot's own pixel there.
  for (auto [x, y] : {std::pair{0, 0}, {cut.width - 1, 0}, {0, cut.height - 1}, {cut.width - 1, cut.height - 1}}) {
    const std::uint8_t* pixel = &cut.pixels[(std::size_t(y) * cut.width + x) * 4];
    Colour expected = shot->colour_under({double(11 + x), double(21 + y)});
    EXPECT_EQ(pixel[0], expected.red) << x << "," << y;
    EXPECT_EQ(pixel[1], expected.green) << x << "," << y;
    EXPECT_EQ(pixel[2], expected.blue) << x << "," << y;
    EXPECT_EQ(pixel[3], 0xff);
  }
  // Wholly outside, nothing.
  RgbaImage outside = shot->cut({screen.width + 0.5, 0, 20, 20});
  EXPECT_EQ(outside.width, 0);
  EXPECT_TRUE(outside.pixels.empty());
}

}  // namespace
}  // namespace quilo
