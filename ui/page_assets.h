// SPDX-License-Identifier: MIT
// The web page's files (index.html, its script and stylesheet, any image),
// built from ui/ and compiled into the program so that both shells serve the
// page without touching the disk. Library quilo_page_assets; include as
// "page_assets.h".
#pragma once

#include <span>
#include <string_view>

namespace quilo {

struct PageAsset {
  std::string_view path;          // relative to the page's root: "index.html", "assets/index.js"
  std::string_view bytes;         // the file's contents, valid for the whole run
  std::string_view content_type;  // what to send as Content-Type
};

// Every embedded file, sorted by path.
std::span<const PageAsset> page_assets();

// The file at `path`, or nullptr when there is none. One leading "/" is
// ignored and "" (or "/") means index.html. `path` is a path only: the caller
// strips any query or fragment first.
const PageAsset* find_page_asset(std::string_view path);

}  // namespace quilo
