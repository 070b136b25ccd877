// SPDX-License-Identifier: MIT
// Text that another program shows, found through the desktop's
// accessibility tree the way a screen reader finds it: which program shows
// it and where on the screen each of its characters lies. The end-to-end
// tests aim their clicks and drags with it.
#pragma once

#include <atspi/atspi.h>

#include <algorithm>
#include <chrono>
#include <cstring>
#include <optional>
#include <string>
#include <thread>
#include <utility>
#include <vector>

namespace quilo::test {

// Starts the desktop's accessibility registry, as a desktop session does at
// its start: programs register with it while they start, and one started
// before it never shows its tree.
inline void start_accessibility_registry() {
  atspi_init();
  AtspiAccessible* desktop = atspi_get_desktop(0);
  atspi_accessible_get_child_count(desktop, nullptr);
  g_object_unref(desktop);
}

struct ScreenPoint {
  int x = 0;
  int y = 0;
};

class ScreenText {
 public:
  ScreenText(const ScreenText&) = delete;
  ScreenText& operator=(const ScreenText&) = delete;
  ScreenText(ScreenText&& other) noexcept : element_(std::exchange(other.element_, nullptr)), start_(other.start_) {}
  ~ScreenText() {
    if (element_) g_object_unref(element_);
  }

  // Waits until some program's tree has an element whose text holds
  // `needle` and shows it on the screen; nullopt when `patience` passed first.
  // start_accessibility_registry() must have run.
  static std::optional<ScreenText> wait_for(const std::string& needle, std::chrono::seconds patience) {
    auto deadline = std::chrono::steady_clock::now() + patience;
    for (;;) {
      // Programs that registered since the last look are announced as
      // events; the desktop's list of programs learns of them here.
      while (g_main_context_iteration(nullptr, FALSE)) {
      }
      if (auto found = search(needle)) return found;
      if (std::chrono::steady_clock::now() >= deadline) return std::nullopt;
      // The program is still building its page or its tree: look again soon.
      std::this_thread::sleep_for(std::chrono::milliseconds(200));
    }
  }

  // Waits until the element holding the needle reports a selection
  // (`selected`) or none; false when `patience` passed first. Programs take
  // in a selection made with the mouse a moment after the button is let go,
  // as a hand on the keyboard never notices.
  bool wait_until_selected(bool selected, std::chrono::seconds patience) const {
    auto deadline = std::chrono::steady_clock::now() + patience;
    for (;;) {
      AtspiText* text = atspi_accessible_get_text_iface(element_);
      bool has_selection = text && atspi_text_get_n_selections(text, nullptr) > 0;
      if (text) g_object_unref(text);
      if (has_selection == selected) return true;
      if (std::chrono::steady_clock::now() >= deadline) return false;
      std::this_thread::sleep_for(std::chrono::milliseconds(50));
    }
  }

  // Waits until the element's first selection has kept the same range for
  // a few looks in a row. A browser under load takes in a drag's motions one
  // by one, so a selection can still be growing after it first shows.
  void wait_until_selection_settles(std::chrono::seconds patience) const {
    auto deadline = std::chrono::steady_clock::now() + patience;
    std::pair<int, int> last{-1, -1};
    for (int same = 0; same < 4 && std::chrono::steady_clock::now() < deadline;) {
      std::this_thread::sleep_for(std::chrono::milliseconds(100));
      AtspiText* text = atspi_accessible_get_text_iface(element_);
      std::pair<int, int> range{-1, -1};
      if (AtspiRange* selected = text ? atspi_text_get_selection(text, 0, nullptr) : nullptr) {
        range = {selected->start_offset, selected->end_offset};
        g_free(selected);
      }
      if (text) g_object_unref(text);
      same = range == last ? same + 1 : 0;
      last = range;
    }
  }

  // A point inside character `offset` of the needle, a quarter of its width
  // from its left edge: a press there puts the caret before it.
  ScreenPoint before(int offset) const {
    AtspiRect box = character_box(offset);
    return {box.x + std::max(box.width / 4, 1), box.y + box.height / 2};
  }
  // A point just right of the needle's last character: a drag that ends
  // there selects the needle to its end.
  ScreenPoint after_end(int length) const {
    AtspiRect box = character_box(length - 1);
    return {box.x + box.width - std::max(box.width / 4, 1), box.y + box.height / 2};
  }

 private:
  ScreenText(AtspiAccessible* element, int start) : element_(element), start_(start) {}

  AtspiRect character_box(int offset) const {
    AtspiText* text = atspi_accessible_get_text_iface(element_);
    AtspiRect* box = atspi_text_get_character_extents(text, start_ + offset, ATSPI_COORD_TYPE_SCREEN, nullptr);
    AtspiRect copy = box ? *box : AtspiRect{};
    g_free(box);
    g_object_unref(text);
    return copy;
  }

