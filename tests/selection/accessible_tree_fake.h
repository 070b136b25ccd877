// SPDX-License-Identifier: MIT
// An accessibility tree held as a table of nodes, for the selection tests:
// elements are handles into the table, time is a ManualClock that asking a
// slow node's children moves on.
#pragma once

#include <string>
#include <vector>

#include "selection/accessible_tree.h"

namespace quilo::test {

inline constexpr int front_app = 100;  // the program in front
inline constexpr int other_app = 200;

struct FakeTree : AccessibleDesktop {
  struct Node {
    AccessibleRole role = AccessibleRole::other;
    int process = front_app;
    std::string text;              // UTF-8; U+FFFC for each of `embedded`, in order
    bool has_text = true;
    bool all_selected = false;     // `text` wholly selected: a span of its own
    std::vector<TextSpan> selected;
    std::vector<int> embedded;     // the nodes behind the U+FFFC characters of `text`
    bool block = false;
    int parent = -1;
    std::vector<int> children;
    Clock::Duration answer_time{};  // how long asking its children or its text takes
  };

  class Element final : public AccessibleElement {
   public:
    Element(FakeTree& tree, int index) : tree_(tree), index_(index) {}
    AccessibleRole role() const override { return node().role; }
    int process() const override { return node().process; }
    bool has_text() const override { return node().has_text; }
    int character_count() const override { return static_cast<int>(characters().size()); }
    std::vector<TextSpan> selected_spans() const override {
      ++tree_.asked;
      if (node().all_selected) return {{0, character_count()}};
      return node().selected;
    }
    std::string text(TextSpan span) const override {
      tree_.clock.advance(node().answer_time);
      std::string out;
      auto all = characters();
      for (int i = std::max(span.start, 0); i < span.end && i < static_cast<int>(all.size()); ++i) out += all[static_cast<std::size_t>(i)];
      return out;
    }
    std::unique_ptr<AccessibleElement> embedded_object(int offset) const override {
      auto all = characters();
      std::size_t before = 0;
      for (int i = 0; i < offset && i < static_cast<int>(all.size()); ++i) before += all[static_cast<std::size_t>(i)] == embedded_object_character;
      if (before >= node().embedded.size()) return nullptr;
      return tree_.element(node().embedded[before]);
    }
    bool is_block() const override { return node().block; }
    std::unique_ptr<AccessibleElement> parent() const override { return tree_.element(node().parent); }
    std::vector<std::unique_ptr<AccessibleElement>> children() const override {
      tree_.clock.advance(node().answer_time);
      std::vector<std::unique_ptr<AccessibleElement>> out;
      for (int child : node().children) out.push_back(tree_.element(child));
      return out;
    }
    std::optional<std::vector<std::unique_ptr<AccessibleElement>>> documents_inside() const override {
      if (!tree_.searchable) return std::nullopt;
      std::vector<std::unique_ptr<AccessibleElement>> out;
      std::vector<int> order{index_};
      for (std::size_t i = 0; i < order.size(); ++i) {
        const Node& at = tree_.nodes[static_cast<std::size_t>(order[i])];
        if (at.role == AccessibleRole::web_area) out.push_back(tree_.element(order[i]));
        order.insert(order.begin() + static_cast<long>(i) + 1, at.children.begin(), at.children.end());
      }
      return out;
    }

   private:
    const Node& node() const { return tree_.nodes[static_cast<std::size_t>(index_)]; }
    // The text split into characters (code points).
    std::vector<std::string> characters() const {
      std::vector<std::string> out;
      for (char byte : node().text) {
        if ((static_cast<unsigned char>(byte) & 0xC0) == 0x80 && !out.empty()) out.back() += byte;
        else out.emplace_back(1, byte);
      }
      return out;
    }
    FakeTree& tree_;
    int index_;
  };

  // Adds `node` as the last child of its parent; its index.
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

  std::vector<Node> nodes;
  bool accessible = true;
  std::optional<int> front = front_app;
  int focused = -1;
  int window = add({.role = AccessibleRole::container, .has_text = false});
  ManualClock clock;
  int asked = 0;  // elements asked for their selection
  bool searchable = false;  // the program finds its documents itself
};

}  // namespace quilo::test
