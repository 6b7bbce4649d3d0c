// Conditions of the alarm outputs and actions: the alarm relays, the output
// components the alarm actions select, the extra action of the S5 kind, the
// comm-alarm level of a listed board point and the phone schedules of the
// dial-out.
#include "Database/dimkinds.h"
#include "Database/engine/bp_addr.h"
#include "Database/engine/db.h"
#include "Database/engine/dim_sizes.h"
#include "Database/pnums.h"
#include "Mmi/core/key_steps.h"
#include "Mmi/core/scr_fn.h"
#include "Mmi/core/screen_state.h"
#include "Mmi/edit/edit_state.h"
#include "Mmi/edit/fld_format.h"
#include "Mmi/mmi_ids.h"
#include "Mmi/objects/moi.h"

namespace {

constexpr int COMPONENTS = 21;
constexpr int FIRST_DIAL = 13, LAST_DIAL = 20;

bool S5() { return Db_getval(acfg_use_s5_extra_action) != 0; }
bool Component_used(int c) {
  for (int k = 1; k <= DIM_AACT; k++)
    if (Db_getval(acfg_action_sel, c, k) != 0) return true;
  return false;
}
int32_t Row_relay() { return Db_getval(glob_alarm_relay, Fld_o()); }

// The comm-alarm level of the board-point list row of the field's item, by
// the screen: a level above 1 runs actions.
int32_t Bdpt_comm_level() {
  const int k = Fld_item() - 1;
  if (k < 0 || k >= screen_state.lists.bdpt_list_len) return 0;
  const bdpt_row& r = screen_state.lists.bdpt_list[k];
  switch (Screen_number(Get_screen_rec(screen_state.current_screen_moi))) {
    case SCR_04_0505: return Db_getval(alms_rco_comm_error, r.idx1, r.idx2);
    case SCR_04_0506: return Db_getval(alms_cal_comm_error, r.idx3);
    case SCR_04_0509: {
      bp_addr bp{};
      const int klass = Db_pt_class(Pt_of_row(r.node_type));
      if (!Db_bp_from_parts(&bp, Pt_of_row(r.node_type), r.idx1, r.idx2, r.idx3) || bp.bpidx == 0 ||
          (klass != 0 && klass != 1))
        return 0;
      return Db_getval(alms_rcv_comm_error, klass + 1, bp.bpidx);
    }
    default: return Db_getval(alms_io_comm_error, r.node_type + 1, r.idx1);
  }
}
bool Bdpt_row_with_action() {
  return Page_row_within(screen_state.lists.bdpt_list_len) && Bdpt_comm_level() > 1;
}
bool Item_needs_action() {
  const int32_t item = Fld_item();
  return item >= 1 && item <= Db_getval(list_count) && Db_getval(list_enable, item) > 1;
}
bool Phone_schedule_active() {
  return Db_getval(comm_phone_sched_type, edit_state.cur_dim[DK_PN], Fld_o()) == 1;
}

}  // namespace

uint8_t Show_alrm_btn_as_items(int) { return Db_getval(acfg_action_show_what) == 0; }
uint8_t Show_alrm_btn_as_uses(int) { return Db_getval(acfg_action_show_what) == 1; }
uint8_t Is_phone_schedule_active(int) { return Phone_schedule_active(); }
uint8_t Is_IP_schedule_active(int id) { return Is_phone_schedule_active(id); }

uint8_t Alrm_rly_used(int) { return Component_used(Fld_o()); }
uint8_t Alrm_rly_not_used(int) { return !Component_used(Fld_o()); }
uint8_t Alrm_rly_used_this_QX(int) { return Row_relay() != 0; }
uint8_t Alrm_rly_not_used_this_QX(int) { return Row_relay() == 0; }
uint8_t Alrm_rly_used_this_QX_and_enabler(int) {
  return Row_relay() != 0 && Db_getval(glob_oab_enable_oi_needed, Fld_o()) != 0;
}
uint8_t Alrm_action_has_repeat(int) {
  for (int c = 1; c <= COMPONENTS; c++) {
    const int32_t stop = Db_getval(acfg_action_stop, c);
    if (stop == 3 || stop == 4) return 1;
  }
  return 0;
}
uint8_t Alrm_action_has_phone_net_print(int) {
  for (int c = FIRST_DIAL; c <= LAST_DIAL; c++)
    if (Component_used(c)) return 1;
  return 0;
}
uint8_t Any_alrm_rly_used_this_QX(int) {
  for (int r = 1; r <= DIM_ALRLY; r++)
    if (Db_getval(glob_alarm_relay, r) != 0) return 1;
  return 0;
}

uint8_t Alrm_has_S5_action(int) { return S5(); }
uint8_t Alrm_has_S5_action_not(int) { return !S5(); }
uint8_t Alarm_list_item_action_has_S5(int) { return Item_needs_action() && S5(); }
uint8_t Alarm_list_item_action_not_S5(int) { return Item_needs_action() && !S5(); }
uint8_t Have_a_bdpt_and_S5_action(int) { return Bdpt_row_with_action() && S5(); }
uint8_t Have_a_bdpt_and_S5_action_not(int) { return Bdpt_row_with_action() && !S5(); }

// The eight case-controller alarm action fields show while the alarm level
// they act for runs actions.
// The action of a listed item's alarm setting.
uint8_t List_bp_fld_direct_action_needed(int) {
  if (!Call_vis_func(VIF_List_count)) return 0;
  const v_fld* f = edit_state.global_v_fld;
  if (!f || f->pnum < alma_lo_superheat_action || f->pnum > alma_sensor_fail_action) return 0;
  const int j = f->pnum - alma_lo_superheat_action;
  return Db_getval(alma_lo_superheat + 2 * j, Db_getval(list_bpindex, 1)) >= 2;
}
