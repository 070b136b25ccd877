// SPDX-License-Identifier: MIT
// A stand-in for the desktop's tray on the session bus, for the end-to-end
// test: it serves org.kde.StatusNotifierWatcher and prints "ready" once it
// owns the name. When an item registers, it reads the item's title and its
// menu (com.canonical.dbusmenu) and prints them as one JSON line:
//   {"title": "...", "labels": ["...", ...]}   (separators left out)
// On each SIGUSR1 it clicks the next of the LABELs it was given, as a user
// would in the tray's menu, and prints "clicked LABEL" (or "no item LABEL").
//
//   fake_status_host LABEL...
#include <gio/gio.h>
#include <glib-unix.h>

#include <cstdio>
#include <map>
#include <string>
#include <vector>

#include <nlohmann/json.hpp>

namespace {

constexpr const char* introspection = R"(
<node>
  <interface name="org.kde.StatusNotifierWatcher">
    <method name="RegisterStatusNotifierItem"><arg type="s" direction="in"/></method>
    <method name="RegisterStatusNotifierHost"><arg type="s" direction="in"/></method>
    <property name="RegisteredStatusNotifierItems" type="as" access="read"/>
    <property name="IsStatusNotifierHostRegistered" type="b" access="read"/>
    <property name="ProtocolVersion" type="i" access="read"/>
    <signal name="StatusNotifierItemRegistered"><arg type="s"/></signal>
    <signal name="StatusNotifierItemUnregistered"><arg type="s"/></signal>
    <signal name="StatusNotifierHostRegistered"/>
  </interface>
</node>)";

struct Host {
  GDBusConnection* bus = nullptr;
  std::string item_service, menu_path;
  std::map<std::string, gint32> ids;  // menu item ids by label
  std::vector<std::string> clicks;     // still to click, in order
};

void say(const std::string& line) {
  std::printf("%s\n", line.c_str());
  std::fflush(stdout);
}

GVariant* call(Host& host, const std::string& path, const char* interface, const char* method, GVariant* arguments) {
  GError* error = nullptr;
  GVariant* answer = g_dbus_connection_call_sync(host.bus, host.item_service.c_str(), path.c_str(), interface, method,
                                                 arguments, nullptr, G_DBUS_CALL_FLAGS_NONE, 10000, nullptr, &error);
  if (error) {
    // Said where the test shows the program's output when it fails.
    std::fprintf(stderr, "fake_status_host: %s: %s\n", method, error->message);
    g_error_free(error);
  }
  return answer;
}

// Reads the menu's top-level labels and their item ids afresh, as a tray
// does each time it opens the menu: the ids of a menu built again since the
// last read are not the old ones.
std::vector<std::string> read_menu(Host& host) {
  std::vector<std::string> labels;
  host.ids.clear();
  const char* wanted[] = {"label", "type", nullptr};
  GVariant* layout = host.menu_path.empty()
                         ? nullptr
                         : call(host, host.menu_path, "com.canonical.dbusmenu", "GetLayout",
                                g_variant_new("(ii^as)", 0, 1, wanted));
  if (layout) {
    guint32 revision = 0;
    GVariant* root = nullptr;
    g_variant_get(layout, "(u@(ia{sv}av))", &revision, &root);
    GVariant* children = g_variant_get_child_value(root, 2);
    for (gsize i = 0; i < g_variant_n_children(children); ++i) {
      GVariant* boxed = g_variant_get_child_value(children, i);
      GVariant* child = g_variant_get_variant(boxed);
      gint32 id = 0;
      GVariant* properties = nullptr;
      g_variant_get_child(child, 0, "i", &id);
      properties = g_variant_get_child_value(child, 1);
      const char* label = nullptr;
      const char* type = nullptr;
      g_variant_lookup(properties, "label", "&s", &label);
      g_variant_lookup(properties, "type", "&s", &type);
      if (label && g_strcmp0(type, "separator") != 0) {
        labels.push_back(label);
        host.ids[label] = id;
      }
      g_variant_unref(properties);
      g_variant_unref(child);
      g_variant_unref(boxed);
    }
    g_variant_unref(children);
    g_variant_unref(root);
    g_variant_unref(layout);
  }
  return labels;
}

