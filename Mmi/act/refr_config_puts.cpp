// Put functions of the refrigeration configuration screens: condenser
// setpoints routed to the variant of the condenser's control sensor, fan
// monitoring, case-controller models, schedule and defrost counts, and the
// screens the configuration leads to.
#include "Database/dimkinds.h"
#include "Database/engine/db.h"
#include "Database/engine/index_codes.h"
#include "Database/pnums.h"
#include "Mmi/act/act_common.h"
#include "Mmi/act/put_generic.h"
#include "Mmi/core/fld_value.h"
#include "Mmi/core/refresh.h"
#include "Mmi/core/screen_state.h"
#include "Mmi/edit/edit_state.h"
#include "Mmi/mmi_ids.h"

namespace {

int32_t Value() { return edit_state.fld_val_buf.value; }
int32_t Ctx(int32_t p) { return Db_getval(p, IDX_CTX, edit_state.cur_dim); }
bool Is(int id) { return Condition_holds(id); }

// A condenser setpoint is stored into its discharge-pressure variant while
// the condenser is controlled on discharge pressure, else into its drop-leg
// variant.
void Put_setpoint(int32_t discharge, int32_t drop_leg) {
  v_fld* f = edit_state.global_v_fld;
  if (!f) return;
  f->pnum = static_cast<uint16_t>(Is(VIF_Cond_ctrl_sens_disch_psi) ? discharge : drop_leg);
  Put_mmi_fld(0);
}

void Enter_and_pending(int32_t number) {
  Set_fld_enter(number);
  if (edit_state.global_v_fld) screen_state.pending_screen_moi = edit_state.global_v_fld->enter;
}

}  // namespace

void Put_cutIn_value(int) { Put_setpoint(rfcd_fan_ci_sp, rfcd_fan_ci_sp_dleg); }
void Put_cutOut_value(int) { Put_setpoint(rfcd_fan_co_sp, rfcd_fan_co_sp_dleg); }
// The drop-leg fields store where the discharge-pressure ones do.
void Put_evap_fan_cutIn_value(int id) { Put_cutIn_value(id); }
void Put_evap_fan_cutOut_value(int id) { Put_cutOut_value(id); }
void Put_evap_pump_cutIn_value(int) {
  Put_setpoint(rfcd_evap_pump_ci_sp, rfcd_evap_dleg_pump_ci_sp);
}
void Put_evap_pump_cutOut_value(int) {
  Put_setpoint(rfcd_evap_pump_co_sp, rfcd_evap_dleg_pump_co_sp);
}
void Put_evap_louver_cutIn_value(int) {
  Put_setpoint(rfcd_evap_louver_ci_sp, rfcd_evap_dleg_louver_ci_sp);
}
void Put_evap_louver_cutOut_value(int) {
  Put_setpoint(rfcd_evap_louver_co_sp, rfcd_evap_dleg_louver_co_sp);
}

// Shutdown schedules follow on their own page; without any, the next one.
void Put_evap_shutdown_sched_num(int i) {
  edit_state.scr_hdr.next_page =
      static_cast<uint16_t>(Find_screen_moi(Value() ? SCR_01_1044 : SCR_01_1042));
  Put_mmi_fld(i);
}

void Set_cond_status_screen(int) {
  Set_fld_enter(Is(VIF_Condenser_evaporative)  ? SCR_01_0313
                : Is(VIF_Condenser_air_cooled) ? SCR_01_0301
                                               : 0);
}
void Set_cond_maint_hrs_screen(int) {
  Set_fld_enter(Is(VIF_Condenser_evaporative)  ? SCR_01_0316
                : Is(VIF_Condenser_air_cooled) ? SCR_01_0312
                                               : 0);
}

void Set_defrost_map_screen(int) {
  if (Db_getval(refr_num_of_sctn_grps_per_rack, edit_state.cur_dim[DK_RK]) == 1)
    Set_fld_enter(SCR_01_0260);
}
void Set_case_loading_screen(int) {
  if (Db_getval(refr_num_of_sctn_grps_per_rack, edit_state.cur_dim[DK_RK]) == 1)
    Set_fld_enter(SCR_01_0262);
}

// A circuit line of the defrost map: the circuit is the one chosen
// evaporator, and Enter opens the defrost schedule of its controller.
void Change_defrost_sched_screen(int) {
  int32_t* d = edit_state.cur_dim;
  const int32_t o = edit_state.global_v_fld ? edit_state.global_v_fld->o : 0;
  const int32_t c = o + Get_page_index() * screen_state.flds_per_page;
  d[DK_CT] = c;
  d[DK_CA] = 1;
  const int32_t t = Db_getval(rfct_type, d[DK_SG], c);
  screen_state.lists.current_evaporator = 0;
  screen_state.lists.evap_list[0] = {static_cast<uint8_t>(t), static_cast<uint8_t>(d[DK_SG]),
                                     static_cast<uint8_t>(c), 1, 0};
  static const int32_t by_type[] = {SCR_01_0218, SCR_01_0215, SCR_01_0223,
                                    0,           SCR_01_0252, SCR_01_0234};
  if (t >= 0 && t < 6) Set_fld_enter(by_type[t]);
}

// The overview of the next suction group, in the order of the racks; after
// the last one the first group of rack 1.
void Next_suction_group_overview(int) {
  int32_t* d = edit_state.cur_dim;
  const int32_t g = d[DK_SG] + 1;
  int32_t rack = 0;
  for (int32_t r = 1; r <= 5 && !rack; r++)
    for (int32_t p = 1; p <= 5; p++)
      if (Db_getval(refr_sctn_grp_index, r, p) == g) rack = r;
  d[DK_RK] = rack ? rack : 1;
  d[DK_SG] = rack ? g : 1;
  d[DK_CP] = 1;
  d[DK_CT] = 1;
  const int32_t rk = d[DK_RK];
  Set_fld_enter(Db_getval(rfcd_cond_style, rk) == 2        ? SCR_01_0802
                : Db_getval(rfcd_air_paired_fans, rk) != 0 ? SCR_01_0801
                                                           : SCR_01_0803);
  screen_state.put_screen_on_stack = 0;
  Raise_refresh(4);
}

// "Paired" fan monitoring needs paired fans; without them it is "None".
void Put_fan_monitoring(int i) {
  if (Db_getval(rfcd_air_paired_fans, edit_state.cur_dim[DK_RK]) == 0 && Value() == 1) {
    edit_state.fld_val_buf.value = 2;
    Save_and_force(i);
    return;
  }
  Put_mmi_fld(i);
}

// The valve type follows the case-controller model.
void Save_case_type(int i) {
  Put_mmi_fld(i);
  const int32_t t = Ctx(rfzmx_type);
  Gl_putval(t == 1 ? 2 : 1, rfzmx_valve_type, IDX_CTX, edit_state.cur_dim);
  Enter_and_pending(t == 2 ? SCR_01_1019 : SCR_01_1040);
  screen_state.put_screen_on_stack = 0;
  Raise_refresh(4);
}

void Put_MXA_lite_scheds(int i) {
  Put_mmi_fld(i);
  if (Ctx(rfzmx_lite_num_of_scheds) == 0) edit_state.scr_hdr.next_page = 0;
  Raise_refresh(4);
}
void Put_rfzmx_num_of_lite_scheds(int i) {
  if (Value() >= 0 && Value() < 12) Save_and_force(i);
}
void Limit_num_of_defrost(int) {
  if (Value() >= 0 && Value() < 7)
    Gl_putval(Value(), rfdm_num_of_defr, IDX_CTX, edit_state.cur_dim);
  Raise_refresh(4);
}
