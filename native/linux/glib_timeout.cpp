// SPDX-License-Identifier: MIT
#include "glib_timeout.h"

namespace quilo::native {

void GlibTimeout::start(guint ms, std::function<void()> fire) {
  stop();
  fire_ = std::move(fire);
  id_ = g_timeout_add(ms, +[](gpointer data) -> gboolean {
    auto* self = static_cast<GlibTimeout*>(data);
    self->id_ = 0;
    // Off the object first: the call may end its owner, and this with it.
    auto fire = std::move(self->fire_);
    fire();
    return G_SOURCE_REMOVE;
  }, this);
}

void GlibTimeout::stop() {
  if (id_) g_source_remove(id_);
  id_ = 0;
  fire_ = nullptr;
}

}  // namespace quilo::native
