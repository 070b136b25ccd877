// SPDX-License-Identifier: MIT
#include "atspi_selection.h"

#include <X11/Xatom.h>
#include <X11/Xlib.h>
#include <atspi/atspi.h>
#include <gdk/gdkx.h>
#include <unistd.h>

#include <chrono>

#include "gobject_ptr.h"

namespace quilo::native {

namespace {

constexpr int request_timeout_ms = 250;
constexpr int registry_timeout_ms = 2000;
// Our hot key's grab tells the program in front that it lost the keyboard
// (X says so to every client while a grab is held), and GTK programs drop the
// focused state of their widgets with it. The grab ends at the press, so the
// focus comes back within moments: this is how long we ask again for it.
constexpr auto focus_return_wait = std::chrono::milliseconds(150);
constexpr auto focus_return_poll = std::chrono::milliseconds(10);
// How many elements of the focused window are looked at to find the one with
// keyboard focus, which AT-SPI names through a state rather than directly.
constexpr std::size_t focus_search_limit = 512;

struct GErrorFree {
  void operator()(GError* error) const { g_error_free(error); }
};

// Runs an AT-SPI request; its failure (no answer in time, an element gone)
// leaves `error` set.
class Request {
 public:
  GError** out() { return &raw_; }
  bool failed() {
    bool failed = raw_ != nullptr;
    g_clear_error(&raw_);
    return failed;
  }
  ~Request() { g_clear_error(&raw_); }

 private:
  GError* raw_ = nullptr;
};

AccessibleRole role_kind(AtspiRole role) {
  switch (role) {
    case ATSPI_ROLE_ENTRY:
    case ATSPI_ROLE_TEXT:
    case ATSPI_ROLE_PASSWORD_TEXT:
    case ATSPI_ROLE_COMBO_BOX:
      return AccessibleRole::text_input;
    case ATSPI_ROLE_DOCUMENT_WEB:
      return AccessibleRole::web_area;
    case ATSPI_ROLE_APPLICATION:
    case ATSPI_ROLE_FRAME:
    case ATSPI_ROLE_WINDOW:
    case ATSPI_ROLE_PANEL:
    case ATSPI_ROLE_FILLER:
    case ATSPI_ROLE_SCROLL_PANE:
      return AccessibleRole::container;
    case ATSPI_ROLE_INVALID:
      return AccessibleRole::none;
    default:
      return AccessibleRole::other;
  }
}

bool has_state(AtspiAccessible* element, AtspiStateType state) {
  GObjectPtr<AtspiStateSet> states(atspi_accessible_get_state_set(element));
  return states && atspi_state_set_contains(states.get(), state);
}

class AtspiElement final : public AccessibleElement {
 public:
  explicit AtspiElement(GObjectPtr<AtspiAccessible> element) : element_(std::move(element)) {}

  AccessibleRole role() const override {
    Request request;
    AtspiRole role = atspi_accessible_get_role(element_.get(), request.out());
    return request.failed() ? AccessibleRole::none : role_kind(role);
  }

  int process() const override {
    Request request;
    guint process = atspi_accessible_get_process_id(element_.get(), request.out());
    return request.failed() ? -1 : static_cast<int>(process);
  }

  std::vector<std::string> selected_texts() const override {
    std::vector<std::string> texts;
    GObjectPtr<AtspiText> text(atspi_accessible_get_text_iface(element_.get()));
    if (!text) return texts;
    Request request;
    gint count = atspi_text_get_n_selections(text.get(), request.out());
    if (request.failed()) return texts;
    for (gint i = 0; i < count; ++i) {
      std::unique_ptr<AtspiRange, decltype(&g_free)> range(atspi_text_get_selection(text.get(), i, request.out()),
                                                           &g_free);
      if (request.failed() || !range) continue;
      GCharPtr selected(atspi_text_get_text(text.get(), range->start_offset, range->end_offset, request.out()));
      if (request.failed() || !selected) continue;
      texts.emplace_back(selected.get());
    }
    return texts;
  }

  std::unique_ptr<AccessibleElement> parent() const override {
    Request request;
    AtspiAccessible* parent = atspi_accessible_get_parent(element_.get(), request.out());
    if (request.failed() || !parent) return nullptr;
    return std::make_unique<AtspiElement>(adopt(parent));
  }

  std::vector<std::unique_ptr<AccessibleElement>> children() const override {
    std::vector<std::unique_ptr<AccessibleElement>> children;
    for (auto& child : child_elements(element_.get())) children.push_back(std::make_unique<AtspiElement>(std::move(child)));
    return children;
  }

  static std::vector<GObjectPtr<AtspiAccessible>> child_elements(AtspiAccessible* element) {
    std::vector<GObjectPtr<AtspiAccessible>> children;
    Request request;
    gint count = atspi_accessible_get_child_count(element, request.out());
    if (request.failed()) return children;
    for (gint i = 0; i < count; ++i) {
      AtspiAccessible* child = atspi_accessible_get_child_at_index(element, i, request.out());
      if (request.failed() || !child) continue;
      children.push_back(adopt(child));
    }
    return children;
  }

