// Enter functions of the schedule screens: how many schedules a page shows,
// whether PgDn leads on and where, the time fields of relative schedules
// (durations, not times of day) and the alarm editor of the pages that
// follow a circuit's schedules.
#include "Database/dimkinds.h"
#include "Database/engine/db.h"
#include "Database/engine/index_codes.h"
#include "Database/pnums.h"
#include "Mmi/act/act_common.h"
#include "Mmi/core/fld_value.h"
#include "Mmi/core/screen_state.h"
#include "Mmi/edit/edit_state.h"
#include "Mmi/mmi_ids.h"
#include "Mmi/objects/moi.h"
#include "alarms/alarm_config_list.h"

namespace {

constexpr int32_t SCHED_RELATIVE = 11;
// Alarm-editor classes and node types of the circuit pages.
constexpr int32_t CLASS_CIRCUIT = 9, CLASS_CASE_CONTROLLER = 0;
constexpr int32_t NODETYPE_CIRCUIT = 2, NODETYPE_CASE_CONTROLLER = 4;

int32_t* Dims() { return edit_state.cur_dim; }
int32_t Ctx(int32_t p) { return Db_getval(p, IDX_CTX, edit_state.cur_dim); }
int32_t Ah(int32_t p) { return Db_getval(p, edit_state.cur_dim[DK_AH]); }
bool Is(int id) { return Condition_holds(id); }

void Next_page(int32_t number) {
  const int id = number > 0 ? Find_screen_moi(number) : 0;
  edit_state.scr_hdr.next_page = static_cast<uint16_t>(id > 0 ? id : 0);
}

// The page shown is the last of k schedules a page for n schedules.
bool Last_page(int32_t k, int32_t n) {
  return (screen_state.page_num - screen_state.page_offset) * k >= n;
}
// k a page; on the last page PgDn goes to `after` (0: stops).
void Schedule_pages(int32_t k, int32_t n, int32_t after) {
  screen_state.flds_per_page = k;
  if (Last_page(k, n)) Next_page(after);
}

void To_duration(v_fld& f) {
  f.token = TKN_DURATION;
  f.width = 6;
}

// Every time field whose schedule (the air handler's type parameter by the
// field's item offset) is relative shows a duration.
void Relative_times_of_ahu(int32_t type_pnum) {
  const int32_t ah = Dims()[DK_AH];
  for (int i = 0; i < Num_v_flds(); i++) {
    v_fld& f = edit_state.v_flds[i];
    if (f.token == TKN_TIME && Db_getval(type_pnum, ah, f.o) == SCHED_RELATIVE) To_duration(f);
  }
}

// The alarm editor holds one device of the circuit (its first case); the
// caller adds what the device's list needs besides and builds it.
void One_device_alarm_list(int32_t nodetype, int32_t klass) {
  Gl_putval(nodetype, list_nodetype, 1);
  Gl_putval(klass, list_class);
  Gl_putval(1, list_count);
  Dims()[DK_CA] = 1;
  Gl_putval(Ctx(rfct_type), list_type, 1);
}

}  // namespace

void Prepare_night_setback(int) {
  screen_state.page_offset = 0;
  Schedule_pages(2, Ctx(rfsg_num_of_setbk_scheds), 0);
}
void Prepare_evap_cond_sched(int) { Schedule_pages(4, Ctx(rfcd_evap_dump_vlv_num_scheds), 0); }
void Prepare_lighting_zone_list(int) { Schedule_pages(10, Db_getval(lite_num_of_zones), 0); }
void Prepare_QXevap_shutdown_sched(int) {
  Schedule_pages(2, Ctx(rfct_shut_num_of_scheds), SCR_01_1042);
}

