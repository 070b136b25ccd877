// SPDX-License-Identifier: MIT
// The 32-byte key that encrypts the stored account token, kept in the file
// "official-session.key" of the data folder, readable by its owner only.
#pragma once

#include <filesystem>
#include <string>

#include "core/result.h"

namespace quilo {

inline constexpr const char* kSessionKeyFile = "official-session.key";

// The key for decrypting: "session_expired" when there is no key file (every
// stored session is then unreadable), "storage_error" for a file that is not
// exactly 32 bytes, cannot be read, is a symbolic link, or is not a plain file
// of this user closed to everyone else.
Result<std::string> read_session_key(const std::filesystem::path& folder);

// The key for saving a session, created when missing. Creation writes a
// temporary file and moves it into place without replacing: when two first
// sign-ins race, both end up with the file that won; the folder is synced
// after the move so the key survives a crash. "storage_error" on a
// file failure.
Result<std::string> session_key_for_saving(const std::filesystem::path& folder);

}  // namespace quilo
