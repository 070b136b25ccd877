// SPDX-License-Identifier: MIT
#include "capture/reading/frame_pipe.h"

#include <poll.h>
#include <sys/socket.h>
#include <unistd.h>

#include <cerrno>
#include <cstdint>

namespace quilo {

namespace {

// Frames above this are refused as garbage: no capture comes near it.
constexpr std::uint32_t largest_frame = 256u << 20;

// On a socket the write never raises SIGPIPE: a reader that went away is a
// failed write, not the end of the writing process.
ssize_t write_some(int fd, std::string_view bytes) {
  // On a pipe or file, send fails with ENOTSOCK and the bytes go through write instead; that path
  // has no MSG_NOSIGNAL shield.
  ssize_t written = ::send(fd, bytes.data(), bytes.size(), MSG_NOSIGNAL);
  if (written < 0 && errno == ENOTSOCK) written = ::write(fd, bytes.data(), bytes.size());
  return written;
}

bool write_all(int fd, std::string_view bytes) {
  while (!bytes.empty()) {
    ssize_t written = write_some(fd, bytes);
    // Zero bytes written counts as failure, so a stuck descriptor cannot loop forever.
    if (written < 0 && errno == EINTR) continue;
    if (written <= 0) return false;
    bytes.remove_prefix(static_cast<size_t>(written));
  }
  return true;
}

// Patience bounds each wait for more bytes, not the whole read, so a slow trickle may take longer
// than `patience` in total.
bool read_all(int fd, char* out, size_t size, std::optional<std::chrono::milliseconds> patience) {
  while (size > 0) {
    if (patience) {
      pollfd wait{fd, POLLIN, 0};
      int ready = ::poll(&wait, 1, static_cast<int>(patience->count()));
      if (ready < 0 && errno == EINTR) continue;
      // Zero from poll means the wait timed out.
      if (ready <= 0) return false;
    }
    ssize_t got = ::read(fd, out, size);
    if (got < 0 && errno == EINTR) continue;
    // Zero means end of input, which is a failure even halfway through a frame.
    if (got <= 0) return false;
    out += got;
    size -= static_cast<size_t>(got);
  }
  return true;
}

}  // namespace

bool write_frame(int fd, std::string_view bytes) {
  auto size = static_cast<std::uint32_t>(bytes.size());
  // Little endian: a 300-byte frame (0x12C) gets the header 2C 01 00 00.
  char header[4] = {char(size & 0xff), char((size >> 8) & 0xff), char((size >> 16) & 0xff), char(size >> 24)};
  return write_all(fd, std::string_view(header, 4)) && write_all(fd, bytes);
}

std::optional<std::string> read_frame(int fd, std::optional<std::chrono::milliseconds> patience) {
  unsigned char header[4];
  if (!read_all(fd, reinterpret_cast<char*>(header), 4, patience)) return std::nullopt;
  // The top byte is widened before its shift because an unsigned char promotes to int, where 0x80
  // << 24 would overflow.
  std::uint32_t size = header[0] | header[1] << 8 | header[2] << 16 | std::uint32_t(header[3]) << 24;
  // Checked before allocating, so a corrupt header cannot make us reserve gigabytes.
  if (size > largest_frame) return std::nullopt;
  std::string bytes(size, '\0');
  if (!read_all(fd, bytes.data(), size, patience)) return std::nullopt;
  return bytes;
}

}  // namespace quilo
