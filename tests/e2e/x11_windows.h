// SPDX-License-Identifier: MIT
// What the X server shows of a program: its mapped top-level windows, found
// by the process id GTK records on each (_NET_WM_PID).
#pragma once

#include <X11/Xatom.h>
#include <X11/Xlib.h>
#include <X11/Xutil.h>
#include <X11/extensions/Xdamage.h>
#include <poll.h>

#include <chrono>
#include <functional>
#include <memory>
#include <optional>
#include <string>
#include <vector>

namespace quilo::test {

struct ShownWindow {
  Window id = 0;
  std::string title;
  int width = 0;
  int height = 0;
  std::vector<std::string> states;  // _NET_WM_STATE atom names
};

class X11Windows {
 public:
  X11Windows() : display_(XOpenDisplay(nullptr)) {
    // Windows come and go between our requests; a vanished one is simply not the one we look for.
    XSetErrorHandler([](Display*, XErrorEvent*) { return 0; });
    if (display_) XSelectInput(display_.get(), DefaultRootWindow(display_.get()), SubstructureNotifyMask);
  }
  bool connected() const { return display_ != nullptr; }
  Display* display() const { return display_.get(); }

  // Waits until `holds()` is true, looking again after each change of a
  // top-level window (mapped, moved, resized, gone); false when `patience`
  // passed first.
  bool wait_until(const std::function<bool()>& holds, std::chrono::seconds patience = std::chrono::seconds(60)) {
    auto deadline = std::chrono::steady_clock::now() + patience;
    while (!holds()) {
      if (!wait_for_event(deadline)) return false;
    }
    return true;
  }

  // The first mapped top-level window of `pid` titled `title`, waiting for
  // it to appear; nullopt when `patience` passed first.
  std::optional<ShownWindow> wait_for(pid_t pid, const std::string& title,
                                      std::chrono::seconds patience = std::chrono::seconds(60)) {
    auto deadline = std::chrono::steady_clock::now() + patience;
    for (;;) {
      // Listening started before this scan, so a window mapped meanwhile still wakes us.
      if (auto shown = find(pid, title)) return shown;
      if (!wait_for_event(deadline)) return std::nullopt;
    }
  }

  // Every mapped top-level window of `pid` titled `title`, as it is now
  // (the selection overlay shows one per monitor).
  std::vector<ShownWindow> find_all(pid_t pid, const std::string& title) {
    std::vector<ShownWindow> found;
    Display* d = display_.get();
    // The top-level windows, and under a reparenting window manager (a
    // Wayland compositor's, for one) the clients inside their frames.
    std::vector<Window> candidates = children_of(DefaultRootWindow(d));
    for (std::size_t i = 0, top = candidates.size(); i < top; ++i) {
      for (Window inner : children_of(candidates[i])) candidates.push_back(inner);
    }
    for (Window candidate : candidates) {
      XWindowAttributes attributes;
      if (!XGetWindowAttributes(d, candidate, &attributes) || attributes.map_state != IsViewable) continue;
      unsigned long n = 0;
      XData owner = property(candidate, "_NET_WM_PID", XA_CARDINAL, n);
      if (!owner || n != 1 || static_cast<pid_t>(*reinterpret_cast<unsigned long*>(owner.get())) != pid) continue;
      XData name = property(candidate, "_NET_WM_NAME", XInternAtom(d, "UTF8_STRING", False), n);
      if (!name || std::string(reinterpret_cast<char*>(name.get()), n) != title) continue;

      ShownWindow shown{candidate, title, attributes.width, attributes.height, {}};
      XData states = property(candidate, "_NET_WM_STATE", XA_ATOM, n);
      for (unsigned long s = 0; states && s < n; ++s) {
        char* atom_name = XGetAtomName(d, reinterpret_cast<Atom*>(states.get())[s]);
        shown.states.emplace_back(atom_name);
        XFree(atom_name);
      }
      found.push_back(std::move(shown));
    }
    return found;
  }

