// Conditions of air handlers run by a rooftop controller: damper methods,
// economizer, CO2 control and override, night mode, the eight sensor inputs
// (found by their type), relay outputs and on/off inputs, schedules and the
// alarm settings its failure alarms do without.
#include "Database/dimkinds.h"
#include "Database/engine/bp_addr.h"
#include "Database/engine/db.h"
#include "Database/engine/index_codes.h"
#include "Database/pnums.h"
#include "Mmi/core/scr_fn.h"
#include "Mmi/edit/edit_state.h"
#include "Mmi/mmi_ids.h"
#include "control/hvac/hvac_rtc.h"

namespace {

// Answers yes or no questions about the air handler selected in edit_state, working each answer
// out afresh from the database and keeping nothing between calls. Small helpers read a parameter
// either under the full selection or by unit number alone, and the tests build on one another by
// passing VIF ids through Is. Tests for an input or output row take that row from Fld_o, so they
// mean something just while such a field is being handled. One page test also clears the next page
// when its answer is no, so calling it is not free of effects.
int32_t Unit() { return edit_state.cur_dim[DK_AH]; }
// Passes the whole selection array, so the database picks the indexes the parameter needs; Ah and
// Ah_k give the unit number, and at most one further index, themselves.
int32_t Ctx(int32_t p) { return Db_getval(p, IDX_CTX, edit_state.cur_dim); }
int32_t Ah(int32_t p) { return Db_getval(p, Unit()); }
int32_t Ah_k(int32_t p, int32_t k) { return Db_getval(p, Unit(), k); }
bool Is(int id) { return Call_vis_func(id); }

// Sensor input types of the controller.
enum : int32_t {
  // These values are compared with the stored input type, so the order is part of the data:
  // counting from 1, SI_CO2 is 9 and SI_SETPOINT_ADJ is 11. A new type put in the middle would
  // shift all those after it.
  SI_RETURN = 1,
  SI_SUPPLY,
  SI_ZONE1_TEMP,
  SI_ZONE2_TEMP,
  SI_AMBIENT,
  SI_ZONE1_HUMID,
  SI_ZONE2_HUMID,
  SI_OUTSIDE_HUMID,
  SI_CO2,
  SI_OUTSIDE_DEWPT,
  SI_SETPOINT_ADJ,
};

int32_t Damper_method() { return Ctx(hvdm_cntl_mthd); }
int32_t Econ_method() { return Ctx(hvdm_econ_cntl_mthd); }
int32_t Has_type(int32_t type) { return Rtc_si_has_type(Unit(), type); }

}  // namespace

uint8_t RTC_config(int) { return Ctx(hvac_cntl_mthd) == 2; }
uint8_t RTC_NOT_config(int) { return Ctx(hvac_cntl_mthd) != 2; }
uint8_t RTC_config_and_use_dehum(int) { return Is(VIF_RTC_config) && Is(VIF_Use_dehumidification); }
uint8_t RTC_config_and_use_damper(int) { return Is(VIF_RTC_config) && Is(VIF_Use_damper); }
uint8_t RTC_NOT_config_and_use_dehum(int) {
  return Is(VIF_RTC_NOT_config) && Is(VIF_Use_dehumidification);
}
// Dehumidification has to be in use here: with it off the answer is 0 whatever the method. Method
// 3 is the one that is excluded.
uint8_t RTC_NOT_use_dehum_and_not_calout(int) {
  return Is(VIF_RTC_NOT_config) && Is(VIF_Use_dehumidification) && Ctx(hvdh_cntl_mthd) != 3;
}
uint8_t RTC_NOT_use_dehum_and_not_outdew(int) {
  return Is(VIF_RTC_NOT_config) && Is(VIF_Use_dehumidification) && Ctx(hvdh_cntl_mthd) != 4;
}

