// SPDX-License-Identifier: MIT
#include "selection/input_module.h"

#include <gmock/gmock.h>
#include <gtest/gtest.h>
#include <sqlite3.h>

#include "desktop_stand_ins.h"
#include "support/temp_dir.h"

namespace quilo {
namespace {

using Sent = test::Events::Sent;

// The rest of the desktop: a selection to read, a clipboard, a recorder and the panel.
struct Desk final : SelectedText, Clipboard, ShortcutRecorder, PanelFocus {
  // Returns `selection` as the test last set it; by default that is the `no_selection` error.
  Result<std::string> read() override { return selection; }
  // An empty board counts as no clipboard text at all.
  std::optional<std::string> plain_text() override { return board.empty() ? std::nullopt : std::optional(board); }
  // Refuses empty text and leaves the board as it was.
  bool copy_plain_text(std::string_view text) override {
    if (text.empty()) return false;
    board = text;
    return true;
  }
  // Recording is accepted only for the "preferences" window. The stored callback is what
  // `recording_focused` reports and what `stop` clears.
  Result<void> record_in(std::string_view window, std::function<void(std::string, bool)> on_stroke) override {
    if (window != "preferences") return fail("window_error");
    stroke = std::move(on_stroke);
    return {};
  }
  void stop() override { stroke = nullptr; }
  bool recording_focused() const override { return stroke != nullptr; }
  bool has_panel() const override { return panel_open; }
  Result<void> focus_panel() override {
    ++focused;
    return {};
  }

  Result<std::string> selection = fail("no_selection");
  std::string board;
  std::function<void(std::string, bool)> stroke;
  bool panel_open = true;
  int focused = 0;
};

class InputModuleTest : public ::testing::Test {
 protected:
  // The store lives in a temporary directory. `Desk` serves as the selection, clipboard and
  // recorder desktop roles and as the panel.
  InputModuleTest() {
    store_ = std::move(*Store::open(dir_.path()));
    input_ = std::make_unique<InputModule>(InputServices{.desktop = {keys_, desk_, desk_, desk_},
                                                   .panel = desk_,
                                                   .store = *store_,
                                                   .events = events_,
                                                   .last_error = last_error_});
  }
  // Dereferences the read's result, leaving nullopt when the key was never written.
  std::optional<std::string> stored(std::string_view key) { return *store_->read(key); }
  // Does nothing unless the parsed combination is currently grabbed.
  void press(std::string_view shortcut) { keys_.press(*parse_shortcut(shortcut)); }

