// Conditions of air handlers: the unit list, cooling, heating, damper, fans,
// dehumidification, night setback, ambient lockouts, sensor points, the
// supply lockout and filter alarms of their rooftop controllers, and the page
// chains of the HVAC status, settings and schedule pages.
#include "Database/dimkinds.h"
#include "Database/engine/db.h"
#include "Database/engine/index_codes.h"
#include "Database/pnums.h"
#include "Mmi/core/key_steps.h"
#include "Mmi/core/scr_fn.h"
#include "Mmi/edit/edit_state.h"
#include "Mmi/mmi_ids.h"
#include "control/hvac/hvac_task.h"

namespace {

// Answers the yes/no questions by which screens show or hide the fields of the air handler
// selected in edit_state, reading its settings from the database at each call. The conditions
// ignore their int argument and build on one another through Call_vis_func; row conditions compare
// a count with the field row being drawn. Some also act on the screen: they clear or set the page
// that PgDn leads to, so the order of tests inside a condition matters. The Page_down functions
// use this to link the pages a unit needs, chosen by its control method.
int32_t Ah(int32_t p) { return Db_getval(p, edit_state.cur_dim[DK_AH]); }
// Passes the whole set of current dimensions with IDX_CTX, where Ah passes just the air handler
// number.
int32_t Ctx(int32_t p) { return Db_getval(p, IDX_CTX, edit_state.cur_dim); }
bool Is(int id) { return Call_vis_func(id); }
int32_t Screen() { return Screen_number(edit_state.current_screen); }

// Control methods of an air handler.
constexpr int32_t AHU = 0, RTU = 1, RTC = 2, SC4 = 3;
// The page chains and the rooftop row tests use this; most other conditions read the same value
// through Ctx.
int32_t Method() { return Ah(hvac_cntl_mthd); }

// The damper lockout set: its low byte while the damper is used.
int32_t Damper_lockouts() {
  // The four rooftop damper conditions test bits 1, 2, 4 and 8 of this value. With the damper off
  // it is 0, so none of those bits is found.
  return Is(VIF_Use_damper) ? Low_byte(Ctx(hvdm_amb_lockout_enable)) : 0;
}

// A page of a chain (NN * 10000 + NNNN) becomes the next page, or 0 clears
// the link and ends the chain with the page shown.
uint8_t Chain_to(int32_t number) {
  // A number for which Screen_moi finds no page is treated like 0: the link is cleared rather than
  // left pointing at an earlier choice. The result is 1 exactly when a link was set, so callers
  // can return it as it is.
  const int moi = number ? Screen_moi(number) : 0;
  if (!moi) {
    Clear_next_page();
    return 0;
  }
  Set_next_page(moi);
  return 1;
}
// The dehumidify status page of an air handler or rooftop unit.
int32_t Dehum_status_page() { return Is(VIF_Use_desiccant_wheel) ? SCR_02_0311 : SCR_02_0301; }

}  // namespace

// ---- unit list ---------------------------------------------------------------
uint8_t Number_of_ahus(int) { return Page_row_within(Db_getval(hvac_num_of_ahu)); }
// An air handler the HVAC task has not run yet: the control tasks start with
// the field network, on a new unit after its rescan.
uint8_t Hvac_waits_for_rescan(int) {
  // Units are numbered from 1. One unit that exists and has not been passed is enough; with no
  // units the loop does not run and the answer is 0.
  const int32_t n = Db_getval(hvac_num_of_ahu);
  for (int32_t a = 1; a <= n; a++)
    if (Db_getval(hvac_ahu_exists, a) == 1 && !Hvac_unit_passed(a)) return 1;
  return 0;
}
uint8_t Number_of_ahus_and_first_page(int) { return Is(VIF_Number_of_ahus) && Is(VIF_First_page); }
uint8_t Multiple_humidity_sensors(int) {
  return Is(VIF_Number_of_ahus) && Is(VIF_First_page) && Ctx(hvac_num_humi_sensors) > 1;
}
// The row of an air handler listed.
uint8_t Have_an_HVAC(int) {
  return Is(VIF_Number_of_ahus) && Fixed_page_rows_within(10, Db_getval(hvac_num_of_ahu));
}
uint8_t Have_any_rtcs(int) {
  // Looks through the whole unit list, not just at the selected air handler.
  const int32_t n = Db_getval(hvac_num_of_ahu);
  for (int32_t a = 1; a <= n; a++)
    if (Db_getval(hvac_cntl_mthd, a) == RTC) return 1;
  return 0;
}
uint8_t More_hvac_alarm_menu(int) {
  // Has a side effect: past the last air handler it also clears the next page, so PgDn ends there.
  if (Is(VIF_Number_of_ahus)) return 1;
  Clear_next_page();
  return 0;
}
// Holds for no unit; fields that use it stay hidden.
uint8_t Hvac_control_by_return(int) { return 0; }
uint8_t Is_Seasons_4(int) { return Ctx(hvac_cntl_mthd) == SC4; }
uint8_t Is_not_Seasons_4(int) { return Ctx(hvac_cntl_mthd) != SC4; }

