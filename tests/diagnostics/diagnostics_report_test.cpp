// SPDX-License-Identifier: MIT
#include "diagnostics/diagnostics_report.h"

#include <gmock/gmock.h>
#include <gtest/gtest.h>
#include <sys/utsname.h>

#include <fstream>

#include "diagnostics/diagnostics_commands.h"
#include "support/temp_dir.h"

namespace quilo {
namespace {

TEST(DiagnosticsReport, FiveLinesWithTheLastErrorOrNone) {
  // accessibility is set and screen is left out, which the report shows as 未授权, and with no last
  // error the final line reads 无.
  DiagnosticsFacts facts{.version = "1.0.43", .system = "Debian GNU/Linux 12 (x86_64)", .accessibility = true};
  EXPECT_EQ(diagnostics_report(facts),
            "Quilo 1.0.43\nDebian GNU/Linux 12 (x86_64)\n辅助功能 已授权\n屏幕录制 未授权\n本次运行最近错误码 无");

  LastError last_error;
  // The later record replaces the earlier one, and capture_exploded is not a code the report
  // names, so it shows as unknown_error.
  last_error.record("timeout");
  last_error.record("capture_exploded");
  facts.last_error = *last_error.read();
  EXPECT_THAT(diagnostics_report(facts), ::testing::EndsWith("\n本次运行最近错误码 unknown_error"));
}

TEST(DiagnosticsReport, NamesTheSystemFromItsOsRelease) {
  test::TempDir dir;
  struct Case {
    std::string file, described;
  };
  // The cases expect NAME and VERSION_ID joined, not PRETTY_NAME, then the machine in parentheses;
  // comment lines are skipped, single or no quotes are accepted, and backslash escapes inside
  // quotes are undone.
  for (const auto& c : {Case{"PRETTY_NAME=\"Debian GNU/Linux 12 (bookworm)\"\nNAME=\"Debian GNU/Linux\"\nVERSION_ID=\"12\"\n",
                             "Debian GNU/Linux 12 (x86_64)"},
                        Case{"# rolling\nNAME='Arch Linux'\nID=arch\n", "Arch Linux (x86_64)"},
                        Case{"NAME=Fedora\nVERSION_ID=40\n", "Fedora 40 (x86_64)"},
                        Case{"NAME=\"Say \\\"hi\\\"\"\n", "Say \"hi\" (x86_64)"}}) {
    // The temporary stream truncates the file and is closed at the end of the statement, before
    // the file is read.
    std::ofstream(dir.path() / "os-release") << c.file;
    auto described = system_description(dir.path() / "os-release", "x86_64");
    ASSERT_TRUE(described) << c.file;
    EXPECT_EQ(*described, c.described);
  }
  // A file without NAME fails with system_error, as a missing file does.
  std::ofstream(dir.path() / "os-release") << "ID=nameless\n";
  for (auto file : {dir.path() / "os-release", dir.path() / "missing"}) {
    auto described = system_description(file, "x86_64");
    ASSERT_FALSE(described) << file;
    EXPECT_EQ(described.error().code, "system_error");
  }
}

TEST(CopyDiagnostics, PutsTheReportOfThisMachineOnTheClipboard) {
  WorkerPool pool(1);
  Dispatcher dispatcher(pool);
  LastError last_error;
  std::string clipboard;
  // copy_text writes into a local string, and permissions is bound to a fixed answer, so the
  // report depends only on this machine's system and architecture.
  bind_diagnostics_commands(dispatcher, {.version = "1.0.43", .last_error = last_error, .copy_text = [&](std::string_view text) -> Result<void> {
                                           clipboard = text;
                                           return {};
                                         }});
  dispatcher.bind("permissions", [](const CommandCall&) -> Result<Reply> {
    return Json{{"accessibility", false}, {"screen", true}};
  });
  last_error.record("no_selection");

  Answer answer;
  // The answer is checked as soon as invoke returns, so the test relies on copy_diagnostics
  // answering before then.
  dispatcher.invoke("copy_diagnostics", {.body = "{}"}, [&](Answer a) { answer = std::move(a); });
  ASSERT_EQ(answer.status, Answer::Status::ok) << answer.error;
  utsname names{};
  // uname's machine field is the architecture the report puts in parentheses; the system name
  // varies by machine, hence [^\n]+.
  ASSERT_EQ(uname(&names), 0);
  EXPECT_THAT(clipboard, ::testing::MatchesRegex("Quilo 1\\.0\\.43\n[^\n]+ \\(" + std::string(names.machine) +
                                                     "\\)\n辅助功能 未授权\n屏幕录制 已授权\n本次运行最近错误码 no_selection"));
}

}  // namespace
}  // namespace quilo
