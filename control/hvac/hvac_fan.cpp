// The supply fan of an air handler: proof alarms, the status machine of
// continuous and on-demand running with manual overrides and lockout, the
// demand tests and the fan relays.
#include <initializer_list>

#include "Database/engine/alarm_ids.h"
#include "control/base/alarm_link.h"
#include "control/hvac/hvac.h"
#include "control/hvac/hvac_io.h"

namespace {

// Fan statuses (hvac_fan_status).
enum : int32_t {
  // The numeric order matters: 0 and 1 are manual, 5 to 9 are tested as one range for a fan
  // commanded on, and values from 10 up are kept out of the continuous-running rule.
  FS_MANUAL_OFF = 0,
  FS_MANUAL_ON = 1,
  FS_OFF = 2,
  FS_OFF_VERIFYING = 3,
  FS_OFF_NO_RESPONSE = 4,
  FS_ON_VERIFYING = 5,
  FS_ON_NO_RESPONSE = 6,
  FS_ON = 7,
  FS_ON_LOW = 8,
  FS_ON_HIGH = 9,
  // The gap from 10 to 12 belongs to hvac_fan_inverter.cpp, which writes 11 during a reset and 10
  // or 12 when it goes to bypass.
  FS_LOCKED_OUT = 13,
};

bool Two_speed() { return Hv(hvfn_fan_type) == FAN_TWO_SPEED; }

// One proof input: with its relay on, proof clears the failure at once and
// 15 s without it set it.
void Proof_check(int32_t input, int32_t relay, int countdown, alm_type alarm) {
  hvac_unit_state& s = Unit_state();
  uint32_t* cd = Unit_cd(countdown);
  int on = 0;
  // With the relay off or no proof input there is nothing to judge: the countdown stops, and
  // fan_failed keeps its last value.
  if (!Hv_configured(input) || !Hv_digital(&on, relay) || on != 1) {
    Cd_stop(cd);
    return;
  }
  if (Hv_digital_state(input) == 1) {
    s.fan_failed = 0;
    Cd_stop(cd);
    // The alarm is given the proof state itself, so 1 is the good value and 0 the failure.
    Check_alarm_onoff(alarm, hvac_state.hvac_unit, 0, 0, 1);
  } else if (Cd_start_expired(cd, 15)) {
    s.fan_failed = 1;
    Check_alarm_onoff(alarm, hvac_state.hvac_unit, 0, 0, 0);
  }
}

// The proof input of the speed the fan is to run at.
int32_t Proof_input() {
  if (!Two_speed()) return hvfn_inp;
  return Unit_state().fan_speed_sel ? hvfn_hi_speed_inp : hvfn_lo_speed_inp;
}

// Manual overrides of the fan relays decide the status while they last.
int32_t Overrides(int32_t st) {
  hvac_unit_state& s = Unit_state();
  if (!Two_speed()) {
    // When an override ends, the status goes to on whatever the demand; Running then checks proof
    // and, on demand, lets the post delay stop the fan.
    if (Hv_override(hvfn_outp) == 0) return st == FS_MANUAL_OFF || st == FS_MANUAL_ON ? FS_ON : st;
    return Hv_digital_state(hvfn_outp) ? FS_MANUAL_ON : FS_MANUAL_OFF;
  }
  const bool lo = Hv_override(hvfn_lo_speed) != 0;
  const bool hi = Hv_override(hvfn_hi_speed) != 0;
  if (!lo && !hi) {
    // Hvac_fan_outputs sets the flag of the commanded speed again later in the same run, so
    // Hvac_fan_running finds it on the next one.
    s.lo_active = s.hi_active = 0;
    return st == FS_MANUAL_OFF || st == FS_MANUAL_ON ? FS_ON : st;
  }
  if (lo) {
    // The low relay is looked at first, and its override counts only while high speed is not
    // active. The flags thus record which speed holds the fan, and Two_speed_override_rule
    // switches off the other relay.
    if (Hv_digital_state(hvfn_lo_speed) == 0 || s.hi_active) {
      s.lo_active = 0;
      return FS_MANUAL_OFF;
    }
    s.lo_active = 1;
    return FS_MANUAL_ON;
  }
  if (Hv_digital_state(hvfn_hi_speed) == 0 || s.lo_active) {
    s.hi_active = 0;
    // With low speed active, an override on the high relay does not change the status; otherwise
    // it means manual off.
    return s.lo_active ? st : FS_MANUAL_OFF;
  }
  s.hi_active = 1;
  return FS_MANUAL_ON;
}

// What an on-demand fan runs for. Hvac_fan_control starts the fan on it, and Running begins the
// post delay when it ends.
bool Demand() { return Hvac_heat_stage1_on() || Hvac_cool_stage1_on() || Hvac_desiccant_on(); }

// Gives the next status of a fan that is commanded on. While proof is missing the status stays as
// it was, for example 5, until the lockout delay in minutes has passed and it becomes 6.
int32_t Running(int32_t st, bool on_demand) {
  const hvac_unit_state& s = Unit_state();
  const int32_t run = !Two_speed() ? FS_ON : s.fan_speed_sel ? FS_ON_HIGH : FS_ON_LOW;
  int proof = 0;
  // Without a readable proof input the fan is taken to be running.
  if (!Hv_digital(&proof, Proof_input())) {
    st = run;
  } else if (proof == 1) {
    Cd_stop(Unit_cd(HCD_FAN_LOCKOUT));
    st = run;
  } else if (Cd_start_expired(Unit_cd(HCD_FAN_LOCKOUT),
                              static_cast<uint32_t>(Hv(hvfn_lockout_delay)) * 60u)) {
    st = FS_ON_NO_RESPONSE;
  }
  // Method 3 is left out because Hvac_fan_control uses the same countdown there for the delay
  // between motor speeds.
  if (on_demand && Hv(hvac_cntl_mthd) != 3) {
    uint32_t* post = Unit_cd(HCD_FAN_POST_DELAY);
    if (Demand()) {
      // Demand that returns during the post delay cancels it, so the next stop gets the full delay
      // again.
      Cd_stop(post);
    } else if (Cd_start_expired(post, static_cast<uint32_t>(Hv(hvfn_post_delay_interval)) * 60u)) {
      st = FS_OFF_VERIFYING;
      Cd_stop(post);
    }
  }
  return st;
}

// Whether a stage status is one of the set bits of `on`.
bool Stage_on(int32_t status, uint32_t on) {
  // The range test comes first because shifting a 32-bit value by 32 or more, or by a negative
  // count, is undefined. For example, Bits({5, 6}) is 0x60, and status 6 finds its bit set while 7
  // does not.
  return status >= 0 && status < 32 && (on >> status & 1);
}
constexpr uint32_t Bits(std::initializer_list<int> v) {
  uint32_t m = 0;
  for (int b : v) m |= 1u << b;
  return m;
}

}  // namespace

