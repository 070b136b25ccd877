// SPDX-License-Identifier: MIT
// Every key of the `settings` table, in one place. A module reads and writes
// only its own keys, always through these names.
#pragma once

#include <string>
#include <string_view>

namespace quilo::settings_key {

// The preferences record (storage).
inline constexpr std::string_view preferences = "preferences";
// Interface options (storage): "ui_" followed by the option's name.
inline constexpr std::string_view ui_option_prefix = "ui_";
inline constexpr std::string_view ui_appearance = "ui_appearance";
inline constexpr std::string_view ui_service = "ui_service";
inline constexpr std::string_view ui_services = "ui_services";
// Whether the owner's translations are kept in the history.
inline std::string ui_remember(std::string_view owner) { return "ui_remember:" + std::string(owner); }
// The capture and clipboard shortcuts (selection), the capture folder (capture).
inline constexpr std::string_view capture_shortcut = "capture_shortcut";
inline constexpr std::string_view clipboard_shortcut = "clipboard_shortcut";
inline constexpr std::string_view capture_directory = "captureDirectory";
// Personal provider profiles (personal): the profile's id, "personal:" and a UUID.
inline constexpr std::string_view personal_profile_prefix = "personal:";
// The official service's session and this installation's ids (account).
inline constexpr std::string_view official_session = "official_session_v1";
inline constexpr std::string_view official_session_owner = "official_session_owner_v1";
inline constexpr std::string_view official_guest_epoch = "official_guest_epoch_v1";
inline constexpr std::string_view device_id = "device_id";
inline constexpr std::string_view guest_device_id = "guest_device_id";

}  // namespace quilo::settings_key
