// SPDX-License-Identifier: MIT
#include "release/update_check.h"

#include <array>
#include <chrono>

#include "release/semantic_version.h"

namespace quilo {

namespace {

// Passed to the HTTP client as its body limit, so a longer feed reply never reaches parse_notice
// whole.
constexpr std::size_t max_notice_bytes = 4096;
constexpr std::chrono::seconds feed_timeout{15};
// The only priority strings parse_notice accepts; the match is exact and case-sensitive, so
// "Required" is refused as unknown.
constexpr std::array priorities{"normal", "important", "required"};

// Only "version" is required and must be a string; "url" and "priority" may be missing or null,
// leaving url empty and priority "normal". Whether the version is semantic is checked later, by
// fetch_update.
Result<UpdateNotice> parse_notice(const std::string& body) {
  auto invalid = [](std::string why) { return fail("update_check_failed", std::move(why)); };
  auto json = parse_json(body);
  if (!json || !json->is_object()) return invalid("the notice is not a JSON object");
  auto version = json->find("version");
  if (version == json->end() || !version->is_string()) return invalid("the notice names no version");
  UpdateNotice notice{.version = version->get<std::string>()};
  if (auto url = json->find("url"); url != json->end() && !url->is_null()) {
    if (!url->is_string()) return invalid("the notice's url is not text");
    notice.url = url->get<std::string>();
  }
  if (auto priority = json->find("priority"); priority != json->end() && !priority->is_null()) {
    if (!priority->is_string() || std::ranges::find(priorities, priority->get<std::string>()) == priorities.end()) {
      return invalid("unknown priority");
    }
    notice.priority = priority->get<std::string>();
  }
  return notice;
}

}  // namespace

Json notice_for_page(const UpdateNotice& notice) {
  return Json{{"version", notice.version}, {"priority", notice.priority}};
}

Result<std::optional<UpdateNotice>> fetch_update(const HttpClient& http, const DistributionSettings& settings,
                                                 std::stop_token stop) {
  // Checked before anything is sent, so no request goes out without a configured feed.
  if (settings.release_feed.empty()) return fail("update_feed_unconfigured");
  auto running = SemanticVersion::parse(settings.version);
  // The running version is parsed before the request, so a malformed own version fails without
  // touching the network.
  if (!running) return fail("update_check_failed", "the program's own version is not semantic");

  // A longer body is cut off as it arrives and fails the check.
  auto response = http.send({.url = settings.release_feed, .timeout = feed_timeout, .max_body = max_notice_bytes}, stop);
  if (!response) return fail("update_check_failed", response.error().code + ": " + response.error().message);
  // Any status outside 200-299 fails, whatever the body holds.
  if (response->status < 200 || response->status > 299) {
    return fail("update_check_failed", "status " + std::to_string(response->status));
  }

  UpdateNotice notice = TRY(parse_notice(response->body));
  auto offered = SemanticVersion::parse(notice.version);
  if (!offered) return fail("update_check_failed", "the notice's version is not semantic");
  // An equal version counts as current: running 1.4.0 with 1.4.0 offered gives nullopt, while
  // 1.4.1 offered returns the notice.
  if (*offered <= *running) return std::nullopt;
  return notice;
}

}  // namespace quilo