// ---- damper ------------------------------------------------------------------
uint8_t RTC_damper_cntl_mthd_sched(int) { return Is(VIF_Use_damper) && Damper_method() == 1; }
// A plain negation, so it is also true when no damper is in use. RTC_econ_NOT_config differs in
// this, as it still requires the damper.
uint8_t RTC_damper_cntl_not_sched(int) { return !Is(VIF_RTC_damper_cntl_mthd_sched); }
uint8_t RTC_econ_config(int) { return Is(VIF_Use_damper) && Damper_method() == 2; }
uint8_t RTC_econ_NOT_config(int) { return Is(VIF_Use_damper) && Damper_method() != 2; }
uint8_t RTC_econ_NOT_config_and_lock_damper(int) {
  return Is(VIF_RTC_econ_NOT_config) && Is(VIF_Lockout_damper_enabled);
}
uint8_t RTC_econ_cntl_mthd_humidity(int) { return Is(VIF_RTC_econ_config) && Econ_method() == 0; }
uint8_t RTC_econ_cntl_mthd_dewpoint(int) { return Is(VIF_RTC_econ_config) && Econ_method() == 2; }
uint8_t RTC_econ_cntl_mthd_hum_dew(int) {
  return Is(VIF_RTC_econ_config) && (Econ_method() == 0 || Econ_method() == 2);
}
uint8_t RTC_econ_cntl_mthd_enthalpy(int) { return Is(VIF_RTC_econ_config) && Econ_method() == 1; }
uint8_t RTC_econ_or_CO2(int) { return Is(VIF_RTC_econ_config) || Is(VIF_RTC_CO2_config); }
// Two auxiliary heat stages pass and three do not. The relay tests further down read an output as
// heat 3 or as night mode depending on the night mode setting, so the two uses compete.
uint8_t RTC_damper_night_mode_allowed(int) { return Ctx(hvht_num_of_aux_heat_stages) < 3; }
uint8_t RTC_damper_use_night_mode(int) { return Ctx(rtc_dmpr_use_night_mode) != 0; }
uint8_t RTC_damper_not_sched_use_ngt_mode(int) {
  return !Is(VIF_RTC_damper_cntl_mthd_sched) && Is(VIF_RTC_damper_use_night_mode);
}
uint8_t RTC_damper_ngt_mode_and_temp_ovrd(int) {
  return Is(VIF_RTC_damper_use_night_mode) && Ctx(rtc_dmpr_night_mode_temp_ovrd) != 0;
}
// The second half does not ask whether night mode is in use; a night mode schedule setting of 0 is
// enough by itself.
uint8_t RTC_damper_or_ngt_mode_use_sched(int) {
  return Is(VIF_RTC_damper_cntl_mthd_sched) || Ctx(rtc_dmpr_night_mode_sched) == 0;
}
uint8_t RTC_show_num_sched_on_02_1038(int) {
  return Is(VIF_RTC_damper_cntl_mthd_sched) && Is(VIF_RTC_CO2_ovrd_not_cfgd) &&
         !Is(VIF_RTC_damper_night_mode_allowed);
}
// The damper page of the configuration has a further page only while some
// damper setting of it applies.
uint8_t RTC_show_pg_dn_on_02_1038(int) {
  // With method 1, no CO2 override and three auxiliary heat stages, the answer hangs on the
  // schedule count: 2 gives a further page, 0 falls through and clears it. With fewer heat stages
  // the last condition holds already and the count does not matter.
  if (Is(VIF_Use_damper) &&
      ((Is(VIF_RTC_show_num_sched_on_02_1038) && Ctx(hvdm_num_of_scheds) != 0) ||
       Damper_method() == 3 || Is(VIF_RTC_CO2_ovrd_cfgd) || Is(VIF_RTC_damper_night_mode_allowed)))
    return 1;
  Clear_next_page();
  return 0;
}
uint8_t RTC_damper_sched_and_show_sched(int) {
  return Is(VIF_RTC_damper_cntl_mthd_sched) && Is(VIF_Show_damper_sched_in_config);
}

