// SPDX-License-Identifier: MIT
#include "personal/personal_translation.h"

#include "personal/profile_store.h"
#include "personal/provider_request.h"

namespace quilo {

Result<std::string> translate_with_profile(const PersonalPorts& ports, std::string_view profile_id,
                                           std::string_view text, std::string_view source, std::string_view target,
                                           std::stop_token stop) {
  Profile profile = TRY(profile_for(ports.store, profile_id));
  std::string key = TRY(read_credential(ports.keys, profile, stop));
  return request_translation(ports.http, profile, key, source, target, text, kProviderTimeout, stop);
}

Result<void> test_profile(const PersonalPorts& ports, std::string_view profile_id) {
  TRY(translate_with_profile(ports, profile_id, "Hello", "en", "ja"));
  return {};
}

}  // namespace quilo
