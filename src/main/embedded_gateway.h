// SPDX-License-Identifier: MIT
// The official gateway this program runs for itself when the build names no
// other: quilo-gateway from beside the program, serving this user alone on
// loopback with its state in the data folder. It runs until this process
// ends, which closes its input.
#pragma once

#include <sys/types.h>

#include <chrono>
#include <filesystem>
#include <string>
#include <string_view>

#include "core/result.h"
#include "core/unique_fd.h"

namespace quilo {

// The build setting that asks for the gateway to be started here.
inline constexpr std::string_view embedded_gateway_setting = "embedded";

struct GatewayAddress {
  std::string base_url;           // "https://127.0.0.1:<port>/v1"
  std::filesystem::path ca_file;  // the authority its certificate comes from
};

class EmbeddedGateway {
 public:
  // Starts `program` --embedded `folder` and returns at once, so that the
  // gateway gets ready while the windows are made. "gateway_unavailable"
  // when it cannot start.
  static Result<EmbeddedGateway> launch(const std::filesystem::path& program, const std::filesystem::path& folder);
  // Waits up to `patience` for the line that tells where it listens.
  // "gateway_unavailable" when it ends first, says something else or takes
  // longer; it is ended then.
  Result<GatewayAddress> address(std::chrono::milliseconds patience);

 private:
  EmbeddedGateway(pid_t pid, UniqueFd channel) : pid_(pid), channel_(std::move(channel)) {}
  void end();

  pid_t pid_;
  UniqueFd channel_;  // its standard input and output; its input ends when this closes
};

}  // namespace quilo
