// SPDX-License-Identifier: MIT
#include "personal/personal_translation.h"

#include <future>

#include "personal/profile_store.h"

namespace quilo {

void start_translation_with_profile(const PersonalPorts& ports, std::string_view profile_id, std::string_view text,
                                    std::string_view source, std::string_view target, std::stop_token stop,
                                    ProviderDone done) {
  // The profile is read from the store on every call, so edits saved since the last request
  // already apply.
  auto profile = profile_for(ports.store, profile_id);
  // A missing profile is answered through `done` right here, on the caller's thread, before any
  // key read starts.
  if (!profile) return done(fail(profile.error()));
  start_reading_credential(
      ports.keys, *profile, stop,
      [&http = ports.http, profile = *profile, text = std::string(text), source = std::string(source),
       target = std::string(target), stop, done = std::move(done)](Result<std::string> key) {
        if (!key) return done(fail(key.error()));
        // The same stop token goes on to the provider request, so a cancel that comes after the
        // key has been read still ends the translation.
        start_request_translation(http, profile, *key, source, target, text, kProviderTimeout, stop, done);
      });
}

Result<std::string> translate_with_profile(const PersonalPorts& ports, std::string_view profile_id,
                                           std::string_view text, std::string_view source, std::string_view target,
                                           std::stop_token stop) {
  // answered.get() blocks until `done` has set the value, so this stack-held promise outlives its
  // only use.
  std::promise<Result<std::string>> translated;
  auto answered = translated.get_future();
  start_translation_with_profile(ports, profile_id, text, source, target, std::move(stop),
                                 [&translated](Result<std::string> answer) { translated.set_value(std::move(answer)); });
  return answered.get();
}

void start_profile_test(const PersonalPorts& ports, std::string_view profile_id, std::function<void(Result<void>)> done) {
  // The sample is fixed ("Hello", "en" to "ja", with no stop token). The translated text is
  // dropped, and only success or the error reaches `done`.
  start_translation_with_profile(ports, profile_id, "Hello", "en", "ja", {},
                                 [done = std::move(done)](Result<std::string> translation) {
                                   if (!translation) return done(fail(translation.error()));
                                   done({});
                                 });
}

}  // namespace quilo
