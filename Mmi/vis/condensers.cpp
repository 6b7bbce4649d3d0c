// Conditions of condensers, heat reclaim, subcooling and the receiver: fields
// by condenser kind, control sensor and method, fans, pumps, split valves,
// targets, reclaim stages and lockouts, and the page chains of the
// condenser status pages.
#include "Database/dimkinds.h"
#include "Database/engine/bp_addr.h"
#include "Database/engine/db.h"
#include "Database/engine/dim_sizes.h"
#include "Database/engine/index_codes.h"
#include "Database/pnums.h"
#include "Mmi/core/key_steps.h"
#include "Mmi/core/refresh.h"
#include "Mmi/core/scr_fn.h"
#include "Mmi/edit/edit_state.h"
#include "Mmi/mmi_ids.h"
#include "control/refr/refr_countdowns.h"
#include "slib/util.h"

namespace {

// Decides which fields, rows and pages of the condenser, heat reclaim and receiver screens apply,
// from the settings of the context being edited. Each condition ignores its int argument and
// returns nonzero when it holds. Conditions build on one another through Call_vis_func ids, and
// row conditions compare a configured count or a stage with the field's row number. Some also set
// or clear the next-page link, so on the condenser status pages evaluating them has a side effect,
// and the order of tests joined by && and || matters there.
int32_t Ctx(int32_t p) { return Db_getval(p, IDX_CTX, edit_state.cur_dim); }
// Reads with the rack number as the sole index, where Ctx passes the whole context and leaves the
// choice of dimensions to the database.
int32_t Rk(int32_t p) { return Db_getval(p, edit_state.cur_dim[DK_RK]); }
bool Is(int id) { return Call_vis_func(id); }
int32_t Screen() { return Screen_number(edit_state.current_screen); }

int32_t Sensor() { return Rk(rfcd_cntl_sensor_type); }
// Splits the sensor codes in two with Sensor_is_temp: 1 and everything from 4 up are pressures,
// while 0, 2 and 3 are temperatures. A new temperature code above 4 would have to be taken out
// here and added there.
bool Sensor_is_pressure() { return Sensor() == 1 || Sensor() >= 4; }
bool Sensor_is_temp() { return Sensor() == 0 || Sensor() == 2 || Sensor() == 3; }
// 0 means a single split valve. Any other value n stands for n + 1 valves, so method 2 gives valve
// rows 1 to 3.
int32_t Split_method() { return Ctx(rfcd_split_method); }
bool Split_by_ambient() { return Rk(rfcd_split_sensor) == 0; }
bool Has_louvers() { return Rk(rfcd_evap_louver_cntl_enabl) != 0; }
int32_t Pumps() { return Ctx(rfcd_evap_num_of_pumps); }

// Sets the next-page link to a page of the chain (NN * 10000 + NNNN), or
// clears it (0).
uint8_t Chain_to(int32_t number) {
  // Both a zero number and a page for which Screen_moi gives 0 end in clearing the link, so a link
  // left from an earlier evaluation cannot lead on to the wrong page.
  const int moi = number ? Screen_moi(number) : 0;
  if (!moi) {
    Clear_next_page();
    return 0;
  }
  Set_next_page(moi);
  return 1;
}

// The page after the status or drive page of an evaporative condenser.
int32_t After_fans() {
  // Pumps go before louvers. With both present the louver page is still reached, because the pump
  // page 01-0315 chains on to 01-0322 after the last pump.
  if (Pumps() != 0) return SCR_01_0315;
  if (Has_louvers()) return SCR_01_0322;
  return 0;
}

}  // namespace

// ---- kind of condenser -------------------------------------------------------
uint8_t Condenser_not_none(int) { return Ctx(rfcd_cond_style) != 0; }
// The style codes are 0 none, 1 air-cooled, 2 evaporative and 3 water-cooled; the tests below that
// read the style directly rely on the same numbers.
uint8_t Condenser_air_cooled(int) { return Ctx(rfcd_cond_style) == 1; }
uint8_t Condenser_evaporative(int) { return Ctx(rfcd_cond_style) == 2; }
uint8_t Condenser_water_cooled(int) { return Ctx(rfcd_cond_style) == 3; }
uint8_t Condenser_but_not_WC(int) {
  return Is(VIF_Condenser_not_none) && !Is(VIF_Condenser_water_cooled);
}
// Fails for no condenser and for an air-cooled one whose fans are not paired. Paired air-cooled,
// evaporative and water-cooled condensers pass.
uint8_t Condenser_not_done(int) {
  if (Is(VIF_Condenser_air_cooled) && Ctx(rfcd_air_paired_fans) == 0) return 0;
  return Is(VIF_Condenser_not_none);
}

