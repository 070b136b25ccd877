// SPDX-License-Identifier: MIT
#include "smtp_sink.h"

#include <netinet/in.h>
#include <sys/socket.h>
#include <unistd.h>

#include "core/base64.h"

namespace quilo::test {

namespace {

// Reads one CRLF-ended line; false when the client has gone.
bool read_line(int connection, std::string& buffered, std::string& line) {
  // A line already in `buffered` is served before reading again; bytes after its CRLF stay there,
  // so two commands arriving in one read come back on two calls.
  for (;;) {
    if (auto end = buffered.find("\r\n"); end != std::string::npos) {
      line = buffered.substr(0, end);
      buffered.erase(0, end + 2);
      return true;
    }
    char chunk[4096];
    ssize_t got = read(connection, chunk, sizeof chunk);
    // Zero means the client closed and negative is an error; either ends the conversation, and a
    // partial line left in `buffered` is dropped.
    if (got <= 0) return false;
    buffered.append(chunk, static_cast<std::size_t>(got));
  }
}

void say(int connection, const std::string& reply) {
  std::string line = reply + "\r\n";
  // A failed or short write goes unnoticed here; the next read_line is what finds a vanished
  // client.
  [[maybe_unused]] auto written = write(connection, line.data(), line.size());
}

// Takes the text from the first '<' to the last '>', e.g. "RCPT TO:<a@b>" gives "a@b"; no '<', or
// a last '>' lying before the first '<', gives an empty string.
std::string between_brackets(const std::string& line) {
  auto open = line.find('<'), close = line.rfind('>');
  return open == std::string::npos || close < open ? "" : line.substr(open + 1, close - open - 1);
}

}  // namespace

SmtpSink::SmtpSink() {
  listener_ = socket(AF_INET, SOCK_STREAM, 0);
  // Port 0 lets the kernel choose a free loopback port, read back by getsockname below.
  sockaddr_in address{.sin_family = AF_INET, .sin_port = 0, .sin_addr = {htonl(INADDR_LOOPBACK)}, .sin_zero = {}};
  bind(listener_, reinterpret_cast<sockaddr*>(&address), sizeof address);
  listen(listener_, 4);
  socklen_t length = sizeof address;
  getsockname(listener_, reinterpret_cast<sockaddr*>(&address), &length);
  port_ = ntohs(address.sin_port);
  // One connection is served to its end before the next is accepted, so conversations never
  // overlap; the loop ends once accept fails after the destructor's shutdown.
  thread_ = std::jthread([this] {
    for (int connection; (connection = accept(listener_, nullptr, nullptr)) >= 0;) {
      serve(connection);
      close(connection);
    }
  });
}

SmtpSink::~SmtpSink() {
  // Ends the accept() the thread waits in.
  shutdown(listener_, SHUT_RDWR);
  // Joined before close so the thread never touches a closed descriptor or one the process has
  // reused.
  thread_.join();
  close(listener_);
}

void SmtpSink::serve(int connection) {
  std::string buffered, line;
  Mail mail;
  say(connection, "220 sink ESMTP");
  while (read_line(connection, buffered, line)) {
    {
      std::lock_guard lock(mutex_);
      // Only command lines are recorded here; message lines after DATA and an AUTH response sent
      // on its own line are read elsewhere and are not kept.
      commands_.push_back(line);
    }
    // The verb is everything up to the first space, upper-cased, so "ehlo" and "EHLO" are handled
    // alike.
    std::string verb = line.substr(0, line.find(' '));
    for (char& c : verb) c = static_cast<char>(std::toupper(static_cast<unsigned char>(c)));
    if (verb == "EHLO") {
      say(connection, "250-sink");
      // The last line, with a space instead of a dash, ends the multi-line reply; AUTH PLAIN is
      // the only extension offered, never STARTTLS.
      say(connection, "250 AUTH PLAIN");
    } else if (verb == "AUTH") {
      // The credentials come on the line itself or, asked for, on the next.
      std::string response = line.substr(line.rfind(' ') + 1);
      // A single space means "AUTH PLAIN" with no initial response, so the sink answers 334 and
      // takes the credentials from the next line.
      if (line.find(' ') == line.rfind(' ')) {
        say(connection, "334 ");
        if (!read_line(connection, buffered, response)) return;
      }
      // Base64 that fails to decode leaves the credentials empty.
      mail.credentials = base64_decode(response).value_or("");
      if (!mail.credentials.empty()) mail.credentials.erase(0, 1);  // the empty authorization identity
      say(connection, "235 accepted");
    } else if (verb == "MAIL") {
      mail.from = between_brackets(line);
      say(connection, "250 ok");
    } else if (verb == "RCPT") {
      mail.recipients.push_back(between_brackets(line));
      say(connection, "250 ok");
    } else if (verb == "DATA") {
      say(connection, "354 go on");
      while (read_line(connection, buffered, line) && line != ".") mail.data += line + "\r\n";
      {
        std::lock_guard lock(mutex_);
        // A copy is kept under the lock because mail() may be reading from the test thread.
        mail_.push_back(mail);
      }
      say(connection, "250 kept");
    } else if (verb == "QUIT") {
      say(connection, "221 bye");
      return;
    } else {
      // Any other verb, STARTTLS included, gets 502, which is how a client that requires STARTTLS
      // is turned away.
      say(connection, "502 not here");
    }
  }
}

// Both accessors return copies made under the lock, so a test can read while the server thread is
// still appending.
std::vector<SmtpSink::Mail> SmtpSink::mail() const {
  std::lock_guard lock(mutex_);
  return mail_;
}

std::vector<std::string> SmtpSink::commands() const {
  std::lock_guard lock(mutex_);
  return commands_;
}

}  // namespace quilo::test
