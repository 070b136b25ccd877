// SPDX-License-Identifier: MIT
// The fake gateway as a process of its own, for end-to-end tests of the
// development host. Prints {"baseUrl", "caFile", "code"} on one line once it
// serves, and serves until its standard input closes.
#include <iostream>
#include <limits>
#include <string>

#include "support/fake_gateway.h"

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
  std::cin.ignore(std::numeric_limits<std::streamsize>::max());
  return 0;
}