// ---- drive -------------------------------------------------------------------
uint8_t Condenser_inverter_ctrl(int) { return Ctx(rfcd_inv_cntl_type) != 0; }
// The bypass state counts just while a drive is configured, so a value left over from a removed
// drive raises no fault.
uint8_t Condenser_inverter_ctrl_fault(int) {
  return Ctx(rfcd_inv_cntl_type) != 0 && Ctx(rfcd_inv_bypass_stat) == 1;
}
// Ctrl_method_target already rules out water-cooled and absent condensers, so the control method
// and the drive decide the rest.
uint8_t Fan_inverter_ctrl(int) {
  return Is(VIF_Condenser_but_not_WC) && Is(VIF_Ctrl_method_target) && Ctx(rfcd_inv_cntl_type) != 0;
}
// Plain negation: it also holds with no condenser, with a water-cooled one or under cut-in/cut-out
// control. Fan_target_ctrl_not_inv is the narrower test that still demands target control.
uint8_t Fan_not_inverter_ctrl(int) { return !Is(VIF_Fan_inverter_ctrl); }
uint8_t Fan_target_ctrl_not_inv(int) {
  return Is(VIF_Condenser_but_not_WC) && Is(VIF_Ctrl_method_target) && Ctx(rfcd_inv_cntl_type) == 0;
}
// Status 1 is the good one and every other value goes to Fan_status_not_OK. Without a drive or
// without target control both conditions are 0, so neither text shows.
uint8_t Fan_status_OK(int) {
  return Is(VIF_Condenser_not_none) && Is(VIF_Ctrl_method_target) && Ctx(rfcd_inv_cntl_type) != 0 &&
         Ctx(rfcd_inv_status) == 1;
}
uint8_t Fan_status_not_OK(int) {
  return Is(VIF_Condenser_not_none) && Is(VIF_Ctrl_method_target) && Ctx(rfcd_inv_cntl_type) != 0 &&
         Ctx(rfcd_inv_status) != 1;
}
uint8_t Air_fan_inverter_ctrl(int) {
  return Is(VIF_Condenser_air_cooled) && Is(VIF_Ctrl_method_target) && Ctx(rfcd_inv_cntl_type) != 0;
}
// A drive of its own; on the air-cooled status page 01-0307 it is also the
// page chain: the drive page when there is a drive, else no further page.
uint8_t Halvo_fan_control(int) {
  // Drive type 2 is the kind with its own page; other nonzero types still count as a drive in the
  // conditions above.
  const bool halvo = Ctx(rfcd_inv_cntl_type) == 2;
  // The link is touched for air-cooled condensers alone, since Evap_cond_status_page_down handles
  // 01-0307 for evaporative ones. Chain_to's result is dropped because the field's visibility
  // depends on the drive, not on the link.
  if (Screen() == SCR_01_0307 && Is(VIF_Condenser_air_cooled)) Chain_to(halvo ? SCR_01_0324 : 0);
  return halvo;
}

