// SPDX-License-Identifier: MIT
#include "core/error_codes.h"

#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include <algorithm>
#include <filesystem>
#include <fstream>
#include <map>
#include <regex>
#include <set>
#include <sstream>
#include <string>

namespace quilo {
namespace {

namespace fs = std::filesystem;

// An unreadable file gives an empty string, in which callers find no codes.
std::string read_file(const fs::path& file) {
  std::ifstream in(file);
  std::stringstream text;
  text << in.rdbuf();
  return text.str();
}

// The keys of the page's message table.
std::set<std::string> page_codes() {
  // Takes the text from the MESSAGES declaration to the first line that begins with "};", so the
  // table must end that way.
  std::string text = read_file(fs::path(QUILO_SOURCE_DIR) / "ui/src/model/error-messages.ts");
  auto start = text.find("const MESSAGES");
  auto end = text.find("\n};", start);
  std::set<std::string> codes;
  // With either marker missing the set stays empty, which the test reads as the table not being
  // found.
  if (start == std::string::npos || end == std::string::npos) return codes;
  std::string table = text.substr(start, end - start);
  // A key is a lower-case name with underscores, at the start of an indented line and followed by
  // a colon. Quoted keys, or two keys on one line, would not be collected.
  static const std::regex key(R"(\n\s+([a-z_]+):)");
  for (std::sregex_iterator it(table.begin(), table.end(), key), last; it != last; ++it) codes.insert((*it)[1]);
  return codes;
}

// Every code the program's sources fail with literally, with the first file naming it.
std::map<std::string, std::string> failed_codes() {
  // Matches a quoted lower-case code right after fail, Error{ or system_error, allowing a
  // parenthesis and spaces before it. Codes built at run time or passed in variables are not seen.
  static const std::regex failure(R"((?:fail|Error\{|system_error)\(?\s*"([a-z_0-9]+)\")");
  std::map<std::string, std::string> codes;
  for (const char* folder : {"src", "native"}) {
    for (const auto& entry : fs::recursive_directory_iterator(fs::path(QUILO_SOURCE_DIR) / folder)) {
      auto ext = entry.path().extension();
      if (ext != ".cpp" && ext != ".h") continue;
      std::string text = read_file(entry.path());
      for (std::sregex_iterator it(text.begin(), text.end(), failure), last; it != last; ++it) {
        // emplace keeps the first file found for a code, so the file reported depends on the
        // directory iteration order.
        codes.emplace((*it)[1], entry.path().lexically_relative(QUILO_SOURCE_DIR).string());
      }
    }
  }
  return codes;
}

TEST(ErrorCodes, ThePagesTableHasAMessageForExactlyTheCodesMarkedShown) {
  std::set<std::string> shown;
  for (const ErrorCode& code : error_codes) {
    if (code.message == PageMessage::shown) shown.insert(std::string(code.code));
  }
  std::set<std::string> on_page = page_codes();
  ASSERT_FALSE(on_page.empty()) << "the page's message table was not found";
  EXPECT_EQ(on_page, shown);
}

TEST(ErrorCodes, EveryCodeTheSourcesFailWithIsListed) {
  auto failed = failed_codes();
  // Guards the scan itself: if the folders or the pattern stopped matching, the loop below would
  // pass with nothing checked.
  ASSERT_TRUE(failed.contains("storage_error"));
  for (const auto& [code, file] : failed) {
    EXPECT_NE(find_error_code(code), nullptr) << "\"" << code << "\" (" << file << ") is not in core/error_codes.h";
  }
}

TEST(ErrorCodes, AreListedOnceInOrder) {
  // Sorted by "less or equal" means no neighbour repeats.
  EXPECT_TRUE(std::ranges::is_sorted(error_codes, std::ranges::less_equal{}, &ErrorCode::code));
  // An unknown code gives nullptr.
  EXPECT_EQ(find_error_code("no_such_code"), nullptr);
}

}  // namespace
}  // namespace quilo
