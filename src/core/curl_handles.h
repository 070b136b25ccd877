// SPDX-License-Identifier: MIT
// Owning handles for libcurl's objects: each is freed by curl's own call
// when its handle goes. (CURL and CURLM are both void to C++, hence a
// releaser per kind rather than one overloaded for all.)
#pragma once

#include <curl/curl.h>

#include <memory>

namespace quilo {

struct CurlEasyCleanup {
  void operator()(CURL* easy) const { curl_easy_cleanup(easy); }
};
struct CurlMultiCleanup {
  void operator()(CURLM* multi) const { curl_multi_cleanup(multi); }
};
struct CurlListFree {
  void operator()(curl_slist* list) const { curl_slist_free_all(list); }
};
struct CurlUrlCleanup {
  void operator()(CURLU* url) const { curl_url_cleanup(url); }
};
struct CurlTextFree {
  void operator()(char* text) const { curl_free(text); }
};

using CurlEasy = std::unique_ptr<CURL, CurlEasyCleanup>;       // a transfer
using CurlMulti = std::unique_ptr<CURLM, CurlMultiCleanup>;    // a set of transfers
using CurlList = std::unique_ptr<curl_slist, CurlListFree>;    // headers, recipients
using CurlUrl = std::unique_ptr<CURLU, CurlUrlCleanup>;        // a parsed URL
using CurlText = std::unique_ptr<char, CurlTextFree>;          // text curl handed out

}  // namespace quilo
