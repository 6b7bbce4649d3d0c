// The state machine of an own circuit: thermostat, scheduled and manual
// defrost with drip-down, operator overrides and shutdown, the alarm-override
// key and the leak relays.
#include "Database/engine/alarm_ids.h"
#include "Database/engine/dim_sizes.h"
#include "control/base/alarm_link.h"
#include "control/refr/circuit.h"
#include "control/refr/defrost.h"
#include "control/refr/refr_equipment.h"
#include "control/refr/refr_io.h"
#include "control/refr/refr_state.h"
#include "slib/util.h"

namespace {

// Run takes one pass: it reads temperatures, settings and the stored state, handles the override
// key, and lets an overridden output force the state. Without an override, Transitions looks at
// requests from outside (manual defrost, shutdown, schedule) and State_step then acts on the state
// that results. The state lives in rfct_algo_status between passes, while the Step object lasts
// for one. Circuit_control runs the outputs after the step, so they follow a new state in the same
// pass.
constexpr uint16_t BP_FREE = 65500;

// Limits rather than wraps: 1100 minutes are 66000 s and become 65534, where a plain cast would
// leave 464.
uint16_t Clamp16(int32_t v) { return static_cast<uint16_t>(v < 0 ? 0 : v > 65534 ? 65534 : v); }

void Load(int which, int32_t seconds) { Set_timer16(Ct_timer(which), Clamp16(seconds)); }

// Case alarms held off after a defrost or a shutdown: the delay setting, at
// least 10 s.
void Load_alarm_delay() {
  const int m = Cv(almr_defrost_delay);
  Load(CD_CT_ALARM_DELAY, m == 0 ? 10 : m * 60);
}

int Cases() {
  const int n = Cv(rfct_num_of_sensors_per_circ);
  return n > DIM_CA ? DIM_CA : n;
}

// One byte per circuit, 40 to a group: group 2, circuit 3 uses index 42.
uint8_t& Last_key() { return refr_state.last_key_state[(suction_group - 1) * 40 + (circuit - 1)]; }

void Override_key() {
  if (Cv(rfct_alarm_override_enabled) == 0) return;
  const int b = Cv(rfct_alarm_override_oi_bpidx);
  if (b == 0 || Db_getval(dbsy_digi_oi_bdpt_num, IDX_BPINDEX, b) == BP_FREE) return;
  uint8_t v = 0;
  // Acts on a change of the key only; a key held down does not reload the countdown.
  if (Db_getb(&v, digi_current_value, IDX_BPINDEX, b) != DB_AOK || v == Last_key()) return;
  if (v == 0) {
    Load(CD_CT_OVERRIDE, Cv(almr_override_delay) * 60);
  } else {
    // Values that cannot trip cancel pending trips of every case.
    const int g = suction_group, c = circuit;
    for (int k = 1; k <= Cases(); k++) {
      Check_alarm(alm_type::LO_CASE_TEMP, g, c, k, 200.0);
      Check_alarm(alm_type::HI_CASE_TEMP, g, c, k, -200.0);
      Check_alarm(alm_type::LO_CASE_DUAL, g, c, k, 200.0);
      Check_alarm(alm_type::HI_CASE_DUAL, g, c, k, -200.0);
    }
    // The press gives a fixed 100 s; the configured delay is loaded when the key returns to 0.
    Load(CD_CT_OVERRIDE, 100);
  }
  Last_key() = v;
}

// Override status of the refrigeration output (0 when not configured) and
// the state it forces.
int Output_override(int* forced_state) {
  // With valve control the analog output decides and an opening above 0 counts as on. When nothing
  // is configured, forced_state is left untouched.
  if (Cv(rfct_temp_cntl_enabl) == 2) {
    const int b = Bp(rfct_temp_cntl_vo);
    if (b == 0) return 0;
    const int status = Db_getval(anlg_override_status, IDX_BPINDEX, b);
    *forced_state = Db_getfval(anlg_current_value, IDX_BPINDEX, b) > 0.0f ? CS_MAN_ON : CS_MAN_OFF;
    return status;
  }
  const int b = Bp(rfct_temp_cntl);
  if (b == 0) return 0;
  const int status = Db_getval(digi_override_status, IDX_BPINDEX, b);
  *forced_state = Db_getval(digi_current_value, IDX_BPINDEX, b) != 0 ? CS_MAN_ON : CS_MAN_OFF;
  return status;
}

// Leak reading of the circuit's detector L in ppm.
int32_t Leak_reading(int l) {
  if (Db_getval(glob_leak_type, l) == 1) {
    const int z = Cv(rfct_leak_zone_monitor);
    return Db_getval(glob_leak_monitor_zone, l, z) != 0 ? Db_getval(glob_leak_zone_ppm, l, z) : 0;
  }
  float v = 0;
  if (Db_cgetf(&v, anlg_current_value, glob_leak_detect, l) == 0) return 0;
  // The analog value counts ten ppm per unit: 12.5 gives 125.
  return static_cast<int32_t>(v * 10.0f);
}

void Leak_relay(int32_t enable, int32_t cutin, int32_t cutout, int32_t relay, int32_t r) {
  if (Cv(enable) == 0) return;
  // Between the two limits the relay keeps its state. With cut-in 100 and cut-out 50, a reading of
  // 101 turns it on, 75 changes nothing and 49 turns it off.
  if (Cv(cutin) < r) Put_at_point(1, digi_current_value, relay);
  else if (r < Cv(cutout)) Put_at_point(0, digi_current_value, relay);
}

void Leak_relays() {
  const int l = Cv(rfct_leak_monitor);
  if (l == 0) return;
  const int32_t r = Leak_reading(l);
  Leak_relay(rfct_leak_horn_enable, rfct_leak_horn_cutin, rfct_leak_horn_cutout,
             rfct_leak_horn_relay, r);
  Leak_relay(rfct_leak_strobe_enable, rfct_leak_strobe_cutin, rfct_leak_strobe_cutout,
             rfct_leak_strobe_relay, r);
}

bool Solenoid_configured() { return Point_configured(rfct_temp_cntl); }

class Step {
 public:
  void Run();

