// What the formula check, the line editor and the line hook share: the codes
// they name, the operand encodings and the line templates.
#pragma once
#include <cstdint>
#include <cstring>

#include "Database/engine/cal_layout.h"

constexpr int CAL_CODE_DELETE = 61;
constexpr int CAL_CODE_INSERT = 62;
constexpr int CAL_CODE_PLACEHOLDER = 63;
constexpr int CAL_CODE_SCHEDULE = 114;
constexpr int CAL_CODE_SCHEDULE_2 = 115;
constexpr int CAL_CODE_REFRIG = 121;
constexpr int CAL_CODE_DEWPOINT = 122;
constexpr int CAL_CODE_WETBULB = 123;
constexpr int CAL_CODE_DELTA_F = 108;
constexpr int CAL_CODE_LINE_VALUE_FIRST = 151;  // the value of line 1
constexpr int CAL_CODE_LINE_VALUE_LAST = 159;
constexpr int CAL_WORD_LINE_FIRST = 181;  // word operand: line 1
constexpr int CAL_WORD_LINE_LAST = 189;
constexpr int CAL_WORD_TRUE = 195;
constexpr int CAL_BYTE_LINE_FIRST = 201;  // byte operand: line 1
constexpr int CAL_BYTE_LINE_LAST = 209;
constexpr int CAL_REFRIGERANT_LAST = 38;
constexpr int CAL_SCHEDULE_FIRST_MARK = 127;  // byte 5 of a schedule pair
constexpr int CAL_SCHEDULE_SECOND_MARK = 255;

// The word operand, stored in the image's byte order like every s16.
inline int Cal_word(const uint8_t* l) {
  int16_t v;
  std::memcpy(&v, l + 2, 2);
  return v;
}
inline void Cal_set_word(uint8_t* l, int v) {
  const int16_t w = static_cast<int16_t>(v);
  std::memcpy(l + 2, &w, 2);
}
// A line made of a code and, optionally, a word and byte 5.
inline void Cal_set_line(uint8_t* l, int code, int word = 0, int b5 = 0) {
  std::memset(l, 0, CAL_LINE_SIZE);
  l[0] = static_cast<uint8_t>(code);
  Cal_set_word(l, word);
  l[5] = static_cast<uint8_t>(b5);
}
