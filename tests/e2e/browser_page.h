// SPDX-License-Identifier: MIT
// The web page the desktop tests and benchmarks select text in, and
// Debian's Chromium showing it as a user would start it: no flag that
// forces its accessibility on, so the desktop's switch alone decides.
#pragma once

#include <filesystem>
#include <fstream>
#include <memory>
#include <string>
#include <string_view>

#include "logged_program.h"

namespace quilo::test {

// Two paragraphs, the first with a link inside.
inline constexpr std::string_view selection_page = R"(<!doctype html>
<html><head><meta charset="utf-8"><title>selection page</title>
<style>body { font: 28px sans-serif; margin: 30px } p { margin: 0 0 30px }</style></head>
<body><p>The first paragraph holds <a href="#here">a link inside</a> and ends here.</p>
<p>The second paragraph follows it.</p></body></html>
)";

// Writes `text` to `file`, its folder made first; the file.
inline std::filesystem::path write_file(const std::filesystem::path& file, std::string_view text) {
  std::filesystem::create_directories(file.parent_path());
  std::ofstream(file) << text;
  return file;
}

// Chromium at the screen's top left, 900 × 600, showing the selection page;
// its profile and the page live in `folder`.
inline std::unique_ptr<LoggedProgram> start_chromium(const std::filesystem::path& folder) {
  auto address = "file://" + write_file(folder / "page.html", selection_page).string();
  return std::make_unique<LoggedProgram>(std::vector<std::string>{
      "chromium", "--no-sandbox", "--disable-gpu", "--no-first-run", "--disable-background-networking",
      "--disable-component-update", "--disable-sync", "--password-store=basic",
      "--user-data-dir=" + (folder / "profile").string(), "--window-position=0,0", "--window-size=900,600",
      "--app=" + address});
}

}  // namespace quilo::test
