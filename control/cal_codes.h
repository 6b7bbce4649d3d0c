// The calculated-point code table: one 8-byte record per code 0..248, indexed
// by a formula line's code, a line's type byte, a token, or a point's units
// or style code. Compiled from control/cal_codes.tbl.
//   byte 0 class (1 line code, 3 first token, 4 further token, 9 result type,
//          10 style, 0 no code)
//   byte 1 point kind: the board-point kind a point code reads or a result
//          type or style gives (0 OI, 1 RO, 2 SI, 3 VO); 255 none
//   byte 2 result kind (0..20 unit, 100 number, 101 on/off, 255 none)
//   byte 3 operator kind (0 arithmetic, 1 logical or comparison, 255 none)
//   bytes 4-5 next code of the editor's order, 6-7 phrase (little-endian)
#pragma once
#include <cstdint>

constexpr int CAL_CODE_ROWS = 249;
extern const uint8_t cal_code_table[CAL_CODE_ROWS][8];

enum : uint8_t {
  CAL_CLASS_LINE = 1,
  CAL_CLASS_FIRST_TOKEN = 3,
  CAL_CLASS_TOKEN = 4,
  CAL_CLASS_UNITS = 9,
  CAL_CLASS_STYLE = 10,
};
constexpr uint8_t CAL_KIND_NONE = 255;
constexpr uint8_t CAL_RESULT_ONOFF = 101;

// The columns of a code; a code outside the table reads as "no code".
inline int Cal_code_class(int code) {
  return code >= 0 && code < CAL_CODE_ROWS ? cal_code_table[code][0] : 0;
}
inline int Cal_code_point_kind(int code) {
  return code >= 0 && code < CAL_CODE_ROWS ? cal_code_table[code][1] : CAL_KIND_NONE;
}
inline int Cal_code_result_kind(int code) {
  return code >= 0 && code < CAL_CODE_ROWS ? cal_code_table[code][2] : CAL_KIND_NONE;
}
inline int Cal_code_operator_kind(int code) {
  return code >= 0 && code < CAL_CODE_ROWS ? cal_code_table[code][3] : CAL_KIND_NONE;
}
inline int Cal_code_phrase(int code) {
  return code >= 0 && code < CAL_CODE_ROWS ? cal_code_table[code][6] | cal_code_table[code][7] << 8
                                           : 0;
}

// Hands the table to the database's rebuild of the runtime tables.
void Cal_install_code_table();
