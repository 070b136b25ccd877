// SPDX-License-Identifier: MIT
// The capture toolbar on a virtual display, over a stand-in for the
// overlay's drawing: its buttons and what a screen reader hears of them,
// real pointer clicks, hover hints, dragging by the grip, every icon drawn,
// and what the screen shows (read back by ImageMagick's `import`).
#include <gtest/gtest.h>
#include <gtk/gtk.h>

#include <unistd.h>

#include <algorithm>
#include <array>
#include <chrono>
#include <cstdlib>
#include <fstream>
#include <functional>
#include <optional>
#include <string>
#include <vector>

#include "capture/png_image.h"
#include "core/child_process.h"
#include "core/clock.h"
#include "linux/capture_icons.h"
#include "linux/capture_toolbar.h"

// Last: X11's macros (None, Bool) would clash with names above.
#include <X11/extensions/XTest.h>
#include <gdk/gdkx.h>

#include "capture/overlay_driving.h"

namespace quilo::native {
namespace {

using test::serve_until;

const std::filesystem::path kIconFile = QUILO_CAPTURE_ICONS;
constexpr Size kView{1280, 800};
constexpr Rect kSelection{140, 100, 1000, 400};

std::string accessible_name(GtkWidget* widget) {
  const char* name = atk_object_get_name(gtk_widget_get_accessible(widget));
  return name ? name : "";
}

// Every widget under `root`, depth first in the order they were added.
void collect(GtkWidget* root, std::vector<GtkWidget*>& out) {
  out.push_back(root);
  if (!GTK_IS_CONTAINER(root) || GTK_IS_BUTTON(root)) return;
  GList* children = gtk_container_get_children(GTK_CONTAINER(root));
  for (GList* c = children; c; c = c->next) collect(GTK_WIDGET(c->data), out);
  g_list_free(children);
}

// Where `widget` lies in the window (which sits at the screen's origin).
Rect window_frame(GtkWidget* widget) {
  int x = 0, y = 0;
  gtk_widget_translate_coordinates(widget, gtk_widget_get_toplevel(widget), 0, 0, &x, &y);
  return {double(x), double(y), double(gtk_widget_get_allocated_width(widget)),
          double(gtk_widget_get_allocated_height(widget))};
}

std::string describe(Rect r) {
  return "(" + std::to_string(int(r.x)) + ", " + std::to_string(int(r.y)) + ", " + std::to_string(int(r.width)) +
         " × " + std::to_string(int(r.height)) + ")";
}

// A borderless window over the whole screen, as the overlay makes one: its
// drawing underneath, the toolbar's layer above with the pointer passing
// through it, and a note of every press that reaches the drawing.
class ToolbarOnScreen : public ::testing::Test {
 protected:
  static void SetUpTestSuite() { ASSERT_TRUE(gtk_init_check(nullptr, nullptr)) << "no display"; }

  void SetUp() override {
    icons_ = CaptureIcons::read(kIconFile);
    toolbar_.emplace([this](std::string_view id) { actions_.emplace_back(id); }, icons_);
    window_ = gtk_window_new(GTK_WINDOW_POPUP);
    gtk_window_move(GTK_WINDOW(window_), 0, 0);
    gtk_window_set_default_size(GTK_WINDOW(window_), int(kView.width), int(kView.height));
    GtkWidget* overlay = gtk_overlay_new();
    GtkWidget* drawing = gtk_event_box_new();
    gtk_widget_set_size_request(drawing, int(kView.width), int(kView.height));
    g_signal_connect(drawing, "button-press-event", G_CALLBACK(+[](GtkWidget*, GdkEvent*, gpointer presses) {
                       ++*static_cast<int*>(presses);
                       return TRUE;
                     }),
                     &drawing_presses_);
    gtk_container_add(GTK_CONTAINER(overlay), drawing);
    gtk_overlay_add_overlay(GTK_OVERLAY(overlay), toolbar_->widget());
    gtk_overlay_set_overlay_pass_through(GTK_OVERLAY(overlay), toolbar_->widget(), TRUE);
    gtk_container_add(GTK_CONTAINER(window_), overlay);
    gtk_widget_show_all(window_);
    toolbar_->show_for(kSelection, kView);
    ASSERT_TRUE(serve_until([&] { return settled(); })) << "the toolbar was never laid out on the screen";
  }

  void TearDown() override {
    toolbar_.reset();
    gtk_widget_destroy(window_);
  }

  // Mapped, and every button sits where the layout put it.
  bool settled() {
    if (!gtk_widget_get_mapped(window_)) return false;
    std::vector<GtkWidget*> all = widgets();
    if (all.empty() || !gtk_widget_get_mapped(all.back())) return false;
    Rect card = window_frame(card_widget());
    return card.x == toolbar_->frame().x && card.y == toolbar_->frame().y &&
           card.width == toolbar_->layout().size.width;
  }

