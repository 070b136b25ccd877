// SPDX-License-Identifier: MIT
#include "selection/selection_walk.h"

#include <gtest/gtest.h>

namespace quilo {
namespace {

constexpr int app = 100;  // the program in front
constexpr int other_app = 200;

// An accessibility tree held as a table of nodes; elements are handles into it.
struct Tree : AccessibleDesktop {
  struct Node {
    AccessibleRole role = AccessibleRole::other;
    int process = app;
    std::vector<std::string> selected;
    int parent = -1;
    std::vector<int> children;
    Clock::Duration answer_time{};  // how long asking its children takes
  };

  class Element final : public AccessibleElement {
   public:
    Element(Tree& tree, int index) : tree_(tree), index_(index) {}
    AccessibleRole role() const override { return node().role; }
    int process() const override { return node().process; }
    std::vector<std::string> selected_texts() const override {
      ++tree_.asked;
      return node().selected;
    }
    std::unique_ptr<AccessibleElement> parent() const override { return tree_.element(node().parent); }
    std::vector<std::unique_ptr<AccessibleElement>> children() const override {
      tree_.clock.advance(node().answer_time);
      std::vector<std::unique_ptr<AccessibleElement>> out;
      for (int child : node().children) out.push_back(tree_.element(child));
      return out;
    }

   private:
    const Node& node() const { return tree_.nodes[static_cast<std::size_t>(index_)]; }
    Tree& tree_;
    int index_;
  };

  int add(Node node) {
    nodes.push_back(std::move(node));
    int index = static_cast<int>(nodes.size()) - 1;
    if (nodes.back().parent >= 0) nodes[static_cast<std::size_t>(nodes.back().parent)].children.push_back(index);
    return index;
  }
  std::unique_ptr<AccessibleElement> element(int index) {
    return index < 0 ? nullptr : std::make_unique<Element>(*this, index);
  }

  bool reachable() override { return accessible; }
  std::optional<int> frontmost_process() override { return front; }
  std::unique_ptr<AccessibleElement> focused_element(int) override { return element(focused); }
  std::unique_ptr<AccessibleElement> focused_window(int) override { return element(window); }

  Result<std::string> selection() { return find_selection(*this, clock); }

