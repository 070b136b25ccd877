// SPDX-License-Identifier: MIT
#include <gtest/gtest.h>

#include <future>

#include "core/http_client.h"
#include "core/worker_pool.h"
#include "release/release_commands.h"
#include "release/update_check.h"
#include "support/https_server.h"

namespace quilo {
namespace {

// Only an https address with a host, an optional port and at most a lone "/" path counts as the
// project site; any other path, a query, a fragment, user info, a missing or empty host, or
// another scheme is refused.
TEST(ProjectSite, AcceptsOnlyAPlainHttpsSiteAddress) {
  for (std::string good : {"https://quilo.local/", "https://quilo.local", "https://quilo.local:8443/"}) {
    EXPECT_TRUE(project_site(good)) << good;
  }
  for (std::string bad : {"", "http://quilo.local/", "https://quilo.local/download", "https://quilo.local/?a=1",
                          "https://quilo.local/#top", "https://me@quilo.local/", "https://me:pw@quilo.local/",
                          "quilo.local/", "https:///", "HTTPS-ish://quilo.local/"}) {
    EXPECT_FALSE(project_site(bad)) << bad;
  }
}

// Records what the commands asked the desktop to open.
class RecordingOpener final : public AddressOpener {
 public:
  // The address is recorded before the refusal is decided, so a refused open still shows up in
  // `opened`; the last test counts on that.
  Result<void> open_address(const std::string& address) override {
    opened.push_back(address);
    if (refuse) return fail("window_error");
    return {};
  }
  std::vector<std::string> opened;
  bool refuse = false;
};

// A real feed on loopback HTTPS whose answer each test sets.
class ReleaseCheck : public ::testing::Test {
 protected:
  // The handler answers with `status_` and `body_` as they are when each request arrives, so a
  // test sets them before calling `check()`. The client trusts the server's own CA, and 1.0.43 is
  // the running version that every feed version is compared against.
  void SetUp() override {
    server_.route("GET", "/feed.json", [this](const httplib::Request&, httplib::Response& response) {
      ++requests_;
      response.status = status_;
      response.set_content(body_, "application/json");
    });
    ASSERT_TRUE(server_.start());
    std::filesystem::path ca = server_.ca_file();
    http_ = std::make_unique<CurlHttpClient>(CurlHttpClient::with_extra_ca({&ca, 1}).value());
    settings_ = {.distribution = "website",
                 .update_mode = "manual",
                 .version = "1.0.43",
                 .website = "https://quilo.local/",
                 .release_feed = server_.url("/feed.json")};
  }

  // Calls `fetch_update` directly, with no dispatcher or command in between.
  Result<std::optional<UpdateNotice>> check() { return fetch_update(*http_, settings_); }

  // Binds the release commands and runs one call to its answer.
  Answer call(std::string_view name) {
    // Each call builds a fresh one-worker pool and dispatcher and binds the commands with
    // `settings_` as they are at that moment, so a test can change the settings between calls. The
    // promise is captured by reference; this holds because `get()` blocks until the callback has
    // set it.
    WorkerPool pool{1};
    Dispatcher dispatcher{pool};
    bind_release_commands(dispatcher, {.settings = settings_, .http = *http_, .opener = opener_});
    std::promise<Answer> answer;
    dispatcher.invoke(name, CommandRequest{.body = "{}"}, [&](Answer a) { answer.set_value(std::move(a)); });
    return answer.get_future().get();
  }

