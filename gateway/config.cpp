// SPDX-License-Identifier: MIT
#include "gateway/config.h"

#include "core/json.h"

namespace quilo::gateway {

namespace {

// Every configuration failure shares the code "invalid_config"; only the message tells them apart.
std::unexpected<Error> invalid(const std::string& what) { return fail("invalid_config", what); }

// Member `key` of `object` when present; nullptr when absent; an error when
// it has the wrong type.
Result<const Json*> member(const Json& object, const char* key, Json::value_t type) {
  if (!object.contains(key)) return nullptr;
  const Json& value = object[key];
  // For number_unsigned, an integer held as signed still fits when it is non-negative; negative
  // numbers and fractions do not.
  bool fits = value.type() == type || (type == Json::value_t::number_unsigned && value.is_number_integer() &&
                                       value.get<long long>() >= 0);
  if (!fits) return invalid(std::string("\"") + key + "\" has the wrong type");
  return &value;
}

Result<std::string> required_text(const Json& object, const char* key) {
  const Json* value = TRY(member(object, key, Json::value_t::string));
  // An empty string counts the same as a missing member.
  if (!value || value->get<std::string>().empty()) return invalid(std::string("\"") + key + "\" is required");
  return value->get<std::string>();
}

Result<void> read_number(const Json& object, const char* key, long long low, long long high, auto& into) {
  const Json* value = TRY(member(object, key, Json::value_t::number_unsigned));
  // An absent member keeps whatever default `into` already holds.
  if (!value) return {};
  long long number = value->get<long long>();
  // The range check runs on the long long before the cast, so the cast into an int or double
  // member is always within the bounds given.
  if (number < low || number > high) return invalid(std::string("\"") + key + "\" is out of range");
  into = static_cast<std::remove_reference_t<decltype(into)>>(number);
  return {};
}

Result<EngineConfig> read_engine(const Json& entry) {
  if (!entry.is_object()) return invalid("an engine is not an object");
  EngineConfig engine{.kind = TRY(required_text(entry, "kind"))};
  if (engine.kind == "chat-completions") {
    engine.url = TRY(required_text(entry, "url"));
    if (!engine.url.starts_with("https://") && !engine.url.starts_with("http://")) {
      return invalid("an engine's \"url\" is not http(s)");
    }
    engine.model = TRY(required_text(entry, "model"));
    engine.key_file = TRY(required_text(entry, "keyFile"));
    // caFile is optional, but when present it must be a non-empty string.
    if (entry.contains("caFile")) engine.ca_file = TRY(required_text(entry, "caFile"));
  } else if (engine.kind != "apertium") {
    return invalid("unknown engine kind \"" + engine.kind + "\"");
  }
  const Json* pairs = TRY(member(entry, "pairs", Json::value_t::array));
  if (!pairs || pairs->empty()) return invalid("an engine needs \"pairs\"");
  for (const Json& pair : *pairs) {
    // Each pair is "*" or holds at least one hyphen: "en" fails, while "zh-Hans-en" and "*-en"
    // pass.
    if (!pair.is_string() || (pair != "*" && pair.get<std::string>().find('-') == std::string::npos)) {
      return invalid("a pair is not \"source-target\" or \"*\"");
    }
    engine.pairs.push_back(pair.get<std::string>());
  }
  return engine;
}

Result<SmtpRelay> read_relay(const Json& mail, std::filesystem::path& password_file) {
  SmtpRelay relay{.host = TRY(required_text(mail, "host")), .from = TRY(required_text(mail, "from"))};
  // When security is absent, the SmtpRelay default stands and must still be one of the three
  // values.
  if (mail.contains("security")) relay.security = TRY(required_text(mail, "security"));
  if (relay.security != "starttls" && relay.security != "tls" && relay.security != "none") {
    return invalid("\"security\" is \"starttls\", \"tls\" or \"none\"");
  }
  // The port defaults to 465 for "tls" and 587 otherwise; an explicit "port" then overrides it.
  relay.port = relay.security == "tls" ? 465 : 587;
  TRY(read_number(mail, "port", 1, 65535, relay.port));
  // A user makes passwordFile required; a passwordFile without a user is not read.
  if (mail.contains("user")) {
    relay.user = TRY(required_text(mail, "user"));
    password_file = TRY(required_text(mail, "passwordFile"));
  }
  return relay;
}

}  // namespace

Result<GatewayConfig> parse_config(std::string_view text) {
  auto parsed = parse_json(text);
  if (!parsed || !parsed->is_object()) return invalid("not a JSON object");
  const Json& root = *parsed;
  GatewayConfig config;
  // "database" wins when both are present; "dataDir" is required only when "database" is absent.
  if (root.contains("database")) {
    config.database = TRY(required_text(root, "database"));
  } else {
    config.data_dir = TRY(required_text(root, "dataDir"));
  }
  // Members read by read_number are optional; when given, they must be non-negative integers
  // within the range.
  TRY(read_number(root, "leaseSeconds", 1, 3'600, config.lease_seconds));
  if (const Json* listen = TRY(member(root, "listen", Json::value_t::object))) {
    if (listen->contains("host")) config.host = TRY(required_text(*listen, "host"));
    TRY(read_number(*listen, "port", 1, 65535, config.port));
  }
  if (const Json* trust = TRY(member(root, "behindProxy", Json::value_t::boolean))) config.behind_proxy = trust->get<bool>();
  if (const Json* tls = TRY(member(root, "tls", Json::value_t::object))) {
    config.tls_certificate = TRY(required_text(*tls, "certificate"));
    config.tls_key = TRY(required_text(*tls, "key"));
  }
  TRY(read_number(root, "workers", 1, 256, config.workers));
  // Only these seven limits can be set here; the rest keep their ApiLimits defaults. Daily counts
  // may be 0, rates and bursts at least 1.
  if (const Json* limits = TRY(member(root, "limits", Json::value_t::object))) {
    TRY(read_number(*limits, "guestDaily", 0, 1'000'000, config.limits.guest_daily));
    TRY(read_number(*limits, "accountDaily", 0, 1'000'000, config.limits.account_daily));
    TRY(read_number(*limits, "longestText", 1, 50'000, config.limits.longest_text));
    TRY(read_number(*limits, "addressBurst", 1, 1'000'000, config.limits.address_burst));
    TRY(read_number(*limits, "addressPerSecond", 1, 1'000'000, config.limits.address_per_second));
    TRY(read_number(*limits, "tokenBurst", 1, 1'000'000, config.limits.token_burst));
    TRY(read_number(*limits, "tokenPerSecond", 1, 1'000'000, config.limits.token_per_second));
  }
  const Json* engines = TRY(member(root, "engines", Json::value_t::array));
  if (!engines || engines->empty()) return invalid("\"engines\" needs at least one engine");
  // Engines keep the order in which the file lists them; the first bad entry fails the whole
  // configuration.
  for (const Json& entry : *engines) config.engines.push_back(TRY(read_engine(entry)));
  // Without "mail", both mail settings keep their defaults.
  if (const Json* mail = TRY(member(root, "mail", Json::value_t::object))) {
    std::string kind = TRY(required_text(*mail, "kind"));
    if (kind == "print") {
      config.print_codes = true;
    } else if (kind == "smtp") {
      config.smtp = TRY(read_relay(*mail, config.smtp_password_file));
    } else {
      return invalid("\"mail\" is \"print\" or \"smtp\"");
    }
  }
  return config;
}

bool pair_matches(std::string_view pattern, std::string_view source, std::string_view target) {
  // "*" alone matches every pair; any other pattern without a hyphen never matches, because the
  // loop does not run.
  if (pattern == "*") return true;
  // Language codes hold hyphens themselves ("zh-Hans"); a pattern's sides are
  // told apart by trying each hyphen in it.
  for (std::size_t dash = pattern.find('-'); dash != std::string_view::npos; dash = pattern.find('-', dash + 1)) {
    // Example: "zh-Hans-en" against source "zh-Hans" and target "en": the first hyphen gives "zh"
    // and "Hans-en", which fail; the second gives "zh-Hans" and "en", which match.
    std::string_view from = pattern.substr(0, dash), to = pattern.substr(dash + 1);
    if ((from == "*" || from == source) && (to == "*" || to == target)) return true;
  }
  return false;
}

}  // namespace quilo::gateway
