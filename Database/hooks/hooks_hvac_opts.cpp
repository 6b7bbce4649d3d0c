// Hooks of an air handler's options: the generic node's name, phase-loss
// monitors, condenser fans, shutdown and monitoring inputs, freeze
// protection, night setback, auxiliary heat type, the vendor-network unit,
// dehumidification, the outside damper and its CO2 control, a rooftop
// controller's relays and settings, and the stage proofs.
#include <initializer_list>

#include "Database/engine/dim_sizes.h"
#include "Database/hooks/hooks.h"
#include "Database/hooks/hooks_hvac_int.h"
#include "Database/hooks/rtc_si.h"

namespace {

enum : int32_t { M_AHU = 0, M_RTU, M_RTC, M_PACKAGED, M_CT4, M_CT5 };
constexpr int32_t CO2_TYPE = 9;         // rooftop controller sensor input type
constexpr int32_t CO2_LOCKOUT_BIT = 8;  // of hvdm_amb_lockout_enable
constexpr float NO_VALUE = 3276.7f;     // a tenths value that is not set
constexpr int32_t CT_SCHED_DAYS = 7;

int32_t Get(int32_t pnum, int32_t a) { return Db_getval(pnum, a); }
void Put(int32_t v, int32_t pnum, int32_t a) { Db_putval(v, pnum, a); }
int32_t Method(int32_t a) { return Get(hvac_cntl_mthd, a); }
int32_t Ahu(const put_ctx* c) { return Hook_ix(c, DK_AH); }
void Point(bool on, int32_t map, int32_t a) { Put(on ? BP_ALLOC : BP_FREE, map, a); }

// Whether the setting is set on any configured air handler.
bool Any_ahu(int32_t pnum) {
  const int32_t n = Db_getval(hvac_num_of_ahu);
  for (int32_t a = 1; a <= n && a <= DIM_AH; ++a)
    if (Get(pnum, a)) return true;
  return false;
}

// The set-point adjustment of a rooftop controller leaves sensor input 2
// (the CO2 sensor takes it).
void Adjust_off_input2(int32_t a) {
  if (Get(rtc_target_adjust_enable, a) && Get(rtc_target_adjust_input, a) == 2)
    Put(0, rtc_target_adjust_enable, a);
}

// A CO2 input on the rooftop controller: input 2 gets the type unless an
// input has it already.
void Ensure_co2_input(int32_t a) {
  Adjust_off_input2(a);
  for (int k = 1; k <= 8; ++k)
    if (Get(Rtc_si_type_cfg_pnum(k), a) == CO2_TYPE) return;
  Put(CO2_TYPE, rtc_si2_type_cfg, a);
}
void Drop_co2_input(int32_t a) {
  if (Get(rtc_si2_type_cfg, a) == CO2_TYPE) Hvac_put_default(rtc_si2_type_cfg, a);
  Put(Get(hvdm_amb_lockout_enable, a) & ~CO2_LOCKOUT_BIT, hvdm_amb_lockout_enable, a);
}

// Whether the phase-loss input of air handler a is a shared monitor's point
// (chosen from the store's monitors) or also another air handler's.
bool Phloss_input_shared(int32_t a) {
  const int32_t bp = Get(hvac_mntr_phloss, a);
  if (bp == 0) return false;
  for (int32_t k = 1; k <= DIM_AH; ++k)
    if (Get(hvac_mntr_phloss_real_point, k) == bp || (k != a && Get(hvac_mntr_phloss, k) == bp))
      return true;
  return false;
}

}  // namespace

int Hook_hvac_unit_name(put_ctx* c) {
  if (!Hook_changed(c)) return DB_AOK;
  const int32_t a = Ahu(c);
  const int32_t bp = Db_getval(hvgn_addr, a);
  if (bp <= 0) return DB_AOK;
  char name[20] = "";
  Db_gets(name, hvac_unit_name, a);
  Db_puts(name, octl_name, IDX_BPINDEX, bp);
  return DB_AOK;
}