  // The toolbar's items (grip, separators, buttons) in the order added.
  std::vector<GtkWidget*> widgets() {
    std::vector<GtkWidget*> all, items;
    collect(toolbar_->widget(), all);
    for (GtkWidget* w : all) {
      if (GTK_IS_BUTTON(w) || GTK_IS_SEPARATOR(w) || accessible_name(w) == "拖动工具栏") items.push_back(w);
    }
    return items;
  }

  GtkWidget* card_widget() {
    std::vector<GtkWidget*> all;
    collect(toolbar_->widget(), all);
    for (GtkWidget* w : all)
      if (accessible_name(w) == "截图选区操作") return w;
    return nullptr;
  }

  GtkWidget* hint_widget() {
    std::vector<GtkWidget*> all;
    collect(toolbar_->widget(), all);
    for (GtkWidget* w : all)
      if (GTK_IS_LABEL(w) && !GTK_IS_BUTTON(gtk_widget_get_parent(w))) return w;
    return nullptr;
  }

  GtkWidget* button(std::string_view name) {
    for (GtkWidget* w : widgets())
      if (GTK_IS_BUTTON(w) && accessible_name(w) == name) return w;
    ADD_FAILURE() << "no button " << name;
    return nullptr;
  }

  // The pointer, played through XTest at screen point (`x`, `y`), pressing
  // or releasing the first button there when told.
  void pointer(double x, double y, std::optional<bool> press = std::nullopt) {
    Display* d = gdk_x11_display_get_xdisplay(gdk_display_get_default());
    XTestFakeMotionEvent(d, -1, int(x), int(y), CurrentTime);
    if (press) XTestFakeButtonEvent(d, 1, *press, CurrentTime);
    XSync(d, False);
  }

  void click(double x, double y) {
    pointer(x, y, true);
    pointer(x, y, false);
  }

