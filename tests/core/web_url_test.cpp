// SPDX-License-Identifier: MIT
#include "core/web_url.h"

#include <gtest/gtest.h>

namespace quilo {
namespace {

TEST(WebUrl, ReadsWebAddressesOfTheAllowedSchemesWithAHostAndNoCredentials) {
  struct Case {
    std::string_view address;
    WebSchemes schemes;
    std::string path;
    bool query, fragment;
  } accepted[] = {
      {"https://example.com", WebSchemes::https, "/", false, false},
      {"HTTPS://Example.com/a/../b", WebSchemes::https, "/b", false, false},
      {"http://example.com/x?y#z", WebSchemes::http_or_https, "/x", true, true},
      {"https://example.com/?", WebSchemes::http_or_https, "/", true, false},
  };
  // The path comes back normalised ("/a/../b" gives "/b", no path gives "/"), and query and
  // fragment are only flags, so a bare "?" still counts as a query.
  for (const Case& c : accepted) {
    auto url = read_web_url(c.address, c.schemes);
    ASSERT_TRUE(url) << c.address;
    EXPECT_EQ(url->path, c.path) << c.address;
    EXPECT_EQ(url->query, c.query) << c.address;
    EXPECT_EQ(url->fragment, c.fragment) << c.address;
  }
  // Refused covers a scheme outside the allowed set, a missing scheme, user info with or without a
  // password, a space in the host, a CRLF that would add a header, and an empty address.
  struct Refused {
    std::string_view address;
    WebSchemes schemes;
  } refused[] = {
      {"http://example.com", WebSchemes::https},
      {"ftp://example.com", WebSchemes::http_or_https},
      {"example.com", WebSchemes::http_or_https},
      {"https://user@example.com", WebSchemes::https},
      {"https://:secret@example.com", WebSchemes::https},
      {"https://exa mple.com", WebSchemes::https},
      {"https://example.com\r\nHost: other", WebSchemes::https},
      {std::string_view("https://example.com\0.evil", 25), WebSchemes::https},
      {"", WebSchemes::http_or_https},
  };
  // The NUL case is built with its length, 25, so the view keeps ".evil" after the NUL and the
  // reader must refuse the whole address.
  for (const Refused& c : refused) EXPECT_FALSE(read_web_url(c.address, c.schemes)) << c.address;
}

}  // namespace
}  // namespace quilo
