// SPDX-License-Identifier: MIT
// The library's commands: `library` lists, records, keeps, deletes and clears
// the current owner's history and favourites; `favorite_state` reads or sets
// whether one pair is a favourite. Changes announce themselves to every
// window ("history-changed", "favorites-changed").
#pragma once

#include "core/event_sink.h"
#include "dispatch/dispatcher.h"
#include "storage/owner.h"
#include "storage/store.h"

namespace quilo {

// What the commands work with; every reference must outlive the dispatcher.
struct LibraryServices {
  Store& store;
  EventSink& events;
  OwnerSource& owners;
};

void bind_library_commands(Dispatcher& dispatcher, LibraryServices services);

}  // namespace quilo