// ---- cooling -----------------------------------------------------------------
uint8_t Number_of_precond_coils(int) { return Row_within(Ctx(hvcl_num_precond_coils)); }
uint8_t Have_cool_stages_on_AHU(int) {
  return Ctx(hvac_cntl_mthd) == AHU && Row_within(Ctx(hvcl_num_of_cool_stages));
}
// An SC4 unit with any cooling stage shows all four of its stages.
uint8_t Number_of_cooling_stages(int) {
  int32_t n = Ctx(hvcl_num_of_cool_stages);
  // Zero has to be tested before the SC4 rule. An SC4 unit with 2 stages counts as 4, but with 0
  // it shows none; an RTU with 2 stages keeps 2.
  if (n == 0) return 0;
  if (Ctx(hvac_cntl_mthd) == SC4) n = 4;
  return Row_within(n);
}
uint8_t Number_of_cooling_stages_not_SC4(int) {
  if (Ctx(hvac_cntl_mthd) == SC4) return 0;
  return Is(VIF_Number_of_cooling_stages);
}
uint8_t Number_of_cool_stages_less_OA(int) {
  // With 6 cooling stages and 2 preconditioning coils, 4 rows remain.
  return Row_within(Ctx(hvcl_num_of_cool_stages) - Ctx(hvcl_num_precond_coils));
}
// The SC4's stages on its cooling status page need its coil sensor.
uint8_t Number_of_cooling_stages_not_zero(int) {
  // The sensor is asked for on this one page; on other screens the stage count alone decides.
  if (Screen() == SCR_02_0101 && Ctx(hvac_cntl_mthd) == SC4 &&
      Db_checkbp(hvcl_coil_temp, IDX_CTX, edit_state.cur_dim) == 0)
    return 0;
  return Ctx(hvcl_num_of_cool_stages) != 0;
}
uint8_t Cooling_stage_or_RTC_anlg_cntl(int) {
  return Is(VIF_Number_of_cooling_stages) || Is(VIF_RTC_uses_anlg_temp_cntl);
}
uint8_t RTC_cool_stage_used(int) {
  const int32_t row = Fld_o();
  // Row 3 can appear beyond the stage count: with 2 cooling stages it is still shown when
  // rtc_dmpr_cool3_is_co2_out is set.
  return Row_within(Ctx(hvcl_num_of_cool_stages)) ||
         (row == 3 && Ctx(rtc_dmpr_cool3_is_co2_out) != 0);
}
uint8_t Use_hvac_max_suction(int) { return Ctx(hvcl_max_suction_index) != 0; }
uint8_t Freeze_prot_is_sensor(int) {
  if (!Is(VIF_Number_of_cooling_stages)) return 0;
  // An SC4 unit without its coil sensor has nothing to show here, whatever the freeze protection
  // type says. Type 1 is the sensor, type 2 the on/off input of the next condition.
  if (Ctx(hvac_cntl_mthd) == SC4 && Db_checkbp(hvcl_coil_temp, IDX_CTX, edit_state.cur_dim) == 0)
    return 0;
  return Ctx(hvcl_frzprot_cntl_type) == 1;
}
uint8_t Freeze_prot_is_on_off(int) {
  return Is(VIF_Number_of_cooling_stages) && Ctx(hvcl_frzprot_cntl_type) == 2;
}