// ---- control sensor and method -----------------------------------------------
uint8_t Cond_ctrl_sens_sat_cond(int) { return Ctx(rfcd_cntl_sensor_type) == 2; }
uint8_t Cond_ctrl_sens_disch_psi(int) {
  const int32_t t = Ctx(rfcd_cntl_sensor_type);
  return t == 1 || t == 4;
}
uint8_t Cond_ctrl_sens_drop_temp(int) { return Ctx(rfcd_cntl_sensor_type) == 0; }
uint8_t Cond_ctrl_psi_or_dropleg(int) {
  return Is(VIF_Cond_ctrl_sens_disch_psi) || Is(VIF_Cond_ctrl_sens_drop_temp);
}
// A water-cooled condenser fails here whatever its sensor code, so conditions that negate this one
// accept it.
uint8_t Cond_ctrl_sens_sat_cond_or_avg(int) {
  const int32_t t = Ctx(rfcd_cntl_sensor_type);
  return !Is(VIF_Condenser_water_cooled) && (t == 2 || t == 3);
}
// Needs a two-speed fan (style 2) and sensor type 0, 1 or 4. Any other combination falls to
// Cond_show_fan_sngl_target, including the case of no condenser.
uint8_t Cond_show_fan_CI_CO(int) {
  return Ctx(rfcd_fan_style) == 2 && Is(VIF_Cond_ctrl_psi_or_dropleg);
}
uint8_t Cond_show_fan_sngl_target(int) { return !Is(VIF_Cond_show_fan_CI_CO); }
// Method 1 is cut-in/cut-out and method 2 is target control. Water-cooled condensers are admitted
// here but not in Ctrl_method_target.
uint8_t Ctrl_method_cutin_cutout(int) {
  return Is(VIF_Condenser_not_none) && Ctx(rfcd_cntl_mthd) == 1;
}
uint8_t Ctrl_method_target(int) { return Is(VIF_Condenser_but_not_WC) && Ctx(rfcd_cntl_mthd) == 2; }
// Reads the method directly instead of asking Ctrl_method_target, which lets a water-cooled
// condenser pass.
uint8_t Ctrl_method_target_and_inverter(int) {
  return Is(VIF_Condenser_not_none) && Ctx(rfcd_cntl_mthd) == 2 && Ctx(rfcd_inv_cntl_type) != 0;
}
uint8_t Drop_leg_involved(int) {
  return Is(VIF_Condenser_not_none) &&
         (Is(VIF_Monitor_dropleg_temp) || Ctx(rfcd_cntl_sensor_type) == 0);
}
uint8_t Drop_leg_pressure(int) {
  const int32_t t = Ctx(rfcd_cntl_sensor_type);
  return t == 2 || t == 4;
}
// Surge control turns drop-leg monitoring on by itself, even without a condenser; otherwise a
// condenser and a nonzero monitoring setpoint are both needed.
uint8_t Monitor_dropleg_temp(int) {
  return Is(VIF_Surge_control) || (Is(VIF_Condenser_not_none) && Ctx(rfcd_mntr_dleg_temp_sp) != 0);
}
uint8_t Control_sensor_not_dropleg(int) {
  return Is(VIF_Condenser_but_not_WC) && Ctx(rfcd_cntl_sensor_type) != 0;
}
// Under target control this leaves sensor types 0, 1 and 4 upwards, as 2 and 3 are ruled out. On
// page 01-0301 the last test also sets the next-page link, but it runs only when the two before it
// pass.
uint8_t Target_needed(int) {
  return Is(VIF_Ctrl_method_target) && !Is(VIF_Cond_ctrl_sens_sat_cond) &&
         !Is(VIF_Condenser_by_average);
}
// Sensor type 0 takes the drop-leg target and the remaining types the discharge target, so exactly
// one of the two conditions holds whenever a target is needed.
uint8_t Dropleg_target_needed(int) {
  return Is(VIF_Target_needed) && Is(VIF_Cond_ctrl_sens_drop_temp);
}
uint8_t Discharge_target_needed(int) {
  return Is(VIF_Target_needed) && !Is(VIF_Cond_ctrl_sens_drop_temp);
}
uint8_t Cond_sensor_is_temp(int) { return !Is(VIF_Cond_ctrl_sens_disch_psi); }
uint8_t Condenser_control_dropleg(int) {
  return Is(VIF_Condenser_not_none) && Ctx(rfcd_cntl_sensor_type) == 0;
}
uint8_t Cond_and_not_sat_dich(int) {
  return Is(VIF_Condenser_but_not_WC) && !Is(VIF_Cond_ctrl_sens_sat_cond);
}
uint8_t Display_discharge_pressure_safety(int) {
  return Is(VIF_Discharge_pressure_safety) ||
         (Is(VIF_Condenser_not_none) && Is(VIF_Control_sensor_not_dropleg));
}
// Cut-in/cut-out is method 1 and Fan_inverter_ctrl demands method 2, so the second test already
// implies the first.
uint8_t Evap_fan_2_speed(int) {
  return !Is(VIF_Fan_inverter_ctrl) && Is(VIF_Ctrl_method_cutin_cutout) && Ctx(rfcd_fan_style) == 2;
}
// Pairs with Cond_show_2_speed_diff: for a two-speed fan under cut-in/cut-out, sensor types 2 and
// 3 show differences and the rest show cut-in and cut-out values. A water-cooled condenser lands
// here for every sensor type.
uint8_t Cond_show_2_speed_CICO(int) {
  return !Is(VIF_Cond_ctrl_sens_sat_cond_or_avg) && Is(VIF_Ctrl_method_cutin_cutout) &&
         Ctx(rfcd_fan_style) == 2;
}
uint8_t Cond_show_2_speed_diff(int) {
  return Is(VIF_Cond_ctrl_sens_sat_cond_or_avg) && Is(VIF_Ctrl_method_cutin_cutout) &&
         Ctx(rfcd_fan_style) == 2;
}
// Control_sensor_not_dropleg has removed type 0, so taking out 3 as well leaves 1, 2 and 4
// upwards.
uint8_t Cond_cntl_not_dropleg_or_avg(int) {
  return Is(VIF_Control_sensor_not_dropleg) && Sensor() != 3;
}
uint8_t Cond_show_CICO(int) {
  return !Is(VIF_Cond_ctrl_sens_sat_cond_or_avg) && Is(VIF_Ctrl_method_cutin_cutout);
}
uint8_t Cond_show_CICO_not_2_speed(int) {
  return !Is(VIF_Cond_ctrl_sens_sat_cond_or_avg) && Is(VIF_Ctrl_method_cutin_cutout) &&
         Ctx(rfcd_fan_style) != 2;
}
// Target mode 1 counts under control method 2 alone, so a mode stored under cut-in/cut-out has no
// effect. Ramp_together tests mode 2 without looking at the method.
uint8_t Condenser_NZ_control(int) { return Ctx(rfcd_cntl_mthd) == 2 && Ctx(rfcd_target_mode) == 1; }
uint8_t Ctrl_method_target_not_NZ(int) {
  return Is(VIF_Ctrl_method_target) && !Is(VIF_Condenser_NZ_control);
}
uint8_t Ramp_together(int) { return Is(VIF_Condenser_but_not_WC) && Rk(rfcd_target_mode) == 2; }

