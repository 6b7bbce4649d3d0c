// The calculated-point code table: one 8-byte record per code 0..248, indexed
// by a formula line's code, a line's type byte, an operand, or a point's units
// or style code. Compiled from Database/cal_codes.tbl.
//   byte 0 class (1 line code, 3 word-operand choice, 4 byte-operand choice,
//          9 units code, 10 style code, 0 no code)
//   byte 1 sub-kind: the point type a point code reads (0 OI, 1 RO, 2 SI,
//          3 VO) or, for units and style codes, 0 digital and 2 analog;
//          255 for codes that are not points
//   byte 2 result kind (0..20 unit, 100 numeric, 101 on/off, 255 none)
//   byte 3 flag: 1 where the word operand may be "True" (195), 0 for the
//          arithmetic codes, 255 otherwise
//   bytes 4-5 next code of the editor's choice list, 6-7 phrase (little-endian)
#pragma once
#include <cstdint>

constexpr int CAL_CODE_ROWS = 249;
extern const uint8_t cal_code_table[CAL_CODE_ROWS][8];

enum : uint8_t {
  CAL_CLASS_LINE = 1,
  CAL_CLASS_WORD_CHOICE = 3,
  CAL_CLASS_TOKEN = 4,
  CAL_CLASS_UNITS = 9,
  CAL_CLASS_STYLE = 10,
};
constexpr uint8_t CAL_KIND_NONE = 255;
constexpr uint8_t CAL_RESULT_NUMERIC = 100;
constexpr uint8_t CAL_RESULT_ONOFF = 101;

// The columns of a code; a code outside the table reads as "no code".
inline int Cal_code_class(int code) {
  return code >= 0 && code < CAL_CODE_ROWS ? cal_code_table[code][0] : 0;
}
inline int Cal_code_sub_kind(int code) {
  return code >= 0 && code < CAL_CODE_ROWS ? cal_code_table[code][1] : CAL_KIND_NONE;
}
inline int Cal_code_result_kind(int code) {
  return code >= 0 && code < CAL_CODE_ROWS ? cal_code_table[code][2] : CAL_KIND_NONE;
}
inline int Cal_code_flag(int code) {
  return code >= 0 && code < CAL_CODE_ROWS ? cal_code_table[code][3] : CAL_KIND_NONE;
}
inline int Cal_code_next(int code) {
  return code >= 0 && code < CAL_CODE_ROWS ? cal_code_table[code][4] | cal_code_table[code][5] << 8
                                           : 0;
}
inline int Cal_code_phrase(int code) {
  return code >= 0 && code < CAL_CODE_ROWS ? cal_code_table[code][6] | cal_code_table[code][7] << 8
                                           : 0;
}
// The operator kind of an operand token (0 arithmetic, 1 logical or
// comparison, 255 not an operator): the flag of the byte-operand choices,
// which is 1 exactly for the operators whose other operand may be "True".
inline int Cal_code_operator_kind(int code) {
  return Cal_code_class(code) == CAL_CLASS_TOKEN ? Cal_code_flag(code) : CAL_KIND_NONE;
}
