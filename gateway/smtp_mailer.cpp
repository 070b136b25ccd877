// SPDX-License-Identifier: MIT
#include "gateway/smtp_mailer.h"

#include <curl/curl.h>

#include <algorithm>
#include <ctime>
#include <memory>

#include "core/base64.h"
#include "core/curl_handles.h"

namespace quilo::gateway {

namespace {

// What libcurl reads the message from.
struct Outgoing {
  // The unsent part of the message; it points into the caller's string, which must live until the
  // transfer ends.
  std::string_view rest;
};

std::size_t read_message(char* buffer, std::size_t size, std::size_t count, void* user) {
  auto& outgoing = *static_cast<Outgoing*>(user);
  // libcurl offers size × count bytes of room; once rest is empty this returns 0, which ends the
  // upload.
  std::size_t taken = std::min(size * count, outgoing.rest.size());
  std::copy_n(outgoing.rest.data(), taken, buffer);
  outgoing.rest.remove_prefix(taken);
  return taken;
}

// Angle brackets would end the address early in the relay's commands.
bool sendable(const std::string& address) { return address.find_first_of("<>\r\n") == std::string::npos; }

}  // namespace

std::string code_message(const std::string& from, const std::string& to, const std::string& code) {
  char date[64];
  std::time_t now = std::time(nullptr);
  std::tm utc{};
  gmtime_r(&now, &utc);
  // The Date header in the RFC 5322 form, always in UTC, so the offset is fixed at +0000.
  std::strftime(date, sizeof date, "%a, %d %b %Y %H:%M:%S +0000", &utc);
  // The subject is not ASCII, so it goes as a Base64 MIME encoded word; the body is sent as raw
  // 8-bit UTF-8.
  return std::string("Date: ") + date + "\r\n" + "From: <" + from + ">\r\n" + "To: <" + to + ">\r\n" +
         "Subject: =?UTF-8?B?" + base64_encode("奇洛登录验证码 / Quilo sign-in code") + "?=\r\n" +
         "MIME-Version: 1.0\r\n"
         "Content-Type: text/plain; charset=UTF-8\r\n"
         "Content-Transfer-Encoding: 8bit\r\n"
         "\r\n"
         "你的奇洛登录验证码：" +
         code +
         "\r\n"
         "Your Quilo sign-in code: " +
         code +
         "\r\n"
         "\r\n"
         "如果不是你本人操作，请忽略这封邮件。 If you did not ask for it, ignore this message.\r\n";
}

Result<void> SmtpMailer::send_code(const std::string& email, const std::string& code) {
  // Checked before any connection is made; CR or LF in an address would also split the relay's
  // commands.
  if (!sendable(email) || !sendable(relay_.from)) return fail("invalid_input", "an address holds < or >");
  CurlEasy easy(curl_easy_init());
  if (!easy) return fail("gateway_unavailable", "curl_easy_init failed");
  // "tls" picks the smtps scheme; "starttls" and "none" both use smtp, and only "starttls" then
  // demands an upgrade below.
  std::string url = (relay_.security == "tls" ? "smtps://" : "smtp://") + relay_.host + ":" +
                    std::to_string(relay_.port);
  CurlList recipients(curl_slist_append(nullptr, ("<" + email + ">").c_str()));
  std::string message = code_message(relay_.from, email, code);
  Outgoing outgoing{message};
  // Starts empty so that, when libcurl writes no detail, the message falls back to
  // curl_easy_strerror.
  char detail[CURL_ERROR_SIZE] = "";
  curl_easy_setopt(easy.get(), CURLOPT_URL, url.c_str());
  // Only SMTP and SMTPS are allowed, whatever the URL built from the configured host says.
  curl_easy_setopt(easy.get(), CURLOPT_PROTOCOLS_STR, "smtp,smtps");
  if (relay_.security == "starttls") curl_easy_setopt(easy.get(), CURLOPT_USE_SSL, static_cast<long>(CURLUSESSL_ALL));
  if (!relay_.user.empty()) {
    curl_easy_setopt(easy.get(), CURLOPT_USERNAME, relay_.user.c_str());
    curl_easy_setopt(easy.get(), CURLOPT_PASSWORD, relay_.password.c_str());
  }
  curl_easy_setopt(easy.get(), CURLOPT_MAIL_FROM, ("<" + relay_.from + ">").c_str());
  curl_easy_setopt(easy.get(), CURLOPT_MAIL_RCPT, recipients.get());
  curl_easy_setopt(easy.get(), CURLOPT_UPLOAD, 1L);
  curl_easy_setopt(easy.get(), CURLOPT_READFUNCTION, read_message);
  curl_easy_setopt(easy.get(), CURLOPT_READDATA, &outgoing);
  // One limit for the whole exchange, connecting included.
  curl_easy_setopt(easy.get(), CURLOPT_TIMEOUT_MS, static_cast<long>(relay_.timeout.count()));
  // Keeps libcurl from using signals for its timeouts, which matters when several threads send at
  // once.
  curl_easy_setopt(easy.get(), CURLOPT_NOSIGNAL, 1L);
  curl_easy_setopt(easy.get(), CURLOPT_ERRORBUFFER, detail);
  if (CURLcode sent = curl_easy_perform(easy.get()); sent != CURLE_OK) {
    return fail("gateway_unavailable",
                std::string("mail to the relay failed: ") + (*detail ? detail : curl_easy_strerror(sent)));
  }
  return {};
}

}  // namespace quilo::gateway