// One phase-loss input per monitor, in air-handler order.
int Hook_hvac_num_phase_loss_monitors(put_ctx* c) {
  if (!Hook_changed(c)) return DB_AOK;
  for (int32_t a = c->old.i + 1; a <= c->val.i && a <= DIM_AH; ++a)
    Put(BP_ALLOC, hvac_mntr_phloss_real_point, a);
  for (int32_t a = c->val.i + 1; a <= c->old.i && a <= DIM_AH; ++a)
    Put(BP_FREE, hvac_mntr_phloss_real_point, a);
  return DB_AOK;
}

int Hook_hvac_mntr_phloss_enabl(put_ctx* c) {
  if (Hook_changed(c) && c->val.i == 0) {
    const int32_t a = Ahu(c);
    Put(0, hvac_shtdwn_phloss_enabl, a);
    // An input of its own is given back (a plain 0 would strand its point);
    // one of the store's shared monitors is only let go: it stays theirs.
    Put(Phloss_input_shared(a) ? 0 : BP_FREE, hvac_mntr_phloss, a);
  }
  return DB_AOK;
}

int Hook_hvac_clht_sensor_use(put_ctx* c) {
  if (!Hook_changed(c)) return DB_AOK;
  const int32_t a = Ahu(c), n = c->val.i;
  if ((n == 1 || n == 2 || n == 4) && Get(rtc_target_adjust_enable, a) &&
      Get(rtc_target_adjust_input, a) == 1)
    Put(0, rtc_target_adjust_enable, a);
  return DB_AOK;
}

// Six or eight condenser fans, with four liquid-line temperatures either way.
int Hook_hvac_num_cond_fans(put_ctx* c) {
  if (!Hook_changed(c)) return DB_AOK;
  const int32_t a = Ahu(c), n = c->val.i;
  Hvac_put_range(BP_FREE, hvac_cond_out, a, HVAC_ALL, 0);
  Hvac_put_range(BP_FREE, hvcl_liq_temp, a, HVAC_ALL, 0);
  if (n == 1 || n == 2) {
    Hvac_put_range(BP_ALLOC, hvac_cond_out, a, 1, n == 1 ? 6 : 8);
    Hvac_put_range(BP_ALLOC, hvcl_liq_temp, a, 1, 4);
  }
  return DB_AOK;
}

int Hook_hvfn_shutdown_input(put_ctx* c) {
  if (!Hook_changed(c)) return DB_AOK;
  const int32_t a = Ahu(c);
  switch (c->pnum) {
    case hvfn_shtdwn_on_fire_alarm:
      // One fire input serves every air handler that shuts down on it.
      Db_putval(c->val.i || Any_ahu(hvfn_shtdwn_on_fire_alarm) ? BP_ALLOC : BP_FREE,
                hvac_mntr_fire);
      break;
    case hvfn_shtdwn_on_smoke_detect: Point(c->val.i != 0, hvac_mntr_smoke, a); break;
    case hvfn_shtdwn_on_digi_input: Point(c->val.i != 0, hvac_mntr_digi_input, a); break;
    default: break;
  }
  return DB_AOK;
}

int Hook_hvcl_frzprot_cntl_type(put_ctx* c) {
  if (!Hook_changed(c)) return DB_AOK;
  const int32_t a = Ahu(c), stages = Get(hvcl_num_of_cool_stages, a);
  // A variable fan keeps the coil temperatures for itself.
  if (c->old.i == 1 && stages > 0 && Get(hvfn_fan_type, a) < 2)
    Hvac_put_range(BP_FREE, hvcl_coil_temp, a, 1, stages);
  if (c->old.i == 2) Put(BP_FREE, hvcl_frzprot_stat, a);
  if (c->val.i == 1 && stages > 0) Hvac_put_range(BP_ALLOC, hvcl_coil_temp, a, 1, stages);
  if (c->val.i == 2) Put(BP_ALLOC, hvcl_frzprot_stat, a);
  return DB_AOK;
}

