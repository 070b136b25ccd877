// SPDX-License-Identifier: MIT
#include "storage/library_commands.h"

#include "core/unicode_text.h"
#include "storage/library.h"

namespace quilo {

namespace {

std::optional<std::string> optional_text(const Json& args, const char* key) {
  if (!args.contains(key)) return std::nullopt;
  return args[key].get<std::string>();
}

// Carries out an action that changes the owner's library. False when nothing
// was recorded (history off, or a blank pair), which answers null.
Result<bool> change_library(sqlite3* db, const std::string& owner, const std::string& action, const Json& args) {
  auto source = optional_text(args, "source");
  auto result = optional_text(args, "result");
  if (action == "recent") {
    if (!source || !result) return fail("invalid_input");
    return record_recent(db, owner, *source, *result);
  }
  if (action == "favorite") {
    if (!source || !result || is_blank(*source) || is_blank(*result)) return fail("invalid_input");
    TRY(put_favorite_on_top(db, owner, *source, *result));
    return true;
  }
  if (action == "clear_recent" || action == "clear_favorite") {
    TRY(clear_clips(db, owner, action == "clear_recent" ? recent_kind : favorite_kind));
    return true;
  }
  if (action == "delete_recent" || action == "delete_favorites") {
    if (!args.contains("selected")) return fail("invalid_input");
    TRY(delete_clips(db, owner, action == "delete_recent" ? recent_kind : favorite_kind, dump_json(args["selected"])));
    return true;
  }
  return fail("invalid_input");
}

Json entries(std::vector<Clip> clips, const std::string& owner) {
  Json list = Json::array();
  list.get_ref<Json::array_t&>().reserve(clips.size());
  for (Clip& clip : clips) {
    Json entry = Json::object();
    entry["owner"] = owner;
    entry["kind"] = std::move(clip.kind);
    entry["source"] = std::move(clip.source);
    entry["result"] = std::move(clip.result);
    list.push_back(std::move(entry));
  }
  return list;
}

Result<Json> library(LibraryServices& s, const Json& args) {
  std::string action = args["action"].get<std::string>();
  auto expected = optional_text(args, "expectedOwner");
  bool listing = action == "list";
  bool changed = false;
  // The owner is read under the same lock as the rows, so it cannot change
  // between the check and the write.
  Json answer = TRY(s.store.locked([&](sqlite3* db) -> Result<Json> {
    Owner current = TRY(s.owners.current_owner(db));
    // An account whose identity is not confirmed yet has nothing to show.
    if (listing && !current) return Json::array();
    std::string owner = TRY(require_owner(current, expected, /*strict=*/!listing));
    TRY(ensure_clips(db));
    if (!listing) {
      if (!TRY(change_library(db, owner, action, args))) return Json();
      changed = true;
    }
    return entries(TRY(list_clips(db, owner)), owner);
  }));
  // Announced after the lock is released, so a window's listener never waits
  // on it. A window that misses the news still sees the change on its next read.
  if (changed) s.events.notify_all(action.ends_with("recent") ? "history-changed" : "favorites-changed");
  return answer;
}

Result<bool> favorite_state(LibraryServices& s, const Json& args) {
  std::string source = args["source"].get<std::string>();
  std::string result = args["result"].get<std::string>();
  if (is_blank(source) || is_blank(result)) return fail("invalid_input");
  std::optional<bool> saved;
  if (args.contains("saved")) saved = args["saved"].get<bool>();
  auto expected = optional_text(args, "expectedOwner");

  bool state = TRY(s.store.locked([&](sqlite3* db) -> Result<bool> {
    Owner current = TRY(s.owners.current_owner(db));
    // Reading is lenient; changing must name the owner the caller saw.
    std::string owner = TRY(require_owner(current, expected, /*strict=*/saved.has_value()));
    TRY(ensure_clips(db));
    if (!saved) return is_favorite(db, owner, source, result);
    if (*saved) {
      TRY(keep_favorite(db, owner, source, result));
    } else {
      TRY(remove_favorite(db, owner, source, result));
    }
    return *saved;
  }));
  // Sent even when nothing changed, so every window settles on the stored state.
  if (saved) s.events.notify_all("favorites-changed");
  return state;
}

}  // namespace

void bind_library_commands(Dispatcher& dispatcher, LibraryServices services) {
  auto s = std::make_shared<LibraryServices>(services);
  dispatcher.bind("library", [s](const CommandCall& call) -> Result<Reply> { return TRY(library(*s, call.args)); });
  dispatcher.bind("favorite_state",
                  [s](const CommandCall& call) -> Result<Reply> { return Json(TRY(favorite_state(*s, call.args))); });
}

}  // namespace quilo
