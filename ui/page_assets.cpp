// SPDX-License-Identifier: MIT
#include "page_assets.h"

#include <algorithm>

namespace quilo {

const PageAsset* find_page_asset(std::string_view path) {
  // Only one slash is removed, so "//x" is looked up as "/x".
  if (path.starts_with('/')) path.remove_prefix(1);
  if (path.empty()) path = "index.html";
  const auto assets = page_assets();
  // A linear scan that compares each asset's path field, so the sorted order goes unused.
  const auto found = std::ranges::find(assets, path, &PageAsset::path);
  return found == assets.end() ? nullptr : &*found;
}

}  // namespace quilo
