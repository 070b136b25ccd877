// SPDX-License-Identifier: MIT
#include "throwaway_postgres.h"

#include <libpq-fe.h>
#include <pwd.h>
#include <unistd.h>

#include <chrono>
#include <memory>

#include "core/child_process.h"
#include "core/clock.h"

namespace quilo::test {

namespace {

// Debian keeps the server's programs out of PATH, in a folder per version.
constexpr const char* kBin = QUILO_POSTGRES_BIN;

// `argv` as the account the server runs as.
std::vector<std::string> as_server_account(std::vector<std::string> argv) {
  // The server will not run as root, so only when the effective user is root is the command
  // wrapped in setpriv, which runs the rest of argv with the real and effective user and group of
  // the postgres account and that account's groups; any other user runs argv unchanged.
  if (geteuid() != 0) return argv;
  argv.insert(argv.begin(), {"setpriv", "--reuid=postgres", "--regid=postgres", "--init-groups", "--"});
  return argv;
}

// Runs one server tool to its end within 120 seconds; an error from run_child_process and a
// nonzero exit both become "postgres_failed", the second carrying the tool's standard output
// followed by its standard error.
Result<void> run(std::vector<std::string> argv) {
  SystemClock clock;
  auto ran = run_child_process({.argv = as_server_account(std::move(argv)), .timeout = std::chrono::seconds(120)},
                               clock);
  if (!ran) return fail("postgres_failed", ran.error().code + ": " + ran.error().message);
  if (ran->exit_status != 0) return fail("postgres_failed", ran->out + ran->err);
  return {};
}

}  // namespace

// The folder is handed to the postgres account before initdb so that, under root, the server can
// create data/ and its socket there. If any step fails, the early return destroys `server`, whose
// destructor still issues a pg_ctl stop and ignores the result.
Result<std::unique_ptr<ThrowawayPostgres>> ThrowawayPostgres::start() {
  std::unique_ptr<ThrowawayPostgres> server(new ThrowawayPostgres());
  const std::string folder = server->folder_.path().string();
  if (geteuid() == 0) {
    const passwd* account = getpwnam("postgres");
    if (!account) return fail("postgres_failed", "no \"postgres\" account to run the server as");
    if (chown(folder.c_str(), account->pw_uid, account->pw_gid) != 0) return fail("postgres_failed", "chown");
  }
  // Durability is of no use to a cluster thrown away after the test.
  TRY(run({std::string(kBin) + "/initdb", "--pgdata=" + folder + "/data", "--username=postgres", "--auth=trust",
           "--encoding=UTF8", "--no-sync"}));
  // -k puts the Unix socket in the temporary folder, and an empty listen_addresses opens no TCP
  // port at all; --wait returns only once the server is up or the 120 seconds run out.
  TRY(run({std::string(kBin) + "/pg_ctl", "--pgdata=" + folder + "/data", "--log=" + folder + "/log", "--wait",
           "--timeout=120", "--options=-k " + folder + " -c listen_addresses='' -c fsync=off", "start"}));
  return server;
}

// Immediate mode stops without a clean shutdown, which costs nothing for a cluster about to be
// deleted. folder_ is destroyed only after this body, so the files go once the server is down.
ThrowawayPostgres::~ThrowawayPostgres() {
  [[maybe_unused]] auto stopped = run({std::string(kBin) + "/pg_ctl", "--pgdata=" + folder_.path().string() + "/data",
                                       "--mode=immediate", "--wait", "stop"});
}

// A host value that is a directory path makes libpq connect through the Unix socket in that
// directory.
std::string ThrowawayPostgres::address(const std::string& database) const {
  return "host=" + folder_.path().string() + " user=postgres dbname=" + database;
}

// Names count up per server (test1, test2, …), so no two calls collide. The admin connection goes
// to the "postgres" database, and both it and the result are released by their deleters on every
// return path.
Result<std::string> ThrowawayPostgres::fresh_database() {
  std::string name = "test" + std::to_string(++databases_);
  std::unique_ptr<PGconn, decltype(&PQfinish)> admin(PQconnectdb(address("postgres").c_str()), &PQfinish);
  std::unique_ptr<PGresult, decltype(&PQclear)> made(PQexec(admin.get(), ("CREATE DATABASE " + name).c_str()),
                                                     &PQclear);
  // The error text is read from the admin connection, which also covers a connection that never
  // opened.
  if (PQresultStatus(made.get()) != PGRES_COMMAND_OK) return fail("postgres_failed", PQerrorMessage(admin.get()));
  return address(name);
}

}  // namespace quilo::test
