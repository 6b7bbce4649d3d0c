// The one-second pass of the HVAC task: countdowns, the algorithm run every
// syst_hvac_algo_interval seconds, the dispatch of each air handler by its
// control method, and the own-control sequence with its shutdown checks and
// output step.
#include "Database/engine/alarm_ids.h"
#include "Database/engine/bp_addr.h"
#include "Database/engine/db.h"
#include "Database/engine/index_codes.h"
#include "Database/pnums.h"
#include "control/base/alarm_link.h"
#include "control/base/schedules.h"
#include "control/hvac/hvac.h"
#include "control/hvac/hvac_io.h"

namespace {

// Statuses of hvac_status the shutdown checks write.
enum : int32_t {
  ST_FIRE = 0,
  ST_SMOKE = 1,
  ST_PHASE_LOSS = 2,
  ST_DEMAND_LIMIT = 3,
  ST_SATISFIED = 4,
  ST_DEHUMIDIFY = 11,
  ST_DIGITAL_INPUT = 21,
};

// A sensor that cannot be read or reports a value error is skipped, so a bad reading neither
// raises nor clears its humidity alarm.
void Humidity_alarms() {
  for (int s = 1; s <= 5; s++) {
    uint8_t err = 0;
    float v = 0;
    if (Db_cgetb(&err, anlg_value_error, glob_inside_humidity, s) == 0 || err != 0) continue;
    if (Db_cgetf(&v, anlg_current_value, glob_inside_humidity, s) == 0) continue;
    Check_alarm(alm_type::AH_HI_HUMIDITY, s, 0, 0, v);
  }
}

// A unit's field node, when its map parameter names one: its board point.
int Node_of(int32_t map) { return Db_checkbp(map, IDX_CTX, hvac_state.hvac_dim); }

// Its node address (1..199), 0 when it has none.
int Node_addr_of(int32_t map, int u) {
  bp_addr a;
  if (!Node_of(map) || Db_getbpaddr(&a, map, u) != DB_AOK) return 0;
  return a.code >= 1 && a.code <= 199 ? a.code : 0;
}

// The readings go first into hvac_run, each with an ok flag the later steps test before using the
// value. Hvac_unit_stages then decides the statuses, and Hvac_stage_outputs turns them into relay
// and analog commands, so the order has to stay: readings, decisions, outputs.
void Own_control() {
  hvac_run_values& r = hvac_state.hvac_run;
  Hvac_trace("Hvac_humidity");
  r.rh_ok = Hvac_humidity(&r.rh);
  Hvac_trace("Hvac_control_temp", 1);
  r.cool_ok = Hvac_control_temp(&r.cool, 1);
  Hvac_trace("Hvac_control_temp", 0);
  r.heat_ok = Hvac_control_temp(&r.heat, 0);
  Hvac_trace("Hvac_return_temp");
  r.return_ok = Hvac_return_temp(&r.ret);
  Hvac_trace("Hvac_supply_temp");
  r.supply_ok = Hvac_supply_temp(&r.supply);
  Hvac_trace("Hvac_sc4_dewpoints");
  Hvac_sc4_dewpoints();
  Hvac_trace("Hvac_building_hours");
  // Must be set before Hvac_unit_stages, which picks the fan speed by it, and Hvac_fan_control,
  // which picks continuous or on-demand running by it.
  hvac_state.in_building_hours = Hvac_building_hours();
  Hvac_trace("Hvac_unit_stages");
  Hvac_unit_stages();
  Hvac_trace("Hvac_stage_outputs");
  Hvac_stage_outputs();
}

// Hvac_set_unit comes before the first Hv or Hf call, because those take no unit argument and read
// the parameters of the unit selected last.
void Run_unit(int u) {
  Hvac_set_unit(u);
  hvac_state.hvac_zone_db = Hf(hvac_zone_deadband);
  const int method = Hv(hvac_cntl_mthd);
  switch (method) {
    case 2:
      Hvac_trace("Hvac_shutdowns");
      // The return value is not needed for this method, since no stages are run here; the result
      // travels in hvac_status and the alarms.
      Hvac_shutdowns();
      Hvac_trace("Rtc_read_status", u);
      Rtc_read_status(u);
      Hvac_trace("Rtc_send_safeties", u);
      Rtc_send_safeties(u);
      break;
    case 4:
    case 5:
      // Without a valid node address the sends are skipped, but the shutdown checks below still
      // run.
      if (const int node = Node_addr_of(hvac_ct_addr, u)) {
        Hvac_trace("Ct_send_group_temps", u);
        Ct_send_group_temps(u);
        Hvac_trace("Ct_send_schedules", u);
        Ct_send_schedules(u, node);
      }
      Hvac_trace("Hvac_shutdowns");
      Hvac_shutdowns();
      break;
    case 6:
      // hvac_pass_count rises with each Hvac_cycle call and not with each algorithm run, so inputs
      // are sent on the runs that fall on a multiple of 10.
      if (hvac_state.hvac_pass_count % 10 == 0) {
        if (const int node = Node_addr_of(hvcr_addr, u)) {
          Hvac_trace("Cr_send_inputs", u);
          Cr_send_inputs(u, node, hvac_state.hvac_pass_count);
        }
      }
      break;
    // Method 3 shares this sequence, but the steps inside branch on it for fan speed, the number
    // of cooling stages, condenser fans and the bypass damper.
    case 0:
    case 1:
    case 3: Own_control(); break;
    case 7:
      if (const int node = Node_of(hvgn_addr)) {
        Hvac_trace("Hvac_generic_device", u);
        Hvac_generic_device(u, node);
      }
      break;
    default: break;
  }
}

void Algorithm_run() {
  Humidity_alarms();
  const int n = Db_getval(hvac_num_of_ahu);
  if (n == 0) return;
  hvac_state.hvac_outside_db = Db_getfval(hvac_outside_deadband);
  // Raised before the loop and cleared after it, so the units of one run see the same count. With
  // an update interval of 5 they see 1, 2, 3, 4, 5 and then 1 again.
  hvac_state.rtc_safety_count++;
  // The second condition keeps u within HVAC_UNITS even when the configured number of units is
  // larger.
  for (int u = 1; u <= n && u <= HVAC_UNITS; u++) {
    if (Db_getval(hvac_ahu_exists, u) != 1) continue;
    Run_unit(u);
    hvac_state.hvac_units[u].passed = 1;
  }
  if (hvac_state.rtc_safety_count >= Db_getval(rtc_safeties_update_interval))
    hvac_state.rtc_safety_count = 0;
}

// One shutdown input: its alarm check and, when enabled, status `down` while
// it is on and back to 4 from `down` when it clears.
void Shutdown_input(int32_t map, alm_type alarm, int alarm_index, bool enabled, int32_t down,
                    int32_t* st, bool* shut) {
  int in = 0;
  // An input that cannot be read leaves the alarm, the status and the shut flag as they were.
  if (!Hv_digital(&in, map)) return;
  Check_alarm_onoff(alarm, alarm_index, 0, 0, in);
  // The alarm has been checked by now even if shutdown on this input is disabled; the enable
  // governs just the status and the shut flag.
  if (!enabled) return;
  if (in == 1) {
    *st = down;
    *shut = true;
  } else if (*st == down) {
    *st = ST_SATISFIED;
  }
}

void Demand_limit(int32_t* st, bool* shut) {
  const int u = Hv(hvac_demand_limit_unit);
  // Settings 0 to 9 select demand limit steps 1 to 10; 10 or more takes the unit out of demand
  // limiting.
  if (u >= 10) return;
  int step = Db_getval(dlim_current_step, u + 1);
  int level;
  // The 0x80 bit selects which level applies and is not part of the step number: 0x83 becomes step
  // 3 against hvac_demand_limit_emer_level, while 0x03 is step 3 against hvac_demand_limit_level.
  if (step & 0x80) {
    step &= 0x7F;
    level = Hv(hvac_demand_limit_emer_level);
  } else {
    level = Hv(hvac_demand_limit_level);
  }
  if (step >= level) {
    *st = ST_DEMAND_LIMIT;
    *shut = true;
  } else if (*st == ST_DEMAND_LIMIT) {
    *st = ST_SATISFIED;
  }
}

void Relay_off(int32_t map) { Hv_relay(0, map); }

// Switches the equipment off and writes the matching statuses along with the relays, so the next
// run starts from what the outputs really are. The loops leave hvac_dim at the last fan or stage
// they selected.
void All_outputs_off() {
  const int type = Hv(hvfn_fan_type);
  if (type == FAN_TWO_SPEED) {
    Relay_off(hvfn_hi_speed);
    Relay_off(hvfn_lo_speed);
  } else {
    Relay_off(hvfn_outp);
    if (type == FAN_VARIABLE_VO) Hv_analog_out(0, hvfn_inv_speed);
    // Both variable-speed types publish a speed percentage, while the analog speed output belongs
    // to FAN_VARIABLE_VO alone.
    if (type >= FAN_VARIABLE_VO) Hput(0, hvfn_inv_percentage);
  }
  // 2 is the off status of the fan machine in hvac_fan.cpp, where Hvac_fan_control picks up again
  // once the shutdown is over.
  Hput(2, hvac_fan_status);
  int stages;
  if (Hv(hvac_cntl_mthd) == 3) {
    // The setting is not the number of relays itself: 1 gives six outputs, any other value eight.
    const int fans = Hv(hvac_num_cond_fans) == 1 ? 6 : 8;
    for (int f = 1; f <= fans; f++) {
      // The relay map is resolved through hvac_dim, so the index has to be set before each
      // Relay_off.
      hvac_state.hvac_dim[DK_SCCF] = f;
      Relay_off(hvac_cond_out);
    }
    Hv_analog_out(0, hvac_bypass_damper);
    // Method 3 has four cooling relays whatever hvcl_num_of_cool_stages says.
    stages = 4;
  } else {
    stages = Hv(hvcl_num_of_cool_stages);
  }
  for (int s = 1; s <= stages; s++) {
    hvac_state.hvac_dim[DK_CLS] = s;
    Relay_off(hvcl_cool_stages_outp);
    Hput(8, hvac_cool_status);
  }
  for (int s = 1, n = Hv(hvht_num_of_htrm_stages); s <= n; s++) {
    hvac_state.hvac_dim[DK_AHHRS] = s;
    Relay_off(hvht_htrm_stages);
    Hput_at(4, hvac_heat_status, DK_AHHRS, s);
  }
  for (int s = 1, n = Hv(hvht_num_of_aux_heat_stages); s <= n; s++) {
    hvac_state.hvac_dim[DK_AUXHS] = s;
    Relay_off(hvht_aux_heat_stages);
    Hput_at(4, hvac_aux_heat_status, DK_AUXHS, s);
  }
  if (Hv(hvdm_damper_enabled)) {
    Relay_off(hvdm_outside_damper);
    Hput(3, hvac_damper_status);
  }
  // Type 2 is the wheel with its own relay. Type 1 dehumidifies with the cooling stages, which are
  // already off at this point.
  if (Hv(hvdh_type) == 2) {
    Relay_off(hvdh_outp);
    Hput_at(0, hvac_dehum_status, DK_CLS, 1);
  }
}

// A two-speed fan runs on one relay: an override that turns on the other one
// while the fan runs is switched off.
void Two_speed_override_rule() {
  if (Hv(hvfn_fan_type) != FAN_TWO_SPEED) return;
  const hvac_unit_state& s = Unit_state();
  auto off_if_overridden_on = [](int32_t map) {
    const int b = Db_checkbp(map, IDX_CTX, hvac_state.hvac_dim);
    if (b && Hv_override(map) != 0 && Hv_digital_state(map) == 1)
      Gl_putval(0, digi_current_value, IDX_BPINDEX, b);
  };
  if (s.hi_active) off_if_overridden_on(hvfn_lo_speed);
  if (s.lo_active) off_if_overridden_on(hvfn_hi_speed);
}

}  // namespace

