// The formula interpreter of the calculated points (see cal_eval.h).
//
// Every index a formula byte gives is checked before it is used: line
// references must name an earlier line 1..9 that succeeded, point operands an
// allocated board point of the line's kind or a calculated point 1..96,
// refrigerants 0..38. The accumulator is 64 bits wide, so no chain of
// operators wraps before the 16-bit range check at the end of the line.
#include "control/calc/cal_eval.h"

#include <cmath>
#include <cstring>

#include "Database/engine/cal_codes.h"
#include "Database/engine/db.h"
#include "Database/engine/db_runtime.h"
#include "Database/engine/index_codes.h"
#include "Database/pnums.h"
#include "control/base/psychro.h"
#include "control/base/refrigerant.h"
#include "control/base/schedules.h"
#include "slib/tasks.h"

namespace {

// Line codes and tokens.
enum : int {
  C_BLANK = 63,
  C_POINT_LAST = 96,
  C_NUMBER_FIRST = 97,
  C_NUMBER_LAST = 109,
  C_SCHEDULE = 114,
  C_SCHEDULE_CONT = 115,
  C_REFRIG = 121,
  C_DEWPOINT = 122,
  C_WETBULB = 123,
  C_MIN = 124,
  C_MAX = 125,
  C_AVG = 126,
  C_CALC = 131,
  C_LOGIC = 133,
  C_SEPARATOR = 140,
  C_OFF = 144,
  C_ON = 145,
  C_RESULT_FIRST = 151,
  C_RESULT_LAST = 159,
  T_LINE_FIRST = 181,  // first token: line 1..9
  T_TRUE = 195,
  T_REF_FIRST = 201,  // further token: line 1..9
  T_OFF = 215,
  OP_AND = 221,
  OP_OR = 222,
  OP_LT = 231,
  OP_LE = 232,
  OP_EQ = 234,
  OP_NE = 235,
  OP_GE = 237,
  OP_GT = 238,
  OP_ADD = 245,
  OP_SUB = 246,
  OP_MUL = 247,
  OP_DIV = 248,
};
constexpr int REFS = 9;  // lines a token can name
constexpr int RF_TEMP_TO_PRESSURE = 5, RF_PRESSURE_TO_TEMP = 7;
// Values are in tenths, so on is 1.0. Multiplying by an on value therefore leaves the other
// operand as it was: 10 * 235 / 10 = 235.
constexpr int ON = 10;

// Kinds of source a point-information record names (byte 1).
constexpr uint8_t IO_GN = 16, IO_RCO = 20, IO_CTL = 21, IO_CAL = 22, IO_NONE = 0xFF;
constexpr uint8_t BCAST_RECEIVED = 2;

// Severity order for merging statuses, which differs from their numeric order: offline is 0 but
// outranks start-up and online. Inactive and not evaluated share the lowest rank.
int Rank(uint8_t s) {
  switch (s) {
    case CAL_ST_ERROR: return 4;
    case CAL_ST_OFFLINE: return 3;
    case CAL_ST_STARTUP: return 2;
    case CAL_ST_ONLINE: return 1;
    default: return 0;
  }
}

int16_t Operand(const uint8_t* line) {
  int16_t v;
  std::memcpy(&v, line + 2, 2);
  return v;
}

// (t / 10) rounded half away from zero.
int64_t Div10(int64_t t) { return (t >= 0 ? t + 5 : t - 5) / 10; }

bool Fits16(int64_t v) { return v >= -32768 && v <= 32767; }

// A float result in tenths, or false when it is not a number or too large.
bool To_tenths(float f, int16_t* out) {
  // NaN would pass both range comparisons below, so it has to be rejected here, before the cast.
  // On failure out is left unwritten.
  if (!std::isfinite(f)) return false;
  const double t = std::round(static_cast<double>(f) * 10.0);
  if (t < -32768.0 || t > 32767.0) return false;
  *out = static_cast<int16_t>(t);
  return true;
}

// A view on one formula and its result arrays, owning none of them. The methods are const but
// fail() still writes through st; it marks the line only and leaves its value alone.
struct evaluation {
  const uint8_t* f;
  int16_t* val;
  uint8_t* st;

