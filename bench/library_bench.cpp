// SPDX-License-Identifier: MIT
// The library on a real settings store: the history write each finished
// translation makes, the library view's list and the panel's favourite check.
// The store lives under TMPDIR, so point that at the disk you mean to measure.
#include <benchmark/benchmark.h>

#include <algorithm>
#include <chrono>
#include <vector>

#include "account/session.h"
#include "storage/library.h"
#include "storage/library_commands.h"
#include "storage/transaction.h"
#include "support/temp_dir.h"

namespace {

using namespace quilo;

struct NoWindows final : EventSink {
  Result<void> emit_to(std::string_view, std::string_view, const Json&) override { return {}; }
  Result<void> emit_all(std::string_view, const Json&) override { return {}; }
};

// A settings store with the library's commands bound, as the program runs them.
struct Library {
  test::TempDir dir;
  std::unique_ptr<Store> store;
  NoWindows windows;
  SessionOwners owners;
  WorkerPool pool{1};
  Dispatcher dispatcher{pool};

  static Result<std::unique_ptr<Library>> open() {
    auto library = std::make_unique<Library>();
    library->store = TRY(Store::open(library->dir.path()));
    bind_library_commands(library->dispatcher, {*library->store, library->windows, library->owners});
    TRY(library->store->write("ui_remember:local", "true"));
    return library;
  }

  // Adds `count` entries of `kind` for the signed-out owner in one go.
  Result<void> fill(std::string_view kind, int count) {
    return store->locked([&](sqlite3* db) -> Result<void> {
      TRY(ensure_clips(db));
      auto transaction = TRY(Transaction::begin(db));
      for (int i = 0; i < count; ++i) {
        auto insert =
            TRY(Statement::prepare(db, "INSERT INTO scoped_clips(owner,kind,source,result) VALUES (?1,?2,?3,?4)"));
        TRY(insert.bind(1, "local"));
        TRY(insert.bind(2, kind));
        TRY(insert.bind(3, "A sentence the user translated, number " + std::to_string(i) + " of the " +
                               std::string(kind)));
        TRY(insert.bind(4, "用户翻译过的一句话，这是第 " + std::to_string(i) + " 条"));
        TRY(insert.step());
      }
      return transaction.commit();
    });
  }

  bool invoke(std::string_view command, const std::string& body) {
    bool ok = false;
    dispatcher.invoke(command, {.body = body}, [&](Answer a) { ok = a.status == Answer::Status::ok; });
    return ok;
  }
};

// Reports the median of the per-call times besides the usual mean.
class CallTimes {
 public:
  template <class F>
  void time(F&& call) {
    auto start = std::chrono::steady_clock::now();
    call();
    times_.push_back(std::chrono::duration<double, std::milli>(std::chrono::steady_clock::now() - start).count());
  }
  void report(benchmark::State& state) {
    if (times_.empty()) return;
    std::ranges::nth_element(times_, times_.begin() + times_.size() / 2);
    state.counters["median_ms"] = times_[times_.size() / 2];
  }

 private:
  std::vector<double> times_;
};

// `journal` re-tunes the connection first, to compare with how the store
// opens it (empty: as opened).
void BM_RecordRecentWithFullHistory(benchmark::State& state, const char* journal) {
  auto library = Library::open();
  if (!library || !(*library)->fill(recent_kind, 100) ||
      !(*library)->store->locked([&](sqlite3* db) { return execute(db, journal); })) {
    state.SkipWithError("setting up the store failed");
    return;
  }
  Store& store = *(*library)->store;
  CallTimes times;
  int next = 0;
  for (auto _ : state) {
    // A new pair each time, so every call also trims the oldest one.
    std::string source = "Newly translated sentence " + std::to_string(next++);
    times.time([&] {
      auto recorded = store.locked([&](sqlite3* db) { return record_recent(db, "local", source, "新翻译的句子"); });
      if (!recorded || !*recorded) state.SkipWithError("record_recent failed");
    });
  }
  times.report(state);
}
BENCHMARK_CAPTURE(BM_RecordRecentWithFullHistory, as_opened, "")->Unit(benchmark::kMillisecond);
BENCHMARK_CAPTURE(BM_RecordRecentWithFullHistory, rollback_journal_full,
                  "PRAGMA journal_mode=DELETE; PRAGMA synchronous=FULL;")
    ->Unit(benchmark::kMillisecond);
BENCHMARK_CAPTURE(BM_RecordRecentWithFullHistory, wal_normal, "PRAGMA journal_mode=WAL; PRAGMA synchronous=NORMAL;")
    ->Unit(benchmark::kMillisecond);

// The library view's list: 100 history entries and 10,000 favourites.
void BM_ListLargeLibrary(benchmark::State& state) {
  auto library = Library::open();
  if (!library || !(*library)->fill(recent_kind, 100) || !(*library)->fill(favorite_kind, 10'000)) {
    state.SkipWithError("setting up the store failed");
    return;
  }
  CallTimes times;
  for (auto _ : state) {
    times.time([&] {
      if (!(*library)->invoke("library", R"({"action":"list"})")) state.SkipWithError("list failed");
    });
  }
  times.report(state);
}
BENCHMARK(BM_ListLargeLibrary)->Unit(benchmark::kMillisecond);

// The panel's check whether a finished pair is a favourite, among 10,000.
void BM_FavoriteStateRead(benchmark::State& state) {
  auto library = Library::open();
  if (!library || !(*library)->fill(favorite_kind, 10'000)) {
    state.SkipWithError("setting up the store failed");
    return;
  }
  std::string body = dump_json(Json{{"source", "A sentence the user translated, number 5000 of the favorite"},
                                    {"result", "用户翻译过的一句话，这是第 5000 条"}});
  CallTimes times;
  for (auto _ : state) {
    times.time([&] {
      if (!(*library)->invoke("favorite_state", body)) state.SkipWithError("favorite_state failed");
    });
  }
  times.report(state);
}
BENCHMARK(BM_FavoriteStateRead)->Unit(benchmark::kMillisecond);

}  // namespace

BENCHMARK_MAIN();