 private:
  // Keeps the copy and the database point equal, as Circuit_shutdown_active reads the point in the
  // same pass.
  void Set(int s) {
    state_ = s;
    Cput(s, rfct_algo_status);
  }
  void Transitions();
  void State_step();
  // Cut in when the case is warm enough (solenoid control only).
  bool Warm() const { return Solenoid_configured() && target_ + range_ <= t_; }
  void End_defrost();
  void End_manual_defrost();
  void End_drip_down();

  int state_ = 0;
  // The mode for states that set no other, so the valve is closed in cut-out, drip-down and
  // shutdown.
  int mode_ = VALVE_CLOSED;
  int enabl_ = 0;
  float t_ = 0, target_ = 0, range_ = 0;
};

void Step::Transitions() {
  // Reached only with the override gone, so a forced state is left through cut-out and the
  // thermostat decides from there.
  if (state_ == CS_MAN_ON || state_ == CS_MAN_OFF) Set(CS_CUTOUT);
  const int manual = Cv(rfct_manual_defr_state);
  // Tested before the shutdown, so a requested manual defrost starts even while a shutdown cause
  // is present. A defrost already running is not interrupted.
  if (manual == 1 && state_ != CS_MANUAL_DEFROST && state_ != CS_DEFROST) {
    Put_digi_override_status(0, rfct_defr, IDX_CTX, dims);
    if (Cv(rfct_defr_type) == 1) Put_digi_override_status(0, rfct_defr_mast_hot_gas_vlv, rack);
    Set(CS_MANUAL_DEFROST);
    Load(CD_CT_MANUAL_DEFROST, Cv(rfct_manual_defr_interval) * 60);
    return;
  }
  if (Circuit_shutdown_active()) {
    Set(CS_SHUTDOWN);
    return;
  }
  uint8_t& number = refr_state.defrost_number[suction_group][circuit];
  const uint8_t d = Defrost_due();
  // The number of the due defrost is kept as long as it is due, so one that ended early does not
  // start again in the same period. It returns to 0 when nothing is due, which also ends a defrost
  // still running in State_step.
  if (d == 0) number = 0;
  else if (number == 0 && manual != 2 && manual != 1) {
    Set(CS_DEFROST);
    number = d;
  }
}

void Step::End_defrost() {
  // Writes 60 into the setting itself, so the drip-down that follows has a time to run.
  if (Cv(rfct_defr_dripdown_interval) == 0) Cput(60, rfct_defr_dripdown_interval);
  Set(CS_DRIP);
  Load(CD_CT_ALARM_DELAY, Cv(almr_defrost_delay) * 60);
}

void Step::End_manual_defrost() {
  Stop_timer16(Ct_timer(CD_CT_MANUAL_DEFROST));
  Set(CS_DRIP);
  // Clears the request; left at 1, it would start another manual defrost on the next pass.
  Cput(0, rfct_manual_defr_state);
}

void Step::End_drip_down() {
  Stop_timer16(Ct_timer(CD_CT_DRIP));
  // A valve regulates by itself and goes straight to cut-in; a solenoid needs a case that is warm
  // enough.
  Set(enabl_ == 2 || Warm() ? CS_CUTIN : CS_CUTOUT);
  Load_alarm_delay();
  Load(CD_CT_POST_DEFROST, Db_getval(rfsg_post_defrost_delay, suction_group) * 60);
  if (Cv(rfct_defr_skip_enable) != 0)
    Cput(Db_getval(syst_current_tot_sec), rfct_defr_time_completed);
  Cput(0, rfct_manual_defr_state);
}

void Step::State_step() {
  // Defrost_termination gives false when the defrost should end. With termination type 3 it is not
  // asked, and the other conditions end the defrost.
  auto terminated = [] { return Cv(rfct_defr_term_type) != 3 && !Defrost_termination(); };
  switch (state_) {
    case CS_CUTIN:
      // Together with Warm this leaves a band without switching: with target 30 and range 2 the
      // circuit cuts in at 32 and out below 28.
      if (enabl_ == 1 && Solenoid_configured() && t_ < target_ - range_) Set(CS_CUTOUT);
      else if (enabl_ == 2 && Point_configured(rfct_temp_cntl_vo)) mode_ = VALVE_REGULATE;
      break;
    case CS_CUTOUT:
      // Mode 0 has no thermostat here, so it returns to cut-in at once, as valve control does.
      if (enabl_ == 0 || enabl_ == 2 || Warm()) Set(CS_CUTIN);
      break;
    case CS_DRIP:
      if (Timer16_expired(Ct_timer(CD_CT_DRIP),
                          static_cast<uint16_t>(Cv(rfct_defr_dripdown_interval))))
        End_drip_down();
      break;
    case CS_DEFROST:
      if (enabl_ == 2) mode_ = VALVE_HOLD;
      if (terminated() || refr_state.defrost_number[suction_group][circuit] == 0 ||
          Cv(rfct_manual_defr_state) == 2)
        End_defrost();
      break;
    case CS_MANUAL_DEFROST:
      if (enabl_ == 2) mode_ = VALVE_HOLD;
      if (terminated() || *Ct_timer(CD_CT_MANUAL_DEFROST) == 0 || Cv(rfct_manual_defr_state) != 1)
        End_manual_defrost();
      break;
    case CS_MAN_ON:
      if (enabl_ == 2) mode_ = VALVE_HOLD;
      break;
    case CS_SHUTDOWN:
      // Leaves through cut-out, so the temperature decides on a later pass whether to cool, with
      // the case alarms held off meanwhile.
      if (!Circuit_shutdown_active()) {
        Set(CS_CUTOUT);
        Load_alarm_delay();
      }
      break;
    default: break;
  }
}

void Step::Run() {
  t_ = Circuit_control_temp();
  target_ = Circuit_target_temp();
  range_ = Circuit_temp_range();
  enabl_ = Cv(rfct_temp_cntl_enabl);
  state_ = Cv(rfct_algo_status);
  Override_key();
  int forced = state_;
  const int status = Output_override(&forced);
  // Status 2 takes over the forced state; a status other than 0 and 2 leaves the state as it was,
  // since the machine is skipped too.
  if (status == 2) Set(forced);
  if (status == 0) {
    Transitions();
    State_step();
  }
  Leak_relays();
  // The valve record counts groups and circuits from 0, the rest of the pass from 1.
  Eepr_valve_step(suction_group - 1, circuit - 1, mode_);
}

}  // namespace

