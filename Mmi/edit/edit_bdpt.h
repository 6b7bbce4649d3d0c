// The board-point address editor's state: the digits typed so far and how
// they are read (the I/O type in dbsy_bp_iotyp), and the calculated points a
// field may take instead of a wired point.
#pragma once
#include <cstdint>

#include "Database/engine/point_types.h"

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

// Prepares an edit of the current field; true when the address kind of its
// value differs from dbsy_bp_iotyp (which the caller then sets to it).
bool Bdpt_edit_start(int key, int* kind);
// The calculated points the field may take, into the dynamic-list state.
void Build_calpt_choices();
// Whether the digits typed so far make no address (Enter then stores
// nothing: the edit stays open for the address to be typed again).
bool Bdpt_no_address_typed();
// Message line naming the I/O types, the active one highlighted.
void Show_io_type_msg();
// Goto of a calculated-point line: the point's detail screen.
int Goto_calpt_screen(int line);
// After-draw function that only keeps the help row free.
void Keep_help_row();