  const uint8_t* line(int i) const { return f + i * CAL_LINE_SIZE; }
  // Line k (1-based) may be read from line i (0-based): one of lines 1..9,
  // earlier than i, and neither failed nor inactive.
  bool qualifies(int k, int i) const { return k >= 1 && k <= REFS && k - 1 < i && st[k - 1] <= 2; }
  // Goes by the type byte stored in the line, not by the value the line produced.
  bool line_onoff(int k) const { return Cal_code_result_kind(line(k - 1)[1]) == CAL_RESULT_ONOFF; }
  uint8_t fail(int i) const { return st[i] = CAL_ST_ERROR; }
};

const uint8_t* Point_info(int plane, int32_t p) {
  const parm_def* d = Db_parm_def(dbsy_point_info);
  const int32_t e = d ? Db_elem_of(d, plane, p) : -1;
  return e < 0 ? nullptr : Db_elem_ptr(d, e);
}

// The status of the source that feeds a board point.
uint8_t Source_status(const uint8_t* info, int plane, int32_t p) {
  const uint8_t io = info[1];
  // A received point takes the status that came with the broadcast, except for kind 1, which is
  // judged by its source below.
  if (info[3] == BCAST_RECEIVED && info[0] != 1)
    return static_cast<uint8_t>(Db_raw_get(dbsy_point_status_rcv, plane, p));
  switch (io) {
    case IO_NONE: return CAL_ST_OFFLINE;
    case IO_CAL: return static_cast<uint8_t>(Db_raw_get(dbsy_point_status_cal, info[6]));
    case IO_RCO: return static_cast<uint8_t>(Db_raw_get(dbsy_node_status_rco, info[4], info[5]));
    // This source reads plane 17, the one of IO_GN, where the default case would give 22.
    case IO_CTL: return static_cast<uint8_t>(Db_raw_get(dbsy_node_status, IO_GN + 1, info[4]));
    default: return static_cast<uint8_t>(Db_raw_get(dbsy_node_status, io + 1, info[4]));
  }
}

// A point-reference line (codes 1..96).
void Eval_point(const evaluation& ev, int i, int code) {
  const int kind = Cal_code_sub_kind(code);
  const int32_t ref = Operand(ev.line(i));
  // The limits come before any lookup: a negative operand is turned into a calculated point number
  // below, and only -1..-96 may reach the tables.
  if (kind > 3 || ref == 0 || ref > 255 || ref < -CAL_POINTS) {
    ev.fail(i);
    return;
  }
  if (ref < 0) {
    const int32_t c = -ref;
    // The result type of the other point must have the same kind as this line, so a numeric line
    // cannot pick up an on/off point.
    if (Cal_code_sub_kind(Db_raw_get(cal_formula_units, c)) != kind) {
      ev.fail(i);
      return;
    }
    // Takes the stored value and status without evaluating the other point, so that point has to
    // be evaluated earlier in the run for its new value to count here.
    ev.val[i] = static_cast<int16_t>(Db_raw_get(cal_point_value, c));
    ev.st[i] = static_cast<uint8_t>(Db_raw_get(dbsy_point_status_cal, c));
    return;
  }
  const bool analog = kind >= 2;
  const int plane = analog ? PC_ANALOG + 1 : PC_DIGITAL + 1;
  int32_t code_of_point = 0;
  const uint8_t* info = Point_info(plane, ref);
  if (!info || info[0] != kind || !Db_bp_allocated(Pt_of_row(kind), ref, &code_of_point)) {
    ev.fail(i);
    return;
  }
  // Kinds 2 and 3 are analog and copied as they are; for a digital point any nonzero value becomes
  // 10, the on value of the formulas.
  ev.val[i] = analog ? static_cast<int16_t>(Db_raw_get(anlg_current_value, ref))
                     : static_cast<int16_t>(Db_raw_get(digi_current_value, ref) ? ON : 0);
  ev.st[i] = Source_status(info, plane, ref);
}

void Eval_refrigerant(const evaluation& ev, int i) {
  const uint8_t* l = ev.line(i);
  const int32_t r = Operand(l);
  const int k = l[5] - T_REF_FIRST + 1;
  const int type = l[1];
  if (r < 0 || r >= NUM_REFRIGERANTS || !ev.qualifies(k, i) ||
      (type != RF_TEMP_TO_PRESSURE && type != RF_PRESSURE_TO_TEMP)) {
    ev.fail(i);
    return;
  }
  const float src = static_cast<float>(ev.val[k - 1]) / 10.0f;
  const float v = type == RF_TEMP_TO_PRESSURE ? Sat_psig_from_temp(static_cast<int>(r), src)
                                              : Sat_temp_from_psig(static_cast<int>(r), src);
  if (!To_tenths(v, &ev.val[i])) {
    ev.fail(i);
    return;
  }
  // An offline or start-up source line still converts, and its status is passed on with the
  // result.
  ev.st[i] = Cal_worse_status(CAL_ST_ONLINE, ev.st[k - 1]);
}

void Eval_psychro(const evaluation& ev, int i, int code) {
  const uint8_t* l = ev.line(i);
  const int t = Operand(l) - T_LINE_FIRST + 1, h = l[5] - T_REF_FIRST + 1;
  if (!ev.qualifies(t, i) || !ev.qualifies(h, i)) {
    ev.fail(i);
    return;
  }
  const float dry = static_cast<float>(ev.val[t - 1]) / 10.0f;
  const float rh = static_cast<float>(ev.val[h - 1]) / 10.0f;
  const float v = code == C_DEWPOINT ? Calc_dewpoint(dry, rh) : Calc_wetbulb(dry, rh);
  if (!To_tenths(v, &ev.val[i])) {
    ev.fail(i);
    return;
  }
  ev.st[i] = Cal_worse_status(ev.st[t - 1], ev.st[h - 1]);
}

void Eval_min_max_avg(const evaluation& ev, int i, int code) {
  const uint8_t* l = ev.line(i);
  // One first token and four further ones make five references at the most. Zero entries are
  // skipped, so the average divides by the lines really named.
  int refs[5], n = 0;
  const int32_t first = Operand(l);
  if (first != 0) refs[n++] = first - T_LINE_FIRST + 1;
  for (int b = 4; b < 8; ++b)
    if (l[b] != 0) refs[n++] = l[b] - T_REF_FIRST + 1;
  if (n == 0) {
    ev.fail(i);
    return;
  }
  int64_t lo = INT64_MAX, hi = INT64_MIN, sum = 0;
  // The lowest rank, so the first operand's status replaces it.
  uint8_t st = CAL_ST_NOT_EVALUATED;
  for (int j = 0; j < n; ++j) {
    if (!ev.qualifies(refs[j], i)) {
      ev.fail(i);
      return;
    }
    const int64_t v = ev.val[refs[j] - 1];
    lo = v < lo ? v : lo;
    hi = v > hi ? v : hi;
    sum += v;
    st = Cal_worse_status(st, ev.st[refs[j] - 1]);
  }
  // The extra factor of ten keeps a digit for rounding: 10 and 11 give 210 / 2 = 105, which rounds
  // to 11.
  const int64_t r = code == C_MIN ? lo : code == C_MAX ? hi : Div10(sum * 10 / n);
  ev.val[i] = static_cast<int16_t>(r);  // within the operands' range
  ev.st[i] = st;
}

// A conditional result line (144, 145, 151..159) after its expression.
void Settle_result(const evaluation& ev, int i, bool onoff, int16_t fired, cal_result* out) {
  // A condition that yields a number instead of on/off makes the line an error, and it then does
  // not count as a result line.
  if (!onoff) ev.fail(i);
  if (ev.st[i] == CAL_ST_ERROR) return;
  out->result_lines = true;
  // The first true condition wins; later ones turn inactive even when true. An online line goes
  // from 1 to 5, which also bars other lines from referring to it.
  if (ev.val[i] == 0 || out->has_result) {
    ev.st[i] = static_cast<uint8_t>(ev.st[i] + CAL_ST_INACTIVE);
    return;
  }
  ev.val[i] = fired;
  out->has_result = true;
  out->result = fired;
}

void Eval_line(const evaluation& ev, int i, int code, cal_result* out) {
  const uint8_t* l = ev.line(i);
  if (Cal_code_class(code) != CAL_CLASS_LINE) {
    ev.fail(i);
    return;
  }
  // Must come before the point test, as code 63 lies within 1..96. These lines keep status 5, so
  // they neither affect the overall status nor can be referred to.
  if (code == C_BLANK || code == C_SCHEDULE_CONT || code == C_SEPARATOR) return;
  if (code <= C_POINT_LAST) {
    Eval_point(ev, i, code);
    return;
  }
  if (code >= C_NUMBER_FIRST && code <= C_NUMBER_LAST) {
    ev.val[i] = Operand(l);
    ev.st[i] = CAL_ST_ONLINE;
    return;
  }
  if (code >= C_RESULT_FIRST && code <= C_RESULT_LAST) {
    const int k = code - C_RESULT_FIRST + 1;
    if (!ev.qualifies(k, i)) {
      ev.fail(i);
      return;
    }
    ev.val[i] = ON;
    const bool onoff = Cal_expression(ev.val, ev.st, ev.f, i);
    Settle_result(ev, i, onoff, ev.val[k - 1], out);
    return;
  }
  switch (code) {
    case C_SCHEDULE: {
      // The off time and the holiday mask are in the next line, so a schedule on the last line, or
      // without its continuation, is an error.
      const uint8_t* cont = i + 1 < CAL_LINE_COUNT ? ev.line(i + 1) : nullptr;
      if (!cont || cont[0] != C_SCHEDULE_CONT) {
        ev.fail(i);
        return;
      }
      ev.val[i] = static_cast<int16_t>(Cal_schedule_value(l, cont));
      ev.st[i] = CAL_ST_ONLINE;
      return;
    }
    case C_REFRIG: Eval_refrigerant(ev, i); return;
    case C_DEWPOINT:
    case C_WETBULB: Eval_psychro(ev, i, code); return;
    case C_MIN:
    case C_MAX:
    case C_AVG: Eval_min_max_avg(ev, i, code); return;
    case C_CALC: Cal_expression(ev.val, ev.st, ev.f, i); return;
    case C_LOGIC:
      // Unlike a calculation line, a logic line must end in an on/off value.
      if (!Cal_expression(ev.val, ev.st, ev.f, i)) ev.fail(i);
      return;
    case C_OFF:
    case C_ON: {
      const bool onoff = Cal_expression(ev.val, ev.st, ev.f, i);
      Settle_result(ev, i, onoff, static_cast<int16_t>(code == C_ON ? ON : 0), out);
      return;
    }
    default: ev.fail(i); return;
  }
}

int64_t Apply(int op, int64_t acc, int64_t v) {
  switch (op) {
    case OP_AND: return acc != 0 && v != 0 ? ON : 0;
    case OP_OR: return acc != 0 || v != 0 ? ON : 0;
    case OP_LT: return acc < v ? ON : 0;
    case OP_LE: return acc <= v ? ON : 0;
    case OP_EQ: return acc == v ? ON : 0;
    case OP_NE: return acc != v ? ON : 0;
    case OP_GE: return acc >= v ? ON : 0;
    case OP_GT: return acc > v ? ON : 0;
    case OP_ADD: return acc + v;
    case OP_SUB: return acc - v;
    // Operands are in tenths, so a product is scaled down and a quotient up: 2.5 * 3.0 is 25 * 30
    // = 750, giving 75, and 7.5 / 3.0 is 7500 / 30 = 250, giving 25. Division by zero leaves the
    // accumulator unchanged.
    case OP_MUL: return Div10(acc * v);
    case OP_DIV: return v == 0 ? acc : Div10(acc * 100 / v);
    default: return acc;
  }
}

}  // namespace