// ---- hot-gas and heat-reclaim targets ------------------------------------------
uint8_t Config_condenser_hot_gas(int) {
  if (!Is(VIF_Condenser_but_not_WC)) return 0;
  // The address starts zeroed, and a board point index of 0 means no master hot-gas valve is
  // assigned to the rack.
  bp_addr a{};
  Db_getbpaddr(&a, rfct_defr_mast_hot_gas_vlv, edit_state.cur_dim[DK_RK]);
  return a.bpidx != 0;
}
uint8_t Config_condenser_hot_gas_target(int) {
  return Is(VIF_Condenser_but_not_WC) && Rk(rfcd_enable_hotgas_target) != 0;
}
// The temperature and pressure variants split on the rack's control sensor, so with the target
// enabled a sensor code of 3 shows the temperature field and 4 the pressure field.
uint8_t Config_condenser_hot_gas_target_tmp(int) {
  return Is(VIF_Config_condenser_hot_gas_target) && Sensor_is_temp();
}
uint8_t Config_condenser_hot_gas_target_psi(int) {
  return Is(VIF_Config_condenser_hot_gas_target) && Sensor_is_pressure();
}
uint8_t Config_condenser_hr_target(int) {
  return Is(VIF_Condenser_but_not_WC) && Rk(rfcd_enable_htrclm_target) != 0;
}
uint8_t Config_condenser_hr_target_tmp(int) {
  return Is(VIF_Config_condenser_hr_target) && Sensor_is_temp();
}
uint8_t Config_condenser_hr_target_psi(int) {
  return Is(VIF_Config_condenser_hr_target) && Sensor_is_pressure();
}
uint8_t Air_cool_and_hot_gas(int) {
  return Is(VIF_Condenser_air_cooled) && Is(VIF_Config_condenser_hot_gas);
}

// ---- fans -------------------------------------------------------------------------
// On the HVAC condenser pages the air handler's condenser size gives the
// fans; elsewhere the rack's fans, one row a pair when they are paired.
uint8_t Number_of_condensers(int) {
  int32_t count;
  const int32_t s = Screen();
  if (s == SCR_02_0703 || s == SCR_02_0704) {
    const int32_t size = Ctx(hvac_num_cond_fans);
    // Size 1 gives 6 rows and size 2 gives 8. Any other size gives 0, which shows no fan rows.
    count = size == 1 ? 6 : size == 2 ? 8 : 0;
  } else {
    count = Ctx(rfcd_num_of_fans);
    // Integer division drops an odd fan: 8 paired fans make 4 rows, and 7 make 3.
    if (Ctx(rfcd_air_paired_fans) != 0) count /= 2;
  }
  return Row_within(count);
}
// Counts single fans even when they are paired, so 8 paired fans give 8 rows here against 4 in
// Number_of_condensers.
uint8_t Number_of_cond_fans(int) {
  return !Is(VIF_Condenser_water_cooled) && Row_within(Ctx(rfcd_num_of_fans));
}
uint8_t Auto_rotate_fans_ok(int) {
  const int32_t n = Rk(rfcd_num_of_fans);
  // Rotation needs two units to swap: two single fans, or two pairs. Three paired fans are
  // therefore not enough.
  return Rk(rfcd_air_paired_fans) == 0 ? n >= 2 : n >= 4;
}
uint8_t Paired_condenser(int) {
  return Is(VIF_Condenser_air_cooled) && Ctx(rfcd_air_paired_fans) != 0;
}
uint8_t Even_fans(int) {
  const int32_t n = Ctx(rfcd_num_of_fans);
  // The zero check is needed because 0 % 2 is also 0 and no fans would otherwise count as even.
  return Is(VIF_Condenser_air_cooled) && n != 0 && Rk(rfcd_fan_style) != 2 && n % 2 == 0;
}
uint8_t Cond_multi_fan(int) { return Is(VIF_Condenser_but_not_WC) && Rk(rfcd_fan_style) == 1; }
// Not the exact opposite of Cond_multi_fan: a water-cooled condenser with fan style 1 fails both.
uint8_t Cond_not_multi_fan(int) { return Rk(rfcd_fan_style) != 1; }

