// The enter functions of the screens that pick field nodes for an operation
// (schedule membership, settings copy, initialisation, upload), browse the
// global schedules and holidays, and rescan the controllers reached through
// the SNMP and interface-module gateways.
#include <cstring>

#include "Database/dimkinds.h"
#include "Database/engine/db.h"
#include "Database/engine/dim_sizes.h"
#include "Database/engine/index_codes.h"
#include "Database/pnums.h"
#include "Mmi/act/act_common.h"
#include "Mmi/act/alarm_act.h"
#include "Mmi/act/list_builders.h"
#include "Mmi/core/fld_value.h"
#include "Mmi/core/keys.h"
#include "Mmi/core/msg_line.h"
#include "Mmi/core/net_link.h"
#include "Mmi/core/screen_state.h"
#include "Mmi/draw/redraw.h"
#include "Mmi/edit/edit_state.h"
#include "Mmi/mmi_ids.h"
#include "Mmi/objects/moi.h"
#include "Mmi/shared/gn_desc.h"
#include "slib/task_ids.h"

extern uint8_t send_rescan_msg;
extern uint8_t cfg_snmps[120];
// Set by the pack and evaporator configuration to tick their device on the
// next build of the initialisation or upload list.
uint8_t init_check_flag, upload_check_flag;
// Whether the copy, initialisation and upload lists ask before uploading
// (the generic parameter lists keep it).

namespace {

constexpr int32_t CATEGORY_PACK = 2;
constexpr int GATEWAYS = 4, GW_LIST = 10, GW_ID_BYTES = 6;
constexpr int OMBRA_REPEAT = 11;

int ombra_runs = 0;

bool New_screen() { return lcd_state.refresh_mode == 5; }
bool First_entry() { return screen_state.previous_screen != edit_state.current_screen; }

int32_t Pages(int32_t rows, int32_t per) { return per > 0 ? (rows + per - 1) / per : 1; }

void Set_pages(int32_t rows) { screen_state.total_pages = Pages(rows, screen_state.flds_per_page); }

int32_t Listed(int32_t r) { return Db_getval(list_mmi_bp, r + 1); }
int32_t List_len() { return Db_getval(list_mmi_bp, 1); }

// Replaces list_mmi_bp with the given rows (the rest of the list cleared).
void Put_list(const uint8_t* rows, int32_t n) {
  Db_putval(0, list_mmi_bp, IDX_RANGE, 1, DIM_CLIST);
  Db_putval(n, list_mmi_bp, 1);
  for (int32_t r = 1; r <= n; r++) Db_putval(rows[r - 1], list_mmi_bp, r + 1);
  screen_state.lists.bdpt_list_len = static_cast<uint8_t>(n);
}

bool Has_address(int32_t d) {
  const int32_t code = Db_getval(dbsy_octl_gn_bdpt_num, IDX_BPINDEX, d);
  return code != 0 && code != BP_FREE;
}

// The initialisation and upload lists: the generic devices that have an
// address and a description slot; the check flag ticks the context's device.
void Init_operation_list(int32_t ticks, int32_t counter, uint8_t& check_flag) {
  // A new list starts with nothing marked, its "all" mark too (list_dim1 is
  // left over from whichever screen used it last).
  if (First_entry() && screen_state.page_num == 1) {
    Db_putval(0, ticks, IDX_ALL);
    Db_putval(0, list_dim1);
  }
  screen_state.ask_upload = 0;
  edit_state.cur_dim[DK_SECT] = 1;
  screen_state.flds_per_page = 13;
  Build_bdpt_list(GN_PTYPE, "", 0, false);
  const int32_t n = List_len();
  Db_putval(n, list_count);
  Db_putval(0, counter, 1);
  uint8_t kept[DIM_CLIST];
  int32_t k = 0;
  for (int32_t r = 1; r <= n && k < DIM_CLIST; r++) {
    const int32_t d = Listed(r);
    if (!Has_address(d) || Gn_slot_of_node(d) < 0) continue;
    kept[k++] = static_cast<uint8_t>(d);
    if (check_flag && d == edit_state.cur_dim[DK_OCTL]) Db_putval(d, ticks, k);
  }
  Put_list(kept, k);
  Db_putval(k, list_count);
  Db_putval((Db_getval(counter, 1) | k << 8) & 0xFFFF, counter, 1);
  Set_pages(k);
  check_flag = 0;
}

// The devices a schedule may drive, by its use, into list_mmi_bp.
void Build_GSP_node_list() {
  Call_enter_func(ENF_Set_per_page_to_12);
  const int32_t usage = Db_getval(gsp_usage, edit_state.cur_dim[DK_GSP]);
  if (usage == 2) Build_bdpt_list(GN_PTYPE, "RK|SG|AH", 0, false);
  else if (usage >= 1 && usage <= 5) {
    Build_bdpt_list(GN_PTYPE, "RK|SG", 0, false);
    // Pack controllers follow no case schedule.
    const int32_t n = List_len();
    uint8_t kept[DIM_CLIST];
    int32_t k = 0;
    for (int32_t r = 1; r <= n; r++) {
      const int32_t d = Listed(r);
      Db_putval(d, list_mmi_bp2, r + 1);
      const int s = Gn_slot_of_node(d);
      if (s < 0 || (Gn_category(s, 1) & CATEGORY_PACK)) continue;
      kept[k++] = static_cast<uint8_t>(d);
      Db_putval(0, list_type, k);
    }
    Db_putval(n, list_mmi_bp2, 1);
    Put_list(kept, k);
  } else Build_bdpt_list(GN_PTYPE, "", 0, false);
  Db_putval(List_len(), list_count);
  Set_pages(List_len());
}

}  // namespace