// ---- heating -----------------------------------------------------------------
uint8_t Number_of_heat_reclaim_stages(int) {
  const int32_t n = Ctx(hvht_num_of_htrm_stages);
  // The zero test hides the field on a unit without such stages before the row is considered.
  return n != 0 && Row_within(n);
}
uint8_t Number_of_aux_heat_stages(int) {
  const int32_t n = Ctx(hvht_num_of_aux_heat_stages);
  return n != 0 && Row_within(n);
}
uint8_t Aux_heat_stage_or_RTC_anlg_cntl(int) {
  return Is(VIF_Number_of_aux_heat_stages) || Is(VIF_RTC_uses_anlg_temp_cntl);
}
uint8_t RTC_heat_stage_used(int) {
  const int32_t row = Fld_o();
  // As with cooling, row 3 is also shown without a third stage, here when rtc_dmpr_use_night_mode
  // is set.
  return Row_within(Ctx(hvht_num_of_aux_heat_stages)) ||
         (row == 3 && Ctx(rtc_dmpr_use_night_mode) != 0);
}
// This value is read without an air handler number, unlike its neighbours.
uint8_t RTC_uses_anlg_temp_cntl(int) { return Db_getval(rtc_temp_cntl) == 1; }
uint8_t RTC_uses_gas_heat(int) { return Ctx(hvht_use_gas) != 0; }
// hvht_aux_type is 1 for staging, 2 for analog and 3 for gas staging heat; Have_aux_heating takes
// 0 as no auxiliary heat on an AHU or RTU.
uint8_t Use_analog_heat_type(int) { return Ctx(hvht_aux_type) == 2; }
uint8_t Use_staging_heat_type(int) { return Ctx(hvht_aux_type) == 1; }
uint8_t Use_gas_staging_heat_type(int) { return Ctx(hvht_aux_type) == 3; }
uint8_t Use_staging_or_gas_staging_aux_heat(int) {
  return Is(VIF_Use_staging_heat_type) || Is(VIF_Use_gas_staging_heat_type);
}
uint8_t Use_analog_or_gas_staging_aux_heat(int) {
  return Is(VIF_Use_analog_heat_type) || Is(VIF_Use_gas_staging_heat_type);
}
uint8_t Aux_heat_ctrl_gas_from_supply(int) {
  // hvht_ctrl_gas_from is 0 for the supply and 1 for the zone. The variants ending in _anlg leave
  // out gas staging heat.
  return Is(VIF_Use_analog_or_gas_staging_aux_heat) && Ctx(hvht_ctrl_gas_from) == 0;
}
uint8_t Aux_heat_ctrl_gas_from_supply_anlg(int) {
  return Is(VIF_Use_analog_heat_type) && Ctx(hvht_ctrl_gas_from) == 0;
}
uint8_t Aux_heat_ctrl_gas_from_zone(int) {
  return Is(VIF_Use_analog_or_gas_staging_aux_heat) && Ctx(hvht_ctrl_gas_from) == 1;
}
uint8_t Aux_heat_ctrl_gas_from_zone_anlg(int) {
  return Is(VIF_Use_analog_heat_type) && Ctx(hvht_ctrl_gas_from) == 1;
}
// Gas and staging heat: the first auxiliary stage is the gas valve.
uint8_t Aux_heat_show_range(int) {
  const int32_t n = Ctx(hvht_num_of_aux_heat_stages);
  // With one stage, staging heat has a range to show, but gas staging heat does not, because that
  // stage is the valve; it needs at least 2.
  return (Is(VIF_Use_staging_heat_type) && n != 0) || (Is(VIF_Use_gas_staging_heat_type) && n > 1);
}
uint8_t Have_staging_heat_type_stage(int) {
  return Is(VIF_Use_staging_heat_type) && Is(VIF_Number_of_aux_heat_stages);
}
uint8_t Use_heat(int) {
  return Is(VIF_Use_staging_heat_type) || Is(VIF_Use_gas_staging_heat_type) ||
         Is(VIF_Use_analog_heat_type);
}
uint8_t Config_heating_specifics(int) {
  // Gas staging heat does not count by its type here, unlike in Use_heat; such a unit qualifies
  // through its heat reclaim stages. The fan conditions for heating build on this answer.
  return Is(VIF_Use_analog_heat_type) || Is(VIF_Use_staging_heat_type) ||
         Ctx(hvht_num_of_htrm_stages) != 0;
}
uint8_t Have_aux_heating(int) {
  // An AHU or RTU goes by the heat type. Method 7 has no auxiliary heat, and the remaining
  // methods, RTC and SC4 among them, go by the stage count.
  switch (Ctx(hvac_cntl_mthd)) {
    case AHU:
    case RTU: return Ctx(hvht_aux_type) != 0;
    case 7: return 0;
    default: return Ctx(hvht_num_of_aux_heat_stages) != 0;
  }
}
uint8_t Have_any_heating(int) {
  const int32_t m = Ctx(hvac_cntl_mthd);
  if (m == 4 || m == 5) return 0;
  // hvht_aux_type is not looked at for an SC4 unit, so a value there does not make heating appear;
  // its auxiliary or heat reclaim stages do.
  return (m != SC4 && Ctx(hvht_aux_type) != 0) || Ctx(hvht_num_of_aux_heat_stages) != 0 ||
         Ctx(hvht_num_of_htrm_stages) != 0;
}
uint8_t Have_heat_night_setbk(int) { return Ctx(hvht_nsetbk_enable) != 0; }

// ---- damper ------------------------------------------------------------------
uint8_t Use_damper(int) { return Ctx(hvdm_damper_enabled) != 0; }
uint8_t Lockout_damper_enabled(int) {
  return Ctx(hvdm_amb_lockout_enable) != 0 && Is(VIF_Use_damper);
}
uint8_t Rtc_damper_temp_lockout_enab(int) {
  // The lockouts are bits of one set: a low byte of 5 is 4 + 1, so the temperature and dewpoint
  // conditions hold while the humidity (2) and CO2 temperature (8) ones do not.
  return Is(VIF_RTC_config_and_use_damper) && (Damper_lockouts() & 1) != 0;
}
uint8_t Rtc_damper_humid_lockout_enab(int) {
  return Is(VIF_RTC_config_and_use_damper) && (Damper_lockouts() & 2) != 0;
}
uint8_t Rtc_damper_dewpt_lockout_enab(int) {
  return Is(VIF_RTC_config_and_use_damper) && (Damper_lockouts() & 4) != 0;
}
uint8_t Rtc_damper_co2_temp_lockout_enab(int) {
  return Is(VIF_RTC_config_and_use_damper) && (Damper_lockouts() & 8) != 0;
}
uint8_t Number_of_damper_schedules(int) {
  const int32_t n = Ctx(hvdm_num_of_scheds);
  // The link is cleared on this one page, so other screens that use the condition keep their next
  // page even without schedules.
  if (Screen() == SCR_02_1008 && n < 1) Clear_next_page();
  return Row_within(n);
}
uint8_t Anymore_damper_scheds(int) {
  // Pages with an index above 3 show no schedules, whatever the configured number is.
  if (Get_page_index() > 3) return 0;
  return Item_within(Ctx(hvdm_num_of_scheds));
}
uint8_t Show_damper_sched_in_config(int) {
  return Is(VIF_Use_damper) && Is(VIF_Anymore_damper_scheds);
}

