// SPDX-License-Identifier: MIT
// The capture editor's picture round trip on the command side, without a
// transport: editor_image handing out a held 1920 × 1080 screen picture, and
// editor_output taking the edited one back (headers, size, signature, the
// whole PNG decoded, the held image replaced), alone and together.
#include <benchmark/benchmark.h>

#include <algorithm>
#include <cstdint>

#include "bench_runtime.h"
#include "capture/png_image.h"
#include "capture/test_pictures.h"

namespace {

using namespace quilo;

// Lines of screen text on a plain ground, 1920 × 1080: what a capture of a
// page holds.
std::string screen_picture() {
  test::TextPicture picture{.font = "Noto Sans CJK SC", .pixels = 16, .width = 1920};
  while (picture.lines.size() < 36) {
    picture.lines.push_back("今天天气很好，我们去公园散步吧。The quick brown fox jumps over the lazy dog; open the settings.");
  }
  RgbaImage text = decode_png(test::text_png(picture)).value();
  RgbaImage screen{1920, 1080, std::vector<std::uint8_t>(1920 * 1080 * 4, 0xff)};
  std::copy_n(text.pixels.begin(), std::min(text.pixels.size(), screen.pixels.size()), screen.pixels.begin());
  return encode_png(screen).value();
}

enum class Step { image, output, round_trip };

void run(benchmark::State& state, Step step) {
  BenchRuntime runtime;
  if (!runtime.get()) {
    state.SkipWithError(runtime.error().message.c_str());
    return;
  }
  std::string png = screen_picture();
  std::string id = runtime.get()->capture().hold(png, "select").value();
  Dispatcher& dispatcher = runtime.get()->dispatcher();
  auto call = [&](std::string_view command, CommandRequest request) {
    bool ok = false;
    dispatcher.invoke(command, std::move(request), [&](Answer a) { ok = a.status == Answer::Status::ok; });
    if (!ok) state.SkipWithError("command failed");
  };
  for (auto _ : state) {
    if (step != Step::output) call("editor_image", {.body = dump_json(Json{{"imageId", id}})});
    if (step != Step::image) call("editor_output", {.body = png, .headers = {{"x-image-id", id}, {"x-action", "ocr"}}});
  }
  state.counters["png_bytes"] = double(png.size());
}

void BM_EditorImage1080p(benchmark::State& state) { run(state, Step::image); }
void BM_EditorOutput1080p(benchmark::State& state) { run(state, Step::output); }
void BM_EditorRoundTrip1080p(benchmark::State& state) { run(state, Step::round_trip); }
BENCHMARK(BM_EditorImage1080p)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_EditorOutput1080p)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_EditorRoundTrip1080p)->Unit(benchmark::kMillisecond);

}  // namespace
BENCHMARK_MAIN();