  // Every program's text elements, each asked whether it shows the needle.
  static std::optional<ScreenText> search(const std::string& needle) {
    AtspiAccessible* desktop = atspi_get_desktop(0);
    atspi_accessible_clear_cache(desktop);
    std::optional<ScreenText> found;
    gint programs = atspi_accessible_get_child_count(desktop, nullptr);
    for (gint p = 0; p < programs && !found; ++p) {
      AtspiAccessible* program = atspi_accessible_get_child_at_index(desktop, p, nullptr);
      if (!program) continue;
      // Searched window by window: asking a window for what is inside is
      // what makes a browser build the tree of its page.
      gint windows = atspi_accessible_get_child_count(program, nullptr);
      for (gint w = 0; w < windows && !found; ++w) {
        AtspiAccessible* window = atspi_accessible_get_child_at_index(program, w, nullptr);
        if (!window) continue;
        look_through(window);
        for (AtspiAccessible* element : text_elements(window)) {
          if (!found) {
            if (auto start = needle_start(element, needle)) found.emplace(ScreenText(static_cast<AtspiAccessible*>(g_object_ref(element)), *start));
          }
          g_object_unref(element);
        }
        g_object_unref(window);
      }
      g_object_unref(program);
    }
    g_object_unref(desktop);
    return found;
  }

  // Looks at every element below `window` as a screen reader does on its
  // first look (role, name, states, children): Chromium builds the tree of
  // its page only once someone looks.
  static void look_through(AtspiAccessible* window) {
    std::vector<AtspiAccessible*> queue{static_cast<AtspiAccessible*>(g_object_ref(window))};
    for (std::size_t i = 0; i < queue.size() && i < 2000; ++i) {
      atspi_accessible_clear_cache(queue[i]);
      g_free(atspi_accessible_get_name(queue[i], nullptr));
      atspi_accessible_get_role(queue[i], nullptr);
      if (AtspiStateSet* states = atspi_accessible_get_state_set(queue[i])) g_object_unref(states);
      if (GHashTable* attributes = atspi_accessible_get_attributes(queue[i], nullptr)) g_hash_table_unref(attributes);
      if (AtspiText* text = atspi_accessible_get_text_iface(queue[i])) {
        atspi_text_get_character_count(text, nullptr);
        g_object_unref(text);
      }
      if (AtspiComponent* component = atspi_accessible_get_component_iface(queue[i])) {
        g_free(atspi_component_get_extents(component, ATSPI_COORD_TYPE_SCREEN, nullptr));
        g_object_unref(component);
      }
      gint count = atspi_accessible_get_child_count(queue[i], nullptr);
      for (gint c = 0; c < count; ++c) {
        if (AtspiAccessible* child = atspi_accessible_get_child_at_index(queue[i], c, nullptr)) queue.push_back(child);
      }
    }
    for (AtspiAccessible* element : queue) g_object_unref(element);
  }

  // The elements of `top` that have a text: found by the program itself
  // where it can search its tree, else breadth-first (a small tree then).
  static std::vector<AtspiAccessible*> text_elements(AtspiAccessible* top) {
    std::vector<AtspiAccessible*> found;
    if (AtspiCollection* collection = atspi_accessible_get_collection_iface(top)) {
      GArray* interfaces = g_array_new(FALSE, FALSE, sizeof(gchar*));
      const gchar* text_interface = "Text";
      g_array_append_val(interfaces, text_interface);
      AtspiMatchRule* rule = atspi_match_rule_new(nullptr, ATSPI_Collection_MATCH_NONE, nullptr,
                                                  ATSPI_Collection_MATCH_NONE, nullptr, ATSPI_Collection_MATCH_NONE,
                                                  interfaces, ATSPI_Collection_MATCH_ALL, FALSE);
      GArray* matches = atspi_collection_get_matches(collection, rule, ATSPI_Collection_SORT_ORDER_CANONICAL, 0, TRUE, nullptr);
      for (guint i = 0; matches && i < matches->len; ++i) found.push_back(g_array_index(matches, AtspiAccessible*, i));
      if (matches) g_array_free(matches, TRUE);
      g_object_unref(rule);
      g_array_unref(interfaces);
      g_object_unref(collection);
      if (matches) return found;
    }
    std::vector<AtspiAccessible*> queue{static_cast<AtspiAccessible*>(g_object_ref(top))};
    for (std::size_t i = 0; i < queue.size() && i < 500; ++i) {
      gint count = atspi_accessible_get_child_count(queue[i], nullptr);
      for (gint c = 0; c < count; ++c) {
        if (AtspiAccessible* child = atspi_accessible_get_child_at_index(queue[i], c, nullptr)) queue.push_back(child);
      }
    }
    return queue;
  }

  // Where `needle` starts in the element's text, in characters, if it is there and on the screen.
  static std::optional<int> needle_start(AtspiAccessible* element, const std::string& needle) {
    AtspiText* text = atspi_accessible_get_text_iface(element);
    if (!text) return std::nullopt;
    gchar* all = atspi_text_get_text(text, 0, -1, nullptr);
    std::optional<int> start;
    if (const char* hit = all ? std::strstr(all, needle.c_str()) : nullptr) {
      int offset = static_cast<int>(g_utf8_pointer_to_offset(all, hit));
      AtspiRect* box = atspi_text_get_character_extents(text, offset, ATSPI_COORD_TYPE_SCREEN, nullptr);
      if (box && box->width > 0 && box->height > 0 && box->x >= 0 && box->y >= 0) start = offset;
      g_free(box);
    }
    g_free(all);
    g_object_unref(text);
    return start;
  }

  AtspiAccessible* element_;
  int start_;  // the needle's first character in the element's text
};

}  // namespace quilo::test