void Hvac_cycle() {
  hvac_state.hvac_pass_count++;
  // Countdowns tick on each pass, ahead of the interval test, so they keep counting seconds when
  // the algorithm runs less often.
  Hvac_tick_timers();
  const uint32_t interval = static_cast<uint32_t>(Db_getval(syst_hvac_algo_interval));
  if (!Cd_start_expired(&hvac_timers.algo, interval)) return;
  Cd_set(&hvac_timers.algo, interval);
  Algorithm_run();
}

// The opening minute counts as open and the closing one does not. When open is not below close,
// the hours run past midnight: with open 2000 and close 200, a time of 100 is open and 1200 is
// closed. Equal times make the closed span empty, so the building counts as open all day.
bool Hvac_building_hours() {
  int32_t open, close;
  Building_hours_today(&open, &close);
  const int32_t now = Db_getval(syst_current_time);
  if (open < close) return open <= now && now < close;
  return !(close <= now && now < open);
}

// Each check sets its own status while its input is on and clears only that status, so one input
// going off cannot end a shutdown held by another. Where several are on, the last one checked
// wins: smoke and phase loss together give 2, and once phase loss clears, smoke gives 1 again.
bool Hvac_shutdowns() {
  const int32_t before = Hv(hvac_status);
  int32_t st = before;
  bool shut = false;
  uint8_t in = 0;
  if (Db_cgetb(&in, digi_current_value, hvac_mntr_fire) != 0) {
    // The fire input is shared by the units, so unit 1 alone checks its alarm, while the shutdown
    // below is decided for each unit.
    if (hvac_state.hvac_unit == 1) Check_alarm_onoff(alm_type::AH_FIRE, 1, 0, 0, in);
    if (Hv(hvfn_shtdwn_on_fire_alarm)) {
      if (in == 1) {
        st = ST_FIRE;
        shut = true;
      } else if (st == ST_FIRE) {
        st = ST_SATISFIED;
      }
    }
  }
  Shutdown_input(hvac_mntr_smoke, alm_type::AH_SMOKE, hvac_state.hvac_unit,
                 Hv(hvfn_shtdwn_on_smoke_detect) != 0, ST_SMOKE, &st, &shut);
  Shutdown_input(hvac_mntr_digi_input, alm_type::AH_DIGI_INPUT, hvac_state.hvac_unit,
                 Hv(hvfn_shtdwn_on_digi_input) != 0, ST_DIGITAL_INPUT, &st, &shut);
  Shutdown_input(hvac_mntr_phloss, alm_type::AH_PHASE_LOSS, hvac_state.hvac_unit,
                 Hv(hvac_shtdwn_phloss_enabl) != 0, ST_PHASE_LOSS, &st, &shut);
  // Checked last, so an active demand limit replaces the status of the other shutdown inputs.
  Demand_limit(&st, &shut);
  int fault = 0;
  // The desiccant and compressor faults raise alarms without shutting the unit down;
  // Hvac_dehum_demand reads the same inputs to keep the wheel off.
  if (Hv_digital(&fault, hvdh_desiccant_fault))
    Check_alarm_onoff(alm_type::AH_DESICCANT_FAULT, hvac_state.hvac_unit, 0, 0, fault);
  if (Hv_digital(&fault, hvdh_compressor_fault))
    Check_alarm_onoff(alm_type::AH_COMPRESSOR_FAULT, hvac_state.hvac_unit, 0, 0, fault);
  // Written only on a change, so monitors and peers see each change once.
  if (st != before) Hput(st, hvac_status);
  return shut;
}

