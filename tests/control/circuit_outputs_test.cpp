// Outputs of an own circuit by state, its display countdowns and alarms, and
// the defrost-output delay of stepper valves.
#include "circuit_env.h"

namespace {

// The circuit's state is set directly, one output pass is run, and the relays, countdowns and
// captured alarm checks are compared with what that state calls for. The control algorithm that
// would normally choose the state is not involved. Output values, countdowns and flags carry over
// from one pass to the next within a test, so the order of the runs matters: a drip-down
// countdown, for example, is loaded only if an earlier pass left the defrost output on.
constexpr int SOL_BP = 1, DEFR_BP = 2, MASTER_BP = 3, FAN_BP = 4, DUAL_BP = 5, TERM_BP = 6;
constexpr int VALVE1_BP = 31, VALVE2_BP = 32;

class Outputs : public Circuits {
 protected:
  void SetUp() override {
    Circuits::SetUp();
    Setup_circuits(2);
    // Analog point 1 does not clash with solenoid relay 1, as analog and digital points are
    // numbered separately.
    Sensor(rfct_case_temp, 1, 1, 1, 1);
    Set_analog(1, 35.0f);
    Db_putval(1, rfct_num_of_sensors_per_circ, 1, 1);
    Relay(rfct_temp_cntl, SOL_BP);
    Relay(rfct_defr, DEFR_BP);
    Relay(rfct_defr_mast_hot_gas_vlv, MASTER_BP, 1);
    Relay(rfct_fan_cntl, FAN_BP);
    Current(1);
  }
  // Acts on circuit 1 of group 1 only, because Set_state is left at its defaults.
  static void Run(int state) {
    Set_state(state);
    Current(1);
    Circuit_outputs();
  }
};

TEST_F(Outputs, RelaysByState) {
  Db_putval(1, rfct_defr_type, 1, 1);  // hot gas
  Db_putval(1, rfct_fan_control_enable, 1, 1);
  // The defrost relay starts opposite to its expected value in every row, and so does the fan, so
  // a pass that switches nothing fails. The master valve starts equal to the defrost relay.
  struct {
    int state, sol_before, defr_before, sol, defr, master, fan;
  } cases[] = {
      // The master valve closes only with the circuit's own defrost output.
      {CS_CUTIN, 0, 1, 1, 0, 1, 1},   {CS_CUTOUT, 1, 1, 0, 0, 1, 1},
      {CS_DEFROST, 1, 0, 0, 1, 1, 0}, {CS_MANUAL_DEFROST, 1, 0, 0, 1, 1, 0},
      {CS_DRIP, 0, 1, 0, 0, 0, 1},    {CS_MAN_ON, 0, 1, 1, 0, 1, 1},
      {CS_MAN_OFF, 1, 1, 0, 0, 1, 1}, {CS_SHUTDOWN, 1, 1, 0, 0, 0, 0},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.state);
    Set_digital(SOL_BP, c.sol_before);
    Set_digital(DEFR_BP, c.defr_before);
    Set_digital(MASTER_BP, c.defr_before);
    Set_digital(FAN_BP, 1 - c.fan);
    // Drip-down can leave this fan restart flag set, which would carry into the next row.
    refr_state.take_care_of_fans[1][1] = 0;
    Run(c.state);
    EXPECT_EQ(Digital(SOL_BP), c.sol);
    EXPECT_EQ(Digital(DEFR_BP), c.defr);
    EXPECT_EQ(Digital(MASTER_BP), c.master);
    // The fans in drip-down depend on further settings and are checked in
    // FansStopOnTemperatureDuringDefrost.
    if (c.state != CS_DRIP) {
      EXPECT_EQ(Digital(FAN_BP), c.fan);
    }
  }
}

TEST_F(Outputs, TwoWritersAndOperatorHolds) {
  // Man On/Off write the solenoid even when the operator holds it; the other
  // states leave a held solenoid alone.
  Set_override(SOL_BP, 2);
  Set_digital(SOL_BP, 0);
  Run(CS_MAN_ON);
  EXPECT_EQ(Digital(SOL_BP), 1);
  // Cut-out would switch the solenoid off; it stays on because of the hold.
  Run(CS_CUTOUT);
  EXPECT_EQ(Digital(SOL_BP), 1);
  // Fans held by the operator are never switched.
  Db_putval(1, rfct_fan_control_enable, 1, 1);
  Set_override(FAN_BP, 2);
  Run(CS_CUTIN);
  // Cut-in would start the fan, as in RelaysByState, so 0 here shows that the hold was kept.
  EXPECT_EQ(Digital(FAN_BP), 0);
}

