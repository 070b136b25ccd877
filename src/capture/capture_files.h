// SPDX-License-Identifier: MIT
// Capture files: the save folder and the names automatic saves take.
#pragma once

#include <chrono>
#include <filesystem>
#include <optional>
#include <string>
#include <string_view>

#include "core/result.h"
#include "storage/store.h"

namespace quilo {

// "Quilo 截图 yyyyMMdd-HHmmss-SSS.png" in local time, or with "-N" before the
// extension when `suffix` is N > 0.
std::string capture_file_name(std::chrono::system_clock::time_point when, unsigned suffix);

// Writes `png` into `folder` under capture_file_name(when, 0), or the first
// suffix 1, 2, … whose name is free: an existing file is never replaced.
// The path written, or "export_failed".
Result<std::filesystem::path> save_capture_file(const std::filesystem::path& folder, std::string_view png,
                                                std::chrono::system_clock::time_point when);

// Replaces `path` with `png` in one step (a file beside it, then renamed);
// "export_failed" on failure, leaving any earlier file as it was.
Result<void> write_capture_file(const std::filesystem::path& path, std::string_view png);

// `path` as a PNG file's name: ".png" added unless it already ends so (in
// any case), since the save dialog offers PNG only.
std::filesystem::path with_png_extension(const std::filesystem::path& path);

// The desktop's pictures folder, else its downloads folder (the XDG user
// folders, else ~/Pictures and ~/Downloads), when one exists; nullopt
// otherwise.
std::optional<std::filesystem::path> default_capture_folder();

// The folder stored under "captureDirectory" when it is set and not empty,
// else `fallback`; "directory_unavailable" when neither gives one, storage
// errors as they are.
Result<std::filesystem::path> capture_save_folder(Store& store, const std::optional<std::filesystem::path>& fallback);

}  // namespace quilo
