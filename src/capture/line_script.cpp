// SPDX-License-Identifier: MIT
#include "capture/line_script.h"

#include <unicode/uscript.h>
#include <unicode/utf8.h>

namespace quilo {

LineScript line_script(std::string_view text) {
  bool han = false;
  for (int32_t i = 0, length = static_cast<int32_t>(text.size()); i < length;) {
    UChar32 c;
    // U8_NEXT moves i past the character and sets c negative on ill-formed bytes. Those are
    // skipped.
    U8_NEXT(text.data(), i, length, c);
    if (c < 0) continue;
    UErrorCode status = U_ZERO_ERROR;
    UScriptCode script = uscript_getScript(c, &status);
    // The first kana decides at once. Han is only noted, so a kana later in the line still makes
    // it Japanese.
    if (script == USCRIPT_HIRAGANA || script == USCRIPT_KATAKANA) return LineScript::japanese;
    han = han || script == USCRIPT_HAN;
  }
  return han ? LineScript::chinese : LineScript::latin;
}

const LineReading& simplified_or_traditional(const LineReading& simplified, const LineReading& traditional) {
  // Traditional must beat Simplified by traditional_margin. Simplified 88 against Traditional 90
  // keeps Simplified, while 88 against 91 picks Traditional.
  return traditional.confidence >= simplified.confidence + traditional_margin ? traditional : simplified;
}

const LineReading& likelier(const LineReading& first, const LineReading& second) {
  // Only a strictly higher score replaces `first`.
  return second.confidence > first.confidence ? second : first;
}

}  // namespace quilo
