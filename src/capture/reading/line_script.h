// SPDX-License-Identifier: MIT
// Which language model reads a line of screen text. The Japanese model reads
// the start of every line first: it is the fastest of the four, reads kana,
// Han and Latin letters, and so tells the scripts apart. Its reading decides
// which model reads the whole line: the Japanese one for kana, the Chinese
// ones for Han, the English one for Latin text; the others only when that
// reading is doubtful.
#pragma once

#include <string>
#include <string_view>

namespace quilo {

struct LineReading {
  std::string text;
  int confidence = 0;  // 0–100, as the engine rates its reading
};

enum class LineScript {
  japanese,  // kana
  chinese,   // Han without kana: Simplified or Traditional
  latin,     // neither (letters, digits, signs), or nothing read
};

LineScript line_script(std::string_view text);

enum class LineModel { japanese, simplified, traditional, english };

// One line and the engines that read it.
class LineModels {
 public:
  virtual ~LineModels() = default;
  // The start of the line read by the Japanese model: some seven characters
  // or more, enough to tell the scripts apart.
  virtual LineReading japanese_start() = 0;
  // The whole line read by `model`.
  virtual LineReading read(LineModel model) = 0;
};

// Confidence figures measured on rendered screen text (Noto Sans CJK and
// DejaVu Sans, 14–20 px, light and dark):
// - the model a line's script calls for scores 84–96 on it, the others 0–77
//   (a Latin line excepted, which the Chinese models read well too); below
//   `unsure` the other models read the line as well and the likeliest wins;
inline constexpr int unsure = 80;
// - the Simplified model scores 89 at most on Traditional text, mostly 92–95
//   on Simplified text: from `surely_simplified` on it settles the line;
inline constexpr int surely_simplified = 92;
// - on Simplified text the Traditional model scores at most about as well as
//   the Simplified one, on Traditional text five points or more better: it
//   wins by `traditional_margin` or more.
inline constexpr int traditional_margin = 3;

// The line's text in the model its script calls for, each model asked at
// most once and only when needed.
LineReading read_in_its_script(LineModels& models);

// The likelier of the Simplified and the Traditional reading of one line.
const LineReading& simplified_or_traditional(const LineReading& simplified, const LineReading& traditional);

// The more confident of two readings of one line; `first` on a tie.
const LineReading& likelier(const LineReading& first, const LineReading& second);

}  // namespace quilo
