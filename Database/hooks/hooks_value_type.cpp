// The point-assignment hooks: a point newly assigned to a piece of equipment
// takes the value type (sensor, contact or output kind) that the equipment
// expects; a few assignments also reset or link what belongs to the point.
#include <algorithm>

#include "Database/hooks/hooks.h"

namespace {

// One row ties an assignment parameter to the value type its equipment expects. Hook_value_type
// finds the row by pnum alone, so one type serves every element of a parameter. An assignment
// whose type depends on some other setting cannot be expressed here and has its own hook further
// down.
struct value_type_row {
  int32_t pnum;
  uint8_t type;  // digi_value_type for digital points, anlg_value_type for analog ones
};

// Ascending pnum.
const value_type_row value_types[] = {
    {refr_case_lights_off, 11},
    {refr_case_lights_on, 11},
    {rfsg_current_sctn_temp, 1},
    {rfsg_despht_in, 1},
    {rfsg_despht_out, 1},
    {rfsg_despht_relay, 14},
    {rfsg_despht_temp, 1},
    {rfsg_digi_night_setbk, 11},
    {rfsg_hot_gas_return, 1},
    {rfsg_phloss, 11},
    {rfsg_sctn_psi, 5},
    {rfcp_bitzer_reset, 14},
    {rfcp_ct, 23},
    {rfcp_dsch_temp, 1},
    {rfcp_inp, 11},
    {rfcp_inv_bypass, 14},
    {rfcp_inv_fault, 11},
    {rfcp_inv_proof, 11},
    {rfcp_inv_reset, 14},
    {rfcp_inv_speed, 61},
    {rfcp_oil_fan, 14},
    {rfcp_oil_fan_temp, 1},
    {rfcp_oil_htr, 14},
    {rfcp_oil_mntr, 11},
    {rfcp_oil_psi, 5},
    {rfcp_oil_pump, 14},
    {rfcp_oil_reset, 14},
    {rfcp_oil_sump_temp, 1},
    {rfcp_outp, 14},
    {rfcp_unld, 14},
    {rfrk_digi_shutdown, 11},
    {rfrk_phloss, 11},
    {rfct_anlg_antisweat, 61},
    {rfct_anlg_defr_term, 1},
    {rfct_antisweat, 14},
    {rfct_clean_oi, 11},
    {rfct_defr, 14},
    {rfct_defr_mast_hot_gas_vlv, 14},
    {rfct_defr_term, 14},
    {rfct_digi_defr_term, 11},
    {rfct_dry_bulb_temp, 1},
    {rfct_dual_temp, 11},
    {rfct_dual_temp_ro, 13},
    {rfct_fan_cntl, 14},
    {rfct_leak_horn_relay, 13},
    {rfct_leak_strobe_relay, 13},
    {rfct_mon_defr_oi, 11},
    {rfct_mon_digi_oi, 11},
    {rfct_shutdown_circ, 11},
    {rfct_temp_cntl, 14},
    {rfct_temp_cntl_vo, 64},
    {rfhr_global_inp, 11},
    {rfhr_outp, 14},
    {rfhr_water_temp, 1},
    {rfsc_outp, 14},
    {rfsc_temp, 1},
    {rfcd_anlg_evap_flow, 10},
    {rfcd_anlg_evap_sump_lvl, 10},
    {rfcd_avg_cond_pres, 6},
    {rfcd_avg_cond_temp, 1},
    {rfcd_bleed_valve, 13},
    {rfcd_cond_temp, 1},
    {rfcd_digi_evap_flow, 11},
    {rfcd_digi_evap_sump_lvl, 11},
    {rfcd_dleg_psi, 6},
    {rfcd_dleg_temp, 1},
    {rfcd_dsch_psi, 6},
    {rfcd_evap_dump_vlv, 14},
    {rfcd_evap_fill_vlv, 14},
    {rfcd_evap_louver, 14},
    {rfcd_evap_pump_inp, 11},
    {rfcd_evap_pump_outp, 14},
    {rfcd_fan_inp, 11},
    {rfcd_fan_outp, 14},
    {rfcd_inlet_temp, 1},
    {rfcd_inv, 61},
    {rfcd_inv_bypass, 14},
    {rfcd_inv_fault, 11},
    {rfcd_inv_proof, 11},
    {rfcd_inv_reset, 14},
    {rfcd_inv_run, 14},
    {rfcd_split_fan, 14},
    {rfcd_split_fan_multi, 14},
    {rfcd_split_vlv, 14},
    {rfcd_split_vlv_multi, 14},
    {rfcd_spr_valve, 13},
    {rfcd_unique_outside_temp, 1},
    {rfcd_wcc_pump_ctrl, 14},
    {rfcd_wcc_pump_ctrl_proof, 11},
    {rfcd_wcc_temp_valve, 61},
    {rfcd_wcc_tower_fan, 14},
    {rfcd_wcc_tower_fan_proof, 11},
    {rfcd_wcc_tower_spray, 14},
    {rfcd_wcc_tower_spray_proof, 11},
    {rfcd_wcc_tower_sump_temp, 1},
    {rfcd_wcc_water_flow, 11},
    {rfcd_wcc_water_in_temp, 1},
    {rfcd_wcc_water_out_temp, 1},
    {rfdm_refrig_valve, 14},
    {rfdm_wl_anlg, 1},
    {rfsu_liq_lvl_anlg_inp, 27},
    {rfsu_liq_lvl_digi_inp, 11},
    {rfsu_outp, 14},
    {rfct_box_door, 11},
    {rfct_case_temp, 1},
    {rfct_door_position, 27},
    {rtc_target_adjust_pot, 1},
    {hvdh_compressor_fault, 11},
    {hvdh_desiccant_fault, 11},
    {hvdh_inp, 11},
    {hvdh_outp, 14},
    {hvdh_outside_dewpoint, 9},
    {hvdh_outside_humidity, 12},
    {hvdm_outside_damper, 14},
    {hvdm_outside_damper_proof, 11},
    {hvfn_hi_speed, 13},
    {hvfn_hi_speed_inp, 11},
    {hvfn_inp, 11},
    {hvfn_inv_bypass, 14},
    {hvfn_inv_fault, 11},
    {hvfn_inv_proof, 11},
    {hvfn_inv_reset, 14},
    {hvfn_inv_run, 14},
    {hvfn_inv_speed, 61},
    {hvfn_lo_speed, 13},
    {hvfn_lo_speed_inp, 11},
    {hvfn_outp, 14},
    {hvht_aux_heat_inp, 11},
    {hvht_aux_heat_stages, 14},
    {hvht_gas_valve, 14},
    {hvht_gas_valve_vo, 61},
    {hvht_htrm_inp, 11},
    {hvht_htrm_stages, 14},
    {hvcl_coil_temp, 1},
    {hvcl_cool_stages_inp, 11},
    {hvcl_cool_stages_outp, 14},
    {hvcl_frzprot_stat, 11},
    {hvcl_liq_temp, 1},
    {hvac_bypass_damper, 61},
    {hvac_cond_out, 13},
    {hvac_discharge_air_hum, 11},
    {hvac_discharge_air_temp, 1},
    {hvac_entering_air_hum, 11},
    {hvac_entering_air_temp, 1},
    {hvac_mntr_digi_input, 11},
    {hvac_mntr_fire, 11},
    {hvac_mntr_phloss_real_point, 11},
    {hvac_mntr_smoke, 11},
    {hvac_nsetbk_override, 11},
    {hvac_outside_damper, 29},
    {hvac_return_air_snsr, 1},
    {hvac_supply_air_snsr, 1},
    {hvac_zone_temp, 1},
    {lite_burglar_override, 11},
    {lite_dimmer, 61},
    {lite_dimmer_feedbk, 29},
    {lite_fire_override, 11},
    {lite_inside_photo, 14},
    {lite_outside_photo, 13},
    {lite_shared_photo, 14},
    {lite_shutdown_input, 11},
    {lite_skylight_photo, 15},
    {lite_switch_override, 11},
    {lite_zone_relays, 14},
    {lite_zone_share_shtdwn_input, 11},
    {octl_generic_oi_bdpt, 11},
    {octl_generic_si_bdpt, 1},
    {glob_alarm_relay, 13},
    {glob_dewpoint_sensor, 9},
    {glob_inside_humidity, 11},
    {glob_leak_alarm_relay, 13},
    {glob_leak_shunt_relay, 13},
    {glob_leak_sys_error, 11},
    {glob_leak_yoko_ppm, 17},
    {glob_leak_yoko_zone, 16},
    {glob_oab_enable_oi, 11},
    {glob_outside_air_temp, 1},
    {dlim_coupling_switch, 11},
    {dlim_emergency_switch, 11},
    {movr_oi_index, 13},
    {rail_dewpoint, 9},
    {mis_ro, 14},
    {rail_heat_relay, 13},
    {rail_humidity, 11},
    {rail_temperature, 1},
    {mis_vo, 61},
    {mis_oi, 11},
    {mis_si, 1},
};

// The assignment took a point (a plain change or a forced write of a point).
bool Assigned(const put_ctx* c) { return Hook_changed(c) && c->val.i != 0; }

// The value type of the point that the hook's element now holds.
void Set_value_type(const put_ctx* c, int32_t type) {
  // The class of the assigned parameter picks the target, not anything read from the point itself:
  // PC_DIGITAL writes digi_value_type, and every other class falls through to anlg_value_type. The
  // same type number therefore means different things depending on the class, so a row's type has
  // to be chosen from the list that matches its parameter.
  const int32_t vt = parm_defs[c->pidx].pclass == PC_DIGITAL ? digi_value_type : anlg_value_type;
  Hook_put_point(c, vt, c->pnum, type);
}

// An energy meter's input: its value type, then the meter starts counting anew.
int Meter_input(put_ctx* c, int32_t type) {
  // A put of 0, which takes the point away, or one that counts as no change stops here, so the
  // meter keeps the samples and peak it has collected. Only a newly assigned input restarts them.
  if (!Assigned(c)) return DB_AOK;
  Set_value_type(c, type);
  const int32_t meter = Hook_ix(c, DK_EM);
  Db_putval(65537, emon_last_sample, meter);
  // IDX_ALL covers the whole second dimension, so all samples of this one meter go to zero while
  // other meters keep theirs.
  Db_putval(0, emon_samples, meter, IDX_ALL);
  // The peak is not indexed by the meter number: its element is found through emon_addr and the
  // dimension context of this put, which is why dim_ctx is handed on.
  Db_putval(0, octl_emon_peak_kw, emon_addr, IDX_CTX, static_cast<const int32_t*>(c->dim_ctx));
  return DB_AOK;
}

}  // namespace

