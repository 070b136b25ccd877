// SPDX-License-Identifier: MIT
// Turns recognised text pieces into lines: pieces whose vertical middles lie
// close together are one line, read left to right.
#pragma once

#include <optional>
#include <string>
#include <vector>

#include "core/json.h"

namespace quilo {

// A rectangle normalised to the image (0–1), origin at the top-left.
struct NormalBox {
  double x = 0, y = 0, w = 0, h = 0;
  bool operator==(const NormalBox&) const = default;
};

struct TextPiece {
  std::string text;
  NormalBox box;
};

struct RecognisedText {
  std::string text;  // lines joined by "\n"
  NormalBox bounds;  // union of every piece's box
};

// Sorts the pieces by vertical middle, top first, and walks them: a piece
// whose middle lies more than 0.48 × the smaller height away from the middle
// of the current line's first piece starts a new line. A line's pieces are
// joined by one space, left edge first. Pieces with empty text are skipped;
// nullopt when nothing is left.
std::optional<RecognisedText> join_text_lines(std::vector<TextPiece> pieces);

// {"text", "bounds": {"x", "y", "w", "h"}}
Json text_result_json(const RecognisedText& result);
Json box_json(const NormalBox& box);

}  // namespace quilo