// ---- dehumidification --------------------------------------------------------
uint8_t Use_cooling_dehumid(int) { return Ctx(hvdh_type) == 1; }
uint8_t Use_desiccant_wheel(int) { return Ctx(hvdh_type) == 2; }
// Most HVAC fields hang on this one: when it is false, PgDn stops here.
uint8_t Use_dehumidification(int) {
  // An SC4 unit with dehumidification stages qualifies whatever its hvdh_type is; without them it
  // is judged by type like the others. A false answer also clears the next page, so callers that
  // set a link must do so after asking.
  if (Ctx(hvac_cntl_mthd) == SC4 && Ctx(hvdh_num_stages) != 0) return 1;
  if (Is(VIF_Use_cooling_dehumid) || Is(VIF_Use_desiccant_wheel)) return 1;
  Clear_next_page();
  return 0;
}
// hvdh_cntl_mthd is 0 for humidity and otherwise a dewpoint, calculated for 1 and 3. The method is
// compared first, so a field of the wrong method is hidden without Use_dehumidification being
// asked and the next page cleared.
uint8_t Control_humidity(int) { return Ctx(hvdh_cntl_mthd) == 0 && Is(VIF_Use_dehumidification); }
uint8_t Control_dewpoint(int) { return Ctx(hvdh_cntl_mthd) != 0 && Is(VIF_Use_dehumidification); }
uint8_t Control_calc_dewpoint(int) {
  const int32_t m = Ctx(hvdh_cntl_mthd);
  return (m == 1 || m == 3) && Is(VIF_Use_dehumidification);
}
uint8_t Control_dewpoint_only(int) {
  const int32_t m = Ctx(hvdh_cntl_mthd);
  // Method 2 passes here, 0, 1 and 3 do not. Control_calc_dewpoint_not differs in that it also
  // accepts 0, the humidity control.
  return m != 0 && m != 1 && m != 3 && Is(VIF_Use_dehumidification);
}
uint8_t Control_calc_dewpoint_not(int) {
  const int32_t m = Ctx(hvdh_cntl_mthd);
  return m != 1 && m != 3 && Is(VIF_Use_dehumidification);
}
uint8_t Number_of_dehum_stages(int) { return Row_within(Ctx(hvdh_num_stages)); }
uint8_t Use_desiccant_and_dewpt(int) {
  return Is(VIF_Use_desiccant_wheel) && Is(VIF_Control_dewpoint);
}
uint8_t Use_desiccant_and_humid(int) {
  return Is(VIF_Use_desiccant_wheel) && Is(VIF_Control_humidity);
}
uint8_t Use_heat_reclaim_4_dehumid(int) {
  return Is(VIF_Number_of_heat_reclaim_stages) && Ctx(hvdh_htrm_dur_dehum_enabl) != 0;
}
uint8_t Heat_reclaim_4_dehumid(int) {
  // Dehumidification is asked first, so when it is off the next page is cleared whether or not
  // this row has a heat reclaim stage.
  return Is(VIF_Use_dehumidification) && Is(VIF_Number_of_heat_reclaim_stages);
}
uint8_t Aux_Heat_reclaim_4_dehumid(int) {
  // Analog heat (type 2) qualifies on its own, without a stage for the row.
  return Is(VIF_Use_dehumidification) &&
         (Is(VIF_Number_of_aux_heat_stages) || Ctx(hvht_aux_type) == 2);
}
uint8_t Show_dehumid_stages(int) {
  // The rows are limited by the number of cooling stages, not by hvdh_num_stages.
  return !Is(VIF_Use_desiccant_wheel) && Ctx(hvdh_type) != 0 &&
         Row_within(Ctx(hvcl_num_of_cool_stages));
}
// A rooftop controller has one dehumidification stage row.
uint8_t Show_dehumid_setpt_stages(int) {
  return !Is(VIF_Use_desiccant_wheel) && Ctx(hvdh_type) != 0 && !(Method() == RTC && Fld_o() > 1) &&
         Row_within(Ctx(hvcl_num_of_cool_stages));
}
uint8_t Show_dehumid_stages_with_humid(int) {
  // Leaving early on rows from 2 up also keeps the humidity condition, which can clear the next
  // page, from being asked for them.
  if (Method() == RTC && Fld_o() > 1) return 0;
  return Is(VIF_Show_dehumid_stages) && Is(VIF_Control_humidity);
}
uint8_t Show_dehumid_stages_with_dewpt(int) {
  if (Method() == RTC && Fld_o() > 1) return 0;
  return Is(VIF_Show_dehumid_stages) && Is(VIF_Control_dewpoint);
}
uint8_t Monitor_outside_humidity(int) {
  // The reading also needs an outside air point, and the one checked is that of the outside air
  // temperature.
  return Ctx(hvdh_mntr_outside_humidity) != 0 && Db_checkbp(glob_outside_air_temp) != 0;
}
uint8_t Monitor_outside_dewpoint(int) { return Ctx(hvdh_mntr_outside_dewpoint) != 0; }
uint8_t MonitorRotation(int) { return Ctx(hvdh_mntr_wheel_rotation) != 0; }
uint8_t RTC_anlg_temp_cntl_does_DH(int) {
  return Is(VIF_RTC_uses_anlg_temp_cntl) && Ah(hvdh_type) == 1;
}
uint8_t RTC_has_DH_stage(int) {
  // Either cooling stages or the analog temperature control with dehumidification type 1 can do
  // the dehumidifying.
  return Is(VIF_Number_of_cooling_stages_not_zero) || Is(VIF_RTC_anlg_temp_cntl_does_DH);
}
// Several sensors of the dewpoint or humidity control (not on a rooftop
// controller, which has its own inputs).
uint8_t Use_calc_dewpt_multi_temp_sensor(int) {
  // A calculated dewpoint uses temperature and humidity, so this condition and the next each check
  // one sensor count. Only method 1 passes, although 3 is calculated too. Use_dehumidification
  // stands last, so it can clear the next page only after the other tests have passed.
  return Ctx(hvdh_cntl_mthd) == 1 && Ctx(hvac_num_zone_sensors) > 1 && Is(VIF_RTC_NOT_config) &&
         Is(VIF_Use_dehumidification);
}
uint8_t Use_calc_dewpt_multi_humi_sensor(int) {
  return Ctx(hvdh_cntl_mthd) == 1 && Ctx(hvac_num_humi_sensors) > 1 && Is(VIF_RTC_NOT_config) &&
         Is(VIF_Use_dehumidification);
}
uint8_t Multi_sensor_humidity_control(int) {
  // Chooses the sensor count that fits the method: humidity sensors for 0, dewpoint sensors for 2.
  // Methods 1 and 3 leave here, since their sensors are not covered by one count. A single sensor
  // is not enough.
  const int32_t m = Ctx(hvdh_cntl_mthd);
  int32_t n;
  if (m == 0) n = Ctx(hvac_num_humi_sensors);
  else if (m == 2) n = Ctx(hvac_num_dept_sensors);
  else return 0;
  return n > 1 && Is(VIF_RTC_NOT_config) && Is(VIF_Use_dehumidification);
}

