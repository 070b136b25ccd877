// SPDX-License-Identifier: MIT
// The gateway's tables, one list of numbered migrations for both database
// engines.
#pragma once

#include "core/result.h"
#include "gateway/sql_database.h"

namespace quilo::gateway {

// The number of migrations this program knows.
int schema_version();

// Applies every migration the database lacks, all in one transaction;
// "storage_error" also for a database written by a newer gateway.
Result<void> migrate(SqlDatabase& database);

}  // namespace quilo::gateway
