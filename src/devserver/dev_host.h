// SPDX-License-Identifier: MIT
// The development host: the program's dispatcher behind loopback HTTP, for
// end-to-end tests in a real browser and for work on the page.
//   POST /invoke/<command>   Bearer token; X-Quilo-Window: main|preferences
//   GET  /events?window=...&token=...   server-sent events for that window
//   POST /emit/<event>?window=main|preferences|all   Bearer token; body the
//        JSON payload: sends the event a native part would send
//   POST /capture?entry=...  Bearer token; Content-Type image/png; body the
//        PNG: holds it as the capture ("select" unless an entry is given),
//        and the next start_capture "selects" it; {"imageId"} or, for a body
//        that is no PNG, 400 {"error": "invalid_image"}
//   GET  anything else       the page's embedded files
// Requests addressed to another host or coming from a foreign origin are
// refused, so a web page elsewhere cannot drive the program.
#pragma once

#include <functional>
#include <memory>
#include <string>

#include "core/main_queue.h"
#include "devserver/event_stream.h"
#include "dispatch/dispatcher.h"

namespace quilo {

// Holds a PNG as the capture made for an entry (main thread); the image id.
using CaptureIntake = std::function<Result<std::string>(std::string png, std::string entry)>;

class DevHost {
 public:
  // The references must outlive the host. Commands run through `main_queue`.
  DevHost(Dispatcher& dispatcher, MainQueue& main_queue, EventStreams& events, std::string token);
  ~DevHost();

  // Where POST /capture hands its pictures; without one it answers 404.
  void accept_captures(CaptureIntake intake);
  // Binds 127.0.0.1:`port` (0 picks a free port); the bound port, or an error.
  Result<int> bind(int port);
  // Serves until stop(); call from a thread of its own.
  void serve();
  void stop();

 private:
  struct Server;
  std::unique_ptr<Server> server_;
};

}  // namespace quilo