// ---- night setback -----------------------------------------------------------
uint8_t Night_setback_4_Cooling(int) { return Ctx(hvcl_nsetbk_enable) > 0; }
uint8_t Night_setback_4_SC4_Dehum(int) { return Ctx(hvdh_nsetbk_enable) > 0; }
uint8_t NightSB_4_Cool_and_override(int) {
  return Ctx(hvcl_nsetbk_enable) != 0 && Ctx(hvcl_nsetbk_override_enable) != 0;
}
uint8_t NightSB_4_SC4_Dehum_and_override(int) {
  return Ctx(hvdh_nsetbk_enable) != 0 && Ctx(hvdh_nsetbk_override_enable) != 0;
}
uint8_t Night_setback_4_Heating(int) {
  // A night setback left enabled on a unit without heating does not count.
  return Is(VIF_Have_any_heating) && Ctx(hvht_nsetbk_enable) > 0;
}
uint8_t NightSB_4_Heat_and_override(int) {
  return Is(VIF_Have_any_heating) && Ctx(hvht_nsetbk_enable) != 0 &&
         Ctx(hvht_nsetbk_override_enable) != 0;
}
uint8_t Have_cooling_night_sb_scheds(int) {
  // Without schedules the next page is cleared as well, so PgDn stops here; the heating twin below
  // does the same.
  if (Ctx(hvcl_nsetbk_num_of_scheds) > 0) return 1;
  Clear_next_page();
  return 0;
}
uint8_t Have_heating_night_sb_scheds(int) {
  if (Ctx(hvht_nsetbk_num_of_scheds) > 0) return 1;
  Clear_next_page();
  return 0;
}
uint8_t Number_of_cooling_night_sb_scheds(int) {
  return Row_within(Ctx(hvcl_nsetbk_num_of_scheds));
}
uint8_t Number_of_heating_night_sb_scheds(int) {
  return Row_within(Ctx(hvht_nsetbk_num_of_scheds));
}
uint8_t Number_of_dehum_night_sb_scheds(int) { return Row_within(Ctx(hvdh_nsetbk_num_of_scheds)); }
uint8_t Night_setback_4_dehum(int) {
  // The enable flag is tested first, so with the setback off the next page is left alone by this
  // condition.
  return Ctx(hvdh_nsetbk_enable) != 0 && Is(VIF_Use_dehumidification);
}
uint8_t Night_setback_4_dehum_not_RTC(int) {
  return !Is(VIF_RTC_config) && Ctx(hvdh_nsetbk_enable) != 0 && Is(VIF_Use_dehumidification);
}
uint8_t Night_stbk_4_dehum_and_ctrl_hum(int) {
  return Is(VIF_Night_setback_4_dehum) && Is(VIF_Control_humidity);
}
uint8_t Night_stbk_4_dehum_and_ctrl_dpt(int) {
  return Is(VIF_Night_setback_4_dehum) && Is(VIF_Control_dewpoint);
}
uint8_t NightSB_4_dehum_and_override(int) {
  return !Is(VIF_RTC_config) && Ctx(hvdh_nsetbk_enable) != 0 &&
         Ctx(hvdh_nsetbk_override_enable) != 0;
}
uint8_t Have_dehum_night_sb_scheds(int) {
  // A rooftop controller takes the lower path even if it has schedules configured, and its next
  // page is cleared.
  if (!Is(VIF_RTC_config) && Ctx(hvdh_nsetbk_num_of_scheds) > 0) return 1;
  Clear_next_page();
  return 0;
}