uint8_t Cal_worse_status(uint8_t a, uint8_t b) { return Rank(a) >= Rank(b) ? a : b; }

// Works strictly from left to right without precedence: 2.0 + 3.0 * 4.0 gives 20.0. The caller
// must have set statuses[i] to not evaluated, because operand statuses are merged into it. A false
// return means a numeric result or a failure; the status tells which.
bool Cal_expression(int16_t* values, uint8_t* statuses, const uint8_t* formula, int i) {
  const evaluation ev{formula, values, statuses};
  const uint8_t* l = ev.line(i);
  int64_t acc = 0;
  bool have_acc = false, after_operand = false, onoff = false;
  int op = 0;
  const int32_t first = Operand(l);
  // A constant true ends the expression at once; further tokens are not looked at.
  if (first == T_TRUE) {
    values[i] = ON;
    statuses[i] = CAL_ST_ONLINE;
    return true;
  }
  if (first != 0) {
    const int k = first - T_LINE_FIRST + 1;
    if (first < T_LINE_FIRST || !ev.qualifies(k, i)) return ev.fail(i), false;
    acc = values[k - 1];
    statuses[i] = statuses[k - 1];
    onoff = ev.line_onoff(k);
    have_acc = after_operand = true;
  }
  for (int b = 4; b < 8; ++b) {
    const int t = l[b];
    if (t == 0) continue;
    if (Cal_code_class(t) == CAL_CLASS_TOKEN && Cal_code_operator_kind(t) != CAL_KIND_NONE) {
      // An operator needs an operand on its left, so a leading operator or two in a row fail the
      // line.
      if (!after_operand) return ev.fail(i), false;
      op = t;
      after_operand = false;
      continue;
    }
    int64_t v = 0;
    bool v_onoff = true;
    // The constant off is an on/off zero that names no line, so it adds no status.
    if (t != T_OFF) {
      const int k = t - T_REF_FIRST + 1;
      if (t < T_REF_FIRST || !ev.qualifies(k, i)) return ev.fail(i), false;
      v = values[k - 1];
      v_onoff = ev.line_onoff(k);
      statuses[i] = Cal_worse_status(statuses[i], statuses[k - 1]);
    }
    if (after_operand) return ev.fail(i), false;
    if (!have_acc) {
      acc = v;
      onoff = v_onoff;
      have_acc = true;
    } else {
      acc = Apply(op, acc, v);
      // The last operator decides the kind: a comparison followed by an addition counts as a
      // number.
      onoff = Cal_code_operator_kind(op) == 1;
    }
    after_operand = true;
  }
  // Catches an empty expression and a trailing operator. Only the final value must fit: 3000.0 *
  // 2.0 / 2.0 passes through 60000 and ends at 30000.
  if (!after_operand || !Fits16(acc)) return ev.fail(i), false;
  values[i] = static_cast<int16_t>(acc);
  // Reached when the constant off was the only operand, as no line then supplied a status.
  if (statuses[i] == CAL_ST_NOT_EVALUATED) statuses[i] = CAL_ST_ONLINE;
  return onoff;
}

