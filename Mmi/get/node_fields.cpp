// Node addresses and point names of list rows, and the buttons that act on
// the node behind a row.
#include <cstdio>

#include "Database/engine/bp_addr.h"
#include "Database/engine/db.h"
#include "Database/engine/index_codes.h"
#include "Database/pnums.h"
#include "Mmi/core/scr_fn.h"
#include "Mmi/core/screen_state.h"
#include "Mmi/mmi_ids.h"
#include "slib/phrase.h"

namespace {

constexpr int REL_BDPT_NUM = 0;  // relative parameter: the point's stored number
// Fields on a parameter of either panel class take the real type from the row, and the panel count
// adds both.
constexpr int T_PANEL = 7, T_PANEL2 = 14;
constexpr int PARM_INFO_PCLASS = 9;

// The rows of these fields follow the page index always.
int32_t Row() { return Fld_o() + Get_page_index() * screen_state.flds_per_page; }
int32_t List_elem(int32_t pnum, int32_t e) { return e < 0 ? 0 : Db_getval(pnum, e + 1); }
int32_t Map() { return edit_state.global_v_fld ? edit_state.global_v_fld->pnum : 0; }

// Takes a 0-based row, while Row() counts from 1, hence the - 1 in the callers. Rows outside the
// list give a null pointer.
const bdpt_row* Bdpt_row(int32_t r) {
  return r >= 0 && r < screen_state.lists.bdpt_list_len ? &screen_state.lists.bdpt_list[r]
                                                        : nullptr;
}

void Show_value(int32_t v) { Set_fld_int(v, true); }

// The button of a row: reachable only when its point lies on a node.
void Nav_button(bool on_node) {
  v_fld* f = edit_state.global_v_fld;
  if (!f) return;
  f->N = on_node ? 1 : 0;
  edit_state.fld_val_buf.kind = KIND_TEXT;
  Set_fld_text(Get_phrase(f->phrase));
}

}  // namespace

// A list_type of 1 names a circuit by its inputs, found from g and c; k and pnum are then unused.
// Any other type names point k, with its point type taken from the class of pnum.
void Format_list_point_name(char* out, size_t size, int list_type, int32_t k, int32_t pnum, int g,
                            int c) {
  if (size == 0) return;
  out[0] = '\0';
  if (list_type == 1) {
    struct source {
      int32_t map;
      bool analog;
    };
    // The order is the precedence: the first input with a nonzero assignment supplies the name.
    // The case temperature below is tried before all of them.
    const source order[] = {
        {rfct_mon_defr_oi, false}, {rfct_clean_oi, false}, {rfct_mon_digi_oi, false}};
    if (Db_getval(rfct_case_temp, g, c, 1) != 0) {
      Db_gets(out, anlg_name, rfct_case_temp, g, c, 1);
      return;
    }
    for (const source& s : order) {
      if (Db_getval(s.map, g, c) == 0) continue;
      Db_gets(out, digi_name, s.map, g, c);
      return;
    }
    // Reached only when the circuit has none of the four inputs assigned.
    snprintf(out, size, "err");
    return;
  }
  Db_bp_device_name(out, size, Pt_of_row(Db_parm_info(PARM_INFO_PCLASS, pnum)), k);
}

void Get_octl_addr_via_bdpt_list(int) {
  const bdpt_row* b = Bdpt_row(Row() - 1);
  // The entry's three indices address the field's parameter, and the relative parameter gives the
  // number stored for that point. A row without an entry shows 0.
  Show_value(b ? Db_getval(REL_BDPT_NUM, Map(), b->idx1, b->idx2, b->idx3) : 0);
}

void Get_octl_addr_via_list_mmi_bp(int) {
  const int32_t r = Row();
  // Circuit rows show the circuit number in the address column and need no point lookup.
  if (List_elem(list_type, r) == 1) {
    Show_value(List_elem(list_circ, r));
    return;
  }
  int t = Db_parm_info(PARM_INFO_PCLASS, Map());
  // For a panel parameter the class does not settle which of the two types the row's point has, so
  // the list's own type is used.
  if (t == T_PANEL || t == T_PANEL2) t = List_elem(list_nodetype, r);
  bp_addr a{};
  // A point that cannot be resolved shows 0.
  Show_value(Db_bp_from_bpidx(&a, Pt_of_row(t), List_elem(list_mmi_bp, r)) ? a.node : 0);
}

void Get_octl_addr_via_cur_dim(int) {
  Show_value(Db_getval(REL_BDPT_NUM, Map(), IDX_CTX, edit_state.cur_dim));
}

void Get_octl_addr_via_evap_list(int) {
  const int32_t e = screen_state.lists.current_evaporator;
  // The list is used from entry 1 up to and including EVAP_LIST_MAX, and 0 means none is selected.
  if (e < 1 || e > EVAP_LIST_MAX) {
    Show_value(0);
    return;
  }
  const evap_row& v = screen_state.lists.evap_list[e];
  Show_value(Db_getval(REL_BDPT_NUM, Map(), v.group, v.circuit, v.section));
}

void Get_octl_name_via_list_mmi_bp(int) {
  const int32_t r = Row();
  char t[48];
  // All four lists are read at the same row, so they must be filled in step.
  Format_list_point_name(t, sizeof t, List_elem(list_type, r), List_elem(list_mmi_bp, r), Map(),
                         List_elem(list_rack, r), List_elem(list_circ, r));
  Set_fld_text(t);
}

void Set_octl_nav_via_bdpt_list(int) {
  const bdpt_row* b = Bdpt_row(Row() - 1);
  bp_addr a{};
  // The null test comes first because the lookup uses the entry's indices. A point that resolves
  // but has node 0 counts as not on a node.
  Nav_button(b && Db_getbpaddr(&a, Map(), b->idx1, b->idx2, b->idx3) == DB_AOK && a.node != 0);
}

void Set_octl_nav_via_cur_dim(int) {
  bp_addr a{};
  Nav_button(Db_getbpaddr(&a, Map(), IDX_CTX, edit_state.cur_dim) == DB_AOK && a.node != 0);
}

void Get_light_panel_node_count(int) {
  // The counts are stored by type plus one, so these are elements 8 and 15.
  Show_value(Db_getval(dbsy_board_count, T_PANEL + 1) + Db_getval(dbsy_board_count, T_PANEL2 + 1));
}
