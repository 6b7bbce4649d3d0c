// The formula check: every line's code, result type and operands.
#include <cstring>

#include "Database/engine/cal_codes.h"
#include "Database/engine/cal_layout.h"
#include "Database/engine/cal_lines.h"
#include "Database/engine/db.h"
#include "Database/engine/dict.h"
#include "Database/engine/index_codes.h"
#include "Database/engine/parm_def.h"
#include "Database/pnums.h"

namespace {

// The numeric result of a line that is not a refrigerant conversion: the
// type of the line its word operand reads, then agreed with the type of
// every line its byte operands read.
int numeric_type(const cal_lines& f, const uint8_t* l) {
  int t = 4;
  const int w = Cal_word(l);
  if (w >= CAL_WORD_LINE_FIRST && w <= CAL_WORD_LINE_LAST) t = f[w - CAL_WORD_LINE_FIRST][1];
  for (int b = 4; b < 8; ++b) {
    if (l[b] < CAL_BYTE_LINE_FIRST || l[b] > CAL_BYTE_LINE_LAST) continue;
    const int u = f[l[b] - CAL_BYTE_LINE_FIRST][1];
    if (u == 4) continue;
    if (t == 4) {
      t = u;
    } else if (t == u) {
      // Two temperatures subtracted in a Calc give a temperature difference.
      if (t == 7 && l[0] == 131) t = 8;
    } else if (t == 8 && u == 7) {
      t = 7;
    } else if (!(t == 7 && u == 8)) {
      return 4;
    }
  }
  return t;
}

// Result type of line i (1-based); false when the line cannot stand.
bool result_type(const cal_lines& f, int i, uint8_t* l) {
  const int code = l[0];
  const int kind = Cal_code_result_kind(code);
  if (kind == CAL_RESULT_NUMERIC) {
    int t = 4;
    if (code == CAL_CODE_REFRIG) {
      l[4] = l[6] = l[7] = 0;
      if (Cal_word(l) < 0 || Cal_word(l) > CAL_REFRIGERANT_LAST) Cal_set_word(l, 3);
      if (l[5] >= CAL_BYTE_LINE_FIRST && l[5] <= CAL_BYTE_LINE_LAST)
        t = f[l[5] - CAL_BYTE_LINE_FIRST][1];
      // A pressure converts to its saturation temperature and back.
      if (t == 5) {
        t = 7;
      } else if (t == 7) {
        t = 5;
      } else {
        t = 4;
        l[5] = 0;
      }
    } else {
      t = numeric_type(f, l);
    }
    l[1] = static_cast<uint8_t>(t);
  } else if (kind == CAL_RESULT_ONOFF) {
    l[1] = 2;
  } else if (kind == CAL_KIND_NONE) {
    if (code < CAL_CODE_LINE_VALUE_FIRST || code > CAL_CODE_LINE_VALUE_LAST ||
        code - CAL_CODE_LINE_VALUE_FIRST + 1 >= i)
      return false;
    l[1] = f[code - CAL_CODE_LINE_VALUE_FIRST][1];
  } else if (kind <= 22) {
    l[1] = static_cast<uint8_t>(code == CAL_CODE_DELTA_F ? 8 : kind + 4);
  } else {
    return false;
  }
  return true;
}

// Point operands that name no fitting point are cleared; references to this
// line or a later one make the line unusable (false).
bool operands_fit(int i, uint8_t* l, const cal_point_env& env) {
  const int code = l[0];
  const int w = Cal_word(l);
  const int kind = Cal_code_sub_kind(code);
  if (w != 0 && kind != CAL_KIND_NONE) {
    bool fits = false;
    if (w > 0) fits = w <= 255 && env.board_point_is(kind, w);
    else fits = -w <= CAL_POINTS && Cal_code_sub_kind(env.units_of(-w)) == kind;
    if (!fits) Cal_set_word(l, 0);
    return true;
  }
  if (code < CAL_CODE_REFRIG) return true;
  // The word operand of a refrigerant line is the refrigerant, not a line.
  if (code != CAL_CODE_REFRIG && w >= CAL_WORD_LINE_FIRST && w <= CAL_WORD_LINE_LAST &&
      w - CAL_WORD_LINE_FIRST + 1 >= i)
    return false;
  for (int b = 4; b < 8; ++b)
    if (l[b] >= CAL_BYTE_LINE_FIRST && l[b] <= CAL_BYTE_LINE_LAST &&
        l[b] - CAL_BYTE_LINE_FIRST + 1 >= i)
      return false;
  return true;
}

bool db_board_point_is(int sub_kind, int bp) {
  // The point class of a point type: analog for SI and VO, digital for OI and RO.
  const int cls = sub_kind == 2 || sub_kind == 3 ? PC_ANALOG : PC_DIGITAL;
  const parm_def* pd = Db_parm_def(dbsy_point_info);
  const int32_t e = pd ? Db_elem_of(pd, cls + 1, bp) : -1;
  return e >= 0 && Db_elem_ptr(pd, e)[0] == sub_kind;
}

int db_units_of(int q) { return Db_raw_get(cal_formula_units, q); }

}  // namespace

const cal_point_env cal_db_env = {db_board_point_is, db_units_of};

void Cal_check_lines(cal_lines& f, const cal_point_env& env) {
  for (int i = 1; i <= CAL_LINE_COUNT; ++i) {
    uint8_t* l = f[i - 1];
    const int code = l[0];
    if (code <= CAL_CODE_PLACEHOLDER || code == CAL_CODE_END) continue;
    if (Cal_code_class(code) != CAL_CLASS_LINE) {
      std::memset(l, 0, CAL_LINE_SIZE);
      continue;
    }
    if (Cal_code_flag(code) == 1 && Cal_word(l) == CAL_WORD_TRUE) l[4] = l[5] = l[6] = l[7] = 0;
    if (!result_type(f, i, l) || !operands_fit(i, l, env)) std::memset(l, 0, CAL_LINE_SIZE);
  }
}

void Cal_check_formula(int p) {
  const uint8_t* stored = Cal_stored_formula(p);
  if (!stored) return;
  cal_lines f;
  std::memcpy(f, stored, sizeof f);
  Cal_check_lines(f, cal_db_env);
  Cal_store_lines(p, f);
}