int Cal_schedule_value(const uint8_t* line, const uint8_t* continuation) {
  const uint32_t bit_day = static_cast<uint32_t>(Db_getval(syst_current_bit_day));
  const uint32_t days = line[5];
  const uint32_t holidays = continuation ? continuation[5] : 0;
  // Either mask is enough: the low byte of bit_day is matched with this line's byte 5, the next
  // byte with the continuation's. Both describe today, so a schedule from 2200 to 600 is on at 100
  // only if the new day matches.
  if ((bit_day & 0xFF & days) == 0 && ((bit_day >> 8) & 0xFF & holidays) == 0) return 0;
  const int32_t on = Operand(line);
  // Without a continuation the two times are equal, which the window test takes as the whole day.
  const int32_t off = continuation ? Operand(continuation) : on;
  return In_schedule_window(on, off, Db_getval(syst_current_time)) ? ON : 0;
}

void Cal_eval_formula(const uint8_t* formula, cal_result* out) {
  // Lines behind the end of the formula keep these values, and Cal_expression relies on the
  // starting status.
  for (int i = 0; i < CAL_LINE_COUNT; ++i) {
    out->value[i] = 0;
    out->status[i] = CAL_ST_NOT_EVALUATED;
  }
  out->overall = CAL_ST_ONLINE;
  out->has_result = out->result_lines = false;
  out->result = 0;
  const evaluation ev{formula, out->value, out->status};
  for (int i = 0; i < CAL_LINE_COUNT; ++i) {
    const int code = formula[i * CAL_LINE_SIZE];
    if (code == 0) break;
    Eval_line(ev, i, code, out);
    // Inactive and unevaluated lines do not count. A failed line makes the overall status an
    // error, yet evaluation goes on and a later result line can still fire.
    if (out->status[i] < CAL_ST_INACTIVE)
      out->overall = Cal_worse_status(out->overall, out->status[i]);
  }
}

