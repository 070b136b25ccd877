// SPDX-License-Identifier: MIT
#include "main/runtime.h"

#include <cstdlib>
#include <thread>

#include "account/account_commands.h"
#include "apple/apple_commands.h"
#include "capture/capture_commands.h"
#include "core/clock.h"
#include "core/http_client.h"
#include "core/worker_pool.h"
#include "diagnostics/diagnostics_commands.h"
#include "diagnostics/last_error.h"
#include "personal/personal_commands.h"
#include "personal/personal_translation.h"
#include "personal/secret_service_store.h"
#include "personal/service_choices.h"
#include "release/release_commands.h"
#include "selection/headless_input.h"
#include "selection/input_commands.h"
#include "speech/speech_commands.h"
#include "speech/speech_dispatcher.h"
#include "storage/library_commands.h"
#include "storage/preference_commands.h"
#include "translate/translate_commands.h"
#include "windows/permission_commands.h"
#include "windows/window_commands.h"

namespace quilo {

namespace {

// The panel the input module delivers text to: the desktop's window "main".
class DesktopPanel final : public PanelFocus {
 public:
  // Holds the desktop by reference, so the desktop must outlive this object; in start it is either
  // the shell's desktop or the headless one kept in the same Parts.
  explicit DesktopPanel(Desktop& desktop) : desktop_(desktop) {}
  // Asks on every call instead of caching the answer, so a main window that appears or closes
  // later is seen at once.
  bool has_panel() const override { return desktop_.has_window("main"); }
  Result<void> focus_panel() override { return desktop_.focus_window("main"); }

 private:
  Desktop& desktop_;
};

// The hot keys the permission state reports: the input module's slots.
class InputHotKeyStatus final : public HotKeyStatus {
 public:
  // Reads the slots live: a shortcut rebound after start-up changes what the permission commands
  // report, with no further wiring.
  explicit InputHotKeyStatus(const InputModule& input) : input_(input) {}
  bool capture_registered() const override { return input_.bound(ShortcutSlot::capture); }
  bool clipboard_registered() const override { return input_.bound(ShortcutSlot::clipboard); }

