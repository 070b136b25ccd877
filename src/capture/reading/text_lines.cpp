// SPDX-License-Identifier: MIT
#include "capture/reading/text_lines.h"

#include <algorithm>

namespace quilo {

namespace {

double middle(const NormalBox& box) { return box.y + box.h / 2; }

// The smallest box holding both.
NormalBox united(const NormalBox& a, const NormalBox& b) {
  double left = std::min(a.x, b.x), top = std::min(a.y, b.y);
  double right = std::max(a.x + a.w, b.x + b.w), bottom = std::max(a.y + a.h, b.y + b.h);
  return {left, top, right - left, bottom - top};
}

std::string joined_line(std::vector<const TextPiece*>& line) {
  // Ties on left edge keep their order by vertical middle.
  std::ranges::stable_sort(line, {}, [](const TextPiece* piece) { return piece->box.x; });
  std::string text;
  for (const TextPiece* piece : line) {
    if (!text.empty()) text += ' ';
    text += piece->text;
  }
  return text;
}

}  // namespace

std::optional<RecognisedText> join_text_lines(std::vector<TextPiece> pieces) {
  std::erase_if(pieces, [](const TextPiece& piece) { return piece.text.empty(); });
  if (pieces.empty()) return std::nullopt;
  std::ranges::stable_sort(pieces, {}, [](const TextPiece& piece) { return middle(piece.box); });

  std::vector<std::string> lines;
  std::vector<const TextPiece*> line;
  // Seeding with a real box keeps the default all-zero box from stretching the bounds to the
  // origin.
  NormalBox bounds = pieces.front().box;
  for (const TextPiece& piece : pieces) {
    if (!line.empty()) {
      const NormalBox& first = line.front()->box;
      // Measured from the line's first piece, not its last, so a slanted line cannot drift. With
      // first middle 0.100 and height 0.020, the limit is 0.0096: a piece centred at 0.109 joins,
      // one at 0.110 starts a new line.
      if (std::abs(middle(piece.box) - middle(first)) > 0.48 * std::min(first.h, piece.box.h)) {
        lines.push_back(joined_line(line));
        line.clear();
      }
    }
    // The pointers stay valid because `pieces` is not resized after sorting.
    line.push_back(&piece);
    bounds = united(bounds, piece.box);
  }
  // The last line is never empty here, since `pieces` had at least one entry.
  lines.push_back(joined_line(line));

  RecognisedText result{.text = {}, .bounds = bounds};
  for (const std::string& text : lines) {
    if (!result.text.empty()) result.text += '\n';
    result.text += text;
  }
  return result;
}

Json box_json(const NormalBox& box) { return Json{{"x", box.x}, {"y", box.y}, {"w", box.w}, {"h", box.h}}; }

Json text_result_json(const RecognisedText& result) {
  return Json{{"text", result.text}, {"bounds", box_json(result.bounds)}};
}

}  // namespace quilo