// Cooling or heating night setback: one schedule, and the controller's offset.
int Hook_hvac_nsetbk_enable(put_ctx* c) {
  if (!Hook_changed(c)) return DB_AOK;
  const int32_t a = Ahu(c);
  const bool cool = c->pnum == hvcl_nsetbk_enable, on = c->val.i == 1;
  Put(on, cool ? hvcl_nsetbk_num_of_scheds : hvht_nsetbk_num_of_scheds, a);
  const float offset = on ? Db_getfval(cool ? hvcl_nsetbk_offset : hvht_nsetbk_offset, a) : 0.0f;
  Db_putfval(offset, cool ? rtc_init_cool_nsetbk_offset : rtc_init_heat_nsetbk_offset, a);
  return DB_AOK;
}

int Hook_hvac_nsetbk_offset(put_ctx* c) {
  if (!Hook_changed(c)) return DB_AOK;
  const bool cool = c->pnum == hvcl_nsetbk_offset;
  Db_putfval(static_cast<float>(c->val.i) / 10.0f,
             cool ? rtc_init_cool_nsetbk_offset : rtc_init_heat_nsetbk_offset, Ahu(c));
  return DB_AOK;
}

int Hook_hvac_nsetbk_override_enable(put_ctx* c) {
  // The override input is shared and stays once made.
  if (Hook_changed(c)) Db_putval(BP_ALLOC, hvac_nsetbk_override);
  return DB_AOK;
}

int Hook_hvht_aux_type(put_ctx* c) {
  if (!Hook_changed(c)) return DB_AOK;
  const int32_t a = Ahu(c), o = c->old.i, n = c->val.i, m = Method(a);
  const int32_t stages = Get(hvht_num_of_aux_heat_stages, a);
  auto Remove = [a](int32_t last) {
    for (int32_t k = 1; k <= last; ++k) Hvac_odp(false, hvht_aux_target, a, k);
  };
  // A gas valve has one target; staging has one per stage.
  if (m == M_AHU || m == M_RTU) {
    if (n == 0) {
      Remove(o == 2 ? 1 : stages);
    } else if (n == 2) {
      if (o == 1 || o == 3) Remove(stages);
      Hvac_odp(true, hvht_aux_target, a, 1);
    } else if (o == 2) {
      Remove(1);
    }
  }
  if ((n == 0 || n == 2) && stages != 0) Put(0, hvht_num_of_aux_heat_stages, a);
  if ((n == 1 || n == 3) && stages == 0) Put(1, hvht_num_of_aux_heat_stages, a);
  Point(n >= 2, hvht_gas_valve, a);
  Point(n >= 2, hvht_gas_valve_vo, a);
  return DB_AOK;
}

int Hook_hvcr_type(put_ctx* c) {
  if (Hook_changed(c) && c->old.i == 1) Db_putval(0, hvcr_oi_config, Ahu(c), 3);
  return DB_AOK;
}

int Hook_hvcr_setpoint_enable(put_ctx* c) {
  if (!Hook_changed(c)) return DB_AOK;
  const int32_t a = Ahu(c);
  if (c->val.i) {
    Hvac_put_default(hvcr_nvisetpoint, a);
    Hvac_put_default(hvcr_nvisetptoffset, a);
  } else {
    Db_putfval(NO_VALUE, hvcr_nvisetpoint, a);
    Put(0, hvcr_nvisetptoffset, a);
    Put(0, rtc_target_adjust_enable, a);
  }
  return DB_AOK;
}

int Hook_hvac_ct_air_flow_control(put_ctx* c) {
  if (Hook_changed(c) && c->val.i == 1) Db_putval(0, hvac_ct_stage_rly, Ahu(c), 23);
  return DB_AOK;
}

// The week of one schedule row of a controller node starts from the defaults
// again: schedule 1 for an odd schedule index, schedule 2 for an even one.
int Hook_hvac_ct_sched_type(put_ctx* c) {
  if (!Hook_changed(c)) return DB_AOK;
  const int32_t a = Ahu(c), row = Hook_ix(c, DK_CTSCH);
  const bool first = Hook_ix(c, DK_2) % 2 == 1;
  for (int32_t d = 1; d <= CT_SCHED_DAYS; ++d) {
    Db_putdefault(first ? hvac_ct_schedule1_on_times : hvac_ct_schedule2_on_times, a, row, d);
    Db_putdefault(first ? hvac_ct_schedule1_off_times : hvac_ct_schedule2_off_times, a, row, d);
  }
  return DB_AOK;
}

