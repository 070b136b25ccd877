// SPDX-License-Identifier: MIT
// A fake model provider as a process of its own, for end-to-end tests of the
// development host: quilo-fake-provider PROTOCOL. Prints {"endpoint",
// "caFile", "key"} on one line once it serves, and serves until its standard
// input closes. Each line it reads before that scripts one answer
// (acknowledged with a line "scripted"), as FakeProvider::script does:
//   {"status": 429, "body": {...}, "delayMs": 0}
// ("body" is any JSON value, sent as it is; each member may be left out.)
// Unscripted requests get the usual answer: FakeProvider::translation_of
// the text, for the key it printed.
#include <chrono>
#include <iostream>
#include <string>

#include "core/json.h"
#include "personal/provider_request.h"
#include "support/fake_provider.h"

namespace {

void script_line(quilo::test::FakeProvider& provider, const std::string& line) {
  auto parsed = quilo::parse_json(line);
  if (!parsed || !parsed->is_object()) {
    std::cerr << "fake provider: not a scripted answer: " << line << "\n";
    return;
  }
  const quilo::Json& script = *parsed;
  auto whole = [&](const char* key) { return script.contains(key) && script[key].is_number_integer(); };
  quilo::test::FakeProvider::Answer answer;
  if (whole("status")) answer.status = script["status"].get<int>();
  if (script.contains("body")) answer.body = quilo::dump_json(script["body"]);
  if (whole("delayMs")) answer.delay = std::chrono::milliseconds(script["delayMs"].get<int>());
  provider.script(std::move(answer));
}

}  // namespace

int main(int argc, char** argv) {
  if (argc != 2 || !quilo::is_known_protocol(argv[1])) {
    std::cerr << "usage: quilo-fake-provider openai-responses|openai-chat-completions|anthropic-messages|"
                 "gemini-generate-content\n";
    return 2;
  }
  quilo::test::FakeProvider provider(argv[1]);
  if (auto started = provider.start(); !started) {
    std::cerr << "fake provider: " << started.error().message << "\n";
    return 1;
  }
  std::cout << quilo::dump_json(quilo::Json{
                   {"endpoint", provider.endpoint()}, {"caFile", provider.ca_file().string()}, {"key", "test-key"}})
            << std::endl;
  // Reading to the end is the wait: the test closes our input to stop us.
  for (std::string line; std::getline(std::cin, line);) {
    if (line.empty()) continue;
    script_line(provider, line);
    // The test waits for this before it makes the request the answer is for.
    std::cout << "scripted" << std::endl;
  }
  return 0;
}