  std::vector<Node> nodes;
  bool accessible = true;
  std::optional<int> front = app;
  int focused = -1;
  int window = add({.role = AccessibleRole::container});
  ManualClock clock;
  int asked = 0;  // elements asked for their selection
};

std::string code_of(const Result<std::string>& result) { return result ? "text: " + *result : result.error().code; }

TEST(SelectionWalk, TakesTheFocusedElementsSelectionAsReported) {
  Tree tree;
  tree.focused = tree.add({.role = AccessibleRole::text_input, .selected = {"  Hello world\n"}, .parent = tree.window});
  EXPECT_EQ(code_of(tree.selection()), "text:   Hello world\n");
}

TEST(SelectionWalk, WhiteSpaceIsNoSelectionWhereverItIsReported) {
  Tree tree;
  int document = tree.add({.role = AccessibleRole::web_area, .selected = {" \n\t\u3000"}, .parent = tree.window});
  tree.focused = tree.add({.role = AccessibleRole::other, .selected = {" \r\n "}, .parent = document});
  EXPECT_EQ(code_of(tree.selection()), "no_selection");
}

TEST(SelectionWalk, AnEmptyEditFieldEndsTheSearchAtOnce) {
  Tree tree;
  tree.add({.role = AccessibleRole::web_area, .selected = {"elsewhere"}, .parent = tree.window});
  tree.focused = tree.add({.role = AccessibleRole::text_input, .parent = tree.window});
  EXPECT_EQ(code_of(tree.selection()), "no_selection");
  EXPECT_EQ(tree.asked, 1);  // neither its ancestors nor the window were asked
}

TEST(SelectionWalk, ASecondReportedFormIsTriedWhenTheFirstIsBlank) {
  Tree tree;
  tree.focused = tree.add({.role = AccessibleRole::web_area, .selected = {"", "从标记范围"}, .parent = tree.window});
  EXPECT_EQ(code_of(tree.selection()), "text: 从标记范围");
}

TEST(SelectionWalk, FindsAWebDocumentsSelectionByClimbing) {
  Tree tree;
  int document = tree.add({.role = AccessibleRole::web_area, .selected = {"选中的文字"}, .parent = tree.window});
  int group = tree.add({.role = AccessibleRole::container, .parent = document});
  tree.focused = tree.add({.role = AccessibleRole::other, .parent = group});
  EXPECT_EQ(code_of(tree.selection()), "text: 选中的文字");
}

TEST(SelectionWalk, AnEditFieldAmongTheAncestorsStopsTheClimb) {
  Tree tree;
  tree.add({.role = AccessibleRole::web_area, .selected = {"elsewhere"}, .parent = tree.window});
  int field = tree.add({.role = AccessibleRole::text_input, .parent = tree.window});
  tree.focused = tree.add({.role = AccessibleRole::other, .parent = field});
  EXPECT_EQ(code_of(tree.selection()), "no_selection");
}

TEST(SelectionWalk, ClimbsNoMoreThanFifteenAncestors) {
  for (int depth : {15, 16}) {
    Tree tree;
    int above = tree.add({.role = AccessibleRole::other, .selected = {"far up"}, .parent = tree.window});
    for (int i = 1; i < depth; ++i) above = tree.add({.role = AccessibleRole::other, .parent = above});
    tree.focused = tree.add({.role = AccessibleRole::other, .parent = above});
    EXPECT_EQ(code_of(tree.selection()), depth == 15 ? "text: far up" : "no_selection") << depth;
  }
}

TEST(SelectionWalk, FindsAWebDocumentInTheFocusedWindowWhenFocusIsAContainer) {
  Tree tree;
  int pane = tree.add({.role = AccessibleRole::container, .parent = tree.window});
  tree.add({.role = AccessibleRole::web_area, .parent = pane});
  tree.add({.role = AccessibleRole::web_area, .selected = {"第二个文档"}, .parent = pane});
  // The focus sits on an empty panel beside the documents, not above them.
  tree.focused = tree.add({.role = AccessibleRole::container, .parent = tree.window});
  EXPECT_EQ(code_of(tree.selection()), "text: 第二个文档");
}

TEST(SelectionWalk, IgnoresFocusInAnotherProcessAndWalksTheWindow) {
  Tree tree;
  tree.add({.role = AccessibleRole::web_area, .selected = {"in the window"}, .parent = tree.window});
  tree.focused = tree.add({.role = AccessibleRole::text_input, .process = other_app, .selected = {"in a panel"}});
  EXPECT_EQ(code_of(tree.selection()), "text: in the window");
}

TEST(SelectionWalk, DoesNotWalkTheWindowFromAnElementThatIsNoContainer) {
  Tree tree;
  tree.add({.role = AccessibleRole::web_area, .selected = {"in the window"}, .parent = tree.window});
  tree.nodes[static_cast<std::size_t>(tree.window)].role = AccessibleRole::other;
  tree.focused = tree.add({.role = AccessibleRole::other});  // a button with no parent
  EXPECT_EQ(code_of(tree.selection()), "no_selection");
}

TEST(SelectionWalk, LooksAtNoMoreThan128Elements) {
  // The window, then 126 empty panels and a web document at 127 or 128: the
  // 128th element is the last one looked at.
  for (int panels : {126, 127}) {
    Tree tree;
    for (int i = 0; i < panels; ++i) tree.add({.role = AccessibleRole::container, .parent = tree.window});
    tree.add({.role = AccessibleRole::web_area, .selected = {"deep"}, .parent = tree.window});
    EXPECT_EQ(code_of(tree.selection()), panels == 126 ? "text: deep" : "no_selection") << panels;
  }
}

TEST(SelectionWalk, GivesUpOnTheWindowAfterAQuarterSecond) {
  for (auto answer_time : {std::chrono::milliseconds(249), std::chrono::milliseconds(250)}) {
    Tree tree;
    int slow = tree.add({.role = AccessibleRole::container, .parent = tree.window, .answer_time = answer_time});
    tree.add({.role = AccessibleRole::web_area, .selected = {"late"}, .parent = slow});
    EXPECT_EQ(code_of(tree.selection()), answer_time.count() == 249 ? "text: late" : "no_selection")
        << answer_time.count();
  }
}

TEST(SelectionWalk, UnreachableAccessibilityIsAPermissionMatter) {
  Tree tree;
  tree.accessible = false;
  EXPECT_EQ(code_of(tree.selection()), "permission_denied");
  tree.accessible = true;
  tree.front.reset();
  EXPECT_EQ(code_of(tree.selection()), "no_selection");
}

}  // namespace
}  // namespace quilo