int Hook_hvdh_type(put_ctx* c) {
  if (!Hook_changed(c)) return DB_AOK;
  const int32_t a = Ahu(c), n = c->val.i;
  // The rooftop controller's analog temperature control runs the wheel on its
  // own relay; every other unit needs the wheel's points.
  if (Method(a) == M_RTC && Db_getval(rtc_temp_cntl) == 1) {
    Db_putval(n == 1, rtc_ro_config, a, 3);
  } else {
    for (int32_t p : {hvdh_outp, hvdh_desiccant_fault, hvdh_compressor_fault}) Point(n == 2, p, a);
  }
  Update_dewpoint_logging(a);
  return DB_AOK;
}

int Hook_hvdh_cntl_mthd(put_ctx* c) {
  if (!Hook_changed(c)) return DB_AOK;
  const int32_t a = Ahu(c), n = c->val.i;
  if (n == 3) Put(1, hvdh_mntr_outside_humidity, a);
  if (n == 4) {
    Put(1, hvdh_mntr_outside_dewpoint, a);
    Db_putval(3, hvac_humi_cntl_method);
  }
  Update_dewpoint_logging(a);
  Set_rtc_dehum_ctrl_type(a);
  return DB_AOK;
}

int Hook_hvdh_sensor_use(put_ctx* c) {
  if (Hook_changed(c)) Set_rtc_dehum_ctrl_type(Ahu(c));
  return DB_AOK;
}

int Hook_hvdh_nsetbk_enable(put_ctx* c) {
  if (!Hook_changed(c)) return DB_AOK;
  const int32_t a = Ahu(c);
  const bool on = c->val.i == 1;
  if (Method(a) == M_RTC) {
    Put(on ? Get(hvdh_humid_nsetbk_offset, a) * 10 : 0, rtc_init_dehum_nsetbk_ofst, a);
    Db_putfval(on ? Db_getfval(hvdh_dewpt_nsetbk_offset, a) : 0.0f, rtc_init_dehum_dp_nsetbk_ofst,
               a);
  }
  Put(on, hvdh_nsetbk_num_of_scheds, a);
  return DB_AOK;
}

int Hook_hvdh_nsetbk_offset(put_ctx* c) {
  if (!Hook_changed(c) || Method(Ahu(c)) != M_RTC) return DB_AOK;
  if (c->pnum == hvdh_humid_nsetbk_offset) Put(c->val.i * 10, rtc_init_dehum_nsetbk_ofst, Ahu(c));
  else Db_putfval(static_cast<float>(c->val.i) / 10.0f, rtc_init_dehum_dp_nsetbk_ofst, Ahu(c));
  return DB_AOK;
}

// The outside dewpoint and humidity sensors are shared by every air handler
// that monitors them (and, for humidity, racks that compare against it).
int Hook_hvdh_outside_monitor(put_ctx* c) {
  if (!Hook_changed(c)) return DB_AOK;
  if (c->pnum == hvdh_mntr_outside_dewpoint) {
    const bool on = c->val.i != 0 || Any_ahu(hvdh_mntr_outside_dewpoint);
    Db_putval(on ? BP_ALLOC : BP_FREE, hvdh_outside_dewpoint);
  } else {
    bool on = c->val.i != 0 || Any_ahu(hvdh_mntr_outside_humidity);
    for (int32_t r = 1; r <= DIM_RK; ++r) on = on || Db_getval(rfcd_avg_cond_compare, r) == 1;
    Db_putval(on ? BP_ALLOC : BP_FREE, hvdh_outside_humidity);
  }
  return DB_AOK;
}

int Hook_hvdh_mntr_wheel_rotation(put_ctx* c) {
  if (Hook_changed(c)) Point(c->val.i != 0, hvdh_inp, Ahu(c));
  return DB_AOK;
}

