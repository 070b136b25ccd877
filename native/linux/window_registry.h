// SPDX-License-Identifier: MIT
// The shell's open windows, found by label or by their web view. Main thread only.
#pragma once

#include <algorithm>
#include <memory>
#include <span>
#include <string_view>
#include <vector>

#include "web_window.h"

namespace quilo::native {

class WindowRegistry {
 public:
  WebWindow& add(std::unique_ptr<WebWindow> window) { return *windows_.emplace_back(std::move(window)); }
  // Destroys the window of that label, if there is one.
  void remove(std::string_view label) { std::erase_if(windows_, [&](const auto& w) { return w->label() == label; }); }

  // Null when there is none.
  WebWindow* find(std::string_view label) const {
    auto found = std::ranges::find(windows_, label, &WebWindow::label);
    return found == windows_.end() ? nullptr : found->get();
  }
  WebWindow* find(WebKitWebView* view) const {
    auto found = std::ranges::find(windows_, view, &WebWindow::view);
    return found == windows_.end() ? nullptr : found->get();
  }
  std::span<const std::unique_ptr<WebWindow>> all() const { return windows_; }

 private:
  std::vector<std::unique_ptr<WebWindow>> windows_;
};

}  // namespace quilo::native