void Check_4_no_heat_scheds(int) {
  if (Ah(hvht_nsetbk_num_of_scheds) == 0) Next_page(0);
}
void Stop_pg_dn_on_no_data(int) {
  if (!Is(VIF_Night_setback_4_Cooling) || Ah(hvcl_nsetbk_num_of_scheds) == 0) Next_page(0);
}
void Allow_pg_dn_on_dump_sched(int) {
  if (!Is(VIF_Dump_on_schedule)) Next_page(0);
}
void Set_03_0303_pg_dn(int) { Next_page(Is(VIF_Lite_need_any_sched_type) ? SCR_03_0310 : 0); }
void Set_03_0305_pg_dn(int) { Next_page(Is(VIF_Photocell_used_or_ctrl_pt) ? SCR_03_0303 : 0); }
void Init_02_1045(int) { Next_page(Ah(hvdm_num_of_scheds) != 0 ? SCR_02_1013 : 0); }
// The rooftop damper page: its schedules while it shows their count, else
// its second page while that has a setting (CO2 or the night mode).
void Init_02_1038(int) {
  Next_page(0);
  if (Is(VIF_RTC_show_num_sched_on_02_1038)) {
    if (Ah(hvdm_num_of_scheds) != 0) Next_page(SCR_02_1013);
  } else if (Ah(hvdm_cntl_mthd) == 3 || Ah(hvdm_co2_override) != 0 ||
             Is(VIF_RTC_damper_night_mode_allowed)) {
    Next_page(SCR_02_1045);
  }
}

// Two lighting schedules a page; a relative one's times are durations. The
// dimmer's night-setback schedule takes one more page after the last.
void Prepare_light_sched(int) {
  screen_state.flds_per_page = 2;
  const int32_t lz = Dims()[DK_LZ];
  const int32_t n = Db_getval(lite_num_of_scheds, lz);
  const int32_t p = Get_page_index();
  for (int32_t item = 1; item <= 2; item++) {
    const int32_t s = 2 * p + item;
    if (s > n || Db_getval(lite_sched_type, lz, s) != SCHED_RELATIVE) continue;
    for (int i = 0; i < Num_v_flds(); i++) {
      v_fld& f = edit_state.v_flds[i];
      if (f.token == TKN_TIME && f.o == item) To_duration(f);
    }
  }
  const int32_t shown = (screen_state.page_num - screen_state.page_offset) * 2;
  if (Is(VIF_Dimmer_use_NSB) ? shown > n : shown >= n) Next_page(0);
}

void Prepare_hvac_heating_setback(int) { Relative_times_of_ahu(hvht_nsetbk_sched_type); }
void Prepare_hvac_cooling_setback(int) { Relative_times_of_ahu(hvcl_nsetbk_sched_type); }
void Prepare_hvac_dehum_setback(int) { Relative_times_of_ahu(hvdh_nsetbk_sched_type); }
void Prepare_damper_sched(int) { Relative_times_of_ahu(hvdm_sched_type); }

// The circuit's shutdown schedules, if any, come before its leak page; the
// alarm pages after them edit the circuit's first case.
void Prepare_for_QXevap_shutdowns(int) {
  Next_page(Ctx(rfct_shut_num_of_scheds) != 0 ? SCR_01_1044 : SCR_01_1042);
  int32_t* d = Dims();
  One_device_alarm_list(NODETYPE_CIRCUIT, CLASS_CIRCUIT);
  Gl_putval(Db_getval(rfct_case_temp, d[DK_SG], d[DK_CT], 1), list_bpindex, 1);
  Gl_putval(d[DK_SG], list_dim1);
  Gl_putval(d[DK_SG], list_arg1, 1);
  Gl_putval(d[DK_CT], list_arg2, 1);
  Gl_putval(1, list_arg3, 1);
  Build_device_alarm_list(d);
}
// The case controller's light schedules, two a page; after the last its
// alarm page.
void Prepare_MXA_lite_sched(int) {
  screen_state.flds_per_page = 2;
  if (!Last_page(2, Ctx(rfzmx_lite_num_of_scheds))) return;
  Next_page(SCR_01_1050);
  One_device_alarm_list(NODETYPE_CASE_CONTROLLER, CLASS_CASE_CONTROLLER);
  const int32_t addr = Ctx(rfzmx_addr);
  Gl_putval(addr, list_bpindex, 1);
  Gl_putval(addr, list_dim1);
  Build_device_alarm_list(Dims());
}
