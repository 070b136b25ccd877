// SPDX-License-Identifier: MIT
// The quilo:// scheme on WebKit's side: reads a request's method, headers
// and body, and finishes it with an answer. Main thread only, like every
// WebKitURISchemeRequest call.
#pragma once

#include <webkit2/webkit2.h>

#include <map>
#include <string>
#include <string_view>

#include "dispatch/http_answer.h"

namespace quilo::native {

// The request's header fields, names in lower case.
std::map<std::string, std::string> scheme_request_headers(WebKitURISchemeRequest* request);
// The whole request body ("" when it has none); "io_error" when it cannot be read.
Result<std::string> scheme_request_body(WebKitURISchemeRequest* request);

// Finishes `request` with `answer`. `content_security_policy` goes along
// when not empty (the page's own files).
void finish_scheme_request(WebKitURISchemeRequest* request, const HttpAnswer& answer,
                           std::string_view content_security_policy = {});

// Finishes `request` with an embedded page file, served from the program's
// memory without a copy.
void finish_with_page_file(WebKitURISchemeRequest* request, std::string_view bytes, std::string_view content_type,
                           std::string_view content_security_policy);

}  // namespace quilo::native
