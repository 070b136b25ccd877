// SPDX-License-Identifier: MIT
#include "gateway/routed_engine.h"

#include <algorithm>

#include "gateway/config.h"

namespace quilo::gateway {

Result<std::string> RoutedEngine::translate(std::string_view text, std::string_view source, std::string_view target,
                                            std::stop_token stop) const {
  // Routes are tried in order, so when several cover a pair the earliest wins; its engine's
  // result, failure included, is returned as is.
  for (const Route& route : routes_) {
    if (std::ranges::any_of(route.pairs, [&](const std::string& p) { return pair_matches(p, source, target); })) {
      return route.engine->translate(text, source, target, stop);
    }
  }
  // Reached for a pair no route's patterns match, also when routes_ is empty.
  return fail("provider_unavailable", "no engine serves " + std::string(source) + "-" + std::string(target));
}

}  // namespace quilo::gateway
