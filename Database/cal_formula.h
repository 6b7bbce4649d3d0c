// Calculated-point formulas: 13 lines of 8 bytes per point in
// cal_formula_line; byte 0 of a line is its code (140 ends the formula, 'r'
// asks for recalculation every minute, 71..96 read an input whose operand is
// the s16 in bytes 2-3: above 0 a board-point index, below 0 minus a
// calculated-point number).
#pragma once

constexpr int CAL_LINE_SIZE = 8;
constexpr int CAL_CODE_END = 140;
constexpr int CAL_CODE_PER_MINUTE = 'r';
constexpr int CAL_CODE_INPUT_FIRST = 71;
constexpr int CAL_CODE_INPUT_LAST = 96;

// Checks and normalises the formula of point p (1..96) in place. Least form:
// the formula is accepted as it stands.
void Cal_check_formula(int p);

// Set when a formula line changed since the dependency tables were built;
// whoever rebuilds them (Db_rebuild_io_tables) clears it.
extern bool cal_formula_changed;
