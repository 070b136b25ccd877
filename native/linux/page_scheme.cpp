// SPDX-License-Identifier: MIT
#include "page_scheme.h"

#include <libsoup/soup.h>

#include <algorithm>

#include "gobject_ptr.h"

namespace quilo::native {

namespace {

// The content type goes both on the response and into the headers, because the explicit header set
// replaces whatever headers the response would otherwise report.
void finish(WebKitURISchemeRequest* request, int status, GBytes* bytes, std::string_view content_type,
            std::string_view content_security_policy) {
  auto stream = adopt(g_memory_input_stream_new_from_bytes(bytes));
  auto response = adopt(webkit_uri_scheme_response_new(stream.get(), g_bytes_get_size(bytes)));
  webkit_uri_scheme_response_set_status(response.get(), status, nullptr);
  std::string type(content_type);
  webkit_uri_scheme_response_set_content_type(response.get(), type.c_str());
  SoupMessageHeaders* headers = soup_message_headers_new(SOUP_MESSAGE_HEADERS_RESPONSE);
  soup_message_headers_append(headers, "Content-Type", type.c_str());
  // Everything comes from inside the program; a cached copy saves nothing.
  soup_message_headers_append(headers, "Cache-Control", "no-store");
  if (!content_security_policy.empty()) {
    soup_message_headers_append(headers, "Content-Security-Policy", std::string(content_security_policy).c_str());
  }
  webkit_uri_scheme_response_set_http_headers(response.get(), headers);  // takes the headers
  webkit_uri_scheme_request_finish_with_response(request, response.get());
}

}  // namespace

// Names are lower-cased, so lookups need not care about case; when a name repeats, the last value
// wins through insert_or_assign.
std::map<std::string, std::string> scheme_request_headers(WebKitURISchemeRequest* request) {
  std::map<std::string, std::string> fields;
  SoupMessageHeaders* headers = webkit_uri_scheme_request_get_http_headers(request);
  if (!headers) return fields;
  soup_message_headers_foreach(
      headers,
      [](const char* name, const char* value, gpointer data) {
        std::string key = name;
        std::ranges::transform(key, key.begin(), [](unsigned char c) { return std::tolower(c); });
        static_cast<std::map<std::string, std::string>*>(data)->insert_or_assign(std::move(key), value);
      },
      &fields);
  return fields;
}

Result<std::string> scheme_request_body(WebKitURISchemeRequest* request) {
  auto stream = adopt(webkit_uri_scheme_request_get_http_body(request));
  // A request without a body gives an empty string, not an error.
  if (!stream) return std::string();
  // The body is already in memory on our side of the pipe, so reading it
  // through does not hold the main thread on any other process.
  std::string body;
  char chunk[16384];
  // Reads 16 KiB at a time until a read returns 0 at the end of the stream; any error ends the
  // loop with "io_error".
  for (;;) {
    GError* raw_error = nullptr;
    gssize read = g_input_stream_read(stream.get(), chunk, sizeof chunk, nullptr, &raw_error);
    GErrorPtr error(raw_error);
    if (read < 0) return fail("io_error", error ? error->message : "request body unreadable");
    if (read == 0) return body;
    body.append(chunk, static_cast<std::size_t>(read));
  }
}

void finish_scheme_request(WebKitURISchemeRequest* request, const HttpAnswer& answer,
                           std::string_view content_security_policy) {
  // g_bytes_new copies the body, so `answer` may be destroyed as soon as this returns.
  GBytesPtr bytes(g_bytes_new(answer.body.data(), answer.body.size()));
  finish(request, answer.status, bytes.get(), answer.content_type, content_security_policy);
}

void finish_with_page_file(WebKitURISchemeRequest* request, std::string_view bytes, std::string_view content_type,
                           std::string_view content_security_policy) {
  // g_bytes_new_static copies nothing, so `bytes` must stay valid for as long as WebKit may read
  // the response.
  GBytesPtr file(g_bytes_new_static(bytes.data(), bytes.size()));
  finish(request, 200, file.get(), content_type, content_security_policy);
}

}  // namespace quilo::native
