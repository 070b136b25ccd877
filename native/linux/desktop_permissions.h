// SPDX-License-Identifier: MIT
// What the desktop lets the program do for the user: read other programs'
// text through the accessibility bus, read the screen. Main thread.
#pragma once

#include "core/result.h"

namespace quilo::native {

// The accessibility bus answers within a quarter second and the desktop has
// accessibility switched on: org.a11y.Status IsEnabled, and on GNOME the
// org.gnome.desktop.interface toolkit-accessibility setting that keeps it on.
bool accessibility_enabled();
// Switches the desktop's accessibility on (both of the above), so that
// programs expose their trees; those that build one only when they start
// (browsers) need a restart. "accessibility_unavailable" when the session
// has no accessibility bus to switch.
Result<void> switch_accessibility_on();
// A pixel of the root window can be read: screen captures would work.
bool screen_capturable();
// The X display is XWayland's, which names its outputs XWAYLAND<n>.
bool through_xwayland();
// Opens the desktop's settings on its accessibility page, or on its privacy
// page for the screen; nothing when the desktop has no settings program.
void open_privacy_settings(bool screen);

}  // namespace quilo::native