int Hook_hvdm_damper_enabled(put_ctx* c) {
  if (!Hook_changed(c)) return DB_AOK;
  const int32_t a = Ahu(c), o = c->old.i, n = c->val.i, m = Method(a);
  if (n == 0) Put(0, hvdm_num_of_scheds, a);
  if (m == M_CT4 || m == M_CT5) {
    if (n < o) Db_putval(0, hvac_ct_stage_rly, a, n + 1);
  } else if (m == M_RTC) {
    Db_putval(n == 1, rtc_ro_config, a, 2);
  } else {
    Point(n != 0, hvdm_outside_damper, a);
    Point(n != 0, hvdm_outside_damper_proof, a);
  }
  return DB_AOK;
}

int Hook_hvdm_cntl_mthd(put_ctx* c) {
  if (!Hook_changed(c)) return DB_AOK;
  const int32_t a = Ahu(c), n = c->val.i;
  if (n == 1) {
    Put(1, rtc_dmpr_night_mode_sched, a);
  } else {
    if (Get(rtc_dmpr_night_mode_sched, a)) Put(0, hvdm_num_of_scheds, a);
    if (n == 2 || n == 3) Adjust_off_input2(a);
    if (n == 3) {
      Put(0, hvdm_co2_override, a);
      Ensure_co2_input(a);
    }
  }
  if (n != 3 && !Get(hvdm_co2_override, a)) Drop_co2_input(a);
  return DB_AOK;
}

int Hook_hvdm_co2_override(put_ctx* c) {
  if (!Hook_changed(c)) return DB_AOK;
  const int32_t a = Ahu(c);
  if (c->val.i) {
    Ensure_co2_input(a);
  } else {
    Put(0, rtc_dmpr_cool3_is_co2_out, a);
    if (Get(hvdm_cntl_mthd, a) != 3) Drop_co2_input(a);
  }
  return DB_AOK;
}

int Hook_hvdm_econ_deadband(put_ctx* c) {
  if (Hook_changed(c))
    Db_putfval(static_cast<float>(c->val.i) / 10.0f, rtc_init_econ_deadband, Ahu(c));
  return DB_AOK;
}

// Relay 5 of a rooftop controller is cooling stage 3 or the CO2 output;
// relay 8 is the damper's night mode.
int Hook_rtc_damper_relay(put_ctx* c) {
  if (!Hook_changed(c)) return DB_AOK;
  const int32_t a = Ahu(c), n = c->val.i;
  if (c->pnum == rtc_dmpr_cool3_is_co2_out) {
    Db_putval(n != 0, rtc_ro_config, a, 5);
    return DB_AOK;
  }
  Db_putval(n != 0, rtc_ro_config, a, 8);
  if (n == 0) {
    Put(0, rtc_dmpr_night_mode_temp_ovrd, a);
    Put(1, rtc_dmpr_night_mode_sched, a);
    if (Get(hvdm_cntl_mthd, a) != 1) Put(0, hvdm_num_of_scheds, a);
  }
  return DB_AOK;
}

int Hook_rtc_dmpr_night_mode_sched(put_ctx* c) {
  if (Hook_changed(c) && c->val.i == 1 && Get(hvdm_cntl_mthd, Ahu(c)) != 1)
    Put(0, hvdm_num_of_scheds, Ahu(c));
  return DB_AOK;
}

// On every put: the stage proofs exist while they are used.
int Hook_hvac_use_proofs(put_ctx* c) {
  const int32_t a = Ahu(c);
  int32_t map = hvcl_cool_stages_inp, count = hvcl_num_of_cool_stages;
  if (c->pnum == hvac_use_heat_rclm_proofs) map = hvht_htrm_inp, count = hvht_num_of_htrm_stages;
  else if (c->pnum == hvac_use_aux_heat_proofs)
    map = hvht_aux_heat_inp, count = hvht_num_of_aux_heat_stages;
  // Cleared: every proof goes, wherever it sits (freeing an empty element
  // does nothing).
  if (c->val.i) Hvac_put_range(BP_ALLOC, map, a, 1, Get(count, a));
  else Hvac_put_range(BP_FREE, map, a, HVAC_ALL, 0);
  return DB_AOK;
}
