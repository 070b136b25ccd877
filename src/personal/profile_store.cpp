// SPDX-License-Identifier: MIT
#include "personal/profile_store.h"

#include "storage/settings_keys.h"
#include "storage/settings_table.h"
#include "storage/sqlite.h"

namespace quilo {

namespace {

// Any fault in a stored record, whether it is not JSON or lacks a field, becomes "storage_error".
// This keeps it apart from the "invalid_input" returned for a submitted profile.
Result<Profile> parse_stored(std::string_view text) {
  auto json = parse_json(text);
  if (!json) return fail("storage_error", "a stored profile is not JSON");
  auto profile = decode_profile(*json);
  if (!profile) return fail("storage_error", "a stored profile is malformed");
  return profile;
}

}  // namespace

Result<Profile> profile_for(Store& store, std::string_view id) {
  std::string key = TRY(profile_key(id));
  auto stored = TRY(store.read(key));
  // A stored record wins even for "personal", so the built-in default applies only until that
  // profile is first saved.
  if (stored) return parse_stored(*stored);
  if (id == kDefaultProfileId) return default_profile();
  return fail("unknown_profile");
}

Result<std::vector<Profile>> list_profiles(Store& store) {
  // Going through profile_for puts "personal" first, whether it is stored or built in, and a bad
  // record for it fails the list.
  std::vector<Profile> profiles{TRY(profile_for(store, kDefaultProfileId))};
  // The custom rows are read in a single locked access to the database.
  TRY(store.locked([&](sqlite3* db) -> Result<void> {
    // Row order is first-save order: writes update rows in place.
    for (const auto& [key, value] : TRY(list_settings(db, settings_key::personal_profile_prefix))) {
      // One unreadable row fails the whole list.
      profiles.push_back(TRY(parse_stored(value)));
    }
    return {};
  }));
  return profiles;
}

Result<void> write_profile(Store& store, const Profile& profile) {
  std::string key = TRY(profile_key(profile.id));
  // The record is the encoded JSON, so its members keep encode_profile's order.
  return store.write(key, dump_json(encode_profile(profile)));
}

}  // namespace quilo
