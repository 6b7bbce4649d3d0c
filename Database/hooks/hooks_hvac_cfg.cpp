// Hooks of an air handler's configuration: the unit count, the control
// method, the stage counts and the fan type. Each keeps the handler's board
// points, loggable points and rooftop-controller words in step with the
// settings, and refuses what the method cannot take.
#include <initializer_list>

#include "Database/engine/dim_sizes.h"
#include "Database/engine/put_origin.h"
#include "Database/hooks/hooks.h"
#include "Database/hooks/hooks_hvac_int.h"
#include "platform/log.h"

namespace {

// The numbers are the values held in hvac_cntl_mthd, so the order must stay as it is: the hooks
// compare the setting with these names and write them back.
enum : int32_t { M_AHU = 0, M_RTU, M_RTC, M_PACKAGED, M_CT4, M_CT5, M_CARRIER, M_GENERIC };
// Passed as the first index of a range, this stands for the parameter's full second index; the
// last index given with it is ignored.
constexpr int32_t ALL = HVAC_ALL;
constexpr int PH_HEAT_ABOVE_COOL = 3866;

bool Is_ct(int32_t m) { return m == M_CT4 || m == M_CT5; }

// Second-index bound of a parameter of an air handler (1 without one).
int32_t Bound2(int32_t pnum) {
  // An unknown or one-index parameter yields 1, so a range write over it makes a single put. The
  // handler must be the parameter's first index.
  const parm_def* d = Db_parm_def(pnum);
  return d && d->ndims >= 2 ? dim_defs[d->dims[1]].bound : 1;
}

void Put_range(int32_t v, int32_t pnum, int32_t a, int32_t first, int32_t last) {
  Hvac_put_range(v, pnum, a, first, last);
}

void Odp_range(bool add, int32_t pnum, int32_t a, int32_t first, int32_t last) {
  for (int32_t k = first; k <= last; ++k) Hvac_odp(add, pnum, a, k);
}

void Count_change(int32_t map, int32_t a, int32_t o, int32_t n) { Hvac_count_change(map, a, o, n); }
void Odp_count(int32_t pnum, int32_t a, int32_t o, int32_t n) {
  // Touches just the stages that differ: 2 to 4 adds entries 3 and 4, and 4 to 2 removes the same
  // two. Equal counts do nothing.
  if (n > o) Odp_range(true, pnum, a, o + 1, n);
  else if (n < o) Odp_range(false, pnum, a, n + 1, o);
}

int32_t Get(int32_t pnum, int32_t a) { return Db_getval(pnum, a); }
void Put(int32_t v, int32_t pnum, int32_t a) { Db_putval(v, pnum, a); }
int32_t Method(int32_t a) { return Get(hvac_cntl_mthd, a); }
// Handlers are numbered from 1, so with a count of 3 the numbers 1 to 3 pass while 0 and 4 fail.
bool Configured(int32_t a) { return a >= 1 && a <= Db_getval(hvac_num_of_ahu); }

void Free_all(int32_t a, std::initializer_list<int32_t> maps) {
  for (int32_t m : maps) Put_range(BP_FREE, m, a, ALL, 0);
}
void Zero(int32_t a, std::initializer_list<int32_t> pnums) {
  for (int32_t p : pnums) Put(0, p, a);
}

// Gives back what method mo held on handler a. The cases mirror Set_up_method, so a point added to
// one switch needs its counterpart in the other. The stage counts are already zero when this runs.
void Undo_method(int32_t a, int32_t mo) {
  switch (mo) {
    case M_RTC:
      Free_all(a, {rtc_addr, hvfn_outp, hvfn_inp});
      Zero(a, {hvfn_fan_type, rtc_target_adjust_enable});
      break;
    case M_PACKAGED:
      Zero(a,
           {hvac_num_zone_sensors, hvac_num_cond_fans, hvfn_shtdwn_on_smoke_detect, hvfn_fan_type});
      // A packaged unit's cooling points are released over the full range because
      // Hook_hvcl_num_of_cool_stages allocates four of them whatever the count is.
      Free_all(a, {hvac_bypass_damper, hvac_outside_damper, hvac_discharge_air_temp,
                   hvac_discharge_air_hum, hvac_entering_air_temp, hvac_entering_air_hum, hvfn_outp,
                   hvfn_inp, hvcl_cool_stages_outp, hvcl_cool_stages_inp, hvcl_coil_temp,
                   hvcl_liq_temp});
      break;
    case M_CT4:
    case M_CT5:
      for (int32_t p : {almc_no_airflow, almc_no_airflow_stat, almc_phase_loss,
                        almc_phase_loss_stat, almc_inv_fault, almc_inv_fault_stat, almc_fire,
                        almc_fire_stat, almc_smoke, almc_smoke_stat})
        Hvac_put_default(p, a);
      Free_all(a, {hvac_ct_addr});
      break;
    case M_CARRIER:
      Hvac_put_default(almh_carrier, a);
      Hvac_put_default(almh_carrier_stat, a);
      Free_all(a, {hvcr_addr});
      break;
    case M_GENERIC: Free_all(a, {hvgn_addr}); break;
    case M_AHU:
    case M_RTU:
      Zero(a, {hvac_num_retn_sensors, hvac_num_supp_sensors, hvac_num_zone_sensors, hvht_aux_type,
               hvdh_type, hvfn_shtdwn_on_smoke_detect, hvfn_shtdwn_on_digi_input, hvfn_fan_type});
      Put(1, hvdh_cntl_mthd, a);
      // This release has to follow the zeroing above: a change to fan type 0 makes
      // Hook_hvfn_fan_type allocate hvfn_outp and hvfn_inp, and they would otherwise stay held.
      Free_all(a, {hvfn_outp, hvfn_inp, hvcl_cool_stages_outp, hvcl_cool_stages_inp});
      break;
    default: break;
  }
}

// Gives handler a the points and starting settings of method mn. It expects Undo_method to have
// run for the old method, because both write some of the same settings.
void Set_up_method(int32_t a, int32_t mn) {
  switch (mn) {
    case M_RTC:
      Put(BP_ALLOC, rtc_addr, a);
      // Relay slot 1 belongs to the method itself. Cooling stage k uses slot k + 2 and auxiliary
      // stage k uses slot k + 5, which leaves slots 3 to 5 for cooling.
      Db_putval(1, rtc_ro_config, a, 1);
      Put(1, hvfn_fan_type, a);
      // A schedule count that is already set is kept.
      if (Get(rtc_num_of_scheds, a) == 0) Put(1, rtc_num_of_scheds, a);
      break;
    case M_PACKAGED:
      Put(0, hvdh_cntl_mthd, a);
      // This setting has no handler index, so choosing the packaged method on one handler sets it
      // for them all.
      Db_putval(1, hvac_humi_cntl_method);
      Put(1, hvht_aux_type, a);
      Put(1, hvac_num_zone_sensors, a);
      for (int32_t p : {hvac_bypass_damper, hvac_outside_damper, hvac_discharge_air_temp,
                        hvac_discharge_air_hum, hvac_entering_air_temp, hvac_entering_air_hum})
        Put(BP_ALLOC, p, a);
      Put(1, hvfn_fan_type, a);
      // A packaged unit has no proof inputs for its heating stages; the heating count hooks skip
      // these inputs for the same reason.
      Free_all(a, {hvht_htrm_inp, hvht_aux_heat_inp});
      break;
    case M_CT4:
    case M_CT5: Put(BP_ALLOC, hvac_ct_addr, a); break;
    case M_CARRIER: Put(BP_ALLOC, hvcr_addr, a); break;
    case M_GENERIC: Put(BP_ALLOC, hvgn_addr, a); break;
    case M_AHU:
    case M_RTU:
      Put(1, hvac_num_retn_sensors, a);
      Put(1, hvac_num_supp_sensors, a);
      Put(1, hvac_num_zone_sensors, a);
      Db_forceval(1, hvdh_cntl_mthd, a);
      Db_forceval(0, hvfn_fan_type, a);
      break;
    default: break;
  }
}

// The coil temperatures follow the cooling stages when freeze protection
// reads them or a variable fan needs them.
bool Coil_temps_used(int32_t a) {
  return Get(hvcl_frzprot_cntl_type, a) == 1 || Get(hvfn_fan_type, a) > 1;
}

// A count that reached 0 switches its night setback off.
void Cool_setback_off(int32_t a, int32_t m) {
  // On a rooftop controller a nonzero rtc_temp_cntl keeps the setback settings even with no
  // cooling stage.
  if (m == M_RTC && Db_getval(rtc_temp_cntl)) return;
  Zero(a, {hvcl_nsetbk_enable, hvcl_nsetbk_num_of_scheds, rtc_adjust_on_humidity});
}
void Heat_setback_off(int32_t a, int32_t other_count) {
  // Heat reclaim and auxiliary heat share one setback, so the caller whose count reached 0 passes
  // the other count, and the setback stays while that one is nonzero.
  if (other_count == 0) Zero(a, {hvht_nsetbk_enable, hvht_nsetbk_num_of_scheds});
}

// Rooftop controller relays of the stages k = first..last := v.
void Rtc_relays(int32_t a, int32_t o, int32_t n, int32_t offset) {
  // At most one of the two loops runs. For cooling, with offset 2, going from 1 to 3 stages sets
  // slots 4 and 5, and going back clears them.
  for (int32_t k = o + 1; k <= n; ++k) Db_putval(1, rtc_ro_config, a, k + offset);
  for (int32_t k = n + 1; k <= o; ++k) Db_putval(0, rtc_ro_config, a, k + offset);
}
// Stage relays of a controller node: slots first..last released.
void Ct_relays(int32_t a, int32_t first, int32_t last) {
  // The callers divide the slots into blocks: cooling 2 to 7, dehumidification 8 to 13, heat
  // reclaim 14 to 17, auxiliary heat 18 to 21. Cooling reduced to 2 stages keeps slots 2 and 3 and
  // clears 4 to 7. An empty range does nothing.
  for (int32_t k = first; k <= last; ++k) Db_putval(0, hvac_ct_stage_rly, a, k);
}

}  // namespace