// ---- fans, condenser, lockouts -----------------------------------------------
uint8_t Have_SC4_condenser(int) {
  return Ctx(hvac_cntl_mthd) == SC4 && Ctx(hvac_num_cond_fans) > 0;
}
// Fans 7 and 8, after the first six.
uint8_t Have_SC4_condenser_8fan(int) {
  return Is(VIF_Number_of_condensers) && Ctx(hvac_cntl_mthd) == SC4 && Ctx(hvac_num_cond_fans) > 1;
}
uint8_t Ambient_lockout_4_cooling(int) { return Ctx(hvcl_amb_lockout_enable) != 0; }
uint8_t Ambient_lockout_4_heating(int) { return Ctx(hvht_aux_amb_lockout) != 0; }
uint8_t Ambient_lockout_and_heat_rclm(int) {
  return Is(VIF_Ambient_lockout_4_heating) && Ctx(hvht_num_of_htrm_stages) != 0;
}
uint8_t Ambient_lockout_and_aux_heat(int) {
  return Is(VIF_Ambient_lockout_4_heating) && Ctx(hvht_aux_type) != 0;
}
uint8_t Ambient_lockout_4_dehum(int) { return Ctx(hvdh_amb_lockout_enable) != 0; }
uint8_t Ambient_lockout_4_cool_or_damper(int) {
  const bool cool = Ctx(hvcl_amb_lockout_enable) != 0;
  // On an SC4 unit or with the damper off, the damper's lockout set is ignored: cooling lockout 0
  // and damper lockout 3 give 0 there, but 1 on an RTU with its damper on.
  if (Ctx(hvac_cntl_mthd) == SC4 || Ctx(hvdm_damper_enabled) == 0) return cool;
  return cool || Ctx(hvdm_amb_lockout_enable) != 0;
}
uint8_t Monitor_HVAC_phase_loss(int) { return Ctx(hvac_mntr_phloss_enabl) != 0; }
// hvfn_fan_type 1 is a two-speed fan and values from 2 up are variable speed.
// Fan_not_variable_speed therefore covers 0 and 1.
uint8_t Two_speed_fan(int) { return Ctx(hvfn_fan_type) == 1; }
uint8_t Variable_speed_fan(int) { return Ctx(hvfn_fan_type) > 1; }
uint8_t Fan_not_variable_speed(int) { return Ctx(hvfn_fan_type) < 2; }
uint8_t Two_speed_fan_and_dehumid(int) {
  return Is(VIF_Use_cooling_dehumid) && Ctx(hvfn_fan_type) == 1;
}
uint8_t Continuous_run_open_hours(int) {
  // A 0 in the setting for these hours means continuous running; the closed hours have a setting
  // of their own.
  return Is(VIF_Two_speed_fan) && Ctx(hvfn_cntl_during_store_hrs) == 0;
}
uint8_t Continuous_run_closed_hours(int) {
  return Is(VIF_Two_speed_fan) && Ctx(hvfn_cntl_during_off_hrs) == 0;
}
uint8_t Two_speed_fan_heating_config(int) {
  return Is(VIF_Config_heating_specifics) && Is(VIF_Two_speed_fan);
}
uint8_t Var_speed_fan_heating_config(int) {
  return Is(VIF_Config_heating_specifics) && Is(VIF_Variable_speed_fan);
}
uint8_t Var_speed_fan_dehum_config(int) {
  return Is(VIF_Use_dehumidification) && Is(VIF_Variable_speed_fan);
}
uint8_t HVAC_inverter_chosen(int) {
  const int32_t t = Ctx(hvfn_fan_type);
  // Narrower than Variable_speed_fan: a type of 4 would count there but not here.
  return t == 2 || t == 3;
}
uint8_t HVAC_inverter_fault(int) {
  return Is(VIF_HVAC_inverter_chosen) && Ctx(hvfn_inv_bypass_stat) == 1;
}
uint8_t HVAC_inverter_not_chosen(int) { return !Is(VIF_HVAC_inverter_chosen); }
uint8_t HVAC_fan_locked_out(int) {
  // The status alone is not enough; the lockout has to be enabled for this unit too.
  return Ah(hvfn_lockout_enable) != 0 && Ah(hvac_fan_status) == 13;
}
uint8_t Num_zone_sensors(int) { return Row_within(Ctx(hvac_num_zone_sensors)); }

// ---- sensor points -------------------------------------------------------------
uint8_t Return_has_bdpt(int) {
  // Return, supply and inside humidity points are looked up for the selected unit, while the
  // outside air point is looked up without one.
  return Db_checkbp(hvac_return_air_snsr, IDX_CTX, edit_state.cur_dim) != 0;
}
uint8_t Supply_has_bdpt(int) {
  return Db_checkbp(hvac_supply_air_snsr, IDX_CTX, edit_state.cur_dim) != 0;
}
uint8_t Humidity_has_bdpt(int) {
  return Db_checkbp(glob_inside_humidity, IDX_CTX, edit_state.cur_dim) != 0;
}
uint8_t Outside_has_bdpt(int) { return Db_checkbp(glob_outside_air_temp) != 0; }

