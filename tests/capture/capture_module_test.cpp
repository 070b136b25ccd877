// SPDX-License-Identifier: MIT
// One capture at a time: a second start while the overlay is up is "busy",
// the owner closing ends it with "cancelled", and a reading that outlived
// its picture answers "cancelled".
#include "capture/capture_module.h"

#include <gtest/gtest.h>

#include <fstream>
#include <future>
#include <thread>

#include "capture/test_pictures.h"
#include "core/task_loop.h"
#include "support/temp_dir.h"

namespace quilo {
namespace {

// The overlay as the user leaves it up: `done` waits until the test answers.
class OpenOverlay final : public CaptureDesktop {
 public:
  void pick_region(RegionDone done) override {
    ++shown;
    done_ = std::move(done);
  }
  void cancel_pick() override {
    if (done_) std::exchange(done_, nullptr)(fail("cancelled"));
  }
  void select(PickedRegion region) { std::exchange(done_, nullptr)(std::move(region)); }
  Result<void> copy_png(std::string_view) override { return fail("export_failed"); }
  std::optional<std::filesystem::path> choose_save_path(const std::filesystem::path&, std::string_view) override {
    return std::nullopt;
  }
  std::optional<std::filesystem::path> choose_folder(const std::filesystem::path&) override { return std::nullopt; }
  int shown = 0;

 private:
  RegionDone done_;
};

struct Events final : EventSink {
  std::vector<std::string> names;
  Result<void> emit_to(std::string_view window, std::string_view event, const Json&) override {
    names.push_back(std::string(window) + ":" + std::string(event));
    return {};
  }
  Result<void> emit_all(std::string_view, const Json&) override { return {}; }
};

struct NoBrowser final : AddressOpener {
  Result<void> open_address(const std::string&) override { return {}; }
};

class CaptureModuleTest : public ::testing::Test {
 protected:
  test::TempDir dir_;
  TaskLoop main_queue_;
  std::unique_ptr<Store> store_ = std::move(Store::open(dir_.path()).value());
  Events events_;
  LastError last_error_;
  OpenOverlay overlay_;
  NoBrowser browser_;
  OffscreenEditorDesktop editor_;
  std::unique_ptr<CaptureModule> capture_ = std::make_unique<CaptureModule>(CaptureServices{
      .store = *store_,
      .events = events_,
      .main_queue = main_queue_,
      .last_error = last_error_,
      .desktop = overlay_,
      .editor = editor_,
      .opener = browser_,
      .show_panel = {},
      .text_reader = PAUSED_TEXT_READER});
  std::jthread main_thread_{[this] { main_queue_.run(); }};

  void SetUp() override { setenv("QUILO_PAUSE_DIR", dir_.path().c_str(), 1); }
  void TearDown() override {
    std::ofstream(dir_.path() / "go").put('1');
    main_queue_.quit();
  }

  std::future<Result<Json>> start() {
    auto answer = std::make_shared<std::promise<Result<Json>>>();
    capture_->start_capture([answer](Result<Json> region) { answer->set_value(std::move(region)); });
    return answer->get_future();
  }
  void on_main(std::function<void()> task) { main_queue_.run_and_wait(std::move(task)); }
};

TEST_F(CaptureModuleTest, OneOverlayAtATimeAndTheOwnerClosingCancelsIt) {
  auto first = start();
  auto second = start();
  EXPECT_EQ(second.get().error().code, "busy");
  on_main([] {});
  EXPECT_EQ(overlay_.shown, 1);
  EXPECT_EQ(first.wait_for(std::chrono::seconds(0)), std::future_status::timeout);

  on_main([this] { capture_->capture_owner_closed(); });
  EXPECT_EQ(first.get().error().code, "cancelled");
  EXPECT_EQ(last_error_.read().value(), "busy");

  auto third = start();
  on_main([this] {
    // Near the bottom of the screen: the editor's toolbar goes above, and
    // its frame reaches 110 right of the region.
    overlay_.select({.png = test::qr_png(8, 8, {}), .entry = "copy", .region = {500, 950, 100, 50},
                     .visible = {0, 0, 1920, 1080}});
  });
  Result<Json> region = third.get();
  ASSERT_TRUE(region) << region.error().code;
  EXPECT_EQ((*region)["entry"], "copy");
  EXPECT_EQ((*region)["toolbarAbove"], true);
  EXPECT_EQ((*region)["rightInset"], 102);
  EXPECT_TRUE(capture_->capture_data((*region)["imageId"].get<std::string>()));

  on_main([this] { capture_->notify_capture_closed(); });
  EXPECT_EQ(events_.names, std::vector<std::string>{"main:capture-closed"});
}

TEST_F(CaptureModuleTest, AReadingOfAPictureThatWasReplacedIsCancelled) {
  std::string id = capture_->hold(test::qr_png(8, 8, {}), "select").value();
  auto reading = std::async(std::launch::async, [&] { return capture_->extract_text(id); });
  while (!std::filesystem::exists(dir_.path() / "started")) std::this_thread::sleep_for(std::chrono::milliseconds(5));
  std::string newer = capture_->hold(test::qr_png(8, 8, {}), "select").value();
  std::ofstream(dir_.path() / "go").put('1');
  EXPECT_EQ(reading.get().error().code, "cancelled");
  EXPECT_EQ(last_error_.read().value(), std::nullopt);  // a cancellation is no failure

  // The same picture still held: the reading stands.
  auto kept = capture_->extract_text(newer);
  ASSERT_TRUE(kept) << kept.error().code;
  EXPECT_EQ((*kept)["text"], "late");
}

}  // namespace
}  // namespace quilo