int Hook_hvac_num_of_ahu(put_ctx* c) {
  if (!Hook_changed(c)) return DB_AOK;
  const int32_t o = c->old.i, n = c->val.i;
  // New handlers start with the RTU method. The DIM_AH test keeps the index inside the tables if
  // the count is larger.
  for (int32_t i = o + 1; i <= n && i <= DIM_AH; ++i) {
    Put(1, hvac_ahu_exists, i);
    Db_forceval(M_RTU, hvac_cntl_mthd, i);
    Put(0, hvdh_mntr_outside_humidity, i);
    Hvac_odp(true, hvac_status, i, 0);
  }
  // The outside-air points are shared by the handlers, so they are allocated once, when the first
  // handler appears.
  if (n > o && o == 0) {
    Db_putval(BP_ALLOC, glob_outside_air_temp);
    Db_putval(BP_ALLOC, rfct_dry_bulb_temp);
    Db_putval(1, hvac_num_humi_sensors);
  }
  for (int32_t i = n + 1; i <= o && i <= DIM_AH; ++i) {
    Put(0, hvac_ahu_exists, i);
    // Going back to the RTU method lets Hook_hvac_cntl_mthd release what the dropped handler's own
    // method held.
    Db_forceval(M_RTU, hvac_cntl_mthd, i);
    Zero(i, {hvfn_shtdwn_on_fire_alarm, hvdh_mntr_outside_humidity});
    Db_puts("", hvac_unit_name, i);
    Hvac_odp(false, hvac_status, i, 0);
    Zero(i, {rtc_target_adjust_enable, hvac_num_zone_sensors});
  }
  // The shared points are released with the last handler, but only when there are no racks either,
  // since a configured rack keeps them in place.
  if (n < o && n == 0 && Db_getval(refr_num_of_racks) == 0) {
    Db_putval(BP_FREE, glob_outside_air_temp);
    Db_putval(BP_FREE, rfct_dry_bulb_temp);
    Db_putval(0, hvac_num_humi_sensors);
  }
  return DB_AOK;
}

