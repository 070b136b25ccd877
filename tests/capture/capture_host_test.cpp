// SPDX-License-Identifier: MIT
// The capture commands end to end through the development host: a picture
// posted as the capture, then recognised, edited, exported and discarded the
// way the page does it, with the real text reader and ZXing-cpp.
#include <gtest/gtest.h>
#include <httplib.h>

#include <sys/resource.h>

#include <fstream>
#include <future>
#include <regex>

#include "capture/capture_files.h"
#include "capture/test_pictures.h"
#include "core/task_loop.h"
#include "devserver/dev_host.h"
#include "main/runtime.h"
#include "support/temp_dir.h"

namespace quilo {
namespace {

struct NoTheme final : ThemeTarget {
  void apply_theme(Theme) override {}
};

class CaptureHostTest : public ::testing::Test {
 protected:
  test::TempDir dir_;
  TaskLoop main_queue_;
  EventStreams events_;
  NoTheme theme_;
  StagedCaptureDesktop desktop_;
  std::unique_ptr<Runtime> runtime_ = std::move(
      Runtime::start({.data_dir = dir_.path(), .text_reader = QUILO_TEXT_READER},
                     {.events = events_, .main_queue = main_queue_, .theme = theme_, .capture = &desktop_})
          .value());
  DevHost host_{runtime_->dispatcher(), main_queue_, events_, "secret-token"};
  int port_ = host_.bind(0).value();
  std::jthread main_thread_{[this] { main_queue_.run(); }};
  std::jthread server_thread_{[this] { host_.serve(); }};
  httplib::Client client_{"127.0.0.1", port_};

  void SetUp() override {
    host_.accept_captures([this](std::string png, std::string entry) {
      auto id = runtime_->capture().hold(png, entry);
      if (id) desktop_.stage(std::move(png), std::move(entry));
      return id;
    });
    client_.set_read_timeout(std::chrono::seconds(60));
  }
  void TearDown() override {
    host_.stop();
    main_queue_.quit();
  }

  httplib::Result post_capture(const std::string& png, const std::string& query = "",
                               const std::string& token = "secret-token") {
    return client_.Post(("/capture" + query).c_str(), {{"Authorization", "Bearer " + token}}, png, "image/png");
  }
  std::string hold(const std::string& png) {
    auto response = post_capture(png);
    if (!response || response->status != 200) return "";
    return parse_json(response->body).value()["imageId"].get<std::string>();
  }
  // The command's status and JSON body.
  std::pair<int, Json> invoke(const std::string& command, const Json& args) {
    auto response = client_.Post(("/invoke/" + command).c_str(), {{"Authorization", "Bearer secret-token"}},
                                 dump_json(args), "application/json");
    if (!response) return {0, Json()};
    return {response->status, parse_json(response->body).value_or(Json())};
  }
  // A command whose input is the raw body, as the editor sends its picture.
  Json invoke_raw(const std::string& command, const std::string& body, httplib::Headers headers,
                  const std::string& type = "application/octet-stream") {
    headers.emplace("Authorization", "Bearer secret-token");
    auto response = client_.Post(("/invoke/" + command).c_str(), headers, body, type.c_str());
    if (!response) return "no answer";
    return parse_json(response->body).value_or(Json(response->body));
  }
  Json edit(const std::string& id, const std::string& action, const std::string& png) {
    return invoke_raw("editor_output", png, {{"x-image-id", id}, {"x-action", action}});
  }
  // The picture editor_image answers, or its error.
  std::string editor_image(const std::string& id) {
    auto response = client_.Post("/invoke/editor_image", {{"Authorization", "Bearer secret-token"}},
                                 dump_json(Json{{"imageId", id}}), "application/json");
    if (!response) return "no answer";
    if (response->status == 200) {
      EXPECT_EQ(response->get_header_value("Content-Type"), "image/png");
    }
    return response->body;
  }
};

// While it lives, the process may hold at most `headroom` bytes of data more
// than it has: decoding a picture whole that needs more fails at its
// allocation. Data, not address space: a thread's first allocation reserves
// a 64 MiB arena of address space that it does not use.
class DataCeiling {
 public:
  explicit DataCeiling(std::size_t headroom) {
    getrlimit(RLIMIT_DATA, &before_);
    rlimit lowered = before_;
    lowered.rlim_cur = data_bytes() + headroom;
    EXPECT_EQ(setrlimit(RLIMIT_DATA, &lowered), 0);
  }
  ~DataCeiling() { setrlimit(RLIMIT_DATA, &before_); }
  DataCeiling(const DataCeiling&) = delete;
  DataCeiling& operator=(const DataCeiling&) = delete;

