// SPDX-License-Identifier: MIT
#include "storage/preference_commands.h"

#include <optional>
#include <set>

#include "storage/library.h"
#include "storage/settings_keys.h"
#include "storage/settings_table.h"

namespace quilo {

namespace {

// The stored record, the defaults when none is stored, or nullopt when the
// stored text no longer decodes; a database failure is "storage_error".
Result<std::optional<Preferences>> read_stored_preferences(Store& store) {
  auto stored = TRY(store.read(settings_key::preferences));
  if (!stored) return Preferences{};
  auto parsed = parse_json(*stored);
  if (!parsed) return std::nullopt;
  auto record = decode_preferences(*parsed);
  if (!record) return std::nullopt;
  return *record;
}

Result<Preferences> get_preferences(Store& store) {
  auto record = TRY(read_stored_preferences(store));
  // A damaged record is reported, never silently replaced by the defaults.
  if (!record) return fail("storage_error", "stored preferences do not decode");
  return *record;
}

Result<void> save_preferences(PreferenceServices& s, const Json& argument) {
  auto record = decode_preferences(argument);
  if (!record) return fail(record.error());
  if (record->first_language == record->second_language) return fail("distinct_languages");
  // A whole valid record may replace a damaged one, or the user could never
  // leave that state; the binding in force is then unknown, so the new
  // record's shortcut is bound as if it had changed.
  std::optional<Preferences> current = TRY(read_stored_preferences(s.store));
  bool rebound = !current || record->shortcut != current->shortcut;
  if (rebound) TRY(s.selection_shortcut.bind(record->shortcut));
  auto written = s.store.write(settings_key::preferences, encode_preferences(*record));
  if (!written && rebound && current) {
    // Keep the binding in step with the record that is still stored; if even
    // that fails there is nothing better to restore.
    (void)s.selection_shortcut.bind(current->shortcut);
  }
  return written;
}

Result<Json> ui_options(PreferenceServices& s) {
  return s.store.locked([&](sqlite3* db) -> Result<Json> {
    Owner owner = TRY(s.owners.current_owner(db));
    Json options = {{"appearance", "system"}, {"remember", false}, {"owner", owner ? Json(*owner) : Json()}};
    if (owner) options["remember"] = TRY(remember_history(db, *owner));
    for (std::string_view key : {settings_key::ui_service, settings_key::ui_services, settings_key::ui_appearance}) {
      auto stored = TRY(get_setting(db, key));
      if (!stored) continue;
      // A value that no longer parses is skipped: the option falls back to its default.
      if (auto value = parse_json(*stored)) {
        options[std::string(key.substr(settings_key::ui_option_prefix.size()))] = std::move(*value);
      }
    }

    Json services = options.contains("services") && options["services"].is_array() ? options["services"]
                    : options.contains("service") && options["service"].is_string()
                        ? Json::array({options["service"]})
                        : Json::array({"official"});
    bool apple = s.services.apple_available();
    Json kept = Json::array();
    for (Json& service : services) {
      if (service.is_string() && (apple || service != "apple")) kept.push_back(std::move(service));
    }
    options["services"] = std::move(kept);
    return options;
  });
}

Result<void> check_option(PreferenceServices& s, std::string_view name, const Json& value) {
  if (name == "appearance") {
    if (value == "dark" || value == "light" || value == "system") return {};
  } else if (name == "service") {
    if (value.is_string()) return s.services.validate_service(value.get<std::string>());
  } else if (name == "services") {
    if (!value.is_array()) return fail("invalid_input");
    std::set<std::string> seen;
    for (const Json& service : value) {
      if (!service.is_string() || !seen.insert(service.get<std::string>()).second) return fail("invalid_input");
    }
    for (const Json& service : value) TRY(s.services.validate_service(service.get<std::string>()));
    return {};
  } else if (name == "remember") {
    if (value.is_boolean()) return {};
  }
  return fail("invalid_input");
}

Result<void> set_ui_option(PreferenceServices& s, const Json& args) {
  std::string name = args["name"].get<std::string>();
  const Json& value = args["value"];
  TRY(check_option(s, name, value));
  std::optional<std::string> expected;
  if (args.contains("expectedOwner")) expected = args["expectedOwner"].get<std::string>();

  TRY(s.store.locked([&](sqlite3* db) -> Result<void> {
    std::string key = std::string(settings_key::ui_option_prefix) + name;
    if (name == "remember") {
      Owner current = TRY(s.owners.current_owner(db));
      key = settings_key::ui_remember(TRY(require_owner(current, expected, /*strict=*/true)));
    }
    return put_setting(db, key, dump_json(value));
  }));

  if (name == "appearance") s.theme.apply_theme(appearance_theme(value));
  // The option is stored; a panel that misses the news re-reads on its next open.
  s.events.notify("main", "settings-changed");
  return {};
}

template <class F>
CommandHandler answering_null(F body) {
  return [body = std::move(body)](const CommandCall& call) -> Result<Reply> {
    TRY(body(call));
    return Json();
  };
}

}  // namespace

void bind_preference_commands(Dispatcher& dispatcher, PreferenceServices services) {
  auto s = std::make_shared<PreferenceServices>(services);
  dispatcher.bind("get_preferences", [s](const CommandCall&) -> Result<Reply> {
    auto record = TRY(get_preferences(s->store));
    return TRY(parse_json(encode_preferences(record)));
  });
  dispatcher.bind("save_preferences", answering_null([s](const CommandCall& call) { return save_preferences(*s, call.args); }));
  dispatcher.bind("settings_changed", answering_null([s](const CommandCall&) -> Result<void> {
    return s->events.emit_to("main", "settings-changed", Json());
  }));
  dispatcher.bind("ui_options", [s](const CommandCall&) -> Result<Reply> { return TRY(ui_options(*s)); });
  dispatcher.bind("set_ui_option", answering_null([s](const CommandCall& call) { return set_ui_option(*s, call.args); }));
}

}  // namespace quilo
