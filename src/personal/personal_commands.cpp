// SPDX-License-Identifier: MIT
#include "personal/personal_commands.h"

#include <memory>
#include <optional>

#include "personal/profile_store.h"
#include "personal/profile_validation.h"

namespace quilo {

namespace {

std::string text_argument(const CommandCall& call, const char* key) { return call.args[key].get<std::string>(); }

Json profile_json(const Profile& profile) { return Json(encode_profile(profile)); }

// Runs `job` on the blocking pool and answers its result from there: the
// keyring may take its time, and no other thread waits for it.
void answer_from_blocking_pool(const PersonalPorts& ports, Responder respond, std::function<Result<Json>()> job) {
  ports.keys.blocking_pool.post([respond = std::move(respond), job = std::move(job)] {
    auto answer = job();
    if (!answer) return respond(fail(answer.error()));
    respond(std::move(*answer));
  });
}

void save_profile(std::shared_ptr<const PersonalPorts> ports, EventSink& events, const CommandCall& call,
                  Responder respond) {
  auto validated = [&]() -> Result<Profile> {
    Profile submitted = TRY(decode_profile(call.args["profile"]));
    bool base_url = call.args.contains("baseUrl") && call.args["baseUrl"].get<bool>();
    return validate_profile(std::move(submitted), base_url);
  }();
  if (!validated) return respond(fail(validated.error()));
  std::optional<std::string> key;
  if (call.args.contains("key")) key = text_argument(call, "key");

  answer_from_blocking_pool(*ports, respond, [ports, &events, profile = *validated, key]() -> Result<Json> {
    // The key first: a profile whose key could not be kept is not saved.
    if (key) TRY(store_key(ports->keys.secrets, profile, *key));
    TRY(write_profile(ports->store, profile));
    // The profile is saved; a window that misses the news reads it on its next open.
    events.notify_all("settings-changed");
    return profile_json(profile);
  });
}

}  // namespace

void bind_personal_commands(Dispatcher& dispatcher, PersonalPorts ports, EventSink& events) {
  auto p = std::make_shared<const PersonalPorts>(ports);
  dispatcher.bind("list_personal_profiles", [p](const CommandCall&) -> Result<Reply> {
    Json list = Json::array();
    for (const Profile& profile : TRY(list_profiles(p->store))) list.push_back(profile_json(profile));
    return list;
  });
  dispatcher.bind("get_personal_profile", [p](const CommandCall& call) -> Result<Reply> {
    return profile_json(TRY(profile_for(p->store, text_argument(call, "profileId"))));
  });
  dispatcher.bind_deferred("save_personal_profile", [p, &events](const CommandCall& call, Responder respond) {
    save_profile(p, events, call, std::move(respond));
  });
  dispatcher.bind_deferred("test_personal_profile", [p](const CommandCall& call, Responder respond) {
    start_profile_test(*p, text_argument(call, "profileId"), [respond](Result<void> tested) {
      if (!tested) return respond(fail(tested.error()));
      respond(Json());
    });
  });
  dispatcher.bind_deferred("store_personal_key", [p](const CommandCall& call, Responder respond) {
    auto profile = profile_for(p->store, text_argument(call, "profileId"));
    if (!profile) return respond(fail(profile.error()));
    answer_from_blocking_pool(*p, respond, [p, profile = *profile, key = text_argument(call, "key")]() -> Result<Json> {
      TRY(store_key(p->keys.secrets, profile, key));
      return Json();
    });
  });
  dispatcher.bind_deferred("delete_personal_key", [p](const CommandCall& call, Responder respond) {
    auto profile = profile_for(p->store, text_argument(call, "profileId"));
    if (!profile) return respond(fail(profile.error()));
    answer_from_blocking_pool(*p, respond, [p, profile = *profile]() -> Result<Json> {
      TRY(p->keys.secrets.remove(credential_service(profile)));
      return Json();
    });
  });
}

}  // namespace quilo