// Shared by the assignments whose type is fixed. It looks up the put's own pnum and writes the
// type of the row found; for example, a point assigned to rfcp_ct gets type 23. A parameter
// without a row is still accepted, with no value type written.
int Hook_value_type(put_ctx* c) {
  if (!Assigned(c)) return DB_AOK;
  const value_type_row* end = value_types + sizeof value_types / sizeof value_types[0];
  // The binary search relies on the table's ascending pnum order. A row added out of order can be
  // missed without any error, and its points would then silently keep their former type.
  const value_type_row* r = std::lower_bound(
      value_types, end, c->pnum, [](const value_type_row& a, int32_t p) { return a.pnum < p; });
  // lower_bound returns the first row not below the pnum, which is the end or a larger neighbour
  // when there is no exact match. The end test must come first, since that position holds no row
  // to read.
  if (r != end && r->pnum == c->pnum) Set_value_type(c, r->type);
  return DB_AOK;
}

// Node assignments whose node needs nothing more.
int Hook_accept_point(put_ctx*) { return DB_AOK; }

// Both meter hooks restart the meter in the same way and differ only in the type they give the
// input: 43 here, 24 for the pulse input.
int Hook_emon_bxi_kw_input(put_ctx* c) { return Meter_input(c, 43); }
int Hook_emon_pulse_input(put_ctx* c) { return Meter_input(c, 24); }

