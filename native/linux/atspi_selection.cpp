// SPDX-License-Identifier: MIT
#include "atspi_selection.h"

#include <X11/Xatom.h>
#include <X11/Xlib.h>
#include <atspi/atspi.h>
#include <gdk/gdkx.h>
#include <unistd.h>

#include <algorithm>
#include <chrono>
#include <string_view>

#include "desktop_permissions.h"
#include "gobject_ptr.h"

namespace quilo::native {

namespace {

using std::chrono::milliseconds;

constexpr milliseconds longest_request(250);
constexpr milliseconds registry_timeout(2000);
// Our hot key's grab tells the program in front that it lost the keyboard
// (X says so to every client while a grab is held), and GTK programs drop the
// focused state of their widgets with it. The grab ends at the press, so the
// focus comes back within moments: this is how long we ask again for it.
constexpr milliseconds focus_return_wait(150);
constexpr milliseconds focus_return_poll(10);
// How many elements of the focused window are looked at to find the one with
// keyboard focus, where the program cannot search its tree itself.
constexpr std::size_t focus_search_limit = 512;

void set_request_timeout(milliseconds timeout) {
  int ms = static_cast<int>(timeout.count());
  atspi_set_timeout(ms, ms);
}

// One AT-SPI request: it may take what is left of the read, up to a quarter
// second; its failure (no answer in time, an element gone) is `failed()`.
class Request {
 public:
  explicit Request(const ReadDeadline& deadline) {
    auto left = std::chrono::ceil<milliseconds>(deadline.remaining());
    set_request_timeout(std::clamp(left, milliseconds(1), longest_request));
  }
  Request(const Request&) = delete;
  Request& operator=(const Request&) = delete;
  ~Request() { g_clear_error(&raw_); }
  GError** out() { return &raw_; }
  bool failed() {
    bool failed = raw_ != nullptr;
    g_clear_error(&raw_);
    return failed;
  }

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
    case ATSPI_ROLE_DOCUMENT_TEXT:
    case ATSPI_ROLE_DOCUMENT_FRAME:
    case ATSPI_ROLE_DOCUMENT_EMAIL:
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

// Roles laid out as blocks, for programs that do not say how an element is
// displayed.
bool is_block_role(AtspiRole role) {
  switch (role) {
    case ATSPI_ROLE_PARAGRAPH:
    case ATSPI_ROLE_HEADING:
    case ATSPI_ROLE_SECTION:
    case ATSPI_ROLE_ARTICLE:
    case ATSPI_ROLE_BLOCK_QUOTE:
    case ATSPI_ROLE_LIST:
    case ATSPI_ROLE_LIST_ITEM:
    case ATSPI_ROLE_DESCRIPTION_LIST:
    case ATSPI_ROLE_DESCRIPTION_TERM:
    case ATSPI_ROLE_DESCRIPTION_VALUE:
    case ATSPI_ROLE_TABLE:
    case ATSPI_ROLE_TABLE_ROW:
    case ATSPI_ROLE_CAPTION:
    case ATSPI_ROLE_FORM:
    case ATSPI_ROLE_HEADER:
    case ATSPI_ROLE_FOOTER:
    case ATSPI_ROLE_LANDMARK:
    case ATSPI_ROLE_SEPARATOR:
    case ATSPI_ROLE_DOCUMENT_WEB:
    case ATSPI_ROLE_DOCUMENT_TEXT:
    case ATSPI_ROLE_DOCUMENT_FRAME:
      return true;
    default:
      return false;
  }
}

struct HashTableUnref {
  void operator()(GHashTable* table) const { g_hash_table_unref(table); }
};

struct MatchesFree {
  void operator()(GArray* matches) const {
    for (guint i = 0; i < matches->len; ++i) g_object_unref(g_array_index(matches, AtspiAccessible*, i));
    g_array_free(matches, TRUE);
  }
};

// The elements below `top` that match `rule`, in reading order, at most
// `count` (0: all), as the program finds them in its own tree; nullopt when
// the program cannot search (Qt's bridge has no collections) or did not
// answer in time.
std::optional<std::vector<GObjectPtr<AtspiAccessible>>> search_tree(AtspiAccessible* top, AtspiMatchRule* rule,
                                                                    int count, const ReadDeadline& deadline) {
  GObjectPtr<AtspiCollection> collection(atspi_accessible_get_collection_iface(top));
  if (!collection) return std::nullopt;
  Request request(deadline);
  std::unique_ptr<GArray, MatchesFree> matches(atspi_collection_get_matches(
      collection.get(), rule, ATSPI_Collection_SORT_ORDER_CANONICAL, count, TRUE, request.out()));
  if (request.failed() || !matches) return std::nullopt;
  std::vector<GObjectPtr<AtspiAccessible>> found;
  for (guint i = 0; i < matches->len; ++i) found.push_back(retain(g_array_index(matches.get(), AtspiAccessible*, i)));
  return found;
}

bool has_state(AtspiAccessible* element, AtspiStateType state) {
  GObjectPtr<AtspiStateSet> states(atspi_accessible_get_state_set(element));
  return states && atspi_state_set_contains(states.get(), state);
}

class AtspiElement final : public AccessibleElement {
 public:
  AtspiElement(GObjectPtr<AtspiAccessible> element, const ReadDeadline& deadline)
      : element_(std::move(element)), deadline_(deadline) {}

