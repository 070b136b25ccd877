// SPDX-License-Identifier: MIT
#include "core/app_paths.h"

#include <cstdlib>

namespace quilo {

namespace {

// A relative value would make the folder depend on the working directory,
// which the XDG rules say to treat as unset.
std::optional<std::filesystem::path> absolute_path(std::optional<std::string_view> value) {
  // An unset value and an empty one are treated alike.
  if (!value || value->empty()) return std::nullopt;
  std::filesystem::path path(*value);
  if (!path.is_absolute()) return std::nullopt;
  return path;
}

// An empty value is passed on as it is; absolute_path then rejects it.
std::optional<std::string_view> environment(const char* name) {
  const char* value = std::getenv(name);
  if (!value) return std::nullopt;
  return value;
}

}  // namespace

Result<std::filesystem::path> app_data_folder(std::optional<std::string_view> xdg_data_home,
                                              std::optional<std::string_view> home) {
  // XDG_DATA_HOME wins when absolute. With XDG_DATA_HOME="data" and HOME="/home/u", the first is
  // relative and skipped, giving /home/u/.local/share/local.quilo.desktop.
  if (auto data_home = absolute_path(xdg_data_home)) return *data_home / kAppFolderName;
  if (auto home_path = absolute_path(home)) return *home_path / ".local" / "share" / kAppFolderName;
  return fail("no_data_folder", "neither XDG_DATA_HOME nor HOME names an absolute folder");
}

// The environment is read again on each call.
Result<std::filesystem::path> app_data_folder() {
  return app_data_folder(environment("XDG_DATA_HOME"), environment("HOME"));
}

std::filesystem::path program_executable() {
  std::error_code error;
  // The error_code overload reports failure instead of throwing. Failure yields an empty path.
  auto executable = std::filesystem::read_symlink("/proc/self/exe", error);
  return error ? std::filesystem::path() : executable;
}

std::filesystem::path program_folder() { return program_executable().parent_path(); }

// For example, /opt/q/bin/quilo gives /opt/q/resources.
std::filesystem::path program_resources() { return program_folder().parent_path() / "resources"; }

}  // namespace quilo