// ---- CO2 -----------------------------------------------------------------------
uint8_t RTC_CO2_config(int) {
  // The override counts as CO2 control too, which is why RTC_CO2_config_or_override needs no
  // condition of its own.
  return Is(VIF_Use_damper) && (Damper_method() == 3 || Ctx(hvdm_co2_override) != 0);
}
uint8_t RTC_CO2_config_or_override(int) { return Is(VIF_RTC_CO2_config); }
// Differs from RTC_CO2_config when no damper is in use: an override that is still set makes CO2
// needed here but not there.
uint8_t RTC_CO2_needed(int) { return Is(VIF_RTC_CO2_config) || Ctx(hvdm_co2_override) != 0; }
uint8_t RTC_CO2_not_needed(int) { return !Is(VIF_RTC_CO2_needed); }
uint8_t RTC_CO2_not_config(int) { return !Is(VIF_RTC_CO2_config); }
uint8_t RTC_CO2_not_cfg_or_ovrd(int) { return !Is(VIF_RTC_CO2_config_or_override); }
uint8_t RTC_CO2_override_allowed(int) { return Is(VIF_Use_damper) && Damper_method() != 3; }
uint8_t RTC_Damper_CO2_not_config(int id) { return RTC_CO2_override_allowed(id); }
uint8_t RTC_CO2_ovrd_cfgd(int) { return Ctx(hvdm_co2_override) != 0; }
uint8_t RTC_CO2_ovrd_not_cfgd(int) { return !Is(VIF_RTC_CO2_ovrd_cfgd); }
// Two cooling stages pass, three do not, since the third cooling output can serve as the CO2
// output instead, as RTC_RO_cfg_as_CO2 shows.
uint8_t RTC_CO2_ovrd_cfgd_and_cool3_OK(int) {
  return Is(VIF_RTC_CO2_ovrd_cfgd) && Ctx(hvcl_num_of_cool_stages) < 3;
}
uint8_t RTC_damper_cntl_sched_and_no_CO2(int) {
  return Is(VIF_RTC_damper_cntl_mthd_sched) && Is(VIF_RTC_CO2_not_cfg_or_ovrd);
}
uint8_t RTC_damper_num_scheds_or_CO2(int) {
  return Ctx(hvdm_num_of_scheds) != 0 || Is(VIF_RTC_CO2_config_or_override);
}
uint8_t RTC_CO2_Ctrl_RO(int) { return Is(VIF_RTC_CO2_config) && Ctx(rtc_damper_ctrl_by) == 0; }
// Also true when CO2 control is not configured at all, not just when the damper is driven another
// way.
uint8_t RTC_RO_2_Used(int) { return !Is(VIF_RTC_CO2_Ctrl_RO); }
uint8_t RTC_CO2_Ctrl_VO(int) { return Is(VIF_RTC_CO2_config) && Ctx(rtc_damper_ctrl_by) == 1; }
uint8_t RTC_uses_VO2(int) { return Is(VIF_RTC_CO2_Ctrl_VO) || Is(VIF_RTC_uses_anlg_temp_cntl); }
uint8_t RTC_SI2_and_CO2(int) { return Ah_k(rtc_si_config, 2) != 0 && Is(VIF_RTC_CO2_config); }
uint8_t RTC_SI2_and_Zone_Humid(int) {
  return Ah_k(rtc_si_config, 2) != 0 && !Is(VIF_RTC_CO2_config);
}

