// SPDX-License-Identifier: MIT
#include "desktop_permissions.h"

#include <X11/Xlib.h>
#include <gdk/gdkx.h>
#include <gio/gio.h>
#include <gtk/gtk.h>

#include <memory>

#include "gobject_ptr.h"

namespace quilo::native {

namespace {

constexpr int bus_timeout_ms = 250;

struct VariantUnref {
  void operator()(GVariant* value) const { g_variant_unref(value); }
};
using VariantPtr = std::unique_ptr<GVariant, VariantUnref>;

constexpr const char* gnome_interface_schema = "org.gnome.desktop.interface";
constexpr const char* toolkit_accessibility_key = "toolkit-accessibility";

// The accessibility bus's own property on the session bus; nullptr when the
// bus launcher does not answer in time.
VariantPtr a11y_property(GDBusConnection* session, const char* name) {
  return VariantPtr(g_dbus_connection_call_sync(session, "org.a11y.Bus", "/org/a11y/bus",
                                                "org.freedesktop.DBus.Properties", "Get",
                                                g_variant_new("(ss)", "org.a11y.Status", name),
                                                G_VARIANT_TYPE("(v)"), G_DBUS_CALL_FLAGS_NO_AUTO_START,
                                                bus_timeout_ms, nullptr, nullptr));
}

// GNOME's setting behind the bus's switch, where GNOME's schemas are
// installed; null elsewhere.
GObjectPtr<GSettings> gnome_interface_settings() {
  GSettingsSchemaSource* source = g_settings_schema_source_get_default();
  if (!source) return nullptr;
  GSettingsSchema* schema = g_settings_schema_source_lookup(source, gnome_interface_schema, TRUE);
  if (!schema) return nullptr;
  bool has_key = g_settings_schema_has_key(schema, toolkit_accessibility_key);
  g_settings_schema_unref(schema);
  return has_key ? adopt(g_settings_new(gnome_interface_schema)) : nullptr;
}

bool bus_enabled(GDBusConnection* session) {
  VariantPtr enabled = a11y_property(session, "IsEnabled");
  if (!enabled) return false;
  VariantPtr inner(g_variant_get_child_value(enabled.get(), 0));
  VariantPtr flag(g_variant_get_variant(inner.get()));
  return g_variant_is_of_type(flag.get(), G_VARIANT_TYPE_BOOLEAN) && g_variant_get_boolean(flag.get());
}

}  // namespace

bool accessibility_enabled() {
  auto session = adopt(g_bus_get_sync(G_BUS_TYPE_SESSION, nullptr, nullptr));
  if (!session) return false;
  VariantPtr answer(g_dbus_connection_call_sync(session.get(), "org.a11y.Bus", "/org/a11y/bus", "org.a11y.Bus",
                                                "GetAddress", nullptr, G_VARIANT_TYPE("(s)"),
                                                G_DBUS_CALL_FLAGS_NONE, bus_timeout_ms, nullptr, nullptr));
  if (!answer || !bus_enabled(session.get())) return false;
  auto gnome = gnome_interface_settings();
  return !gnome || g_settings_get_boolean(gnome.get(), toolkit_accessibility_key);
}

Result<void> switch_accessibility_on() {
  auto session = adopt(g_bus_get_sync(G_BUS_TYPE_SESSION, nullptr, nullptr));
  if (!session) return fail("accessibility_unavailable", "no session bus");
  GError* error = nullptr;
  VariantPtr answer(g_dbus_connection_call_sync(
      session.get(), "org.a11y.Bus", "/org/a11y/bus", "org.freedesktop.DBus.Properties", "Set",
      g_variant_new("(ssv)", "org.a11y.Status", "IsEnabled", g_variant_new_boolean(TRUE)), nullptr,
      G_DBUS_CALL_FLAGS_NONE, bus_timeout_ms, nullptr, &error));
  if (!answer) {
    GErrorPtr owned(error);
    return fail("accessibility_unavailable", owned ? owned->message : "the accessibility bus did not answer");
  }
  // GNOME's bus keeps its switch in this setting and usually writes it
  // itself; written here too, the switch stays on with a bus that does not.
  if (auto gnome = gnome_interface_settings()) {
    if (!g_settings_set_boolean(gnome.get(), toolkit_accessibility_key, TRUE)) {
      return fail("accessibility_unavailable", "the desktop's accessibility setting cannot be written");
    }
    g_settings_sync();
  }
  return {};
}

bool screen_capturable() {
  GdkDisplay* display = gdk_display_get_default();
  if (!display || !GDK_IS_X11_DISPLAY(display)) return false;
  Display* x = gdk_x11_display_get_xdisplay(display);
  // A refused read is an X error, not an answer: trap it instead of letting
  // GDK end the program over it.
  gdk_x11_display_error_trap_push(display);
  XImage* pixel = XGetImage(x, DefaultRootWindow(x), 0, 0, 1, 1, AllPlanes, ZPixmap);
  bool refused = gdk_x11_display_error_trap_pop(display) != 0;
  if (!pixel) return false;
  XDestroyImage(pixel);
  return !refused;
}

bool through_xwayland() {
  GdkDisplay* display = gdk_display_get_default();
  if (!display) return false;
  for (int i = 0, n = gdk_display_get_n_monitors(display); i < n; ++i) {
    // On X11 GDK gives a monitor its RandR output's name as its model.
    const char* output = gdk_monitor_get_model(gdk_display_get_monitor(display, i));
    if (output && g_str_has_prefix(output, "XWAYLAND")) return true;
  }
  return false;
}

void open_privacy_settings(bool screen) {
  // GNOME's settings program is the desktop settings Debian installs most;
  // without it there is no page to open and the view's explanation stands.
  GCharPtr program(g_find_program_in_path("gnome-control-center"));
  if (!program) return;
  const char* argv[] = {program.get(), screen ? "privacy" : "universal-access", nullptr};
  // A settings program that fails to start leaves the same state as none.
  g_spawn_async(nullptr, const_cast<char**>(argv), nullptr, G_SPAWN_DEFAULT, nullptr, nullptr, nullptr, nullptr);
}

}  // namespace quilo::native
