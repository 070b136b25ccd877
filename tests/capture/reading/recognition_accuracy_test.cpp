// SPDX-License-Identifier: MIT
// How well the text reader reads screen text: lines drawn with the desktop's
// CJK and Latin fonts at 14–20 px, dark on light, light on dark and light on
// a gradient that fades it, in each language the reader serves. The
// character error rate of each language (edit distance over the expected
// length, spaces ignored) must stay under its ceiling; the rates are printed
// for the record.
#include <gtest/gtest.h>
#include <unicode/unistr.h>

#include <algorithm>
#include <cstdio>
#include <map>

#include "capture/reading/text_lines.h"
#include "capture/reading/text_reader.h"
#include "capture/test_pictures.h"

namespace quilo {
namespace {

std::u32string characters(const std::string& text) {
  std::u32string out;
  icu::UnicodeString unicode = icu::UnicodeString::fromUTF8(text);
  for (int32_t i = 0; i < unicode.length(); i = unicode.moveIndex32(i, 1)) {
    UChar32 c = unicode.char32At(i);
    if (c != ' ' && c != '\n') out.push_back(static_cast<char32_t>(c));
  }
  return out;
}

size_t edit_distance(const std::u32string& a, const std::u32string& b) {
  std::vector<size_t> row(b.size() + 1);
  for (size_t j = 0; j <= b.size(); ++j) row[j] = j;
  for (size_t i = 1; i <= a.size(); ++i) {
    size_t diagonal = row[0];
    row[0] = i;
    for (size_t j = 1; j <= b.size(); ++j) {
      size_t above = row[j];
      row[j] = std::min({row[j] + 1, row[j - 1] + 1, diagonal + (a[i - 1] == b[j - 1] ? 0 : 1)});
      diagonal = above;
    }
  }
  return row[b.size()];
}

struct Sample {
  std::string language;
  std::vector<std::string> lines;
  std::string font;
};

const std::vector<Sample> samples = {
    {"zh-Hans", {"今天天气很好，我们去公园散步吧。", "请在设置中打开屏幕录制权限。"}, "Noto Sans CJK SC"},
    {"zh-Hant", {"這是繁體中文的句子，測試辨識。", "請在設定中開啟螢幕錄製權限。"}, "Noto Sans CJK TC"},
    {"ja", {"こんにちは、世界。日本語のテキストです。", "設定から画面収録を許可してください。"}, "Noto Sans CJK JP"},
    {"en", {"The quick brown fox jumps over the lazy dog.", "Open the settings to allow screen capture."},
     "DejaVu Sans"},
    {"mixed", {"使用 Quilo 翻译 English 文本，共 2026 个字。", "版本 Version 3.2 已发布 released"}, "Noto Sans CJK SC"},
};

const std::pair<test::Ground, const char*> grounds[] = {
    {test::Ground::light, "light"}, {test::Ground::dark, "dark"}, {test::Ground::gradient, "gradient"}};

// Ceilings a little above what the reader achieved when they were set
// (see the rates it prints), so a real loss of accuracy fails.
const std::map<std::string, double> ceilings = {
    {"zh-Hans", 0.02}, {"zh-Hant", 0.08}, {"ja", 0.02}, {"en", 0.02}, {"mixed", 0.03}};

TEST(RecognitionAccuracy, ScreenTextInEveryLanguageStaysUnderItsCeiling) {
  TextReader reader(QUILO_TEXT_READER);
  for (const Sample& sample : samples) {
    size_t errors = 0, length = 0;
    for (int pixels : {14, 17, 20}) {
      for (auto [ground, ground_name] : grounds) {
        std::string png =
            test::text_png({.lines = sample.lines, .font = sample.font, .pixels = pixels, .ground = ground});
        auto pieces = reader.read(png);
        ASSERT_TRUE(pieces) << pieces.error().message;
        auto read = join_text_lines(*pieces);
        std::string got = read ? read->text : "";
        std::string expected;
        for (const std::string& line : sample.lines) expected += line;
        auto want = characters(expected);
        errors += edit_distance(characters(got), want);
        length += want.size();
        std::printf("%s %dpx %s: %s\n", sample.language.c_str(), pixels, ground_name, got.c_str());
      }
    }
    double rate = double(errors) / double(length);
    std::printf("CER %s: %.2f %% (%zu of %zu)\n", sample.language.c_str(), rate * 100, errors, length);
    EXPECT_LE(rate, ceilings.at(sample.language)) << sample.language;
  }
}

}  // namespace
}  // namespace quilo
