// SPDX-License-Identifier: MIT
// The text a user sees in a selection of an accessibility tree: documents
// and paragraphs report their children as U+FFFC in their own text, and
// each such character is replaced here by the selected part of the object
// it stands for, recursively, with a line break around every block. Pure.
#pragma once

#include <string>
#include <string_view>

#include "selection/accessible_tree.h"

namespace quilo {

// Objects inside objects are followed no deeper than this: a tree that
// embeds an element in itself must not run the read in circles.
inline constexpr int max_embedding_depth = 32;
// A document without a text of its own is searched through no more than
// this many of its elements for the parts of its selection.
inline constexpr std::size_t max_document_elements = 2048;

// The selected spans of `element` as visible text, joined in order with a
// line break between two spans; for a document without a text of its own,
// its text elements' selections from the first to the last. Empty when
// nothing is selected; when `deadline` passes, the text up to the first part
// it left unread.
std::string selected_visible_text(const AccessibleElement& element, const ReadDeadline& deadline);

// `text` holds something to translate: a character that is neither white
// space nor a stand-in (U+FFFC for an object, U+FFFD for a character lost).
bool holds_visible_text(std::string_view text);

}  // namespace quilo
