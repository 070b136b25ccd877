// SPDX-License-Identifier: MIT
// Translating through a personal profile: the profile and its key are read
// afresh for every request, so edits take effect with the next one.
#pragma once

#include <functional>
#include <stop_token>
#include <string>
#include <string_view>

#include "core/http_client.h"
#include "core/result.h"
#include "personal/credentials.h"
#include "personal/provider_request.h"
#include "storage/store.h"

namespace quilo {

// What a personal translation works with; each must outlive every call.
struct PersonalPorts {
  Store& store;
  const HttpClient& http;
  KeyAccess keys;
};

// Translates `text` from `source` to `target` with the profile `profile_id`:
// its errors (profile_for), the key's (start_reading_credential), then the
// provider's (start_request_translation, waiting kProviderTimeout).
// Returns once the key is being read, without waiting for the key or the
// provider; `done` runs once, on the clock's or the HTTP client's thread, so
// it must be short. "cancelled" once `stop`. Call it outside the blocking pool.
void start_translation_with_profile(const PersonalPorts& ports, std::string_view profile_id, std::string_view text,
                                    std::string_view source, std::string_view target, std::stop_token stop,
                                    ProviderDone done);

// start_translation_with_profile, waiting for its answer.
Result<std::string> translate_with_profile(const PersonalPorts& ports, std::string_view profile_id,
                                           std::string_view text, std::string_view source, std::string_view target,
                                           std::stop_token stop = {});

// A short real request ("Hello", English to Japanese) that shows whether the
// profile works; `done` hears null or the error, like
// start_translation_with_profile's.
void start_profile_test(const PersonalPorts& ports, std::string_view profile_id, std::function<void(Result<void>)> done);

}  // namespace quilo