void Hvac_fan_proof_alarms() {
  if (!Two_speed()) {
    Proof_check(hvfn_inp, hvfn_outp, HCD_FAN_PROOF_LO, alm_type::AH_FAN_DOWN);
  } else if (Unit_state().fan_speed_sel == 0) {
    Proof_check(hvfn_lo_speed_inp, hvfn_lo_speed, HCD_FAN_PROOF_LO, alm_type::AH_LOFAN_DOWN);
    // The speed not in use is not expected to prove, so its countdown stops and its alarm gets the
    // good value 1. Without this, an alarm raised before a speed change would stay on.
    Cd_stop(Unit_cd(HCD_FAN_PROOF_HI));
    Check_alarm_onoff(alm_type::AH_HIFAN_DOWN, hvac_state.hvac_unit, 0, 0, 1);
  } else {
    Proof_check(hvfn_hi_speed_inp, hvfn_hi_speed, HCD_FAN_PROOF_HI, alm_type::AH_HIFAN_DOWN);
    Cd_stop(Unit_cd(HCD_FAN_PROOF_LO));
    Check_alarm_onoff(alm_type::AH_LOFAN_DOWN, hvac_state.hvac_unit, 0, 0, 1);
  }
}

void Hvac_fan_control() {
  hvac_unit_state& s = Unit_state();
  const int type = Hv(hvfn_fan_type);
  int32_t st = Hv(hvac_fan_status);
  const bool on_demand = hvac_state.in_building_hours ? Hv(hvfn_cntl_during_store_hrs) == 1
                                                      : Hv(hvfn_cntl_during_off_hrs) == 1;
  // Continuous running turns off and manual statuses into on, and Overrides restores the manual
  // ones right after. Status 6 and those from 10 up are kept, or a failed start, a reset, a bypass
  // or a lockout would be wiped out on each run.
  if (!on_demand && st < 10 && st != FS_ON_NO_RESPONSE) st = FS_ON;
  st = Overrides(st);
  if (type >= FAN_VARIABLE_VO) {
    // The status is stored first because Hvac_fan_inverter may write a new one, which is read back
    // below unless an override is in force.
    Hput(st, hvac_fan_status);
    if (Hvac_fan_inverter(on_demand)) Hvac_fan_speed(on_demand);
    if (st != FS_MANUAL_OFF && st != FS_MANUAL_ON) st = Hv(hvac_fan_status);
  }
  if (Hv(hvac_cntl_mthd) == 3) {
    uint32_t* motor = Unit_cd(HCD_FAN_POST_DELAY);
    // A change of motor speed first holds the fan off for hvfn_motor_delay seconds. The early
    // return leaves status 2, so Hvac_fan_outputs opens both speed relays; after the delay the new
    // speed is accepted and the fan goes on.
    if (st != FS_MANUAL_OFF && st != FS_MANUAL_ON && s.prev_speed_sel != s.fan_speed_sel) {
      Hput(FS_OFF, hvac_fan_status);
      if (!Cd_start_expired(motor, static_cast<uint32_t>(Hv(hvfn_motor_delay)))) return;
      s.prev_speed_sel = s.fan_speed_sel;
      st = FS_ON;
    }
    // Also cancels a pending change when the wanted speed goes back to the present one before the
    // delay is over.
    Cd_stop(motor);
  }
  switch (st) {
    case FS_OFF:
    case FS_OFF_VERIFYING:
    case FS_OFF_NO_RESPONSE:
      // Proof that is still present in an off state means the fan did not stop, hence status 4.
      // Demand or continuous running on the next line takes precedence over both results.
      st = Hv_digital_state(Proof_input()) == 1 ? FS_OFF_NO_RESPONSE : FS_OFF;
      if (!on_demand || Demand()) st = FS_ON_VERIFYING;
      break;
    case FS_ON_NO_RESPONSE:
      if (Hv(hvfn_lockout_enable)) {
        // No case here leaves 13. A relay override, or the off status written by All_outputs_off,
        // replaces it.
        st = FS_LOCKED_OUT;
        Cd_stop(Unit_cd(HCD_FAN_LOCKOUT));
        break;
      }
      st = Running(st, on_demand);
      break;
    case FS_ON_VERIFYING:
    case FS_ON:
    case FS_ON_LOW:
    case FS_ON_HIGH: st = Running(st, on_demand); break;
    default: break;
  }
  Hput(st, hvac_fan_status);
}

