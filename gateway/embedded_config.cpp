// SPDX-License-Identifier: MIT
#include "gateway/embedded_config.h"

#include <arpa/inet.h>
#include <netinet/in.h>
#include <sys/socket.h>

#include <fstream>
#include <iterator>

#include "core/json.h"
#include "core/unique_fd.h"

namespace quilo::gateway {

namespace {

// A loopback port free right now. It is kept for every later start, so the
// gateway's address, which the program's stored session is bound to, stays
// the same.
Result<int> free_loopback_port() {
  // Binding to port 0 lets the kernel choose a free loopback port, and getsockname then reads back
  // which one it chose. The probe socket closes when the function returns, so the port is picked
  // here but not held.
  UniqueFd probe(::socket(AF_INET, SOCK_STREAM | SOCK_CLOEXEC, 0));
  sockaddr_in address{};
  address.sin_family = AF_INET;
  address.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
  socklen_t size = sizeof address;
  if (!probe.is_open() || ::bind(probe.get(), reinterpret_cast<sockaddr*>(&address), size) != 0 ||
      ::getsockname(probe.get(), reinterpret_cast<sockaddr*>(&address), &size) != 0) {
    return fail("io_error", "no free loopback port");
  }
  // sin_port is in network byte order, and ntohs turns it back into the ordinary number that goes
  // into "listen".
  return ntohs(address.sin_port);
}

Result<void> write_default(const std::filesystem::path& file, const std::filesystem::path& folder) {
  // The default sets only the listen address, the data folder and a single Apertium engine for
  // "*". Every other field is left to parse_config's defaults.
  Json config = {
      {"listen", {{"host", "127.0.0.1"}, {"port", TRY(free_loopback_port())}}},
      {"dataDir", folder.string()},
      {"engines", Json::array({{{"kind", "apertium"}, {"pairs", Json::array({"*"})}}})},
  };
  // The text is written to FILE.partial and then renamed over FILE. An interrupted write therefore
  // leaves no half-written config.json for the next start to fail on.
  std::filesystem::path partial = file;
  partial += ".partial";
  {
    std::ofstream out(partial);
    // Checking the flushed stream catches a failed write before the rename. The enclosing block
    // closes the stream before the file is moved.
    if (!(out << config.dump(2) << '\n').flush()) return fail("io_error", "cannot write " + partial.string());
  }
  std::error_code renamed;
  std::filesystem::rename(partial, file, renamed);
  if (renamed) return fail("io_error", "cannot write " + file.string());
  return {};
}

}  // namespace

Result<GatewayConfig> load_embedded_config(const std::filesystem::path& folder) {
  std::error_code made;
  std::filesystem::create_directories(folder, made);
  if (made) return fail("io_error", "cannot make " + folder.string());
  std::filesystem::path file = folder / "config.json";
  // An error while checking for the file counts as no file, so a default is written.
  if (!std::filesystem::exists(file, made)) TRY(write_default(file, folder));
  std::ifstream in(file, std::ios::binary);
  if (!in) return fail("io_error", "cannot read " + file.string());
  GatewayConfig config = TRY(parse_config(std::string(std::istreambuf_iterator<char>(in), {})));
  // These settings are overwritten after parsing, whatever the file holds: the host is loopback,
  // no TLS files are kept, no forwarded address is trusted and no codes are printed.
  config.host = "127.0.0.1";
  config.tls_certificate.reset();
  config.tls_key.reset();
  config.behind_proxy = false;
  config.print_codes = false;
  return config;
}

}  // namespace quilo::gateway
