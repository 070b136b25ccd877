// SPDX-License-Identifier: MIT
#include "selection/hypertext.h"

#include <gtest/gtest.h>

#include "selection/accessible_tree_fake.h"

namespace quilo {
namespace {

using test::FakeTree;
using Node = FakeTree::Node;

std::string selected_in(FakeTree& tree, int index) {
  return selected_visible_text(*tree.element(index), ReadDeadline(tree.clock, std::chrono::milliseconds(250)));
}

// A web page as browsers report it: the document's text is one U+FFFC per
// paragraph, a paragraph's text holds a U+FFFC for its link, and each
// element reports the part of its own text that is selected.
struct Page : FakeTree {
  int document = add({.role = AccessibleRole::web_area, .text = "\uFFFC\uFFFC\uFFFC", .parent = window});
  int first = add({.text = "Words hold \uFFFC inside.", .block = true, .parent = document});  // 20 characters
  int link = add({.text = "a link", .parent = first});
  int second = add({.text = "第二段文字。", .block = true, .parent = document});
  int third = add({.text = "Third one.", .block = true, .parent = document});
  Page() {
    node(document).embedded = {first, second, third};
    node(first).embedded = {link};
  }
  Node& node(int index) { return nodes[static_cast<std::size_t>(index)]; }
};

TEST(Hypertext, ReadsEmbeddedObjectsAsTheTextTheUserSees) {
  struct Case {
    std::string_view what;
    std::vector<TextSpan> document, first, link, second, third;
    std::string expected;
  };
  const Case cases[] = {
      {"a paragraph with its link (a triple click)", {{0, 1}}, {{0, 20}}, {{0, 6}}, {}, {}, "Words hold a link inside."},
      {"from inside the link into the next paragraph", {{0, 2}}, {{11, 20}}, {{2, 6}}, {{0, 3}}, {}, "link inside.\n第二段"},
      // The selection ends where the second paragraph starts: the document
      // counts that paragraph's character, the paragraph reports nothing.
      {"up to the start of the next paragraph", {{0, 2}}, {{6, 20}}, {{0, 6}}, {}, {}, "hold a link inside."},
      // A paragraph that does not say so, with the selection running on past
      // it on both sides, lies wholly inside the selection.
      {"across three paragraphs", {{0, 3}}, {{13, 20}}, {}, {}, {{0, 5}}, "inside.\n第二段文字。\nThird"},
      {"two spans of the document", {{0, 1}, {2, 3}}, {{0, 5}}, {}, {}, {{6, 10}}, "Words\none."},
  };
  for (const Case& c : cases) {
    Page page;
    page.node(page.document).selected = c.document;
    page.node(page.first).selected = c.first;
    page.node(page.link).selected = c.link;
    page.node(page.second).selected = c.second;
    page.node(page.third).selected = c.third;
    EXPECT_EQ(selected_in(page, page.document), c.expected) << c.what;
  }
}

TEST(Hypertext, SeveralSpansOfOneTextComeInOrderOnLinesOfTheirOwn) {
  FakeTree tree;
  int text = tree.add({.text = "alpha beta gamma", .selected = {{0, 5}, {11, 16}}, .parent = tree.window});
  EXPECT_EQ(selected_in(tree, text), "alpha\ngamma");
}

TEST(Hypertext, AnObjectThatCannotBeFollowedShowsNothing) {
  FakeTree tree;
  int text = tree.add({.text = "a\uFFFCb", .all_selected = true, .parent = tree.window});
  EXPECT_EQ(selected_in(tree, text), "ab");
}

TEST(Hypertext, AnObjectEmbeddedInItselfIsFollowedOnlySoDeep) {
  FakeTree tree;
  int text = tree.add({.text = "x\uFFFC", .all_selected = true, .parent = tree.window});
  tree.nodes[static_cast<std::size_t>(text)].embedded = {text};
  EXPECT_EQ(selected_in(tree, text), std::string(max_embedding_depth + 1, 'x'));
}

// A word processor's document has no text of its own: each paragraph
// reports its part, and the ones between the first and the last that do are
// wholly selected.
TEST(Hypertext, ADocumentWithoutTextIsReadFromTheFirstSelectedPartToTheLast) {
  FakeTree tree;
  int document = tree.add({.role = AccessibleRole::web_area, .has_text = false, .parent = tree.window});
  tree.add({.text = "Before.", .parent = document});
  tree.add({.text = "Start here.", .selected = {{6, 11}}, .parent = document});
  int section = tree.add({.role = AccessibleRole::container, .has_text = false, .parent = document});
  tree.add({.text = "Between.", .parent = section});
  tree.add({.text = "End here.", .selected = {{0, 3}}, .parent = document});
  tree.add({.text = "After.", .parent = document});
  EXPECT_EQ(selected_in(tree, document), "here.\nBetween.\nEnd");
}

TEST(Hypertext, StopsWithWhatItHasOnceTheDeadlinePasses) {
  Page page;
  page.node(page.document).selected = {{0, 3}};
  page.node(page.first).all_selected = true;
  page.node(page.link).all_selected = true;
  page.node(page.second).all_selected = true;
  page.node(page.second).answer_time = std::chrono::milliseconds(250);
  page.node(page.third).all_selected = true;
  EXPECT_EQ(selected_in(page, page.document), "Words hold a link inside.\n第二段文字。");
}

TEST(Hypertext, AnObjectLeftUnreadEndsTheTextThereInsteadOfLeavingAHole) {
  Page page;
  page.node(page.document).selected = {{0, 3}};
  page.node(page.first).all_selected = true;
  page.node(page.first).answer_time = std::chrono::milliseconds(250);
  page.node(page.link).all_selected = true;
  page.node(page.second).all_selected = true;
  EXPECT_EQ(selected_in(page, page.document), "Words hold ");
}

TEST(Hypertext, VisibleTextIsMoreThanWhiteSpaceAndStandIns) {
  for (std::string_view blank : {"", " \n\t", "\uFFFC", "\uFFFD \uFFFC\u3000"}) {
    EXPECT_FALSE(holds_visible_text(blank)) << blank;
  }
  for (std::string_view text : {"a", "\uFFFCx", " 中 ", "\uFFFD\uFFFDé"}) EXPECT_TRUE(holds_visible_text(text)) << text;
}

}  // namespace
}  // namespace quilo
