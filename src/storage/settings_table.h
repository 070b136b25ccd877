// SPDX-License-Identifier: MIT
// The named operations on the `settings` table, for a connection whose Store
// lock the caller holds (Store::locked), so that several of them, or a
// Transaction around them, belong together. Every failure is "storage_error".
#pragma once

#include <sqlite3.h>

#include <optional>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

#include "core/result.h"

namespace quilo {

// The value stored under `key`, or nullopt.
Result<std::optional<std::string>> get_setting(sqlite3* db, std::string_view key);
// Inserts or replaces the value of `key`.
Result<void> put_setting(sqlite3* db, std::string_view key, std::string_view value);
// Stores `value` under `key` only when the key has no value yet.
Result<void> put_setting_once(sqlite3* db, std::string_view key, std::string_view value);
// Removes `key` (only while it holds `value`, when one is given); true when
// a row went. An absent key is no error.
Result<bool> erase_setting(sqlite3* db, std::string_view key,
                           std::optional<std::string_view> value = std::nullopt);
// Every (key, value) whose key starts with `prefix`, in the order they were
// first stored.
Result<std::vector<std::pair<std::string, std::string>>> list_settings(sqlite3* db, std::string_view prefix);

}  // namespace quilo