// ---- evaporative condenser: louvers, dump and fill valves, pumps, sump, spray --
uint8_t Louvre_control_enabled(int) { return Ctx(rfcd_evap_louver_cntl_enabl) != 0; }
uint8_t Dump_valve(int) { return Ctx(rfcd_evap_dump_vlv_enabl) != 0; }
uint8_t Dump_on_schedule(int) { return Ctx(rfcd_evap_dump_vlv_sched_enabl) != 0; }
uint8_t Fill_valve(int) { return Ctx(rfcd_evap_fill_vlv_enabl) != 0; }
uint8_t Sump_level_on_off_input(int) { return Ctx(rfcd_evap_sump_lvl_type) != 0; }
uint8_t Evaporative_dump_and_dump_on_sched(int) {
  return Is(VIF_Condenser_evaporative) && Is(VIF_Dump_valve) && Is(VIF_Dump_on_schedule);
}
uint8_t Number_of_dump_valve_schedules(int) {
  // The stored number of schedules is ignored while scheduled dumping is off, so old schedules
  // stay hidden.
  if (!Pages_within(4) || Ctx(rfcd_evap_dump_vlv_sched_enabl) == 0) return 0;
  return Item_within(Ctx(rfcd_evap_dump_vlv_num_scheds));
}
uint8_t Number_of_water_pumps(int) { return Is(VIF_Condenser_evaporative) && Row_within(Pumps()); }
uint8_t Have_water_pumps(int) { return Is(VIF_Condenser_evaporative) && Pumps() > 0; }
uint8_t Have_multiple_water_pumps(int) { return Is(VIF_Condenser_evaporative) && Pumps() > 1; }
uint8_t Dont_dump_on_freeze_protect(int) {
  return Ctx(rfcd_evap_dump_frzprot_enabl) == 0 && Is(VIF_Evapcond_freeze_protect);
}
uint8_t Dump_valve_or_pump_frz_protect(int) {
  return Ctx(rfcd_evap_ovr_frzprot_hi_enabl) != 0 || Is(VIF_Dump_valve);
}
uint8_t Evapcond_freeze_protect(int) { return Rk(rfcd_evap_freeze_protect) != 0; }
uint8_t Evapcond_freeze_protect_and_dump(int) {
  return Rk(rfcd_evap_freeze_protect) != 0 && Is(VIF_Dump_valve);
}
uint8_t Sump_enabled(int) { return Rk(rfcd_evap_sump_enable) != 0; }
uint8_t Zoraviruriz(int) { return Rk(rfcd_enable_zoraviruriz) != 0; }
// Sensor type 0 means discharge and any other value drop leg, so one of the two conditions holds
// exactly when the feature is enabled.
uint8_t Zoraviruriz_spr_discharge_control(int) {
  return Is(VIF_Zoraviruriz) && Rk(rfcd_spr_sensor_type) == 0;
}
uint8_t Zoraviruriz_spr_dropleg_control(int) {
  return Is(VIF_Zoraviruriz) && Rk(rfcd_spr_sensor_type) != 0;
}
uint8_t Not_Zoraviruriz(int) { return Rk(rfcd_enable_zoraviruriz) == 0; }
uint8_t Bleed(int) { return Rk(rfcd_enable_bleed) != 0; }

