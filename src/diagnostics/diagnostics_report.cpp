// SPDX-License-Identifier: MIT
#include "diagnostics/diagnostics_report.h"

#include <sys/utsname.h>

#include <fstream>
#include <map>

#include "core/unicode_text.h"

namespace quilo {

namespace {

// Maps a permission state to one of the two fixed labels the report prints after each permission
// name.
std::string_view granted(bool yes) { return yes ? "已授权" : "未授权"; }

// One value of os-release: quoted with " (backslash escapes) or ', or bare.
std::string unquoted(std::string_view value) {
  // Single quotes are stripped with no escape handling, so a backslash inside them is kept as it
  // is.
  if (value.size() >= 2 && value.front() == '\'' && value.back() == '\'') {
    return std::string(value.substr(1, value.size() - 2));
  }
  // Text too short to hold two quotes, or whose two ends are not both double quotes, is kept
  // verbatim: `"abc` stays `"abc`.
  if (value.size() < 2 || value.front() != '"' || value.back() != '"') return std::string(value);
  std::string out;
  value = value.substr(1, value.size() - 2);
  for (std::size_t i = 0; i < value.size(); ++i) {
    // A backslash drops itself and keeps the next character literally, so `"a\"b"` gives `a"b`; a
    // backslash that is the last character is kept.
    if (value[i] == '\\' && i + 1 < value.size()) ++i;
    out.push_back(value[i]);
  }
  return out;
}

std::map<std::string, std::string> os_release_values(std::ifstream& in) {
  std::map<std::string, std::string> values;
  for (std::string line; std::getline(in, line);) {
    // Blank lines and comment lines are skipped; only lines with '=' count, and the key is
    // everything before the first '=' with no trimming.
    if (line.empty() || line.front() == '#') continue;
    auto equals = line.find('=');
    if (equals == std::string::npos) continue;
    std::string_view value(line);
    value.remove_prefix(equals + 1);
    while (!value.empty() && (value.back() == ' ' || value.back() == '\r')) value.remove_suffix(1);
    // A repeated key keeps its last value.
    values[line.substr(0, equals)] = unquoted(value);
  }
  return values;
}

}  // namespace

std::string diagnostics_report(const DiagnosticsFacts& facts) {
  std::string report = "Quilo " + facts.version + "\n";
  report += facts.system + "\n";
  report.append("辅助功能 ").append(granted(facts.accessibility)).append("\n");
  report.append("屏幕录制 ").append(granted(facts.screen)).append("\n");
  // The last line ends without a line feed; when no error was kept, a fixed placeholder is printed
  // instead.
  report.append("本次运行最近错误码 ").append(facts.last_error ? *facts.last_error : "无");
  return report;
}

Result<std::string> system_description(const std::filesystem::path& os_release, std::string_view architecture) {
  std::ifstream in(os_release);
  if (!in) return fail("system_error", "cannot read " + os_release.string());
  auto values = os_release_values(in);
  // Indexing a missing key yields an empty string, so a file without NAME fails on the next line
  // rather than throwing.
  std::string name = values["NAME"];
  if (is_blank(name)) return fail("system_error", os_release.string() + " names no system");
  // VERSION_ID is optional: NAME="Debian GNU/Linux", VERSION_ID="12" and x86_64 give "Debian
  // GNU/Linux 12 (x86_64)"; without VERSION_ID the result is "Debian GNU/Linux (x86_64)".
  if (!is_blank(values["VERSION_ID"])) name += " " + values["VERSION_ID"];
  return name + " (" + std::string(architecture) + ")";
}

std::filesystem::path os_release_file() {
  std::error_code error;
  // The error_code overload keeps exists from throwing; an error there counts as absent and the
  // lookup falls back to /usr/lib/os-release.
  return std::filesystem::exists("/etc/os-release", error) ? "/etc/os-release" : "/usr/lib/os-release";
}

std::string machine_architecture() {
  utsname names{};
  // A failing uname yields "unknown" rather than an error, so the report can still be built.
  if (uname(&names) != 0) return "unknown";
  return names.machine;
}

}  // namespace quilo
