// SPDX-License-Identifier: MIT
#include "capture/capture_files.h"

#include <algorithm>
#include <cctype>
#include "core/unique_fd.h"
#include "storage/settings_keys.h"

#include <fcntl.h>
#include <glib.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <ctime>
#include <cstdio>

namespace quilo {

namespace {

// Loops because write may take only part of the bytes; EINTR retries, and a zero-length or failed
// write returns false instead of spinning.
bool write_all(int fd, std::string_view bytes) {
  while (!bytes.empty()) {
    ssize_t written = ::write(fd, bytes.data(), bytes.size());
    if (written < 0 && errno == EINTR) continue;
    if (written <= 0) return false;
    bytes.remove_prefix(static_cast<size_t>(written));
  }
  return true;
}

// Fills a freshly created file; a half-written one is removed again.
Result<void> fill_new_file(UniqueFd file, const std::filesystem::path& path, std::string_view png) {
  // fsync makes the bytes reach the disk before the save counts as done; on any failure the caller
  // gets "export_failed" with the file gone.
  if (write_all(file.get(), png) && ::fsync(file.get()) == 0) return {};
  std::error_code ignored;  // the write failed already; what is left behind is all we can still remove
  std::filesystem::remove(path, ignored);
  return fail("export_failed", "cannot write " + path.string());
}

// g_get_user_special_dir gives null when no such folder is configured; a configured folder that
// does not exist counts as missing too.
std::optional<std::filesystem::path> existing_special_folder(GUserDirectory which) {
  const char* folder = g_get_user_special_dir(which);
  std::error_code error;
  if (!folder || !std::filesystem::is_directory(folder, error)) return std::nullopt;
  return std::filesystem::path(folder);
}

}  // namespace

std::string capture_file_name(std::chrono::system_clock::time_point when, unsigned suffix) {
  std::time_t seconds = std::chrono::system_clock::to_time_t(when);
  // Milliseconds within the second: for a time 1.5 s before the epoch the count is −1500, the
  // remainder −500, corrected to 500.
  auto millis = std::chrono::duration_cast<std::chrono::milliseconds>(when.time_since_epoch()).count() % 1000;
  if (millis < 0) millis += 1000;
  std::tm local{};
  ::localtime_r(&seconds, &local);
  char stamp[32];
  std::strftime(stamp, sizeof stamp, "%Y%m%d-%H%M%S", &local);
  char tail[32];
  // With suffix 2 and 7 ms the tail is "-007-2.png"; without a suffix it is "-007.png".
  if (suffix > 0) {
    std::snprintf(tail, sizeof tail, "-%03d-%u.png", static_cast<int>(millis), suffix);
  } else {
    std::snprintf(tail, sizeof tail, "-%03d.png", static_cast<int>(millis));
  }
  return std::string("Quilo 截图 ") + stamp + tail;
}

Result<std::filesystem::path> save_capture_file(const std::filesystem::path& folder, std::string_view png,
                                                std::chrono::system_clock::time_point when) {
  // O_EXCL makes creation fail with EEXIST when the name is taken, so a second save in the same
  // millisecond gets "-1". Suffixes 0 to 9999 are tried, and any other open error ends the search
  // at once.
  for (unsigned suffix = 0; suffix < 10000; ++suffix) {
    std::filesystem::path path = folder / capture_file_name(when, suffix);
    UniqueFd file(::open(path.c_str(), O_WRONLY | O_CREAT | O_EXCL | O_CLOEXEC, 0644));
    if (!file.is_open() && errno == EEXIST) continue;
    if (!file.is_open()) return fail("export_failed", "cannot create " + path.string());
    TRY(fill_new_file(std::move(file), path, png));
    return path;
  }
  return fail("export_failed", "no free name in " + folder.string());
}

std::filesystem::path with_png_extension(const std::filesystem::path& path) {
  std::string extension = path.extension().string();
  // Compared in lower case: "shot.PNG" stays as it is, "shot.jpg" becomes "shot.jpg.png" and
  // "shot" becomes "shot.png".
  std::ranges::transform(extension, extension.begin(), [](unsigned char c) { return std::tolower(c); });
  if (extension == ".png") return path;
  return std::filesystem::path(path.string() + ".png");
}

Result<void> write_capture_file(const std::filesystem::path& path, std::string_view png) {
  // The temporary file sits in the target's own folder, so the rename stays on one file system and
  // replaces `path` in a single step.
  std::string pattern = (path.parent_path() / ".quilo-capture-XXXXXX").string();
  // mkostemp rewrites the XXXXXX inside `pattern`, so from here on `pattern` holds the temporary
  // file's real name.
  UniqueFd file(::mkostemp(pattern.data(), O_CLOEXEC));
  if (!file.is_open()) return fail("export_failed", "cannot write beside " + path.string());
  // mkostemp makes the file private; a saved picture is as readable as any other.
  bool readable = ::fchmod(file.get(), 0644) == 0;
  // If the write fails, fill_new_file has already removed the temporary file, and `path` is left
  // untouched.
  TRY(fill_new_file(std::move(file), pattern, png));
  // A failed fchmod is acted on only here, after filling, so the private temporary file is removed
  // instead of being put in place.
  if (!readable || ::rename(pattern.c_str(), path.c_str()) != 0) {
    std::error_code ignored;  // the rename failed already; only the stray file is left to remove
    std::filesystem::remove(pattern, ignored);
    return fail("export_failed", "cannot replace " + path.string());
  }
  return {};
}

std::optional<std::filesystem::path> default_capture_folder() {
  // Pictures before Downloads: XDG_PICTURES_DIR is where Linux desktops keep screenshots.
  if (auto pictures = existing_special_folder(G_USER_DIRECTORY_PICTURES)) return pictures;
  if (auto downloads = existing_special_folder(G_USER_DIRECTORY_DOWNLOAD)) return downloads;
  // Without the desktop's folder settings, the folders such settings usually name.
  std::filesystem::path home = g_get_home_dir();
  for (const char* name : {"Pictures", "Downloads"}) {
    std::error_code error;
    if (std::filesystem::is_directory(home / name, error)) return home / name;
  }
  return std::nullopt;
}

Result<std::filesystem::path> capture_save_folder(Store& store, const std::optional<std::filesystem::path>& fallback) {
  // A storage error is passed on as it is; an empty stored value counts as unset, the same as no
  // value.
  auto stored = TRY(store.read(settings_key::capture_directory));
  if (stored && !stored->empty()) return std::filesystem::path(*stored);
  if (!fallback) return fail("directory_unavailable", "no pictures or downloads folder");
  return *fallback;
}

}  // namespace quilo
