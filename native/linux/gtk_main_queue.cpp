// SPDX-License-Identifier: MIT
#include "gtk_main_queue.h"

#include <glib.h>

#include <future>

#include "dispatch/native_guard.h"

namespace quilo::native {

namespace {

gboolean run_task(gpointer data) {
  auto* task = static_cast<std::function<void()>*>(data);
  guard_native_callback("main_queue_task", [&] { (*task)(); });
  return G_SOURCE_REMOVE;
}

void delete_task(gpointer data) { delete static_cast<std::function<void()>*>(data); }

}  // namespace

GtkMainQueue::GtkMainQueue() : main_thread_(std::this_thread::get_id()) {}

void GtkMainQueue::post(std::function<void()> task) {
  // Default priority, not idle priority: answers to the page must not wait
  // behind redraws and layout.
  g_idle_add_full(G_PRIORITY_DEFAULT, run_task, new std::function<void()>(std::move(task)), delete_task);
}

void GtkMainQueue::run_and_wait(std::function<void()> task) {
  if (on_main_thread()) {
    task();
    return;
  }
  std::promise<void> ran;
  auto finished = ran.get_future();
  // Set from a scope guard so that a task the callback guard stops still lets us go.
  post([&] {
    struct Release {
      std::promise<void>& ran;
      ~Release() { ran.set_value(); }
    } release{ran};
    task();
  });
  finished.wait();
}

}  // namespace quilo::native
