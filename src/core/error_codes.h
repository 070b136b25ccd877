// SPDX-License-Identifier: MIT
// Every error code the program answers, in one list. The page turns a code
// into words through its own table (ui/src/model/error-messages.ts); a code
// marked `shown` has its own message there, every other one gets the
// calling view's generic message. A test holds this list, the page's table
// and the codes the sources fail() with in step.
#pragma once

#include <algorithm>
#include <string_view>

namespace quilo {

// Each code in the table carries one of these two values. It says only how the page words the
// code; it does not say how serious the error is.
enum class PageMessage { shown, generic };

// One entry of the table. The string_view points at a string literal with static storage, so the
// entry is a literal type. That lets the whole list be one inline constexpr array in this header,
// shared by every translation unit that includes it.
struct ErrorCode {
  // The exact text of the code. Matching is byte for byte and case-sensitive, so "Timeout" or
  // "time_out" finds nothing.
  std::string_view code;
  // Whether the page has a message of its own for this code or falls back to the view's generic
  // one.
  PageMessage message;
};

// Alphabetical. Some codes only come from the gateway and are passed on as
// they arrive (access_denied, budget_limit, content_rejected, daily_limit,
// input_too_long, invalid_code, period_missing, provider_unavailable,
// safety_cooldown).
inline constexpr ErrorCode error_codes[] = {
    {"access_denied", PageMessage::shown},
    {"accessibility_unavailable", PageMessage::generic},
    {"account_changed", PageMessage::shown},
    {"account_sync_pending", PageMessage::shown},
    {"app_bundle_unavailable", PageMessage::generic},
    {"apple_failed", PageMessage::shown},
    {"apple_language", PageMessage::shown},
    {"apple_unavailable", PageMessage::shown},
    {"bind_failed", PageMessage::generic},
    {"budget_limit", PageMessage::shown},
    {"busy", PageMessage::shown},
    {"cancelled", PageMessage::generic},
    {"capture_failed", PageMessage::generic},
    {"clipboard_error", PageMessage::generic},
    {"config_thread", PageMessage::generic},
    {"content_rejected", PageMessage::shown},
    {"daily_limit", PageMessage::shown},
    {"decrypt_failed", PageMessage::generic},
    {"dictionary_error", PageMessage::generic},
    {"directory_unavailable", PageMessage::generic},
    {"display_unavailable", PageMessage::generic},
    {"distinct_languages", PageMessage::generic},
    {"drag_unavailable", PageMessage::generic},
    {"empty_clipboard", PageMessage::generic},
    {"encode_failed", PageMessage::generic},
    {"encrypt_failed", PageMessage::generic},
    {"export_failed", PageMessage::generic},
    {"extract_failed", PageMessage::generic},
    {"folder_in_use", PageMessage::generic},
    {"gateway_unavailable", PageMessage::shown},
    {"guest_unavailable", PageMessage::shown},
    {"incomplete", PageMessage::shown},
    {"input_too_long", PageMessage::shown},
    {"invalid_code", PageMessage::shown},
    {"invalid_directory", PageMessage::generic},
    {"invalid_endpoint", PageMessage::shown},
    {"invalid_image", PageMessage::generic},
    {"invalid_input", PageMessage::shown},
    {"invalid_json", PageMessage::generic},
    {"invalid_key", PageMessage::shown},
    {"invalid_link", PageMessage::generic},
    {"invalid_main_window", PageMessage::generic},
    {"invalid_shortcut", PageMessage::generic},
    {"invalid_version", PageMessage::generic},
    {"invalid_window", PageMessage::generic},
    {"io_error", PageMessage::generic},
    {"keychain_authorization", PageMessage::shown},
    {"keychain_error", PageMessage::shown},
    {"login_required", PageMessage::generic},
    {"missing_entry", PageMessage::generic},
    {"missing_key", PageMessage::shown},
    {"missing_main_window", PageMessage::generic},
    {"missing_url", PageMessage::generic},
    {"native_callback_failed", PageMessage::generic},
    {"network_error", PageMessage::shown},
    {"no_data_folder", PageMessage::generic},
    {"no_selection", PageMessage::generic},
    {"no_text", PageMessage::generic},
    {"output_too_large", PageMessage::generic},
    {"period_missing", PageMessage::shown},
    {"permission_denied", PageMessage::generic},
    {"provider_error", PageMessage::shown},
    {"provider_unavailable", PageMessage::shown},
    {"random_failed", PageMessage::generic},
    {"rate_limited", PageMessage::shown},
    {"response_too_large", PageMessage::generic},
    {"safety_cooldown", PageMessage::shown},
    {"session_expired", PageMessage::shown},
    {"shortcut_conflict", PageMessage::generic},
    {"signed_out", PageMessage::generic},
    {"spawn_failed", PageMessage::generic},
    {"speech_unavailable", PageMessage::generic},
    {"storage_error", PageMessage::shown},
    {"system_error", PageMessage::generic},
    {"timeout", PageMessage::shown},
    {"unknown_profile", PageMessage::shown},
    {"unsupported_settings_version", PageMessage::generic},
    {"update_check_failed", PageMessage::generic},
    {"update_feed_unconfigured", PageMessage::generic},
    {"usage", PageMessage::generic},
    {"voice_unavailable", PageMessage::generic},
    {"window_closed", PageMessage::generic},
    {"window_error", PageMessage::generic},
};

// Looks a code up in error_codes and answers a pointer to its entry, or nullptr when the code is
// not listed. No entry is empty, so an empty code also gives nullptr. Because the function is
// constexpr, it can run at compile time, for instance inside a static_assert. For example,
// find_error_code("timeout") points at the entry marked shown, while find_error_code("time_out")
// gives nullptr.
constexpr const ErrorCode* find_error_code(std::string_view code) {
  // A linear walk from the front. The projection compares each entry's code with the argument, and
  // the first match wins. The search does not rely on the alphabetical order, so an entry out of
  // place is still found, and a duplicate code would always answer its first entry.
  auto found = std::ranges::find(error_codes, code, &ErrorCode::code);
  // &*found turns the iterator into a pointer to the array element itself. The array has static
  // storage, so the pointer stays valid for the whole run of the program.
  return found == std::ranges::end(error_codes) ? nullptr : &*found;
}

}  // namespace quilo