void Hvac_unit_stages() {
  hvac_unit_state& s = Unit_state();
  const int type = Hv(hvfn_fan_type);
  const int method = Hv(hvac_cntl_mthd);
  Hvac_trace("Hvac_fan_proof_alarms");
  // Runs before anything is decided in this run, so it judges proof against the relays and the
  // speed choice left by the previous run.
  Hvac_fan_proof_alarms();
  Hvac_trace("Hvac_shutdowns");
  if (Hvac_shutdowns()) {
    const int aux = Hv(hvht_aux_type);
    // All_outputs_off does not touch the gas valve, so its relay and its analog output are closed
    // here.
    if (aux == 2 || aux == 3) {
      Hv_relay(0, hvht_gas_valve);
      Hv_analog_out(0, hvht_gas_valve_vo);
      Hput_at(4, hvac_aux_heat_status, DK_AUXHS, 1);
    }
    return;
  }
  // The speed choice starts from its default on each run. It has to precede heating and
  // dehumidification, which may replace it, as Hvac_gas_valve does with hvht_fan_speed.
  if (type == FAN_TWO_SPEED) {
    if (method == 3) {
      s.fan_speed_sel = 0;
      // Only the wanted position: the smart coil trims from where the damper
      // stands, and the output step writes it.
      if (Hv_configured(hvac_bypass_damper)) s.bypass_position = 100.0f;
    } else {
      s.fan_speed_sel =
          static_cast<uint8_t>(Hv(hvac_state.in_building_hours ? hvfn_def_speed_dur_store_hrs
                                                               : hvfn_def_speed_dur_off_hrs) != 0);
    }
  }
  Hvac_trace("Hvac_cooling");
  Hvac_cooling();
  Hvac_trace("Hvac_heating");
  Hvac_heating();

  // Only zero or nonzero matters below. Zero means that the unit has neither method 3, nor a
  // wheel, nor a cooling stage, and so nothing to dehumidify with.
  const int dehum_kind = method == 3 ? 4 : Hv(hvdh_type) == 2 ? 1 : Hv(hvcl_num_of_cool_stages);
  if (dehum_kind != 0 && Hv_at(hvac_dehum_status, DK_CLS, 1) != 0) {
    // Written after cooling and heating so that it replaces their unit status; the fan speed code
    // uses 11 to choose the dehumidification limits.
    Hput(ST_DEHUMIDIFY, hvac_status);
    if (method == 3) s.fan_speed_sel = 1;
    else if (type == FAN_TWO_SPEED) s.fan_speed_sel = static_cast<uint8_t>(Hv(hvdh_fan_speed) != 0);
  } else if (Hv(hvac_status) == ST_DEHUMIDIFY) {
    Hput(ST_SATISFIED, hvac_status);
  }
  Hvac_trace("Hvac_condenser_fans");
  Hvac_condenser_fans();
  Hvac_trace("Hvac_damper");
  Hvac_damper();
  Hvac_trace("Hvac_fan_control");
  // Comes last because its demand tests read the stage 1 statuses set above and its proof input
  // follows the final fan_speed_sel.
  Hvac_fan_control();
}

void Hvac_stage_outputs() {
  const int32_t st = Hv(hvac_status);
  // These are the statuses the shutdown checks write, 0 to 3 and 21. From 4 up the unit may run,
  // and the fan is handled before the stages.
  if (st < ST_SATISFIED || st == ST_DIGITAL_INPUT) {
    All_outputs_off();
  } else {
    Hvac_trace("Hvac_fan_outputs");
    Hvac_fan_outputs();
    Hvac_trace("Hvac_cool_outputs");
    Hvac_cool_outputs();
    Hvac_trace("Hvac_heat_outputs");
    Hvac_heat_outputs();
    Hvac_trace("Hvac_aux_outputs");
    Hvac_aux_outputs();
    Hvac_trace("Hvac_damper_outputs");
    Hvac_damper_outputs();
    Hvac_trace("Hvac_cond_fan_outputs");
    Hvac_cond_fan_outputs();
  }
  // Needs the active flags as the output step has just left them, so it stays at the end.
  Two_speed_override_rule();
}
