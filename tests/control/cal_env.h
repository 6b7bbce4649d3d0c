// Test environment of the calculated points and miscellaneous outputs: a
// database at its defaults in the unit role with the code table installed,
// board points of each kind on online boards, and formulas written line by
// line.
#pragma once
#include <cstring>
#include <initializer_list>

#include "Database/engine/cal_codes.h"
#include "Database/engine/db_runtime.h"
#include "Database/engine/dict.h"
#include "Database/engine/index_codes.h"
#include "Database/pnums.h"
#include "control/base/psychro.h"
#include "control/base/refrigerant.h"
#include "control/calc/cal_eval.h"
#include "tests/slib/db_task_env.h"

class CalTest : public Db_task_test {
 protected:
  void SetUp() override {
    Db_task_test::SetUp();
    unit_type = QX;
  }
  void TearDown() override {
    unit_type = QX;
    Db_task_test::TearDown();
  }

  struct line {
    int code, type = 0, operand = 0, b4 = 0, b5 = 0, b6 = 0, b7 = 0;
  };
  // A formula of up to 13 lines as the database stores it.
  struct formula {
    uint8_t bytes[CAL_LINE_COUNT * CAL_LINE_SIZE] = {};
    formula(std::initializer_list<line> lines) {
      int i = 0;
      for (const line& l : lines) Set(i++, l);
    }
    void Set(int i, const line& l) {
      uint8_t* p = bytes + i * CAL_LINE_SIZE;
      const int16_t op = static_cast<int16_t>(l.operand);
      p[0] = static_cast<uint8_t>(l.code);
      p[1] = static_cast<uint8_t>(l.type);
      std::memcpy(p + 2, &op, 2);
      p[4] = static_cast<uint8_t>(l.b4);
      p[5] = static_cast<uint8_t>(l.b5);
      p[6] = static_cast<uint8_t>(l.b6);
      p[7] = static_cast<uint8_t>(l.b7);
    }
  };

  // Calculated point n with units, style and formula.
  static void Point(int n, int units, int style, const formula& f) {
    Db_raw_put(cal_formula_units, units, n);
    Db_raw_put(cal_formula_style, style, n);
    const parm_def* d = Db_parm_def(cal_formula_line);
    std::memcpy(Db_elem_ptr(d, Db_elem_of(d, n, 1)), f.bytes, sizeof f.bytes);
  }
  static int Line_value(int n, int i) { return Db_raw_get(cal_line_value, n, i); }
  static int Line_status(int n, int i) { return Db_raw_get(cal_line_status, n, i); }
  static int Value(int n) { return Db_raw_get(cal_point_value, n); }
  static int Status(int n) { return Db_raw_get(dbsy_point_status_cal, n); }

  // Board point j of point type t (0 OI, 1 RO, 2 SI, 3 VO) on an online board.
  static void Board_point(int t, int j) {
    Db_raw_put(bptype_defs[t].pnum[0], 300 + (j - 1) % 8 + 1 + 100 * ((j - 1) / 8), j);
    Db_rebuild_bp_alloc();
    const parm_def* d = Db_parm_def(dbsy_point_info);
    const uint8_t* info = Db_elem_ptr(d, Db_elem_of(d, t <= 1 ? 2 : 1, j));
    Db_raw_put(dbsy_node_status, 1, info[1] + 1, info[4]);
  }
  static void Set_analog_tenths(int j, int v) { Db_raw_put(anlg_current_value, v, j); }
  static void Set_digital(int j, int v) { Db_raw_put(digi_current_value, v, j); }
  static bool Pending(int e) {
    return Cal_bit_test(Db_elem_ptr(Db_parm_def(dbsy_calc_pt_pending), 0), e - 1);
  }
  static void Mark(int e) { Cal_bit_set(Db_elem_ptr(Db_parm_def(dbsy_calc_pt_pending), 0), e - 1); }
};
