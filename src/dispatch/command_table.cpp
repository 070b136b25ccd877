// SPDX-License-Identifier: MIT
#include "dispatch/command_table.h"

#include <algorithm>

namespace quilo {

namespace {

using enum ArgType;
// Short aliases so each row reads as name, arguments and execution, then an optional input mode
// and bytes flag.
constexpr Execution plain = Execution::plain;
constexpr Execution async = Execution::async;

// A function-local static is built once on first use and lives to program end, so the spans,
// pointers and name views handed out stay valid for the whole run.
const std::vector<CommandSpec>& table() {
  // Each name must appear once, because find_command returns the first match and a duplicate row
  // would never be reached. Arguments are checked in row order, so the first failing key is the
  // one reported. Only async rows run on the worker pool and accept bind_deferred. scroll_frame
  // and editor_image answer bytes, editor_output takes a raw body, and save_preferences takes a
  // whole record; every other row decodes named arguments and answers JSON. Renaming a row makes
  // bind return false for the old name.
  static const std::vector<CommandSpec> commands = {
      {"translate", {{"id", text}, {"text", text}, {"source", text}, {"target", text}, {"channel", channel}}, plain},
      {"translate_overlay", {{"id", text}, {"text", text}, {"source", text}, {"target", text}, {"channel", channel}}, async},
      {"cancel", {{"id", text}}, plain},
      {"get_account", {}, async},
      {"get_quota", {}, async},
      {"request_code", {{"email", text}}, async},
      {"verify_code", {{"challengeId", text}, {"code", text}}, async},
      {"logout", {}, async},
      {"submit_feedback", {{"message", text}}, async},
      {"list_personal_profiles", {}, plain},
      // The profile to read is named by its id.
      {"get_personal_profile", {{"profileId", text}}, plain},
      {"save_personal_profile", {{"profile", profile}, {"key", optional_text}, {"baseUrl", optional_flag}}, async},
      {"test_personal_profile", {{"profileId", text}}, async},
      // Async, not plain: the keyring may wait on the user, never the main thread.
      {"store_personal_key", {{"profileId", text}, {"key", text}}, async},
      {"delete_personal_key", {{"profileId", text}}, async},
      {"apple_available", {}, plain},
      {"start_capture", {}, async},
      {"extract_text", {{"imageId", text}}, async},
      {"read_capture_qr", {{"imageId", text}}, async},
      {"open_capture_qr_link", {{"address", text}}, plain},
      {"scroll_frame", {{"imageId", text}, {"drain", optional_flag}, {"restart", optional_flag}}, async, Input::arguments, true},
      {"advance_scroll", {{"imageId", text}, {"upward", flag}}, plain},
      {"update_scroll_controls", {{"imageId", text}, {"state", scroll_controls}}, plain},
      {"scroll_layout", {{"compact", flag}}, plain},
      {"editor_image", {{"imageId", text}}, plain, Input::arguments, true},
      {"editor_output", {}, plain, Input::raw_body},
      {"editor_result_layout", {{"imageId", text}, {"show", flag}}, plain},
      {"export_image", {{"imageId", text}, {"action", text}}, plain},
      {"discard_image", {{"imageId", text}}, plain},
      {"resume_editor", {{"imageId", text}}, plain},
      {"close_editor", {}, plain},
      {"capture_save_location", {}, plain},
      {"update_capture_save_location", {}, plain},
      {"copy_text", {{"text", text}}, plain},
      {"read_selection", {}, plain},
      {"bind_shortcut", {{"value", text}}, plain},
      {"set_capture_shortcut", {{"value", text}}, plain},
      {"set_clipboard_shortcut", {{"value", text}}, plain},
      {"set_shortcut_recording", {{"active", flag}}, plain},
      {"speak", {{"text", text}, {"language", text}}, async},
      {"stop_speech", {}, plain},
      {"lookup_word", {{"word", text}}, plain},
      {"detect_language", {{"text", text}}, plain},
      {"get_preferences", {}, plain},
      {"save_preferences", {}, plain, Input::whole_record},
      {"settings_changed", {}, plain},
      {"ui_options", {}, plain},
      {"set_ui_option", {{"name", text}, {"value", any_json}, {"expectedOwner", optional_text}}, plain},
      {"library",
       {{"action", text}, {"source", optional_text}, {"result", optional_text}, {"selected", optional_pairs},
        {"expectedOwner", optional_text}},
       plain},
      {"favorite_state",
       {{"source", text}, {"result", text}, {"saved", optional_flag}, {"expectedOwner", optional_text}},
       plain},
      {"open_preferences", {{"tab", text}}, plain},
      {"drag_panel", {}, plain},
      {"size_panel", {{"height", number}}, plain},
      {"panel_pin", {{"pinned", flag}}, plain},
      {"permissions", {}, plain},
      {"privacy_settings", {{"screen", flag}}, plain},
      {"start_app_drag", {}, plain},
      {"reveal_app_in_finder", {}, plain},
      {"check_update", {}, async},
      {"release_info", {}, plain},
      {"open_project_site", {}, plain},
      {"install_update", {}, async},
      {"copy_diagnostics", {}, plain},
  };
  return commands;
}

}  // namespace

// The span views the static vector, so it stays valid for the whole run.
std::span<const CommandSpec> command_table() { return table(); }

const CommandSpec* find_command(std::string_view name) {
  const auto& commands = table();
  // This is an exact-name linear scan; the returned pointer points into the static table.
  auto it = std::ranges::find(commands, name, &CommandSpec::name);
  return it == commands.end() ? nullptr : &*it;
}

}  // namespace quilo
