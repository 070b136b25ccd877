// SPDX-License-Identifier: MIT
#include "capture/capture_link.h"

#include <curl/curl.h>

#include <memory>
#include <string>

namespace quilo {

namespace {

struct UrlFree {
  void operator()(CURLU* url) const { curl_url_cleanup(url); }
};
struct TextFree {
  void operator()(char* text) const { curl_free(text); }
};
using CurlText = std::unique_ptr<char, TextFree>;

// The part's text, or null when the URL has no such part.
CurlText url_part(CURLU* url, CURLUPart part) {
  char* text = nullptr;
  if (curl_url_get(url, part, &text, 0) != CURLUE_OK) return nullptr;
  return CurlText(text);
}

}  // namespace

bool is_openable_capture_link(std::string_view address) {
  if (address.find('\0') != std::string_view::npos) return false;
  // curl forgives "http:///host" as "http://host"; a browser's parser sees
  // no host there, and neither do we.
  auto authority = address.find("://");
  if (authority == std::string_view::npos) return false;
  std::string_view rest = address.substr(authority + 3);
  if (rest.empty() || rest.front() == '/' || rest.front() == '\\') return false;
  std::unique_ptr<CURLU, UrlFree> url(curl_url());
  if (!url) return false;
  // Without a guessed scheme "example.com" is no URL; any scheme is parsed
  // so that the check below, not the parser, decides.
  if (curl_url_set(url.get(), CURLUPART_URL, std::string(address).c_str(), CURLU_NON_SUPPORT_SCHEME) != CURLUE_OK) {
    return false;
  }
  CurlText scheme = url_part(url.get(), CURLUPART_SCHEME);
  if (!scheme) return false;
  std::string lower = scheme.get();
  for (char& c : lower) c = static_cast<char>(std::tolower(static_cast<unsigned char>(c)));
  if (lower != "http" && lower != "https") return false;
  CurlText host = url_part(url.get(), CURLUPART_HOST);
  if (!host || *host.get() == '\0') return false;
  return !url_part(url.get(), CURLUPART_USER) && !url_part(url.get(), CURLUPART_PASSWORD);
}

}  // namespace quilo
