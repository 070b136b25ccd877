// SPDX-License-Identifier: MIT
// What the preferences view submits becomes a profile only through here:
// trimmed, checked and normalised, so stored profiles are always usable.
#pragma once

#include "core/result.h"
#include "personal/profile.h"

namespace quilo {

// The normalised profile, or the first rule it breaks, checked in this order:
//   "unknown_profile"  the id has no settings key;
//   "invalid_input"    name (after trimming) empty or over 80 characters,
//                      model empty or over 200 bytes, unknown protocol;
//   "invalid_endpoint" the endpoint is not a plain HTTPS URL (a host; no
//                      user, password, query or fragment; at most 2048 bytes);
//   "invalid_input"    a Gemini model that is more than ASCII letters,
//                      digits, ".", "_" and "-" once a "models/" prefix is gone.
// Name, model and endpoint are trimmed. With `base_url`, a chat-completions
// endpoint is a provider's base address: trailing slashes go and
// "/chat/completions" is appended unless already there.
Result<Profile> validate_profile(Profile profile, bool base_url);

}  // namespace quilo