// ---- rooftop controller alarms ---------------------------------------------------
uint8_t High_supply_lockout_enabled(int) { return Ah(hvac_high_supply_lockout) != 0; }
// The whole 32-bit setpoint counts: 256 is a setpoint like any other.
uint8_t RTC_filter_elapse_enabled(int) { return Ah(rtc_filter_almstpt_total) != 0; }
uint8_t RTC_filter_runtime_enabled(int) { return Ah(rtc_filter_almstpt_runtime) != 0; }
uint8_t RTC_filter_run_or_elapse_enabled(int) {
  return Is(VIF_RTC_filter_elapse_enabled) || Is(VIF_RTC_filter_runtime_enabled);
}
uint8_t RTC_adjust_via_humidity(int) { return Ah(rtc_adjust_on_humidity) != 0; }

// ---- page chains -----------------------------------------------------------------
// Each status or settings page of an air handler asks for its successor: the
// pages follow the order heating (auxiliary, heat reclaim), dehumidification,
// rooftop fan and damper, condenser, sensors. Methods above 3 have none.
uint8_t Page_down_cooling(int) {
  // Each test skips a page the unit has no use for. An RTU without auxiliary heat and heat reclaim
  // stages, but with a desiccant wheel, goes straight from cooling to SCR_02_0311.
  // Use_dehumidification clears the link when false, which does no harm because Chain_to runs
  // afterwards and sets it again.
  switch (Method()) {
    case AHU:
    case RTU:
      if (Is(VIF_Have_aux_heating)) return Chain_to(SCR_02_0201);
      if (Ctx(hvht_num_of_htrm_stages) != 0) return Chain_to(SCR_02_0204);
      if (Is(VIF_Use_dehumidification)) return Chain_to(Dehum_status_page());
      return Chain_to(SCR_02_0401);
    case RTC:
      // The analog temperature control leads to the heating page even when no heating is
      // configured.
      if (Is(VIF_Have_any_heating) || Is(VIF_RTC_uses_anlg_temp_cntl)) return Chain_to(SCR_02_0231);
      if (Is(VIF_Use_dehumidification)) return Chain_to(SCR_02_0331);
      return Chain_to(Is(VIF_Use_damper) ? SCR_02_0304 : SCR_02_0303);
    case SC4:
      if (Is(VIF_Have_any_heating)) return Chain_to(SCR_02_0706);
      if (Is(VIF_Use_dehumidification)) return Chain_to(SCR_02_0707);
      // Without condenser fans the chain goes on to the page that AHU and RTU units also end with.
      return Chain_to(Ctx(hvac_num_cond_fans) != 0 ? SCR_02_0703 : SCR_02_0401);
    default: return Chain_to(0);
  }
}
uint8_t Page_down_heating(int) {
  switch (Method()) {
    case AHU:
    case RTU:
      // Auxiliary heat is not asked about again, since this chain already stands on its page;
      // going back to it would make a loop.
      if (Ctx(hvht_num_of_htrm_stages) != 0) return Chain_to(SCR_02_0204);
      if (Is(VIF_Use_dehumidification)) return Chain_to(Dehum_status_page());
      return Chain_to(SCR_02_0401);
    case RTC:
      if (Is(VIF_Use_dehumidification)) return Chain_to(SCR_02_0331);
      return Chain_to(Is(VIF_Use_damper) ? SCR_02_0304 : SCR_02_0303);
    case SC4:
      if (Is(VIF_Use_dehumidification)) return Chain_to(SCR_02_0707);
      return Chain_to(Ctx(hvac_num_cond_fans) != 0 ? SCR_02_0703 : SCR_02_0401);
    default: return Chain_to(0);
  }
}
uint8_t Page_down_heatrclm(int) {
  const int32_t m = Method();
  // Heat reclaim has a page of its own for AHU and RTU units; for the other methods the chain
  // ends.
  if (m != AHU && m != RTU) return Chain_to(0);
  if (Is(VIF_Use_dehumidification)) return Chain_to(Dehum_status_page());
  return Chain_to(SCR_02_0401);
}
uint8_t Page_down_dehum(int) {
  switch (Method()) {
    case AHU:
    case RTU: return Chain_to(SCR_02_0401);
    // Rooftop controllers end with one of two pages, depending on whether the damper is used.
    case RTC: return Chain_to(Is(VIF_Use_damper) ? SCR_02_0304 : SCR_02_0303);
    case SC4: return Chain_to(Ctx(hvac_num_cond_fans) != 0 ? SCR_02_0703 : SCR_02_0401);
    default: return Chain_to(0);
  }
}
uint8_t Page_down_cooling_settings(int) {
  switch (Method()) {
    case AHU:
    case RTU:
      if (Is(VIF_Have_aux_heating)) return Chain_to(SCR_02_0202);
      if (Ctx(hvht_num_of_htrm_stages) != 0) return Chain_to(SCR_02_0205);
      // Unlike the status chain, which goes on to SCR_02_0401, the settings chain ends here: 0
      // clears the link when dehumidification is off.
      return Chain_to(Is(VIF_Use_dehumidification) ? SCR_02_0302 : 0);
    case RTC:
      if (Is(VIF_Have_any_heating) || Is(VIF_RTC_uses_anlg_temp_cntl)) return Chain_to(SCR_02_0232);
      return Chain_to(Is(VIF_Use_dehumidification) ? SCR_02_0332 : 0);
    case SC4:
      if (Is(VIF_Have_any_heating)) return Chain_to(SCR_02_0709);
      if (Is(VIF_Use_dehumidification)) return Chain_to(SCR_02_0702);
      // The condenser settings are the last page an SC4 unit can reach, and a unit without
      // condenser fans stops before them.
      return Chain_to(Ctx(hvac_num_cond_fans) != 0 ? SCR_02_0705 : 0);
    default: return Chain_to(0);
  }
}
uint8_t Page_down_heating_settings(int) {
  switch (Method()) {
    case AHU:
    case RTU:
      if (Ctx(hvht_num_of_htrm_stages) != 0) return Chain_to(SCR_02_0205);
      return Chain_to(Is(VIF_Use_dehumidification) ? SCR_02_0302 : 0);
    case RTC: return Chain_to(Is(VIF_Use_dehumidification) ? SCR_02_0332 : 0);
    case SC4:
      if (Is(VIF_Use_dehumidification)) return Chain_to(SCR_02_0702);
      return Chain_to(Ctx(hvac_num_cond_fans) != 0 ? SCR_02_0705 : 0);
    default: return Chain_to(0);
  }
}
uint8_t Page_down_heatrclm_settings(int) {
  // Below RTC are AHU (0) and RTU (1). The condition is worked out before Chain_to is called, so
  // the link it leaves is the final one.
  return Chain_to(Method() < RTC && Is(VIF_Use_dehumidification) ? SCR_02_0302 : 0);
}
uint8_t Page_down_dehum_settings(int) {
  return Chain_to(Method() == SC4 && Ctx(hvac_num_cond_fans) != 0 ? SCR_02_0705 : 0);
}
// The night-setback schedule pages: cooling, heating, dehumidification, each
// skipped while its night setback is off.
uint8_t Page_down_damper_schedule(int) {
  // Stops for RTC, SC4 and higher methods. An SC4 unit does take part in the two chains that
  // follow, which start at the cooling and heating schedules.
  if (Method() >= RTC) return Chain_to(0);
  if (Is(VIF_Night_setback_4_Cooling)) return Chain_to(SCR_02_0103);
  if (Is(VIF_Night_setback_4_Heating)) return Chain_to(SCR_02_0203);
  return Chain_to(Is(VIF_Night_setback_4_dehum) ? SCR_02_0708 : 0);
}
uint8_t Page_down_cooling_schedule(int) {
  const int32_t m = Method();
  // RTC (2) lies between the methods allowed, so SC4 (3) has to be named separately; methods from
  // 4 up end the chain.
  if (!(m < RTC || m == SC4)) return Chain_to(0);
  if (Is(VIF_Night_setback_4_Heating)) return Chain_to(SCR_02_0203);
  return Chain_to(Is(VIF_Night_setback_4_dehum) ? SCR_02_0708 : 0);
}
uint8_t Page_down_heating_schedule(int) {
  const int32_t m = Method();
  return Chain_to((m < RTC || m == SC4) && Is(VIF_Night_setback_4_dehum) ? SCR_02_0708 : 0);
}

