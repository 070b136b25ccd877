// SPDX-License-Identifier: MIT
// quilo-text-reader: the text recognition worker. Reads PNG frames on stdin
// and answers each with the text lines it finds, as one JSON frame on
// stdout: [{"text", "x", "y", "w", "h"}, ...] with boxes normalised to the
// image, or {"error": text}. Ends at the end of its input.
#include <leptonica/allheaders.h>
#include <tesseract/baseapi.h>
#include <tesseract/resultiterator.h>
#include <unicode/unistr.h>
#include <unicode/uscript.h>
#include <unistd.h>

#include <algorithm>
#include <atomic>
#include <memory>
#include <thread>
#include <string>
#include <vector>

#include "capture/frame_pipe.h"
#include "capture/word_spacing.h"
#include "core/json.h"

namespace {

using namespace quilo;

// Two readers per line. Given both Chinese models at once, Tesseract reads
// plain Simplified lines as Traditional; so the Simplified reader (with the
// Japanese model for kana and the English one for Latin text) reads every
// line, and the Traditional one reads again a line of Han characters
// without kana. On Simplified text the Traditional reading scores at most
// two points above the Simplified one, on Traditional text at least three
// (measured on our screen-text samples): it wins only by three or more.
constexpr const char* simplified_languages = "chi_sim+jpn+eng";
constexpr const char* traditional_languages = "chi_tra+jpn+eng";
constexpr int certain = 95;
constexpr int unsure = 80;
constexpr int traditional_margin = 3;

// Below this height a line is read at twice its size: the models were
// trained on print-sized text, and screen text is small.
constexpr int small_line = 20;

struct PixFree {
  void operator()(Pix* pix) const { pixDestroy(&pix); }
};
using PixPtr = std::unique_ptr<Pix, PixFree>;
struct BoxaFree {
  void operator()(Boxa* boxes) const { boxaDestroy(&boxes); }
};

struct Line {
  int left, top, right, bottom;  // in the picture's pixels
  std::string text;
};

// Grey, dark text on a light ground: light-on-dark screen text (dark themes,
// banners) is inverted, which the models need to read it at all.
PixPtr dark_on_light(Pix* picture) {
  PixPtr grey(pixConvertTo8(picture, 0));
  if (!grey) return nullptr;
  l_float32 mean = 0;
  if (pixGetAverageMasked(grey.get(), nullptr, 0, 0, 1, L_MEAN_ABSVAL, &mean) == 0 && mean < 128) {
    pixInvert(grey.get(), grey.get());
  }
  return grey;
}

std::unique_ptr<tesseract::TessBaseAPI> new_engine(const char* languages) {
  auto engine = std::make_unique<tesseract::TessBaseAPI>();
  if (engine->Init(nullptr, languages, tesseract::OEM_LSTM_ONLY) != 0) return nullptr;
  // Screen pictures carry no resolution; saying one keeps Tesseract from
  // guessing (and from telling stderr about it).
  engine->SetVariable("user_defined_dpi", "300");
  return engine;
}

// The text lines of the page, found without recognising anything.
std::vector<Line> find_lines(tesseract::TessBaseAPI& engine, Pix* grey) {
  engine.SetPageSegMode(tesseract::PSM_AUTO);
  engine.SetImage(grey);
  std::vector<Line> lines;
  Boxa* found = engine.GetComponentImages(tesseract::RIL_TEXTLINE, true, nullptr, nullptr);
  std::unique_ptr<Boxa, BoxaFree> boxes(found);
  for (int i = 0; found && i < boxaGetCount(found); ++i) {
    l_int32 x, y, w, h;
    if (boxaGetBoxGeometry(found, i, &x, &y, &w, &h) == 0 && w > 0 && h > 0) lines.push_back({x, y, x + w, y + h, {}});
  }
  engine.Clear();
  return lines;
}

// Reads one line: cut out with a margin (the models want some ground around
// the glyphs), enlarged when small, recognised as a single line.
struct Reading {
  std::string text;
  int confidence = 0;  // 0–100
};

Reading read_line(tesseract::TessBaseAPI& engine, Pix* grey, const Line& line) {
  int margin = std::max(4, (line.bottom - line.top) / 4);
  int left = std::max(0, line.left - margin), top = std::max(0, line.top - margin);
  int right = std::min<int>(pixGetWidth(grey), line.right + margin);
  int bottom = std::min<int>(pixGetHeight(grey), line.bottom + margin);
  Box* area = boxCreate(left, top, right - left, bottom - top);
  PixPtr cut(pixClipRectangle(grey, area, nullptr));
  boxDestroy(&area);
  if (!cut) return {};
  PixPtr ready(line.bottom - line.top < small_line ? pixScaleGrayLI(cut.get(), 2.0f, 2.0f) : pixClone(cut.get()));
  engine.SetPageSegMode(tesseract::PSM_SINGLE_LINE);
  engine.SetImage(ready.get());
  if (engine.Recognize(nullptr) != 0) return {};
  std::vector<std::string> words;
  std::unique_ptr<tesseract::ResultIterator> it(engine.GetIterator());
  if (it) {
    do {
      std::unique_ptr<char[]> word(it->GetUTF8Text(tesseract::RIL_WORD));
      if (word) words.emplace_back(word.get());
    } while (it->Next(tesseract::RIL_WORD));
  }
  Reading reading{join_words(words), engine.MeanTextConf()};
  engine.Clear();
  return reading;
}

// Han characters without kana, or a reading too unsure to say what the line
// is: a line that may be Traditional Chinese (which the Simplified reader
// may even take for Latin garbage).
bool may_be_traditional(const Reading& reading) {
  if (reading.confidence >= certain) return false;
  const std::string& text = reading.text;
  icu::UnicodeString unicode = icu::UnicodeString::fromUTF8(text);
  bool han = false;
  for (int32_t i = 0; i < unicode.length(); i = unicode.moveIndex32(i, 1)) {
    UErrorCode status = U_ZERO_ERROR;
    UScriptCode script = uscript_getScript(unicode.char32At(i), &status);
    if (script == USCRIPT_HIRAGANA || script == USCRIPT_KATAKANA) return false;
    han = han || script == USCRIPT_HAN;
  }
  return han || reading.confidence < unsure;
}

// The engines one thread reads lines with.
struct LineReader {
  std::unique_ptr<tesseract::TessBaseAPI> simplified;
  std::unique_ptr<tesseract::TessBaseAPI> traditional;

