// SPDX-License-Identifier: MIT
// A copied capture reaches other programs as exactly its PNG: xclip reads
// the CLIPBOARD selection of a virtual display while this program serves it.
#include <gtest/gtest.h>
#include <gtk/gtk.h>

#include <atomic>
#include <thread>

#include "capture/png_image.h"
#include "capture/test_pictures.h"
#include "core/child_process.h"
#include "core/clock.h"
#include "linux/editor_backdrops.h"
#include "linux/gtk_capture_desktop.h"

namespace quilo {
namespace {

// Runs `argv` while this thread serves GTK's events (our clipboard answers
// from them); its output.
Result<ChildOutput> run_serving_events(std::vector<std::string> argv) {
  SystemClock clock;
  std::optional<Result<ChildOutput>> outcome;
  std::atomic<bool> finished = false;
  std::jthread child([&] {
    outcome = run_child_process({.argv = std::move(argv), .timeout = std::chrono::seconds(20)}, clock);
    finished = true;
    g_main_context_wakeup(nullptr);
  });
  while (!finished) g_main_context_iteration(nullptr, TRUE);
  child.join();
  return *outcome;
}

TEST(ImageClipboard, OtherProgramsReadExactlyTheCopiedPng) {
  ASSERT_TRUE(gtk_init_check(nullptr, nullptr)) << "no display";
  std::string png = test::qr_png(120, 80, {{"pixels", 10, 5, 70}});
  native::EditorBackdrops backdrops;
  native::GtkCaptureDesktop desktop{backdrops};
  ASSERT_TRUE(desktop.copy_png(png));

  auto targets = run_serving_events({"xclip", "-selection", "clipboard", "-t", "TARGETS", "-o"});
  ASSERT_TRUE(targets) << targets.error().message;
  EXPECT_NE(targets->out.find("image/png"), std::string::npos) << targets->out;

  auto read = run_serving_events({"xclip", "-selection", "clipboard", "-t", "image/png", "-o"});
  ASSERT_TRUE(read) << read.error().message;
  ASSERT_EQ(read->exit_status, 0) << read->err;
  EXPECT_EQ(read->out, png);
  auto pixels = decode_png(read->out);
  ASSERT_TRUE(pixels);
  EXPECT_EQ(pixels->width, 120);
}

}  // namespace
}  // namespace quilo