  test::TempDir dir_;
  std::unique_ptr<Store> store_;
  test::DesktopKeys keys_;
  Desk desk_;
  test::Events events_;
  LastError last_error_;
  std::unique_ptr<InputModule> input_;
};

// The stored capture shortcut is bound; the clipboard slot, with nothing stored, falls back to
// Alt+Shift+V.
TEST_F(InputModuleTest, StartUpBindsTheStoredOrDefaultShortcuts) {
  ASSERT_TRUE(store_->write("capture_shortcut", "Ctrl+Shift+5"));
  input_->bind_stored_shortcuts();
  EXPECT_TRUE(keys_.held(*parse_shortcut("Ctrl+Shift+5")));
  EXPECT_TRUE(keys_.held(*parse_shortcut("Alt+Shift+V")));
  EXPECT_EQ(input_->stored_binding(ShortcutSlot::clipboard), "Alt+Shift+V");
}

// A stored empty value leaves its slot unbound. A default already held by another program is not
// bound either, so no grab is made.
TEST_F(InputModuleTest, AStoredEmptyShortcutOrOneTakenElsewhereStaysUnbound) {
  ASSERT_TRUE(store_->write("capture_shortcut", ""));
  keys_.taken_elsewhere.push_back(*parse_shortcut("Alt+Shift+V"));
  input_->bind_stored_shortcuts();
  EXPECT_FALSE(input_->bound(ShortcutSlot::capture));
  EXPECT_FALSE(input_->bound(ShortcutSlot::clipboard));
  EXPECT_TRUE(keys_.grabs.empty());
}

// Each failed set keeps the old stored value and leaves its keys grabbed. Alt+Shift+V conflicts
// because the clipboard slot already holds it, and Return and a NUL byte are invalid.
TEST_F(InputModuleTest, StoresAShortcutOnlyWhenItCouldBeBound) {
  ASSERT_TRUE(input_->set_stored(ShortcutSlot::capture, "Ctrl+Alt+A"));
  EXPECT_EQ(stored("capture_shortcut"), "Ctrl+Alt+A");
  ASSERT_TRUE(input_->set_stored(ShortcutSlot::clipboard, "Alt+Shift+V"));
  struct Case {
    std::string value, code;
  };
  for (const auto& c : {Case{"Alt+Shift+V", "shortcut_conflict"}, Case{"Alt+Shift+Return", "invalid_shortcut"},
                        Case{std::string("Alt+\0S", 6), "invalid_shortcut"}}) {
    auto set = input_->set_stored(ShortcutSlot::capture, c.value);
    ASSERT_FALSE(set) << c.value;
    EXPECT_EQ(set.error().code, c.code) << c.value;
    EXPECT_EQ(stored("capture_shortcut"), "Ctrl+Alt+A") << c.value;
    EXPECT_TRUE(keys_.held(*parse_shortcut("Ctrl+Alt+A"))) << c.value;
  }
}

// When the write fails after the new binding was tried, the old keys stay grabbed, the new ones
// are not, and the slot reports the old binding.
TEST_F(InputModuleTest, AShortcutThatCannotBeStoredGivesTheOldBindingBack) {
  ASSERT_TRUE(input_->set_stored(ShortcutSlot::capture, "Ctrl+Alt+A"));
  // From now on the settings file refuses the capture shortcut.
  ASSERT_TRUE(store_->locked([](sqlite3* db) -> Result<void> {
    const char* refuse =
        "CREATE TEMP TRIGGER refuse BEFORE INSERT ON main.settings WHEN NEW.name = 'capture_shortcut' "
        "BEGIN SELECT RAISE(ABORT, 'refused'); END";
    if (sqlite3_exec(db, refuse, nullptr, nullptr, nullptr) != SQLITE_OK) return fail("storage_error");
    return {};
  }));
  auto set = input_->set_stored(ShortcutSlot::capture, "Ctrl+Alt+B");
  ASSERT_FALSE(set);
  EXPECT_EQ(set.error().code, "storage_error");
  EXPECT_TRUE(keys_.held(*parse_shortcut("Ctrl+Alt+A")));
  EXPECT_FALSE(keys_.held(*parse_shortcut("Ctrl+Alt+B")));
  EXPECT_EQ(input_->stored_binding(ShortcutSlot::capture), "Ctrl+Alt+A");
}

// With nothing stored the capture key is Alt+Shift+S, and pressing it sends `capture-shortcut` to
// "main" with a null payload.
TEST_F(InputModuleTest, TheCaptureKeyTellsThePanel) {
  input_->bind_stored_shortcuts();
  press("Alt+Shift+S");
  EXPECT_THAT(events_.sent, ::testing::ElementsAre(Sent{"main", "capture-shortcut", Json()}));
}

TEST_F(InputModuleTest, TheSelectionKeyDeliversTheSelectionToAFocusedPanel) {
  // "KeyT" and "T" name the same key. Non-blank text is sent unchanged, surrounding spaces
  // included, while blank text becomes `no_selection`. Every press focuses the panel, and the
  // error is kept in `last_error_`.
  ASSERT_TRUE(input_->bind("Alt+Shift+KeyT"));
  desk_.selection = std::string(" 你好 ");
  press("Alt+Shift+T");
  desk_.selection = std::string(" \n ");
  press("Alt+Shift+T");
  EXPECT_THAT(events_.sent, ::testing::ElementsAre(Sent{"*", "selection", {{"Ok", {{"text", " 你好 "}}}}},
                                                   Sent{"*", "selection", {{"Err", "no_selection"}}}));
  EXPECT_EQ(desk_.focused, 2);
  EXPECT_EQ(*last_error_.read(), "no_selection");
}

// Later successful reads do not clear the earlier `empty_clipboard` error.
TEST_F(InputModuleTest, TheClipboardKeyReadsTheClipboardWithoutChangingIt) {
  input_->bind_stored_shortcuts();
  press("Alt+Shift+V");
  desk_.board = "剪贴板";
  press("Alt+Shift+V");
  press("Alt+Shift+V");
  EXPECT_THAT(events_.sent, ::testing::ElementsAre(Sent{"*", "selection", {{"Err", "empty_clipboard"}}},
                                                   Sent{"*", "selection", {{"Ok", {{"text", "剪贴板"}}}}},
                                                   Sent{"*", "selection", {{"Ok", {{"text", "剪贴板"}}}}}));
  EXPECT_EQ(desk_.board, "剪贴板");
  EXPECT_EQ(*last_error_.read(), "empty_clipboard");
}

// With no panel nothing is sent, yet the error is still recorded.
TEST_F(InputModuleTest, WithoutAPanelADeliveryIsDroppedButItsErrorKept) {
  desk_.panel_open = false;
  input_->deliver_selection();
  EXPECT_TRUE(events_.sent.empty());
  EXPECT_EQ(*last_error_.read(), "no_selection");
}

// Recording in "main" fails. While recording, our own grabbed key goes to the recorder as
// "Option+Shift+S" instead of firing capture, and the recorder's strokes are passed on unchanged.
// Once recording stops, the key fires normally again.
TEST_F(InputModuleTest, WhileRecordingOurOwnKeysAreShownToTheRecorder) {
  input_->bind_stored_shortcuts();
  ASSERT_FALSE(input_->start_recording("main"));
  ASSERT_TRUE(input_->start_recording("preferences"));
  press("Alt+Shift+S");
  desk_.stroke("Control+Shift+", false);
  input_->stop_recording();
  press("Alt+Shift+S");
  EXPECT_THAT(events_.sent,
              ::testing::ElementsAre(
                  Sent{"preferences", "shortcut-recorder-key", {{"binding", "Option+Shift+S"}, {"release", false}}},
                  Sent{"preferences", "shortcut-recorder-key", {{"binding", "Control+Shift+"}, {"release", false}}},
                  Sent{"main", "capture-shortcut", Json()}));
}

// Empty text fails with `clipboard_error` and a NUL byte fails with `invalid_input`, both leaving
// the board untouched; valid text replaces it.
TEST_F(InputModuleTest, CopiesTextButNeverEmptyText) {
  desk_.board = "kept";
  auto empty = input_->copy_text("");
  ASSERT_FALSE(empty);
  EXPECT_EQ(empty.error().code, "clipboard_error");
  auto nul = input_->copy_text(std::string_view("a\0b", 3));
  ASSERT_FALSE(nul);
  EXPECT_EQ(nul.error().code, "invalid_input");
  EXPECT_EQ(desk_.board, "kept");
  ASSERT_TRUE(input_->copy_text("译文"));
  EXPECT_EQ(desk_.board, "译文");
}

}  // namespace
}  // namespace quilo
