// SPDX-License-Identifier: MIT
#include "observed_database.h"

namespace quilo::test {

namespace {

// Wraps one session and remembers whether any statement it ran could have written, so the shared
// Writes counter goes up once per writing session, on destruction, and never for a session that
// only read.
class ObservedSession final : public gateway::SqlSession {
 public:
  ObservedSession(std::unique_ptr<gateway::SqlSession> session, Writes& writes)
      : session_(std::move(session)), writes_(writes) {}
  ~ObservedSession() override {
    // Ended first, so that what it wrote is there for whoever is told.
    session_.reset();
    if (wrote_) writes_.add();
  }

  // The write test is a plain, case-sensitive prefix check on the SQL text; any query whose text
  // does not start with "SELECT" marks the session as written.
  Result<std::vector<gateway::SqlRow>> query(std::string_view sql,
                                             const std::vector<gateway::SqlValue>& values) override {
    // A query that is no SELECT changes rows and answers them (RETURNING).
    wrote_ = wrote_ || !sql.starts_with("SELECT");
    return session_->query(sql, values);
  }
  Result<int> change(std::string_view sql, const std::vector<gateway::SqlValue>& values) override {
    wrote_ = true;
    return session_->change(sql, values);
  }
  Result<void> script(std::string_view sql) override {
    wrote_ = true;
    return session_->script(sql);
  }
  Result<void> commit() override { return session_->commit(); }

 private:
  std::unique_ptr<gateway::SqlSession> session_;
  Writes& writes_;
  bool wrote_ = false;
};

}  // namespace

std::uint64_t Writes::count() const {
  std::lock_guard lock(mutex_);
  return count_;
}

bool Writes::await_after(std::uint64_t seen, std::chrono::milliseconds give_up) const {
  std::unique_lock lock(mutex_);
  // The predicate is checked before waiting and on every wake-up, so a write counted before this
  // call still returns true at once; false only when `give_up` elapses with the count still at or
  // below `seen`.
  return changed_.wait_for(lock, give_up, [&] { return count_ > seen; });
}

void Writes::add() {
  {
    std::lock_guard lock(mutex_);
    ++count_;
  }
  // Notified after the lock is released, so woken waiters can take the mutex straight away.
  changed_.notify_all();
}

Result<std::unique_ptr<gateway::SqlSession>> ObservedDatabase::transaction() {
  // TRY returns the wrapped database's error before any wrapper exists, so a failed open is never
  // counted.
  return std::make_unique<ObservedSession>(TRY(database_->transaction()), *writes_);
}

Result<std::unique_ptr<gateway::SqlSession>> ObservedDatabase::session() {
  return std::make_unique<ObservedSession>(TRY(database_->session()), *writes_);
}

}  // namespace quilo::test
