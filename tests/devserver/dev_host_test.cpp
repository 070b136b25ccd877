// SPDX-License-Identifier: MIT
#include "devserver/dev_host.h"

#include <gtest/gtest.h>
#include <httplib.h>
#include <sys/wait.h>

#include <cstdio>
#include <future>

#include "core/task_loop.h"
#include "main/runtime.h"
#include "support/at_exit.h"
#include "support/temp_dir.h"

namespace quilo {
namespace {

// A theme target that ignores every theme, so the runtime starts with no windows to repaint.
struct NoWindows final : ThemeTarget {
  void apply_theme(Theme) override {}
};

// The host with the real runtime behind it, served on a free loopback port.
class DevHostTest : public ::testing::Test {
 protected:
  // Members initialise in declaration order: the folder, the runtime on it, the host, its port,
  // the two threads and last the client, which needs the port.
  test::TempDir dir_;
  TaskLoop main_queue_;
  EventStreams events_;
  NoWindows theme_;
  // value() is taken without a check, so every test here needs the runtime to start.
  std::unique_ptr<Runtime> runtime_ =
      std::move(Runtime::start({.data_dir = dir_.path()}, {events_, main_queue_, theme_}).value());
  DevHost host_{runtime_->dispatcher(), main_queue_, events_, "secret-token"};
  // Binding port 0 lets the system pick a free port, which bind hands back.
  int port_ = host_.bind(0).value();
  // The main queue runs on its own thread, so work queued on main_queue_ makes progress while the
  // test thread waits for HTTP answers.
  std::jthread main_thread_{[this] { main_queue_.run(); }};
  std::jthread server_thread_{[this] { host_.serve(); }};
  httplib::Client client_{"127.0.0.1", port_};

  void SetUp() override { ASSERT_TRUE(client_.is_valid()); }
  // Stopping the server and quitting the queue lets serve() and run() return, so the jthreads,
  // destroyed before the members they use, can join.
  void TearDown() override {
    host_.stop();
    main_queue_.quit();
  }

