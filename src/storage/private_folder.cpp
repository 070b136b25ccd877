// SPDX-License-Identifier: MIT
#include "storage/private_folder.h"

#include <system_error>

namespace quilo {

Result<void> create_private_folder(const std::filesystem::path& folder) {
  std::error_code error;
  bool created = std::filesystem::create_directories(folder, error);
  if (error) return fail("storage_error", folder.string() + ": " + error.message());
  // Only a folder this call created gets owner-only rights; parents created on the way keep their
  // defaults.
  if (created) std::filesystem::permissions(folder, std::filesystem::perms::owner_all, error);
  return {};
}

}  // namespace quilo