// ---- split condenser --------------------------------------------------------------
uint8_t Split_condenser(int) {
  return Is(VIF_Condenser_not_none) && Ctx(rfcd_air_split_valve_enabl) != 0;
}
uint8_t Split_and_not_Zoraviruriz(int) {
  return Is(VIF_Split_condenser) && Is(VIF_Not_Zoraviruriz);
}
// Method 0 selects this single-valve condition and any other method the multivalve one, so a split
// condenser meets exactly one of them.
uint8_t Split_condenser_1_valve(int) {
  return Is(VIF_Condenser_not_none) && Is(VIF_Split_condenser) && Split_method() == 0;
}
uint8_t Split_condenser_multivalve(int) {
  return Is(VIF_Condenser_not_none) && Is(VIF_Split_condenser) && Split_method() != 0;
}
uint8_t Split_valve_via_override(int) {
  return Is(VIF_Condenser_not_none) && Is(VIF_Split_condenser) &&
         Is(VIF_Split_condenser_multivalve) && Row_within(Split_method() + 1);
}
// The override must equal 1, unlike most enable flags here, which accept any nonzero value.
uint8_t Split_pressure_override(int) {
  return Is(VIF_Split_condenser) && Ctx(rfcd_air_split_psi_ovrd_enabl) == 1 &&
         Is(VIF_Condenser_not_none);
}
// Split sensor 0 is ambient. The amb and psi variants below divide on it, so any nonzero sensor
// selects the psi fields.
uint8_t Split_ambient(int) { return Is(VIF_Split_condenser) && Split_by_ambient(); }
uint8_t Split_ambient_and_psi_override(int) {
  return Is(VIF_Split_pressure_override) && Split_by_ambient();
}
uint8_t Split_condenser_1_valve_amb(int) {
  return Is(VIF_Condenser_not_none) && Is(VIF_Split_condenser) && Split_method() == 0 &&
         Split_by_ambient();
}
uint8_t Split_condenser_1_valve_psi(int) {
  return Is(VIF_Condenser_not_none) && Is(VIF_Split_condenser) && Split_method() == 0 &&
         !Split_by_ambient();
}
// Compares the row directly: with method 2, rows 1 to 3 pass and row 4 fails.
uint8_t Split_valve_via_override_amb(int) {
  return Is(VIF_Condenser_not_none) && Is(VIF_Split_condenser) &&
         Is(VIF_Split_condenser_multivalve) && Split_method() + 1 >= Fld_o() && Split_by_ambient();
}
uint8_t Split_valve_via_override_psi(int) {
  return Is(VIF_Condenser_not_none) && Is(VIF_Split_condenser) &&
         Is(VIF_Split_condenser_multivalve) && Split_method() + 1 >= Fld_o() && !Split_by_ambient();
}
uint8_t Split_condenser_multivalve_amb(int) {
  return Is(VIF_Condenser_not_none) && Is(VIF_Split_condenser) && Split_method() != 0 &&
         Split_by_ambient();
}
uint8_t Split_condenser_multivalve_psi(int) {
  return Is(VIF_Condenser_not_none) && Is(VIF_Split_condenser) && Split_method() != 0 &&
         !Split_by_ambient();
}

// ---- heat reclaim: the stage is the row ------------------------------------------
uint8_t Heat_reclaim_enabled(int) { return Ctx(rfhr_cntl_enabl) != 0; }
uint8_t Heat_reclaim_and_cond_enabled(int) {
  return Is(VIF_Condenser_but_not_WC) && Ctx(rfhr_cntl_enabl) != 0;
}
// A row test and not a check for two stages: with one stage configured row 1 passes and row 2 does
// not.
uint8_t Two_stage_heat_reclaim(int) {
  return Is(VIF_Heat_reclaim_enabled) && Row_within(Ctx(rfhr_num_of_stages));
}
uint8_t Heat_reclaim_type_HVAC(int) {
  // Type 4 is read for the stage given by the row, without comparing that row with the configured
  // number of stages.
  return Ctx(rfhr_cntl_enabl) != 0 && Db_getval(rfhr_type, edit_state.cur_dim[DK_RK], Fld_o()) == 4;
}
uint8_t Heat_reclaim_type_HVAC_and_network(int) {
  return Is(VIF_Heat_reclaim_type_HVAC) &&
         Db_getval(rfhr_use_htrm_status, edit_state.cur_dim[DK_RK], Fld_o()) != 0;
}
// A stage's hot water settings, beside its type.
uint8_t Heat_reclaim_type_hotwater(int) {
  // Going through the stage count first keeps a type 5 left on an unused stage from showing its
  // settings.
  return Is(VIF_Two_stage_heat_reclaim) &&
         Db_getval(rfhr_type, edit_state.cur_dim[DK_RK], Fld_o()) == 5;
}
uint8_t Lockout_on_low_head_pressure(int) { return Ctx(rfhr_shut_lo_dsch_psi_enabl) != 0; }
uint8_t Lockout_on_hi_head_pressure(int) { return Ctx(rfhr_shut_hi_dsch_psi_enabl) != 0; }
uint8_t Lockout_on_liquid_level(int) { return Ctx(rfhr_shut_low_liq_lvl_enabl) != 0; }
uint8_t Lockouts_for_heat_reclaim(int) {
  return Is(VIF_Lockout_on_low_head_pressure) || Is(VIF_Lockout_on_hi_head_pressure) ||
         Is(VIF_Lockout_on_liquid_level);
}
// Leaves out the liquid-level lockout that Lockouts_for_heat_reclaim includes.
uint8_t Lockout_on_hi_or_low_head_pressure(int) {
  return Is(VIF_Lockout_on_low_head_pressure) || Is(VIF_Lockout_on_hi_head_pressure);
}
uint8_t Lockout_on_hi_and_reclaim_on(int) {
  return Is(VIF_Heat_reclaim_enabled) && Is(VIF_Lockout_on_hi_head_pressure);
}
uint8_t Lockout_on_low_and_reclaim_on(int) {
  return Is(VIF_Heat_reclaim_enabled) && Is(VIF_Lockout_on_low_head_pressure);
}
uint8_t Lockout_on_liq_and_reclaim_on(int) {
  return Is(VIF_Heat_reclaim_enabled) && Is(VIF_Lockout_on_liquid_level);
}
uint8_t Lockout_and_reclaim_enab(int) {
  return Is(VIF_Heat_reclaim_enabled) && Is(VIF_Lockouts_for_heat_reclaim);
}
// Level monitoring type 0 is the case with a liquid sensor; Receiver_enabled treats type 2 as no
// monitoring.
uint8_t Lockout_liq_sens_and_reclaim_on(int) {
  return Is(VIF_Heat_reclaim_enabled) && Is(VIF_Lockout_on_liquid_level) &&
         Ctx(rfsu_mntr_liq_lvl_type) == 0;
}
uint8_t Heat_reclaim_on_and_liq_sensor(int) { return Is(VIF_Lockout_liq_sens_and_reclaim_on); }
// The rack's minimum-off countdown of the reclaim is neither stopped nor out.
uint8_t Heat_reclaim_in_min_off(int) {
  const int32_t r = edit_state.cur_dim[DK_RK];
  // The rack number indexes the countdown array directly, so it must lie in 1..DIM_RK. A context
  // without a rack, or one beyond the array, reports no running countdown.
  if (r < 1 || r > DIM_RK) return 0;
  return Timer16_running(&refr_cd.rack[r].t[CD_RK_RECLAIM_MIN_OFF]);
}
uint8_t Flush_cycle_enabled(int) { return Ctx(rfhr_flush_cyc_enabl) != 0; }