int Hook_hvac_cntl_mthd(put_ctx* c) {
  if (!Hook_changed(c)) return DB_AOK;
  const int32_t a = Hook_ix(c, DK_AH);
  // Read before anything is cleared, because Undo_method can zero the auxiliary type and the stage
  // counts are zeroed below; both are needed to find the loggable targets to remove. Types 1 and 3
  // have one target per stage, other types just the first: type 3 with 4 stages removes 1 to 4,
  // type 2 removes 1.
  const int32_t aux = Get(hvht_aux_type, a);
  Odp_range(false, hvht_aux_target, a, 1,
            aux == 1 || aux == 3 ? Get(hvht_num_of_aux_heat_stages, a) : 1);
  Odp_range(false, hvcl_target, a, 1, Get(hvcl_num_of_cool_stages, a));
  Zero(a, {hvcl_num_of_cool_stages, hvcl_num_precond_coils, hvht_num_of_htrm_stages,
           hvht_num_of_aux_heat_stages, hvdh_num_stages, hvdm_damper_enabled,
           hvac_mntr_phloss_enabl, rtc_oi_3_type_config, rtc_oi_4_type_config});
  // The whole configuration tables are cleared, whatever the stage counts were. This must come
  // before Set_up_method, which sets relay slot 1 for the rooftop controller.
  for (int32_t p : {rtc_si_config, rtc_oi_config, rtc_ro_config, hvcr_si_config, hvcr_oi_config})
    Put_range(0, p, a, ALL, 0);
  // Undo comes before set-up because they share settings. From AHU to packaged, undo writes
  // hvdh_cntl_mthd 1 and fan type 0, then set-up writes 0 and 1; in the other order the packaged
  // values would be lost.
  Undo_method(a, c->old.i);
  // A handler beyond the configured count is torn down without receiving points for the new
  // method.
  if (Configured(a)) Set_up_method(a, c->val.i);
  // Comes last because it depends on the dehumidification method and type, which both steps above
  // may have written.
  Update_dewpoint_logging(a);
  return DB_AOK;
}

