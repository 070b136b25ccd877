// SPDX-License-Identifier: MIT
#include "native/native.h"

#include <gio/gio.h>
#include <gio/gunixsocketaddress.h>
#include <unistd.h>

#include <array>
#include <memory>
#include <string_view>

#include "gobject_ptr.h"

namespace quilo::native {

namespace {

// The exact bytes a second instance sends; the listener compares a whole read against them, so
// anything longer, shorter or different gets no answer.
constexpr std::string_view knock = "show\n";
constexpr std::string_view answer = "ok\n";
// Bounds how long knock_on_instance_door waits on a listener that accepts but never replies, so a
// hung first instance cannot freeze the one starting up.
constexpr guint knock_timeout_seconds = 3;

// One knock being read, its connection kept until the answer has gone.
struct Visit {
  // A reference of the visit's own, which keeps the streams open across the asynchronous read and
  // write.
  GObjectPtr<GSocketConnection> connection;
  // Points at the function that open_instance_door put on the heap and never frees, so it stays
  // valid for every visit.
  std::function<void()>* on_knock;
  std::array<char, 16> buffer{};
};

// Takes back the Visit released in on_knock_read; destroying it here drops the last hold on the
// connection once the answer is written or has failed.
void on_answered(GObject* stream, GAsyncResult* result, gpointer data) {
  std::unique_ptr<Visit> visit(static_cast<Visit*>(data));
  // The knocker may have gone already; the panel came forward all the same.
  g_output_stream_write_all_finish(G_OUTPUT_STREAM(stream), result, nullptr, nullptr);
}

void on_knock_read(GObject* stream, GAsyncResult* result, gpointer data) {
  std::unique_ptr<Visit> visit(static_cast<Visit*>(data));
  gssize got = g_input_stream_read_finish(G_INPUT_STREAM(stream), result, nullptr);
  // The knock must arrive in this one read of at most 16 bytes: "show\n" gives got == 5 and
  // matches, while a knock split as "sho" and "w\n" fails. A failed read or a mismatch frees the
  // visit and closes the connection unanswered, and the knocker's read then fails.
  if (got <= 0 || std::string_view(visit->buffer.data(), static_cast<std::size_t>(got)) != knock) return;
  (*visit->on_knock)();
  GOutputStream* out = g_io_stream_get_output_stream(G_IO_STREAM(visit->connection.get()));
  // Ownership passes to on_answered, which runs after the write whether or not it succeeds.
  Visit* kept = visit.release();
  g_output_stream_write_all_async(out, answer.data(), answer.size(), G_PRIORITY_DEFAULT, nullptr, on_answered, kept);
}

// Only this user's own programs may knock; the folder's permissions already
// say so, the peer's credentials make sure.
bool from_this_user(GSocketConnection* connection) {
  GSocket* socket = g_socket_connection_get_socket(connection);
  // The peer's credentials as the kernel reports them for the socket; null when they cannot be
  // read, which refuses the knock.
  GObjectPtr<GCredentials> credentials(g_socket_get_credentials(socket, nullptr));
  return credentials && g_credentials_get_unix_user(credentials.get(), nullptr) == ::geteuid();
}

gboolean on_incoming(GSocketService*, GSocketConnection* connection, GObject*, gpointer on_knock) {
  // TRUE marks the connection handled either way; a refused one is not kept, so it closes when the
  // service lets go of it.
  if (!from_this_user(connection)) return TRUE;
  auto* visit = new Visit{.connection = retain(connection), .on_knock = static_cast<std::function<void()>*>(on_knock)};
  GInputStream* in = g_io_stream_get_input_stream(G_IO_STREAM(connection));
  g_input_stream_read_async(in, visit->buffer.data(), visit->buffer.size(), G_PRIORITY_DEFAULT, nullptr,
                            on_knock_read, visit);
  return TRUE;
}

}  // namespace

Result<void> open_instance_door(const std::filesystem::path& socket, std::function<void()> on_knock) {
  ::unlink(socket.c_str());
  GObjectPtr<GSocketAddress> address(g_unix_socket_address_new(socket.c_str()));
  // Lives until the process ends, like the callback it calls.
  GSocketService* service = g_socket_service_new();
  GError* raw_error = nullptr;
  if (!g_socket_listener_add_address(G_SOCKET_LISTENER(service), address.get(), G_SOCKET_TYPE_STREAM,
                                     G_SOCKET_PROTOCOL_DEFAULT, nullptr, nullptr, &raw_error)) {
    GErrorPtr error(raw_error);
    g_object_unref(service);
    return fail("io_error", socket.string() + ": " + error->message);
  }
  g_signal_connect(service, "incoming", G_CALLBACK(on_incoming), new std::function<void()>(std::move(on_knock)));
  g_socket_service_start(service);
  return {};
}

// True only when a listener answered exactly "ok\n"; false when nothing listens, the connection or
// write fails, the timeout passes, or the reply is short or different.
bool knock_on_instance_door(const std::filesystem::path& socket) {
  GObjectPtr<GSocketAddress> address(g_unix_socket_address_new(socket.c_str()));
  GObjectPtr<GSocketClient> client(g_socket_client_new());
  g_socket_client_set_timeout(client.get(), knock_timeout_seconds);
  GObjectPtr<GSocketConnection> connection(
      g_socket_client_connect(client.get(), G_SOCKET_CONNECTABLE(address.get()), nullptr, nullptr));
  if (!connection) return false;
  GOutputStream* out = g_io_stream_get_output_stream(G_IO_STREAM(connection.get()));
  if (!g_output_stream_write_all(out, knock.data(), knock.size(), nullptr, nullptr, nullptr)) return false;
  std::array<char, 16> reply{};
  gsize got = 0;
  GInputStream* in = g_io_stream_get_input_stream(G_IO_STREAM(connection.get()));
  // Reads exactly answer.size() bytes unless the peer closes first, in which case `got` is smaller
  // and the comparison below fails.
  if (!g_input_stream_read_all(in, reply.data(), answer.size(), &got, nullptr, nullptr)) return false;
  return std::string_view(reply.data(), got) == answer;
}

}  // namespace quilo::native
