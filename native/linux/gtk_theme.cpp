// SPDX-License-Identifier: MIT
#include "gtk_theme.h"

#include <gtk/gtk.h>

#include "dispatch/native_guard.h"

namespace quilo::native {

namespace {

// These are the D-Bus names of the desktop portal's Settings interface and the namespace it files
// the color scheme under.
constexpr const char* portal = "org.freedesktop.portal.Desktop";
constexpr const char* portal_path = "/org/freedesktop/portal/desktop";
constexpr const char* settings_interface = "org.freedesktop.portal.Settings";
constexpr const char* appearance = "org.freedesktop.appearance";
// These are GtkSettings property names, used both for reset and for set.
constexpr const char* prefer_dark = "gtk-application-prefer-dark-theme";
constexpr const char* theme_name = "gtk-theme-name";

struct VariantUnref {
  void operator()(GVariant* value) const { g_variant_unref(value); }
};
using VariantPtr = std::unique_ptr<GVariant, VariantUnref>;

// Portals answer Read with the value boxed in one or two variants.
VariantPtr unboxed(GVariant* value) {
  // A new reference is taken so the caller keeps its own. Each pass swaps in the boxed child, so
  // v(v(u 1)) ends as u 1.
  VariantPtr inner(g_variant_ref(value));
  while (g_variant_is_of_type(inner.get(), G_VARIANT_TYPE_VARIANT)) inner.reset(g_variant_get_variant(inner.get()));
  return inner;
}

bool cancelled(GError* error) { return error && g_error_matches(error, G_IO_ERROR, G_IO_ERROR_CANCELLED); }

}  // namespace

// cancel_ is created in the initializer list, so it exists before g_bus_get uses it. The
// destructor cancels it so a late answer never reaches a destroyed object.
GtkTheme::GtkTheme(GtkMainQueue& main_queue) : main_queue_(main_queue), cancel_(adopt(g_cancellable_new())) {
  g_bus_get(
      G_BUS_TYPE_SESSION, cancel_.get(),
      [](GObject*, GAsyncResult* result, gpointer self) {
        GError* raw_error = nullptr;
        // The bus comes as a full reference: watch_portal takes it over, or it is dropped below.
        GDBusConnection* bus = g_bus_get_finish(result, &raw_error);
        GErrorPtr error(raw_error);
        // Without a session bus there is no desktop preference to follow; GTK's own settings stand.
        if (!bus || cancelled(error.get())) {
          if (bus) g_object_unref(bus);
          return;
        }
        guard_native_callback("desktop_theme", [&] { static_cast<GtkTheme*>(self)->watch_portal(bus); });
      },
      this);
}

// Cancelling first ends the pending bus lookup and Read with CANCELLED, and their callbacks return
// without using this. Unsubscribing then stops change signals.
GtkTheme::~GtkTheme() {
  g_cancellable_cancel(cancel_.get());
  if (subscription_) g_dbus_connection_signal_unsubscribe(bus_.get(), subscription_);
}

void GtkTheme::watch_portal(GDBusConnection* bus) {
  bus_ = adopt(bus);
  // The match covers sender, interface, member, path and arg0 (the appearance namespace). The
  // callback still checks that the key is "color-scheme".
  subscription_ = g_dbus_connection_signal_subscribe(
      bus, portal, settings_interface, "SettingChanged", portal_path, appearance, G_DBUS_SIGNAL_FLAGS_NONE,
      [](GDBusConnection*, const char*, const char*, const char*, const char*, GVariant* parameters, gpointer self) {
        const char* key = nullptr;
        GVariant* value = nullptr;
        // &s borrows the strings from parameters, while v returns a new reference owned by
        // `owned`.
        g_variant_get(parameters, "(&s&sv)", nullptr, &key, &value);
        VariantPtr owned(value);
        if (std::string_view(key) != "color-scheme") return;
        guard_native_callback("desktop_theme", [&] { static_cast<GtkTheme*>(self)->desktop_changed(value); });
      },
      this, nullptr);
  // This initial Read applies the desktop's current scheme at startup, before any SettingChanged
  // arrives.
  g_dbus_connection_call(
      bus, portal, portal_path, settings_interface, "Read", g_variant_new("(ss)", appearance, "color-scheme"), nullptr,
      // A session without a running portal has no preference to tell; never start one for it.
      G_DBUS_CALL_FLAGS_NO_AUTO_START, -1, cancel_.get(),
      [](GObject* bus, GAsyncResult* result, gpointer self) {
        GError* raw_error = nullptr;
        VariantPtr reply(g_dbus_connection_call_finish(G_DBUS_CONNECTION(bus), result, &raw_error));
        GErrorPtr error(raw_error);
        // No portal, or one without the key: GTK's own settings stand.
        if (!reply || cancelled(error.get())) return;
        // The value is the reply tuple's first child, still boxed. desktop_changed unboxes it.
        VariantPtr value(g_variant_get_child_value(reply.get(), 0));
        guard_native_callback("desktop_theme", [&] { static_cast<GtkTheme*>(self)->desktop_changed(value.get()); });
      },
      this);
}

void GtkTheme::desktop_changed(GVariant* value) {
  VariantPtr scheme = unboxed(value);
  // A value that is not a uint32 leaves desktop_ and the applied settings unchanged.
  if (!g_variant_is_of_type(scheme.get(), G_VARIANT_TYPE_UINT32)) return;
  desktop_ = desktop_scheme(g_variant_get_uint32(scheme.get()));
  apply();
}

void GtkTheme::apply_theme(Theme theme) {
  // Calls from other threads are re-posted to the main thread. The posted task captures this.
  if (!main_queue_.on_main_thread()) {
    main_queue_.post([this, theme] { apply_theme(theme); });
    return;
  }
  chosen_ = theme;
  apply();
}

void GtkTheme::apply() {
  GtkSettings* settings = gtk_settings_get_default();
  // Back to the session's values first: a light choice needs the session's
  // theme name, and following the system needs nothing else.
  gtk_settings_reset_property(settings, prefer_dark);
  // After both resets, the theme name read back is the session's own value, which
  // gtk_theme_settings needs for a light choice.
  gtk_settings_reset_property(settings, theme_name);
  char* raw_name = nullptr;
  g_object_get(settings, theme_name, &raw_name, nullptr);
  GCharPtr session_theme(raw_name);

  // A null session theme name is passed as an empty string.
  GtkThemeSettings wanted = gtk_theme_settings(chosen_, desktop_, session_theme ? session_theme.get() : "");
  // Each property is set only when gtk_theme_settings asks for it; otherwise it keeps the session
  // value restored above.
  if (wanted.prefer_dark) g_object_set(settings, prefer_dark, gboolean(*wanted.prefer_dark), nullptr);
  if (wanted.theme_name) g_object_set(settings, theme_name, wanted.theme_name->c_str(), nullptr);
}

}  // namespace quilo::native