  std::string read(Pix* grey, const Line& line) {
    Reading first = read_line(*simplified, grey, line);
    if (!may_be_traditional(first)) return first.text;
    Reading second = read_line(*traditional, grey, line);
    return second.confidence >= first.confidence + traditional_margin ? second.text : first.text;
  }
};

// The line readers, one per core (at most two: each holds every model), and
// the lines of one picture shared out among them.
class Readers {
 public:
  bool start() {
    unsigned count = std::clamp(std::thread::hardware_concurrency(), 1u, 2u);
    for (unsigned i = 0; i < count; ++i) {
      LineReader reader{new_engine(simplified_languages), new_engine(traditional_languages)};
      if (!reader.simplified || !reader.traditional) return !readers_.empty();
      readers_.push_back(std::move(reader));
    }
    return true;
  }

  std::string recognise(std::string_view png) {
    PixPtr picture(pixReadMem(reinterpret_cast<const l_uint8*>(png.data()), png.size()));
    if (!picture) return dump_json(Json{{"error", "unreadable image"}});
    PixPtr grey = dark_on_light(picture.get());
    if (!grey) return dump_json(Json{{"error", "cannot prepare the image"}});
    std::vector<Line> lines = find_lines(*readers_.front().simplified, grey.get());

    std::atomic<size_t> next{0};
    auto work = [&](LineReader& reader) {
      for (size_t i = next++; i < lines.size(); i = next++) lines[i].text = reader.read(grey.get(), lines[i]);
    };
    std::vector<std::jthread> helpers;
    for (size_t i = 1; i < readers_.size() && i < lines.size(); ++i) helpers.emplace_back(work, std::ref(readers_[i]));
    work(readers_.front());
    helpers.clear();

    double width = pixGetWidth(grey.get()), height = pixGetHeight(grey.get());
    Json answer = Json::array();
    for (const Line& line : lines) {
      if (line.text.empty()) continue;
      answer.push_back(Json{{"text", line.text},
                            {"x", line.left / width},
                            {"y", line.top / height},
                            {"w", (line.right - line.left) / width},
                            {"h", (line.bottom - line.top) / height}});
    }
    return dump_json(answer);
  }

 private:
  std::vector<LineReader> readers_;
};

}  // namespace

int main() {
  Readers readers;
  if (!readers.start()) {
    write_frame(STDOUT_FILENO, dump_json(Json{{"error", "no language models"}}));
    return 1;
  }
  while (auto png = read_frame(STDIN_FILENO)) {
    if (!write_frame(STDOUT_FILENO, readers.recognise(*png))) return 1;
  }
  return 0;
}
