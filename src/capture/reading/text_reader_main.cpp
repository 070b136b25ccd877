// SPDX-License-Identifier: MIT
// quilo-text-reader: the text recognition worker. Reads PNG frames on stdin
// and answers each with the text lines it finds, as one JSON frame on
// stdout: [{"text", "x", "y", "w", "h"}, ...] with boxes normalised to the
// image, or {"error": text}. Ends at the end of its input.
#include <leptonica/allheaders.h>
#include <tesseract/baseapi.h>
#include <tesseract/resultiterator.h>
#include <unistd.h>

#include <algorithm>
#include <array>
#include <atomic>
#include <memory>
#include <optional>
#include <thread>
#include <string>
#include <vector>

#include "capture/reading/frame_pipe.h"
#include "capture/reading/line_script.h"
#include "capture/reading/word_spacing.h"
#include "core/json.h"

namespace {

using namespace quilo;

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

// A picture prepared for reading: dark text on a light ground.
struct Prepared {
  PixPtr grey;  // the picture in grey, inverted when its text is light
  PixPtr flat;  // the text alone, dark on white, to find the lines in
};

// Differences from the neighbourhood up to `noise` are rounding, not text,
// and dropped (else a blank picture's would be stretched into lines); those
// below `faintest_text` are not stretched to black.
constexpr l_int32 noise = 3;
constexpr l_uint32 faintest_text = 32;

// Each pixel is compared with the mean of its neighbourhood, which follows
// gradients and pictures behind the text. Text is what differs most from its
// surroundings: darker (dark text) or lighter (light text on dark or busy
// grounds). The lines are found in the stronger of the two differences,
// stretched so that faint text stands out as well as black (the ground of a
// line may change along it); they are read in the grey picture, which the
// models read best.
std::optional<Prepared> prepare(Pix* picture) {
  PixPtr grey(pixConvertTo8(picture, 0));
  if (!grey) return std::nullopt;
  PixPtr mean(pixBlockconv(grey.get(), 25, 25));
  if (!mean) return std::nullopt;
  PixPtr darker(pixSubtractGray(nullptr, mean.get(), grey.get()));
  PixPtr lighter(pixSubtractGray(nullptr, grey.get(), mean.get()));
  if (!darker || !lighter) return std::nullopt;
  // The strongest differences are the strokes (the ground just around them
  // differs the other way, but less).
  l_uint32 dark_ink = 0, light_ink = 0;
  pixGetRankValue(darker.get(), 1, 0.995f, &dark_ink);
  pixGetRankValue(lighter.get(), 1, 0.995f, &light_ink);
  bool light_text = light_ink > dark_ink;
  PixPtr flat = std::move(light_text ? lighter : darker);
  float stretch = 255.0f / static_cast<float>(std::max(faintest_text, std::max(dark_ink, light_ink)) - noise);
  if (pixAddConstantGray(flat.get(), -noise) != 0 || pixMultConstantGray(flat.get(), stretch) != 0) {
    return std::nullopt;
  }
  pixInvert(flat.get(), flat.get());
  if (light_text) pixInvert(grey.get(), grey.get());
  return Prepared{std::move(grey), std::move(flat)};
}

// One engine per model: an engine given several models runs them one after
// another on every word it doubts, which costs two to three times a single
// model's reading.
std::unique_ptr<tesseract::TessBaseAPI> new_engine(const char* language) {
  auto engine = std::make_unique<tesseract::TessBaseAPI>();
  if (engine->Init(nullptr, language, tesseract::OEM_LSTM_ONLY) != 0) return nullptr;
  // Screen pictures carry no resolution; saying one keeps Tesseract from
  // guessing (and from telling stderr about it).
  engine->SetVariable("user_defined_dpi", "300");
  return engine;
}

// The text lines of the page, found without recognising anything.
std::vector<Line> find_lines(tesseract::TessBaseAPI& engine, Pix* picture) {
  engine.SetPageSegMode(tesseract::PSM_AUTO);
  engine.SetImage(picture);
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

// A line cut out with a margin (the models want some ground around the
// glyphs), enlarged when small.
PixPtr line_picture(Pix* grey, const Line& line) {
  int margin = std::max(4, (line.bottom - line.top) / 4);
  int left = std::max(0, line.left - margin), top = std::max(0, line.top - margin);
  int right = std::min<int>(pixGetWidth(grey), line.right + margin);
  int bottom = std::min<int>(pixGetHeight(grey), line.bottom + margin);
  Box* area = boxCreate(left, top, right - left, bottom - top);
  PixPtr cut(pixClipRectangle(grey, area, nullptr));
  boxDestroy(&area);
  if (!cut || line.bottom - line.top >= small_line) return cut;
  return PixPtr(pixScaleGrayLI(cut.get(), 2.0f, 2.0f));
}

LineReading read_line(tesseract::TessBaseAPI& engine, Pix* line) {
  engine.SetPageSegMode(tesseract::PSM_SINGLE_LINE);
  engine.SetImage(line);
  if (engine.Recognize(nullptr) != 0) return {};
  std::vector<std::string> words;
  std::unique_ptr<tesseract::ResultIterator> it(engine.GetIterator());
  if (it) {
    do {
      std::unique_ptr<char[]> word(it->GetUTF8Text(tesseract::RIL_WORD));
      if (word) words.emplace_back(word.get());
    } while (it->Next(tesseract::RIL_WORD));
  }
  LineReading reading{join_words(words), engine.MeanTextConf()};
  engine.Clear();
  return reading;
}

// The engines one thread reads lines with, one per model.
class LineReader {
 public:
  LineReader() {
    constexpr const char* languages[] = {"jpn", "chi_sim", "chi_tra", "eng"};  // in LineModel's order
    for (size_t i = 0; i < engines_.size(); ++i) engines_[i] = new_engine(languages[i]);
  }

  bool ready() const {
    return std::ranges::all_of(engines_, [](const auto& engine) { return engine != nullptr; });
  }
  tesseract::TessBaseAPI& engine(LineModel model) { return *engines_[static_cast<size_t>(model)]; }

  std::string read(Pix* grey, const Line& line);

 private:
  std::array<std::unique_ptr<tesseract::TessBaseAPI>, 4> engines_;
};

// The start the Japanese model reads to tell a line's script, in heights of
// the line's picture (margins included): some seven CJK characters or a dozen
// Latin letters.
constexpr int start_length = 5;

// Where the start of a line ends, at most `wanted` pixels from its left: at
// the lightest column of the last quarter, so that no glyph is cut in two
// (the half of a Han character may read as kana).
int start_end(Pix* picture, int wanted) {
  const l_uint32* data = pixGetData(picture);
  int words_per_line = pixGetWpl(picture), height = pixGetHeight(picture);
  int best = wanted, lightest = -1;
  for (int x = wanted - 1; x >= wanted * 3 / 4; --x) {
    int darkest = 255;
    for (int y = 0; y < height; ++y) darkest = std::min<int>(darkest, GET_DATA_BYTE(data + y * words_per_line, x));
    if (darkest > lightest) best = x + 1, lightest = darkest;
  }
  return best;
}

// One line's picture, each model's reading of it made once when first asked for.
class PictureLine : public LineModels {
 public:
  PictureLine(LineReader& reader, Pix* picture) : reader_(reader), picture_(picture) {}

  LineReading japanese_start() override {
    int height = pixGetHeight(picture_), width = start_length * height;
    if (pixGetWidth(picture_) <= width) return read(LineModel::japanese);
    Box* area = boxCreate(0, 0, start_end(picture_, width), height);
    PixPtr start(pixClipRectangle(picture_, area, nullptr));
    boxDestroy(&area);
    return start ? read_line(reader_.engine(LineModel::japanese), start.get()) : LineReading{};
  }

  LineReading read(LineModel model) override {
    auto& reading = readings_[static_cast<size_t>(model)];
    if (!reading) reading = read_line(reader_.engine(model), picture_);
    return *reading;
  }

 private:
  LineReader& reader_;
  Pix* picture_;
  std::array<std::optional<LineReading>, 4> readings_;
};

std::string LineReader::read(Pix* grey, const Line& line) {
  PixPtr picture = line_picture(grey, line);
  if (!picture) return {};
  PictureLine models(*this, picture.get());
  return read_in_its_script(models).text;
}

// The line readers, one per core (at most two: each holds every model), and
// the lines of one picture shared out among them.
class Readers {
 public:
  bool start() {
    // Each reader loads its models on a thread of its own, side by side.
    readers_.resize(std::clamp(std::thread::hardware_concurrency(), 1u, 2u));
    std::vector<std::jthread> loaders;
    for (auto& reader : readers_) loaders.emplace_back([&reader] { reader = std::make_unique<LineReader>(); });
    loaders.clear();
    std::erase_if(readers_, [](const auto& reader) { return !reader->ready(); });
    return !readers_.empty();
  }

  std::string recognise(std::string_view png) {
    PixPtr picture(pixReadMem(reinterpret_cast<const l_uint8*>(png.data()), png.size()));
    if (!picture) return dump_json(Json{{"error", "unreadable image"}});
    std::optional<Prepared> prepared = prepare(picture.get());
    if (!prepared) return dump_json(Json{{"error", "cannot prepare the image"}});
    Pix* grey = prepared->grey.get();
    std::vector<Line> lines = find_lines(readers_.front()->engine(LineModel::english), prepared->flat.get());

    std::atomic<size_t> next{0};
    auto work = [&](LineReader& reader) {
      for (size_t i = next++; i < lines.size(); i = next++) lines[i].text = reader.read(grey, lines[i]);
    };
    std::vector<std::jthread> helpers;
    for (size_t i = 1; i < readers_.size() && i < lines.size(); ++i) helpers.emplace_back(work, std::ref(*readers_[i]));
    work(*readers_.front());
    helpers.clear();

    double width = pixGetWidth(grey), height = pixGetHeight(grey);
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
  std::vector<std::unique_ptr<LineReader>> readers_;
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