int Hook_hvcl_num_of_cool_stages(put_ctx* c) {
  if (!Hook_changed(c)) return DB_AOK;
  const int32_t a = Hook_ix(c, DK_AH), o = c->old.i, n = c->val.i, m = Method(a);
  if (Is_ct(m)) {
    if (n < o) Ct_relays(a, n + 2, 7);
    return DB_AOK;
  }
  if (m == M_RTC) {
    Rtc_relays(a, o, n, 2);
  } else {
    Hvac_odp(n >= o, hvac_calc_cool_temp, a, 0);
    if (m == M_PACKAGED) {
      // A packaged unit holds its four cooling outputs and coil temperatures as one set: any
      // nonzero count allocates 1 to 4, and 0 releases them.
      Put_range(n ? BP_ALLOC : BP_FREE, hvcl_cool_stages_outp, a, 1, 4);
      Put_range(n ? BP_ALLOC : BP_FREE, hvcl_coil_temp, a, 1, 4);
    } else {
      Count_change(hvcl_cool_stages_outp, a, o, n);
      if (Get(hvac_use_cool_proofs, a)) Count_change(hvcl_cool_stages_inp, a, o, n);
      if (Coil_temps_used(a)) Count_change(hvcl_coil_temp, a, o, n);
    }
    // Keeps the precondition coils within the cooling stages: with 4 coils, a change to 3 stages
    // lowers the coils to 3. Hook_hvcl_num_precond_coils guards the same rule from the other side.
    if (Get(hvcl_num_precond_coils, a) > n) Put(n, hvcl_num_precond_coils, a);
    if (m == M_AHU || m == M_RTU) Odp_count(hvcl_target, a, o, n);
  }
  if (n == 0) Cool_setback_off(a, m);
  return DB_AOK;
}

