// SPDX-License-Identifier: MIT
// Carries the page's commands to the dispatcher and the answers back, over
// the two ways in: the "quilo" script message handler (JSON arguments, a
// reply that settles the page's promise) and POST quilo://app/invoke/<command>
// (raw bodies and raw answers). Answers of async commands arrive on pool
// threads and are handed to the main thread, the only one that may touch
// WebKit.
#pragma once

#include <webkit2/webkit2.h>

#include <string>

#include "gtk_main_queue.h"
#include "native/native.h"

namespace quilo::native {

class CommandBridge {
 public:
  explicit CommandBridge(GtkMainQueue& main_queue) : main_queue_(main_queue) {}
  CommandBridge(const CommandBridge&) = delete;
  CommandBridge& operator=(const CommandBridge&) = delete;

  // Commands go to `invoker` from now on; before, they are answered as unknown.
  void serve(CommandInvoker invoker) { invoker_ = std::move(invoker); }

  // Registers the "quilo" handler in `content`; its calls come from the
  // window `label`. The bridge must outlive `content`.
  void attach(WebKitUserContentManager* content, const std::string& label);

  // Runs a command posted on the scheme by window `label` and finishes the
  // request with its answer.
  void invoke_from_scheme(WebKitURISchemeRequest* request, std::string command, std::string label);

 private:
  // Runs the call; `answer` is called on the main thread, exactly once.
  void invoke(std::string_view command, CommandRequest request, std::function<void(Answer)> answer);

  GtkMainQueue& main_queue_;
  CommandInvoker invoker_;
};

}  // namespace quilo::native
