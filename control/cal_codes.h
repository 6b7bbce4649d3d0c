// The calculated-point code table: one 8-byte record per code, indexed by a
// formula line's code or by a point's units or style code. Compiled from
// control/cal_codes.tbl.
//   byte 0 class (1 line code, 3 word-operand choice, 4 byte-operand choice,
//          9 units, 10 style, 0 none)
//   byte 1 sub-kind: the point type a point code reads (0 OI, 1 RO, 2 SI,
//          3 VO); for units and styles 0 digital, 2 analog; 255 none
//   byte 2 result kind (0..20 unit code, 100 number, 101 on/off, 255 none)
//   byte 3 flag, bytes 4-5 next code of the editor's list, 6-7 phrase
#pragma once
#include <cstdint>

constexpr int CAL_CODE_ROWS = 256;
extern const uint8_t cal_code_table[CAL_CODE_ROWS][8];

// Hands the table to the database's rebuild of the runtime tables.
void Cal_install_code_table();