 private:
  GObjectPtr<AtspiAccessible> element_;
};

// The AT-SPI application of `process`, or null.
GObjectPtr<AtspiAccessible> application_of(int process) {
  GObjectPtr<AtspiAccessible> desktop(atspi_get_desktop(0));
  if (!desktop) return nullptr;
  for (auto& application : AtspiElement::child_elements(desktop.get())) {
    Request request;
    guint owner = atspi_accessible_get_process_id(application.get(), request.out());
    if (request.failed() || static_cast<int>(owner) != process) continue;
    // Focus and selection change between two presses; states and children
    // kept from an earlier read would name the old ones.
    atspi_accessible_clear_cache(application.get());
    return std::move(application);
  }
  return nullptr;
}

// The window of `process` the user works in: the active one, else the first.
GObjectPtr<AtspiAccessible> active_window(int process) {
  auto application = application_of(process);
  if (!application) return nullptr;
  auto windows = AtspiElement::child_elements(application.get());
  for (auto& window : windows) {
    if (has_state(window.get(), ATSPI_STATE_ACTIVE)) return std::move(window);
  }
  return windows.empty() ? nullptr : std::move(windows.front());
}

// The process id X records on `window` or the nearest ancestor that has one.
std::optional<int> window_process(Display* display, Window window) {
  Atom pid_atom = XInternAtom(display, "_NET_WM_PID", True);
  if (pid_atom == None) return std::nullopt;
  for (int depth = 0; window != None && depth < 16; ++depth) {
    Atom type = None;
    int format = 0;
    unsigned long count = 0, after = 0;
    unsigned char* data = nullptr;
    if (XGetWindowProperty(display, window, pid_atom, 0, 1, False, XA_CARDINAL, &type, &format, &count, &after,
                           &data) == Success &&
        data) {
      std::optional<int> process;
      if (type == XA_CARDINAL && format == 32 && count == 1) process = static_cast<int>(*reinterpret_cast<unsigned long*>(data));
      XFree(data);
      if (process) return process;
    }
    Window root = None, parent = None, *children = nullptr;
    unsigned int child_count = 0;
    if (!XQueryTree(display, window, &root, &parent, &children, &child_count)) return std::nullopt;
    if (children) XFree(children);
    if (parent == root) return std::nullopt;
    window = parent;
  }
  return std::nullopt;
}

// The element of `process`'s window that has the keyboard focus, if any has it now.
std::unique_ptr<AccessibleElement> element_with_focus(int process) {
  auto window = active_window(process);
  if (!window) return nullptr;
  std::vector<GObjectPtr<AtspiAccessible>> queue;
  queue.push_back(std::move(window));
  for (std::size_t i = 0; i < queue.size() && i < focus_search_limit; ++i) {
    AtspiAccessible* element = queue[i].get();
    if (has_state(element, ATSPI_STATE_FOCUSED)) return std::make_unique<AtspiElement>(std::move(queue[i]));
    // Lists and tables that manage their own rows may hold thousands of them.
    if (has_state(element, ATSPI_STATE_MANAGES_DESCENDANTS)) continue;
    for (auto& child : AtspiElement::child_elements(element)) queue.push_back(std::move(child));
  }
  return nullptr;
}

}  // namespace

bool AtspiSelection::reachable() {
  if (atspi_init() > 1) return false;
  // The registry answers for the bus itself: a slow answer from it is a busy
  // machine, not a missing permission, so it gets longer than the programs.
  atspi_set_timeout(registry_timeout_ms, registry_timeout_ms);
  GObjectPtr<AtspiAccessible> desktop(atspi_get_desktop(0));
  Request request;
  if (desktop) atspi_accessible_get_child_count(desktop.get(), request.out());
  atspi_set_timeout(request_timeout_ms, request_timeout_ms);
  return desktop && !request.failed();
}

std::optional<int> AtspiSelection::frontmost_process() {
  GdkDisplay* gdk_display = gdk_display_get_default();
  Display* display = GDK_DISPLAY_XDISPLAY(gdk_display);
  gdk_x11_display_error_trap_push(gdk_display);
  Window focus = None;
  int revert = 0;
  XGetInputFocus(display, &focus, &revert);
  std::optional<int> process;
  if (focus != None && focus != PointerRoot) process = window_process(display, focus);
  gdk_x11_display_error_trap_pop_ignored(gdk_display);
  // Our own panel is never what the user selected in, and asking our own
  // tree from the main thread would wait on ourselves.
  if (process == static_cast<int>(getpid())) return std::nullopt;
  return process;
}

std::unique_ptr<AccessibleElement> AtspiSelection::focused_element(int process) {
  auto deadline = clock_.now() + focus_return_wait;
  for (;;) {
    if (auto focused = element_with_focus(process)) return focused;
    if (clock_.now() >= deadline) return nullptr;
    clock_.wait_for(focus_return_poll, {});
  }
}

std::unique_ptr<AccessibleElement> AtspiSelection::focused_window(int process) {
  auto window = active_window(process);
  if (!window) return nullptr;
  return std::make_unique<AtspiElement>(std::move(window));
}

}  // namespace quilo::native