bool Hvac_heat_stage1_on() {
  constexpr uint32_t on = Bits({7, 8, 9, 10, 11, 15, 16});
  // Unit and stage are passed explicitly, since hvac_dim may still point at another stage from an
  // earlier loop. Stage 1 of either kind of heat is enough.
  return Stage_on(Db_getval(hvac_heat_status, hvac_state.hvac_unit, 1), on) ||
         Stage_on(Db_getval(hvac_aux_heat_status, hvac_state.hvac_unit, 1), on);
}

bool Hvac_cool_stage1_on() {
  return Stage_on(Db_getval(hvac_cool_status, hvac_state.hvac_unit, 1),
                  Bits({5, 6, 7, 11, 12, 15, 16}));
}

bool Hvac_desiccant_on() {
  return Hv(hvdh_type) == 2 && Hv_override(hvdh_outp) == 0 && Hv_digital_state(hvdh_outp) == 1;
}

// A two-speed fan needs both the relay and its active flag, and under method 3 low speed does not
// count as running. Other fans go by the proof input when it can be read, otherwise by the relay.
bool Hvac_fan_running() {
  const hvac_unit_state& s = Unit_state();
  if (Two_speed())
    return (Hv(hvac_cntl_mthd) != 3 && Hv_digital_state(hvfn_lo_speed) == 1 && s.lo_active) ||
           (Hv_digital_state(hvfn_hi_speed) == 1 && s.hi_active);
  int proof = 0;
  if (Hv_digital(&proof, hvfn_inp)) return proof == 1;
  return Hv_digital_state(hvfn_outp) == 1;
}