// The type of a leak detector's point depends on the detector's own setting, so it is worked out
// here instead of coming from the table.
int Hook_glob_leak_detect(put_ctx* c) {
  if (!Assigned(c)) return DB_AOK;
  const int32_t kind = Db_getval(glob_leak_type, Hook_ix(c, DK_LEAK));
  // Kind 2 gives 26, kind 3 gives 42, and any other kind, 0 included, gives 25. The kind is read
  // at the moment of assignment, so it has to be stored before the point is assigned.
  Set_value_type(c, kind == 2 ? 26 : kind == 3 ? 42 : 25);
  return DB_AOK;
}

// Writes the link back from the node to its air handler: assigning a node to air handler 5 stores
// 5 in the node's hvcr_ah_num. A put of 0 writes nothing.
int Hook_hvcr_addr(put_ctx* c) {
  if (Assigned(c)) Hook_put_point(c, hvcr_ah_num, c->pnum, Hook_ix(c, DK_AH));
  return DB_AOK;
}

// The same back link for energy meters: the assigned node's emon_octl_to_emon receives the meter's
// number.
int Hook_emon_addr(put_ctx* c) {
  if (Assigned(c)) Hook_put_point(c, emon_octl_to_emon, c->pnum, Hook_ix(c, DK_EM));
  return DB_AOK;
}