  // Waits until `pid` shows no window titled `title`; false when `patience` passed first.
  bool wait_until_gone(pid_t pid, const std::string& title, std::chrono::seconds patience = std::chrono::seconds(60)) {
    return wait_until([&] { return !find(pid, title); }, patience);
  }

  // Waits until `holds` for what the screen shows, looking again whenever
  // the screen changes; false when `patience` passed first. Programs repaint
  // what a closed window uncovered in their own time.
  bool wait_for_screen(const std::function<bool()>& holds, std::chrono::seconds patience = std::chrono::seconds(60)) {
    Display* d = display_.get();
    int damage_event = 0, damage_error = 0;
    if (!XDamageQueryExtension(d, &damage_event, &damage_error)) return false;
    Damage damage = XDamageCreate(d, DefaultRootWindow(d), XDamageReportNonEmpty);
    auto deadline = std::chrono::steady_clock::now() + patience;
    bool held = false;
    while (true) {
      // Cleared before looking: whatever changes after the look wakes the wait.
      XDamageSubtract(d, damage, None, None);
      if ((held = holds()) || !wait_for_event(deadline)) break;
    }
    XDamageDestroy(d, damage);
    return held;
  }

  // The brightness (0 to 255, the mean of red, green and blue) of the screen
  // at `x`, `y`, once `wanted` holds for it; nullopt when `patience` passed
  // first. A page paints a little after its script ran.
  std::optional<int> wait_for_brightness(int x, int y, const std::function<bool(int)>& wanted,
                                         std::chrono::seconds patience = std::chrono::seconds(60)) {
    Display* d = display_.get();
    int brightness = -1;
    bool held = wait_for_screen(
        [&] {
          XImage* image = XGetImage(d, DefaultRootWindow(d), x, y, 1, 1, AllPlanes, ZPixmap);
          if (!image) return false;
          unsigned long pixel = XGetPixel(image, 0, 0);
          XDestroyImage(image);
          brightness = static_cast<int>(((pixel >> 16 & 0xff) + (pixel >> 8 & 0xff) + (pixel & 0xff)) / 3);
          return wanted(brightness);
        },
        patience);
    return held ? std::optional<int>(brightness) : std::nullopt;
  }

 private:
  // Waits for the next event from the server and drops it; false when the deadline passed.
  bool wait_for_event(std::chrono::steady_clock::time_point deadline) {
    Display* d = display_.get();
    while (XPending(d) == 0) {
      auto left = std::chrono::duration_cast<std::chrono::milliseconds>(deadline - std::chrono::steady_clock::now());
      if (left.count() <= 0) return false;
      pollfd fd{ConnectionNumber(d), POLLIN, 0};
      ::poll(&fd, 1, static_cast<int>(left.count()));
    }
    XEvent event;
    XNextEvent(d, &event);
    return true;
  }

 private:
  struct CloseDisplay {
    void operator()(Display* display) const { XCloseDisplay(display); }
  };
  struct XFreeData {
    void operator()(unsigned char* data) const { XFree(data); }
  };
  using XData = std::unique_ptr<unsigned char, XFreeData>;

  XData property(Window window, const char* name, Atom type, unsigned long& count) {
    Atom actual_type;
    int format;
    unsigned long after;
    unsigned char* data = nullptr;
    XGetWindowProperty(display_.get(), window, XInternAtom(display_.get(), name, False), 0, 1024, False, type,
                       &actual_type, &format, &count, &after, &data);
    return XData(data);
  }

  std::vector<Window> children_of(Window window) {
    Window root, parent, *children = nullptr;
    unsigned count = 0;
    if (!XQueryTree(display_.get(), window, &root, &parent, &children, &count)) return {};
    std::unique_ptr<Window, decltype(&XFree)> owned(children, reinterpret_cast<decltype(&XFree)>(XFree));
    return std::vector<Window>(children, children + count);
  }

  std::optional<ShownWindow> find(pid_t pid, const std::string& title) {
    std::vector<ShownWindow> shown = find_all(pid, title);
    if (shown.empty()) return std::nullopt;
    return shown.front();
  }

  std::unique_ptr<Display, CloseDisplay> display_;
};

}  // namespace quilo::test