// The list pages on through itself; PgDn stops on the page with the last
// device.
void Init_GSP_node_list(int) {
  Build_GSP_node_list();
  List_ends_on_page(List_len());
}

// The schedule's own page builds the list too, but its PgDn leads to the
// list whatever its length.
void Init_sched_detail(int) {
  const int id = Find_screen_moi(SCR_14_0102);
  if (id && edit_state.current_screen == Get_screen_rec(id)) Db_putval(0, list_dim1);
  Build_GSP_node_list();
}

void Init_GSP_list(int) {
  screen_state.flds_per_page = 15;
  Set_pages(Db_getval(gsp_count));
}

void Init_holidays(int) {
  Call_enter_func(ENF_Set_per_page_to_3);
  int32_t set = 0;
  for (int h = 1; h <= DIM_HD; h++) set += Db_getval(syst_hol_config, h) != 0;
  Set_pages(set);
}

void Init_copy_node_list(int) {
  screen_state.ask_upload = 0;
  edit_state.cur_dim[DK_SECT] = 1;
  screen_state.flds_per_page = 13;
  const int hvac = Find_screen_moi(SCR_02_1244);
  const bool on_hvac = hvac && edit_state.current_screen == Get_screen_rec(hvac);
  Build_copy_target_list(First_entry() && screen_state.page_num == 1, screen_state.mmi_cells[0],
                         edit_state.cur_dim[DK_OCTL], edit_state.cur_dim[DK_SG],
                         on_hvac ? 0 : edit_state.cur_dim[DK_CT]);
  Set_pages(Db_getval(list_count));
}

void Init_init_node_list(int) {
  Init_operation_list(octl_init_list, octl_init_type_n_count, init_check_flag);
}

void Init_upload_node_list(int) {
  Init_operation_list(octl_upload_list, octl_upload_type_n_count, upload_check_flag);
}

void Init_rscn_SNMP_node_list(int) {
  screen_state.flds_per_page = 15;
  const int32_t n = Db_getval(smgt_rscn_tot_nodes, 1);
  Db_putval(n, list_mmi_bp, 1);
  Db_putval(n, list_count);
  Set_pages(n);
  if (!screen_state.first_entry_into_page) return;
  std::memset(cfg_snmps, 0xFF, sizeof cfg_snmps);
  int k = 0;
  for (int i = 1; i <= static_cast<int>(sizeof cfg_snmps); i++) {
    const int32_t a = Db_getval(smgt_cfged_node_addr, i);
    if (a != 0xFF) cfg_snmps[k++] = static_cast<uint8_t>(a);
  }
}

void snmp_solvo_upload_nonpnu(int) {
  const int32_t k = Db_getval(smgt_solvo_show_idx);
  const int32_t a = Db_getval(smgt_solvo_lon_address, k);
  if (a == 0) return;
  uint32_t types[32];
  int count = 0;
  Net_get_object_types(types, &count);
  Net_send_ip_list(types, count, MMIT_TASK_ID, a);
  Raise_refresh(4);
}

void Rescan_doit(int) {
  if (!send_rescan_msg) return;
  send_rescan_msg = 0;
  const int prev = Find_screen_moi(SCR_08_0509);
  if (prev && screen_state.previous_screen == Get_screen_rec(prev))
    Open_dialog_screen(Get_screen_rec(Find_screen_moi(SCR_99_0206)), 0);
}

void Init_unknown_node_id(int) {
  screen_state.page_offset = 0;
  screen_state.flds_per_page = 1;
  int32_t n = 0;
  for (int32_t r = 1; r <= DIM_OCTL; r++)
    if (Db_getval(ndb_board_type, r) == 255) Db_putval(r, list_arg1, ++n);
  Db_putval(n, list_count);
}

void Init_ombra200_select_node(int) {
  if (New_screen()) ombra_runs = 0;
  if (ombra_runs == 0) {
    uint8_t selected[GATEWAYS][GW_ID_BYTES];
    for (int g = 0; g < GATEWAYS; g++) Db_geta(selected[g], rscn_ip_neuron_id, g + 1);
    int32_t rows = 0;
    for (int v = 0; v < GW_LIST; v++) {
      uint8_t id[GW_ID_BYTES];
      Db_geta(id, rscn_ip_gw_list_neuron_id, v + 1);
      static const uint8_t zero[GW_ID_BYTES] = {};
      if (std::memcmp(id, zero, GW_ID_BYTES) == 0) break;
      Db_putval(v, list_arg1, ++rows);
      if (New_screen()) {
        bool chosen = false;
        for (int g = 0; g < GATEWAYS && !chosen; g++)
          chosen = std::memcmp(id, selected[g], GW_ID_BYTES) == 0;
        Db_putval(chosen ? 1 : 0, list_arg2, rows);
      }
    }
    Db_putval(rows, list_count);
  }
  if (!edit_state.dialog_screen) screen_state.refresh_callback = Close_log_box_refresh;
  if (++ombra_runs >= OMBRA_REPEAT) ombra_runs = 0;
}