int Hook_hvht_num_of_htrm_stages(put_ctx* c) {
  if (!Hook_changed(c)) return DB_AOK;
  const int32_t a = Hook_ix(c, DK_AH), o = c->old.i, n = c->val.i, m = Method(a);
  if (Is_ct(m)) {
    if (n < o) Ct_relays(a, n + 14, 17);
    return DB_AOK;
  }
  // Refused before any point is touched, so a rejected count leaves the stage points as they were.
  if (n > 4 && m != M_PACKAGED) return Hook_refuse(c, "at most 4 heat reclaim stages");
  Count_change(hvht_htrm_stages, a, o, n);
  if (m != M_PACKAGED && Get(hvac_use_heat_rclm_proofs, a)) Count_change(hvht_htrm_inp, a, o, n);
  Hvac_odp(n >= o, hvac_calc_heat_temp, a, 0);
  if (n == 0) Heat_setback_off(a, Get(hvht_num_of_aux_heat_stages, a));
  return DB_AOK;
}

int Hook_hvht_num_of_aux_heat_stages(put_ctx* c) {
  if (!Hook_changed(c)) return DB_AOK;
  const int32_t a = Hook_ix(c, DK_AH), o = c->old.i, n = c->val.i, m = Method(a);
  if (Is_ct(m)) {
    if (n > 4) return Hook_refuse(c, "at most 4 auxiliary stages");
    if (n < o) Ct_relays(a, n + 18, 21);
    return DB_AOK;
  }
  if (m == M_RTC) {
    Rtc_relays(a, o, n, 5);
    return DB_AOK;
  }
  if (m == M_PACKAGED && n > 4) return Hook_refuse(c, "at most 4 auxiliary stages");
  Count_change(hvht_aux_heat_stages, a, o, n);
  if (m != M_PACKAGED && Get(hvac_use_aux_heat_proofs, a)) Count_change(hvht_aux_heat_inp, a, o, n);
  Hvac_odp(n >= o, hvac_calc_heat_temp, a, 0);
  const int32_t aux = Get(hvht_aux_type, a);
  if (aux == 2 && (o == 0 || n == 0)) {
    // The gas valve serves the stages together, so its points change when the count leaves or
    // reaches 0; a change from 2 to 3 leaves them alone.
    Put(n >= o ? BP_ALLOC : BP_FREE, hvht_gas_valve, a);
    Put(n >= o ? BP_ALLOC : BP_FREE, hvht_gas_valve_vo, a);
  }
  if (aux == 3) {
    // The gas valve is the first stage; the staged ones step down 2 degrees each.
    Db_putval(BP_FREE, hvht_aux_heat_stages, a, 1);
    // Stage 1's points are released after the count changes above, which may just have allocated
    // them.
    Db_putval(BP_FREE, hvht_aux_heat_inp, a, 1);
    // With a first target of 70, targets 2 to 5 become 68, 66, 64 and 62. They are rewritten
    // whatever the count is, replacing values entered earlier.
    const float first = Db_getfval(hvht_aux_target, a, 1);
    for (int32_t k = 2; k <= 5; ++k)
      Db_putfval(first - 2.0f * static_cast<float>(k - 1), hvht_aux_target, a, k);
  }
  if ((m == M_AHU || m == M_RTU) && (aux == 1 || aux == 3)) Odp_count(hvht_aux_target, a, o, n);
  if (n == 0) Heat_setback_off(a, Get(hvht_num_of_htrm_stages, a));
  return DB_AOK;
}

int Hook_hvdh_num_stages(put_ctx* c) {
  if (!Hook_changed(c)) return DB_AOK;
  const int32_t a = Hook_ix(c, DK_AH), o = c->old.i, n = c->val.i;
  if (Is_ct(Method(a))) {
    if (n < o) Ct_relays(a, n + 8, 13);
    return DB_AOK;
  }
  // Dehumidification stages run on cooling stages, so a cooling count below the new number is
  // raised to it. That put runs the cooling hook, which allocates the added points.
  if (Get(hvcl_num_of_cool_stages, a) < n) Put(n, hvcl_num_of_cool_stages, a);
  if (n == 0) Zero(a, {hvdh_nsetbk_enable, hvdh_nsetbk_num_of_scheds});
  return DB_AOK;
}

