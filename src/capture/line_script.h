// SPDX-License-Identifier: MIT
// Which language model reads a line of screen text. The Japanese model reads
// every line first: it is the fastest of the four, reads kana, Han and Latin
// letters, and tells the scripts apart. Its reading decides what reads the
// line again: nothing for kana, the Chinese models for Han, the English model
// for Latin text.
#pragma once

#include <string>
#include <string_view>

namespace quilo {

struct LineReading {
  std::string text;
  int confidence = 0;  // 0–100, as the engine rates its reading
};

enum class LineScript {
  japanese,  // kana: the Japanese reading stands
  chinese,   // Han without kana: Simplified or Traditional
  latin,     // neither (letters, digits, signs), or nothing read
};

LineScript line_script(std::string_view text);

// Below this a Latin reading may be Han the models took for letters, and the
// Chinese models read the line too.
inline constexpr int unsure_latin = 80;

// The Traditional reading of a Han line wins only by this many points: on
// Simplified text the Traditional model scores at most about as well as the
// Simplified one, on Traditional text five points or more better (measured
// on rendered screen text, 14–20 px).
inline constexpr int traditional_margin = 3;

// The likelier of the Simplified and the Traditional reading of one line.
const LineReading& simplified_or_traditional(const LineReading& simplified, const LineReading& traditional);

// The more confident of two readings of one line; `first` on a tie.
const LineReading& likelier(const LineReading& first, const LineReading& second);

}  // namespace quilo
