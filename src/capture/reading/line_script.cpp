// SPDX-License-Identifier: MIT
#include "capture/reading/line_script.h"

#include <unicode/uscript.h>
#include <unicode/utf8.h>

namespace quilo {

namespace {

LineReading chinese(LineModels& models) {
  LineReading simplified = models.read(LineModel::simplified);
  if (simplified.confidence >= surely_simplified) return simplified;
  return simplified_or_traditional(simplified, models.read(LineModel::traditional));
}

}  // namespace

LineScript line_script(std::string_view text) {
  bool han = false;
  for (int32_t i = 0, length = static_cast<int32_t>(text.size()); i < length;) {
    UChar32 c;
    U8_NEXT(text.data(), i, length, c);
    if (c < 0) continue;
    UErrorCode status = U_ZERO_ERROR;
    UScriptCode script = uscript_getScript(c, &status);
    if (script == USCRIPT_HIRAGANA || script == USCRIPT_KATAKANA) return LineScript::japanese;
    han = han || script == USCRIPT_HAN;
  }
  return han ? LineScript::chinese : LineScript::latin;
}

LineReading read_in_its_script(LineModels& models) {
  LineScript script = line_script(models.japanese_start().text);
  LineReading reading = script == LineScript::japanese ? models.read(LineModel::japanese)
                        : script == LineScript::chinese ? chinese(models)
                                                        : models.read(LineModel::english);
  if (reading.confidence >= unsure) return reading;
  // The start misled: a Japanese line may start with Han alone, a Chinese
  // one with Latin letters, and Han the models doubt may come out as
  // letters. The English model reads no CJK line: its guesses at Han score
  // as well as a doubtful CJK reading.
  if (script != LineScript::japanese) reading = likelier(reading, models.read(LineModel::japanese));
  if (script != LineScript::chinese) reading = likelier(reading, chinese(models));
  return reading;
}

const LineReading& simplified_or_traditional(const LineReading& simplified, const LineReading& traditional) {
  return traditional.confidence >= simplified.confidence + traditional_margin ? traditional : simplified;
}

const LineReading& likelier(const LineReading& first, const LineReading& second) {
  return second.confidence > first.confidence ? second : first;
}

}  // namespace quilo