  AccessibleRole role() const override { return role_kind(atspi_role()); }

  int process() const override {
    Request request(deadline_);
    guint process = atspi_accessible_get_process_id(element_.get(), request.out());
    return request.failed() ? -1 : static_cast<int>(process);
  }

  bool has_text() const override { return text_iface() != nullptr; }

  int character_count() const override {
    auto text = text_iface();
    if (!text) return 0;
    Request request(deadline_);
    gint count = atspi_text_get_character_count(text.get(), request.out());
    return request.failed() ? 0 : count;
  }

  std::vector<TextSpan> selected_spans() const override {
    std::vector<TextSpan> spans;
    auto text = text_iface();
    if (!text) return spans;
    Request request(deadline_);
    gint count = atspi_text_get_n_selections(text.get(), request.out());
    if (request.failed()) return spans;
    for (gint i = 0; i < count && !deadline_.passed(); ++i) {
      Request range_request(deadline_);
      std::unique_ptr<AtspiRange, decltype(&g_free)> range(
          atspi_text_get_selection(text.get(), i, range_request.out()), &g_free);
      if (range_request.failed() || !range || range->end_offset <= range->start_offset) continue;
      spans.push_back({range->start_offset, range->end_offset});
    }
    return spans;
  }

  std::string text(TextSpan span) const override {
    auto text = text_iface();
    if (!text) return {};
    Request request(deadline_);
    GCharPtr content(atspi_text_get_text(text.get(), span.start, span.end, request.out()));
    return request.failed() || !content ? std::string() : std::string(content.get());
  }

  std::unique_ptr<AccessibleElement> embedded_object(int offset) const override {
    GObjectPtr<AtspiHypertext> hypertext(atspi_accessible_get_hypertext_iface(element_.get()));
    if (!hypertext) return nullptr;
    Request index_request(deadline_);
    gint index = atspi_hypertext_get_link_index(hypertext.get(), offset, index_request.out());
    if (index_request.failed() || index < 0) return nullptr;
    Request link_request(deadline_);
    GObjectPtr<AtspiHyperlink> link(atspi_hypertext_get_link(hypertext.get(), index, link_request.out()));
    if (link_request.failed() || !link) return nullptr;
    Request object_request(deadline_);
    AtspiAccessible* object = atspi_hyperlink_get_object(link.get(), 0, object_request.out());
    if (object_request.failed() || !object) return nullptr;
    return std::make_unique<AtspiElement>(adopt(object), deadline_);
  }

  bool is_block() const override {
    // Browsers say how each element is laid out; other programs have the role.
    Request request(deadline_);
    std::unique_ptr<GHashTable, HashTableUnref> attributes(
        atspi_accessible_get_attributes(element_.get(), request.out()));
    if (!request.failed() && attributes) {
      if (auto* display = static_cast<const char*>(g_hash_table_lookup(attributes.get(), "display"))) {
        return !std::string_view(display).starts_with("inline");
      }
    }
    return is_block_role(atspi_role());
  }

  std::unique_ptr<AccessibleElement> parent() const override {
    Request request(deadline_);
    AtspiAccessible* parent = atspi_accessible_get_parent(element_.get(), request.out());
    if (request.failed() || !parent) return nullptr;
    return std::make_unique<AtspiElement>(adopt(parent), deadline_);
  }