TEST_F(Outputs, DripDownTimesFromDefrostOutputOff) {
  Db_putval(2, rfct_num_of_sensors_per_circ, 1, 1);
  Db_putval(1, rfct_term_output_each_case, 1, 1);
  Relay(rfct_defr_term, TERM_BP, 1, 1, 2);
  refr_state.term_relay[1][1][2] = 1;
  // The defrost pass switches the output on first, so that the drip-down pass finds it on and sees
  // it go off. That change is what loads the countdown with the 90 s interval.
  Run(CS_DEFROST);
  EXPECT_EQ(Digital(TERM_BP), 1);
  Db_putval(90, rfct_defr_dripdown_interval, 1, 1);
  Run(CS_DRIP);
  EXPECT_EQ(Digital(DEFR_BP), 0);
  EXPECT_EQ(Digital(TERM_BP), 0);
  EXPECT_EQ(refr_state.term_relay[1][1][2], 0);
  EXPECT_EQ(Timer(CD_CT_DRIP), 90);
  Timer(CD_CT_DRIP) = 50;
  Run(CS_DRIP);  // output already off: the countdown runs on
  EXPECT_EQ(Timer(CD_CT_DRIP), 50);
}

// Defrost type 2 still closes the solenoid, but leaves the defrost relay and the master valve off.
TEST_F(Outputs, TimeOffDefrostSwitchesNothing) {
  Db_putval(2, rfct_defr_type, 1, 1);
  Set_digital(SOL_BP, 1);
  Run(CS_DEFROST);
  EXPECT_EQ(Digital(SOL_BP), 0);
  EXPECT_EQ(Digital(DEFR_BP), 0);
  EXPECT_EQ(Digital(MASTER_BP), 0);
}

TEST_F(Outputs, DisplayTimerInMinutesLeft) {
  // Seconds are rounded up to whole minutes: 61 s shows 2, and even 1 s shows 1, so 0 appears only
  // when nothing is left.
  struct {
    uint16_t left;
    int shown;
  } cases[] = {{120, 2}, {61, 2}, {60, 1}, {1, 1}, {3600, 60}};
  for (const auto& c : cases) {
    Timer(CD_CT_OVERRIDE) = c.left;
    Run(CS_CUTIN);
    EXPECT_EQ(Db_getval(rfct_mmi_disp_timer, 1, 1), c.shown) << c.left;
  }
  Db_putval(4, rfct_mon_pt_alrm_inhibit, 1, 1);
  // An override that has run out is set to stopped, and the alarm inhibit is lifted with it.
  Timer(CD_CT_OVERRIDE) = 0;
  Run(CS_CUTIN);
  EXPECT_EQ(Timer(CD_CT_OVERRIDE), TIMER16_STOPPED);
  EXPECT_EQ(Db_getval(rfct_mmi_disp_timer, 1, 1), 0);
  EXPECT_EQ(Db_getval(rfct_mon_pt_alrm_inhibit, 1, 1), 0);
  // With the override stopped the display shows the clean countdown instead, 90 s rounded up to 2.
  Timer(CD_CT_CLEAN) = 90;
  Run(CS_CUTIN);
  EXPECT_EQ(Db_getval(rfct_mmi_disp_timer, 1, 1), 2);
}

TEST_F(Outputs, CaseAlarmsHeldOffAroundDefrost) {
  Db_putval(0, almr_hi_case_temp, 1, 1, 1);
  Db_putfval(30.0f, acfg_setpoint, 1);  // 35 is above: would trip
  Run(CS_CUTIN);
  EXPECT_EQ(checks().back(), (Check{alm_type::HI_CASE_TEMP, 1, 1, 1, 35.0}));
  for (int s : {CS_DRIP, CS_DEFROST, CS_MANUAL_DEFROST, CS_SHUTDOWN}) {
    checks().clear();
    Run(s);
    // Only the high case temperature must be absent; other alarms may still be checked in these
    // states.
    for (const Check& k : checks()) EXPECT_NE(k.alm, alm_type::HI_CASE_TEMP) << s;
  }
  checks().clear();
  Timer(CD_CT_ALARM_DELAY) = 5;
  Run(CS_CUTIN);
  for (const Check& k : checks()) EXPECT_NE(k.alm, alm_type::HI_CASE_TEMP);
  // The rack's alarm override keeps the case from being checked at all.
  Timer(CD_CT_ALARM_DELAY) = TIMER16_STOPPED;
  refr_cd.rack[1].alarm_override = 100;
  checks().clear();
  Run(CS_CUTIN);
  EXPECT_TRUE(checks().empty());
}