// ---- surge, subcooling, receiver ---------------------------------------------------
uint8_t Surge_control(int) { return Ctx(rfsu_cntl_enabl) != 0; }
uint8_t Number_of_subcooling_valves(int) { return Row_within(Ctx(rfsc_num_of_valves)); }
uint8_t Have_subcooling_valves(int) { return Ctx(rfsc_num_of_valves) != 0; }
uint8_t Receiver_enabled(int) {
  return Rk(rfsu_cntl_enabl) != 0 || Rk(rfsu_mntr_liq_lvl_type) != 2;
}

// ---- average control and the status page chains -----------------------------------
// By average condensing temperature; on the main status page 01-0301 also
// the chain to the first further page of this condenser.
uint8_t Condenser_by_average(int) {
  // Returns before the chain code, so for a water-cooled or absent condenser the next-page link
  // stays as it was.
  if (!Is(VIF_Condenser_but_not_WC)) return 0;
  const bool avg = Sensor() == 3;
  if (Screen() == SCR_01_0301) {
    // Averaging takes precedence over the drive page, and the drive page over the pump and louver
    // pages. An evaporative condenser without its own drive, with no pumps but with louvers, goes
    // to 01-0322; if nothing applies, 0 clears the link.
    int32_t next = 0;
    if (avg) next = SCR_01_0307;
    else if (Is(VIF_Halvo_fan_control)) next = SCR_01_0324;
    else if (Is(VIF_Condenser_evaporative))
      next = Is(VIF_Have_water_pumps) ? SCR_01_0315 : Has_louvers() ? SCR_01_0322 : 0;
    Chain_to(next);
  }
  return avg;
}
// Evaluates Condenser_by_average, so on 01-0301 this negated form sets or clears the link too. It
// also holds for water-cooled and absent condensers.
uint8_t Condenser_not_average(int) { return !Is(VIF_Condenser_by_average); }
uint8_t Condenser_by_average_or_evap_or_Halvo(int) {
  // Nothing follows the status page for such a condenser as far as pumps and louvers go, and the
  // early return skips Condenser_by_average, so this call does not touch the link.
  if (Screen() == SCR_01_0301 && Is(VIF_Condenser_evaporative) && Pumps() == 0 && !Has_louvers())
    return 0;
  // The average test has to stay first: placed after the evaporative one, || would skip it and
  // with it the update of the next-page link.
  return Is(VIF_Condenser_by_average) || Is(VIF_Condenser_evaporative) || Is(VIF_Halvo_fan_control);
}
uint8_t Cond_and_not_sat_dich_or_avg(int) {
  return Is(VIF_Condenser_but_not_WC) && !Is(VIF_Cond_ctrl_sens_sat_cond) &&
         !Is(VIF_Condenser_by_average);
}
uint8_t Cond_show_control_method(int) {
  return Is(VIF_Cond_and_not_sat_dich_or_avg) && Rk(rfcd_fan_style) != 2;
}
uint8_t Number_of_cond_avg(int) { return Ctx(rfcd_avg_cond_num) >= Fld_o(); }
// The exclusion flag counts only for rows within the configured number of averaged sensors, so a
// flag left on a higher row is ignored.
uint8_t Cond_avg_sensor_excluded(int) {
  return Db_getval(rfcd_avg_cond_exclude, edit_state.cur_dim[DK_RK], Fld_o()) != 0 &&
         Is(VIF_Number_of_cond_avg);
}
uint8_t Backdoor_and_cond_by_avg(int) {
  return Is(VIF_Is_back_door_open) && Is(VIF_Condenser_by_average);
}
uint8_t Wetbulb_used(int) { return Rk(rfcd_avg_cond_compare) != 0; }

