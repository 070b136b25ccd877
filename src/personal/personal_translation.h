// SPDX-License-Identifier: MIT
// Translating through a personal profile: the profile and its key are read
// afresh for every request, so edits take effect with the next one.
#pragma once

#include <stop_token>
#include <string>
#include <string_view>

#include "core/http_client.h"
#include "core/result.h"
#include "personal/credentials.h"
#include "storage/store.h"

namespace quilo {

// What a personal translation works with; each must outlive every call.
struct PersonalPorts {
  Store& store;
  const HttpClient& http;
  KeyAccess keys;
};

// Translates `text` from `source` to `target` with the profile `profile_id`:
// its errors (profile_for), the key's (read_credential), then the
// provider's (request_translation, waiting kProviderTimeout). Blocks; call it
// from a worker thread outside the blocking pool. "cancelled" once `stop`.
Result<std::string> translate_with_profile(const PersonalPorts& ports, std::string_view profile_id,
                                           std::string_view text, std::string_view source, std::string_view target,
                                           std::stop_token stop = {});

// A short real request ("Hello", English to Japanese) that shows whether the
// profile works; the translation itself is dropped.
Result<void> test_profile(const PersonalPorts& ports, std::string_view profile_id);

}  // namespace quilo
