// SPDX-License-Identifier: MIT
#include "gateway/sql_database.h"

#include <charconv>

namespace quilo::gateway {

std::int64_t SqlRow::integer(std::size_t column) const {
  const auto& cell = cells.at(column);
  std::int64_t number = 0;
  // NULL, or text that is not a number, reads as 0; parsing stops at the first non-digit, so "12x"
  // reads 12.
  if (cell) std::from_chars(cell->data(), cell->data() + cell->size(), number);
  return number;
}

}  // namespace quilo::gateway
