// SPDX-License-Identifier: MIT
#include "x11_window_frames.h"

#include <X11/Xatom.h>
#include <gdk/gdkx.h>
#include <unistd.h>

#include <algorithm>
#include <memory>
#include <optional>

#include "x11_error_trap.h"

namespace quilo::native {

namespace {

struct XFreeDeleter {
  void operator()(void* data) const { XFree(data); }
};

// A CARDINAL or WINDOW list property of `window`; empty when it is missing.
std::vector<unsigned long> list_property(Display* display, Window window, const char* name, Atom type) {
  Atom actual_type = None;
  int format = 0;
  unsigned long count = 0, left = 0;
  unsigned char* raw = nullptr;
  if (XGetWindowProperty(display, window, XInternAtom(display, name, False), 0, 4096, False, type, &actual_type,
                         &format, &count, &left, &raw) != Success) {
    return {};
  }
  std::unique_ptr<unsigned char, XFreeDeleter> data(raw);
  if (!raw || actual_type != type || format != 32) return {};
  auto* values = reinterpret_cast<unsigned long*>(raw);  // format 32 comes as longs
  return {values, values + count};
}

// Bottom to top: the window manager's list of its clients, else the root's
// children (without a window manager they are the top-level windows).
std::vector<Window> stacked_windows(Display* display, Window root) {
  std::vector<unsigned long> managed = list_property(display, root, "_NET_CLIENT_LIST_STACKING", XA_WINDOW);
  if (!managed.empty()) return {managed.begin(), managed.end()};
  Window root_back = None, parent = None;
  Window* children = nullptr;
  unsigned int count = 0;
  if (!XQueryTree(display, root, &root_back, &parent, &children, &count)) return {};
  std::unique_ptr<Window, XFreeDeleter> owned(children);
  return {children, children + count};
}

// The desktop's own furniture: its panels and docks, and the window that
// draws the desktop itself. They are part of the screen, not windows to take.
bool is_desktop_part(Display* display, Window window) {
  Atom dock = XInternAtom(display, "_NET_WM_WINDOW_TYPE_DOCK", False);
  Atom desktop = XInternAtom(display, "_NET_WM_WINDOW_TYPE_DESKTOP", False);
  for (unsigned long type : list_property(display, window, "_NET_WM_WINDOW_TYPE", XA_ATOM)) {
    if (type == dock || type == desktop) return true;
  }
  return false;
}

std::optional<Rect> frame_of(Display* display, Window root, Window window) {
  XWindowAttributes attributes{};
  if (!XGetWindowAttributes(display, window, &attributes)) return std::nullopt;
  if (attributes.map_state != IsViewable || attributes.c_class != InputOutput) return std::nullopt;
  std::vector<unsigned long> pid = list_property(display, window, "_NET_WM_PID", XA_CARDINAL);
  if (!pid.empty() && pid[0] == static_cast<unsigned long>(getpid())) return std::nullopt;
  if (is_desktop_part(display, window)) return std::nullopt;
  int x = 0, y = 0;
  Window child = None;
  if (!XTranslateCoordinates(display, window, root, 0, 0, &x, &y, &child)) return std::nullopt;
  Rect frame{static_cast<double>(x), static_cast<double>(y), static_cast<double>(attributes.width),
             static_cast<double>(attributes.height)};
  // Both lists are left, right, top, bottom: the decorations the window
  // manager draws around the window, and the invisible margins a window that
  // draws its own title bar keeps around it for its shadow.
  std::vector<unsigned long> decorations = list_property(display, window, "_NET_FRAME_EXTENTS", XA_CARDINAL);
  if (decorations.size() == 4) {
    frame = {frame.x - decorations[0], frame.y - decorations[2], frame.width + decorations[0] + decorations[1],
             frame.height + decorations[2] + decorations[3]};
  }
  std::vector<unsigned long> shadow = list_property(display, window, "_GTK_FRAME_EXTENTS", XA_CARDINAL);
  if (shadow.size() == 4 && shadow[0] + shadow[1] < frame.width && shadow[2] + shadow[3] < frame.height) {
    frame = {frame.x + shadow[0], frame.y + shadow[2], frame.width - shadow[0] - shadow[1],
             frame.height - shadow[2] - shadow[3]};
  }
  return frame;
}

}  // namespace

std::vector<Rect> window_frames(GdkDisplay* gdk_display) {
  Display* display = GDK_DISPLAY_XDISPLAY(gdk_display);
  // Every request names another program's window, which may close at any
  // moment; a failed one only makes its query answer nothing.
  X11ErrorTrap trap(gdk_display);
  Window root = DefaultRootWindow(display);
  std::vector<Window> stacked = stacked_windows(display, root);
  std::vector<Rect> frames;
  for (auto window = stacked.rbegin(); window != stacked.rend(); ++window) {
    if (std::optional<Rect> frame = frame_of(display, root, *window)) frames.push_back(*frame);
  }
  return frames;
}

}  // namespace quilo::native