// ---- sensor inputs by type ------------------------------------------------------
uint8_t RTC_zone1_humid_config(int) { return Has_type(SI_ZONE1_HUMID) != 0; }
// A zone 2 humidity input counts as such just while CO2 control is off and the input is not taken
// for setpoint adjustment.
uint8_t RTC_zone2_humid_config(int) {
  return Has_type(SI_ZONE2_HUMID) != 0 && Is(VIF_RTC_CO2_not_config) &&
         !Is(VIF_RTC_zone2_hum_for_setpoint_adj);
}
uint8_t RTC_zone_humid_config(int) {
  return Is(VIF_RTC_zone1_humid_config) || Is(VIF_RTC_zone2_humid_config);
}
uint8_t RTC_outside_humid_config(int) { return Has_type(SI_OUTSIDE_HUMID) != 0; }
uint8_t RTC_zone1_temp_config(int) { return Has_type(SI_ZONE1_TEMP) != 0; }
uint8_t RTC_zone2_temp_config(int) {
  return Has_type(SI_ZONE2_TEMP) != 0 && !Is(VIF_RTC_zone2_tmp_for_setpoint_adj);
}
uint8_t RTC_zone_temp_config(int) {
  return Is(VIF_RTC_zone1_temp_config) || Is(VIF_RTC_zone2_temp_config);
}
uint8_t RTC_outside_temp_config(int) { return Has_type(SI_AMBIENT) != 0; }
uint8_t RTC_supply_config(int) { return Has_type(SI_SUPPLY) != 0; }
uint8_t RTC_return_config(int) { return Has_type(SI_RETURN) != 0; }
uint8_t RTC_SI_type_CO2(int) { return Has_type(SI_CO2) != 0; }
// Joins a row test with a test of the whole unit: a configured row passes if no input of the unit
// is of the CO2 type, not merely if this row is not.
uint8_t RTC_SI_type_not_CO2(int) { return Is(VIF_RTC_SI_config) && !Is(VIF_RTC_SI_type_CO2); }
uint8_t RTC_zone1_config(int) {
  return Has_type(SI_ZONE1_HUMID) != 0 || Has_type(SI_ZONE1_TEMP) != 0;
}
// Goes through the filtered tests, unlike zone 1, so a zone 2 sensor used for setpoint adjustment
// does not make the zone configured.
uint8_t RTC_zone2_config(int) {
  return Is(VIF_RTC_zone2_temp_config) || Is(VIF_RTC_zone2_humid_config);
}
uint8_t RTC_outside_config(int) {
  return Has_type(SI_OUTSIDE_HUMID) != 0 || Has_type(SI_AMBIENT) != 0;
}
// A dewpoint input, or one computed from outside humidity and temperature.
uint8_t RTC_outside_dewpt_config(int) {
  return Has_type(SI_OUTSIDE_DEWPT) != 0 ||
         (Has_type(SI_OUTSIDE_HUMID) != 0 && Has_type(SI_AMBIENT) != 0);
}