 private:
  static std::size_t data_bytes() {
    std::ifstream status("/proc/self/status");
    for (std::string key; status >> key;) {
      std::size_t kibibytes = 0;
      if (key == "VmData:" && status >> kibibytes) return kibibytes << 10;
    }
    ADD_FAILURE() << "no VmData in /proc/self/status";
    return 0;
  }
  rlimit before_{};
};

const std::regex upper_uuid("^[0-9A-F]{8}-[0-9A-F]{4}-4[0-9A-F]{3}-[89AB][0-9A-F]{3}-[0-9A-F]{12}$");

TEST_F(CaptureHostTest, PostedPictureBecomesTheCaptureTheNextOverlaySelects) {
  std::string png = test::qr_png(64, 64, {});
  auto response = post_capture(png, "?entry=review");
  ASSERT_TRUE(response);
  ASSERT_EQ(response->status, 200) << response->body;
  std::string id = parse_json(response->body).value()["imageId"];
  EXPECT_TRUE(std::regex_match(id, upper_uuid)) << id;

  auto [status, region] = invoke("start_capture", Json::object());
  ASSERT_EQ(status, 200) << region;
  EXPECT_TRUE(std::regex_match(region["imageId"].get<std::string>(), upper_uuid));
  EXPECT_EQ(region["entry"], "review");
  EXPECT_EQ(region["editable"], true);
  EXPECT_EQ(region["toolbarAbove"], false);
  // The overlay's capture replaced the posted one.
  EXPECT_EQ(invoke("read_capture_qr", {{"imageId", id}}).second, Json({{"error", "invalid_image"}}));
  EXPECT_EQ(invoke("read_capture_qr", {{"imageId", region["imageId"]}}).first, 200);
}

TEST_F(CaptureHostTest, RefusesWhatIsNoPngAndCallersWithoutTheToken) {
  struct Case {
    std::string body, query, token;
    int status;
    std::string error;
  };
  std::string png = test::qr_png(16, 16, {});
  for (const Case& c : {Case{"GIF89a....", "", "secret-token", 400, "invalid_image"},
                        Case{png.substr(0, 20), "", "secret-token", 400, "invalid_image"},
                        Case{png, "?entry=delete_everything", "secret-token", 400, "invalid_input"},
                        Case{png, "", "wrong", 401, "unauthorized"}}) {
    auto response = post_capture(c.body, c.query, c.token);
    ASSERT_TRUE(response);
    EXPECT_EQ(response->status, c.status) << c.query << c.token;
    EXPECT_EQ(parse_json(response->body).value()["error"], c.error);
  }
  auto [status, answer] = invoke("start_capture", Json::object());
  EXPECT_EQ(answer, Json({{"error", "capture_failed"}}));
}

TEST_F(CaptureHostTest, ReadsLinesOfMixedScriptsInOrder) {
  std::string id = hold(test::text_png({.lines = {"今天天气很好，我们去公园散步吧。", "こんにちは、世界。日本語のテキストです。",
                                                  "The quick brown fox jumps over the lazy dog."},
                                        .font = "Noto Sans CJK SC",
                                        .pixels = 20}));
  auto [status, result] = invoke("extract_text", {{"imageId", id}});
  ASSERT_EQ(status, 200) << result;
  std::string text = result["text"];
  auto first_break = text.find('\n'), second_break = text.rfind('\n');
  ASSERT_NE(first_break, second_break) << text;
  EXPECT_NE(text.substr(0, first_break).find("公园散步"), std::string::npos) << text;
  EXPECT_NE(text.substr(first_break, second_break - first_break).find("日本語"), std::string::npos) << text;
  EXPECT_NE(text.substr(second_break).find("lazy dog"), std::string::npos) << text;
  const Json& bounds = result["bounds"];
  EXPECT_GT(bounds["w"].get<double>(), 0.3);
  EXPECT_LE(bounds["x"].get<double>() + bounds["w"].get<double>(), 1.0);
  EXPECT_LE(bounds["y"].get<double>() + bounds["h"].get<double>(), 1.0);

  std::string blank = hold(test::qr_png(300, 100, {}));
  EXPECT_EQ(invoke("extract_text", {{"imageId", blank}}).second, Json({{"error", "no_text"}}));
  EXPECT_EQ(invoke("extract_text", {{"imageId", id}}).second, Json({{"error", "invalid_image"}}));
}

TEST_F(CaptureHostTest, ReadsQrCodesTopToBottomThenLeftToRight) {
  std::string id = hold(test::qr_png(900, 700, {{"https://example.com/lower", 100, 420, 220},
                                                {"右上", 560, 60, 220},
                                                {"left top", 100, 60, 220}}));
  auto [status, codes] = invoke("read_capture_qr", {{"imageId", id}});
  ASSERT_EQ(status, 200) << codes;
  ASSERT_EQ(codes.size(), 3u) << codes;
  EXPECT_EQ(codes[0]["text"], "left top");
  EXPECT_EQ(codes[1]["text"], "右上");
  EXPECT_EQ(codes[2]["text"], "https://example.com/lower");
  EXPECT_NEAR(codes[0]["bounds"]["x"].get<double>(), 100.0 / 900, 0.03);
  EXPECT_NEAR(codes[2]["bounds"]["y"].get<double>(), 420.0 / 700, 0.03);

  std::string none = hold(test::qr_png(200, 200, {}));
  EXPECT_EQ(invoke("read_capture_qr", {{"imageId", none}}), std::make_pair(200, Json::array()));
  EXPECT_EQ(invoke("open_capture_qr_link", {{"address", "ftp://example.com/x"}}).second,
            Json({{"error", "invalid_link"}}));
}

TEST_F(CaptureHostTest, FinishSavesIntoTheChosenFolderAndOtherExportsSayWhyNot) {
  test::TempDir pictures;
  ASSERT_TRUE(runtime_->store().write("captureDirectory", pictures.path().string()));
  EXPECT_EQ(invoke("capture_save_location", Json::object()), std::make_pair(200, Json(pictures.path().string())));
  std::string png = test::qr_png(32, 32, {{"x", 0, 0, 32}});
  std::string id = hold(png);
  EXPECT_EQ(invoke("export_image", {{"imageId", id}, {"action", "finish"}}).first, 200);
  EXPECT_EQ(invoke("export_image", {{"imageId", id}, {"action", "finish"}}).first, 200);
  std::vector<std::string> names;
  for (const auto& file : std::filesystem::directory_iterator(pictures.path())) {
    names.push_back(file.path().filename());
    EXPECT_EQ(std::filesystem::file_size(file.path()), png.size());
  }
  ASSERT_EQ(names.size(), 2u);
  for (const std::string& name : names) EXPECT_TRUE(name.starts_with("Quilo 截图 ")) << name;

  struct Case {
    std::string image, action, error;
  };
  for (const Case& c : {Case{id, "print", "invalid_input"}, Case{"0000", "copy", "invalid_image"},
                        Case{id, "pin", "export_failed"}, Case{id, "save_png", "cancelled"}}) {
    EXPECT_EQ(invoke("export_image", {{"imageId", c.image}, {"action", c.action}}).second, Json({{"error", c.error}}))
        << c.action;
  }
  EXPECT_EQ(invoke("discard_image", {{"imageId", id}}).first, 200);
  EXPECT_EQ(invoke("export_image", {{"imageId", id}, {"action", "finish"}}).second, Json({{"error", "invalid_image"}}));
}

TEST_F(CaptureHostTest, TheEditorGetsTheHeldPictureAndItsEditsReplaceOrExportIt) {
  test::TempDir pictures;
  ASSERT_TRUE(runtime_->store().write("captureDirectory", pictures.path().string()));
  std::string captured = test::qr_png(32, 32, {});
  std::string id = hold(captured);
  EXPECT_EQ(editor_image(id), captured);
  EXPECT_EQ(editor_image("0000"), R"({"error":"invalid_image"})");

  // Recognition reads what the editor drew, under the same id.
  std::string annotated = test::qr_png(48, 48, {{"annotated", 0, 0, 48}});
  EXPECT_EQ(edit(id, "ocr", annotated), Json());
  EXPECT_EQ(editor_image(id), annotated);
  EXPECT_EQ(invoke("read_capture_qr", {{"imageId", id}}).second[0]["text"], "annotated");
  std::string reviewed = test::qr_png(40, 40, {});
  EXPECT_EQ(edit(id, "review", reviewed), Json());
  EXPECT_EQ(editor_image(id), reviewed);

  EXPECT_EQ(edit(id, "finish", annotated), Json());
  auto saved = std::filesystem::directory_iterator(pictures.path());
  ASSERT_NE(saved, std::filesystem::directory_iterator());
  EXPECT_EQ(std::filesystem::file_size(saved->path()), annotated.size());
  // No screen, clipboard or dialog on this host.
  struct Case {
    std::string action, error;
  };
  for (const Case& c : {Case{"copy", "export_failed"}, Case{"pin", "export_failed"}, Case{"save_png", "cancelled"},
                        Case{"scroll_preview", "export_failed"}, Case{"print", "export_failed"}}) {
    EXPECT_EQ(edit(id, c.action, annotated), Json({{"error", c.error}})) << c.action;
  }

  // The editor lies nowhere here: no room to widen, and leaving or coming back always works.
  EXPECT_EQ(invoke("editor_result_layout", {{"imageId", id}, {"show", true}}), std::make_pair(200, Json(0)));
  EXPECT_EQ(invoke("editor_result_layout", {{"imageId", id}, {"show", false}}), std::make_pair(200, Json(0)));
  EXPECT_EQ(invoke("editor_result_layout", {{"imageId", std::string("A\0B", 3)}, {"show", true}}).second,
            Json({{"error", "invalid_image"}}));
  EXPECT_EQ(invoke("close_editor", Json::object()), std::make_pair(200, Json()));
  EXPECT_EQ(invoke("resume_editor", {{"imageId", id}}), std::make_pair(200, Json()));
  EXPECT_EQ(invoke("discard_image", {{"imageId", id}}).first, 200);
  EXPECT_EQ(invoke("resume_editor", {{"imageId", id}}).second, Json({{"error", "invalid_image"}}));
  EXPECT_EQ(edit(id, "ocr", annotated), Json({{"error", "invalid_image"}}));
}

TEST_F(CaptureHostTest, EditorOutputRefusesCallsWithoutBothHeadersAndBodiesThatAreNoPng) {
  std::string png = test::qr_png(32, 32, {});
  std::string id = hold(png);
  struct Case {
    const char* name;
    std::string body;
    httplib::Headers headers;
    std::string type;
    std::string error;
  };
  const httplib::Headers both{{"x-image-id", id}, {"x-action", "ocr"}};
  const std::string octets = "application/octet-stream";
  const Case cases[] = {
      {"no action", png, {{"x-image-id", id}}, octets, "invalid_input"},
      {"no image id", png, {{"x-action", "ocr"}}, octets, "invalid_input"},
      {"empty action", png, {{"x-image-id", id}, {"x-action", ""}}, octets, "invalid_input"},
      {"action not ASCII", png, {{"x-image-id", id}, {"x-action", "复制"}}, octets, "invalid_input"},
      {"sent as JSON", R"({"png":"..."})", both, "application/json", "invalid_input"},
      {"JPEG", std::string("\xff\xd8\xff\xe0\x00\x10JFIF\x00", 11), both, octets, "invalid_image"},
      {"shorter than the signature", png.substr(0, 7), both, octets, "invalid_image"},
      {"the signature alone", png.substr(0, 8), both, octets, "invalid_image"},
      {"cut short", png.substr(0, png.size() / 2), both, octets, "invalid_image"},
      {"not the held image", png, {{"x-image-id", "0000"}, {"x-action", "ocr"}}, octets, "invalid_image"},
  };
  for (const Case& c : cases) EXPECT_EQ(invoke_raw("editor_output", c.body, c.headers, c.type), Json({{"error", c.error}})) << c.name;
  EXPECT_EQ(editor_image(id), png);  // nothing above replaced it
}

TEST_F(CaptureHostTest, EditorOutputTakesAtMostNinetySixMebibytes) {
  std::string id = hold(test::qr_png(32, 32, {}));
  // A picture padded after its end, as large as allowed and one byte more.
  std::string largest = test::qr_png(24, 24, {});
  largest.resize(96u << 20, '\0');
  std::string too_large = largest + '\0';
  auto answer = [this, &id](std::string body) {
    std::promise<Answer> answered;
    main_queue_.post([&] {
      runtime_->dispatcher().invoke(
          "editor_output",
          {.body = std::move(body), .headers = {{"x-image-id", id}, {"x-action", "ocr"}}},
          [&answered](Answer a) { answered.set_value(std::move(a)); });
    });
    Answer a = answered.get_future().get();
    return a.status == Answer::Status::ok ? std::string("ok") : a.error;
  };
  EXPECT_EQ(answer(std::move(too_large)), "invalid_image");
  EXPECT_EQ(answer(std::move(largest)), "ok");
}

TEST_F(CaptureHostTest, APngPromisingMorePixelsThanAnyScreenIsRefusedBeforeItIsDecoded) {
  // 60000 × 60000 pixels in a few hundred bytes: 14 GB once decoded.
  std::string bomb = test::oversized_png(60000, 60000);
  ASSERT_LT(bomb.size(), 4096u);
  auto posted = post_capture(bomb);
  ASSERT_TRUE(posted);
  EXPECT_EQ(posted->status, 400);
  EXPECT_EQ(parse_json(posted->body).value()["error"], "invalid_image");

  std::string id = hold(test::qr_png(32, 32, {}));
  ASSERT_FALSE(id.empty());
  DataCeiling ceiling(128 << 20);
  for (const char* action : {"ocr", "review", "copy"}) {
    EXPECT_EQ(edit(id, action, bomb), Json({{"error", "invalid_image"}})) << action;
  }
}

TEST_F(CaptureHostTest, AReadingThatRunsOutOfMemoryAnswersAnErrorAndTheProgramGoesOn) {
#if defined(__SANITIZE_ADDRESS__) || defined(__SANITIZE_THREAD__)
  GTEST_SKIP() << "the sanitizers end the program when an allocation fails instead of throwing";
#endif
  // 256 MiB once decoded, within what a capture may be.
  std::string id = hold(test::white_png(8000, 8000));
  ASSERT_FALSE(id.empty());
  {
    DataCeiling ceiling(128 << 20);
    EXPECT_EQ(invoke("read_capture_qr", {{"imageId", id}}).second, Json({{"error", "native_callback_failed"}}));
  }
  std::string small = hold(test::qr_png(240, 240, {{"after", 20, 20, 200}}));
  EXPECT_EQ(invoke("read_capture_qr", {{"imageId", small}}).second[0]["text"], "after");
}

}  // namespace
}  // namespace quilo
