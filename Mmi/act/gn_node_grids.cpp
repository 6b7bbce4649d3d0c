// Enter functions of the network-node grids (interface-module gateways,
// their devices, generic devices, I/O controllers) and the configuration
// grids of generic devices, with the dynamic list of the grid's editor.
#include <cstdio>
#include <cstring>

#include "Database/dimkinds.h"
#include "Database/engine/db.h"
#include "Database/engine/dict.h"
#include "Database/engine/dim_sizes.h"
#include "Database/engine/index_codes.h"
#include "Database/pnums.h"
#include "Mmi/act/gn_routines.h"
#include "Mmi/core/fld_value.h"
#include "Mmi/core/screen_state.h"
#include "Mmi/edit/edit_state.h"
#include "Mmi/edit/grid.h"
#include "Mmi/mmi_ids.h"
#include "Mmi/shared/gn_desc.h"
#include "slib/point_types.h"

namespace {

constexpr int NODE_ROWS = 120;   // node-database rows
constexpr int GN_SUBNET = 18;    // subnet of generic devices
constexpr int RIVO_SUBNET = 16;  // subnet of I/O controllers
constexpr int NO_ROW = 255;
constexpr int COUNT_SET = 2;  // dbsy_point_count set of configured points
constexpr int32_t TAB_STYLE = 27;

int32_t& Ctx(int kind) { return edit_state.cur_dim[kind]; }

// A field of node-database row i (0-based); the unit keeps some of them
// once for all rows.
int32_t Row_value(int32_t pnum, int i) {
  const parm_def* d = Db_parm_def(pnum);
  return d && d->ndims > 0 ? Db_getval(pnum, i + 1) : Db_getval(pnum);
}

void Row_text(char* out, int size, int32_t pnum, int i) {
  char t[32] = "";
  Db_gets(t, pnum, i + 1);
  std::snprintf(out, static_cast<size_t>(size), "%s", t);
}

int Node_rows() {
  const int n = Db_getval(ndb_no_nodes);
  return n < 0 ? 0 : n > NODE_ROWS ? NODE_ROWS : n;
}

// list_arg1: element 0 the count, elements 1.. the rows.
void Set_arg1(int e, int32_t v) { Gl_putval(v, list_arg1, e + 1); }

}  // namespace

void Init_gateway_Grid(int) {
  int n = 0;
  const int rows = Node_rows();
  for (int i = 0; i < rows && n < DIM_CLIST - 1; i++) {
    char id[16];
    Row_text(id, sizeof id, ndb_generic_model_id, i);
    if (std::strcmp(id, "Q71R0046") != 0 && std::strcmp(id, "Q71R0047") != 0) continue;
    ++n;
    Set_arg1(n, i);
    Gl_putval(i, list_arg2, n);
  }
  Gl_putval(n, list_count);
  Set_arg1(0, n);
}

void Init_PI_devices_Grid(int) {
  Call_enter_func(ENF_Set_per_page_to_16);
  const int32_t gw = Ctx(DK_GW);
  const int32_t gateway = gw >= 1 && gw <= DIM_CLIST ? Db_getval(list_arg2, gw) : -1;
  const int rows = Node_rows();
  int n = 0;
  for (int a = 1; a <= 199; a++)
    for (int i = 0; i < rows; i++) {
      if (Row_value(ndb_addr, i) != a || Row_value(ndb_gateway, i) != gateway) continue;
      Set_arg1(++n, i);
      break;  // one row per address: the first
    }
  Gl_putval(n, list_count);
  Set_arg1(0, n);
}

void Init_GN_Grid(int) {
  Call_enter_func(ENF_Set_per_page_to_16);
  int found[NODE_ROWS];
  int n = 0;
  const int rows = Node_rows();
  for (int i = 0; i < rows; i++)
    if (Row_value(ndb_subnet, i) == GN_SUBNET) found[n++] = i;
  // By address, the first row of equal addresses first.
  for (int k = 0; k < n; k++) {
    int best = k;
    for (int j = k + 1; j < n; j++)
      if (Row_value(ndb_addr, found[j]) < Row_value(ndb_addr, found[best])) best = j;
    const int row = found[best];
    for (int j = best; j > k; j--) found[j] = found[j - 1];
    found[k] = row;
    Set_arg1(k + 1, row);
  }
  Gl_putval(n, list_count);
  Set_arg1(0, n);
}

void Init_Rivo_Grid(int) {
  Call_enter_func(ENF_Set_per_page_to_16);
  if (Db_getval(syst_QX_cpu_type) == 0) Gl_putval(NO_ROW, ndb_node_to_idx, IDX_ALL, IDX_ALL);
  int n = 0;
  for (int a = 1; a <= 99 && n < DIM_CLIST - 1; a++) {
    const bool points = Db_getval(dbsy_point_count, COUNT_SET, Pt_row(PT_RCO) + 1, a) != 0;
    if (!points && Db_getval(ndb_node_to_idx, RIVO_SUBNET, a) == NO_ROW) continue;
    Set_arg1(++n, a);
  }
  Gl_putval(n, list_count);
}

int Grid_tab_style() { return TAB_STYLE; }

void Init_grid_dyn_list(int) {
  const grid_rec* g = Get_grid_current();
  if (!g) return;
  const int i = g->cur_row - g->top_row;
  if (i < 0 || i >= GRID_ROWS || g->columns < 2) return;
  const int j = g->rows[i].value[1];
  if (j < 0 || j >= NODE_ROWS) return;
  const int32_t s = Ctx(DK_DFILE);
  Gl_putval(s, octl_generic_drop_list_file, j + 1);
  Gl_putval(Gn_list_number(static_cast<int>(s) - 1, j), octl_generic_drop_list_idx, j + 1);
}
