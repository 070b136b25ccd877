// SPDX-License-Identifier: MIT
// What our side adds to one personal translation, against a fake provider
// on loopback that answers at once: request start → translation returned.
// The key lives in a real Secret Service, so run it inside a keyring session:
//   tests/personal/with_keyring build/bench/personal_translation_bench
#include <filesystem>

#include "latency.h"
#include "personal/personal_translation.h"
#include "personal/profile_store.h"
#include "personal/provider_request.h"
#include "personal/secret_service_store.h"
#include "support/fake_provider.h"
#include "support/temp_dir.h"

using namespace quilo;

int main() {
  test::FakeProvider provider("openai-chat-completions");
  if (!provider.start()) return 1;
  std::filesystem::path ca = provider.ca_file();
  auto http = CurlHttpClient::with_extra_ca({&ca, 1});
  test::TempDir dir;
  auto store = Store::open(dir.path());
  if (!http || !store) return 1;

  Profile profile{.id = "personal:0f8fad5b-d9cb-469f-a165-70867728950e",
                  .name = "bench",
                  .endpoint = provider.endpoint(),
                  .protocol = "openai-chat-completions",
                  .model = "bench-model"};
  SystemClock clock;
  SecretServiceStore secrets(clock);
  WorkerPool blocking_pool(4);
  if (!write_profile(**store, profile) || !secrets.store(credential_service(profile), "test-key")) {
    std::printf("needs a keyring session: tests/personal/with_keyring %s\n", "build/bench/personal_translation_bench");
    return 1;
  }
  PersonalPorts ports{**store, *http, {secrets, blocking_pool, clock}};
  const std::string text = "The quick brown fox jumps over the lazy dog.";

  bench::measure("personal translation (profile, key, HTTPS exchange, answer)", 1000, 20,
                 [&] { return translate_with_profile(ports, profile.id, text, "en", "zh-Hans").has_value(); });
  bench::measure("  of which the HTTPS exchange with request and answer", 1000, 20, [&] {
    return request_translation(*http, profile, "test-key", "en", "zh-Hans", text, kProviderTimeout).has_value();
  });
  bench::measure("  of which the key read from the Secret Service", 1000, 20,
                 [&] { return read_credential(ports.keys, profile).has_value(); });
  bench::measure("  of which the profile read from the settings", 1000, 20,
                 [&] { return profile_for(**store, profile.id).has_value(); });
  // Leaves the keyring as it was; an item left behind by a failure is harmless.
  (void)secrets.remove(credential_service(profile));
}