  std::vector<std::unique_ptr<AccessibleElement>> children() const override {
    std::vector<std::unique_ptr<AccessibleElement>> children;
    for (auto& child : child_elements(element_.get(), deadline_)) {
      children.push_back(std::make_unique<AtspiElement>(std::move(child), deadline_));
    }
    return children;
  }

  std::optional<std::vector<std::unique_ptr<AccessibleElement>>> documents_inside() const override {
    GArray* roles = g_array_new(FALSE, FALSE, sizeof(AtspiRole));
    for (AtspiRole role : {ATSPI_ROLE_DOCUMENT_WEB, ATSPI_ROLE_DOCUMENT_TEXT, ATSPI_ROLE_DOCUMENT_FRAME,
                           ATSPI_ROLE_DOCUMENT_EMAIL}) {
      g_array_append_val(roles, role);
    }
    GObjectPtr<AtspiMatchRule> rule(atspi_match_rule_new(nullptr, ATSPI_Collection_MATCH_NONE, nullptr,
                                                         ATSPI_Collection_MATCH_NONE, roles, ATSPI_Collection_MATCH_ANY,
                                                         nullptr, ATSPI_Collection_MATCH_NONE, FALSE));
    g_array_unref(roles);
    auto found = search_tree(element_.get(), rule.get(), 0, deadline_);
    if (!found) return std::nullopt;
    std::vector<std::unique_ptr<AccessibleElement>> documents;
    for (auto& document : *found) documents.push_back(std::make_unique<AtspiElement>(std::move(document), deadline_));
    return documents;
  }

  static std::vector<GObjectPtr<AtspiAccessible>> child_elements(AtspiAccessible* element,
                                                                 const ReadDeadline& deadline) {
    std::vector<GObjectPtr<AtspiAccessible>> children;
    Request request(deadline);
    gint count = atspi_accessible_get_child_count(element, request.out());
    if (request.failed()) return children;
    for (gint i = 0; i < count && !deadline.passed(); ++i) {
      Request child_request(deadline);
      AtspiAccessible* child = atspi_accessible_get_child_at_index(element, i, child_request.out());
      if (child_request.failed() || !child) continue;
      children.push_back(adopt(child));
    }
    return children;
  }

 private:
  AtspiRole atspi_role() const {
    Request request(deadline_);
    AtspiRole role = atspi_accessible_get_role(element_.get(), request.out());
    return request.failed() ? ATSPI_ROLE_INVALID : role;
  }
  GObjectPtr<AtspiText> text_iface() const { return GObjectPtr<AtspiText>(atspi_accessible_get_text_iface(element_.get())); }

