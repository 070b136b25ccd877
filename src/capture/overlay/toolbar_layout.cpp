// SPDX-License-Identifier: MIT
#include "capture/overlay/toolbar_layout.h"

#include <algorithm>
#include <array>
#include <cmath>

namespace quilo {
namespace {

constexpr Tint kInk{0.094, 0.102, 0.125};
constexpr Tint kCancelRed{0.73, 0.24, 0.30};
constexpr Tint kDoneGreen{0.13, 0.58, 0.28};

// This order is the display order, and ToolbarItem::action indexes into it. separator_before puts
// a separator ahead of mosaic, pin, undo and save_png.
constexpr std::array<ToolbarAction, 25> kActions{{
    {"rect", "矩形", "media-playback-stop-symbolic", false, false, kInk},
    {"ellipse", "椭圆", "media-record-symbolic", false, false, kInk},
    {"line", "直线", "list-remove-symbolic", false, false, kInk},
    {"arrow", "箭头", "go-next-symbolic", false, false, kInk},
    {"pen", "画笔", "document-edit-symbolic", false, false, kInk},
    {"text", "文字", "insert-text-symbolic", false, false, kInk},
    {"tag", "标签", "bookmark-new-symbolic", false, false, kInk},
    {"mosaic", "马赛克", "view-grid-symbolic", true, false, kInk},
    {"highlight", "高亮", "format-text-underline-symbolic", false, false, kInk},
    {"watermark", "水印", "insert-image-symbolic", false, false, kInk},
    {"pin", "固定到屏幕", "view-pin-symbolic", true, false, kInk},
    {"translate", "翻译", "accessories-dictionary-symbolic", false, false, kInk},
    {"overlay", "原位覆盖译文", "chat-message-new-symbolic", false, false, kInk},
    {"review", "取出文字", "edit-find-symbolic", false, false, kInk},
    {"qr", "识别二维码", "camera-photo-symbolic", false, false, kInk},
    {"scroll", "滚动长图", "go-down-symbolic", false, false, kInk},
    {"undo", "撤销", "edit-undo-symbolic", true, true, kInk},
    {"redo", "重做", "edit-redo-symbolic", false, true, kInk},
    {"select", "选择", "edit-select-symbolic", false, false, kInk},
    {"cover", "实色遮挡", "color-select-symbolic", false, false, kInk},
    {"crop", "裁剪", "zoom-fit-best-symbolic", false, false, kInk},
    {"copy_image", "复制图片", "edit-copy-symbolic", false, false, kInk},
    {"save_png", "下载 PNG", "document-save-symbolic", true, false, kInk},
    {"cancel", "取消 (Esc)", "window-close-symbolic", false, false, kCancelRed},
    {"copy", "完成并复制图片", "object-select-symbolic", false, false, kDoneGreen},
}};

// Item sizes and spacing inside the toolbar.
constexpr double kPadding = 5;
constexpr double kGap = 2;
constexpr double kRowHeight = 28;
constexpr double kRowPitch = 32;
constexpr Size kGrip{18, 28};
constexpr Size kSeparator{1, 16};

// The toolbar keeps this far from the screen's edges.
constexpr double kScreenMargin = 8;

}  // namespace

std::span<const ToolbarAction> toolbar_actions() { return kActions; }

ToolbarChoice toolbar_choice(std::string_view id) {
  if (id == "cancel") return {.kind = ToolbarChoice::Kind::cancel};
  if (id == "scroll") return {.kind = ToolbarChoice::Kind::scroll_mode};
  // This button captures with the same "copy" entry as the green done button.
  if (id == "copy_image") return {.kind = ToolbarChoice::Kind::capture, .entry = "copy"};
  // Every other id, the drawing tools and undo/redo included, becomes a capture whose entry is the
  // id itself.
  return {.kind = ToolbarChoice::Kind::capture, .entry = id};
}

ToolbarLayout lay_out_toolbar(Rect selection, Size view) {
  ToolbarLayout layout;
  // The rows may fill the selection's width, but at least 300 and at most the view less 16. A
  // 120-wide selection on a 1920 view gets 300.
  layout.available_width = std::min(view.width - 16, std::max(selection.width, 300.0));
  // The width is clamped to 26–32. An available width of 300 gives floor(200 / 25) = 8, raised to
  // 26; an available width of 1000 gives 36, cut to 32.
  layout.button_width =
      std::min(std::max(std::floor((layout.available_width - 100) / double(kActions.size())), 26.0), 32.0);

  double x = kPadding;
  int row = 0;
  double right_end = 0;
  auto place = [&](ToolbarItem::Kind kind, int action, Size size) {
    // The first item of a row stays where it is even if it is too wide.
    if (x > kPadding && x + size.width > layout.available_width - kPadding) {
      x = kPadding;
      ++row;
    }
    // Items are centred vertically in a 28-high row, so a 16-high separator sits 6 lower than the
    // row's top.
    double y = kPadding + row * kRowPitch + (kRowHeight - size.height) / 2;
    layout.items.push_back({kind, action, {x, y, size.width, size.height}});
    // right_end tracks the widest row, so the toolbar fits its longest row, not just its last one.
    right_end = std::max(right_end, x + size.width);
    x += size.width + kGap;
  };

  place(ToolbarItem::Kind::grip, -1, kGrip);
  for (int i = 0; i < int(kActions.size()); ++i) {
    if (kActions[i].separator_before) place(ToolbarItem::Kind::separator, -1, kSeparator);
    place(ToolbarItem::Kind::button, i, {layout.button_width, kRowHeight});
  }
  layout.rows = row + 1;
  // One row is 5 + 28 + 5 = 38 high. Each further row adds the 32 pitch, so three rows make 102.
  layout.size = {right_end + kPadding, 38 + row * kRowPitch};
  return layout;
}

Point place_toolbar(Rect selection, Size toolbar, Size view) {
  double x = selection.x + selection.width / 2 - toolbar.width / 2;
  // The toolbar is centred on the selection and clamped to the screen. The max runs last, so the
  // left margin wins when the toolbar is wider than the view.
  x = std::max(std::min(x, view.width - toolbar.width - kScreenMargin), kScreenMargin);

  // By default the toolbar goes 14 below the selection.
  double y = selection.bottom() + 14;
  if (y + toolbar.height > view.height - kScreenMargin) {
    y = selection.y - kScreenMargin - toolbar.height;
    // With no room above either, the toolbar moves inside the selection, its bottom 72 above the
    // selection's bottom.
    if (y < kScreenMargin) y = selection.bottom() - 72 - toolbar.height;
  }
  // The last clamp keeps the toolbar 8 inside the screen; the top margin wins a conflict.
  y = std::max(std::min(y, view.height - toolbar.height - kScreenMargin), kScreenMargin);
  return {x, y};
}

Rect place_toolbar_hint(Rect button, Rect toolbar, Size text, Size view) {
  constexpr double kHintMargin = 4;
  // The hint is padded like the size badge: 14 wider and 6 taller than its text.
  Rect hint{0, 0, std::ceil(text.width) + 14, std::ceil(text.height) + 6};
  hint.x = button.x + button.width / 2 - hint.width / 2;
  hint.x = std::max(std::min(hint.x, view.width - hint.width - kHintMargin), kHintMargin);
  hint.y = toolbar.bottom() + 5;
  // The hint flips above the toolbar only when it would cross the bottom margin; its y is not
  // clamped after that.
  if (hint.bottom() > view.height - kHintMargin) hint.y = toolbar.y - 5 - hint.height;
  return hint;
}

}  // namespace quilo
