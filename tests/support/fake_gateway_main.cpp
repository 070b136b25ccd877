// SPDX-License-Identifier: MIT
// The fake gateway as a process of its own, for end-to-end tests of the
// development host. Prints {"baseUrl", "caFile", "code"} on one line once it
// serves, and serves until its standard input closes. Each line it reads
// before that scripts one answer (acknowledged with a line "scripted"), as
// FakeGateway::script does:
//   {"method": "GET", "path": "/quota", "status": 200, "body": {...}, "delayMs": 0}
// ("body" is any JSON value, sent as it is; status, body and delay may be left
// out; without status and body the answer is the usual one, only late.)
#include <chrono>
#include <iostream>
#include <string>

#include "support/fake_gateway.h"

namespace {

// One scripted answer from a line; a line that is not one is reported and skipped.
void script_line(quilo::test::FakeGateway& gateway, const std::string& line) {
  auto parsed = quilo::parse_json(line);
  auto text = [&](const char* key) { return parsed->contains(key) && (*parsed)[key].is_string(); };
  auto whole = [&](const char* key) { return parsed->contains(key) && (*parsed)[key].is_number_integer(); };
  if (!parsed || !parsed->is_object() || !text("method") || !text("path")) {
    std::cerr << "fake gateway: not a scripted answer: " << line << "\n";
    return;
  }
  const quilo::Json& script = *parsed;
  quilo::test::FakeGateway::Answer answer;
  if (whole("status")) answer.status = script["status"].get<int>();
  if (script.contains("body")) answer.body = quilo::dump_json(script["body"]);
  if (whole("delayMs")) answer.delay = std::chrono::milliseconds(script["delayMs"].get<int>());
  answer.usual = !script.contains("status") && !script.contains("body");
  gateway.script(script["method"].get<std::string>(), script["path"].get<std::string>(), std::move(answer));
}

}  // namespace

int main() {
  quilo::test::FakeGateway gateway;
  if (auto started = gateway.start(); !started) {
    std::cerr << "fake gateway: " << started.error().message << "\n";
    return 1;
  }
  std::cout << quilo::dump_json(quilo::Json{{"baseUrl", gateway.base_url()},
                                            {"caFile", gateway.ca_file().string()},
                                            {"code", quilo::test::FakeGateway::kCode}})
            << std::endl;
  // Reading to the end is the wait: the test closes our input to stop us.
  for (std::string line; std::getline(std::cin, line);) {
    if (line.empty()) continue;
    script_line(gateway, line);
    // The test waits for this before it makes the request the answer is for.
    std::cout << "scripted" << std::endl;
  }
  return 0;
}
