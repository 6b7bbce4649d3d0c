// The walks of the refrigeration pass. Racks 1..5 in order, skipping racks
// that do not exist, until refr_num_of_racks existing racks were visited;
// the groups of a rack in position order; compressors and circuits 1..count.
// Each walk stores the equipment in the current-equipment globals and `dims`
// before calling f.
#pragma once
#include "Database/engine/db.h"
#include "Database/pnums.h"
#include "control/refr/refr_ctx.h"

template <class F>
void For_each_rack(F f) {
  int want = Db_getval(refr_num_of_racks);
  int seen = 0;
  for (int r = 1; r <= 5 && seen < want; r++) {
    if (Db_getval(refr_rack_exists, r) == 0) continue;
    seen++;
    Set_current_rack(r);
    f(r);
  }
}

template <class F>
void For_each_group(int r, F f) {
  int n = Db_getval(refr_num_of_sctn_grps_per_rack, r);
  if (n > 5) n = 5;
  for (int pos = 1; pos <= n; pos++) {
    int g = Db_getval(refr_sctn_grp_index, r, pos);
    // An unassigned position names no group.
    if (g < 1 || g > 5) continue;
    Set_current_rack(r);
    Set_current_group(g);
    f(g);
  }
}

template <class F>
void For_each_compressor(int g, F f) {
  int n = Db_getval(rfcp_num_of_comp, g);
  if (n > 9) n = 9;
  for (int c = 1; c <= n; c++) {
    Set_current_group(g);
    Set_current_compressor(c);
    f(c);
  }
}

template <class F>
void For_each_circuit(int g, F f) {
  int n = Db_getval(rfct_num_of_circuits, g);
  if (n > 40) n = 40;
  for (int c = 1; c <= n; c++) {
    Set_current_group(g);
    Set_current_circuit(c);
    f(c);
  }
}
