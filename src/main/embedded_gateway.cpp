// SPDX-License-Identifier: MIT
#include "main/embedded_gateway.h"

#include <poll.h>
#include <signal.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cerrno>

#include "core/json.h"
#include "core/socket_child.h"

namespace quilo {

namespace {

// Reads up to the first line break, for at most `patience`; what came
// before it, or nullopt when the other end closed or time ran out first.
std::optional<std::string> first_line(int fd, std::chrono::milliseconds patience) {
  // One deadline covers the whole line: each pass polls only for the time that is left, so a
  // gateway that sends a byte at a time still gets no more than `patience` in all.
  auto deadline = std::chrono::steady_clock::now() + patience;
  std::string text;
  while (true) {
    auto left = std::chrono::duration_cast<std::chrono::milliseconds>(deadline - std::chrono::steady_clock::now());
    if (left.count() <= 0) return std::nullopt;
    pollfd readable{.fd = fd, .events = POLLIN, .revents = 0};
    int ready = ::poll(&readable, 1, static_cast<int>(left.count()));
    // A signal that interrupts poll makes the loop try again with the remaining time instead of
    // giving up.
    if (ready < 0 && errno == EINTR) continue;
    // Zero means the time ran out; below zero is any other poll error.
    if (ready <= 0) return std::nullopt;
    char chunk[512];
    ssize_t got = ::read(fd, chunk, sizeof chunk);
    if (got < 0 && errno == EINTR) continue;
    // A read of zero means the gateway closed its output before it sent a full line.
    if (got <= 0) return std::nullopt;
    text.append(chunk, static_cast<std::size_t>(got));
    // Bytes after the first line break are dropped: when the text read is "ab\ncd", "ab" is
    // returned and "cd" is lost.
    if (auto end = text.find('\n'); end != std::string::npos) return text.substr(0, end);
    // A gateway that talks without end is not the one we know.
    if (text.size() > 4096) return std::nullopt;
  }
}

Result<GatewayAddress> read_address(const std::string& line) {
  auto parsed = parse_json(line);
  if (!parsed || !parsed->is_object()) return fail("gateway_unavailable", "unreadable first line: " + line);
  const Json& object = *parsed;
  auto base_url = object.find("baseUrl");
  auto ca_file = object.find("caFile");
  // Both members must be present and be strings; any other shape counts as a line that names no
  // address.
  if (base_url == object.end() || !base_url->is_string() || ca_file == object.end() || !ca_file->is_string()) {
    return fail("gateway_unavailable", "first line names no address: " + line);
  }
  std::string url = base_url->get<std::string>();
  // Only loopback: this gateway serves the user of this machine alone.
  if (!url.starts_with("https://127.0.0.1:") || !url.ends_with("/v1")) {
    return fail("gateway_unavailable", "not a loopback address: " + url);
  }
  return GatewayAddress{.base_url = url, .ca_file = ca_file->get<std::string>()};
}

}  // namespace

Result<EmbeddedGateway> EmbeddedGateway::launch(const std::filesystem::path& program,
                                                const std::filesystem::path& folder) {
  // Returns as soon as the child has started, without waiting for its first line; address() does
  // that waiting later.
  auto child = start_socket_child({.program = program, .arguments = {"--embedded", folder.string()}});
  if (!child) return fail("gateway_unavailable", child.error().message);
  return EmbeddedGateway(child->pid, std::move(child->channel));
}

Result<GatewayAddress> EmbeddedGateway::address(std::chrono::milliseconds patience) {
  auto line = first_line(channel_.get(), patience);
  if (!line) {
    // Every failure of address() ends the child, so no gateway is left running after its address
    // was refused.
    end();
    return fail("gateway_unavailable", "the gateway did not say where it listens");
  }
  auto address = read_address(*line);
  if (!address) end();
  return address;
}

void EmbeddedGateway::end() {
  // The channel is closed first, then the child is killed and waited for; waitpid is repeated
  // while a signal interrupts it, so the child is reaped.
  channel_.reset();
  ::kill(pid_, SIGKILL);
  while (::waitpid(pid_, nullptr, 0) < 0 && errno == EINTR) {
  }
}

}  // namespace quilo
