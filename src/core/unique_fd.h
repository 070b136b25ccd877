// SPDX-License-Identifier: MIT
// The one owner of a file descriptor: closed when its owner goes, moved but
// never copied.
#pragma once

#include <unistd.h>

#include <utility>

namespace quilo {

class UniqueFd {
 public:
  UniqueFd() = default;
  // Takes ownership of `fd`; -1 holds nothing.
  explicit UniqueFd(int fd) : fd_(fd) {}
  UniqueFd(UniqueFd&& other) noexcept : fd_(std::exchange(other.fd_, -1)) {}
  UniqueFd& operator=(UniqueFd&& other) noexcept {
    reset(std::exchange(other.fd_, -1));
    return *this;
  }
  ~UniqueFd() { reset(); }

  // The descriptor, or -1 when none is held (which poll() skips).
  int get() const { return fd_; }
  bool is_open() const { return fd_ >= 0; }
  // Closes the descriptor held, then holds `fd`.
  void reset(int fd = -1) {
    if (fd_ >= 0) ::close(fd_);
    fd_ = fd;
  }

 private:
  int fd_ = -1;
};

}  // namespace quilo