TEST_F(Outputs, DoorAlarms) {
  Input(rfct_box_door, 41, 1, 1, 1);
  Set_digital(41, 1);
  Sensor(rfct_door_position, 7, 1, 1, 1);
  Set_analog(7, 12.5f);
  Db_putval(1, rfct_box_door_enable, 1, 1);
  Db_putval(1, rfct_monitor_door_position, 1, 1);
  Timer(CD_CT_ALARM_DELAY) = 5;  // no case temperature alarms
  Run(CS_CUTIN);
  std::vector<Check> doors;
  for (const Check& k : checks())
    if (k.alm == alm_type::BOX_DOOR_OPEN || k.alm == alm_type::BOX_DOOR_POSITION)
      doors.push_back(k);
  // The order counts, because the lists are compared entry by entry: door open first, then
  // position. The on/off value arrives as 1.0 since both capture functions store a double.
  std::vector<Check> want = {{alm_type::BOX_DOOR_OPEN, 1, 1, 1, 1.0},
                             {alm_type::BOX_DOOR_POSITION, 1, 1, 1, 12.5}};
  EXPECT_EQ(doors, want);
}

TEST_F(Outputs, DualTemperatureRelayNotInShutdown) {
  Relay(rfct_dual_temp_ro, DUAL_BP);
  Input(rfct_dual_temp, 41);
  Set_digital(41, 1);
  Db_putval(1, rfct_dual_temp_enable, 1, 1);
  Run(CS_CUTIN);
  EXPECT_EQ(Digital(DUAL_BP), 1);
  // The input goes off during shutdown and the relay keeps its last value; the next cut-out pass
  // makes it follow the input again.
  Set_digital(41, 0);
  Run(CS_SHUTDOWN);
  EXPECT_EQ(Digital(DUAL_BP), 1);
  Run(CS_CUTOUT);
  EXPECT_EQ(Digital(DUAL_BP), 0);
}

TEST_F(Outputs, FansStopOnTemperatureDuringDefrost) {
  Db_putval(1, rfct_fan_control_enable, 1, 1);
  Db_putval(1, rfct_defr_fans_on_during_def, 1, 1);
  Db_putval(1, rfct_defr_stop_fan_ontemp, 1, 1);
  Db_putfval(50.0f, rfct_defr_fan_stop_temp_sp, 1, 1);
  Set_digital(FAN_BP, 1);
  Set_analog(1, 49.0f);
  Run(CS_DEFROST);
  EXPECT_EQ(Digital(FAN_BP), 1);
  // Reaching the set point is enough to stop the fans: 49.0 leaves them running, 50.0 stops them.
  Set_analog(1, 50.0f);
  Run(CS_DEFROST);
  EXPECT_EQ(Digital(FAN_BP), 0);
  // In drip-down a running fan ends the call running.
  Set_digital(FAN_BP, 1);
  Run(CS_DRIP);
  EXPECT_EQ(Digital(FAN_BP), 1);
  // Fans off during defrost restart by time after drip-down.
  Db_putval(0, rfct_defr_fans_on_during_def, 1, 1);
  Db_putval(1, rfct_defr_strt_fan_ontime, 1, 1);
  Db_putval(1, rfct_defr_fan_delay_cntl, 1, 1);
  Db_putval(1, rfct_defr_fan_delay_time_sp, 1, 1);
  // This pass both stops the fan and turns the defrost output on, so the drip-down pass that
  // follows can start the fan delay: 1 minute, loaded as 60 s.
  Run(CS_DEFROST);
  EXPECT_EQ(Digital(FAN_BP), 0);
  Run(CS_DRIP);
  EXPECT_EQ(refr_state.take_care_of_fans[1][1], 1);
  EXPECT_EQ(Timer(CD_CT_FAN_DELAY), 60);
  // Setting the countdown to 0 stands for its expiry. The next pass restarts the fan and clears
  // the flag that was waiting for it.
  Timer(CD_CT_FAN_DELAY) = 0;
  Run(CS_CUTOUT);
  EXPECT_EQ(Digital(FAN_BP), 1);
  EXPECT_EQ(refr_state.take_care_of_fans[1][1], 0);
}

