// SPDX-License-Identifier: MIT
// Profiles in the settings table, one JSON record per key (profile_key).
// Nothing is cached: every read sees the last write.
#pragma once

#include <string_view>
#include <vector>

#include "core/result.h"
#include "personal/profile.h"
#include "storage/store.h"

namespace quilo {

// The stored profile of `id`; for "personal" with nothing stored, the
// default profile. "unknown_profile" for an id without a settings key or a
// "personal:" id with nothing stored; "storage_error" when the store fails
// or the record does not parse.
Result<Profile> profile_for(Store& store, std::string_view id);

// "personal" first (stored or default), then every stored "personal:" profile
// in the order they were first saved. "storage_error" when any fails to read.
Result<std::vector<Profile>> list_profiles(Store& store);

// Stores the profile under its key, replacing the old record in place so it
// keeps its position in the list. "unknown_profile" for an id without a key;
// "storage_error" when the write fails.
Result<void> write_profile(Store& store, const Profile& profile);

}  // namespace quilo
