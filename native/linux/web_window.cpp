// SPDX-License-Identifier: MIT
#include "web_window.h"

#include "scheme_route.h"

namespace quilo::native {

namespace {

// The page lives under quilo://app/ and nowhere else: any other address
// (a link, a form, a script setting location) is refused in place.
gboolean keep_page_inside(WebKitWebView*, WebKitPolicyDecision* decision, WebKitPolicyDecisionType type, gpointer) {
  if (type != WEBKIT_POLICY_DECISION_TYPE_NAVIGATION_ACTION && type != WEBKIT_POLICY_DECISION_TYPE_NEW_WINDOW_ACTION) {
    return FALSE;
  }
  auto* action = webkit_navigation_policy_decision_get_navigation_action(WEBKIT_NAVIGATION_POLICY_DECISION(decision));
  const char* uri = webkit_uri_request_get_uri(webkit_navigation_action_get_request(action));
  bool inside = type == WEBKIT_POLICY_DECISION_TYPE_NAVIGATION_ACTION && uri &&
                std::string_view(uri).starts_with(kPageOrigin);
  if (inside) {
    webkit_policy_decision_use(decision);
  } else {
    webkit_policy_decision_ignore(decision);
  }
  return TRUE;
}

}  // namespace

WebWindow::WebWindow(const WindowConfig& config, WebKitWebContext* context, WebKitSettings* settings,
                     WebKitWebView* related)
    : label_(config.label), content_(adopt(webkit_user_content_manager_new())) {
  GtkWidget* view = related ? GTK_WIDGET(g_object_new(WEBKIT_TYPE_WEB_VIEW, "related-view", related, "settings",
                                                      settings, "user-content-manager", content_.get(), nullptr))
                            : GTK_WIDGET(g_object_new(WEBKIT_TYPE_WEB_VIEW, "web-context", context, "settings",
                                                      settings, "user-content-manager", content_.get(), nullptr));
  view_ = WEBKIT_WEB_VIEW(view);
  g_signal_connect(view_, "decide-policy", G_CALLBACK(keep_page_inside), nullptr);

  window_ = retain(gtk_window_new(GTK_WINDOW_TOPLEVEL));
  gtk_window_set_title(window(), config.title.c_str());
  // The label as the window's role: the shortcut recorder finds its window by it.
  gtk_window_set_role(window(), config.label.c_str());
  gtk_window_set_default_size(window(), config.width, config.height);
  gtk_container_add(GTK_CONTAINER(window_.get()), view);
  gtk_widget_show(view);
}

WebWindow::~WebWindow() { gtk_widget_destroy(window_.get()); }

void WebWindow::load(std::string_view page) {
  std::string uri = std::string(kPageOrigin) + std::string(page);
  webkit_web_view_load_uri(view_, uri.c_str());
}

}  // namespace quilo::native
