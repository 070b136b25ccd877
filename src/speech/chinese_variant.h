// SPDX-License-Identifier: MIT
// Simplified or Traditional Chinese, told by the characters themselves: the
// ones that OpenCC's Traditional→Simplified conversion changes are
// Traditional, the ones its Simplified→Traditional conversion changes are
// Simplified. Short texts that the statistical recogniser cannot judge (or
// judges by chance) are decided this way.
#pragma once

#include <string>
#include <string_view>

namespace quilo {

// "zh-Hant" when `text` holds more Traditional-only than Simplified-only
// characters, "zh-Hans" when fewer, `tie` when as many (a text of shared
// characters only, or OpenCC's tables missing). Safe from any thread.
std::string chinese_variant(std::string_view text, std::string_view tie);

}  // namespace quilo