// ---- inputs and outputs by row --------------------------------------------------
uint8_t RTC_RO_config(int) { return Ah_k(rtc_ro_config, Fld_o()) != 0; }
// This and the following RO tests check that the field's own output row is configured and then how
// the unit uses it. They do not check which row it is, so each belongs on the field of the
// matching output.
uint8_t RTC_RO_cfg_as_cool1(int) {
  return Is(VIF_RTC_RO_config) && !Is(VIF_RTC_uses_anlg_temp_cntl);
}
uint8_t RTC_RO_cfg_as_cool3(int) {
  return Is(VIF_RTC_RO_config) && Ah(rtc_dmpr_cool3_is_co2_out) == 0;
}
uint8_t RTC_RO_cfg_as_CO2(int) {
  return Is(VIF_RTC_RO_config) && Ah(rtc_dmpr_cool3_is_co2_out) != 0;
}
uint8_t RTC_RO_cfg_as_heat3(int) {
  return Is(VIF_RTC_RO_config) && Ah(rtc_dmpr_use_night_mode) == 0;
}
uint8_t RTC_RO_cfg_as_ngt_mode(int) {
  return Is(VIF_RTC_RO_config) && Ah(rtc_dmpr_use_night_mode) != 0;
}
uint8_t RTC_RO_cfg_as_DH(int) {
  return Is(VIF_RTC_RO_config) && Is(VIF_RTC_anlg_temp_cntl_does_DH);
}
uint8_t RTC_OI_config(int) { return Ah_k(rtc_oi_config, Fld_o()) != 0; }
uint8_t RTC_SI_config(int) { return Ah_k(rtc_si_config, Fld_o()) != 0; }
// Any nonzero value makes the input configured, but 2 alone marks it as a received point.
uint8_t RTC_recv_si_point(int) { return Ah_k(rtc_si_config, Fld_o()) == 2; }
uint8_t RTC_recv_oi_point(int) { return Ah_k(rtc_oi_config, Fld_o()) == 2; }
// The input type's manual bit in the mode words the controller last reported
// is clear; the CO2 bit lives in the second word.
uint8_t RTC_SI_in_auto_mode(int) {
  const uint16_t t = Rtc_si_type_bit(Unit(), Fld_o());
  const int32_t word = Db_getval(t == 0x400 ? wkrt_mode_params2 : wkrt_mode_params1);
  // With a type bit of 0x04 and a mode word of 0x06 the AND gives 0x04, so the input is in manual
  // and the result is 0. A type bit of 0 masks nothing and counts as automatic.
  return (t & word) == 0;
}
uint8_t RTC_SI_cfg_and_auto(int) { return Is(VIF_RTC_SI_config) && Is(VIF_RTC_SI_in_auto_mode); }
uint8_t RTC_SI_cfg_and_auto_CO2(int) {
  return Is(VIF_RTC_SI_cfg_and_auto) && Ah(Rtc_si_type_cfg_pnum(Fld_o())) == SI_CO2;
}
uint8_t RTC_SI_cfg_and_auto_not_sp_adj(int) {
  if (!Is(VIF_RTC_SI_cfg_and_auto)) return 0;
  const int32_t t = Ah(Rtc_si_type_cfg_pnum(Fld_o()));
  return t != SI_SETPOINT_ADJ && t != SI_CO2;
}
uint8_t RTC_smoke_OI_config(int) {
  return Ah_k(rtc_oi_config, 4) != 0 && Ah(rtc_oi_4_type_config) == 0;
}
uint8_t RTC_diff_psi_OI_config(int) {
  return Ah_k(rtc_oi_config, 4) != 0 && Ah(rtc_oi_4_type_config) == 1;
}
// Byte 8 of the controller's third value block: its fan is locked out.
uint8_t RTC_fan_locked_out(int) {
  bp_addr a;
  // Without a controller address or a point index there is nothing to read, and the fan counts as
  // not locked out; a failed read below gives the same answer.
  if (Db_getbpaddr(&a, rtc_addr, Unit()) != DB_AOK || a.bpidx == 0) return 0;
  uint8_t rec[9] = {};
  if (Db_geta(rec, octl_rtc_current_value3, IDX_BPINDEX, a.bpidx) < 0) return 0;
  return rec[8] != 0;
}

// ---- schedules, stages, alarms -------------------------------------------------
uint8_t RTC_num_of_sched(int) { return Ctx(rtc_num_of_scheds) >= Fld_o(); }
uint8_t Number_of_heating_stages_not_zero(int) { return Is(VIF_Have_hvac_QX_aux_heat_stages); }
uint8_t Night_setback_cool_and_cool_stages(int) {
  return Is(VIF_Night_setback_4_Cooling) && Is(VIF_Number_of_cooling_stages_not_zero);
}
uint8_t Night_setback_heat_and_heat_stages(int) {
  return Is(VIF_Night_setback_4_Heating) && Is(VIF_Number_of_heating_stages_not_zero);
}
// The rooftop sensor, proof, sensor-discard, power and CO2 failure alarms
// take no time setting.
uint8_t Alarm_list_rtc_time_required(int) {
  const int32_t item = Fld_item();
  // The list item must be enabled and lie within the current count before its lookup entry is
  // used.
  if (Db_getval(list_enable, item) == 0 || item > Db_getval(list_count)) return 0;
  const int32_t t = Db_getval(list_lkup, item);
  // Both ends belong to the range: 93 gives 0, while 94 passes all three checks and gives 1.
  if (t >= 86 && t <= 93) return 0;
  if (t >= 110 && t <= 113) return 0;
  return t != 116 && t != 117 && t != 164;
}
