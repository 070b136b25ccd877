// SPDX-License-Identifier: MIT
// The action toolbar of one overlay window: a white rounded bar of icon
// buttons under the fixed selection, movable by its grip, with a hint under
// the button the pointer rests on. Main thread.
#pragma once

#include <gtk/gtk.h>

#include <functional>
#include <memory>
#include <string_view>

#include "capture/overlay/toolbar_layout.h"
#include "capture/screen_geometry.h"
#include "capture_icons.h"

namespace quilo::native {

class CaptureToolbar {
 public:
  // `on_action` receives the id of the clicked button ("rect" … "copy");
  // `icons` must outlive the toolbar.
  explicit CaptureToolbar(std::function<void(std::string_view id)> on_action,
                          const CaptureIcons& icons = CaptureIcons::installed());
  ~CaptureToolbar();
  CaptureToolbar(const CaptureToolbar&) = delete;
  CaptureToolbar& operator=(const CaptureToolbar&) = delete;

  // A transparent layer the size of the overlay window, holding the toolbar
  // and its hint; add it once as an overlay child of the window's GtkOverlay
  // with pass-through on, so only the toolbar itself takes the pointer.
  // Owned by this object until added.
  GtkWidget* widget();

  // Lays the toolbar out for `selection` on a view of `view` and shows it.
  void show_for(Rect selection, Size view);
  // Hides the toolbar and its hint.
  void hide();

  // Where the toolbar is now, in the layer's coordinates (empty while hidden).
  Rect frame() const;
  const ToolbarLayout& layout() const;

 private:
  struct Parts;
  std::unique_ptr<Parts> parts_;
};

}  // namespace quilo::native
