// SPDX-License-Identifier: MIT
// Region capture's costs (`capture_bench <quilo-text-reader>`): the first
// reading of a run (the worker starts and loads its models), warm readings
// of mixed Chinese, Japanese and English screen text at 1280 × 400 and
// 1920 × 1080 (with the worker's processor time per reading), QR codes and
// the PNG of a 1080p selection, and the worker's memory at rest.
#include <chrono>
#include <cstdio>
#include <fstream>
#include <sstream>
#include <string>
#include <thread>
#include <unistd.h>

#include "capture/png_image.h"
#include "capture/reading/qr_codes.h"
#include "capture/reading/text_reader.h"
#include "capture/test_pictures.h"
#include "latency.h"

namespace {

using namespace quilo;

// Lines of every language the reader serves, repeated to fill the height.
std::string mixed_text(int width, int height) {
  const std::vector<std::string> lines = {"今天天气很好，我们去公园散步吧。请在设置中打开屏幕录制权限。",
                                          "こんにちは、世界。設定から画面収録を許可してください。",
                                          "The quick brown fox jumps over the lazy dog; open the settings.",
                                          "這是繁體中文的句子，測試辨識。使用 Quilo 翻译 English 文本。"};
  test::TextPicture picture{.font = "Noto Sans CJK SC", .pixels = 16, .width = width};
  int pitch = picture.pixels * 18 / 10;
  for (int i = 0; (i + 1) * pitch + 2 * picture.pixels < height; ++i) picture.lines.push_back(lines[i % lines.size()]);
  return test::text_png(picture);
}

// Kilobytes of the process's proportional set size (its share of what it
// maps), from /proc.
long pss_kib(pid_t pid) {
  std::ifstream rollup("/proc/" + std::to_string(pid) + "/smaps_rollup");
  std::string key;
  long value = 0;
  while (rollup >> key) {
    if (key == "Pss:" && rollup >> value) return value;
    rollup.ignore(1 << 16, '\n');
  }
  return -1;
}

// Milliseconds of processor time the process has used (user and system),
// from /proc: the work a reading costs, which a busy machine stretches in
// time but hardly changes.
long cpu_ms(pid_t pid) {
  std::ifstream stat("/proc/" + std::to_string(pid) + "/stat");
  std::string line;
  std::getline(stat, line);
  std::istringstream fields(line.substr(line.rfind(')') + 2));
  std::string skipped;
  for (int i = 0; i < 11; ++i) fields >> skipped;  // state … cmajflt
  long user = 0, system = 0;
  fields >> user >> system;
  return (user + system) * 1000 / sysconf(_SC_CLK_TCK);
}

// Times `count` readings of `png` and prints the worker's processor time per
// reading beside them.
void measure_reading(TextReader& reader, const char* name, int count, const std::string& png) {
  if (!reader.read(png)) {
    std::printf("%s: failed while warming up\n", name);
    return;
  }
  long before = cpu_ms(reader.worker_pid());
  if (bench::measure(name, count, 0, [&] { return reader.read(png).has_value(); }) > 0) {
    std::printf("%s: the worker's processor time %ld ms per reading\n", name,
                (cpu_ms(reader.worker_pid()) - before) / count);
  }
}

}  // namespace

int main(int argc, char** argv) {
  if (argc != 2) {
    std::fprintf(stderr, "usage: capture_bench <quilo-text-reader>\n");
    return 2;
  }
  std::string small = mixed_text(1280, 400), full = mixed_text(1920, 1080);

  {
    TextReader cold(argv[1]);
    auto start = std::chrono::steady_clock::now();
    bool read = cold.read(small).has_value();
    double ms = std::chrono::duration<double, std::milli>(std::chrono::steady_clock::now() - start).count();
    std::printf("extract_text 1280x400, first of a run (worker start and models): %.0f ms%s\n", ms,
                read ? "" : " (failed)");
  }

  TextReader reader(argv[1]);
  reader.warm();
  measure_reading(reader, "extract_text 1280x400, warm", 10, small);
  measure_reading(reader, "extract_text 1920x1080, warm", 5, full);
  // At rest: after its readings, with nothing to read.
  std::this_thread::sleep_for(std::chrono::seconds(1));
  std::printf("text reader at rest: PSS %ld KiB\n", pss_kib(reader.worker_pid()));

  std::string codes = test::qr_png(1920, 1080, {{"https://example.com/first", 200, 200, 260},
                                               {"第二个二维码", 1300, 600, 260}});
  bench::measure("read_capture_qr 1920x1080 (decode and read)", 20, 2, [&] {
    auto rgba = decode_png(codes);
    return rgba && read_qr_codes(*rgba).has_value();
  });

  auto screen = decode_png(full);
  if (!screen) return 1;
  bench::measure("PNG of a 1920x1080 selection", 20, 2, [&] { return encode_png(*screen).has_value(); });
  return 0;
}
