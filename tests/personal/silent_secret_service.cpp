// SPDX-License-Identifier: MIT
// A Secret Service that never answers: it owns the service's name on the
// session bus and takes in every call addressed to it without replying, like
// a keyring stuck waiting for its user. Prints "ready" once it owns the name
// and lives until the bus goes.
#include <gio/gio.h>

#include <cstdio>

int main() {
  GError* error = nullptr;
  GDBusConnection* bus = g_bus_get_sync(G_BUS_TYPE_SESSION, nullptr, &error);
  if (!bus) {
    std::fprintf(stderr, "no session bus: %s\n", error->message);
    return 1;
  }
  // Calls to us are swallowed; the bus's answers to our own calls pass.
  g_dbus_connection_add_filter(
      bus,
      [](GDBusConnection*, GDBusMessage* message, gboolean incoming, gpointer) -> GDBusMessage* {
        if (incoming && g_dbus_message_get_message_type(message) == G_DBUS_MESSAGE_TYPE_METHOD_CALL) {
          g_object_unref(message);
          return nullptr;
        }
        return message;
      },
      nullptr, nullptr);
  constexpr guint32 kDoNotQueue = 4;
  GVariant* owned = g_dbus_connection_call_sync(
      bus, "org.freedesktop.DBus", "/org/freedesktop/DBus", "org.freedesktop.DBus", "RequestName",
      g_variant_new("(su)", "org.freedesktop.secrets", kDoNotQueue), G_VARIANT_TYPE("(u)"), G_DBUS_CALL_FLAGS_NONE, -1,
      nullptr, &error);
  if (!owned) {
    std::fprintf(stderr, "cannot own the name: %s\n", error->message);
    return 1;
  }
  g_variant_unref(owned);
  std::printf("ready\n");
  std::fflush(stdout);
  g_main_loop_run(g_main_loop_new(nullptr, FALSE));
}