  CaptureIcons icons_;
  std::optional<CaptureToolbar> toolbar_;
  GtkWidget* window_ = nullptr;
  std::vector<std::string> actions_;
  int drawing_presses_ = 0;
};

TEST_F(ToolbarOnScreen, ButtonsInOrderNamedLaidOutAndUndoRedoDisabled) {
  std::string names;
  std::vector<GtkWidget*> items = widgets();
  for (GtkWidget* w : items) {
    names += GTK_IS_SEPARATOR(w) ? std::string("|") : accessible_name(w);
    names += " ";
    if (GTK_IS_BUTTON(w)) {
      bool undo_or_redo = accessible_name(w) == "撤销" || accessible_name(w) == "重做";
      EXPECT_EQ(gtk_widget_get_sensitive(w), !undo_or_redo) << accessible_name(w);
    }
  }
  EXPECT_EQ(names,
            "拖动工具栏 矩形 椭圆 直线 箭头 画笔 文字 标签 | 马赛克 高亮 水印 | 固定到屏幕 翻译 原位覆盖译文 取出文字 "
            "识别二维码 滚动长图 | 撤销 重做 选择 实色遮挡 裁剪 复制图片 | 下载 PNG 取消 (Esc) 完成并复制图片 ");

  // Each item shows exactly where the layout says, inside the white card.
  ASSERT_NE(card_widget(), nullptr);
  Rect card = window_frame(card_widget());
  EXPECT_EQ(card.width, toolbar_->layout().size.width);
  EXPECT_EQ(card.height, toolbar_->layout().size.height);
  ASSERT_EQ(items.size(), toolbar_->layout().items.size());
  for (std::size_t i = 0; i < items.size(); ++i) {
    Rect expected = toolbar_->layout().items[i].frame;
    expected.x += card.x;
    expected.y += card.y;
    EXPECT_EQ(describe(window_frame(items[i])), describe(expected)) << accessible_name(items[i]);
  }
  // 1000 points of selection on a 1280-point screen: one row of 32-point buttons.
  EXPECT_EQ(toolbar_->layout().rows, 1);
  EXPECT_EQ(toolbar_->layout().button_width, 32);
}

TEST_F(ToolbarOnScreen, ClicksReportTheButtonAndPressesOnTheToolbarStayOffTheDrawing) {
  Rect copy_image = window_frame(button("复制图片"));
  click(copy_image.x + copy_image.width / 2, copy_image.y + copy_image.height / 2);
  ASSERT_TRUE(serve_until([&] { return !actions_.empty(); }));
  EXPECT_EQ(actions_, std::vector<std::string>{"copy_image"});

  // The card's padding, a disabled button, then the drawing outside the toolbar.
  Rect card = toolbar_->frame();
  click(card.x + 2, card.y + 2);
  Rect undo = window_frame(button("撤销"));
  click(undo.x + undo.width / 2, undo.y + undo.height / 2);
  click(20, 20);
  ASSERT_TRUE(serve_until([&] { return drawing_presses_ > 0; }));
  EXPECT_EQ(drawing_presses_, 1) << "only the press outside the toolbar reaches the drawing";
  EXPECT_EQ(actions_, std::vector<std::string>{"copy_image"}) << "undo is disabled";

  Rect done = window_frame(button("完成并复制图片"));
  click(done.x + done.width / 2, done.y + done.height / 2);
  ASSERT_TRUE(serve_until([&] { return actions_.size() == 2; }));
  EXPECT_EQ(actions_.back(), "copy");
}

TEST_F(ToolbarOnScreen, HoverShowsTheLabelUnderTheButtonUntilThePointerLeaves) {
  GtkWidget* hint = hint_widget();
  ASSERT_NE(hint, nullptr);
  Rect translate = window_frame(button("翻译"));
  pointer(translate.x + translate.width / 2, translate.y + translate.height / 2);
  ASSERT_TRUE(serve_until([&] { return gtk_widget_get_mapped(hint) && window_frame(hint).width > 14; }));
  EXPECT_STREQ(gtk_label_get_text(GTK_LABEL(hint)), "翻译");
  Rect at = window_frame(hint);
  EXPECT_NEAR(at.x + at.width / 2, translate.x + translate.width / 2, 1) << describe(at);
  EXPECT_EQ(at.y, toolbar_->frame().bottom() + 5) << describe(at);

  pointer(20, 20);
  EXPECT_TRUE(serve_until([&] { return !gtk_widget_get_mapped(hint); }));
}

TEST_F(ToolbarOnScreen, TheGripDragsTheToolbarAndKeepsItOnTheScreen) {
  Rect start = toolbar_->frame();
  Rect grip = window_frame(widgets().front());
  double x = grip.x + grip.width / 2, y = grip.y + grip.height / 2;
  pointer(x, y, true);
  // A quick hand: the pointer jumps well off the grip, and the toolbar follows.
  pointer(x - 60, y + 40);
  ASSERT_TRUE(serve_until([&] { return toolbar_->frame().x == start.x - 60 && toolbar_->frame().y == start.y + 40; }))
      << describe(toolbar_->frame());
  // Into the screen's bottom-left corner, further than the toolbar can go.
  pointer(0, kView.height - 1);
  ASSERT_TRUE(serve_until([&] { return toolbar_->frame().x == 0; })) << describe(toolbar_->frame());
  EXPECT_EQ(toolbar_->frame().bottom(), kView.height);
  EXPECT_TRUE(serve_until([&] { return window_frame(card_widget()).x == 0; }));

  // Released, the toolbar stays where it was left: the pointer then rests
  // on one of its buttons long enough for the hint to come.
  pointer(0, kView.height - 1, false);
  Rect copy_image = window_frame(button("复制图片"));
  pointer(copy_image.x + copy_image.width / 2, copy_image.y + copy_image.height / 2);
  ASSERT_TRUE(serve_until([&] { return gtk_widget_get_mapped(hint_widget()); }));
  EXPECT_STREQ(gtk_label_get_text(GTK_LABEL(hint_widget())), "复制图片");
  EXPECT_EQ(toolbar_->frame().x, 0) << describe(toolbar_->frame());
  EXPECT_TRUE(actions_.empty()) << "dragging pressed no button";
}

TEST_F(ToolbarOnScreen, TheScreenShowsAWhiteCardWithTintedIcons) {
  bool drawn = false;
  g_signal_connect_after(card_widget(), "draw", G_CALLBACK(+[](GtkWidget*, cairo_t*, gpointer flag) {
                           *static_cast<bool*>(flag) = true;
                           return FALSE;
                         }),
                         &drawn);
  gtk_widget_queue_draw(window_);
  ASSERT_TRUE(serve_until([&] { return drawn; }));
  gdk_display_sync(gdk_display_get_default());

  SystemClock clock;
  auto shot = run_child_process({.argv = {"import", "-window", "root", "png:-"}, .timeout = std::chrono::seconds(30)},
                                clock);
  ASSERT_TRUE(shot) << shot.error().message;
  if (const char* keep = std::getenv("QUILO_TEST_SCREENSHOTS")) {
    std::ofstream(std::filesystem::path(keep) / "capture-toolbar.png", std::ios::binary) << shot->out;
  }
  auto image = decode_png(shot->out);
  ASSERT_TRUE(image) << shot->err;
  auto pixel = [&](double x, double y) {
    const std::uint8_t* p = &image->pixels[(std::size_t(y) * image->width + std::size_t(x)) * 4];
    return std::array<int, 3>{p[0], p[1], p[2]};
  };
  Rect card = toolbar_->frame();
  EXPECT_EQ(pixel(card.x + 3, card.y + card.height / 2), (std::array<int, 3>{255, 255, 255})) << "the card's padding";
  EXPECT_NE(pixel(card.x + card.width / 2, card.bottom() + 2), (std::array<int, 3>{255, 255, 255}))
      << "a shadow falls under the card";

  // Somewhere in each button a pixel of its tint: mostly red, mostly green, dark ink.
  auto has_pixel = [&](std::string_view name, const std::function<bool(std::array<int, 3>)>& wanted) {
    Rect b = window_frame(button(name));
    for (double y = b.y; y < b.bottom(); ++y)
      for (double x = b.x; x < b.right(); ++x)
        if (wanted(pixel(x, y))) return true;
    return false;
  };
  EXPECT_TRUE(has_pixel("取消 (Esc)", [](auto c) { return c[0] > 150 && c[1] < 110 && c[2] < 120; }));
  EXPECT_TRUE(has_pixel("完成并复制图片", [](auto c) { return c[1] > 120 && c[0] < 90 && c[2] < 110; }));
  EXPECT_TRUE(has_pixel("矩形", [](auto c) { return c[0] < 60 && c[1] < 60 && c[2] < 60; }));
}

// Checks that `surface` paints something and that what it paints (edges
// smoothed against transparency aside) carries `tint`.
void expect_drawn_in(cairo_surface_t* surface, Tint tint, const std::string& what) {
  ASSERT_NE(surface, nullptr) << what;
  cairo_surface_flush(surface);
  int width = cairo_image_surface_get_width(surface), height = cairo_image_surface_get_height(surface);
  int stride = cairo_image_surface_get_stride(surface);
  const unsigned char* data = cairo_image_surface_get_data(surface);
  int painted = 0;
  for (int y = 0; y < height; ++y) {
    for (int x = 0; x < width; ++x) {
      std::uint32_t argb = *reinterpret_cast<const std::uint32_t*>(data + y * stride + x * 4);
      int alpha = int(argb >> 24);
      if (alpha < 128) continue;
      ++painted;
      // Cairo's pixels are premultiplied by their alpha.
      auto component = [&](int shift) { return double((argb >> shift) & 0xFF) * 255 / alpha; };
      EXPECT_NEAR(component(16), tint.red * 255, 4) << what;
      EXPECT_NEAR(component(8), tint.green * 255, 4) << what;
      EXPECT_NEAR(component(0), tint.blue * 255, 4) << what;
    }
  }
  EXPECT_GT(painted, 10) << what << " paints (almost) nothing";
}

TEST(CaptureIcons, EveryButtonHasOurIconAndEachDrawsInItsTint) {
  ASSERT_TRUE(gtk_init_check(nullptr, nullptr)) << "no display";
  CaptureIcons icons = CaptureIcons::read(kIconFile);
  std::vector<std::string> button_ids;
  for (const auto& action : toolbar_actions()) button_ids.emplace_back(action.id);
  std::sort(button_ids.begin(), button_ids.end());
  EXPECT_EQ(icons.ids(), button_ids);

  for (const auto& action : toolbar_actions()) {
    for (int scale : {1, 2}) {
      std::string what = std::string(action.id) + " at scale " + std::to_string(scale);
      CairoSurfacePtr icon = icons.draw_path(action.id, action.tint, scale);
      ASSERT_NE(icon, nullptr) << what;
      EXPECT_EQ(cairo_image_surface_get_width(icon.get()), 20 * scale) << what;
      expect_drawn_in(icon.get(), action.tint, what);
      // The theme's icon, for a resource without this id.
      expect_drawn_in(draw_theme_icon(action.theme_icon, action.tint, scale).get(), action.tint,
                      what + " from the theme (" + std::string(action.theme_icon) + ")");
    }
  }
}

TEST(CaptureIcons, EntriesThatAreNotPathDataAreLeftOutAndTheThemeStandsIn) {
  ASSERT_TRUE(gtk_init_check(nullptr, nullptr)) << "no display";
  auto file = std::filesystem::temp_directory_path() / ("capture-icons-" + std::to_string(getpid()) + ".json");
  std::ofstream(file) << R"({"rect": "M5 5h14v14H5z", "line": "M0 0\"/><image href=\"file:///etc/passwd", )"
                      << R"("arrow": 12, "pen": ""})";
  CaptureIcons icons = CaptureIcons::read(file);
  std::filesystem::remove(file);
  EXPECT_EQ(icons.ids(), std::vector<std::string>{"rect"});
  const ToolbarAction& line = toolbar_actions()[2];
  ASSERT_EQ(line.id, "line");
  EXPECT_EQ(icons.draw_path("line", line.tint, 1), nullptr);
  EXPECT_NE(icons.draw(line, 1), nullptr) << "the theme's icon stands in";
  EXPECT_TRUE(CaptureIcons::read("/nonexistent/capture-icons.json").ids().empty());
}

}  // namespace
}  // namespace quilo::native