// Reads the item's title and its menu's top-level labels, and tells them.
void read_item(Host& host, const std::string& item_path) {
  nlohmann::json told{{"title", nullptr}, {"labels", nlohmann::json::array()}};
  if (GVariant* title = call(host, item_path, "org.freedesktop.DBus.Properties", "Get",
                             g_variant_new("(ss)", "org.kde.StatusNotifierItem", "Title"))) {
    GVariant* value = nullptr;
    g_variant_get(title, "(v)", &value);
    told["title"] = g_variant_get_string(value, nullptr);
    g_variant_unref(value);
    g_variant_unref(title);
  }
  if (GVariant* menu = call(host, item_path, "org.freedesktop.DBus.Properties", "Get",
                            g_variant_new("(ss)", "org.kde.StatusNotifierItem", "Menu"))) {
    GVariant* value = nullptr;
    g_variant_get(menu, "(v)", &value);
    host.menu_path = g_variant_get_string(value, nullptr);
    g_variant_unref(value);
    g_variant_unref(menu);
  }
  told["labels"] = read_menu(host);
  say(told.dump());
}

void answer(GDBusConnection*, const char* sender, const char*, const char*, const char* method, GVariant* parameters,
            GDBusMethodInvocation* invocation, gpointer data) {
  auto& host = *static_cast<Host*>(data);
  const char* named = nullptr;
  g_variant_get(parameters, "(&s)", &named);
  g_dbus_method_invocation_return_value(invocation, nullptr);
  if (g_strcmp0(method, "RegisterStatusNotifierItem") != 0) return;
  // Items name either their bus name (path fixed) or their own path.
  bool path_given = named[0] == '/';
  host.item_service = path_given ? sender : named;
  read_item(host, path_given ? named : "/StatusNotifierItem");
}

GVariant* property(GDBusConnection*, const char*, const char*, const char*, const char* name, GError**, gpointer data) {
  auto& host = *static_cast<Host*>(data);
  if (g_strcmp0(name, "IsStatusNotifierHostRegistered") == 0) return g_variant_new_boolean(TRUE);
  if (g_strcmp0(name, "ProtocolVersion") == 0) return g_variant_new_int32(0);
  const char* none[] = {nullptr};
  const char* one[] = {host.item_service.c_str(), nullptr};
  return g_variant_new_strv(host.item_service.empty() ? none : one, -1);
}

gboolean click_next(gpointer data) {
  auto& host = *static_cast<Host*>(data);
  if (host.clicks.empty()) return G_SOURCE_CONTINUE;
  std::string label = host.clicks.front();
  host.clicks.erase(host.clicks.begin());
  read_menu(host);
  auto item = host.ids.find(label);
  bool done = false;
  if (item != host.ids.end()) {
    GError* error = nullptr;
    GVariant* answer = g_dbus_connection_call_sync(
        host.bus, host.item_service.c_str(), host.menu_path.c_str(), "com.canonical.dbusmenu", "Event",
        g_variant_new("(isvu)", item->second, "clicked", g_variant_new_int32(0), 0u), nullptr,
        G_DBUS_CALL_FLAGS_NONE, 10000, nullptr, &error);
    // An item that ends the program ("退出 Quilo") may end it before the
    // answer goes out: the click was delivered all the same.
    done = answer || g_error_matches(error, G_DBUS_ERROR, G_DBUS_ERROR_NO_REPLY);
    if (answer) g_variant_unref(answer);
    if (error && !done) std::fprintf(stderr, "fake_status_host: Event: %s\n", error->message);
    if (error) g_error_free(error);
  }
  say((done ? "clicked " : "no item ") + label);
  return G_SOURCE_CONTINUE;
}

}  // namespace

int main(int argc, char** argv) {
  Host host;
  host.clicks.assign(argv + 1, argv + argc);
  GError* error = nullptr;
  host.bus = g_bus_get_sync(G_BUS_TYPE_SESSION, nullptr, &error);
  GDBusNodeInfo* node = host.bus ? g_dbus_node_info_new_for_xml(introspection, &error) : nullptr;
  if (!node) {
    std::fprintf(stderr, "fake_status_host: %s\n", error->message);
    return 1;
  }
  static const GDBusInterfaceVTable vtable{answer, property, nullptr, {}};
  g_dbus_connection_register_object(host.bus, "/StatusNotifierWatcher", node->interfaces[0], &vtable, &host, nullptr,
                                    nullptr);
  g_bus_own_name_on_connection(
      host.bus, "org.kde.StatusNotifierWatcher", G_BUS_NAME_OWNER_FLAGS_NONE,
      [](GDBusConnection*, const char*, gpointer) { say("ready"); }, nullptr, nullptr, nullptr);
  g_unix_signal_add(SIGUSR1, click_next, &host);
  g_main_loop_run(g_main_loop_new(nullptr, FALSE));
  return 0;
}