 private:
  const InputModule& input_;
};

// hardware_concurrency may answer 0 when it cannot tell; the floor keeps four threads then, and on
// a twelve-thread machine the pool gets twelve.
unsigned async_threads() { return std::max(4u, std::thread::hardware_concurrency()); }

// Where system tools such as Apertium are looked for.
std::string program_search_path() {
  // An unset PATH falls back to the usual system folders; a PATH that is set but empty is passed
  // on as it is.
  const char* path = std::getenv("PATH");
  return path ? path : "/usr/local/bin:/usr/bin:/bin";
}

}  // namespace

// Every part the runtime owns lives in one heap block whose address never changes, so the
// references and lambdas handed to commands during start stay valid. Members are constructed in
// declaration order and destroyed in reverse, so a member may refer only to those declared above
// it.
struct Runtime::Parts {
  RuntimeOptions options;
  ShellPorts shell;
  std::unique_ptr<Store> store;
  std::unique_ptr<HttpClient> http;
  SystemClock clock;
  std::unique_ptr<Gateway> gateway;
  std::unique_ptr<Account> account;
  SessionOwners owners;
  LastError last_error;
  // Built from clock, which is declared above it and so is already constructed.
  SecretServiceStore secrets{clock};
  std::unique_ptr<PersonalPorts> personal;
  std::unique_ptr<AppleTranslation> apple;
  std::unique_ptr<ServiceChoices> services;
  // Used in place of the shell's desktop and input ports when the shell passes none.
  HeadlessDesktop headless;
  HeadlessInput headless_input;
  std::unique_ptr<DesktopPanel> panel;
  std::unique_ptr<InputModule> input;
  std::unique_ptr<InputHotKeyStatus> hot_keys;
  std::unique_ptr<LocalDictionary> dictionary;
  std::unique_ptr<LanguageDetector> detector;
  std::unique_ptr<Speaker> speaker;
  std::unique_ptr<Pipeline> pipeline;
  StagedCaptureDesktop staged_capture;
  OffscreenEditorDesktop offscreen_editor;
  std::unique_ptr<CaptureModule> capture;
  // Declared after everything their tasks use, so they join them first.
  WorkerPool blocking_pool{4};
  WorkerPool async_pool{async_threads()};
  // Refers to async_pool, which is declared just above it, so the pool is built first and
  // destroyed after the dispatcher.
  Dispatcher dispatcher{async_pool};
};

// Builds each part after the parts it takes references to, and binds that part's commands right
// after it. Any TRY failure returns at once, and the unique_ptr frees whatever was built so far.
Result<std::unique_ptr<Runtime>> Runtime::start(RuntimeOptions options, ShellPorts shell) {
  auto parts = std::unique_ptr<Parts>(new Parts{.options = std::move(options), .shell = shell});
  // The lock is taken here only when the caller passed none; a folder that another process holds
  // ends start with the lock's error.
  if (!parts->options.folder_lock) parts->options.folder_lock = TRY(FolderLock::take(parts->options.data_dir));
  parts->store = TRY(Store::open(parts->options.data_dir));
  // Each extra authority file, such as the embedded gateway's, is added to the certificate
  // authorities the one HTTP client accepts for all its requests.
  parts->http = std::make_unique<CurlHttpClient>(TRY(CurlHttpClient::with_extra_ca(parts->options.extra_ca_files)));
  parts->gateway = std::make_unique<Gateway>(*parts->http, parts->options.gateway_url);
  parts->account = std::make_unique<Account>(*parts->store, *parts->gateway, shell.events, parts->options.data_dir);
  bind_account_commands(parts->dispatcher, *parts->account);
  parts->apple = std::make_unique<AppleTranslation>(parts->options.companion, program_search_path(), parts->clock);
  parts->services = std::make_unique<ServiceChoices>(*parts->store, *parts->apple);
  bind_apple_commands(parts->dispatcher, *parts->apple);
  parts->personal.reset(new PersonalPorts{
      .store = *parts->store,
      .http = *parts->http,
      .keys = {.secrets = parts->secrets, .blocking_pool = parts->blocking_pool, .clock = parts->clock}});
  bind_personal_commands(parts->dispatcher, *parts->personal, shell.events);
  // Without a shell desktop, every command below that takes the desktop gets the headless one; the
  // choice is made once, here.
  Desktop& desktop = shell.desktop ? *shell.desktop : parts->headless;
  parts->panel = std::make_unique<DesktopPanel>(desktop);
  // The input module uses the shell's input port, or the headless input's ports when the shell
  // passes none.
  parts->input = std::make_unique<InputModule>(InputServices{.desktop = shell.input ? *shell.input : parts->headless_input.ports(),
                                                       .panel = *parts->panel,
                                                       .store = *parts->store,
                                                       .events = shell.events,
                                                       .last_error = parts->last_error});
  parts->hot_keys = std::make_unique<InputHotKeyStatus>(*parts->input);
  bind_input_commands(parts->dispatcher, *parts->input);
  bind_preference_commands(parts->dispatcher, {.store = *parts->store,
                                               .events = shell.events,
                                               .theme = shell.theme,
                                               .owners = parts->owners,
                                               .services = *parts->services,
                                               .selection_shortcut = *parts->input});
  bind_library_commands(parts->dispatcher, {.store = *parts->store, .events = shell.events, .owners = parts->owners});
  parts->dictionary = std::make_unique<LocalDictionary>(dictionary_file(parts->options.resources_dir));
  parts->detector = std::make_unique<LanguageDetector>(*parts->dictionary);
  parts->speaker = std::make_unique<Speaker>(std::make_unique<SpeechDispatcher>(), parts->clock, Speaker::Limits{});
  bind_speech_commands(parts->dispatcher,
                       {.speaker = *parts->speaker, .dictionary = *parts->dictionary, .detector = *parts->detector});
  // p names the Parts object itself rather than the unique_ptr, so the lambdas below keep working
  // after parts is moved into the Runtime.
  Parts& p = *parts;
  parts->pipeline = std::make_unique<Pipeline>(PipelineServices{
      .store = *p.store,
      .account = *p.account,
      .events = shell.events,
      .last_error = p.last_error,
      .clock = p.clock,
      .async_pool = p.async_pool,
      .others = {.personal =
                     [&p](const std::string& profile_id, const TranslationRequest& r, std::stop_token stop,
                          ServiceDone done) {
                       // The personal route takes only the text, source and target from the
                       // request, together with the chosen profile.
                       start_translation_with_profile(*p.personal, profile_id, r.text, r.source, r.target, stop,
                                                      std::move(done));
                     },
                 .apple = [&p](const TranslationRequest& r, std::stop_token stop,
                               ServiceDone done) { p.apple->start(r.text, r.source, r.target, stop, std::move(done)); }}});
  bind_translate_commands(parts->dispatcher, *parts->pipeline);
  bind_window_commands(parts->dispatcher, desktop, shell.events);
  bind_permission_commands(parts->dispatcher, {.desktop = desktop, .store = *p.store, .hot_keys = *p.hot_keys});
  bind_release_commands(parts->dispatcher,
                        {.settings = p.options.distribution, .http = *p.http, .opener = desktop});
  // The capture and editor desktops fall back to the staged and offscreen ones when the shell
  // passes none.
  parts->capture = std::make_unique<CaptureModule>(
      CaptureServices{.store = *p.store,
                      .events = shell.events,
                      .main_queue = shell.main_queue,
                      .last_error = p.last_error,
                      .desktop = shell.capture ? *shell.capture : p.staged_capture,
                      .editor = shell.editor ? *shell.editor : p.offscreen_editor,
                      .opener = desktop,
                      .show_panel = [&desktop] { desktop.show_panel(true); },
                      .text_reader = p.options.text_reader});
  // Capture commands are given the four-thread blocking pool rather than the async one.
  bind_capture_commands(parts->dispatcher, *parts->capture, parts->blocking_pool);
  bind_diagnostics_commands(parts->dispatcher,
                            {.version = p.options.distribution.version,
                             .last_error = p.last_error,
                             .copy_text = [&p](std::string_view text) { return p.input->copy_text(text); }});
  // Parts moves into the Runtime as a pointer and none of its members move, so every reference
  // taken above still holds.
  return std::unique_ptr<Runtime>(new Runtime(std::move(parts)));
}

Runtime::Runtime(std::unique_ptr<Parts> parts) : parts_(std::move(parts)) {}
// The pipeline first: it ends its running requests, whose last steps need
// the pools, before the pools go.
Runtime::~Runtime() { parts_->pipeline.reset(); }

// Each accessor returns a reference into Parts, valid while the Runtime lives; the pointers
// dereferenced here were all set in start before it returned.
Dispatcher& Runtime::dispatcher() { return parts_->dispatcher; }
Store& Runtime::store() { return *parts_->store; }
InputModule& Runtime::input() { return *parts_->input; }
CaptureModule& Runtime::capture() { return *parts_->capture; }

}  // namespace quilo
