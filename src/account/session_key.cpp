// SPDX-License-Identifier: MIT
#include "account/session_key.h"

#include <fcntl.h>
#include <stdio.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <cstring>
#include <optional>

#include "core/aes_gcm.h"
#include "core/secure_random.h"
#include "core/unique_fd.h"

namespace quilo {

namespace {

Error file_error(const std::filesystem::path& file, std::string_view what) {
  return Error{"storage_error", file.string() + ": " + std::string(what) + ": " + std::strerror(errno)};
}

// The key file opened for reading, or nullopt when there is none. Never
// through a symbolic link, and only a plain file of ours that nobody else
// may read or write: anything else is not a key we made.
Result<std::optional<UniqueFd>> open_key_file(const std::filesystem::path& file) {
  UniqueFd fd(::open(file.c_str(), O_RDONLY | O_CLOEXEC | O_NOFOLLOW));
  if (!fd.is_open()) {
    if (errno == ENOENT) return std::nullopt;
    return fail(file_error(file, "cannot open"));
  }
  struct stat status {};
  if (::fstat(fd.get(), &status) != 0) return fail(file_error(file, "cannot inspect"));
  if (!S_ISREG(status.st_mode) || status.st_uid != ::geteuid() || (status.st_mode & 077) != 0) {
    return fail("storage_error", file.string() + ": not a private file of this user");
  }
  return fd;
}

Result<std::string> read_key(const UniqueFd& fd, const std::filesystem::path& file) {
  // One byte more than a key, so a longer file is seen as such.
  std::string key(kAesGcmKeySize + 1, '\0');
  std::size_t got = 0;
  while (got < key.size()) {
    ssize_t n = ::read(fd.get(), key.data() + got, key.size() - got);
    if (n < 0 && errno == EINTR) continue;
    if (n < 0) return fail(file_error(file, "cannot read"));
    if (n == 0) break;
    got += static_cast<std::size_t>(n);
  }
  if (got != kAesGcmKeySize) return fail("storage_error", file.string() + ": not a 32-byte key");
  key.resize(got);
  return key;
}

// The key in `file`, or nullopt when there is no such file.
Result<std::optional<std::string>> existing_key(const std::filesystem::path& file) {
  auto fd = TRY(open_key_file(file));
  if (!fd) return std::nullopt;
  return TRY(read_key(*fd, file));
}

std::string random_suffix(std::string_view random) {
  static constexpr char alphabet[] = "abcdefghijklmnopqrstuvwxyzABCDEFGHIJKLMNOPQRSTUVWXYZ0123456789";
  std::string suffix;
  for (unsigned char byte : random) suffix.push_back(alphabet[byte % (sizeof alphabet - 1)]);
  return suffix;
}

// Makes a rename in `folder` survive a crash: the new name is on disk only
// once the folder itself is.
Result<void> sync_folder(const std::filesystem::path& folder) {
  UniqueFd fd(::open(folder.c_str(), O_RDONLY | O_DIRECTORY | O_CLOEXEC));
  if (!fd.is_open() || ::fsync(fd.get()) != 0) return fail(file_error(folder, "cannot sync"));
  return {};
}

}  // namespace

Result<std::string> read_session_key(const std::filesystem::path& folder) {
  auto file = folder / kSessionKeyFile;
  auto key = TRY(existing_key(file));
  if (!key) return fail("session_expired", "no session key");
  return std::move(*key);
}

Result<std::string> session_key_for_saving(const std::filesystem::path& folder) {
  auto file = folder / kSessionKeyFile;
  if (auto key = TRY(existing_key(file))) return std::move(*key);

  std::string key = TRY(secure_random_bytes(kAesGcmKeySize));
  auto temporary = folder / (".tmp" + random_suffix(TRY(secure_random_bytes(6))));
  std::error_code ignored;
  {
    // Owner-only from the first byte: the key never exists readable by others.
    UniqueFd out(::open(temporary.c_str(), O_WRONLY | O_CREAT | O_EXCL | O_CLOEXEC | O_NOFOLLOW, 0600));
    if (!out.is_open()) return fail(file_error(temporary, "cannot create"));
    if (::write(out.get(), key.data(), key.size()) != static_cast<ssize_t>(key.size()) || ::fsync(out.get()) != 0) {
      auto failure = file_error(temporary, "cannot write");
      std::filesystem::remove(temporary, ignored);
      return fail(failure);
    }
  }
  int moved = ::renameat2(AT_FDCWD, temporary.c_str(), AT_FDCWD, file.c_str(), RENAME_NOREPLACE);
  int move_errno = errno;
  if (moved != 0) std::filesystem::remove(temporary, ignored);
  if (moved == 0) {
    TRY(sync_folder(folder));
    return key;
  }
  // Another sign-in created the key first: use the one that won.
  if (move_errno == EEXIST) {
    auto won = TRY(existing_key(file));
    if (won) return std::move(*won);
    return fail("storage_error", file.string() + ": vanished after another sign-in made it");
  }
  errno = move_errno;
  return fail(file_error(file, "cannot move into place"));
}

}  // namespace quilo
