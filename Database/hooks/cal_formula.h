// Calculated-point formulas: 13 lines of 8 bytes per point in
// cal_formula_line. Line bytes: 0 code (0 empty), 1 result type (2 on/off,
// 4 number, 4 + unit code), 2-3 word operand (s16: a board-point index, minus
// a calculated-point number, 181..189 the value of line 1..9, 195 "True", a
// refrigerant, or a constant in tenths), 4-7 byte operands (201..209 line
// 1..9, or an operator or constant token). One separator line (code 140) at
// line 2..10 parts the inputs above it from the output lines below it; a line
// refers only to lines above itself.
//
// The editing rules work on a copy of the 13 lines (cal_lines) so that they
// can be checked without a database; the hook and the loader apply them to
// the stored formula.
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
// The editing operation of one line write, for the lines in f with line i
// (1..13) already holding the written bytes and old the bytes it replaced,
// whose code differs: moves, templates and the renumbering of the references.
// Returns null when the edit is accepted (f changed), else the rule that
// refuses it (f unchanged).
const char* Cal_edit_lines(cal_lines& f, int i, const uint8_t old[CAL_LINE_SIZE]);
// Tidies the line list: no placeholders after the last output line, one
// placeholder to add the next one, placeholders for the empty lines above,
// exactly one separator.
void Cal_tidy_lines(cal_lines& f);
// The style code that the shape of a checked formula gives for a point of
// the given units code (0 for an empty formula or an unconfigured point).
int Cal_style_of(const cal_lines& f, int units);

// The 13 stored lines of point p (1..CAL_POINTS); null for another p, or when
// the dictionary row has another shape.
uint8_t* Cal_stored_formula(int p);

// Checks and normalises the stored formula of point p (1..96) in place
// (direct stores, no puts).
void Cal_check_formula(int p);

// Whether the formula-line hook's own puts are running (the style it writes
// is the one the formula's shape gives).
bool Cal_formula_line_busy();

// Set when a formula line changed since the dependency tables were built;
// whoever rebuilds them (Db_rebuild_io_tables) clears it.
extern bool cal_formula_changed;
