// SPDX-License-Identifier: MIT
// The library: the user's translation history ("recent") and favourites
// ("favorite") as pairs of source text and translation, kept per owner in the
// table `scoped_clips`. History keeps an owner's newest 100 pairs;
// favourites are unlimited. A pair occurs at most once per owner and kind.
//
// Every operation runs on a connection whose Store lock the caller holds;
// each answers "storage_error" when SQLite fails.
#pragma once

#include <sqlite3.h>

#include <string>
#include <string_view>
#include <vector>

#include "core/result.h"

namespace quilo {

// The two lists, as stored in the `kind` column.
inline constexpr std::string_view recent_kind = "recent";
inline constexpr std::string_view favorite_kind = "favorite";

struct Clip {
  std::string kind;  // recent_kind or favorite_kind
  std::string source;
  std::string result;
};

// Creates the table and its index when missing; cheap when they exist, so
// every library operation starts with it.
Result<void> ensure_clips(sqlite3* db);

// Whether the owner switched "remember" on: the setting "ui_remember:<owner>"
// holds exactly the text true.
Result<bool> remember_history(sqlite3* db, std::string_view owner);

// Records a finished translation as the owner's newest history entry (an
// equal pair moves to the top) and trims that owner's history to its newest
// 100, all in one transaction of its own. False, with nothing changed, when
// the owner does not remember history or either text is blank. On failure
// nothing is changed.
Result<bool> record_recent(sqlite3* db, std::string_view owner, std::string_view source, std::string_view result);

// Stores the pair as the owner's newest favourite; an equal one moves to the top.
Result<void> put_favorite_on_top(sqlite3* db, std::string_view owner, std::string_view source, std::string_view result);
// Stores the pair as a favourite unless it is one; an existing one keeps its place.
Result<void> keep_favorite(sqlite3* db, std::string_view owner, std::string_view source, std::string_view result);
// Removes the favourite; a missing one is not an error.
Result<void> remove_favorite(sqlite3* db, std::string_view owner, std::string_view source, std::string_view result);
// Whether the pair is one of the owner's favourites.
Result<bool> is_favorite(sqlite3* db, std::string_view owner, std::string_view source, std::string_view result);

// Removes every entry of `kind` of the owner.
Result<void> clear_clips(sqlite3* db, std::string_view owner, std::string_view kind);
// Removes the owner's entries of `kind` equal to one of `pairs`, a JSON array
// of [source, result] arrays; pairs that are not stored are ignored.
Result<void> delete_clips(sqlite3* db, std::string_view owner, std::string_view kind, std::string_view pairs);

// The owner's history and favourites in one list, newest first.
Result<std::vector<Clip>> list_clips(sqlite3* db, std::string_view owner);

}  // namespace quilo
