// SPDX-License-Identifier: MIT
// A small SMTP server on loopback that keeps what it is sent: the envelope,
// the AUTH PLAIN credentials and the message. It offers AUTH but not
// STARTTLS, so a client that insists on TLS must give up on it.
#pragma once

#include <mutex>
#include <string>
#include <thread>
#include <vector>

namespace quilo::test {

class SmtpSink {
 public:
  struct Mail {
    std::string credentials;  // "user\0password" as AUTH PLAIN sent them; empty without AUTH
    std::string from;
    std::vector<std::string> recipients;
    std::string data;  // the message up to the ending "."
  };

  SmtpSink();
  ~SmtpSink();
  int port() const { return port_; }
  // Every message accepted so far.
  std::vector<Mail> mail() const;
  // Every command line received so far, in order.
  std::vector<std::string> commands() const;

 private:
  void serve(int connection);

  int listener_ = -1;
  int port_ = 0;
  mutable std::mutex mutex_;
  std::vector<Mail> mail_;
  std::vector<std::string> commands_;
  std::jthread thread_;
};

}  // namespace quilo::test
