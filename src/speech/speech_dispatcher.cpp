// SPDX-License-Identifier: MIT
#include "speech/speech_dispatcher.h"

#include <speech-dispatcher/libspeechd.h>
#include <sys/socket.h>

#include <cstdlib>
#include <map>
#include <vector>

namespace quilo {

namespace {

constexpr std::string_view kUnixSocket = "unix_socket:";

// The library's callbacks carry no context, only the service's client number:
// the live connections are found through it.
struct Registry {
  std::mutex mutex;
  std::vector<std::pair<std::size_t, SpeechDispatcher::Listener*>> listeners;
};
Registry& registry() {
  static Registry instance;
  return instance;
}

void on_event(std::size_t message, std::size_t client, SPDNotificationType type) {
  SpeechDispatcher::deliver(client, static_cast<MessageId>(message),
                            type == SPD_EVENT_BEGIN ? SpeechProgress::started : SpeechProgress::ended);
}

struct FreeWithFree {
  void operator()(void* p) const { std::free(p); }
};

// The reply to LIST SYNTHESIS_VOICES: "NNN-name<TAB>language<TAB>variant"
// lines, then "NNN OK ...". Read in one pass: the library's own reader
// rescans the reply from its start for every voice, which takes seconds for
// espeak-ng's thirteen thousand voice variants.
std::vector<Voice> parse_voice_list(std::string_view reply) {
  std::vector<Voice> voices;
  while (!reply.empty()) {
    std::size_t end = reply.find("\r\n");
    std::string_view line = reply.substr(0, end);
    reply.remove_prefix(end == std::string_view::npos ? reply.size() : end + 2);
    if (line.size() < 4 || line[3] != '-') continue;
    line.remove_prefix(4);
    std::size_t tab = line.find('\t');
    if (tab == std::string_view::npos) continue;
    std::string_view language = line.substr(tab + 1);
    language = language.substr(0, language.find('\t'));
    voices.push_back({std::string(line.substr(0, tab)), std::string(language)});
  }
  return voices;
}

Error unavailable(std::string message) { return Error{"speech_unavailable", std::move(message)}; }

// The service's voices, read once per process and service: espeak-ng offers
// thirteen thousand voice variants, which take the service seconds to send
// and the library, reading its socket a byte at a time, seconds more.
Result<VoiceList> voices_of(SPDConnection* spd, const std::string& address) {
  static std::mutex mutex;
  static std::map<std::string, VoiceList> known;
  {
    std::lock_guard lock(mutex);
    if (auto found = known.find(address); found != known.end()) return found->second;
  }
  auto voices = std::make_shared<ServiceVoices>();
  char* raw_reply = nullptr;
  int listed = spd_execute_command_with_reply(spd, "LIST SYNTHESIS_VOICES", &raw_reply);
  std::unique_ptr<char, FreeWithFree> reply(raw_reply);
  if (listed != 0 || !reply) return fail(unavailable("speech-dispatcher listed no voices"));
  voices->voices = parse_voice_list(reply.get());
  std::unique_ptr<char, FreeWithFree> language(spd_get_language(spd));
  voices->default_language = language ? language.get() : "";
  std::lock_guard lock(mutex);
  known.emplace(address, voices);
  return VoiceList(std::move(voices));
}

}  // namespace

struct SpeechDispatcher::Connection {
  SPDConnection* spd;
  std::size_t client;
  Listener* listener = nullptr;  // registered for `client` while set
  ~Connection() {
    if (listener) {
      std::lock_guard lock(registry().mutex);
      std::erase_if(registry().listeners, [this](const auto& entry) { return entry.second == listener; });
    }
    spd_close(spd);
  }
};

SpeechDispatcher::SpeechDispatcher(std::string address) : address_(std::move(address)) {}

SpeechDispatcher::~SpeechDispatcher() { disconnect(); }

void SpeechDispatcher::deliver(std::size_t client, MessageId message, SpeechProgress progress) {
  std::lock_guard lock(registry().mutex);
  for (auto& [id, listener] : registry().listeners) {
    if (id == client && *listener) (*listener)(message, progress);
  }
}

void SpeechDispatcher::disconnect() {
  std::unique_ptr<Connection> closing;
  {
    std::lock_guard lock(mutex_);
    closing = std::move(connection_);
    // On a broken connection the library's reader closes the socket itself
    // when it meets the end; closing that number again could close a
    // descriptor someone has opened since. At worst one descriptor leaks.
    if (closing && broken_) closing->spd->socket = -1;
    broken_ = false;
  }
}

Result<VoiceList> SpeechDispatcher::connect(Listener listener) {
  {
    std::lock_guard lock(mutex_);
    if (connection_ && !broken_) return voices_;
  }
  disconnect();

  SPDConnectionAddress address{};
  std::string socket_path;
  if (!address_.empty()) {
    if (!address_.starts_with(kUnixSocket)) return fail(unavailable("unsupported address " + address_));
    socket_path = address_.substr(kUnixSocket.size());
    address.method = SPD_METHOD_UNIX_SOCKET;
    address.unix_socket_name = socket_path.data();
  }
  char* raw_error = nullptr;
  SPDConnection* spd = spd_open2("quilo", "speech", nullptr, SPD_MODE_THREADED, address_.empty() ? nullptr : &address,
                                 /*autospawn=*/address_.empty() ? 1 : 0, &raw_error);
  std::unique_ptr<char, FreeWithFree> error(raw_error);
  if (!spd) return fail(unavailable(error ? error.get() : "cannot connect to speech-dispatcher"));

  int client = spd_get_client_id(spd);
  auto connection = std::unique_ptr<Connection>(new Connection{spd, static_cast<std::size_t>(client)});
  if (client <= 0) return fail(unavailable("speech-dispatcher gave no client number"));
  spd->callback_begin = spd->callback_end = spd->callback_cancel = on_event;
  for (SPDNotification kind : {SPD_BEGIN, SPD_END, SPD_CANCEL}) {
    if (spd_set_notification_on(spd, kind) != 0) return fail(unavailable("speech-dispatcher refused notifications"));
  }

  VoiceList voices = TRY(voices_of(spd, address_));

  listener_ = std::move(listener);
  {
    std::lock_guard lock(registry().mutex);
    registry().listeners.emplace_back(connection->client, &listener_);
    connection->listener = &listener_;
  }
  std::lock_guard lock(mutex_);
  connection_ = std::move(connection);
  voices_ = voices;
  return voices;
}

Result<void> SpeechDispatcher::check(int status) {
  if (status >= 0) return {};
  // A failed call leaves the connection in an unknown state: start afresh.
  std::lock_guard lock(mutex_);
  broken_ = true;
  return fail(unavailable("speech-dispatcher did not answer"));
}

bool SpeechDispatcher::usable() {
  std::lock_guard lock(mutex_);
  return connection_ && !broken_;
}

Result<void> SpeechDispatcher::cancel() {
  // A broken connection says nothing any more; the next connect replaces it.
  if (!usable()) return {};
  return check(spd_cancel(connection_->spd));
}

Result<MessageId> SpeechDispatcher::say(std::string_view text, std::string_view voice_name) {
  if (!usable()) return fail(unavailable("not connected"));
  TRY(check(spd_set_synthesis_voice(connection_->spd, std::string(voice_name).c_str())));
  int message = spd_say(connection_->spd, SPD_TEXT, std::string(text).c_str());
  TRY(check(message));
  return static_cast<MessageId>(message);
}

void SpeechDispatcher::interrupt() {
  std::lock_guard lock(mutex_);
  if (!connection_ || broken_) return;
  // Shutting the socket down wakes the library's reader, which then fails
  // every waiting call; the descriptor itself stays ours until disconnect().
  ::shutdown(connection_->spd->socket, SHUT_RDWR);
  broken_ = true;
}

}  // namespace quilo