int Hook_hvfn_fan_type(put_ctx* c) {
  if (!Hook_changed(c)) return DB_AOK;
  const int32_t a = Hook_ix(c, DK_AH), n = c->val.i, m = Method(a);
  if (n >= 2 && m == M_RTU) return Hook_refuse(c, "RTU method has no variable fan");
  const bool rtc = m == M_RTC;
  // True when freeze protection does not read the coil temperatures. The fan type then decides
  // whether they are held; otherwise Coils leaves them to freeze protection.
  const int32_t frz_coils = Get(hvcl_frzprot_cntl_type, a) != 1;
  const int32_t stages = Get(hvcl_num_of_cool_stages, a);
  auto Alloc = [a](std::initializer_list<int32_t> ps) {
    for (int32_t p : ps) Put(BP_ALLOC, p, a);
  };
  auto Free = [a](std::initializer_list<int32_t> ps) {
    for (int32_t p : ps) Put(BP_FREE, p, a);
  };
  auto Coils = [&](int32_t v) {
    // Covers the configured cooling stages; with none there is nothing to allocate or release.
    if (frz_coils && stages > 0) Put_range(v, hvcl_coil_temp, a, 1, stages);
  };
  switch (n) {
    case 0:
      Alloc({hvfn_outp, hvfn_inp});
      Free({hvfn_lo_speed, hvfn_hi_speed, hvfn_lo_speed_inp, hvfn_hi_speed_inp});
      Free({hvfn_inv_proof, hvfn_inv_fault, hvfn_inv_bypass, hvfn_inv_reset, hvfn_inv_run,
            hvfn_inv_speed, hvfn_inv_halvo});
      Coils(BP_FREE);
      break;
    case 1:
      // On a rooftop controller the two speeds take no board points, and a packaged unit gets the
      // speed outputs without their proof inputs.
      if (!rtc) Alloc({hvfn_lo_speed, hvfn_hi_speed});
      if (!rtc && m != M_PACKAGED) Alloc({hvfn_lo_speed_inp, hvfn_hi_speed_inp});
      Free({hvfn_outp, hvfn_inp, hvfn_inv_proof, hvfn_inv_fault, hvfn_inv_bypass, hvfn_inv_reset,
            hvfn_inv_run, hvfn_inv_speed, hvfn_inv_halvo});
      Coils(BP_FREE);
      break;
    case 2:
      if (!rtc) {
        Alloc({hvfn_outp, hvfn_inp, hvfn_inv_proof, hvfn_inv_fault, hvfn_inv_bypass, hvfn_inv_reset,
               hvfn_inv_run, hvfn_inv_speed});
        Coils(BP_ALLOC);
      }
      // Fan types 2 and 3 both switch the lockout off.
      Put(0, hvfn_lockout_enable, a);
      Free({hvfn_lo_speed, hvfn_hi_speed, hvfn_lo_speed_inp, hvfn_hi_speed_inp, hvfn_inv_halvo});
      break;
    case 3:
      Alloc({hvfn_outp, hvfn_inp, hvfn_inv_bypass, hvfn_inv_halvo});
      Coils(BP_ALLOC);
      Free({hvfn_inv_proof, hvfn_inv_fault, hvfn_inv_reset, hvfn_inv_run, hvfn_inv_speed,
            hvfn_lo_speed, hvfn_hi_speed, hvfn_lo_speed_inp, hvfn_hi_speed_inp});
      Put(0, hvfn_lockout_enable, a);
      break;
    default: break;
  }
  return DB_AOK;
}

// Settings a rooftop controller takes only up to 15.
int Hook_hvac_stage_delay(put_ctx* c) {
  if (!Hook_changed(c)) return DB_AOK;
  if (c->val.i > 15 && Method(Hook_ix(c, DK_AH)) == M_RTC)
    return Hook_refuse(c, "at most 15 on this controller");
  return DB_AOK;
}

int Hook_hvcl_num_precond_coils(put_ctx* c) {
  if (!Hook_changed(c)) return DB_AOK;
  if (c->val.i > Get(hvcl_num_of_cool_stages, Hook_ix(c, DK_AH)))
    return Hook_refuse(c, "more coils than cooling stages");
  return DB_AOK;
}

int Hook_hvac_targets(put_ctx* c) {
  // Targets that overlap are reported, not refused, so the put succeeds either way.
  if (Hook_changed(c)) Check_hvac_targets(Hook_ix(c, DK_AH));
  return DB_AOK;
}