// Takes indices from 0 and also moves the cleaning state on. When the switch goes off, 3 becomes 4
// and the override countdown takes the delay: 30 minutes load 1800 s and show 30. The 4 stays
// while that countdown runs, then becomes 0.
bool Clean_switch_active(int g, int c) {
  if (Db_getval(rfct_clean_oi_enab, g + 1, c + 1) == 0) return false;
  uint8_t on = 0;
  if (Db_cgetb(&on, digi_current_value, rfct_clean_oi, g + 1, c + 1) != 0 && on != 0) return true;
  auto& t = refr_cd.group[g + 1].circ[c + 1].t;
  Stop_timer16(&t[CD_CT_CLEAN]);
  const int active = Db_getval(rfct_clean_oi_active, g + 1, c + 1);
  if (active == 3 && Db_getval(rfct_num_of_sensors_per_circ, g + 1, c + 1) > 0) {
    Gl_putval(4, rfct_clean_oi_active, g + 1, c + 1);
    const int delay = Db_getval(almr_post_clean_delay, g + 1, c + 1);
    Set_timer16(&t[CD_CT_OVERRIDE], Clamp16(delay * 60));
    Gl_putval(delay, rfct_mmi_disp_timer, g + 1, c + 1);
  } else if (active != 4 || !Timer16_running(&t[CD_CT_OVERRIDE])) {
    Gl_putval(0, rfct_clean_oi_active, g + 1, c + 1);
  }
  return false;
}

