// The enter functions of the network status screens: the duplicate-address
// list and the module count of one I/O controller (the communication status
// rows are built in comm_status.cpp).
#include "Database/engine/db.h"
#include "Database/pnums.h"
#include "Mmi/core/dup_nodes.h"
#include "Mmi/core/fld_value.h"
#include "Mmi/core/scr_fn.h"
#include "Mmi/core/screen_state.h"
#include "Mmi/mmi_ids.h"

void Init_overview(int);

void Init_IO_Duplicates(int i) {
  Init_overview(i);
  Find_dup_node_addrs(screen_state.dup_node_list, &screen_state.numDupes);
  Call_enter_func(ENF_Set_per_page_to_12);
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
