// SPDX-License-Identifier: MIT
#include "page_assets.h"

#include <gtest/gtest.h>

#include <regex>
#include <string>

namespace quilo {
namespace {

TEST(PageAssets, FindsEachFileByItsPath) {
  struct Case {
    std::string_view path, found, content_type;
  };
  for (auto c : {Case{"", "index.html", "text/html; charset=utf-8"},
                 Case{"/", "index.html", "text/html; charset=utf-8"},
                 Case{"index.html", "index.html", "text/html; charset=utf-8"},
                 Case{"/index.html", "index.html", "text/html; charset=utf-8"},
                 Case{"assets/index.js", "assets/index.js", "text/javascript; charset=utf-8"},
                 Case{"/assets/index.css", "assets/index.css", "text/css; charset=utf-8"}}) {
    const PageAsset* asset = find_page_asset(c.path);
    ASSERT_NE(asset, nullptr) << c.path;
    EXPECT_EQ(asset->path, c.found) << c.path;
    EXPECT_EQ(asset->content_type, c.content_type) << c.path;
    EXPECT_FALSE(asset->bytes.empty()) << c.path;
  }
  for (std::string_view absent : {"missing.html", "//index.html", "assets/", "assets/index.js?x=1", "Index.html",
                                  "assets/../index.html", "index.html/"}) {
    EXPECT_EQ(find_page_asset(absent), nullptr) << absent;
  }
}

TEST(PageAssets, ListIsSortedAndHoldsTheWholePage) {
  const auto assets = page_assets();
  ASSERT_FALSE(assets.empty());
  for (std::size_t i = 1; i < assets.size(); ++i) EXPECT_LT(assets[i - 1].path, assets[i].path);
  for (std::string_view path : {"index.html", "assets/index.js", "assets/index.css"}) {
    EXPECT_NE(find_page_asset(path), nullptr) << path;
  }
}

// The page is served under its content security policy, which forbids inline
// script; and every file it loads must be among the embedded ones.
TEST(PageAssets, IndexLoadsOnlyEmbeddedFilesAndNoInlineScript) {
  // Copied into a std::string so that std::sregex_iterator can walk it; the lookup of "index.html"
  // is the same one the first test checks.
  const std::string html{find_page_asset("index.html")->bytes};
  EXPECT_NE(html.find("http-equiv=\"Content-Security-Policy\""), std::string::npos);
  EXPECT_NE(html.find("default-src 'self'"), std::string::npos);

  // Group 1 captures the tag's attributes and group 2 its body; the lazy [\s\S]*? stops at the
  // first closing tag, so two script elements in a row are matched one at a time and not as a
  // single span.
  const std::regex script_tag{R"re(<script\b([^>]*)>([\s\S]*?)</script>)re"};
  int scripts = 0;
  for (std::sregex_iterator it{html.begin(), html.end(), script_tag}, end; it != end; ++it, ++scripts) {
    // A script passes only if it loads through a src attribute and its body is empty, and the
    // count below allows exactly one such tag.
    EXPECT_NE((*it)[1].str().find("src="), std::string::npos) << it->str();
    EXPECT_TRUE((*it)[2].str().empty()) << it->str();
  }
  EXPECT_EQ(scripts, 1);

  // Only quoted "./" references are counted, and the name is looked up without the "./", so
  // src="./assets/index.js" must resolve as "assets/index.js"; exactly two such references are
  // expected.
  const std::regex reference{R"re((?:src|href)="\./([^"]+)")re"};
  int references = 0;
  for (std::sregex_iterator it{html.begin(), html.end(), reference}, end; it != end; ++it, ++references) {
    EXPECT_NE(find_page_asset((*it)[1].str()), nullptr) << (*it)[1].str();
  }
  EXPECT_EQ(references, 2);
}

// Each window loads its views' scripts and stylesheets later, by names the
// scripts carry ("./panel.js" beside them): every such name must be embedded,
// or that window stays blank.
TEST(PageAssets, ScriptsLoadOnlyEmbeddedFiles) {
  // Matches only quoted "./name.js" or "./name.css" with a name of letters, digits, underscores or
  // hyphens; these names are relative to the script, so "./panel.js" is looked up as
  // "assets/panel.js".
  const std::regex reference{R"re("\./([A-Za-z0-9_-]+\.(?:js|css))")re"};
  int scripts = 0;
  int references = 0;
  for (const PageAsset& asset : page_assets()) {
    // Only scripts under assets/ are scanned; index.html and stylesheets are skipped.
    if (!asset.path.starts_with("assets/") || !asset.path.ends_with(".js")) continue;
    ++scripts;
    const std::string text{asset.bytes};
    for (std::sregex_iterator it{text.begin(), text.end(), reference}, end; it != end; ++it, ++references) {
      EXPECT_NE(find_page_asset("assets/" + (*it)[1].str()), nullptr) << asset.path << " loads " << (*it)[1].str();
    }
  }
  // More than one script proves the views are split into files of their own, and a nonzero
  // reference count proves the pattern matched something, so the loop above did not pass
  // vacuously.
  EXPECT_GT(scripts, 1) << "the views are loaded on their own";
  EXPECT_GT(references, 0);
}

}  // namespace
}  // namespace quilo
