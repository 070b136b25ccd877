// SPDX-License-Identifier: MIT
// A stand-in for the desktop's settings portal on the session bus, for the
// end-to-end test: it answers the "org.freedesktop.appearance"
// "color-scheme" with the value of its argument (0, 1 or 2), prints "ready"
// once it owns the portal's name, and on SIGUSR1 changes the value to 2
// (prefer light) and announces it with SettingChanged.
//
//   fake_settings_portal VALUE
#include <gio/gio.h>
#include <glib-unix.h>

#include <cstdio>
#include <cstdlib>

namespace {

constexpr const char* introspection = R"(
<node>
  <interface name="org.freedesktop.portal.Settings">
    <method name="Read"><arg type="s" direction="in"/><arg type="s" direction="in"/><arg type="v" direction="out"/></method>
    <method name="ReadOne"><arg type="s" direction="in"/><arg type="s" direction="in"/><arg type="v" direction="out"/></method>
    <signal name="SettingChanged"><arg type="s"/><arg type="s"/><arg type="v"/></signal>
  </interface>
</node>)";

struct Portal {
  guint32 scheme;
  GDBusConnection* bus = nullptr;
};

void answer(GDBusConnection*, const char*, const char*, const char*, const char* method, GVariant* parameters,
            GDBusMethodInvocation* invocation, gpointer data) {
  const char* name_space = nullptr;
  const char* key = nullptr;
  g_variant_get(parameters, "(&s&s)", &name_space, &key);
  if (g_strcmp0(name_space, "org.freedesktop.appearance") != 0 || g_strcmp0(key, "color-scheme") != 0) {
    g_dbus_method_invocation_return_dbus_error(invocation, "org.freedesktop.portal.Error.NotFound", "no such key");
    return;
  }
  GVariant* value = g_variant_new_uint32(static_cast<Portal*>(data)->scheme);
  // Read boxes the value twice (the portal's first version), ReadOne once.
  if (g_strcmp0(method, "Read") == 0) value = g_variant_new_variant(value);
  g_dbus_method_invocation_return_value(invocation, g_variant_new("(v)", value));
}

}  // namespace

int main(int argc, char** argv) {
  if (argc != 2) {
    std::fprintf(stderr, "usage: fake_settings_portal VALUE\n");
    return 2;
  }
  Portal portal{static_cast<guint32>(std::atoi(argv[1]))};
  GError* error = nullptr;
  portal.bus = g_bus_get_sync(G_BUS_TYPE_SESSION, nullptr, &error);
  GDBusNodeInfo* node = portal.bus ? g_dbus_node_info_new_for_xml(introspection, &error) : nullptr;
  if (!node) {
    std::fprintf(stderr, "fake_settings_portal: %s\n", error->message);
    return 1;
  }
  static const GDBusInterfaceVTable vtable{answer, nullptr, nullptr, {}};
  g_dbus_connection_register_object(portal.bus, "/org/freedesktop/portal/desktop", node->interfaces[0], &vtable,
                                    &portal, nullptr, nullptr);
  g_bus_own_name_on_connection(
      portal.bus, "org.freedesktop.portal.Desktop", G_BUS_NAME_OWNER_FLAGS_NONE,
      [](GDBusConnection*, const char*, gpointer) {
        std::printf("ready\n");
        std::fflush(stdout);
      },
      nullptr, nullptr, nullptr);
  g_unix_signal_add(
      SIGUSR1,
      [](gpointer data) -> gboolean {
        auto* portal = static_cast<Portal*>(data);
        portal->scheme = 2;
        g_dbus_connection_emit_signal(portal->bus, nullptr, "/org/freedesktop/portal/desktop",
                                      "org.freedesktop.portal.Settings", "SettingChanged",
                                      g_variant_new("(ssv)", "org.freedesktop.appearance", "color-scheme",
                                                    g_variant_new_uint32(portal->scheme)),
                                      nullptr);
        return G_SOURCE_CONTINUE;
      },
      &portal);
  g_main_loop_run(g_main_loop_new(nullptr, FALSE));
}
