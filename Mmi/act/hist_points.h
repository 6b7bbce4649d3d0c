// What the history screens share about logged points: the parameter and
// indices a history row stands for, list membership of a parameter, and the
// equipment history set-up with its window steps.
#pragma once
#include <cstdint>

// A history row resolved to the equipment value it logs: board points and
// nodes stand for the parameter they are assigned to (the board map), plain
// rows for their own parameter. n: dimension count of p (-1 unknown).
struct hist_row_ref {
  int32_t p;
  int32_t d[3];
  int n;
  int32_t own_p;  // the row's own hist_ldp_param_num
  int nt;         // the row's node type
  uint8_t args[3];
};
// Row r (1..600) as stored; false for a free row.
bool Hist_row_in_use(int r);
void Resolve_hist_row(int r, hist_row_ref* out);

bool Pnum_in(int32_t p, const int32_t* list, int count);
template <int N>
bool Pnum_in(int32_t p, const int32_t (&list)[N]) {
  return Pnum_in(p, list, N);
}
// n = 1: d1 = a; 2: also d2 = b; 3: also d3 = c; any other n never.
bool Dims_match(const hist_row_ref& r, int n, int32_t a, int32_t b, int32_t c);

// Membership of history row index (0-based) for one history level and pass
// (1 or 2) of the graph set-up.
bool Match_case_history_point(int row, int pass, int level, int sg, int ct, int ca, int sc);
bool Match_rack_history_point(int row, int pass, int level, int rk, int sg, int cp);
bool Match_hvac_history_point(int row, int pass, int level, int ah);
bool Match_lite_history_point(int row, int pass, int level, int lz);

// The displayed window one step back (forward 0) or forward.
void Step_history_start(uint8_t forward);

// Membership of history row r (1..600) in the display configuration of the
// equipment in the screen context, for one history level.
bool Is_case_history_point(int r, int level);
bool Is_rack_history_point(int r, int level);
bool Is_hvac_history_point(int r, int level);
bool Is_lite_history_point(int r, int level);

// The automatic view's previous and next points of the same node type (the
// history screens' Previous and Next keys).
void Set_hist_display_auto_prev(int);
void Set_hist_display_auto_next(int);
