// SPDX-License-Identifier: MIT
// The diagnostics report the user pastes into a message: program version,
// system, the two permission states and this run's last error code, five
// lines of plain text.
#pragma once

#include <filesystem>
#include <optional>
#include <string>
#include <string_view>

#include "core/result.h"

namespace quilo {

struct DiagnosticsFacts {
  std::string version;                    // "1.0.43"
  std::string system;                     // "Debian GNU/Linux 12 (x86_64)"
  bool accessibility = false;             // the desktop's accessibility can be used
  bool screen = false;                    // the screen can be captured
  std::optional<std::string> last_error;  // nullopt when nothing failed this run
};

// The five lines, joined by line feeds, none after the last.
std::string diagnostics_report(const DiagnosticsFacts& facts);

// The running system as os-release(5) names it in `os_release` (its NAME
// and VERSION_ID), then the processor architecture in brackets:
// "Debian GNU/Linux 12 (x86_64)". "system_error" when the file cannot be
// read or names no system.
Result<std::string> system_description(const std::filesystem::path& os_release, std::string_view architecture);

// The machine's os-release file: /etc/os-release, else /usr/lib/os-release.
std::filesystem::path os_release_file();
// The architecture the kernel reports ("x86_64", "aarch64").
std::string machine_architecture();

}  // namespace quilo