// ---- remote setpoint adjustment and fan lockout of rooftop controllers ----------
uint8_t Remote_setpoint_adjust(int) { return Ah(rtc_target_adjust_enable) != 0; }
uint8_t Remote_setpoint_adjust_SI(int) { return Ah(rtc_target_adjust_pot) != 0; }
uint8_t Remote_setpoint_adjust_SI_addr(int) {
  float v = 0;
  // Reads the current value of the analog point that this unit's rtc_target_adjust_pot refers to.
  // A result of 0 from the read counts as no address, and so does a value of 0.
  if (Db_cgetf(&v, anlg_current_value, rtc_target_adjust_pot, edit_state.cur_dim[DK_AH]) == 0)
    return 0;
  return v != 0;
}
uint8_t RTC_zone2_hum_for_setpoint_adj(int) { return Ah(rtc_target_adjust_input) == 2; }
uint8_t RTC_zone2_tmp_for_setpoint_adj(int) { return Ah(rtc_target_adjust_input) == 1; }
// Covers more than the humidity input: 0 passes here as well as 2.
uint8_t RTC_zone2_tmp_for_setpoint_adj_not(int) { return Ah(rtc_target_adjust_input) != 1; }

// ---- stage counts of the unit's own stages -----------------------------------------
uint8_t Have_hvac_QX_cool_stages(int) { return Ctx(hvcl_num_of_cool_stages) != 0; }
uint8_t Have_hvac_QX_heat_rclm_stages(int) { return Ctx(hvht_num_of_htrm_stages) != 0; }
uint8_t Have_hvac_QX_aux_heat_stages(int) { return Ctx(hvht_num_of_aux_heat_stages) != 0; }

// ---- Carrier units: inputs received from another point, kinds --------------------
uint8_t Carrier_recv_si_point(int) {
  // The field row is the second index, so each input of the unit has its own setting; 1 means the
  // value is received from another point.
  return Db_getval(hvcr_si_config, edit_state.cur_dim[DK_AH], Fld_o()) == 1;
}
uint8_t Carrier_recv_oi_point(int) {
  return Db_getval(hvcr_oi_config, edit_state.cur_dim[DK_AH], Fld_o()) == 1;
}
uint8_t Carrier_setpoint_enabled(int) { return Ctx(hvcr_setpoint_enable) != 0; }
// Types 0 and 1 are told apart here; with another value neither this condition nor the next holds.
uint8_t Is_this_carrier_centurion(int) { return Ctx(hvcr_type) == 0; }
uint8_t Is_this_carrier_premier_link(int) { return Ctx(hvcr_type) == 1; }
