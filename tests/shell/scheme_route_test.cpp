// SPDX-License-Identifier: MIT
#include "native/linux/scheme_route.h"

#include <gtest/gtest.h>

namespace quilo::native {
namespace {

// A GET on host app maps to a file path: the leading slash, the query and the fragment are
// dropped, and the root gives an empty path.
TEST(SchemeRoute, PageFilesAreReadWithGet) {
  struct Case {
    std::string_view uri, path;
  };
  for (auto c : {Case{"quilo://app/index.html", "index.html"},
                 Case{"quilo://app/index.html?preferences=general", "index.html"},
                 Case{"quilo://app/assets/index.js#x", "assets/index.js"}, Case{"quilo://app/", ""}}) {
    auto route = route_scheme_request("GET", c.uri);
    ASSERT_TRUE(std::holds_alternative<AssetRequest>(route)) << c.uri;
    EXPECT_EQ(std::get<AssetRequest>(route).path, c.path) << c.uri;
  }
}

// A POST to /invoke/ followed by a name yields that name as the command; the query is not part of
// it.
TEST(SchemeRoute, CommandsArePostedUnderInvoke) {
  auto route = route_scheme_request("POST", "quilo://app/invoke/editor_output?x=1");
  ASSERT_TRUE(std::holds_alternative<CommandInvocation>(route));
  EXPECT_EQ(std::get<CommandInvocation>(route).command, "editor_output");
}

// 404 for any host other than app, including the longer application, and for an invoke path whose
// name is empty or has more than one segment; 405 when the address is right but the method is not.
TEST(SchemeRoute, RefusesOtherAddressesAndMethods) {
  struct Case {
    std::string_view method, uri;
    int status;
  };
  for (auto c : {Case{"GET", "quilo://other/index.html", 404}, Case{"GET", "quilo://application/index.html", 404},
                 Case{"POST", "quilo://app/invoke/", 404}, Case{"POST", "quilo://app/invoke/a/b", 404},
                 Case{"GET", "quilo://app/invoke/get_preferences", 405}, Case{"POST", "quilo://app/index.html", 405},
                 Case{"PUT", "quilo://app/index.html", 405}}) {
    auto route = route_scheme_request(c.method, c.uri);
    ASSERT_TRUE(std::holds_alternative<RefusedRequest>(route)) << c.method << " " << c.uri;
    EXPECT_EQ(std::get<RefusedRequest>(route).status, c.status) << c.method << " " << c.uri;
  }
}

}  // namespace
}  // namespace quilo::native