  test::HttpsServer server_;
  std::unique_ptr<CurlHttpClient> http_;
  DistributionSettings settings_;
  RecordingOpener opener_;
  // Atomic because the handler runs on the server's thread while the test reads it.
  std::atomic<int> requests_{0};
  int status_ = 200;
  std::string body_;
};

// An equal version gives no notice. A newer patch gives one with the default priority "normal". A
// prerelease of a higher minor is newer and its extra fields are ignored. A prerelease of the
// running version is older, so it gives none despite its priority. An older version gives none
// even when it carries a url.
TEST_F(ReleaseCheck, NewerVersionsOnlyAreNotices) {
  struct Case { std::string body; std::optional<std::string> newer; std::string priority; };
  for (const auto& c : {Case{R"({"version":"1.0.43"})", std::nullopt, ""},
                        Case{R"({"version":"1.0.44"})", "1.0.44", "normal"},
                        Case{R"({"version":"1.1.0-beta.1","priority":"required","extra":1})", "1.1.0-beta.1", "required"},
                        Case{R"({"version":"1.0.43-beta.1","priority":"important"})", std::nullopt, ""},
                        Case{R"({"version":"1.0.42","url":"https://quilo.local/q.pkg"})", std::nullopt, ""}}) {
    body_ = c.body;
    auto notice = check();
    ASSERT_TRUE(notice) << c.body << ": " << notice.error().code;
    ASSERT_EQ(notice->has_value(), c.newer.has_value()) << c.body;
    if (!c.newer) continue;
    EXPECT_EQ((*notice)->version, *c.newer);
    EXPECT_EQ((*notice)->priority, c.priority);
  }
}

// The notice from `fetch_update` keeps the feed's url, while the `check_update` answer holds only
// the version and priority.
TEST_F(ReleaseCheck, KeepsTheDownloadFromThePage) {
  body_ = R"({"version":"2.0.0","url":"https://quilo.local/quilo-2.0.0.pkg","priority":"important"})";
  auto notice = check();
  ASSERT_TRUE(notice && *notice);
  EXPECT_EQ((*notice)->url, "https://quilo.local/quilo-2.0.0.pkg");
  Answer answer = call("check_update");
  ASSERT_EQ(answer.status, Answer::Status::ok) << answer.error;
  EXPECT_EQ(std::get<Json>(answer.value), (Json{{"version", "2.0.0"}, {"priority", "important"}}));
}

// Each of these fails with `update_check_failed`: an unknown priority, a body over 4096 bytes,
// text that is not JSON, a version that is not semantic, a missing version, a top-level array, and
// any status other than 200, including a redirect.
TEST_F(ReleaseCheck, BadFeedsFail) {
  struct Case { int status; std::string body; };
  std::string padded = R"({"version":"1.0.44","pad":")";
  // The prefix is 27 characters; adding 4096 − 27 − 1 = 4068 x's and the 2-character close gives
  // 4097.
  padded += std::string(4096 - padded.size() - 1, 'x') + "\"}";  // 4097 bytes
  for (const auto& c : {Case{200, R"({"version":"1.0.44","priority":"urgent"})"}, Case{200, padded},
                        Case{200, "not json"}, Case{200, R"({"version":"v2"})"}, Case{200, R"({"priority":"normal"})"},
                        Case{200, R"(["1.0.44"])"}, Case{404, R"({"version":"1.0.44"})"},
                        Case{302, R"({"version":"1.0.44"})"}, Case{500, ""}}) {
    status_ = c.status;
    body_ = c.body;
    auto notice = check();
    ASSERT_FALSE(notice) << c.status << " " << c.body.substr(0, 60);
    EXPECT_EQ(notice.error().code, "update_check_failed") << c.status << " " << c.body.substr(0, 60);
  }
  // Dropping three characters (one x and the close) and adding the close back gives exactly 4096.
  // The status is reset because the loop ended on 500.
  body_ = padded.substr(0, padded.size() - 3) + "\"}";  // 4096 bytes is still allowed
  status_ = 200;
  EXPECT_TRUE(check());
}

// With the server stopped the connection itself fails, and that maps to the same code as a bad
// feed.
TEST_F(ReleaseCheck, AFeedThatIsGoneFails) {
  server_.stop();
  auto notice = check();
  ASSERT_FALSE(notice);
  EXPECT_EQ(notice.error().code, "update_check_failed");
}

// With no feed configured, the command answers at once and no request reaches the server.
TEST_F(ReleaseCheck, WithoutAFeedNothingIsAsked) {
  settings_.release_feed.clear();
  Answer answer = call("check_update");
  EXPECT_EQ(answer.error, "update_feed_unconfigured");
  EXPECT_EQ(requests_, 0);
}

// A refused open surfaces as `missing_url`. A website address with a path is not configured, so
// `open_project_site` fails without calling the opener; that is why only two addresses are
// recorded.
TEST_F(ReleaseCheck, ReleaseInfoAndTheProjectSite) {
  Answer info = call("release_info");
  ASSERT_EQ(info.status, Answer::Status::ok);
  EXPECT_EQ(std::get<Json>(info.value), (Json{{"distribution", "website"}, {"localBuild", false},
                                              {"updateMode", "manual"}, {"version", "1.0.43"},
                                              {"websiteConfigured", true}}));
  EXPECT_EQ(call("open_project_site").status, Answer::Status::ok);
  EXPECT_EQ(opener_.opened, std::vector<std::string>{"https://quilo.local/"});

  opener_.refuse = true;
  EXPECT_EQ(call("open_project_site").error, "missing_url");

  settings_.website = "https://quilo.local/index.html";
  EXPECT_EQ(std::get<Json>(call("release_info").value)["websiteConfigured"], false);
  EXPECT_EQ(call("open_project_site").error, "missing_url");
  EXPECT_EQ(opener_.opened.size(), 2u);  // the refused one, nothing for the bad address
}

// Unlike `project_site`, `open_https` allows a path and a query (see the last case) but still
// refuses user info, non-https schemes and an empty host.
TEST(OpenHttps, RefusesWhatIsNotAPlainHttpsAddress) {
  RecordingOpener opener;
  for (std::string bad : {"http://quilo.local/x", "https://u:p@quilo.local/", "file:///etc/passwd", "https://"}) {
    EXPECT_EQ(open_https(opener, bad).error().code, "missing_url") << bad;
  }
  EXPECT_TRUE(open_https(opener, "https://quilo.local/release/notes?x=1"));
  EXPECT_EQ(opener.opened, std::vector<std::string>{"https://quilo.local/release/notes?x=1"});
}

}  // namespace
}  // namespace quilo
