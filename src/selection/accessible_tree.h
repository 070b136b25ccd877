// SPDX-License-Identifier: MIT
// An accessibility tree as the selection read sees it: elements with a role,
// an owning process, a text in which embedded objects stand as U+FFFC, the
// selected spans of that text, and their neighbours. The desktop's tree
// (AT-SPI) and the tests' trees implement it. Time for a read is one
// deadline shared by every request of that read.
#pragma once

#include <algorithm>
#include <memory>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "core/clock.h"

namespace quilo {

// What the search needs to know of an element's role.
enum class AccessibleRole {
  none,        // the element reports no role
  text_input,  // an edit field: its selection is all there is to find
  container,   // holds other elements (application, window, panel, scroll pane, …)
  web_area,    // a document (a web page, a word processor's text): a container
               // asked for its selection in the walk
  other,
};

// Characters `start` (included) to `end` (excluded) of an element's text.
struct TextSpan {
  int start = 0;
  int end = 0;
  bool operator==(const TextSpan&) const = default;
};

// The character that stands for an embedded object (a link, a paragraph of
// a document) in its container's text.
inline constexpr std::string_view embedded_object_character = "\uFFFC";

class AccessibleElement {
 public:
  virtual ~AccessibleElement() = default;
  virtual AccessibleRole role() const = 0;
  virtual int process() const = 0;  // the id of the process the element belongs to
  // The element has a text at all (an image or a button may have none).
  virtual bool has_text() const = 0;
  virtual int character_count() const = 0;  // 0 without a text
  // The spans of its text the element reports as selected, in order; empty
  // when none is, or it has no text.
  virtual std::vector<TextSpan> selected_spans() const = 0;
  // Its text over `span` as UTF-8, embedded objects as U+FFFC; empty when
  // it has none or the request failed.
  virtual std::string text(TextSpan span) const = 0;
  // The object that the embedded-object character at `offset` stands for,
  // or null.
  virtual std::unique_ptr<AccessibleElement> embedded_object(int offset) const = 0;
  // Laid out as a block (a paragraph, a heading, a list item): its text
  // begins and ends a line of the text around it.
  virtual bool is_block() const = 0;
  virtual std::unique_ptr<AccessibleElement> parent() const = 0;  // null at the top
  virtual std::vector<std::unique_ptr<AccessibleElement>> children() const = 0;
  // The documents inside the element in reading order, as the program finds
  // them in its own tree at one request; nullopt when it cannot search so.
  // A browser's window holds hundreds of elements around its page.
  virtual std::optional<std::vector<std::unique_ptr<AccessibleElement>>> documents_inside() const = 0;
};

class AccessibleDesktop {
 public:
  virtual ~AccessibleDesktop() = default;
  // The desktop's accessibility can be reached.
  virtual bool reachable() = 0;
  // The process of the program the user works in, or nullopt.
  virtual std::optional<int> frontmost_process() = 0;
  // The element with keyboard focus as the desktop reports it (it may belong
  // to another process than `process`), or null.
  virtual std::unique_ptr<AccessibleElement> focused_element(int process) = 0;
  // The focused window of `process`, or null.
  virtual std::unique_ptr<AccessibleElement> focused_window(int process) = 0;
};

// The end of one read's time: every request and walk of the read stops there.
class ReadDeadline {
 public:
  // `clock` must outlive the deadline.
  ReadDeadline(const Clock& clock, Clock::Duration budget) : clock_(clock), end_(clock.now() + budget) {}
  bool passed() const { return clock_.now() >= end_; }
  // Time left, zero once passed.
  Clock::Duration remaining() const { return std::max(end_ - clock_.now(), Clock::Duration::zero()); }
  const Clock& clock() const { return clock_; }

 private:
  const Clock& clock_;
  Clock::TimePoint end_;
};

}  // namespace quilo
