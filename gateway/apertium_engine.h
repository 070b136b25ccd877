// SPDX-License-Identifier: MIT
// Apertium on the gateway's own machine: the pairs installed there translate,
// every other pair is "provider_unavailable". Each translation runs the
// `apertium` program as a child process.
#pragma once

#include <string>

#include "gateway/engine.h"

namespace quilo::gateway {

class ApertiumEngine final : public Engine {
 public:
  // Lists the installed modes once (`apertium -l`); "provider_unavailable"
  // when the program cannot be run.
  static Result<ApertiumEngine> open(std::string program = "apertium");

  Result<std::string> translate(std::string_view text, std::string_view source, std::string_view target,
                                std::stop_token stop) const override;

 private:
  ApertiumEngine(std::string program, std::string modes) : program_(std::move(program)), modes_(std::move(modes)) {}
  std::string program_;
  std::string modes_;  // what `apertium -l` printed
};

}  // namespace quilo::gateway
