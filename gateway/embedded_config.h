// SPDX-License-Identifier: MIT
// The configuration of a gateway that the desktop program runs for its own
// user (quilo-gateway --embedded FOLDER): FOLDER/config.json in the usual
// format (config.h), written on the first start with a loopback port of its
// own, the state in FOLDER and Apertium for every pair. The user may add
// engines (a local model server, a hosted provider) or a mail relay to it.
// Whatever the file says, this gateway listens on 127.0.0.1 only, over TLS
// with certificates made for each run, and never prints e-mail codes: its
// standard output belongs to the program that started it.
#pragma once

#include <filesystem>

#include "core/result.h"
#include "gateway/config.h"

namespace quilo::gateway {

// Reads FOLDER/config.json, writing the default one first when there is
// none; "invalid_config" as parse_config says, "io_error" when the folder
// or the file cannot be made.
Result<GatewayConfig> load_embedded_config(const std::filesystem::path& folder);

}  // namespace quilo::gateway
