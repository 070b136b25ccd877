// SPDX-License-Identifier: MIT
// Where the application keeps its data. Only names the folder; whoever
// writes there creates it.
#pragma once

#include <filesystem>
#include <optional>
#include <string_view>

#include "core/result.h"

namespace quilo {

// The folder name under the data home.
inline constexpr std::string_view kAppFolderName = "local.quilo.desktop";

// The data folder for the given environment values (nullopt when unset):
// <xdg_data_home>/local.quilo.desktop when xdg_data_home is an absolute path,
// else <home>/.local/share/local.quilo.desktop when home is; "no_data_folder"
// when neither is.
Result<std::filesystem::path> app_data_folder(std::optional<std::string_view> xdg_data_home,
                                              std::optional<std::string_view> home);

// The same, read from this process's XDG_DATA_HOME and HOME.
Result<std::filesystem::path> app_data_folder();

// The running program's own file (/proc/self/exe resolved); empty when it
// cannot be read.
std::filesystem::path program_executable();
// Its folder, where the helper programs lie beside it.
std::filesystem::path program_folder();
// The read-only resources: "resources" one level above the program's folder.
std::filesystem::path program_resources();

}  // namespace quilo
