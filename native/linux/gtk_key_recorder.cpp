// SPDX-License-Identifier: MIT
#include "gtk_key_recorder.h"

#include "dispatch/native_guard.h"

namespace quilo::native {

namespace {

// Only these bits count as modifiers. Others, such as GDK_LOCK_MASK for Caps Lock, are ignored, so
// a stroke made with Caps Lock on still counts as having no modifiers.
constexpr guint modifier_state = GDK_SHIFT_MASK | GDK_CONTROL_MASK | GDK_MOD1_MASK | GDK_SUPER_MASK | GDK_MOD4_MASK;

// Super and Mod4 both map to command_modifier. For example, state Control|Mod4 gives
// control_modifier|command_modifier.
int modifiers_of(guint state) {
  int mask = 0;
  if (state & GDK_SHIFT_MASK) mask |= shift_modifier;
  if (state & GDK_CONTROL_MASK) mask |= control_modifier;
  if (state & GDK_MOD1_MASK) mask |= option_modifier;
  if (state & (GDK_SUPER_MASK | GDK_MOD4_MASK)) mask |= command_modifier;
  return mask;
}

// The state bit a modifier key sets; 0 for any other key (Caps Lock included).
guint modifier_of_key(guint keyval) {
  switch (keyval) {
    case GDK_KEY_Shift_L:
    case GDK_KEY_Shift_R:
      return GDK_SHIFT_MASK;
    case GDK_KEY_Control_L:
    case GDK_KEY_Control_R:
      return GDK_CONTROL_MASK;
    case GDK_KEY_Alt_L:
    case GDK_KEY_Alt_R:
    case GDK_KEY_Meta_L:
    case GDK_KEY_Meta_R:
      // Meta is reported as Alt's bit, so both keys show up as option.
      return GDK_MOD1_MASK;
    case GDK_KEY_Super_L:
    case GDK_KEY_Super_R:
      return GDK_SUPER_MASK;
    default:
      return 0;
  }
}

// The key of the table the physical key carries without modifiers: Shift+1
// is still "1", not "!".
int key_code_of_event(const GdkEventKey& event) {
  guint keyval = 0;
  GdkKeymap* keymap = gdk_keymap_get_for_display(gdk_window_get_display(event.window));
  // Translating with an empty modifier state and the event's group gives the unshifted keyval for
  // the physical key.
  if (!gdk_keymap_translate_keyboard_state(keymap, event.hardware_keycode, GdkModifierType(0), event.group, &keyval,
                                           nullptr, nullptr, nullptr)) {
    return -1;
  }
  // The keyval is upper-cased so that "a" and "A" give the same name. An unnamed keyval gives -1.
  const char* name = gdk_keyval_name(gdk_keyval_to_upper(keyval));
  return name ? key_code_of(name) : -1;
}

GtkWidget* window_with_role(std::string_view role) {
  GList* toplevels = gtk_window_list_toplevels();
  GtkWidget* found = nullptr;
  for (GList* item = toplevels; item && !found; item = item->next) {
    const char* window_role = gtk_window_get_role(GTK_WINDOW(item->data));
    // This returns the first toplevel whose role equals `role`. The list holds no references, so
    // only the list itself is freed.
    if (window_role && role == window_role) found = GTK_WIDGET(item->data);
  }
  g_list_free(toplevels);
  return found;
}

}  // namespace

Result<void> GtkKeyRecorder::record_in(std::string_view window, std::function<void(std::string, bool)> on_stroke) {
  // The lookup comes before stop(), so a window that cannot be found leaves any current recording
  // running.
  GtkWidget* target = window_with_role(window);
  if (!target) return fail("window_error", "no window " + std::string(window));
  stop();
  window_ = target;
  g_object_add_weak_pointer(G_OBJECT(window_), reinterpret_cast<gpointer*>(&window_));
  press_handler_ = g_signal_connect(window_, "key-press-event", G_CALLBACK(on_key), this);
  release_handler_ = g_signal_connect(window_, "key-release-event", G_CALLBACK(on_key), this);
  on_stroke_ = std::move(on_stroke);
  // Clearing held_key_ keeps the first press in the new window from being taken as a repeat.
  held_key_ = 0;
  return {};
}

void GtkKeyRecorder::stop() {
  // When the window has been destroyed, the weak pointer is already null and its handlers went
  // with it, so only on_stroke_ is dropped.
  if (window_) {
    g_signal_handler_disconnect(window_, press_handler_);
    g_signal_handler_disconnect(window_, release_handler_);
    g_object_remove_weak_pointer(G_OBJECT(window_), reinterpret_cast<gpointer*>(&window_));
    window_ = nullptr;
  }
  on_stroke_ = nullptr;
}

bool GtkKeyRecorder::recording_focused() const { return window_ && gtk_window_is_active(GTK_WINDOW(window_)); }

gboolean GtkKeyRecorder::on_key(GtkWidget*, GdkEventKey* event, gpointer self) {
  return guard_native_callback("shortcut_recorder_key", [&] { return static_cast<GtkKeyRecorder*>(self)->handle(*event); });
}

// Returning true stops the key event before the web view gets it. Returning false lets the page
// handle it too.
bool GtkKeyRecorder::handle(const GdkEventKey& event) {
  bool pressed = event.type == GDK_KEY_PRESS;
  // A press is a repeat when it has the same hardware keycode as the last press with no release in
  // between. Holding S sends several presses, and only the first one is reported.
  bool repeat = pressed && held_key_ == event.hardware_keycode;
  held_key_ = pressed ? event.hardware_keycode : 0;
  if (guint modifier = modifier_of_key(event.keyval)) {
    // The event's state is from before this key: add or take away its own bit.
    guint now = pressed ? (event.state | modifier) : (event.state & ~modifier);
    on_stroke_(recorder_binding(modifiers_of(now), ""), !pressed);
    return false;  // the page sees modifiers too
  }
  // Releases of keys that are not modifiers go to the page unreported.
  if (!pressed) return false;
  int modifiers = modifiers_of(event.state & modifier_state);
  // Plain keys (Escape, Tab) and Shift+Tab keep their meaning in the page.
  if (modifiers == 0) return false;
  int key = key_code_of_event(event);
  // Shift+Tab passes through to the page; every other modified key is taken from it.
  if (modifiers == shift_modifier && key == key_code_of("Tab")) return false;
  // Repeats are still swallowed (true), but they are not reported again.
  if (!repeat) on_stroke_(recorder_binding(modifiers, key_name(key)), false);
  return true;
}

}  // namespace quilo::native