void Check_hvac_targets(int32_t a) {
  const int32_t m = Method(a);
  const int32_t cool = Get(hvcl_num_of_cool_stages, a);
  bool above = false;
  // Compares each of the count heating targets, less minus, with each cooling target; equal values
  // count as above. On a rooftop controller both sides lose their deadband: heating 70 less 2
  // meets cooling 72 less 4 at 68 and is reported, while under another method 70 against 72
  // passes. Without cooling stages nothing is reported.
  auto Check = [&](int32_t pnum, int32_t count, float minus) {
    for (int32_t k = 1; k <= count; ++k) {
      const float h = Db_getfval(pnum, a, k) - minus;
      for (int32_t j = 1; j <= cool; ++j) {
        const float cl = Db_getfval(hvcl_target, a, j) -
                         (m == M_RTC ? Db_getfval(hvcl_target_deadband, a) : 0.0f);
        if (h >= cl) above = true;
      }
    }
  };
  if (m == M_RTC) {
    Check(hvht_aux_target, Get(hvht_num_of_aux_heat_stages, a),
          Db_getfval(hvht_target_deadband, a));
  } else {
    Check(hvht_aux_target, Get(hvht_num_of_aux_heat_stages, a), 0.0f);
    Check(hvht_target, Get(hvht_num_of_htrm_stages, a), 0.0f);
  }
  if (!above) return;
  // Only the user who made the change sees the box; other writers leave a line.
  if (db_put_origin.kind == ORIGIN_USER && hook_link.show_box)
    hook_link.show_box(PH_HEAT_ABOVE_COOL);
  else Log_printf("AHU %d: heating target above cooling target\n", static_cast<int>(a));
}

void Update_dewpoint_logging(int32_t a) {
  const int32_t dm = Get(hvdh_cntl_mthd, a), dt = Get(hvdh_type, a);
  // The entry is added or removed on each call, so this can be called after any change to the
  // settings it reads.
  const bool on =
      Configured(a) && Method(a) != M_RTC && (dm == 1 || dm == 3) && (dt == 1 || dt == 2);
  Hvac_odp(on, hvdh_calculated_dewpoint, a, 0);
}

void Set_rtc_dehum_ctrl_type(int32_t a) {
  const int32_t dm = Get(hvdh_cntl_mthd, a);
  if (Method(a) != M_RTC || (dm != 0 && dm != 1)) return;
  // Method 0 stores the sensor use as it is and method 1 adds 4, so sensor use 2 becomes 2 or 6.
  // Other methods leave the word unchanged.
  Put(Get(hvdh_sensor_use, a) + (dm == 1 ? 4 : 0), rtc_init_dehum_ctrl_type, a);
}

void Hvac_odp(bool add, int32_t pnum, int32_t a, int32_t k) {
  const parm_def* d = Db_parm_def(pnum);
  if (!d) return;
  int32_t dims[NUM_DIM_KINDS] = {};
  // Each index goes in the place of its dimension kind, as Hook_odp expects. For a parameter with
  // one index k is unused, and callers pass 0.
  if (d->ndims >= 1) dims[d->dims[0]] = a;
  if (d->ndims >= 2) dims[d->dims[1]] = k;
  Hook_odp(dims, pnum, add);
}

void Hvac_put_range(int32_t v, int32_t pnum, int32_t a, int32_t first, int32_t last) {
  if (first == HVAC_ALL) first = 1, last = Bound2(pnum);
  // A range reaching past the parameter's bound is cut there, so counts larger than the table
  // write no index outside it. A first index above the last writes nothing.
  if (last > Bound2(pnum)) last = Bound2(pnum);
  for (int32_t k = first; k <= last; ++k) Db_putval(v, pnum, a, k);
}

void Hvac_count_change(int32_t map, int32_t a, int32_t o, int32_t n) {
  // Stages present in both counts keep their points: 2 to 5 allocates 3 to 5, and 5 to 2 releases
  // those three.
  if (n > o) Put_range(BP_ALLOC, map, a, o + 1, n);
  else if (n < o) Put_range(BP_FREE, map, a, n + 1, o);
}

void Hvac_put_default(int32_t pnum, int32_t a) { Db_putdefault(pnum, a); }
