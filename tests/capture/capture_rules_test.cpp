// SPDX-License-Identifier: MIT
// The pure rules of capture: line joining, QR order, the link rule, word
// spacing, file names and never-overwriting saves, PNG checks.
#include <gtest/gtest.h>

#include <fstream>

#include "capture/capture_files.h"
#include "capture/capture_link.h"
#include "capture/png_image.h"
#include "capture/reading/qr_codes.h"
#include "capture/reading/text_lines.h"
#include "capture/reading/word_spacing.h"
#include "support/temp_dir.h"

namespace quilo {
namespace {

TextPiece piece(std::string text, double x, double y, double w, double h) { return {std::move(text), {x, y, w, h}}; }

TEST(TextLines, JoinsPiecesWhoseMiddlesAreCloseLeftToRight) {
  struct Case {
    const char* name;
    std::vector<TextPiece> pieces;
    std::string text;
  };
  std::vector<Case> cases = {
      // Middles 0.115 and 0.12 differ by 0.005 < 0.48 × 0.03: one line, read left to right.
      {"same line", {piece("world", 0.5, 0.10, 0.2, 0.03), piece("hello", 0.1, 0.105, 0.2, 0.03)}, "hello world"},
      // 0.02 apart with heights 0.04: 0.02 > 0.48 × 0.04 = 0.0192, a new line.
      {"just beyond", {piece("下", 0.1, 0.12, 0.2, 0.04), piece("上", 0.3, 0.10, 0.2, 0.04)}, "上\n下"},
      // 0.018 apart: within 0.0192, one line.
      {"just within", {piece("右", 0.5, 0.118, 0.2, 0.04), piece("左", 0.1, 0.10, 0.2, 0.04)}, "左 右"},
      // The smaller height decides: a tall piece beside a short one 0.012 lower starts a line (0.48 × 0.02 = 0.0096).
      {"smaller height", {piece("big", 0.1, 0.10, 0.2, 0.10), piece("small", 0.5, 0.152, 0.2, 0.02)}, "big\nsmall"},
      {"empty pieces skipped", {piece("", 0.1, 0.5, 0.1, 0.1), piece("only", 0.1, 0.1, 0.1, 0.03)}, "only"},
      {"three lines", {piece("c", 0, 0.8, 0.1, 0.05), piece("a", 0, 0.1, 0.1, 0.05), piece("b", 0, 0.4, 0.1, 0.05)},
       "a\nb\nc"},
  };
  for (auto& c : cases) {
    auto joined = join_text_lines(c.pieces);
    ASSERT_TRUE(joined) << c.name;
    EXPECT_EQ(joined->text, c.text) << c.name;
  }
  EXPECT_FALSE(join_text_lines({piece("", 0, 0, 1, 1)}));
  EXPECT_FALSE(join_text_lines({}));
}

TEST(TextLines, BoundsAreTheUnionOfEveryPiece) {
  auto joined = join_text_lines({piece("a", 0.1, 0.2, 0.3, 0.1), piece("b", 0.5, 0.6, 0.2, 0.1)});
  ASSERT_TRUE(joined);
  EXPECT_NEAR(joined->bounds.x, 0.1, 1e-9);
  EXPECT_NEAR(joined->bounds.y, 0.2, 1e-9);
  EXPECT_NEAR(joined->bounds.w, 0.6, 1e-9);
  EXPECT_NEAR(joined->bounds.h, 0.5, 1e-9);
  EXPECT_EQ(text_result_json(*joined)["bounds"]["w"].get<double>(), joined->bounds.w);
}

TEST(QrOrder, TopFirstThenLeftAndEmptyPayloadsLeftOut) {
  std::vector<QrCode> codes = {{"lower", {0.1, 0.6, 0.2, 0.2}},
                               {"", {0.0, 0.0, 0.2, 0.2}},
                               {"right", {0.6, 0.1, 0.2, 0.2}},
                               {"left", {0.1, 0.1, 0.2, 0.2}}};
  auto ordered = in_reading_order(codes);
  ASSERT_EQ(ordered.size(), 3u);
  EXPECT_EQ(ordered[0].text, "left");
  EXPECT_EQ(ordered[1].text, "right");
  EXPECT_EQ(ordered[2].text, "lower");
  EXPECT_TRUE(qr_codes_json({}).is_array());
  EXPECT_TRUE(qr_codes_json({}).empty());
}

TEST(CaptureLink, OpensOnlyPlainWebAddresses) {
  for (const char* good : {"http://example.com", "https://example.com/a?b=c#d", "HTTPS://Example.com:8443/x",
                           "https://例子.测试/路径"}) {
    EXPECT_TRUE(is_openable_capture_link(good)) << good;
  }
  for (const char* bad : {"ftp://example.com/file", "file:///etc/passwd", "javascript:alert(1)", "https://",
                          "http:///path", "https://user@example.com", "https://user:secret@example.com",
                          "https://:secret@example.com", "example.com", "", "mailto:a@example.com"}) {
    EXPECT_FALSE(is_openable_capture_link(bad)) << bad;
  }
  EXPECT_FALSE(is_openable_capture_link(std::string_view("https://a.com\0x", 15)));
}

TEST(WordSpacing, SpacesOnlyBetweenWordsThatAreNotEastAsian) {
  struct Case {
    std::vector<std::string> words;
    std::string line;
  };
  for (const auto& c : std::vector<Case>{
           {{"Hello", "world"}, "Hello world"},
           {{"你", "好", "世界"}, "你好世界"},
           {{"こんにちは", "世界"}, "こんにちは世界"},
           {{"使用", "Quilo", "翻译"}, "使用 Quilo 翻译"},
           {{"Version", "2.0", "，", "已发布。"}, "Version 2.0，已发布。"},
           {{"a", "", "b"}, "a b"},
           {{"句子", ",", "測試", "ok", "."}, "句子, 測試 ok."},
       }) {
    EXPECT_EQ(join_words(c.words), c.line);
  }
}

TEST(CaptureFiles, NamesCarryTheLocalTimeToTheMillisecondAndASuffix) {
  setenv("TZ", "UTC", 1);
  tzset();
  // 2026-12-14 17:05:09.042 UTC
  auto when = std::chrono::system_clock::time_point(std::chrono::milliseconds(1797267909042));
  EXPECT_EQ(capture_file_name(when, 0), "Quilo 截图 20261214-170509-042.png");
  EXPECT_EQ(capture_file_name(when, 1), "Quilo 截图 20261214-170509-042-1.png");
  EXPECT_EQ(capture_file_name(when, 12), "Quilo 截图 20261214-170509-042-12.png");
}

std::string file_text(const std::filesystem::path& path) {
  std::ifstream in(path, std::ios::binary);
  return {std::istreambuf_iterator<char>(in), {}};
}

TEST(CaptureFiles, SavesInTheSameMillisecondNeverOverwrite) {
  test::TempDir dir;
  auto when = std::chrono::system_clock::now();
  auto first = save_capture_file(dir.path(), "first", when);
  auto second = save_capture_file(dir.path(), "second", when);
  auto third = save_capture_file(dir.path(), "third", when);
  ASSERT_TRUE(first && second && third);
  EXPECT_EQ(first->filename(), capture_file_name(when, 0));
  EXPECT_EQ(second->filename(), capture_file_name(when, 1));
  EXPECT_EQ(third->filename(), capture_file_name(when, 2));
  EXPECT_EQ(file_text(*first), "first");
  EXPECT_EQ(file_text(*second), "second");

  auto missing = save_capture_file(dir.path() / "absent", "x", when);
  ASSERT_FALSE(missing);
  EXPECT_EQ(missing.error().code, "export_failed");
}

TEST(CaptureFiles, ChosenPathIsReplacedWhole) {
  test::TempDir dir;
  auto path = dir.path() / "chosen.png";
  ASSERT_TRUE(write_capture_file(path, "old"));
  ASSERT_TRUE(write_capture_file(path, "new"));
  EXPECT_EQ(file_text(path), "new");
  EXPECT_EQ(std::distance(std::filesystem::directory_iterator(dir.path()), {}), 1);
  EXPECT_EQ(std::filesystem::status(path).permissions() & std::filesystem::perms::others_read,
            std::filesystem::perms::others_read);
}

TEST(CaptureFiles, SavedNamesEndInPng) {
  struct Case { const char* typed; const char* saved; };
  for (Case c : {Case{"/p/shot", "/p/shot.png"}, Case{"/p/shot.png", "/p/shot.png"}, Case{"/p/Shot.PNG", "/p/Shot.PNG"},
                 Case{"/p/shot.v2", "/p/shot.v2.png"}, Case{"/p/shot.jpg", "/p/shot.jpg.png"},
                 Case{"/p/.png", "/p/.png.png"}}) {
    EXPECT_EQ(with_png_extension(c.typed), std::filesystem::path(c.saved)) << c.typed;
  }
}

TEST(PngImage, RoundTripsAndRefusesWhatIsNoPng) {
  RgbaImage image{3, 2, {}};
  for (int i = 0; i < 6; ++i) image.pixels.insert(image.pixels.end(), {std::uint8_t(i * 40), 10, 200, 255});
  auto png = encode_png(image);
  ASSERT_TRUE(png);
  EXPECT_TRUE(check_png(*png));
  auto decoded = decode_png(*png);
  ASSERT_TRUE(decoded);
  EXPECT_EQ(decoded->width, 3);
  EXPECT_EQ(decoded->pixels, image.pixels);

  std::string jpeg("\xFF\xD8\xFF\xE0\x00\x10JFIF\x00", 11);
  std::string truncated = png->substr(0, 30);
  for (const std::string& bad : {std::string(), jpeg, std::string("\x89PNG\r\n\x1a\n"), truncated}) {
    auto checked = decode_png(bad);
    ASSERT_FALSE(checked);
    EXPECT_EQ(checked.error().code, "invalid_image");
  }
  EXPECT_FALSE(check_png(jpeg));
}

}  // namespace
}  // namespace quilo
