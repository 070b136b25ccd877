// SPDX-License-Identifier: MIT
// The desktop as the input module's tests play it: a hot-key table that
// another program may already hold keys in, a clipboard, a panel and the
// events sent to the pages.
#pragma once

#include <algorithm>
#include <functional>
#include <map>
#include <optional>
#include <string>
#include <utility>
#include <vector>

#include "core/event_sink.h"
#include "selection/desktop_input.h"

namespace quilo::test {

class DesktopKeys final : public HotKeys {
 public:
  Result<void> grab(KeyCombo combo, int id) override {
    if (std::ranges::find(taken_elsewhere, combo) != taken_elsewhere.end()) return fail("shortcut_conflict");
    grabs[combo.key_code * 10000 + combo.modifiers] = id;
    ++grab_count;
    return {};
  }
  void release(KeyCombo combo) override { grabs.erase(combo.key_code * 10000 + combo.modifiers); }
  void listen(std::function<void(int)> on_press) override { listener = std::move(on_press); }

  // Presses `combo` on the keyboard: the listener hears its id when we hold it.
  void press(KeyCombo combo) {
    if (auto held = grabs.find(combo.key_code * 10000 + combo.modifiers); held != grabs.end()) listener(held->second);
  }
  bool held(KeyCombo combo) const { return grabs.contains(combo.key_code * 10000 + combo.modifiers); }

  std::vector<KeyCombo> taken_elsewhere;  // held by another program
  std::map<int, int> grabs;               // our grabs: combination → id
  int grab_count = 0;
  std::function<void(int)> listener;
};

class Events final : public EventSink {
 public:
  Result<void> emit_to(std::string_view window, std::string_view event, const Json& payload) override {
    sent.push_back({std::string(window), std::string(event), payload});
    return {};
  }
  Result<void> emit_all(std::string_view event, const Json& payload) override { return emit_to("*", event, payload); }

  struct Sent {
    std::string window, event;
    Json payload;
    bool operator==(const Sent&) const = default;
  };
  std::vector<Sent> sent;
};

}  // namespace quilo::test
