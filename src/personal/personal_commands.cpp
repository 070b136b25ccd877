// SPDX-License-Identifier: MIT
#include "personal/personal_commands.h"

#include <memory>
#include <optional>

#include "personal/blocking_call.h"
#include "personal/profile_store.h"
#include "personal/profile_validation.h"

namespace quilo {

namespace {

std::string text_argument(const CommandCall& call, const char* key) { return call.args[key].get<std::string>(); }

Json profile_json(const Profile& profile) { return Json(encode_profile(profile)); }

Result<Json> save_profile(const PersonalPorts& ports, EventSink& events, const CommandCall& call) {
  Profile submitted = TRY(decode_profile(call.args["profile"]));
  bool base_url = call.args.contains("baseUrl") && call.args["baseUrl"].get<bool>();
  Profile profile = TRY(validate_profile(std::move(submitted), base_url));
  std::optional<std::string> key;
  if (call.args.contains("key")) key = text_argument(call, "key");

  return call_on(ports.keys.blocking_pool, [&]() -> Result<Json> {
    // The key first: a profile whose key could not be kept is not saved.
    if (key) TRY(store_key(ports.keys.secrets, profile, *key));
    TRY(write_profile(ports.store, profile));
    // The profile is saved; a window that misses the news reads it on its next open.
    events.emit_all("settings-changed", Json());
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
  dispatcher.bind("save_personal_profile", [p, &events](const CommandCall& call) -> Result<Reply> {
    return TRY(save_profile(*p, events, call));
  });
  dispatcher.bind_deferred("test_personal_profile", [p](const CommandCall& call, Responder respond) {
    start_profile_test(*p, text_argument(call, "profileId"), [respond](Result<void> tested) {
      if (!tested) return respond(fail(tested.error()));
      respond(Json());
    });
  });
  dispatcher.bind("store_personal_key", [p](const CommandCall& call) -> Result<Reply> {
    Profile profile = TRY(profile_for(p->store, text_argument(call, "profileId")));
    TRY(write_credential(p->keys, profile, text_argument(call, "key")));
    return Json();
  });
  dispatcher.bind("delete_personal_key", [p](const CommandCall& call) -> Result<Reply> {
    Profile profile = TRY(profile_for(p->store, text_argument(call, "profileId")));
    TRY(delete_credential(p->keys, profile));
    return Json();
  });
}

}  // namespace quilo
