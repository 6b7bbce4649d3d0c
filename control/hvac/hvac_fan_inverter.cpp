// Variable-speed supply fans: supervision of the inverter with resets and
// bypass, and the speed that follows the supply-air temperature.
#include <cmath>

#include "Database/engine/alarm_ids.h"
#include "control/base/alarm_link.h"
#include "control/hvac/hvac.h"
#include "control/hvac/hvac_io.h"

namespace {

// The supervision moves from monitoring to waiting for proof to resetting and back, and ends in
// bypass once the permitted resets are used up.
enum : int { INV_MONITOR, INV_WAIT_PROOF, INV_RESETTING, INV_BYPASS };
constexpr uint32_t FAULT_FREE_SECONDS = 43200;  // 12 hours clear the reset count

struct drive_inputs {
  int fault, proof, commanded;
};

// Brings both kinds of drive to the same three flags: FAN_VARIABLE_VO from its own digital points
// and the remembered run command, the other from a status word on the network.
drive_inputs Read_drive() {
  drive_inputs d{};
  if (Hv(hvfn_fan_type) == FAN_VARIABLE_VO) {
    d.fault = Hv_digital_state(hvfn_inv_fault);
    d.proof = Hv_digital_state(hvfn_inv_proof);
    d.commanded = Unit_state().inv_run;
    return d;
  }
  const int32_t status = Hvac_drive_get(octl_halvo_drv_status_in);
  // Bit 0 is the fault and bit 2 the proof: a status of 4 is running without fault, 5 is running
  // with one.
  d.fault = status & 1;
  d.proof = (status >> 2) & 1;
  d.commanded = Hvac_drive_get(octl_halvo_run) != 0;
  const bool online = !(Db_getval(syst_io_network_status) == 0xFF &&
                        Db_getval(dbsy_node_status, 8 + 1, 50 + hvac_state.hvac_unit) == 0);
  // Loss of communication counts as a fault only where a bypass relay is configured. The drive is
  // offline only if both network conditions hold.
  if (Hv_configured(hvfn_inv_bypass) && !online) d.fault = 1;
  return d;
}

void Reset_output(int v) {
  if (Hv(hvfn_fan_type) == FAN_VARIABLE_VO) Hv_relay(v, hvfn_inv_reset);
  else Hvac_drive_put(v, octl_halvo_reset);
}

// The fan status after a reset or a cleared bypass: off while nothing asks
// for it on demand, else verifying.
int32_t Restart_status(bool on_demand) {
  // Unit statuses 5 to 20 are taken as asking for the fan. The results 2 and 5 are the off and
  // on-verifying statuses of hvac_fan.cpp.
  const int32_t st = Hv(hvac_status);
  return (st < 5 || st > 20) && on_demand ? 2 : 5;
}

void Reset_count_check() {
  const int32_t row = Hv(almh_fan_hi_resets);
  // 0xFFFF in the row parameter means that no reset count alarm is set up.
  if (row == 0xFFFF) return;
  hvac_unit_state& s = Unit_state();
  const int n =
      Check_cycle_count(static_cast<uint16_t>(row), s.reset_count, &s.reset_cursor, s.reset_times);
  if (s.reset_count < 99) s.reset_count++;
  Hput(n, almh_cyc_fan_count);
  Check_alarm_onoff(alm_type::AH_FAN_HI_RESETS, hvac_state.hvac_unit, 0, 0, n);
}

// Status 11 makes Hvac_fan_outputs withdraw the run command while the reset output is on;
// INV_RESETTING releases it after its delay.
void Reset() {
  Reset_output(1);
  Hput(Hv(hvfn_inv_num_resets) + 1, hvfn_inv_num_resets);
  Hput(11, hvac_fan_status);
  Reset_count_check();
  Unit_state().inv_state = INV_RESETTING;
}

// The fan status passed in records the cause: 10 for a drive fault, 12 for missing proof.
void Bypass(int32_t fan_status) {
  Hv_relay(1, hvfn_inv_bypass);
  Hput(1, hvfn_inv_bypass_stat);
  Put_digi_override_status(1, hvfn_inv_bypass, IDX_CTX, hvac_state.hvac_dim);
  Hput(fan_status, hvac_fan_status);
  Cd_stop(Unit_cd(HCD_INV_RESET_COUNT));
  Unit_state().inv_state = INV_BYPASS;
}

// With a maximum of 3, the first three failures are reset and the fourth goes to bypass, unless
// twelve fault-free hours have cleared the count in between.
void Reset_or_bypass(int32_t bypass_status) {
  if (Hv(hvfn_inv_num_resets) < Hv(hvfn_inv_max_resets)) Reset();
  else Bypass(bypass_status);
}

// One step of the speed without the PI loop: up below the band, down above.
int32_t Speed_step(int32_t speed, float supply, int32_t target_pnum) {
  // Works in tenths of a degree with a band of 0.5 above the target: for a target of 55.0, a
  // supply of 54.0 raises the speed, 55.3 holds it and 56.0 lowers it. The steps are whole
  // percents, times 10 to match the speed.
  const int32_t t = static_cast<int32_t>(supply * 10.0f);
  const int32_t target = static_cast<int32_t>(std::lround(Hf(target_pnum) * 10.0f));
  if (t < target) speed += Hv(hvfn_speed_control_increment) * 10;
  else if (t > target + 5) speed -= Hv(hvfn_speed_control_decrement) * 10;
  return speed;
}

int32_t Tenths_of(int32_t pnum) { return static_cast<int32_t>(std::lround(Hf(pnum) * 10.0f)); }

int32_t Limit(int32_t v, int32_t lo, int32_t hi) { return v < lo ? lo : v > hi ? hi : v; }

float Celsius(float f) { return (f - 32.0f) * 5.0f / 9.0f; }

// max, min and target hold parameter numbers, not values; they are read for the current unit
// through Hf or Tenths_of.
struct speed_band {
  int32_t max, min, target;
  int direction;  // 0 cooling, 1 heating
};

// The band of the speed loop by the unit's status; false for statuses
// without one.
bool Band_of(int32_t st, speed_band* b) {
  if (st >= 5 && st <= 7) {
    *b = {hvcl_fan_speed_max, hvcl_fan_speed_min, hvfn_cool_rampup_trgt_lat, 0};
  } else if ((st >= 8 && st <= 10) || st == 20) {
    *b = {hvht_fan_speed_max, hvht_fan_speed_min, hvfn_heat_rampup_trgt_lat, 1};
  } else if (st == 11) {
    // Dehumidifying with the first heating stage on has speed limits of its own.
    if (Hvac_heat_stage1_on())
      *b = {hvdh_fan_speed_max_hr, hvdh_fan_speed_min_hr, hvfn_dhum_rampup_trgt_lat, 0};
    else *b = {hvdh_fan_speed_max, hvdh_fan_speed_min, hvfn_dhum_rampup_trgt_lat, 0};
  } else {
    return false;
  }
  return true;
}

int32_t Pi_speed(int32_t speed, int32_t st) {
  hvac_unit_state& s = Unit_state();
  fan_speed_pi& pi = s.fan_pi;
  // A satisfied unit runs at minimum speed and the loop is put on hold until a status with a band
  // and a valid supply reading returns.
  if (st == 4) {
    s.pi_hold = 1;
    return Tenths_of(hvfn_inv_speed_min);
  }
  float supply = 0;
  const bool have_supply = Hvac_supply_temp(&supply);
  speed_band b;
  if (Band_of(st, &b)) {
    // Without a supply temperature the fan goes to the top of the band rather than follow a stale
    // reading.
    if (!have_supply) {
      s.pi_hold = 1;
      return Tenths_of(b.max);
    }
    s.pi_hold = 0;
    pi.output_max = Hf(b.max);
    pi.output_min = Hf(b.min);
    // The set point is converted to Celsius because the measured input is too; the loop needs both
    // in one unit.
    pi.set_point = Celsius(Hf(b.target));
    pi.keep_direct_error = b.direction == 0;
  }
  // Statuses without a band come here as well: on hold the speed stays, otherwise the loop goes on
  // with the limits and target set last.
  if (s.pi_hold) return speed;
  pi.first_input = 100.0f;
  if (have_supply) pi.measured_input = Celsius(supply);
  pi.gain = static_cast<float>(Hv(hvfn_inv_react_time));
  pi.integral_time = 240.0f;
  pi.stage_differential = 10.0f;
  pi.num_stages = 1;
  pi.range = 40.0f;
  pi.reverse_loop_only = 1;
  // The loop is stepped once per algorithm run, so its step time has to follow that interval.
  pi.step_time = static_cast<float>(Db_getval(syst_hvac_algo_interval));
  Fan_speed_pi_step(&pi);
  return static_cast<int32_t>(pi.output * 10.0f);
}

int32_t Plain_speed(int32_t speed, int32_t st) {
  if (st == 4) return Tenths_of(hvfn_inv_speed_min);
  speed_band b;
  // Status 20 has a band for the PI loop, but here the speed is simply kept.
  if (!Band_of(st, &b) || st == 20) return speed;
  float supply = 0;
  if (!Hvac_supply_temp(&supply)) return Tenths_of(b.max);
  speed = Speed_step(speed, supply, b.target);
  if (b.direction == 1) return speed;  // heating has no limits of its own
  return Limit(speed, Tenths_of(b.min), Tenths_of(b.max));
}

}  // namespace

