// SPDX-License-Identifier: MIT
#include "personal/personal_commands.h"

#include <memory>
#include <optional>

#include "dispatch/handler_io.h"
#include "personal/profile_store.h"
#include "personal/profile_validation.h"

namespace quilo {

namespace {

// Every reply that lists or returns a profile gets its members in encode_profile's order: id,
// name, endpoint, protocol, model.
Json profile_json(const Profile& profile) { return Json(encode_profile(profile)); }

// Decoding and validation run here on the caller's thread, so a bad profile is answered at once
// without the pool; only the key and the record writes are posted to the blocking pool.
void save_profile(std::shared_ptr<const PersonalPorts> ports, EventSink& events, const CommandCall& call,
                  Responder respond) {
  auto validated = [&]() -> Result<Profile> {
    Profile submitted = TRY(decode_profile(call.args["profile"]));
    // "baseUrl" is optional. When it is true, validate_profile treats a chat-completions endpoint
    // as a base URL and appends "/chat/completions" to it.
    bool base_url = call.args.contains("baseUrl") && call.args["baseUrl"].get<bool>();
    return validate_profile(std::move(submitted), base_url);
  }();
  // A decode or validation failure ("invalid_input", "invalid_endpoint", "unknown_profile") is
  // answered here, and nothing is stored.
  if (!validated) return respond(fail(validated.error()));
  // Without "key", the stored key stays as it is. With "key", even a blank one, the key goes to
  // store_key. That call rejects a blank key with "missing_key", and then the profile is not
  // written either.
  std::optional<std::string> key;
  if (call.args.contains("key")) key = text_arg(call, "key");

  // On the blocking pool: the keyring may take its time, and no other thread waits for it.
  answer_from(ports->keys.blocking_pool, "save_personal_profile", respond,
              [ports, &events, profile = *validated, key]() -> Result<Json> {
    // The key first: a profile whose key could not be kept is not saved.
    if (key) TRY(store_key(ports->keys.secrets, profile, *key));
    // If this write fails, the key stored just before stays in the secret store under the
    // profile's credential service.
    TRY(write_profile(ports->store, profile));
    // The profile is saved; a window that misses the news reads it on its next open.
    events.notify_all("settings-changed");
    // The reply is the validated profile, so the caller sees the trimmed fields and any endpoint
    // or model that validation rewrote.
    return profile_json(profile);
  });
}

}  // namespace

void bind_personal_commands(Dispatcher& dispatcher, PersonalPorts ports, EventSink& events) {
  // Every handler holds this one shared copy, so jobs still queued on the pool keep it alive. The
  // store, client, pool and secret store it refers to are not owned by it.
  auto p = std::make_shared<const PersonalPorts>(ports);
  dispatcher.bind("list_personal_profiles", [p](const CommandCall&) -> Result<Reply> {
    Json list = Json::array();
    // The list fails as a whole if any one stored profile fails to read.
    for (const Profile& profile : TRY(list_profiles(p->store))) list.push_back(profile_json(profile));
    return list;
  });
  dispatcher.bind("get_personal_profile", [p](const CommandCall& call) -> Result<Reply> {
    return profile_json(TRY(profile_for(p->store, text_arg(call, "profileId"))));
  });
  dispatcher.bind_deferred("save_personal_profile", [p, &events](const CommandCall& call, Responder respond) {
    save_profile(p, events, call, std::move(respond));
  });
  dispatcher.bind_deferred("test_personal_profile", [p](const CommandCall& call, Responder respond) {
    // The test runs with an empty stop token, so nothing can cancel it. Its reply is null on
    // success, or else the profile, key or provider error.
    start_profile_test(*p, text_arg(call, "profileId"), [respond](Result<void> tested) { respond(as_reply(tested)); });
  });
  dispatcher.bind_deferred("store_personal_key", [p](const CommandCall& call, Responder respond) {
    // The profile is looked up before anything is posted. An unknown id fails without the pool,
    // and the key's service depends on the profile's stored endpoint.
    auto profile = profile_for(p->store, text_arg(call, "profileId"));
    if (!profile) return respond(fail(profile.error()));
    answer_from(p->keys.blocking_pool, "store_personal_key", respond,
                [p, profile = *profile, key = text_arg(call, "key")]() -> Result<Json> {
      TRY(store_key(p->keys.secrets, profile, key));
      return Json();
    });
  });
  dispatcher.bind_deferred("delete_personal_key", [p](const CommandCall& call, Responder respond) {
    auto profile = profile_for(p->store, text_arg(call, "profileId"));
    if (!profile) return respond(fail(profile.error()));
    answer_from(p->keys.blocking_pool, "delete_personal_key", respond, [p, profile = *profile]() -> Result<Json> {
      TRY(p->keys.secrets.remove(credential_service(profile)));
      return Json();
    });
  });
}

}  // namespace quilo
