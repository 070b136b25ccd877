// SPDX-License-Identifier: MIT
// The program's own file, which the user drags into a list of trusted
// programs or looks up in the file manager: its installed desktop entry,
// else the running executable. Main thread.
#pragma once

#include <gtk/gtk.h>

#include <filesystem>
#include <optional>

namespace quilo::native {

// The desktop entry "<identifier>.desktop" found in the data folders, else
// /proc/self/exe resolved; nullopt when neither exists.
std::optional<std::filesystem::path> program_file(const char* identifier);

// Shows `file` selected in the file manager through the desktop's
// org.freedesktop.FileManager1 service, falling back to opening its folder;
// false when neither worked.
bool reveal_file(const std::filesystem::path& file);

// Starts dragging `file` (as a text/uri-list) from `window` while the
// primary button is held; false when it is not, or the drag did not start.
bool drag_file(GtkWindow* window, const std::filesystem::path& file);

}  // namespace quilo::native
