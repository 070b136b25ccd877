// SPDX-License-Identifier: MIT
#include "x11_hot_keys.h"

#include <X11/XKBlib.h>
#include <X11/keysym.h>
#include <gdk/gdkx.h>

#include <algorithm>
#include <string>

#include "dispatch/native_guard.h"

namespace quilo::native {

namespace {

// The keysym name of a key of the table: letters in lower case ("t"),
// digits and F-keys as they are, "space", "Tab".
std::string keysym_name(int key_code) {
  std::string name(key_name(key_code));
  if (name == "Space") return "space";
  if (name.size() == 1 && name[0] >= 'A' && name[0] <= 'Z') name[0] = static_cast<char>(name[0] - 'A' + 'a');
  return name;
}

unsigned core_modifiers(int modifiers) {
  unsigned mask = 0;
  if (modifiers & shift_modifier) mask |= ShiftMask;
  if (modifiers & control_modifier) mask |= ControlMask;
  if (modifiers & option_modifier) mask |= Mod1Mask;
  if (modifiers & command_modifier) mask |= Mod4Mask;
  return mask;
}

// The modifier bit the keymap puts NumLock on (Mod2 on nearly every keymap).
unsigned num_lock_mask(Display* display) {
  XModifierKeymap* map = XGetModifierMapping(display);
  if (!map) return Mod2Mask;
  KeyCode num_lock = XKeysymToKeycode(display, XK_Num_Lock);
  unsigned mask = Mod2Mask;
  for (int modifier = 0; modifier < 8 && num_lock; ++modifier) {
    for (int k = 0; k < map->max_keypermod; ++k) {
      if (map->modifiermap[modifier * map->max_keypermod + k] == num_lock) mask = 1u << modifier;
    }
  }
  XFreeModifiermap(map);
  return mask;
}

}  // namespace

std::optional<X11Combo> x11_combo(Display* display, KeyCombo combo) {
  KeySym keysym = XStringToKeysym(keysym_name(combo.key_code).c_str());
  if (keysym == NoSymbol) return std::nullopt;
  KeyCode code = XKeysymToKeycode(display, keysym);
  if (code == 0) return std::nullopt;
  return X11Combo{.key_code = code, .modifiers = core_modifiers(combo.modifiers)};
}

X11HotKeys::X11HotKeys()
    : display_(GDK_DISPLAY_XDISPLAY(gdk_display_get_default())), num_lock_(num_lock_mask(display_)) {
  gdk_window_add_filter(gdk_get_default_root_window(), on_root_event, this);
}

X11HotKeys::~X11HotKeys() {
  gdk_window_remove_filter(gdk_get_default_root_window(), on_root_event, this);
  for (const Grab& grab : grabs_) change_grabs(grab.keys, false);
}

int X11HotKeys::change_grabs(X11Combo keys, bool grab) {
  GdkDisplay* display = gdk_display_get_default();
  Window root = DefaultRootWindow(display_);
  gdk_x11_display_error_trap_push(display);
  for (unsigned locks : {0u, unsigned(LockMask), num_lock_, num_lock_ | LockMask}) {
    if (grab) {
      XGrabKey(display_, keys.key_code, keys.modifiers | locks, root, False, GrabModeAsync, GrabModeAsync);
    } else {
      XUngrabKey(display_, keys.key_code, keys.modifiers | locks, root);
    }
  }
  // Waits for the server's answer: a grab someone else holds comes back as BadAccess.
  return gdk_x11_display_error_trap_pop(display);
}

Result<void> X11HotKeys::grab(KeyCombo combo, int id) {
  auto keys = x11_combo(display_, combo);
  if (!keys) return fail("shortcut_conflict", "the keyboard has no such key");
  if (int error = change_grabs(*keys, true); error != 0) {
    // The variants the server did grant are ours and must not linger.
    change_grabs(*keys, false);
    return fail("shortcut_conflict", "another program holds the combination (X error " + std::to_string(error) + ")");
  }
  std::erase_if(grabs_, [&](const Grab& g) { return g.combo == combo; });
  grabs_.push_back({combo, *keys, id});
  return {};
}

void X11HotKeys::release(KeyCombo combo) {
  auto held = std::ranges::find(grabs_, combo, &Grab::combo);
  if (held == grabs_.end()) return;
  // An ungrab the server refuses leaves nothing of ours behind to undo.
  change_grabs(held->keys, false);
  grabs_.erase(held);
}

GdkFilterReturn X11HotKeys::on_root_event(GdkXEvent* xevent, GdkEvent*, gpointer data) {
  auto* event = static_cast<XEvent*>(xevent);
  if (event->type != KeyPress) return GDK_FILTER_CONTINUE;
  auto* self = static_cast<X11HotKeys*>(data);
  unsigned modifiers = event->xkey.state & (ShiftMask | ControlMask | Mod1Mask | Mod4Mask);
  auto held = std::ranges::find_if(self->grabs_, [&](const Grab& g) {
    return g.keys.key_code == event->xkey.keycode && g.keys.modifiers == modifiers;
  });
  if (held == self->grabs_.end()) return GDK_FILTER_CONTINUE;
  // The press made our passive grab an active one, and while it lasts the
  // program in front is told it lost the keyboard; end it now rather than at
  // the key's release, so that program is focused again when we read its selection.
  XUngrabKeyboard(event->xkey.display, event->xkey.time);
  // Acted on once GDK is done with the event: an action may run a nested
  // main loop (reading the clipboard), which must not happen inside the filter.
  struct Press {
    X11HotKeys* self;
    int id;
  };
  auto act = +[](gpointer data) -> gboolean {
    auto* press = static_cast<Press*>(data);
    guard_native_callback("hot_key", [&] {
      // Nobody listens before the input module is made: the press goes nowhere.
      if (press->self->on_press_) press->self->on_press_(press->id);
    });
    return G_SOURCE_REMOVE;
  };
  g_idle_add_full(G_PRIORITY_DEFAULT, act, new Press{self, held->id}, [](gpointer data) { delete static_cast<Press*>(data); });
  return GDK_FILTER_REMOVE;
}

}  // namespace quilo::native
