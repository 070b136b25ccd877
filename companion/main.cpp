// SPDX-License-Identifier: MIT
// quilo-translation: translates one request on the device with Apertium.
// Input: the JSON request on standard input. Output: the translation as
// UTF-8 on standard output, nothing before or after it. Exit codes:
//   0 translated;  1 the system offers no on-device translation (no Apertium);
//   2 the request is malformed or the translation failed;
//   3 the user pressed "取消";  4 the language pair is not installed.
// Apertium never has to ask for anything, so a window appears only when a
// translation is still running after a second, to let a long one be cancelled.
#include <gio/gio.h>
#include <signal.h>
#include <unistd.h>

#include <cerrno>
#include <memory>
#include <optional>
#include <string>

#include "apertium_modes.h"
#include "progress_window.h"
#include "translation_request.h"

namespace {

using namespace quilo::companion;

enum Exit { translated = 0, no_system_translation = 1, failed = 2, cancelled = 3, unsupported = 4 };

constexpr guint kWindowDelayMs = 1000;

template <class T>
struct GObjectUnref {
  void operator()(T* object) const { g_object_unref(object); }
};
template <class T>
using GObjectHandle = std::unique_ptr<T, GObjectUnref<T>>;

struct ErrorFree {
  void operator()(GError* error) const { g_error_free(error); }
};
using ErrorHandle = std::unique_ptr<GError, ErrorFree>;

struct BytesUnref {
  void operator()(GBytes* bytes) const { g_bytes_unref(bytes); }
};
using BytesHandle = std::unique_ptr<GBytes, BytesUnref>;

std::string read_all(int fd) {
  std::string data;
  char buffer[65536];
  for (;;) {
    ssize_t got = read(fd, buffer, sizeof buffer);
    if (got > 0) data.append(buffer, static_cast<std::size_t>(got));
    else if (got == 0 || errno != EINTR) return data;
  }
}

// A closed pipe (Apertium ending before it read the text, or the main
// program gone) must be a failed write, not the end of this process. A
// handler rather than SIG_IGN: handlers do not outlive exec, so Apertium's
// own processes keep the usual behaviour.
void survive_closed_pipes() {
  struct sigaction action{};
  action.sa_handler = [](int) {};
  sigemptyset(&action.sa_mask);
  sigaction(SIGPIPE, &action, nullptr);
}

bool write_all(int fd, const char* data, std::size_t size) {
  while (size > 0) {
    ssize_t wrote = write(fd, data, size);
    if (wrote < 0 && errno == EINTR) continue;
    if (wrote <= 0) return false;
    data += wrote;
    size -= static_cast<std::size_t>(wrote);
  }
  return true;
}

// The modes of the installed pairs, as `apertium -l` lists them; nullopt
// when Apertium cannot even list them.
std::optional<std::string> installed_modes(const char* apertium) {
  GError* raw = nullptr;
  GObjectHandle<GSubprocess> lister(
      g_subprocess_new(GSubprocessFlags(G_SUBPROCESS_FLAGS_STDOUT_PIPE | G_SUBPROCESS_FLAGS_STDERR_SILENCE), &raw,
                       apertium, "-l", nullptr));
  ErrorHandle error(raw);
  if (!lister) return std::nullopt;
  char* listed = nullptr;
  if (!g_subprocess_communicate_utf8(lister.get(), nullptr, nullptr, &listed, nullptr, &raw)) {
    error.reset(raw);
    return std::nullopt;
  }
  std::unique_ptr<char, decltype(&g_free)> owned(listed, g_free);
  if (!g_subprocess_get_if_exited(lister.get()) || g_subprocess_get_exit_status(lister.get()) != 0) return std::nullopt;
  return std::string(listed ? listed : "");
}

// One translation through Apertium while the main loop runs; the loop
// ends with the exit code.
class Translation {
 public:
  Translation() : loop_(g_main_loop_new(nullptr, FALSE)) {}
  ~Translation() { g_main_loop_unref(loop_); }
  Translation(const Translation&) = delete;
  Translation& operator=(const Translation&) = delete;

  Exit run(const char* apertium, const std::string& mode, const std::string& text) {
    GError* raw = nullptr;
    // -u: an unknown word comes back as it is, without Apertium's "*" mark.
    apertium_.reset(g_subprocess_new(GSubprocessFlags(G_SUBPROCESS_FLAGS_STDIN_PIPE | G_SUBPROCESS_FLAGS_STDOUT_PIPE |
                                                      G_SUBPROCESS_FLAGS_STDERR_SILENCE),
                                     &raw, apertium, "-u", mode.c_str(), nullptr));
    ErrorHandle error(raw);
    if (!apertium_) return failed;
    BytesHandle input(g_bytes_new(text.data(), text.size()));
    g_subprocess_communicate_async(apertium_.get(), input.get(), nullptr, &Translation::on_finished, this);
    g_timeout_add(kWindowDelayMs, &Translation::on_slow, this);
    g_main_loop_run(loop_);
    return exit_;
  }

 private:
  void finish(Exit exit) {
    exit_ = exit;
    g_main_loop_quit(loop_);
  }

  static void on_finished(GObject* source, GAsyncResult* result, gpointer self_pointer) {
    auto* self = static_cast<Translation*>(self_pointer);
    GBytes* raw_out = nullptr;
    GError* raw_error = nullptr;
    bool communicated = g_subprocess_communicate_finish(G_SUBPROCESS(source), result, &raw_out, nullptr, &raw_error);
    BytesHandle out(raw_out);
    ErrorHandle error(raw_error);
    GSubprocess* process = G_SUBPROCESS(source);
    if (!communicated || !g_subprocess_get_if_exited(process) || g_subprocess_get_exit_status(process) != 0) {
      return self->finish(failed);
    }
    gsize size = 0;
    const char* data = out ? static_cast<const char*>(g_bytes_get_data(out.get(), &size)) : "";
    self->finish(write_all(STDOUT_FILENO, data, size) ? translated : failed);
  }

  static gboolean on_slow(gpointer self_pointer) {
    auto* self = static_cast<Translation*>(self_pointer);
    show_progress_window([self] {
      // Apertium's own helpers end on the closed pipes once we are gone.
      g_subprocess_force_exit(self->apertium_.get());
      self->finish(cancelled);
    });
    return G_SOURCE_REMOVE;
  }

  GMainLoop* loop_;
  GObjectHandle<GSubprocess> apertium_;
  Exit exit_ = failed;
};

}  // namespace

int main() {
  survive_closed_pipes();
  auto request = decode_request(read_all(STDIN_FILENO));
  if (!request) return failed;

  std::unique_ptr<char, decltype(&g_free)> apertium(g_find_program_in_path("apertium"), g_free);
  if (!apertium) return no_system_translation;
  auto modes = installed_modes(apertium.get());
  if (!modes) return no_system_translation;
  auto mode = choose_mode(request->source, request->target, *modes);
  if (!mode) return unsupported;

  Translation translation;
  return translation.run(apertium.get(), *mode, request->text);
}
