// Calculated-point formulas: the stored layout and the check every formula
// passes (the line hook and the loaders both apply it).
//
// A formula is 13 lines of 8 bytes per point in cal_formula_line. Line bytes: 0 code (0 empty), 1
// result type (2 on/off, 4 number, 4 + unit code), 2-3 word operand (s16: a board-point index,
// minus a calculated-point number, 181..189 the value of line 1..9, 195 "True", a refrigerant, or a
// constant in tenths), 4-7 byte operands (201..209 line 1..9, or an operator or constant token).
// One separator line (code 140) at line 2..10 parts the inputs above it from the output lines below
// it; a line refers only to lines above itself.
#pragma once
#include <cstdint>

constexpr int CAL_POINTS = 96;  // calculated points 1..96
constexpr int CAL_LINE_SIZE = 8;
constexpr int CAL_LINE_COUNT = 13;
constexpr int CAL_CODE_END = 140;         // the separator line
constexpr int CAL_CODE_PER_MINUTE = 114;  // a schedule line: recalculated every minute
constexpr int CAL_CODE_INPUT_FIRST = 71;
constexpr int CAL_CODE_INPUT_LAST = 96;

using cal_lines = uint8_t[CAL_LINE_COUNT][CAL_LINE_SIZE];

// The 13 stored lines of point p (1..CAL_POINTS); null for another p, or when
// the dictionary row has another shape.
uint8_t* Cal_stored_formula(int p);

// Set when a formula line changed since the dependency tables were built;
// whoever rebuilds them (Db_rebuild_io_tables) clears it.
extern bool cal_formula_changed;

// What the check reads outside the formula.
struct cal_point_env {
  // Whether board point bp (1..255) is a point of type sub_kind (0 OI, 1 RO,
  // 2 SI, 3 VO).
  bool (*board_point_is)(int sub_kind, int bp);
  // The units code of calculated point q (1..96).
  int (*units_of)(int q);
};
// Reads both from the database (dbsy_point_info, cal_formula_units).
extern const cal_point_env cal_db_env;

// Normalises a formula in place: blanks lines it cannot accept, clears
// operands that do not fit, and works out every line's result type. Never
// refuses.
void Cal_check_lines(cal_lines& f, const cal_point_env& env);
// Checks and normalises the stored formula of point p (1..96) in place
// (direct stores, no puts).
void Cal_check_formula(int p);

// Stores the lines of point p directly where they differ from the stored
// ones; a change is counted, kept in the heap copy and marks the dependency
// tables stale.
void Cal_store_lines(int p, const cal_lines& f);
