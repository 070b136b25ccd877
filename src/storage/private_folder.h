// SPDX-License-Identifier: MIT
// The data folder holds session secrets; only its owner may look inside.
#pragma once

#include <filesystem>

#include "core/result.h"

namespace quilo {

// Creates `folder` and its missing parents, the folder itself readable by
// its owner only; an existing folder is left as it is. "storage_error" with
// the file-system error otherwise.
Result<void> create_private_folder(const std::filesystem::path& folder);

}  // namespace quilo
