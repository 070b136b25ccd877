// SPDX-License-Identifier: MIT
// The one WebKit context of the program and the settings every view shares:
// the quilo:// scheme registered as a secure, CORS-enabled scheme, website
// data kept in memory only (the program's state lives in its own folder),
// and the memory trims that are switched on.
#pragma once

#include <webkit2/webkit2.h>

#include "gobject_ptr.h"
#include "native/native.h"

namespace quilo::native {

// Serves one request on the quilo:// scheme; main thread.
class SchemeHandler {
 public:
  virtual ~SchemeHandler() = default;
  virtual void handle(WebKitURISchemeRequest* request) = 0;
};

// Applies the trims that the web processes take from the environment they
// inherit. Call before GTK starts, while the program runs one thread.
void prepare_web_process_environment(const WebKitTrims& trims);

// `handler` must outlive the context. Call before any web view exists: the
// network process reads its memory settings when it starts.
GObjectPtr<WebKitWebContext> create_web_context(const WebKitTrims& trims, SchemeHandler& handler);

GObjectPtr<WebKitSettings> create_web_settings(const WebKitTrims& trims);

}  // namespace quilo::native