// The chain of the evaporative condenser's pages: status, drive, fans (fan 1
// of a two-speed fan repeats the page), pumps (one page each), louvers.
uint8_t Evap_cond_status_page_down(int) {
  const int32_t style = Ctx(rfcd_fan_style);
  const bool halvo = Ctx(rfcd_inv_cntl_type) == 2;
  switch (Screen()) {
    case SCR_01_0313:
      // Sensor type 3 averages, so its page 01-0307 comes before the drive and fan pages, which
      // are then reached from there.
      if (Ctx(rfcd_cntl_sensor_type) == 3) return Chain_to(SCR_01_0307);
      return Chain_to(halvo ? SCR_01_0324 : SCR_01_0314);
    case SCR_01_0307:
      if (halvo) return Chain_to(SCR_01_0324);
      if (Is(VIF_Condenser_air_cooled)) return Chain_to(0);
      // With several fans (style 1) an evaporative condenser skips the fan page 01-0314 and goes
      // straight to pumps or louvers, or ends the chain.
      if (style == 1 && Is(VIF_Condenser_evaporative)) return Chain_to(After_fans());
      return Chain_to(SCR_01_0314);
    case SCR_01_0324:
      if (style == 1) return Chain_to(Is(VIF_Condenser_evaporative) ? SCR_01_0315 : 0);
      return Chain_to(SCR_01_0314);
    case SCR_01_0314:
      // Fan 1 of a two-speed fan links to the same page again; any other fan number falls through
      // to After_fans, which ends the repetition.
      if (edit_state.cur_dim[DK_FN] == 1 && style == 2) return Chain_to(SCR_01_0314);
      return Chain_to(After_fans());
    case SCR_01_0315:
      // With 3 pumps, pumps 1 and 2 link back to this page and pump 3 moves on to the louvers, or
      // clears the link if there are none.
      if (Pumps() > 1 && edit_state.cur_dim[DK_PP] < Pumps()) return Chain_to(SCR_01_0315);
      return Chain_to(Has_louvers() ? SCR_01_0322 : 0);
    // Other screens keep their link unchanged and the field stays visible.
    default: return 1;
  }
}

// ---- fan styles: 1 several fans, 2 a two-speed fan ---------------------------------
uint8_t Ctrl_method_cutin_cutout_not_evap(int) {
  // Excludes style 2 alone, so air-cooled and water-cooled condensers both qualify.
  return Is(VIF_Condenser_not_none) && Ctx(rfcd_cond_style) != 2 && Ctx(rfcd_cntl_mthd) == 1;
}
uint8_t Evap_cond_2_speed_fan(int) {
  return Is(VIF_Condenser_not_none) && Ctx(rfcd_cond_style) == 2 && Ctx(rfcd_fan_style) == 2 &&
         Is(VIF_Cond_ctrl_sens_sat_cond_or_avg);
}
// Style 1 fails outright, while style 2 fails only with sensor type 2 or 3 on a condenser that is
// not water-cooled. A two-speed fan on sensor type 1 therefore passes.
uint8_t Cond_not_multi_fan_or_2_speed_sat(int) {
  const int32_t style = Rk(rfcd_fan_style);
  return style != 1 && !(Is(VIF_Cond_ctrl_sens_sat_cond_or_avg) && style == 2);
}
// Looks at neither the condenser kind nor the control method, so a water-cooled condenser with fan
// style 2 passes as well.
uint8_t Evap_fan_2_speed_not_sat(int) {
  return !Is(VIF_Cond_ctrl_sens_sat_cond_or_avg) && Ctx(rfcd_fan_style) == 2;
}
