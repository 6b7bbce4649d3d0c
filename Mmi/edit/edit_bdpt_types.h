// The board-point address editor's state: the digits typed so far and how
// they are read (the I/O type in dbsy_bp_iotyp).
#pragma once
#include <cstdint>

#include "slib/point_types.h"

// I/O types: how typed digits are read.
constexpr int IOTYP_STD = 0;   // node, point (or module, node, point)
constexpr int IOTYP_RCO = 20;  // node, board, point
constexpr int IOTYP_CTL = 21;  // controller node, point

struct bdpt_edit_rec {
  uint8_t digits[5];
  int ndigits, maxdigits;
  int format;      // 2: the point takes two digits
  int ctl_format;  // the controller form, 1 or 2
  int last_key;
  point_type ptype;  // PT_OI .. PT_VO
  uint8_t calpt_ok, calpt_mode;
  int calpt;         // the calculated point chosen, 0 none
  int units_filter;  // cal_formula_units a calculated point must have
  int bpidx;         // the field's board point, 0 none
};