namespace {

constexpr int32_t STYLE_RECEIVE_DIGITAL = 35, STYLE_RECEIVE_ANALOG = 45;

void Eval_calculated_point(int n) {
  const int32_t style = Db_raw_get(cal_formula_style, n);
  // Points of the receive styles are not computed here; their stored value and status stay
  // untouched.
  if (style == STYLE_RECEIVE_DIGITAL || style == STYLE_RECEIVE_ANALOG) return;
  const uint8_t* stored = Cal_stored_formula(n);
  if (!stored) return;
  uint8_t formula[CAL_LINE_COUNT * CAL_LINE_SIZE];
  std::memcpy(formula, stored, sizeof formula);
  cal_result r;
  Cal_eval_formula(formula, &r);
  for (int i = 0; i < CAL_LINE_COUNT; ++i) {
    Db_raw_put(cal_line_value, r.value[i], n, i + 1);
    Db_raw_put(cal_line_status, r.status[i], n, i + 1);
  }
  // Line values and statuses are stored in every role, the point's own value and status only in
  // this one.
  if (unit_type != QX) return;
  // When no condition is true the point keeps its last value; a formula without any usable result
  // line is an error.
  if (r.has_result) Gl_putval(r.result, cal_point_value, n);
  else if (!r.result_lines) r.overall = CAL_ST_ERROR;
  Gl_putval(r.overall, dbsy_point_status_cal, n);
}

}  // namespace

void Cal_eval_point(int e) {
  // Each FIRST constant is the entry before its range: 97 is relay output 1, 160 is relay output
  // 64 and 161 is analog output 1. Entries outside 1..208 do nothing.
  if (e >= 1 && e <= CAL_POINTS) Eval_calculated_point(e);
  else if (e > CAL_RO_FIRST && e <= CAL_VO_FIRST) Cal_eval_relay_output(e - CAL_RO_FIRST);
  else if (e > CAL_VO_FIRST && e <= CAL_OBJECTS) Cal_eval_analog_output(e - CAL_VO_FIRST);
}
