// SPDX-License-Identifier: MIT
#include "selection/selection_walk.h"

#include <gtest/gtest.h>

#include "selection/accessible_tree_fake.h"

namespace quilo {
namespace {

using test::other_app;

// Tree adds one helper to test::FakeTree that runs the walk against the tree itself, so each test
// builds its nodes with add() and then asks selection().
struct Tree : test::FakeTree {
  // Each call builds a new ReadDeadline from the tree's clock and read_budget, so one call's reads
  // never share a budget with another call.
  Result<std::string> selection() { return find_selection(*this, ReadDeadline(clock, read_budget)); }
};

// Folds a result into one comparable string, so a single EXPECT_EQ checks both success and the
// reason for failure: success gives "text: " plus the text, and a failure with code no_selection
// gives just "no_selection".
std::string code_of(const Result<std::string>& result) { return result ? "text: " + *result : result.error().code; }

// The focused text input's text comes back exactly as reported, with its leading spaces and
// trailing newline kept; only text that is wholly blank counts as no selection, as the next test
// shows.
TEST(SelectionWalk, TakesTheFocusedElementsSelectionAsReported) {
  Tree tree;
  tree.focused = tree.add({.role = AccessibleRole::text_input, .text = "  Hello world\n", .all_selected = true, .parent = tree.window});
  EXPECT_EQ(code_of(tree.selection()), "text:   Hello world\n");
}

// Text made only of spaces, tabs, line breaks, a full-width space and replacement characters
// counts as no selection, whether it is on the focused element or on the web area the climb
// reaches.
TEST(SelectionWalk, WhiteSpaceAndStandInsAreNoSelectionWhereverTheyAreReported) {
  Tree tree;
  // An embedded object that cannot be followed, and a character that was lost.
  int document = tree.add({.role = AccessibleRole::web_area, .text = " \n\uFFFC\t\u3000", .all_selected = true, .parent = tree.window});
  // The focused element is read first and the climb then reaches its document; both hold only
  // blank characters.
  tree.focused = tree.add({.role = AccessibleRole::other, .text = " \r\uFFFD\n ", .all_selected = true, .parent = document});
  EXPECT_EQ(code_of(tree.selection()), "no_selection");
}

// A focused text input with nothing selected settles the whole search, even though a selected web
// area sits in the same window.
TEST(SelectionWalk, AnEmptyEditFieldEndsTheSearchAtOnce) {
  Tree tree;
  tree.add({.role = AccessibleRole::web_area, .text = "elsewhere", .all_selected = true, .parent = tree.window});
  tree.focused = tree.add({.role = AccessibleRole::text_input, .parent = tree.window});
  EXPECT_EQ(code_of(tree.selection()), "no_selection");
  // A count of 1 means only the focused field was queried.
  EXPECT_EQ(tree.asked, 1);  // neither its ancestors nor the window were asked
}

// When the focused element has no selection the walk climbs its parents: other, then container,
// then web_area, whose text answers two levels up.
TEST(SelectionWalk, FindsAWebDocumentsSelectionByClimbing) {
  Tree tree;
  int document = tree.add({.role = AccessibleRole::web_area, .text = "选中的文字", .all_selected = true, .parent = tree.window});
  int group = tree.add({.role = AccessibleRole::container, .parent = document});
  tree.focused = tree.add({.role = AccessibleRole::other, .parent = group});
  EXPECT_EQ(code_of(tree.selection()), "text: 选中的文字");
}

// A text_input ancestor with no selection stops the climb, so the selected web area beside it is
// never reached.
TEST(SelectionWalk, AnEditFieldAmongTheAncestorsStopsTheClimb) {
  Tree tree;
  tree.add({.role = AccessibleRole::web_area, .text = "elsewhere", .all_selected = true, .parent = tree.window});
  int field = tree.add({.role = AccessibleRole::text_input, .parent = tree.window});
  tree.focused = tree.add({.role = AccessibleRole::other, .parent = field});
  EXPECT_EQ(code_of(tree.selection()), "no_selection");
}

// With depth 15 the selected node is the focus's 15th ancestor and is found; with depth 16 it is
// the 16th and is out of reach.
TEST(SelectionWalk, ClimbsNoMoreThanFifteenAncestors) {
  for (int depth : {15, 16}) {
    Tree tree;
    int above = tree.add({.role = AccessibleRole::other, .text = "far up", .all_selected = true, .parent = tree.window});
    // Adds depth minus 1 empty nodes below the selected one; for depth 15 that is 14 nodes, so the
    // focus added next has the selected node as its 15th ancestor.
    for (int i = 1; i < depth; ++i) above = tree.add({.role = AccessibleRole::other, .parent = above});
    tree.focused = tree.add({.role = AccessibleRole::other, .parent = above});
    // Streaming depth labels a failure with the depth that failed.
    EXPECT_EQ(code_of(tree.selection()), depth == 15 ? "text: far up" : "no_selection") << depth;
  }
}

// A focused container starts a search of its window for web areas; the empty web area is passed
// over and the second, selected one answers.
TEST(SelectionWalk, FindsAWebDocumentInTheFocusedWindowWhenFocusIsAContainer) {
  Tree tree;
  int pane = tree.add({.role = AccessibleRole::container, .parent = tree.window});
  tree.add({.role = AccessibleRole::web_area, .parent = pane});
  tree.add({.role = AccessibleRole::web_area, .text = "第二个文档", .all_selected = true, .parent = pane});
  // The focus sits on an empty panel beside the documents, not above them.
  tree.focused = tree.add({.role = AccessibleRole::container, .parent = tree.window});
  EXPECT_EQ(code_of(tree.selection()), "text: 第二个文档");
}

// Focus in another process is ignored even though it holds selected text; the search goes to the
// front window instead.
TEST(SelectionWalk, IgnoresFocusInAnotherProcessAndWalksTheWindow) {
  Tree tree;
  tree.add({.role = AccessibleRole::web_area, .text = "in the window", .all_selected = true, .parent = tree.window});
  // No parent is given, so this element lies outside tree.window.
  tree.focused = tree.add({.role = AccessibleRole::text_input, .process = other_app, .text = "in a panel", .all_selected = true});
  EXPECT_EQ(code_of(tree.selection()), "text: in the window");
}

// The window walk starts only from a container: the window's role becomes other and the focus has
// no parent, so the selected web area under the window is not found.
TEST(SelectionWalk, DoesNotWalkTheWindowFromAnElementThatIsNoContainer) {
  Tree tree;
  tree.add({.role = AccessibleRole::web_area, .text = "in the window", .all_selected = true, .parent = tree.window});
  // tree.window is an index into nodes, hence the cast to std::size_t.
  tree.nodes[static_cast<std::size_t>(tree.window)].role = AccessibleRole::other;
  tree.focused = tree.add({.role = AccessibleRole::other});  // a button with no parent
  EXPECT_EQ(code_of(tree.selection()), "no_selection");
}

TEST(SelectionWalk, LooksAtNoMoreThan128Elements) {
  // The window, then 126 empty panels and a web document at 127 or 128: the
  // 128th element is the last one looked at.
  for (int panels : {126, 127}) {
    Tree tree;
    // With 126 panels the document is the 128th element looked at and is read; one more panel
    // pushes it to 129th, and it is never looked at.
    for (int i = 0; i < panels; ++i) tree.add({.role = AccessibleRole::container, .parent = tree.window});
    tree.add({.role = AccessibleRole::web_area, .text = "deep", .all_selected = true, .parent = tree.window});
    EXPECT_EQ(code_of(tree.selection()), panels == 126 ? "text: deep" : "no_selection") << panels;
  }
}

// A browser's window holds hundreds of elements around its page; a program
// that searches its own tree names its documents at once.
TEST(SelectionWalk, ADocumentBeyondTheWalkIsFoundWhereTheProgramSearchesItsTree) {
  // Without searchable, the 201 containers ahead of the pane would use up the 128-element walk
  // before the documents were reached.
  Tree tree;
  // searchable lets the program answer a search for its documents directly, so the position of the
  // pane in the window no longer matters.
  tree.searchable = true;
  for (int i = 0; i < 200; ++i) tree.add({.role = AccessibleRole::container, .parent = tree.window});
  int pane = tree.add({.role = AccessibleRole::container, .parent = tree.window});
  tree.add({.role = AccessibleRole::web_area, .parent = pane});
  tree.add({.role = AccessibleRole::web_area, .text = "far inside", .all_selected = true, .parent = pane});
  // A focused container beside the pane starts the window search, as in the earlier container
  // test.
  tree.focused = tree.add({.role = AccessibleRole::container, .parent = tree.window});
  EXPECT_EQ(code_of(tree.selection()), "text: far inside");
}

// A container that takes 249 ms to answer still yields its child's selection; at 250 ms the window
// search gives up with no_selection.
TEST(SelectionWalk, GivesUpOnTheWindowAfterAQuarterSecond) {
  for (auto answer_time : {std::chrono::milliseconds(249), std::chrono::milliseconds(250)}) {
    Tree tree;
    // The slow container sits between the window and the document, so its answer time delays
    // reaching the selected text.
    int slow = tree.add({.role = AccessibleRole::container, .parent = tree.window, .answer_time = answer_time});
    tree.add({.role = AccessibleRole::web_area, .text = "late", .all_selected = true, .parent = slow});
    EXPECT_EQ(code_of(tree.selection()), answer_time.count() == 249 ? "text: late" : "no_selection")
        << answer_time.count();
  }
}

// Unreachable accessibility maps to permission_denied rather than no_selection; once access is
// back but no front window is left, the answer is plain no_selection.
TEST(SelectionWalk, UnreachableAccessibilityIsAPermissionMatter) {
  Tree tree;
  tree.accessible = false;
  EXPECT_EQ(code_of(tree.selection()), "permission_denied");
  tree.accessible = true;
  // Resetting front leaves no front program or window to search.
  tree.front.reset();
  EXPECT_EQ(code_of(tree.selection()), "no_selection");
}

}  // namespace
}  // namespace quilo