bool Circuit_shutdown_active() {
  if (Check_active_schedule(rfct_shut_num_of_scheds, rfct_shut_on_time, rfct_shut_off_time,
                            rfct_shut_days, rfct_shut_hdays) != 0)
    return true;
  int v = 0;
  if (Cv(rfct_shutdown_oi_type) != 0 && Digital_in(&v, rfct_shutdown_circ) && v != 0) return true;
  // An open door does not count during defrost and drip-down, so it cannot break off a defrost.
  const int state = Cv(rfct_algo_status);
  if (Cv(rfct_box_door_enable) != 0 && Cv(rfct_box_door_shutdown) != 0 && state != CS_DRIP &&
      state != CS_DEFROST && state != CS_MANUAL_DEFROST) {
    for (int k = 1; k <= Cases(); k++) {
      uint8_t on = 0;
      if (Db_cgetb(&on, digi_current_value, rfct_box_door, suction_group, circuit, k) != 0 && on)
        return true;
    }
  }
  const int l = Cv(rfct_leak_monitor);
  if (Cv(rfct_leak_shutdown) != 0 && l != 0 && Leak_reading(l) > Cv(rfct_leak_shutd_cutout))
    return true;
  // Comes last because it changes the cleaning state; an earlier cause returns before it is
  // called.
  return Clean_switch_active(suction_group - 1, circuit - 1);
}

void Circuit_step() {
  Step s;
  s.Run();
}

void Circuit_control() {
  // The step must come first: the outputs read the state it stores.
  Circuit_step();
  Circuit_outputs();
}
