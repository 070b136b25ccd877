// SPDX-License-Identifier: MIT
// Several engines behind one: each language pair goes to the first engine
// whose patterns cover it (config.h's pair_matches); a pair none covers is
// "provider_unavailable".
#pragma once

#include <memory>
#include <string>
#include <vector>

#include "gateway/engine.h"

namespace quilo::gateway {

class RoutedEngine final : public Engine {
 public:
  struct Route {
    std::vector<std::string> pairs;
    std::unique_ptr<Engine> engine;
  };
  explicit RoutedEngine(std::vector<Route> routes) : routes_(std::move(routes)) {}

  Result<std::string> translate(std::string_view text, std::string_view source, std::string_view target,
                                std::stop_token stop) const override;

 private:
  std::vector<Route> routes_;
};

}  // namespace quilo::gateway
