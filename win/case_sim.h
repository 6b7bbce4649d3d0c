// The case-controller window "Tandem Case Control": stands in for the case
// controllers at node addresses 1..8. Per row a node's name, its case
// temperature (a scroll bar and typed entry, tenths as stored) and its
// regulator state (a list). Same skeleton as the board windows (board_sim.h),
// without board or module field.
#pragma once
#include <cstdint>

#include "platform/loop.h"
#include "win/board_sim.h"

enum : int {
  ZMX_LIST_ID = 30,  // + row: the state list (the scroll bar is the row itself)
  ZMX_TIMER = 122,
  ZMX_COL_VALUE = 0,
  ZMX_COL_STATE = 1,
};

struct case_sim_state {
  int focus_row = 0;
  int focus_col = ZMX_COL_VALUE;
  bool bold = true;
  int first = 0;  // value of the state list's first entry
  char entry[BSIM_ROWS][BSIM_ENTRY_MAX + 1] = {};
  int client_w = 0, client_h = 0;  // last client size
  sim_place place;                 // the window's place
};

host_wnd Case_sim_toggle();
// Board-point index of row r's node (node type 4 at address r + 1), 0 when
// none is configured.
int Case_sim_row_bpidx(int row);
void Case_sim_refresh(host_wnd w);
// A scroll notification from row r's scroll bar.
void Case_sim_scroll(host_wnd w, int row, unsigned code, int thumb);
// A key on row r's scroll bar (ZMX_COL_VALUE) or state list (ZMX_COL_STATE).
void Case_sim_key(host_wnd w, int row, int col, int vk, bool shift);
// A typed character on row r's scroll bar.
void Case_sim_char(host_wnd w, int row, char c);
// Entry n (from 0) chosen in row r's state list; false when there is none.
bool Case_sim_choose_state(host_wnd w, int row, int n);
void Case_sim_next_focus(host_wnd w, bool backwards);
void Case_sim_close_box(host_wnd w);
