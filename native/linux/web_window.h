// SPDX-License-Identifier: MIT
// One window of the shell: a GTK toplevel holding a WebKit view of the page.
#pragma once

#include <gtk/gtk.h>
#include <webkit2/webkit2.h>

#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "gobject_ptr.h"
#include "reload_budget.h"
#include "native/native.h"

namespace quilo::native {

class WebWindow {
 public:
  // Creates the window hidden, its page not loaded yet. With `related`,
  // the view joins that view's web process instead of starting its own.
  // Each window has its own content manager, so that a script message tells
  // which window sent it.
  WebWindow(const WindowConfig& config, WebKitWebContext* context, WebKitSettings* settings, WebKitWebView* related);
  ~WebWindow();  // destroys the toplevel and the view in it
  WebWindow(const WebWindow&) = delete;
  WebWindow& operator=(const WebWindow&) = delete;

  const std::string& label() const { return label_; }
  GtkWindow* window() const { return GTK_WINDOW(window_.get()); }
  WebKitWebView* view() const { return view_; }
  WebKitUserContentManager* content() const { return content_.get(); }

  // Loads `page` ("index.html?preferences=general") under quilo://app/.
  void load(std::string_view page);

  // Runs `script` in the page, without waiting for it. From the start of a
  // load until the new page says it listens ("listening"), scripts wait:
  // run earlier, they would reach the document being replaced, or a page
  // whose listeners are not there yet, and an event sent then would be lost.
  // (The load counts as finished before the page's own scripts have run.)
  void run_script(std::string script);

 private:
  // A primary-button press on the page that is still held.
  struct HeldPress {
    int root_x = 0;
    int root_y = 0;
    guint32 time = 0;
  };

  // A "quiloWindow" message from the page: "drag" or "listening".
  void on_page_message(std::string_view message);

  // The page asked to move the window: GTK moves it from the held press, the
  // way a title bar would. Without one (released already, or a double click)
  // nothing happens.
  void begin_move_drag();

  void evaluate(const std::string& script) const;
  void on_listening();
  // The page's web process died: the window would stay blank and its
  // events be lost. The page is loaded again (within the budget) and the
  // events wait until it listens.
  void on_web_process_gone();

  std::string label_;
  GObjectPtr<WebKitUserContentManager> content_;
  GObjectPtr<GtkWidget> window_;  // our reference keeps it valid until we destroy it
  WebKitWebView* view_;           // owned by window_
  std::optional<HeldPress> press_;
  bool listening_ = false;  // a new window has no page yet
  // Three reloads a minute: enough for the odd crash, and a page that crashes
  // on every load stays down instead of spinning.
  ReloadBudget reloads_{3, std::chrono::minutes(1)};
  std::vector<std::string> waiting_scripts_;
};

}  // namespace quilo::native