  // The default header carries the right token; the refusal test passes its own headers instead.
  httplib::Result invoke(const std::string& command, const std::string& body,
                         httplib::Headers headers = {{"Authorization", "Bearer secret-token"}}) {
    return client_.Post(("/invoke/" + command).c_str(), headers, body, "application/json");
  }
};

TEST_F(DevHostTest, AnswersCommandsWithStatusAndJson) {
  struct Case {
    std::string command, body;
    int status;
    std::string expect_in_body;
  };
  // An empty body is read like an empty object; an unknown command gets 404 and argument errors
  // get 400, each with a JSON body.
  for (const Case& c : {
           Case{"get_preferences", "{}", 200, R"("shortcut":"Alt+Shift+KeyT")"},
           Case{"get_preferences", "", 200, R"("firstLanguage":"zh-Hans")"},
           Case{"no_such_command", "{}", 404, R"("error":)"},
           Case{"set_ui_option", R"({"name": 5, "value": "dark"})", 400, "`name`"},
           Case{"set_ui_option", R"({"name": "colour", "value": "red"})", 400, R"({"error":"invalid_input"})"},
       }) {
    auto response = invoke(c.command, c.body);
    ASSERT_TRUE(response) << c.command;
    EXPECT_EQ(response->status, c.status) << c.command << " " << c.body;
    // Error answers too come back as application/json.
    EXPECT_EQ(response->get_header_value("Content-Type"), "application/json");
    EXPECT_NE(response->body.find(c.expect_in_body), std::string::npos) << response->body;
  }
}

TEST_F(DevHostTest, RefusesCallsWithoutTheTokenAndRunsNothing) {
  // No header, a wrong token, and the right token without the Bearer scheme are all refused with
  // 401.
  for (const httplib::Headers& headers : {httplib::Headers{}, httplib::Headers{{"Authorization", "Bearer wrong"}},
                                          httplib::Headers{{"Authorization", "secret-token"}}}) {
    auto response = invoke("set_ui_option", R"({"name": "appearance", "value": "dark"})", headers);
    ASSERT_TRUE(response);
    EXPECT_EQ(response->status, 401);
  }
  // Nothing was stored for the option, so each refused call stopped before the command ran.
  EXPECT_EQ(runtime_->store().read("ui_appearance").value(), std::nullopt);
  // The event stream takes its token from the query string, and a wrong one is refused the same
  // way.
  auto events = client_.Get("/events?window=main&token=wrong");
  ASSERT_TRUE(events);
  EXPECT_EQ(events->status, 401);
}

TEST_F(DevHostTest, RefusesForeignHostsAndOrigins) {
  std::string self = "127.0.0.1:" + std::to_string(port_);
  struct Case {
    httplib::Headers headers;
    int status;
  };
  // Only loopback names at this server's own port pass: a foreign host, the right host at another
  // port, or a foreign Origin gets 403.
  for (const Case& c : {
           Case{{{"Host", "evil.example:" + std::to_string(port_)}}, 403},
           Case{{{"Host", "127.0.0.1:1"}}, 403},
           Case{{{"Origin", "http://evil.example"}}, 403},
           Case{{{"Origin", "http://" + self}}, 200},
           Case{{{"Host", "localhost:" + std::to_string(port_)}}, 200},
       }) {
    auto response = client_.Get("/", c.headers);
    ASSERT_TRUE(response);
    EXPECT_EQ(response->status, c.status) << c.headers.begin()->second;
  }
}

TEST_F(DevHostTest, ServesThePageWithItsSecurityPolicy) {
  auto page = client_.Get("/");
  ASSERT_TRUE(page);
  EXPECT_EQ(page->status, 200);
  EXPECT_NE(page->get_header_value("Content-Type").find("text/html"), std::string::npos);
  EXPECT_NE(page->get_header_value("Content-Security-Policy").find("default-src 'self'"), std::string::npos);
  // A query string on the page still finds index.html, and an unknown asset path gets 404.
  EXPECT_EQ(client_.Get("/index.html?preferences=general")->status, 200);
  EXPECT_EQ(client_.Get("/assets/index.js")->status, 200);
  EXPECT_EQ(client_.Get("/no/such/file.js")->status, 404);
}

TEST_F(DevHostTest, EventsReachOnlyTheirWindow) {
  // Collects frames of one window's stream until `settings-changed` arrives or
  // the stream has shown its first frame and then one more.
  auto watch = [this](std::string window, std::promise<void>& open) {
    return std::async(std::launch::async, [this, window, &open] {
      httplib::Client stream("127.0.0.1", port_);
      stream.set_read_timeout(std::chrono::seconds(20));
      std::string received;
      bool opened = false;
      // The callback keeps reading while it returns true and returns false once an "event: " line
      // is followed by a blank line; before any "event: ", find gives npos, and searching "\n\n"
      // from npos also gives npos, so reading goes on.
      stream.Get(("/events?token=secret-token&window=" + window).c_str(), [&](const char* data, size_t size) {
        received.append(data, size);
        // The ": open" comment frame shows the stream is subscribed; the test waits for it so no
        // event is sent before both windows listen.
        if (!opened && received.find(": open") != std::string::npos) {
          opened = true;
          open.set_value();
        }
        return received.find("\n\n", received.find("event: ")) == std::string::npos;
      });
      return received;
    });
  };
  std::promise<void> main_open, preferences_open;
  auto main_stream = watch("main", main_open);
  auto preferences_stream = watch("preferences", preferences_open);
  // A failed assertion below must not leave the streams open for their 20 s.
  test::AtExit close_streams([this] { events_.close_all(); });
  main_open.get_future().wait();
  preferences_open.get_future().wait();

  // The settings-changed frame ends the main stream's collection; the preferences stream stays
  // open until the emit below.
  ASSERT_EQ(invoke("settings_changed", "{}")->status, 200);
  // A native event sent from outside, to every window, so the preferences stream ends too.
  EXPECT_EQ(client_.Post("/emit/favorites-changed?window=all", {{"Authorization", "Bearer wrong"}}, "", "")->status, 401);
  ASSERT_EQ(client_.Post("/emit/favorites-changed?window=all", {{"Authorization", "Bearer secret-token"}}, "", "")->status,
            200);

  // Each get blocks until its stream's callback has stopped, so both strings hold complete frames
  // here.
  std::string main_frames = main_stream.get();
  std::string preferences_frames = preferences_stream.get();
  EXPECT_NE(main_frames.find("event: settings-changed\ndata: null\n\n"), std::string::npos) << main_frames;
  EXPECT_EQ(preferences_frames.find("settings-changed"), std::string::npos) << preferences_frames;
  EXPECT_NE(preferences_frames.find("event: favorites-changed\ndata: null\n\n"), std::string::npos);
}

TEST_F(DevHostTest, AnotherHostOnTheSameFolderIsRefusedWithAClearMessage) {
  // A second runtime on the same folder is refused while the first still holds it.
  auto second = Runtime::start({.data_dir = dir_.path()}, {events_, main_queue_, theme_});
  ASSERT_FALSE(second);
  EXPECT_EQ(second.error().code, "folder_in_use");

  // The dev server binary on the same folder must fail the same way, exiting with status 1 and one
  // line of advice; 2>&1 folds its error output into what popen reads.
  std::string command = std::string(QUILO_DEVSERVER) + " --data-dir " + dir_.path().string() + " 2>&1";
  // pclose as deleter closes the pipe even when an assertion fails; release() below hands it over
  // for the one explicit pclose whose status is checked.
  std::unique_ptr<FILE, int (*)(FILE*)> host(popen(command.c_str(), "r"), pclose);
  ASSERT_TRUE(host);
  std::string output(4096, '\0');
  // One fread of at most 4096 bytes, then the string is cut to the count actually read.
  output.resize(fread(output.data(), 1, output.size(), host.get()));
  EXPECT_EQ(WEXITSTATUS(pclose(host.release())), 1);
  EXPECT_EQ(output, "quilo-devserver: " + dir_.path().string() +
                        " is in use by another Quilo; quit it first, or give this host a folder of its own with "
                        "--data-dir\n");
}

TEST(SseFrame, CarriesCompactJsonOnOneDataLine) {
  // The newline inside "a\nb" leaves as the JSON escape, so the data stays on one line; a raw
  // newline would end the SSE data field.
  EXPECT_EQ(sse_frame("translation", Json{{"id", "1"}, {"text", "a\nb"}}),
            "event: translation\ndata: {\"id\":\"1\",\"text\":\"a\\nb\"}\n\n");
}

}  // namespace
}  // namespace quilo