  GObjectPtr<AtspiAccessible> element_;
  const ReadDeadline& deadline_;
};

// The AT-SPI application of `process`, or null.
GObjectPtr<AtspiAccessible> application_of(int process, const ReadDeadline& deadline) {
  GObjectPtr<AtspiAccessible> desktop(atspi_get_desktop(0));
  if (!desktop) return nullptr;
  for (auto& application : AtspiElement::child_elements(desktop.get(), deadline)) {
    Request request(deadline);
    guint owner = atspi_accessible_get_process_id(application.get(), request.out());
    if (request.failed() || static_cast<int>(owner) != process) continue;
    // Focus and selection change between two presses; states and children
    // kept from an earlier read would name the old ones.
    atspi_accessible_clear_cache(application.get());
    return std::move(application);
  }
  return nullptr;
}

// Chromium builds the tree of its pages only once an assistive program asks
// an element for its attributes, which it takes for the sign of a screen
// reader; until then its window holds no document to read. The answer
// itself is of no use.
void announce_reader(AtspiAccessible* window, const ReadDeadline& deadline) {
  Request request(deadline);
  std::unique_ptr<GHashTable, HashTableUnref> attributes(atspi_accessible_get_attributes(window, request.out()));
}

// The window of `process` the user works in: the active one, else the first.
GObjectPtr<AtspiAccessible> active_window(int process, const ReadDeadline& deadline) {
  auto application = application_of(process, deadline);
  if (!application) return nullptr;
  auto windows = AtspiElement::child_elements(application.get(), deadline);
  auto active = std::ranges::find_if(windows, [](auto& window) { return has_state(window.get(), ATSPI_STATE_ACTIVE); });
  if (active == windows.end()) active = windows.begin();
  if (active == windows.end()) return nullptr;
  announce_reader(active->get(), deadline);
  return std::move(*active);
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

// The focused element as the program finds it in its own tree: one request
// however large the tree (a long web page). nullopt when the program cannot
// search, null when nothing has focus.
std::optional<GObjectPtr<AtspiAccessible>> focus_by_collection(AtspiAccessible* window, const ReadDeadline& deadline) {
  GObjectPtr<AtspiStateSet> focused(atspi_state_set_new(nullptr));
  atspi_state_set_add(focused.get(), ATSPI_STATE_FOCUSED);
  GObjectPtr<AtspiMatchRule> rule(atspi_match_rule_new(focused.get(), ATSPI_Collection_MATCH_ALL, nullptr,
                                                       ATSPI_Collection_MATCH_NONE, nullptr, ATSPI_Collection_MATCH_NONE,
                                                       nullptr, ATSPI_Collection_MATCH_NONE, FALSE));
  auto found = search_tree(window, rule.get(), 1, deadline);
  if (!found) return std::nullopt;
  if (found->empty()) return GObjectPtr<AtspiAccessible>();
  return std::move(found->front());
}

// The focused element found by asking each element of the window in turn.
GObjectPtr<AtspiAccessible> focus_by_search(GObjectPtr<AtspiAccessible> window, const ReadDeadline& deadline) {
  std::vector<GObjectPtr<AtspiAccessible>> queue;
  queue.push_back(std::move(window));
  for (std::size_t i = 0; i < queue.size() && i < focus_search_limit && !deadline.passed(); ++i) {
    AtspiAccessible* element = queue[i].get();
    if (has_state(element, ATSPI_STATE_FOCUSED)) return std::move(queue[i]);
    // Lists and tables that manage their own rows may hold thousands of them.
    if (has_state(element, ATSPI_STATE_MANAGES_DESCENDANTS)) continue;
    for (auto& child : AtspiElement::child_elements(element, deadline)) queue.push_back(std::move(child));
  }
  return nullptr;
}

// The element of `process`'s window that has the keyboard focus, if any has it now.
GObjectPtr<AtspiAccessible> element_with_focus(int process, const ReadDeadline& deadline) {
  auto window = active_window(process, deadline);
  if (!window) return nullptr;
  if (auto found = focus_by_collection(window.get(), deadline)) return std::move(*found);
  return focus_by_search(std::move(window), deadline);
}

}  // namespace

Result<std::string> AtspiSelection::read() {
  ReadDeadline deadline(clock_, read_budget);
  deadline_ = &deadline;
  auto found = find_selection(*this, deadline);
  deadline_ = nullptr;
  set_request_timeout(longest_request);
  if (!found && found.error().code == "no_selection" && !accessibility_enabled()) return fail("permission_denied");
  return found;
}

bool AtspiSelection::reachable() {
  if (atspi_init() > 1) return false;
  // The registry answers for the bus itself: a slow answer from it is a busy
  // machine, not a missing permission, so it gets longer than the programs.
  set_request_timeout(registry_timeout);
  GObjectPtr<AtspiAccessible> desktop(atspi_get_desktop(0));
  GError* error = nullptr;
  if (desktop) atspi_accessible_get_child_count(desktop.get(), &error);
  bool answered = desktop && !error;
  g_clear_error(&error);
  return answered;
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
  const ReadDeadline& deadline = *deadline_;
  auto give_up = clock_.now() + focus_return_wait;
  for (;;) {
    if (auto focused = element_with_focus(process, deadline)) {
      return std::make_unique<AtspiElement>(std::move(focused), deadline);
    }
    if (clock_.now() >= give_up || deadline.passed()) return nullptr;
    clock_.wait_for(focus_return_poll, {});
  }
}

std::unique_ptr<AccessibleElement> AtspiSelection::focused_window(int process) {
  auto window = active_window(process, *deadline_);
  if (!window) return nullptr;
  return std::make_unique<AtspiElement>(std::move(window), *deadline_);
}

}  // namespace quilo::native
