// The calculated points and the miscellaneous outputs that follow them.
// Entries 1..96 are the calculated points, 96 + k relay output k (1..64) and
// 160 + k analog output k (1..48). A calculated point's formula is 13 lines
// of 8 bytes:
//   byte 0 line code (0 ends the formula), byte 1 type code (its result kind
//   is the line's; for "Refrig" 5 temperature to pressure, 7 the reverse),
//   bytes 2-3 s16 operand in host order (board point, minus a calculated
//   point, a constant in tenths, a refrigerant, a first token or an hhmm),
//   bytes 4-7 further tokens (byte 5 also a weekday or holiday mask, or the
//   source or humidity line).
// Every line gets a status: 0 offline, 1 online, 2 start-up, 3 error, 4..7 an
// inactive result line (its status + 4); 5 also means not evaluated.
#pragma once
#include <cstdint>

#include "Database/hooks/cal_formula.h"

enum : uint8_t {
  CAL_ST_OFFLINE = 0,
  CAL_ST_ONLINE = 1,
  CAL_ST_STARTUP = 2,
  CAL_ST_ERROR = 3,
  CAL_ST_INACTIVE = 4,  // added to the status of a result line that did not fire
  CAL_ST_NOT_EVALUATED = 5,
};

// The worse of two statuses: 3 above 0 above 2 above 1 above 4..7.
uint8_t Cal_worse_status(uint8_t a, uint8_t b);

// What one evaluation of a formula gave.
struct cal_result {
  int16_t value[CAL_LINE_COUNT];
  uint8_t status[CAL_LINE_COUNT];
  uint8_t overall;    // the point's status
  bool has_result;    // a result line fired
  int16_t result;     // its value
  bool result_lines;  // a result line was evaluated (fired or inactive)
};

// Evaluates a formula of CAL_LINE_COUNT lines (no database writes; board points
// and calculated points are read from the database). Never reads outside the
// formula or the tables, whatever the bytes.
void Cal_eval_formula(const uint8_t* formula, cal_result* out);

// The expression of line i (0-based) into values[i] and statuses[i]; true
// when its result is an on/off value.
bool Cal_expression(int16_t* values, uint8_t* statuses, const uint8_t* formula, int i);

// A schedule line and its continuation line (null when there is none): 10
// while the schedule is on now, else 0.
int Cal_schedule_value(const uint8_t* line, const uint8_t* continuation);

// Evaluates entry e (1..208): a calculated point stores its line values and
// statuses, and in the unit role its value and status; an output is driven
// from its control point (unit role only).
void Cal_eval_point(int e);

// One scheduling run: due relay outputs and the per-minute points marked,
// then every pending entry evaluated in dependency order.
void Cal_recalc_points();

// Relay output k (1..64) and analog output k (1..48).
void Cal_eval_relay_output(int k);
void Cal_eval_analog_output(int k);
