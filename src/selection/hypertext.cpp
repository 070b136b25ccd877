// SPDX-License-Identifier: MIT
#include "selection/hypertext.h"

#include <algorithm>

#include "core/unicode_text.h"

namespace quilo {

namespace {

constexpr std::string_view replacement_character = "\uFFFD";

// Visible text as it is put together: a block asks for a line break before
// the next text, so two paragraphs never run into one line and no break
// hangs at either end. Once the read runs out of time the text ends where
// it got to: what follows a part that could not be read is never joined on,
// so the text is a beginning of the selection, never one with a hole in it.
class VisibleText {
 public:
  void append(std::string_view text) {
    if (text.empty() || ended_) return;
    if (break_wanted_ && !text_.empty() && !text_.ends_with('\n')) text_ += '\n';
    break_wanted_ = false;
    text_ += text;
  }
  void break_line() { break_wanted_ = true; }
  void end() { ended_ = true; }
  std::string take() { return std::move(text_); }

 private:
  std::string text_;
  bool break_wanted_ = false;
  bool ended_ = false;
};

bool is_continuation_byte(char byte) { return (static_cast<unsigned char>(byte) & 0xC0) == 0x80; }

void append_span(const AccessibleElement& element, TextSpan span, int depth, const ReadDeadline& deadline,
                 VisibleText& out);

// What the object behind an embedded-object character shows of the
// selection. The object itself says which part of it is selected; one that
// says nothing lies wholly inside the selection only when the selection
// runs on past it on both sides, and is taken whole then.
void append_embedded(const AccessibleElement& object, bool inside, int depth, const ReadDeadline& deadline,
                     VisibleText& out) {
  std::vector<TextSpan> spans = object.selected_spans();
  if (spans.empty() && inside) spans.push_back({0, object.character_count()});
  if (spans.empty()) return;
  bool block = object.is_block();
  if (block) out.break_line();
  for (TextSpan span : spans) append_span(object, span, depth + 1, deadline, out);
  if (block) out.break_line();
}

void append_span(const AccessibleElement& element, TextSpan span, int depth, const ReadDeadline& deadline,
                 VisibleText& out) {
  if (span.end <= span.start) return;
  if (deadline.passed()) return out.end();
  std::string text = element.text(span);
  if (text.empty() && deadline.passed()) return out.end();
  std::string_view rest = text;
  int offset = span.start;
  std::size_t plain = 0;  // bytes of plain text not yet appended
  while (plain < rest.size()) {
    if (!rest.substr(plain).starts_with(embedded_object_character)) {
      // One character: its lead byte and its continuation bytes.
      do ++plain;
      while (plain < rest.size() && is_continuation_byte(rest[plain]));
      ++offset;
      continue;
    }
    out.append(rest.substr(0, plain));
    rest.remove_prefix(plain + embedded_object_character.size());
    plain = 0;
    // A character with no object behind it, or past the depth, shows nothing.
    if (deadline.passed()) return out.end();
    if (depth < max_embedding_depth) {
      auto object = element.embedded_object(offset);
      if (!object && deadline.passed()) return out.end();
      if (object) {
        bool inside = offset > span.start && offset + 1 < span.end;
        append_embedded(*object, inside, depth, deadline, out);
      }
    }
    ++offset;
  }
  out.append(rest);
}

void append_spans(const AccessibleElement& element, const std::vector<TextSpan>& spans, const ReadDeadline& deadline,
                  VisibleText& out) {
  for (TextSpan span : spans) {
    append_span(element, span, 0, deadline, out);
    out.break_line();
  }
}

// A document with no text of its own (a word processor's) leaves the
// selection to its text elements: each one reports its part, and those
// between the first and the last that report one are wholly inside it.
void append_document_selection(const AccessibleElement& document, const ReadDeadline& deadline, VisibleText& out) {
  struct Part {
    std::unique_ptr<AccessibleElement> element;
    std::vector<TextSpan> spans;
  };
  std::vector<Part> parts;  // the text elements in reading order
  std::vector<std::unique_ptr<AccessibleElement>> to_visit;
  auto visit_children_of = [&](const AccessibleElement& element) {
    auto children = element.children();
    for (auto child = children.rbegin(); child != children.rend(); ++child) {
      if (*child) to_visit.push_back(std::move(*child));
    }
  };
  visit_children_of(document);
  for (std::size_t visited = 0; !to_visit.empty() && visited < max_document_elements; ++visited) {
    if (deadline.passed()) return out.end();
    auto element = std::move(to_visit.back());
    to_visit.pop_back();
    // A text element's own text already holds its children.
    if (!element->has_text()) {
      visit_children_of(*element);
      continue;
    }
    auto spans = element->selected_spans();
    parts.push_back({std::move(element), std::move(spans)});
  }
  auto reports = [](const Part& part) { return !part.spans.empty(); };
  auto first = std::ranges::find_if(parts, reports);
  auto last = std::ranges::find_if(parts.rbegin(), parts.rend(), reports).base();
  for (auto part = first; part < last; ++part) {
    if (part->spans.empty()) part->spans.push_back({0, part->element->character_count()});
    append_spans(*part->element, part->spans, deadline, out);
  }
}

}  // namespace

std::string selected_visible_text(const AccessibleElement& element, const ReadDeadline& deadline) {
  VisibleText out;
  if (element.has_text()) {
    append_spans(element, element.selected_spans(), deadline, out);
  } else if (element.role() == AccessibleRole::web_area) {
    append_document_selection(element, deadline, out);
  }
  return out.take();
}

bool holds_visible_text(std::string_view text) {
  for (;;) {
    std::size_t stand_in = std::min(text.find(embedded_object_character), text.find(replacement_character));
    if (!is_blank(text.substr(0, stand_in))) return true;
    if (stand_in == std::string_view::npos) return false;
    text.remove_prefix(stand_in + embedded_object_character.size());  // both are three bytes of UTF-8
  }
}

}  // namespace quilo
