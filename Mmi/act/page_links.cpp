// Small enter functions that adapt a screen to the equipment shown: the
// next-page link, a context entry, the time fields of relative schedules,
// dialog widths and who may edit.
#include "Mmi/act/page_links.h"

#include "Database/dimkinds.h"
#include "Database/engine/db.h"
#include "Database/engine/index_codes.h"
#include "Database/hooks/hooks.h"
#include "Database/pnums.h"
#include "Mmi/act/act_common.h"
#include "Mmi/act/alarm_act.h"
#include "Mmi/act/gn_routines.h"
#include "Mmi/act/list_builders.h"
#include "Mmi/core/fld_value.h"
#include "Mmi/core/msg_line.h"
#include "Mmi/core/screen_state.h"
#include "Mmi/edit/edit_state.h"
#include "Mmi/mmi_ids.h"
#include "Mmi/objects/moi.h"
#include "Mmi/objects/screen_rec.h"
#include "alarms/alarm_config_list.h"

namespace {

// Schedule type of a relative schedule: its on and off times are durations.
constexpr int32_t SCHED_RELATIVE = 11;
// Rows of the rail-heat relay and status lists.
constexpr int32_t RAIL_ROWS = 15;
constexpr int32_t RAIL_MAIN_ROWS = 6;
constexpr int32_t CLASS_CIRCUIT = 9;

int32_t Ctx(int32_t p) { return Db_getval(p, IDX_CTX, edit_state.cur_dim); }
int32_t Ah(int32_t p) { return Db_getval(p, edit_state.cur_dim[DK_AH]); }

// Next page of the shown screen (NN * 10000 + NNNN), 0 cuts it.
void Next_page(int32_t number) {
  const int id = number > 0 ? Find_screen_moi(number) : 0;
  edit_state.scr_hdr.next_page = static_cast<uint16_t>(id > 0 ? id : 0);
}

int32_t Pages_of(int32_t rows, int32_t per_page) {
  return rows > 0 ? (rows + per_page - 1) / per_page : 1;
}

// Every point of one node type, twelve a page; the type goes with the list.
// PgDn ends on the page of the last point.
void Node_point_list(point_type type) {
  Call_enter_func(ENF_Set_per_page_to_12);
  Build_bdpt_list(type, "", 0, true);
  Gl_putval(Pt_row(type), list_nodetype, 2);
}

void To_duration(v_fld& f) {
  f.token = TKN_DURATION;
  f.width = 6;
}

}  // namespace

void Set_pgdn_to_neutral_zone_cfg(int) {
  const int32_t sg = edit_state.cur_dim[DK_SG];
  const int32_t n = Ctx(rfcp_num_of_comp);
  for (int32_t i = 1; i <= n; i++)
    if (Db_getval(rfcp_inv_cntl_type, sg, i) != 0) {
      Next_page(0);
      return;
    }
}
void Init_condenser_NZ_screen(int) {
  if (Ctx(rfcd_cntl_mthd) == 1) Next_page(SCR_01_1032);
}
// Dump-valve schedules of the rack's evaporative condenser, two a page:
// PgDn ends on the page of the last one (none are listed while the valve is
// not on schedule).
void Init_dump_valve_schedules(int) {
  Call_enter_func(ENF_Set_per_page_to_2);
  List_ends_on_page(Ctx(rfcd_evap_dump_vlv_sched_enabl) ? Ctx(rfcd_evap_dump_vlv_num_scheds) : 0);
}
void Init_evap_cond_NZ_screen(int) {
  if (Ctx(rfcd_cntl_mthd) == 1) Next_page(SCR_01_1020);
}
void Init_cond_NZ_screen(int) {
  if (Condition_holds(VIF_Condenser_evaporative)) Next_page(SCR_01_1020);
}
// Two light schedules fit the first page: the second is skipped.
void DEGM_More_light_sched(int) {
  if (Ctx(rfdm_lite_num_of_scheds) <= 2) Next_page(SCR_01_1085);
}
void Init_RTC_heat_config_screen(int) {
  if (Ah(hvht_num_of_aux_heat_stages) == 0) Next_page(0);
}
void Init_RTC_cool_config_screen(int) {
  if (Ah(hvcl_num_of_cool_stages) == 0) Next_page(0);
}

// One page per controller schedule; a relative schedule's times are
// durations.
void Prepare_hvac_zevoz_sched(int) {
  int32_t* d = edit_state.cur_dim;
  d[DK_CTSCH] = screen_state.page_num;
  for (int i = 0; i < Num_v_flds(); i++) {
    v_fld& f = edit_state.v_flds[i];
    if (f.token != TKN_TIME) continue;
    int32_t s = 0;
    if (f.pnum == hvac_ct_schedule1_on_times || f.pnum == hvac_ct_schedule1_off_times) s = 1;
    else if (f.pnum == hvac_ct_schedule2_on_times || f.pnum == hvac_ct_schedule2_off_times) s = 2;
    if (s && Db_getval(hvac_ct_sched_type, IDX_CTX_NTH, d, s) == SCHED_RELATIVE) To_duration(f);
  }
  if (screen_state.page_num >= Ctx(rtc_num_of_scheds) + 1) Next_page(0);
}
void Prepare_hvac_rtc_sched(int) {
  const int32_t ah = edit_state.cur_dim[DK_AH];
  for (int i = 0; i < Num_v_flds(); i++) {
    v_fld& f = edit_state.v_flds[i];
    if (f.token == TKN_TIME && Db_getval(rtc_sched_type, ah, f.o) == SCHED_RELATIVE) To_duration(f);
  }
}