TEST_F(Outputs, StepperValvesOnOneBoardDelayTheDefrostOutputs) {
  Valve_out(rfct_temp_cntl_vo, VALVE1_BP, 1, 1);
  Valve_out(rfct_temp_cntl_vo, VALVE2_BP, 1, 2);
  Relay(rfct_defr, 7, 1, 2);
  for (int c = 1; c <= 2; c++) {
    Db_putval(2, rfct_temp_cntl_enabl, 1, c);
    Db_putval(4, rfct_defr_type, 1, c);
    Set_state(CS_DEFROST, c);
  }
  // Entry 0 is filler so that the index equals the circuit number. At full opening, 1500 steps /
  // 50 per second = 30 s and 2250 / 50 = 45 s.
  const int steps[] = {0, 1500, 2250};  // 100 % at 50 steps/s: 30 s and 45 s
  for (int c = 1; c <= 2; c++) {
    const int bp = c == 1 ? VALVE1_BP : VALVE2_BP;
    Db_putval(steps[c], anlg_max_steps, IDX_BPINDEX, bp);
    Db_putval(50, anlg_step_rate, IDX_BPINDEX, bp);
    Db_raw_put(anlg_current_value, 1000, bp);
    // This table counts group and circuit from 0, unlike the close delays below, which count from
    // 1.
    circuit_state.eepr[0][c - 1].step_init_request = 1;
  }
  auto run = [](int c) {
    Current(c);
    Circuit_outputs();
  };
  run(1);
  run(2);  // re-home requested, close times worked out
  EXPECT_EQ(Db_getval(anlg_need_step_init, IDX_BPINDEX, VALVE1_BP), 1);
  EXPECT_EQ(circuit_state.eepr_close_dly[1][1], 30);
  EXPECT_EQ(circuit_state.eepr_close_dly[1][2], 45);
  run(1);
  run(2);  // request cleared
  EXPECT_EQ(Db_getval(anlg_need_step_init, IDX_BPINDEX, VALVE1_BP), 0);
  run(1);  // positioned, delay worked out: 45 s x 2 valves
  EXPECT_EQ(Analog_raw(VALVE1_BP), 0);
  // The longest close time on the node is multiplied by the number of its valves, and the defrost
  // relay stays off until that countdown ends.
  EXPECT_EQ(Timer(CD_CT_DEFROST_DELAY, 1), 90);
  EXPECT_EQ(Digital(DEFR_BP), 0);
  Timer(CD_CT_DEFROST_DELAY, 1) = 0;
  run(1);
  EXPECT_EQ(Digital(DEFR_BP), 1);
  // A valve on another node does not add to the delay.
  Valve_out(rfct_temp_cntl_vo, 40, 1, 2);  // node 5
  // Clearing the flag makes the delay be worked out again. Circuit 2's valve is now point 40 on
  // node 5, so only circuit 1's own 30 s remains.
  circuit_state.eepr_dlys_added[1][1] = 0;
  run(1);
  EXPECT_EQ(Timer(CD_CT_DEFROST_DELAY, 1), 30);
}

TEST_F(Outputs, DefrostOutputDelayHeldAtTheLongestCountdown) {
  // 21 valves on one board, each closing in 3276 s: held at the longest
  // countdown instead of wrapping to a short delay.
  for (int c = 1; c <= 21; c++) {
    // All 21 points get the same address code and so share one node. Valve_out would derive the
    // code from each point number and spread them: point 33 would already be on node 5.
    Db_raw_put(dbsy_anlg_vo_bdpt_num, Code(VALVE1_BP), VALVE1_BP + c - 1);
    Db_raw_put(rfct_temp_cntl_vo, VALVE1_BP + c - 1, 1, c);
    Db_putval(2, rfct_temp_cntl_enabl, 1, c);
    Db_putval(4, rfct_defr_type, 1, c);
    Set_state(CS_DEFROST, c);
    // The close times are preset, so one pass is enough and no re-homing is needed first.
    circuit_state.eepr_close_dly[1][c] = 3276;
  }
  Current(1);
  Circuit_outputs();
  // 21 * 3276 = 68796 s does not fit in 16 bits and would wrap to 3260 s. The delay is held at
  // 65534, one below the largest 16-bit value.
  EXPECT_EQ(Timer(CD_CT_DEFROST_DELAY), 65534);
}

}  // namespace
