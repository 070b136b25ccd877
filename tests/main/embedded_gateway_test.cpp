// SPDX-License-Identifier: MIT
// The gateway a build without one of its own starts beside the program: the
// real quilo-gateway, reached through the program's own gateway client.
#include "main/embedded_gateway.h"

#include <gtest/gtest.h>
#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <chrono>
#include <fstream>
#include <thread>

#include "account/gateway.h"
#include "core/http_client.h"
#include "core/uuid.h"

namespace quilo {
namespace {

// How long start() waits for the gateway to announce its address.
constexpr std::chrono::seconds patience{30};

class TempFolder {
 public:
  TempFolder() {
    // mkdtemp fills in the XXXXXX of the buffer in place, which is why the string's own storage is
    // passed.
    std::string pattern = (std::filesystem::temp_directory_path() / "quilo-embedded-XXXXXX").string();
    path_ = mkdtemp(pattern.data());
  }
  // Removes the folder with everything the gateway wrote into it.
  ~TempFolder() { std::filesystem::remove_all(path_); }
  const std::filesystem::path& path() const { return path_; }

 private:
  std::filesystem::path path_;
};

// What starts while it lives writes its standard error to `file`, as the
// gateway writes into the program's.
class StandardErrorTo {
 public:
  // The current standard error is saved with dup, then dup2 points descriptor 2 at the truncated
  // file. The copy made by dup2 does not keep O_CLOEXEC, so children started meanwhile inherit the
  // file as their standard error, while the original descriptor is closed at once.
  explicit StandardErrorTo(const std::filesystem::path& file) : saved_(dup(STDERR_FILENO)) {
    int fd = open(file.c_str(), O_WRONLY | O_CREAT | O_TRUNC | O_CLOEXEC, 0600);
    dup2(fd, STDERR_FILENO);
    close(fd);
  }
  ~StandardErrorTo() {
    // Puts the saved standard error back for the test's own output; children already started keep
    // writing to the file.
    dup2(saved_, STDERR_FILENO);
    close(saved_);
  }

