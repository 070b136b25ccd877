// SPDX-License-Identifier: MIT
#include "storage/folder_lock.h"

#include <fcntl.h>
#include <sys/file.h>

#include <cerrno>
#include <cstring>

#include "storage/private_folder.h"

namespace quilo {

Result<FolderLock> FolderLock::take(const std::filesystem::path& folder) {
  TRY(create_private_folder(folder));
  auto file = folder / "quilo.lock";
  UniqueFd fd(::open(file.c_str(), O_RDWR | O_CREAT | O_CLOEXEC | O_NOFOLLOW, 0600));
  if (!fd.is_open()) return fail("storage_error", file.string() + ": " + std::strerror(errno));
  // flock belongs to the open file, not the process: a crashed holder's lock
  // goes with it, and a second take in this process is refused like any other.
  while (::flock(fd.get(), LOCK_EX | LOCK_NB) != 0) {
    if (errno == EINTR) continue;
    if (errno == EWOULDBLOCK) return fail("folder_in_use", folder.string() + " is in use by another Quilo");
    return fail("storage_error", file.string() + ": " + std::strerror(errno));
  }
  return FolderLock(folder, std::move(fd));
}

}  // namespace quilo
