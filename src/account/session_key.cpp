// SPDX-License-Identifier: MIT
#include "account/session_key.h"

#include <fcntl.h>
#include <stdio.h>
#include <unistd.h>

#include <cerrno>
#include <cstring>
#include <fstream>
#include <iterator>

#include "core/aes_gcm.h"
#include "core/secure_random.h"

namespace quilo {

namespace {

struct FileCloser {
  int fd;
  ~FileCloser() {
    if (fd >= 0) ::close(fd);
  }
};

Error file_error(const std::filesystem::path& file, std::string_view what) {
  return Error{"storage_error", file.string() + ": " + std::string(what) + ": " + std::strerror(errno)};
}

Result<std::string> read_key_file(const std::filesystem::path& file) {
  std::ifstream in(file, std::ios::binary);
  if (!in) return fail(file_error(file, "cannot read"));
  std::string key((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
  if (key.size() != kAesGcmKeySize) return fail("storage_error", file.string() + ": not a 32-byte key");
  return key;
}

std::string random_suffix(std::string_view random) {
  static constexpr char alphabet[] = "abcdefghijklmnopqrstuvwxyzABCDEFGHIJKLMNOPQRSTUVWXYZ0123456789";
  std::string suffix;
  for (unsigned char byte : random) suffix.push_back(alphabet[byte % (sizeof alphabet - 1)]);
  return suffix;
}

}  // namespace

Result<std::string> read_session_key(const std::filesystem::path& folder) {
  auto file = folder / kSessionKeyFile;
  std::error_code error;
  if (!std::filesystem::exists(file, error)) {
    if (error) return fail("storage_error", file.string() + ": " + error.message());
    return fail("session_expired", "no session key");
  }
  return read_key_file(file);
}

Result<std::string> session_key_for_saving(const std::filesystem::path& folder) {
  auto file = folder / kSessionKeyFile;
  if (std::filesystem::exists(file)) return read_key_file(file);

  std::string key = TRY(secure_random_bytes(kAesGcmKeySize));
  auto temporary = folder / (".tmp" + random_suffix(TRY(secure_random_bytes(6))));
  std::error_code ignored;
  {
    // Owner-only from the first byte: the key never exists readable by others.
    FileCloser out{::open(temporary.c_str(), O_WRONLY | O_CREAT | O_EXCL | O_CLOEXEC, 0600)};
    if (out.fd < 0) return fail(file_error(temporary, "cannot create"));
    if (::write(out.fd, key.data(), key.size()) != static_cast<ssize_t>(key.size()) || ::fsync(out.fd) != 0) {
      auto failure = file_error(temporary, "cannot write");
      std::filesystem::remove(temporary, ignored);
      return fail(failure);
    }
  }
  int moved = ::renameat2(AT_FDCWD, temporary.c_str(), AT_FDCWD, file.c_str(), RENAME_NOREPLACE);
  int move_errno = errno;
  if (moved != 0) std::filesystem::remove(temporary, ignored);
  if (moved == 0) return key;
  // Another sign-in created the key first: use the one that won.
  if (move_errno == EEXIST) return read_key_file(file);
  errno = move_errno;
  return fail(file_error(file, "cannot move into place"));
}

}  // namespace quilo
