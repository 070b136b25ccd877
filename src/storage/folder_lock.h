// SPDX-License-Identifier: MIT
// One writer per data folder: a program that keeps its settings in a folder
// holds that folder's lock for its whole run, so a second program on the
// same folder learns it at start-up instead of by failing writes later.
#pragma once

#include <filesystem>

#include "core/result.h"
#include "core/unique_fd.h"

namespace quilo {

class FolderLock {
 public:
  // Takes the exclusive lock of `folder` (its file "quilo.lock", created when
  // missing, the folder too). "folder_in_use" when another holder has it,
  // this process included; "storage_error" when the file cannot be made.
  // The lock ends with the value, or with the process however it ends.
  static Result<FolderLock> take(const std::filesystem::path& folder);

  const std::filesystem::path& folder() const { return folder_; }

 private:
  FolderLock(std::filesystem::path folder, UniqueFd file) : folder_(std::move(folder)), file_(std::move(file)) {}
  std::filesystem::path folder_;
  UniqueFd file_;
};

}  // namespace quilo