void Set_modem_brand(int) { edit_state.cur_dim[DK_MB] = Db_getval(comm_modem_brand) + 1; }
void init_leak(int) { edit_state.cur_dim[DK_LEAK] = Ctx(rfct_leak_monitor); }

// A zone without relays has no relay line: the dimmer line moves up.
void Adjust_Dimmer_Output_Row(int) {
  if (Db_getval(lite_num_of_relays, edit_state.cur_dim[DK_LZ]) != 0) return;
  for (int i = 0; i < Num_v_flds(); i++) {
    v_fld& f = edit_state.v_flds[i];
    if (f.row == 9 && f.col > 19) f.row = 8;
  }
}

// The local menu's lines are widened for the longer texts of this build.
// Only the dialog's own fields change, from their source layout (the dialog
// was laid out once already when it opened).
void Init_local_menu_dialog(int) {
  const screen_rec* d = edit_state.dialog_screen;
  if (!d) return;
  f_fld* ff = edit_state.f_flds + edit_state.dlg_f_fld_offset;
  v_fld* vf = edit_state.v_flds + edit_state.dlg_v_fld_offset;
  Unpack_f_flds(ff, d);
  Unpack_v_flds(vf, d);
  auto widen = [](uint8_t& w) {
    if (w == 19) w = 26;
    else if (w == 22) w = 29;
  };
  for (int i = 0; i < d->f_count; i++) widen(ff[i].width);
  for (int i = 0; i < d->v_count; i++) {
    widen(vf[i].width);
    for (uint8_t& l : vf[i].links)
      if (l != 0xFF) l = static_cast<uint8_t>(l + edit_state.dlg_v_fld_offset);
  }
  Layout_dialog();
}
void Init_help_dialog(int) { return; }
void Init_search_dialog(int) { return; }

// Manual defrost may be open to every user by the system setting.
void Check_allow_manual_defrost(int) {
  if (!Db_getval(syst_allow_unauth_man_defr)) return;
  edit_state.scr_hdr.auth = 0;
  edit_state.edit_denied_phrase = 0;
}
void InitStepFlags(int) {
  screen_state.enabStepCnfg = 1;
  hooks_state.stepParmChngd = 0;
}
void Init_Step_AoPredef_Flags(int i) {
  if (Condition_holds(VIF_VO_is_stepper_module)) InitStepFlags(i);
}
// The initialisation range never passes the last air handler.
void Init_RTC_init_dialog(int) {
  const int32_t n = Db_getval(hvac_num_of_ahu);
  if (Db_getval(octl_init_stop) > n) Gl_putval(n, octl_init_stop);
  const int32_t stop = Db_getval(octl_init_stop);
  if (Db_getval(octl_init_start) > stop) Gl_putval(stop, octl_init_start);
}

// The page of a circuit's evaporator controller lists its four points and
// prepares the alarm editor for the circuit's case; coming back from the
// alarm page keeps the list built there.
void Init_OVEX_Velkorcircuit_cfg(int) {
  int32_t* d = edit_state.cur_dim;
  const int32_t sg = d[DK_SG], ct = d[DK_CT], ca = d[DK_CA];
  const int32_t points[] = {Db_getval(rfct_case_temp, sg, ct, ca),
                            Db_getval(rfct_mon_defr_oi, sg, ct), Db_getval(rfct_clean_oi, sg, ct),
                            Db_getval(rfct_mon_digi_oi, sg, ct)};
  constexpr int32_t n = sizeof points / sizeof points[0];
  Db_putval(n, list_mmi_bp, 1);
  for (int32_t i = 0; i < n; i++) Db_putval(points[i], list_mmi_bp, i + 2);
  screen_state.lists.bdpt_list_len = n;
  Gl_putval(CLASS_CIRCUIT, list_class);
  Gl_putval(Ctx(rfct_type), list_type, 1);
  Gl_putval(sg, list_dim1);
  Gl_putval(sg, list_arg1, 1);
  Gl_putval(ct, list_arg2, 1);
  Gl_putval(ca, list_arg3, 1);
  screen_state.flds_per_page = 1;
  if (Screen_number(screen_state.previous_screen) != SCR_01_1059) Build_device_alarm_list(d);
}

// Rail heat: its relays are the points whose owner tag is "RL" (the
// sensors are single points that carry no owner tag, so a list of inputs by
// that tag would always be empty). The main page shows the relays six a page.
void Init_rail_heat_config(int) {
  screen_state.flds_per_page = RAIL_MAIN_ROWS;
  Build_bdpt_list(PT_RO, "RL", 0, true);
  Gl_putval(screen_state.lists.bdpt_list_len, list_count);
}
void Init_rail_heat_relays(int) {
  screen_state.flds_per_page = RAIL_ROWS;
  Build_bdpt_list(PT_RO, "RL", 0, true);
  Gl_putval(screen_state.lists.bdpt_list_len, list_count);
  screen_state.total_pages = Pages_of(screen_state.lists.bdpt_list_len, RAIL_ROWS);
}
void Init_rail_heat_settings(int) {
  screen_state.flds_per_page = 5;
  screen_state.total_pages = Pages_of(Db_getval(rail_relay_count), 5);
}
void Init_rail_heat_status(int) {
  screen_state.flds_per_page = RAIL_ROWS;
  screen_state.total_pages = Pages_of(Db_getval(rail_relay_count), RAIL_ROWS);
}

void Init_bdpt_CT(int) { Node_point_list(PT_CT); }
void Init_bdpt_CR(int) { Node_point_list(PT_CR); }
void Init_CT_comm_status(int) { Build_comm_status_list(PT_CT); }
// A device's settings page asks again whether to upload its file.
void Init_ext_cfg(int) { screen_state.ask_upload = 0; }