// Returns false only in the run that ends a bypass, so that Hvac_fan_control skips the speed step
// that once.
bool Hvac_fan_inverter(bool on_demand) {
  hvac_unit_state& s = Unit_state();
  const drive_inputs d = Read_drive();
  switch (s.inv_state) {
    case INV_MONITOR:
      if (d.fault) {
        Reset_or_bypass(10);
        break;
      }
      // The twelve hours run only while the drive is proven or not commanded; a missing proof is
      // handled by the next state.
      if ((!d.commanded || d.proof) &&
          Cd_start_expired(Unit_cd(HCD_INV_RESET_COUNT), FAULT_FREE_SECONDS))
        Hput(0, hvfn_inv_num_resets);
      if (d.commanded && !d.proof) s.inv_state = INV_WAIT_PROOF;
      break;
    case INV_WAIT_PROOF:
      if (d.commanded && !d.proof) {
        uint32_t* cd = Unit_cd(HCD_INV_PROOF);
        // Usually this countdown is already running, started by Hvac_fan_outputs when the fan
        // relay went on.
        if (Cd_start_expired(cd, static_cast<uint32_t>(Hv(hvfn_inv_proof_delay)))) {
          Cd_stop(cd);
          Reset_or_bypass(12);
        }
      } else {
        Cd_stop(Unit_cd(HCD_INV_PROOF));
        s.inv_state = INV_MONITOR;
      }
      break;
    case INV_RESETTING:
      if (Cd_start_expired(Unit_cd(HCD_INV_RESET),
                           static_cast<uint32_t>(Hv(hvfn_inv_reset_delay)))) {
        Cd_stop(Unit_cd(HCD_INV_RESET));
        Cd_stop(Unit_cd(HCD_INV_RESET_COUNT));
        Reset_output(0);
        Hv_relay(1, hvfn_inv_run);
        s.inv_run = 1;
        Hput(Restart_status(on_demand), hvac_fan_status);
        s.inv_state = INV_MONITOR;
      }
      break;
    case INV_BYPASS:
      // Bypass writes 1 here, and the state is left only once the value has become 2. The reset
      // count then starts from zero and both alarms are cleared.
      if (Hv(hvfn_inv_bypass_stat) == 2) {
        Hv_relay(0, hvfn_inv_bypass);
        Hput(0, hvfn_inv_bypass_stat);
        Hput(0, hvfn_inv_num_resets);
        Check_alarm_onoff(alm_type::AH_FAN_INV_FAILURE, hvac_state.hvac_unit, 0, 0, 0);
        Check_alarm_onoff(alm_type::AH_FAN_HI_RESETS, hvac_state.hvac_unit, 0, 0, 0);
        Hput(Restart_status(on_demand), hvac_fan_status);
        s.inv_state = INV_MONITOR;
        return false;
      }
      Check_alarm_onoff(alm_type::AH_FAN_INV_FAILURE, hvac_state.hvac_unit, 0, 0, 1);
      break;
    default: s.inv_state = INV_MONITOR; break;
  }
  return true;
}

void Hvac_fan_speed(bool) {
  hvac_unit_state& s = Unit_state();
  // The present output; a drive on the network has none, so its last command.
  float out = 0;
  // The speed is kept in tenths of a percent, so an output of 42.5 is read back as 425.
  int32_t speed =
      Db_cgetf(&out, anlg_current_value, hvfn_inv_speed, IDX_CTX, hvac_state.hvac_dim) != 0
          ? static_cast<int32_t>(out * 10.0f)
          : s.fan_speed_cmd;
  const int32_t st = Hv(hvac_status);
  speed = Hv(hvfn_inv_use_pid) ? Pi_speed(speed, st) : Plain_speed(speed, st);
  // Applies the inverter's own limits last, over whichever band was used; for heating without the
  // PI loop they are the only ones.
  s.fan_speed_cmd = Limit(speed, Tenths_of(hvfn_inv_speed_min), Tenths_of(hvfn_inv_speed_max));
}
