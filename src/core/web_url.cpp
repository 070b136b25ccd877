// SPDX-License-Identifier: MIT
#include "core/web_url.h"

#include <algorithm>
#include <cctype>

#include "core/curl_handles.h"

namespace quilo {

namespace {

// The part's text, or null when the URL has no such part (curl answers
// "no such part" with an error code).
CurlText url_part(CURLU* url, CURLUPart part) {
  char* text = nullptr;
  if (curl_url_get(url, part, &text, 0) != CURLUE_OK) return nullptr;
  return CurlText(text);
}

bool has_part(CURLU* url, CURLUPart part) { return url_part(url, part) != nullptr; }

}  // namespace

std::optional<WebUrl> read_web_url(std::string_view address, WebSchemes schemes) {
  // curl reads C strings: a NUL would end the address early.
  if (address.find('\0') != std::string_view::npos) return std::nullopt;
  CurlUrl url(curl_url());
  if (!url) return std::nullopt;
  // Without a guessed scheme "example.com" is no URL; any scheme is parsed
  // so that the check below, not the parser, decides. curl's parser refuses
  // spaces and control characters, so nothing accepted can smuggle a line
  // into a request.
  if (curl_url_set(url.get(), CURLUPART_URL, std::string(address).c_str(), CURLU_NON_SUPPORT_SCHEME) != CURLUE_OK) {
    return std::nullopt;
  }
  CurlText scheme = url_part(url.get(), CURLUPART_SCHEME);
  if (!scheme) return std::nullopt;
  std::string lower = scheme.get();
  std::ranges::transform(lower, lower.begin(), [](unsigned char c) { return static_cast<char>(std::tolower(c)); });
  bool allowed = lower == "https" || (schemes == WebSchemes::http_or_https && lower == "http");
  CurlText host = url_part(url.get(), CURLUPART_HOST);
  if (!allowed || !host || *host.get() == '\0') return std::nullopt;
  if (has_part(url.get(), CURLUPART_USER) || has_part(url.get(), CURLUPART_PASSWORD)) return std::nullopt;
  CurlText path = url_part(url.get(), CURLUPART_PATH);
  return WebUrl{.path = path ? path.get() : "",
                .query = has_part(url.get(), CURLUPART_QUERY),
                .fragment = has_part(url.get(), CURLUPART_FRAGMENT)};
}

}  // namespace quilo