void Hvac_fan_outputs() {
  hvac_unit_state& s = Unit_state();
  const int type = Hv(hvfn_fan_type);
  const int32_t st = Hv(hvac_fan_status);
  const bool bypassed = Hv(hvfn_inv_bypass_stat) != 0;
  // Overridden relays already hold the state that gave this status, so they are not written.
  if (st == FS_MANUAL_OFF || st == FS_MANUAL_ON) return;
  // Includes 5 and 6, so the relay stays on while proof is awaited or missing.
  if (st >= FS_ON_VERIFYING && st <= FS_ON_HIGH) {
    if (type == FAN_TWO_SPEED) {
      const int hi = s.fan_speed_sel ? 1 : 0;
      s.hi_active = static_cast<uint8_t>(hi);
      s.lo_active = static_cast<uint8_t>(!hi);
      Hv_relay(!hi, hvfn_lo_speed);
      Hv_relay(hi, hvfn_hi_speed);
    } else if (type == FAN_ONE_SPEED) {
      Hv_relay(1, hvfn_outp);
    } else {
      // Starts the proof time at the moment the fan relay goes on; the result is ignored here, and
      // Hvac_fan_inverter tests the same countdown while it waits for proof.
      if (Hv_digital_state(hvfn_outp) == 0)
        Cd_start_expired(Unit_cd(HCD_INV_PROOF), static_cast<uint32_t>(Hv(hvfn_inv_proof_delay)));
      Hv_relay(1, hvfn_outp);
      if (type == FAN_VARIABLE_VO) {
        if (!bypassed) {
          Hv_relay(1, hvfn_inv_run);
          s.inv_run = 1;
        }
        // fan_speed_cmd is in tenths of a percent: 655 gives 65.5, then capped at
        // hvfn_inv_speed_max.
        float pct = static_cast<float>(s.fan_speed_cmd) / 10.0f;
        if (pct > Hf(hvfn_inv_speed_max)) pct = Hf(hvfn_inv_speed_max);
        Hputf(pct, hvfn_inv_percentage);
        Hv_analog_out(pct, hvfn_inv_speed);
      } else {
        if (!bypassed) Hvac_drive_put(1, octl_halvo_run);
        Hputf(static_cast<float>(s.fan_speed_cmd) / 10.0f, hvfn_inv_percentage);
      }
    }
    return;
  }
  // During a reset or bypass the inverter loses its run command and speed, but hvfn_outp is left
  // as it stands.
  if (st >= 10 && st <= 12) {
    if (type == FAN_VARIABLE_VO) {
      Hv_analog_out(0, hvfn_inv_speed);
      Hput(0, hvfn_inv_percentage);
      Hv_relay(0, hvfn_inv_run);
      s.inv_run = 0;
    } else if (type == FAN_VARIABLE_DRIVE) {
      Hput(0, hvfn_inv_percentage);
      Hvac_drive_put(0, octl_halvo_run);
    }
    return;
  }
  if (type == FAN_TWO_SPEED) {
    Hv_relay(0, hvfn_lo_speed);
    Hv_relay(0, hvfn_hi_speed);
  } else if (type == FAN_ONE_SPEED) {
    Hv_relay(0, hvfn_outp);
  } else {
    Hv_relay(0, hvfn_outp);
    if (type == FAN_VARIABLE_VO) {
      Hv_relay(0, hvfn_inv_run);
      s.inv_run = 0;
      Hv_analog_out(0, hvfn_inv_speed);
    } else {
      Hvac_drive_put(0, octl_halvo_run);
    }
    Hput(0, hvfn_inv_percentage);
  }
}
