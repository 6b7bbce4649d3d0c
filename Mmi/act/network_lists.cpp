// The enter functions of the network status screens: the communication
// status rows of every module, controller, node and calculated point, the
// duplicate-address list and the module count of one I/O controller.
#include "Database/engine/db.h"
#include "Database/pnums.h"
#include "Mmi/core/dup_nodes.h"
#include "Mmi/core/fld_value.h"
#include "Mmi/core/scr_fn.h"
#include "Mmi/core/screen_state.h"

namespace {

constexpr int T_RCO = 20, T_CTL = 21, T_GENERIC = 16;

// Highest node address of a node type (the generic type reaches 199).
int Max_address(int t) { return t == T_GENERIC ? 199 : 99; }

void Add_row(int t, int u, int c, int p) {
  screen_lists_rec& l = screen_state.lists;
  if (l.bdpt_list_len >= BDPT_LIST_MAX) return;
  bdpt_row& r = l.bdpt_list[l.bdpt_list_len++];
  r = bdpt_row{};
  r.idx1 = static_cast<uint8_t>(u);
  r.idx2 = static_cast<uint8_t>(c);
  r.idx3 = static_cast<uint8_t>(p);
  r.node_type = static_cast<uint8_t>(t);
}

int32_t Plane1(int t, int a) { return Db_getval(dbsy_point_count, 1, t + 1, a); }

}  // namespace

// Every module of the I/O controllers, the controllers, the nodes of each
// type in type order and the calculated points, 15 rows a page.
void Init_comm_offline(int) {
  screen_state.flds_per_page = 15;
  screen_state.lists.bdpt_list_len = 0;
  for (int a = 1; a <= 99; a++) {
    if (!Plane1(T_RCO, a)) continue;
    for (int m = 1; m <= 9; m++)
      if (Db_getval(dbsy_point_count_mod, 1, m, a)) Add_row(T_RCO, a, m, 0);
  }
  for (int a = 1; a <= 199; a++)
    if (Plane1(T_CTL, a)) Add_row(T_CTL, a, 10, 0);
  for (int t = 0; t <= 16; t++)
    for (int a = 1; a <= Max_address(t); a++)
      if (Plane1(t, a)) Add_row(t, a, 0, 0);
  for (int p = 1; p <= 96; p++) {
    const int32_t t = Db_getval(dbsy_cal_node_type, p);
    if (t != 0xFF) Add_row(t, 0, 0, p);
  }
}

void Init_IO_Duplicates(int) {
  Find_dup_node_addrs(screen_state.dup_node_list, &screen_state.numDupes);
  screen_state.flds_per_page = 12;
  if ((screen_state.page_num - screen_state.page_offset) * screen_state.flds_per_page >=
      screen_state.numDupes - 1)
    Clear_next_page();
}

// The module count of the selected I/O controller: the larger of the count
// it reports and the highest module position with points.
void Init_Rivo_Details(int) {
  const int a = Db_getval(list_dim1);
  int count = 0;
  if (a >= 1 && a <= 99) {
    uint8_t st[12] = {};
    Db_geta(st, dbsy_rivo_status, a);
    count = st[10];
    for (int k = 9; k >= 1; k--) {
      if (Db_getval(dbsy_point_count_mod, 2, k, a) == 0) continue;
      if (k > count) count = k;
      break;
    }
  }
  Db_putval(count, list_count);
}

// The listed point of the row becomes the one point of list_bpindex (the
// run-time screen of a relay output, the alarm lists of one point).
void Set_list_bpindex(int) {
  const int32_t k = Fld_o() + Get_page_index() * screen_state.flds_per_page;
  Db_putval(1, list_count);
  Db_putval(Db_getval(list_mmi_bp, k + 1), list_bpindex, 1);
}