 private:
  int saved_;
};

std::string read_all(const std::filesystem::path& file) {
  std::ifstream in(file);
  return std::string(std::istreambuf_iterator<char>(in), {});
}

// value() throws if no UUID could be made, which ends the test.
std::string fresh_uuid() { return new_uuid().value().text(); }

// The gateway is kept in the caller's optional so its process lives past this call; the address is
// awaited for at most `patience`.
Result<GatewayAddress> start(std::optional<EmbeddedGateway>& kept, const std::filesystem::path& program,
                             const std::filesystem::path& folder) {
  auto launched = EmbeddedGateway::launch(program, folder);
  if (!launched) return fail(launched.error());
  kept = std::move(*launched);
  return kept->address(patience);
}

// Polls a job until it leaves the queue; the gateway answers at once, so
// the test's own pace is all that waits here.
Result<Json> finished_job(const Gateway& gateway, const std::string& token, const std::string& id) {
  // 600 tries 50 ms apart give a job about 30 seconds to leave the queue.
  for (int tries = 0; tries < 600; ++tries) {
    Json job = TRY(gateway.call({.method = "GET", .path = "/translations/" + id, .token = token}));
    if (job.value("state", "") != "queued" && job.value("state", "") != "running") return job;
    std::this_thread::sleep_for(std::chrono::milliseconds(50));
  }
  return fail("timeout", "job still running");
}

TEST(EmbeddedGateway, TranslatesForAGuestAndKeepsItsAddressAcrossStarts) {
  TempFolder data;
  std::string first_url;
  {
    std::optional<EmbeddedGateway> running;
    std::filesystem::path gateway_errors = data.path() / "gateway-errors.txt";
    // The redirect lives only for the launch, yet the gateway keeps the file as its standard
    // error, so its later writes land there too.
    auto address = [&] {
      StandardErrorTo errors(gateway_errors);
      return start(running, QUILO_GATEWAY_PROGRAM, data.path() / "gateway");
    }();
    ASSERT_TRUE(address) << address.error().message;
    EXPECT_TRUE(address->base_url.starts_with("https://127.0.0.1:")) << address->base_url;
    first_url = address->base_url;

    std::filesystem::path ca = address->ca_file;
    // The gateway's TLS certificate is trusted through the CA file it names, alongside the usual
    // ones.
    auto http = CurlHttpClient::with_extra_ca(std::span(&ca, 1));
    ASSERT_TRUE(http);
    Gateway gateway(*http, address->base_url);
    auto session = gateway.call({.method = "POST", .path = "/auth/guests", .body = Json{{"deviceId", fresh_uuid()}}});
    ASSERT_TRUE(session) << session.error().code;
    std::string token = (*session)["sessionToken"];
    auto submitted = gateway.call({.method = "POST",
                                   .path = "/translations",
                                   .token = token,
                                   .body = Json{{"text", "Hello"}, {"source", "en"}, {"target", "es"}},
                                   .idempotency_key = fresh_uuid()});
    ASSERT_TRUE(submitted) << submitted.error().code;
    auto job = finished_job(gateway, token, (*submitted)["id"]);
    ASSERT_TRUE(job) << job.error().message;
    EXPECT_EQ((*job)["state"], "completed") << job->dump();
    EXPECT_EQ((*job)["translation"], "Hola") << job->dump();

    // No engine serves this pair here: the job says so in a code the panel explains.
    auto chinese = gateway.call({.method = "POST",
                                 .path = "/translations",
                                 .token = token,
                                 .body = Json{{"text", "Hello"}, {"source", "en"}, {"target", "zh-Hans"}},
                                 .idempotency_key = fresh_uuid()});
    ASSERT_TRUE(chinese);
    auto refused = finished_job(gateway, token, (*chinese)["id"]);
    ASSERT_TRUE(refused);
    EXPECT_EQ((*refused)["state"], "failed");
    EXPECT_EQ((*refused)["error"]["code"], "provider_unavailable");
    // The user's own requests leave no line each in the program's log.
    EXPECT_EQ(read_all(gateway_errors).find("/v1/"), std::string::npos) << read_all(gateway_errors);
  }
  // The program's stored session is bound to the address: a new start keeps it.
  std::optional<EmbeddedGateway> again;
  // Starting again in the same folder must give the same base URL, or the stored session would no
  // longer match it.
  auto address = start(again, QUILO_GATEWAY_PROGRAM, data.path() / "gateway");
  ASSERT_TRUE(address) << address.error().message;
  EXPECT_EQ(address->base_url, first_url);
}

std::filesystem::path script(const std::filesystem::path& folder, const std::string& body) {
  std::filesystem::path file = folder / "gateway.sh";
  std::ofstream(file) << "#!/bin/sh\n" << body << "\n";
  chmod(file.c_str(), 0755);
  return file;
}

TEST(EmbeddedGateway, AnyOtherFirstLineIsUnavailable) {
  struct Case {
    const char* name;
    std::string body;
  };
  // Each script either ends silently, names a non-loopback address, or prints text that is not the
  // expected JSON; `cat` keeps the last two alive by reading standard input, so only the first
  // line can be what fails them.
  const Case cases[] = {
      {"ends before saying anything", "exit 3"},
      {"names a remote address", R"(echo '{"baseUrl":"https://gateway.example.com/v1","caFile":"/tmp/ca.pem"}'; cat)"},
      {"says something else", "echo listening; cat"},
  };
  for (const Case& c : cases) {
    TempFolder folder;
    std::optional<EmbeddedGateway> running;
    auto address = start(running, script(folder.path(), c.body), folder.path());
    ASSERT_FALSE(address) << c.name;
    EXPECT_EQ(address.error().code, "gateway_unavailable") << c.name;
  }
  std::optional<EmbeddedGateway> none;
  // A program that cannot be started at all gives the same gateway_unavailable code.
  auto missing = start(none, "/nonexistent/quilo-gateway", "/tmp");
  ASSERT_FALSE(missing);
  EXPECT_EQ(missing.error().code, "gateway_unavailable");
}

}  // namespace
}  // namespace quilo
