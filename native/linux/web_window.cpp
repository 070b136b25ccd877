// SPDX-License-Identifier: MIT
#include "web_window.h"

#include <utility>

#include "dispatch/native_guard.h"
#include "scheme_route.h"

namespace quilo::native {

namespace {

// The page lives under quilo://app/ and nowhere else: any other address
// (a link, a form, a script setting location) is refused in place.
gboolean keep_page_inside(WebKitWebView*, WebKitPolicyDecision* decision, WebKitPolicyDecisionType type, gpointer) {
  // Only navigations and new-window requests are judged here. Returning FALSE for any other
  // decision type, such as a response decision, leaves it to WebKit's default handling.
  if (type != WEBKIT_POLICY_DECISION_TYPE_NAVIGATION_ACTION && type != WEBKIT_POLICY_DECISION_TYPE_NEW_WINDOW_ACTION) {
    return FALSE;
  }
  // For both handled types the decision is a navigation policy decision, so this cast holds.
  auto* action = webkit_navigation_policy_decision_get_navigation_action(WEBKIT_NAVIGATION_POLICY_DECISION(decision));
  const char* uri = webkit_uri_request_get_uri(webkit_navigation_action_get_request(action));
  // A new-window request is refused even when it names an address under kPageOrigin, so the page
  // never opens a view of its own. A navigation with no URI counts as outside.
  bool inside = type == WEBKIT_POLICY_DECISION_TYPE_NAVIGATION_ACTION && uri &&
                std::string_view(uri).starts_with(kPageOrigin);
  if (inside) {
    webkit_policy_decision_use(decision);
  } else {
    webkit_policy_decision_ignore(decision);
  }
  // TRUE tells WebKit the decision was made here, whichever way it went.
  return TRUE;
}

}  // namespace

WebWindow::WebWindow(const WindowConfig& config, WebKitWebContext* context, WebKitSettings* settings,
                     WebKitWebView* related)
    : label_(config.label), content_(adopt(webkit_user_content_manager_new())) {
  // A related view takes its web context and web process from `related`, so `context` is only
  // passed when there is none. Either way the view gets the shared settings and this window's own
  // content manager.
  GtkWidget* view = related ? GTK_WIDGET(g_object_new(WEBKIT_TYPE_WEB_VIEW, "related-view", related, "settings",
                                                      settings, "user-content-manager", content_.get(), nullptr))
                            : GTK_WIDGET(g_object_new(WEBKIT_TYPE_WEB_VIEW, "web-context", context, "settings",
                                                      settings, "user-content-manager", content_.get(), nullptr));
  view_ = WEBKIT_WEB_VIEW(view);
  g_signal_connect(view_, "decide-policy", G_CALLBACK(keep_page_inside), nullptr);
  // Every new load clears the flag, so run_script queues scripts until the new document sends
  // "listening". The unary plus turns each captureless lambda into the plain function pointer that
  // G_CALLBACK needs.
  auto on_load = +[](WebKitWebView*, WebKitLoadEvent event, gpointer self) {
    if (event == WEBKIT_LOAD_STARTED) static_cast<WebWindow*>(self)->listening_ = false;
  };
  g_signal_connect(view_, "load-changed", G_CALLBACK(on_load), this);
  auto on_gone = +[](WebKitWebView*, WebKitWebProcessTerminationReason, gpointer self) {
    guard_native_callback("web_process_terminated", [&] { static_cast<WebWindow*>(self)->on_web_process_gone(); });
  };
  g_signal_connect(view_, "web-process-terminated", G_CALLBACK(on_gone), this);

  // The press reaches this process before the page hears of it, so it is
  // known by the time the page asks to drag. Both handlers let WebKit have
  // the event too.
  auto on_press = +[](GtkWidget*, GdkEventButton* event, gpointer self) -> gboolean {
    auto* window = static_cast<WebWindow*>(self);
    if (event->button != GDK_BUTTON_PRIMARY) return FALSE;
    if (event->type == GDK_BUTTON_PRESS) {
      // Root coordinates and the event time are kept because they are exactly what
      // gtk_window_begin_move_drag needs later.
      window->press_ = HeldPress{int(event->x_root), int(event->y_root), event->time};
    } else {
      window->press_.reset();  // the second press of a double click moves nothing
    }
    return FALSE;
  };
  auto on_release = +[](GtkWidget*, GdkEventButton*, gpointer self) -> gboolean {
    static_cast<WebWindow*>(self)->press_.reset();
    return FALSE;
  };
  g_signal_connect(view_, "button-press-event", G_CALLBACK(on_press), this);
  g_signal_connect(view_, "button-release-event", G_CALLBACK(on_release), this);
  // The name registered here must match the signal detail "quiloWindow" connected below, or no
  // message arrives.
  webkit_user_content_manager_register_script_message_handler(content_.get(), "quiloWindow");
  auto on_message = +[](WebKitUserContentManager*, WebKitJavascriptResult* result, gpointer self) {
    guard_native_callback("window_message", [&] {
      // GCharPtr frees the string that jsc_value_to_string allocates. A null result is passed on
      // as an empty message, which matches neither "drag" nor "listening".
      GCharPtr message(jsc_value_to_string(webkit_javascript_result_get_js_value(result)));
      static_cast<WebWindow*>(self)->on_page_message(message ? message.get() : "");
    });
  };
  g_signal_connect(content_.get(), "script-message-received::quiloWindow", G_CALLBACK(on_message), this);

  window_ = retain(gtk_window_new(GTK_WINDOW_TOPLEVEL));
  gtk_window_set_title(window(), config.title.c_str());
  // The label as the window's role: the shortcut recorder finds its window by it.
  gtk_window_set_role(window(), config.label.c_str());
  gtk_window_set_default_size(window(), config.width, config.height);
  // The toplevel holds the view, so destroying it in the destructor destroys the view as well.
  gtk_container_add(GTK_CONTAINER(window_.get()), view);
  gtk_widget_show(view);
}

WebWindow::~WebWindow() {
  // The view may keep the content manager alive a little longer; its messages must not reach us.
  g_signal_handlers_disconnect_by_data(content_.get(), this);
  // Handlers are disconnected before the toplevel is destroyed, so no load, termination or button
  // callback reaches a WebWindow that is going away.
  g_signal_handlers_disconnect_by_data(view_, this);
  gtk_widget_destroy(window_.get());
}

void WebWindow::on_page_message(std::string_view message) {
  // Any other message is ignored.
  if (message == "drag") begin_move_drag();
  if (message == "listening") on_listening();
}

void WebWindow::begin_move_drag() {
  if (!press_) return;
  // Each press is used only once. After the drag starts, a second "drag" without a new press does
  // nothing.
  gtk_window_begin_move_drag(window(), GDK_BUTTON_PRIMARY, press_->root_x, press_->root_y, press_->time);
  press_.reset();
}

void WebWindow::load(std::string_view page) {
  // No separator is added: page "index.html" becomes kPageOrigin immediately followed by
  // "index.html".
  std::string uri = std::string(kPageOrigin) + std::string(page);
  webkit_web_view_load_uri(view_, uri.c_str());
}

void WebWindow::run_script(std::string script) {
  // Waiting scripts are kept in arrival order, and on_listening runs them in that same order.
  if (!listening_) {
    waiting_scripts_.push_back(std::move(script));
  } else {
    evaluate(script);
  }
}

void WebWindow::evaluate(const std::string& script) const {
  // Nothing is given for a cancellable, callback or user data, so the script's result and any
  // error are dropped.
  webkit_web_view_evaluate_javascript(view_, script.c_str(), static_cast<gssize>(script.size()), nullptr, nullptr,
                                      nullptr, nullptr, nullptr);
}

void WebWindow::on_web_process_gone() {
  // The dead page no longer listens, so later scripts wait for a reloaded page. Once the budget is
  // spent there is no reload, and scripts keep waiting.
  listening_ = false;
  if (reloads_.allow(ReloadBudget::Clock::now())) webkit_web_view_reload(view_);
}

void WebWindow::on_listening() {
  listening_ = true;
  // std::exchange takes the queue and leaves it empty, so each waiting script runs exactly once,
  // in queued order.
  for (const std::string& script : std::exchange(waiting_scripts_, {})) evaluate(script);
}

}  // namespace quilo::native
