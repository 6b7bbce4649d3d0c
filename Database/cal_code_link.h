// The calculated points' code table, which the calculated points (above the
// database) own and install at start-up. The database reads byte 1 of a row:
// the point type that a formula's input code reads or that a point's units
// give (0 digital, 2 analog, 1 RO, 3 VO, 255 none). Until it is installed the
// dependency tables are left empty rather than built from guesses.
#pragma once
#include <cstdint>

constexpr int CAL_CODE_TABLE_ROWS = 249;
extern const uint8_t (*cal_code_rows)[8];  // CAL_CODE_TABLE_ROWS rows, or null

// Byte 1 of a code's row; 0xFF for a code outside the table or no table.
inline int Cal_code_ptype(int code) {
  if (!cal_code_rows || code < 0 || code >= CAL_CODE_TABLE_ROWS) return 0xFF;
  return cal_code_rows[code][1];
}
