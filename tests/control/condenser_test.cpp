// Condensers in the process: air-cooled fan staging (stage count, lead
// rotation, high-pressure forcing, proofs, the averaged control value),
// split, spray and bleed valves, and the fan drive, with the board points
// configured directly and the alarm checks captured through the control
// tasks' alarm link.
#include <cmath>
#include <vector>

#include <cstring>

#include "Database/engine/alarm_ids.h"
#include "Database/engine/hook_registry.h"
#include "Database/engine/index_codes.h"
#include "alarm_capture.h"
#include "control/base/alarm_link.h"
#include "control/refr/condenser.h"
#include "control/refr/refr_countdowns.h"
#include "control/refr/refr_equipment.h"
#include "refr_env.h"

namespace {

using namespace captured;

// Board points: relay outputs 1.. (fans 1..12 on 1..12), analog inputs 1..,
// digital inputs 21.. (fan proofs 21..32).
constexpr int DSCH_BP = 1, DLEG_TEMP_BP = 2, OUTSIDE_BP = 3;
// Output and analog input numbers are separate spaces: FAN_BP and DSCH_BP are both 1, one written
// with Set_digital and the other with Set_analog, so a rack can use both at once.
constexpr int FAN_BP = 1, PROOF_BP = 21;
// The multi-valve test adds k - 1 to the split bases, so two valves take outputs 13 and 14 and
// their fans 16 and 17. Keep the gap of three when moving a base, or the ranges run into each
// other.
constexpr int SPLIT_BP = 13, SPLIT_FAN_BP = 16, BLEED_BP = 19, SPRAY_BP = 20;
constexpr int BYPASS_BP = 40, FAULT_BP = 41;

// Base fixture of the condenser tests. Alarm checks land in the shared list checks, which a test
// clears itself when it wants to look at a later step alone.
class Condenser : public RefrTest {
 protected:
  void SetUp() override {
    RefrTest::SetUp();
    checks.clear();
    saved_link_ = alarm_link;
    alarm_link = {Capture_value, Capture_onoff, nullptr, nullptr};
    // Second 1000 lies well past the start of the day, where the rotation tests see the lead move,
    // so an ordinary pass does not rotate.
    Db_putval(1000, syst_current_day_sec);
    // Settings stored as a loaded database holds them: the condenser's
    // configuration hooks would allocate points and change dependent
    // settings of their own. The two command-like settings keep theirs.
    Settings_as_loaded({"rfcd_"}, {rfcd_auto_rotate, rfcd_clear_inv_bypass});
  }
  // The hooks and alarm_link are global and outlive the fixture object. Both are put back before
  // the base class tears down, so that the next test does not start with the capture functions.
  void TearDown() override {
    Hook_reset_all();
    alarm_link = saved_link_;
    RefrTest::TearDown();
  }

  // Rack 1 air-cooled with n fans on outputs 1..n, staged by discharge
  // pressure (cut-in/cut-out), control initialised and the rack current.
  void Rack(int fans, int paired = 0) {
    Configure_rack(1, 1, {});
    Db_putval(1, rfcd_cond_style, 1);
    Db_putval(fans, rfcd_num_of_fans, 1);
    Db_putval(paired, rfcd_air_paired_fans, 1);
    // Fan f sits on output FAN_BP + f - 1, so Rack(3) uses outputs 1, 2 and 3. The cut points are
    // left alone here; a test that checks staging sets them with Cut_points.
    for (int f = 1; f <= fans; f++) Output(rfcd_fan_outp, FAN_BP + f - 1, 1, f);
    Analog(rfcd_dsch_psi, DSCH_BP, 1);
    Start();
    Start();
    // The control functions under test take no rack argument and work on the current rack, so it
    // has to be 1 before a test calls one directly.
    Set_current_rack(1);
  }
  static int Fan_status(int s) { return Db_getval(rfcd_fan_status, 1, s); }
  static int Status() { return Db_getval(rfcd_algo_status, 1); }
  // Element k goes to position k + 1 because the settings count from 1. With the default gap, a
  // cut-in of 150.0 gets a cut-out of 135.0.
  static void Cut_points(std::vector<float> ci, float below = 15.0f) {
    for (size_t k = 0; k < ci.size(); k++) {
      Db_putfval(ci[k], rfcd_fan_ci_sp, 1, int(k + 1));
      Db_putfval(ci[k] - below, rfcd_fan_co_sp, 1, int(k + 1));
    }
  }
  // One condenser pass of rack 1 and one tick of the countdowns.
  static void Pass() {
    // The control runs before the tick, so a countdown loaded in this pass has already lost one
    // count when the next pass looks at it. Delays in the tests are therefore counted in passes.
    Set_current_rack(1);
    Air_condenser_control();
    Refr_tick_timers();
    Set_current_rack(1);
  }
  // Counts what was captured since checks was last cleared; the comparison adds 1 for a match and
  // 0 otherwise.
  static int Checks_of(alm_type alm) {
    int n = 0;
    for (const Check& c : checks) n += c.alm == alm;
    return n;
  }

 private:
  alarm_links saved_link_{};
};

// ---- stages, positions and rotation -----------------------------------------

TEST_F(Condenser, PairedFansMakeStagesAndPositionsFollowTheLead) {
  Rack(4);
  struct {
    int fans, paired, stages;
  } cases[] = {{12, 1, 6}, {7, 1, 3}, {7, 0, 7}};
  // Two paired fans share a stage and an odd fan adds none: 12 / 2 = 6, and 7 / 2 gives 3.
  // Unpaired, 7 fans are 7 stages.
  for (const auto& c : cases) {
    SCOPED_TRACE(c.fans);
    Db_putval(c.fans, rfcd_num_of_fans, 1);
    Db_putval(c.paired, rfcd_air_paired_fans, 1);
    Pass();
    EXPECT_EQ(condenser_state.number_of_fan_stages, c.stages);
  }

  // Lead 3 of 4: positions 1..4 serve stages 3, 4, 1, 2, each with the set
  // points of its position.
  Db_putval(4, rfcd_num_of_fans, 1);
  Db_putval(0, rfcd_air_paired_fans, 1);
  for (int b = FAN_BP; b < FAN_BP + 4; b++) Set_digital(b, 0);
  Cut_points({150.0f, 155.0f, 160.0f, 165.0f});
  // At 157.0 the set points of positions 1 and 2 (150.0 and 155.0) are passed and that of position
  // 3 (160.0) is not. With lead 3 those two positions are stages 3 and 4; set points taken by
  // stage number would turn on stages 1 and 2 instead.
  Set_analog(DSCH_BP, 157.0f);
  refr_state.lead_cond_fan[1] = 3;
  Pass();
  EXPECT_EQ(Digital(FAN_BP + 2), 1);
  EXPECT_EQ(Digital(FAN_BP + 3), 1);
  EXPECT_EQ(Digital(FAN_BP + 0), 0);
  EXPECT_EQ(Digital(FAN_BP + 1), 0);
  EXPECT_EQ(Fan_status(3), FAN_ON);
  EXPECT_EQ(Status(), COND_INCREASING);
  // The pressure is unchanged, between the second and third cut-in and above the cut-outs of 135.0
  // and 140.0, so the second pass has nothing to switch and the status falls back to maintaining.
  Pass();
  EXPECT_EQ(Status(), COND_MAINTAINING);
}

TEST_F(Condenser, DailyRotationMovesTheLeadOnceAndTurnsTheOldLeadOff) {
  Rack(3);
  Refr_install_task();  // the rotation setting's hook reaches the lead
  Cut_points({150.0f, 150.0f, 150.0f});
  Set_analog(DSCH_BP, 160.0f);
  Pass();  // every stage on
  ASSERT_EQ(Digital(FAN_BP), 1);
  Db_putval(1, rfcd_auto_rotate, 1);
  EXPECT_EQ(refr_state.lead_cond_fan[1], 1);
  // Second 0 of the day is what makes the next pass move the lead from 1 to 2.
  Db_putval(0, syst_current_day_sec);
  Pass();
  EXPECT_EQ(refr_state.lead_cond_fan[1], 2);
  // The pressure is still 160.0, above the cut-in of 150.0, so staging alone would have kept this
  // fan on. The rotation itself turns the old lead off.
  EXPECT_EQ(Digital(FAN_BP), 0);
  EXPECT_EQ(Fan_status(1), FAN_OFF);
  // More passes early in the same day must not move the lead again; a second move would show as 3.
  for (int sec : {1, 4, 5, 100}) {
    Db_putval(sec, syst_current_day_sec);
    Pass();
    EXPECT_EQ(refr_state.lead_cond_fan[1], 2) << sec;
  }
  // Switching rotation off starts again from stage 1.
  Db_putval(0, rfcd_auto_rotate, 1);
  // No pass runs between the write and this check, so the lead is reset by the setting's hook,
  // which SetUp leaves in place, and not by the control.
  EXPECT_EQ(refr_state.lead_cond_fan[1], 1);
}

TEST_F(Condenser, HighPressureForcesStagesOnAfterTheDelay) {
  Rack(3);
  // Cut-ins of 300.0 lie above the 280.0 used below, so staging cannot turn a fan on and a running
  // fan can be credited to the forcing.
  Cut_points({300.0f, 300.0f, 300.0f});
  Db_putval(3, rfcd_high_press_delay, 1);
  Db_putval(1, rfcd_inv_cntl_type, 1);
  Db_putfval(90.0f, rfcd_max_speed, 1);
  Db_putval(2, digi_override_status, IDX_BPINDEX, FAN_BP + 2);  // stage 3 by hand, off
  Set_analog(DSCH_BP, 280.0f);
  // The delay is 3 and a pass ticks once, so passes 1 to 3 use it up with the fans still off, and
  // the fourth pass forces the stages on.
  for (int pass = 1; pass <= 3; pass++) {
    Pass();
    ASSERT_NE(Status(), COND_HIGH_PRESSURE) << pass;
    ASSERT_EQ(Digital(FAN_BP), 0) << pass;
  }
  Pass();
  EXPECT_EQ(Status(), COND_HIGH_PRESSURE);
  EXPECT_EQ(Digital(FAN_BP), 1);
  EXPECT_EQ(Digital(FAN_BP + 1), 1);
  // Forcing respects an output held by hand: stage 3 stays off and reports the manual state, while
  // stages 1 and 2 come on and the drive goes to its maximum speed of 90.0.
  EXPECT_EQ(Digital(FAN_BP + 2), 0);
  EXPECT_EQ(Fan_status(3), FAN_MANUAL_OFF);
  EXPECT_NEAR(Db_getfval(rfcd_inv_pct, 1), 90.0f, 0.05f);
  // Below the set point the condenser goes back to staging.
  Set_analog(DSCH_BP, 200.0f);
  Pass();
  EXPECT_NE(Status(), COND_HIGH_PRESSURE);
}

TEST_F(Condenser, ProofIsNotTestedWhileTheDriveRunsSlow) {
  Rack(1);
  Input(rfcd_fan_inp, PROOF_BP, 1, 1);
  Db_putval(1, rfcd_inv_cntl_type, 1);
  struct {
    float speed;
    int status;
    int alarms;
  } cases[] = {{25.0f, FAN_ON, 0}, {25.1f, FAN_ON_NO_RESPONSE, 1}};
  // The limit is 25.0 inclusive. At 25.0 the missing proof is ignored and the fan counts as on; at
  // 25.1 the same inputs give no response and one alarm check.
  for (const auto& c : cases) {
    SCOPED_TRACE(c.speed);
    checks.clear();
    Set_digital(FAN_BP, 1);
    Set_digital(PROOF_BP, 0);
    Db_putfval(c.speed, rfcd_inv_pct, 1);
    // Condenser_fan_on takes its stage from Set_fan_stage, so the stage has to be chosen first.
    Set_fan_stage(1);
    Condenser_fan_on();
    EXPECT_EQ(Fan_status(1), c.status);
    EXPECT_EQ(Checks_of(alm_type::FAN_FAIL), c.alarms);
    if (c.alarms) {
      EXPECT_EQ(checks.back(), (Check{alm_type::FAN_FAIL, 1, 1, 0}));
    }
  }
}

TEST_F(Condenser, AveragedCondensersAllUnreadableDisableTheStager) {
  Rack(2);
  Db_putval(3, rfcd_cntl_sensor_type, 1);
  Db_putval(2, rfcd_cntl_mthd, 1);
  Db_putval(3, rfcd_avg_cond_num, 1);
  for (int k = 1; k <= 8; k++) Db_putval(0, rfcd_avg_cond_exclude, 1, k);
  // No averaged sensor is configured, so no value can be read. The stager starts with two stages
  // on and the exclude flags start at 0, so that the zeros and ones checked below must come from
  // the pass. All eight flags get set, though the average covers three condensers.
  refr_state.cond_fan_stager[1].stages_on = 2;
  Pass();
  EXPECT_EQ(refr_state.cond_fan_stager[1].enabled, 0);
  EXPECT_EQ(refr_state.cond_fan_stager[1].stages_on, 0);
  for (int k = 1; k <= 8; k++) EXPECT_EQ(Db_getval(rfcd_avg_cond_exclude, 1, k), 1) << k;
}

TEST_F(Condenser, CutInOutNeedsAReadValueAndItsOwnSetPoints) {
  // A failed read of the control value switches nothing.
  Rack(2);
  Cut_points({150.0f, 150.0f});
  Set_analog(DSCH_BP, 160.0f);
  Pass();
  ASSERT_EQ(Digital(FAN_BP), 1);
  Db_raw_put(rfcd_dsch_psi, 0, 1);  // the input is no longer configured
  Pass();
  // Both fans were on and stay on: without a value the control neither adds nor drops a stage.
  EXPECT_EQ(Digital(FAN_BP), 1);
  EXPECT_EQ(Digital(FAN_BP + 1), 1);

  // Saturated condensing temperature has no per-stage points: refused with
  // one log line, no staging, the high-pressure forcing still on.
  Db_raw_put(rfcd_dsch_psi, DSCH_BP, 1);
  for (int b : {FAN_BP, FAN_BP + 1}) Set_digital(b, 0);
  Db_putval(2, rfcd_cntl_sensor_type, 1);
  Analog(rfcd_dleg_psi, 4, 1);
  Set_analog(4, 250.0f);
  Set_analog(DSCH_BP, 250.0f);
  // Taking the log here throws away earlier text, so the searches below see what the next three
  // passes wrote.
  Log_capture_take();
  Pass();
  Pass();
  Pass();
  // Both pressures are 250.0, far above the cut-ins of 150.0. Pressure staging would have started
  // the fans, so outputs that stay off show that the method was refused.
  EXPECT_EQ(Digital(FAN_BP), 0);
  std::string log = Log_capture_take();
  EXPECT_NE(log.find("Condenser 1: cut-in/cut-out"), std::string::npos) << log;
  // The second search starts one character after the first hit. Finding nothing there means that
  // three refused passes logged the message once.
  EXPECT_EQ(log.find("Condenser 1", log.find("Condenser 1") + 1), std::string::npos) << log;
  Set_analog(DSCH_BP, 300.0f);
  Pass();
  Pass();
  EXPECT_EQ(Status(), COND_HIGH_PRESSURE);
  EXPECT_EQ(Digital(FAN_BP), 1);
}

// ---- split, bleed and spray -------------------------------------------------

class Split : public Condenser {
 protected:
  // Adds a single split valve and its fan to a two-fan rack. The outside temperature is a global
  // setting and so takes no rack index.
  void SetUp() override {
    Condenser::SetUp();
    Rack(2);
    Db_putval(1, rfcd_air_split_valve_enabl, 1);
    Output(rfcd_split_vlv, SPLIT_BP, 1);
    Output(rfcd_split_fan, SPLIT_FAN_BP, 1);
    Analog(glob_outside_air_temp, OUTSIDE_BP);
    Set_current_rack(1);
  }
};

TEST_F(Split, AmbientEngagesAtTheSetPointAndHoldsUpToTheDifferential) {
  // Set point 50.0, differential 10.0.
  struct {
    int before;
    float ambient;
    int after;
  } cases[] = {
      {0, 50.0f, 1}, {0, 50.1f, 0}, {1, 60.0f, 1}, {0, 60.0f, 0}, {1, 60.1f, 0},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.ambient);
    // The valve output itself is the memory of the differential. At 60.0 the result depends on it:
    // a valve that was on stays on, and one that was off stays off.
    Set_digital(SPLIT_BP, c.before);
    Set_analog(OUTSIDE_BP, c.ambient);
    Split_condenser_control();
    EXPECT_EQ(Digital(SPLIT_BP), c.after);
    EXPECT_EQ(Digital(SPLIT_FAN_BP), c.after);
  }
  // An ambient outside -30..130 takes the last valid one.
  Set_analog(OUTSIDE_BP, 45.0f);
  Split_condenser_control();
  Set_digital(SPLIT_BP, 0);
  Set_analog(OUTSIDE_BP, -40.0f);
  Split_condenser_control();
  EXPECT_EQ(Digital(SPLIT_BP), 1);
  // 45.0 is below the set point, so the valve engages from the remembered value. This check is the
  // one that shows that -40.0 was not stored over it.
  EXPECT_NEAR(condenser_state.last_valid_ambient, 45.0f, 1e-4);
}

TEST_F(Split, HighPressureOverrideTakesEveryValveOutAndSkipsTheBleed) {
  Db_putval(1, rfcd_split_method, 1);
  Db_putval(1, rfcd_enable_bleed_split, 1);
  for (int k = 1; k <= 2; k++) {
    Output(rfcd_split_vlv_multi, SPLIT_BP + k - 1, 1, k);
    Output(rfcd_split_fan_multi, SPLIT_FAN_BP + k - 1, 1, k);
  }
  Output(rfcd_bleed_valve, BLEED_BP, 1);
  // All outputs start on. The valves and fans at 0 afterwards were therefore switched by the
  // override, and the bleed still at 1 shows that its control was not run in that pass.
  for (int b : {SPLIT_BP, SPLIT_BP + 1, SPLIT_FAN_BP, SPLIT_FAN_BP + 1, BLEED_BP})
    Set_digital(b, 1);
  Set_analog(OUTSIDE_BP, 20.0f);  // cold: both valves engage
  Set_analog(DSCH_BP, 276.0f);
  Split_condenser_control();
  EXPECT_EQ(refr_state.split_override_flag[1], 1);
  for (int b : {SPLIT_BP, SPLIT_BP + 1, SPLIT_FAN_BP, SPLIT_FAN_BP + 1}) EXPECT_EQ(Digital(b), 0);
  EXPECT_EQ(Digital(BLEED_BP), 1);

  struct {
    float psi;
    int flag;
  } cases[] = {{250.0f, 1}, {200.1f, 1}, {200.0f, 0}};
  // The cases run in order and build on the flag set at 276.0. It holds through 250.0 and 200.1
  // and clears at 200.0, so a pressure between the limits does not flip the valves back and forth.
  for (const auto& c : cases) {
    SCOPED_TRACE(c.psi);
    Set_analog(DSCH_BP, c.psi);
    Split_condenser_control();
    EXPECT_EQ(refr_state.split_override_flag[1], c.flag);
  }
  // The ambient is still 20.0, so the pass that clears the override also engages the valve again.
  EXPECT_EQ(Digital(SPLIT_BP), 1);
  EXPECT_EQ(Digital(BLEED_BP), 0);  // engaged, no compressor runs
}

TEST_F(Split, SprayFollowsSubcoolingAroundItsTarget) {
  Db_putval(1, rfcd_enable_zoraviruriz, 1);
  Db_putval(1, rfcd_spr_sensor_type, 1);  // drop-leg pressure, no elevation
  Analog(rfcd_dleg_psi, 4, 1);
  Analog(rfcd_dleg_temp, DLEG_TEMP_BP, 1);
  Output(rfcd_spr_valve, SPRAY_BP, 1);
  Db_putfval(2.0f, rfcd_spr_deadband, 1);  // target +- 1.0
  Db_putfval(0.0f, rfcd_min_subcool, 1);
  Db_putfval(0.0f, rfcd_min_sat_temp, 1);
  for (int b : {FAN_BP, FAN_BP + 1}) Set_digital(b, 1);  // no stage off
  // No air condenser pass runs in this test, so the stage count that such a pass would work out is
  // set by hand.
  condenser_state.number_of_fan_stages = 2;
  Set_fan_stage(1);
  Set_analog(4, 200.0f);
  Set_analog(DLEG_TEMP_BP, 0.0f);
  Condenser_spray_control();
  // The subcooling as stored; the target moves around it.
  const float sub = Db_getfval(rfcd_subcool_temp, 1);
  // The drop-leg temperature is 0.0, so the stored subcooling equals the saturation temperature at
  // 200.0. The last step relies on this when it sets the drop-leg to sub + 5.0, which is 5 degrees
  // above saturation.
  ASSERT_GT(sub, 50.0f);
  struct {
    int before;
    float target_below;  // subcooling - target
    int after;
  } cases[] = {
      {0, 1.0f, 0},
      {1, -1.0f, 1},
      {0, 1.1f, 1},
      {1, -1.1f, 0},
  };
  // The valve changes outside the band and keeps its state on the edge. If sub were 100.0, a
  // target of 98.9 turns it on and 101.1 turns it off, while 99.0 and 101.0 leave it as it was.
  for (const auto& c : cases) {
    SCOPED_TRACE(c.target_below);
    Set_digital(SPRAY_BP, c.before);
    Db_putfval(sub - c.target_below, rfcd_spr_target, 1);
    Condenser_spray_control();
    EXPECT_EQ(Digital(SPRAY_BP), c.after);
  }
  // A drop-leg warmer than saturation is no subcooling.
  Set_analog(DLEG_TEMP_BP, sub + 5.0f);
  Condenser_spray_control();
  // The difference would be -5.0; it is stored as 0.0.
  EXPECT_EQ(Db_getfval(rfcd_subcool_temp, 1), 0.0f);
}

// ---- the fan drive ----------------------------------------------------------

class Drive : public Condenser {
 protected:
  void SetUp() override {
    Condenser::SetUp();
    Rack(2);
    Output(rfcd_inv_bypass, BYPASS_BP, 1);
    Set_current_rack(1);
  }
};

TEST_F(Drive, FaultBypassesAtOnceWithoutResetsAndAClearWaitsForThePressure) {
  Db_putval(1, rfcd_inv_cntl_type, 1);
  Input(rfcd_inv_fault, FAULT_BP, 1);
  // With no resets allowed, the first fault leads straight to state 3 and the bypass, in a single
  // pass.
  Db_putval(0, rfcd_max_times_to_reset, 1);
  Set_digital(FAULT_BP, 1);
  Set_analog(DSCH_BP, 150.0f);
  Condenser_inverter_control();
  EXPECT_EQ(Db_getval(rfcd_inv_status, 1), CINV_BYPASS_FAULT);
  EXPECT_EQ(refr_state.cond_inv_state[1], 3);
  EXPECT_EQ(Db_getval(rfcd_inv_bypass_stat, 1), 1);
  EXPECT_EQ(Digital(BYPASS_BP), 1);
  // The bypass output is held through its override status, so releasing the bypass has to clear
  // that as well as the output, as checked at the end.
  EXPECT_EQ(Db_raw_get(digi_override_status, BYPASS_BP), 1);

  // A clear request while the pressure is above the set point keeps it.
  Set_digital(FAULT_BP, 0);
  Set_analog(DSCH_BP, 280.0f);
  Db_putval(1, rfcd_clear_inv_bypass, 1);
  // The write alone turns the bypass state to 2, a pending request. The next control pass decides
  // on it and, with the pressure at 280.0, puts it back to 1.
  EXPECT_EQ(Db_getval(rfcd_inv_bypass_stat, 1), 2);
  Condenser_inverter_control();
  EXPECT_EQ(Db_getval(rfcd_inv_bypass_stat, 1), 1);
  EXPECT_EQ(refr_state.cond_inv_state[1], 3);
  EXPECT_EQ(Digital(BYPASS_BP), 1);

  checks.clear();
  Set_analog(DSCH_BP, 150.0f);
  // The earlier request was used up when it was refused, so the clear has to be asked for again
  // after the pressure has dropped.
  Db_putval(1, rfcd_clear_inv_bypass, 1);
  Condenser_inverter_control();
  EXPECT_EQ(refr_state.cond_inv_state[1], 0);
  EXPECT_EQ(Db_getval(rfcd_inv_status, 1), CINV_OK);
  EXPECT_EQ(Digital(BYPASS_BP), 0);
  EXPECT_EQ(Db_raw_get(digi_override_status, BYPASS_BP), 0);
  ASSERT_FALSE(checks.empty());
  EXPECT_EQ(checks.back(), (Check{alm_type::COND_INV_FAIL, 1, 0, 0}));
}

TEST_F(Drive, DriveNodeOfflineWithItsBypassCountsAsTripped) {
  Db_putval(2, rfcd_inv_cntl_type, 1);
  Db_putval(0, rfcd_max_times_to_reset, 1);
  Db_putval(0xFF, syst_io_network_status);
  struct {
    int node_status;
    int state;
  } cases[] = {{1, 0}, {0, 3}};
  for (const auto& c : cases) {
    SCOPED_TRACE(c.node_status);
    // The state is put back to 0 so that a result of 3 comes from this case. No fault input is
    // configured here, which leaves the node status as the cause of the trip.
    refr_state.cond_inv_state[1] = 0;
    Db_putval(c.node_status, dbsy_node_status, 9, 46);
    Condenser_inverter_control();
    EXPECT_EQ(refr_state.cond_inv_state[1], c.state);
    EXPECT_EQ(Condenser_drive_online(1), c.node_status);
  }
  EXPECT_EQ(Db_getval(rfcd_inv_status, 1), CINV_BYPASS_FAULT);
}

// The proof stays at 0 while the drive is meant to run. By pass 7 the proof delay of 5 is over and
// the one allowed reset is in progress; by pass 10 the reset delay of 2 is over and the status is
// good again; by pass 18 the proof has been missed a second time with no reset left, so the drive
// is bypassed.
TEST_F(Drive, ResetsUpToTheLimitThenBypassOnMissingProof) {
  Db_putval(1, rfcd_inv_cntl_type, 1);
  Input(rfcd_inv_proof, FAULT_BP, 1);
  Db_putval(1, rfcd_max_times_to_reset, 1);
  Db_putval(5, rfcd_inv_proof_delay, 1);
  Db_putval(2, rfcd_inv_reset_delay, 1);
  Db_putval(1, rfcd_inv_run_stat, 1);
  Set_digital(FAULT_BP, 0);
  // Control first, then the tick, as in Pass, but for the drive alone, so the delays above count
  // in passes.
  auto run = [](int passes) {
    for (int i = 0; i < passes; i++) {
      Set_current_rack(1);
      Condenser_inverter_control();
      Refr_tick_timers();
    }
    Set_current_rack(1);
  };
  run(1);
  EXPECT_EQ(refr_state.cond_inv_state[1], 1);
  run(6);
  EXPECT_EQ(refr_state.cond_inv_state[1], 2);
  EXPECT_EQ(Db_getval(rfcd_inv_status, 1), CINV_RESETTING);
  EXPECT_EQ(Db_getval(rfcd_num_of_resets, 1), 1);
  run(3);
  EXPECT_EQ(Db_getval(rfcd_inv_status, 1), CINV_OK);
  run(8);
  EXPECT_EQ(Db_getval(rfcd_inv_status, 1), CINV_BYPASS_NO_PROOF);
}

// ---- evaporative condensers --------------------------------------------------

constexpr int PUMP_BP = 5, PUMP_PROOF_BP = 25, SUMP_BP = 5;

class Evap : public Condenser {
 protected:
  // Rack 1 evaporative with a two-speed fan (fan 1 low, fan 2 high) staged by
  // discharge pressure, and n pumps on outputs 5.. with proofs 25..
  void Evap_rack(int pumps) {
    // Rack sets the air-cooled style and wires fans 1 and 2, so it has to come before the style is
    // changed to evaporative. The outside temperature of 60.0 keeps freeze protection out of the
    // way.
    Rack(2);
    Db_putval(2, rfcd_cond_style, 1);
    Db_putval(2, rfcd_fan_style, 1);
    Db_putval(pumps, rfcd_evap_num_of_pumps, 1);
    for (int p = 1; p <= pumps; p++) {
      Output(rfcd_evap_pump_outp, PUMP_BP + p - 1, 1, p);
      Input(rfcd_evap_pump_inp, PUMP_PROOF_BP + p - 1, 1, p);
    }
    Analog(glob_outside_air_temp, OUTSIDE_BP);
    Set_analog(OUTSIDE_BP, 60.0f);
    Set_current_rack(1);
  }
  static void Evap_pass(int n = 1) {
    for (int i = 0; i < n; i++) {
      Set_current_rack(1);
      Evap_condenser_control();
      Refr_tick_timers();
    }
    Set_current_rack(1);
  }
  static int Pump_status(int p) { return Db_getval(rfcd_evap_pump_status, 1, p); }
};

// lead_pump counts from 0, so 1 means the second pump. With a single pump the switch is refused
// and the lead stays 0.
TEST_F(Evap, LeadPumpRotatesDailyAndNeedsTwoPumps) {
  Evap_rack(1);
  EXPECT_EQ(Evap_switch_lead_pump(), 1);
  EXPECT_EQ(refr_state.lead_pump[1], 0);

  Db_putval(2, rfcd_evap_num_of_pumps, 1);
  struct {
    int sec, lead;
  } steps[] = {{0, 1}, {5, 1}, {9, 1}, {86351, 1}, {3, 0}, {8, 0}};
  // The lead moves once at the start of a day. Second 0 moves it to 1, and 5 and 9 leave it there;
  // 86351, late in the day, makes the control ready again, so second 3 moves it back to 0 and 8
  // does not.
  for (const auto& s : steps) {
    Db_putval(s.sec, syst_current_day_sec);
    Evap_louver_pump_demand();
    EXPECT_EQ(refr_state.lead_pump[1], s.lead) << s.sec;
  }
}

TEST_F(Evap, PumpWithoutProofHandsTheLeadOverAndGetsItBackLater) {
  Evap_rack(2);
  // Fan cut-ins of 300.0 keep the fans off at 150.0, so the passes below exercise the pumps.
  Cut_points({300.0f, 300.0f});
  Set_analog(DSCH_BP, 150.0f);  // above the pump cut-in 140.0
  Evap_pass(2);
  ASSERT_EQ(Digital(PUMP_BP), 1);
  ASSERT_EQ(Pump_status(1), 4);
  // Status 4 lasts while the proof is awaited. It still stands after 2 + 299 = 301 passes, and
  // pass 302 gives up: the pump goes off, the alarm check is raised and the second pump gets the
  // lead. That pump starts one pass later.
  Evap_pass(299);
  EXPECT_EQ(Pump_status(1), 4);
  EXPECT_EQ(refr_state.lead_pump[1], 0);
  Evap_pass(1);
  EXPECT_EQ(Pump_status(1), 0);
  EXPECT_EQ(Digital(PUMP_BP), 0);
  EXPECT_EQ(refr_state.lead_pump[1], 1);
  EXPECT_EQ(refr_state.pump_switched_on_no_proof[1], 1);
  EXPECT_EQ(checks.back(), (Check{alm_type::WATER_PUMP_FAIL, 1, 1, 0}));
  Evap_pass(1);
  EXPECT_EQ(Digital(PUMP_BP + 1), 1);
  // 100 passes of a one-second condenser interval later the lead goes back.
  Evap_pass(99);
  EXPECT_EQ(refr_state.lead_pump[1], 1);
  Evap_pass(1);
  EXPECT_EQ(refr_state.lead_pump[1], 0);
  EXPECT_EQ(Digital(PUMP_BP + 1), 0);
}

TEST_F(Evap, FreezeProtectionAndAnEmptySumpKeepThePumpOff) {
  Evap_rack(1);
  struct {
    int before;
    float outside;
    int after;
  } cases[] = {{1, 31.0f, 1}, {1, 32.0f, 0}, {0, 31.9f, 1}, {1, 30.0f, 1}};
  // Protection has no differential: below 32.0 it is on and at 32.0 it is off, whatever the flag
  // was before.
  for (const auto& c : cases) {
    SCOPED_TRACE(c.outside);
    refr_state.freeze_protection[1] = static_cast<uint8_t>(c.before);
    Set_analog(OUTSIDE_BP, c.outside);
    Evap_louver_pump_demand();
    EXPECT_EQ(refr_state.freeze_protection[1], c.after);
  }
  Set_analog(OUTSIDE_BP, 60.0f);
  Cut_points({300.0f, 300.0f});
  Set_analog(DSCH_BP, 150.0f);
  Evap_pass(1);
  ASSERT_EQ(Digital(PUMP_BP), 1);
  Db_putval(1, rfcd_evap_fill_vlv_enabl, 1);
  Analog(rfcd_anlg_evap_sump_lvl, SUMP_BP, 1);
  // The level limit works the same way: 19.9 stops the pump with status 10, and 20.0 lets it run
  // again in the next pass.
  Set_analog(SUMP_BP, 19.9f);
  Evap_pass(1);
  EXPECT_EQ(Digital(PUMP_BP), 0);
  EXPECT_EQ(Pump_status(1), 10);
  Set_analog(SUMP_BP, 20.0f);
  Evap_pass(1);
  EXPECT_EQ(Digital(PUMP_BP), 1);
}

TEST_F(Evap, TwoMotorsNeverRunTogether) {
  Evap_rack(0);
  Db_putval(2, rfcd_evap_fan_motor_cnt, 1);
  // A gap of 10.0 puts the cut-outs at 140.0 and 150.0, so the pressures below cross the steps in
  // both directions.
  Cut_points({150.0f, 160.0f}, 10.0f);
  bool high_seen = false, low_seen = false;
  for (float psi : {100.0f, 155.0f, 165.0f, 155.0f, 145.0f, 165.0f, 100.0f}) {
    Set_analog(DSCH_BP, psi);
    // Fifteen passes at a pressure leave time for one motor to stop and the other to start. The
    // exclusion is checked after every pass, since an overlap could last for just one.
    for (int i = 0; i < 15; i++) {
      Evap_pass(1);
      ASSERT_FALSE(Digital(FAN_BP) && Digital(FAN_BP + 1)) << psi << " pass " << i;
    }
    // Without these flags, a control that ran no motor at all would satisfy the exclusion check.
    if (psi == 165.0f) high_seen = high_seen || Digital(FAN_BP + 1);
    if (psi == 155.0f) low_seen = low_seen || Digital(FAN_BP);
  }
  EXPECT_TRUE(high_seen);
  EXPECT_TRUE(low_seen);
  EXPECT_EQ(Digital(FAN_BP), 0);
  EXPECT_EQ(Digital(FAN_BP + 1), 0);
}

// ---- water-cooled condensers --------------------------------------------------

constexpr int VALVE_BP = 31, WPUMP_BP = 5, FLOW_BP = 30;

// Water-cooled racks get their own setup instead of Rack, because they have no fan stages to wire.
class Water : public Condenser {
 protected:
  // Rack 1 water-cooled on discharge pressure and the water supply, pumps on
  // outputs 5.. as given, the valve on analog output 31.
  void Water_rack(std::vector<int> pumps, int flow_check = 120) {
    Configure_rack(1, 1, {});
    Db_putval(3, rfcd_cond_style, 1);
    Db_putval(1, rfcd_wcc_ctrl_water_supply, 1);
    Db_putval(1, rfcd_wcc_use_alt_pumps, 1);
    Db_putval(flow_check, rfcd_wcc_pump_flow_chk_dly, 1);
    // The list holds pump numbers, not a count: {2} wires output 6 alone and leaves pump 1 without
    // an output.
    for (int k : pumps) Output(rfcd_wcc_pump_ctrl, WPUMP_BP + k - 1, 1, k);
    Analog(rfcd_dsch_psi, DSCH_BP, 1);
    // For output 31 the stored point number is 200 + 100 x 31 + 3 = 3303.
    Db_raw_put(dbsy_anlg_vo_bdpt_num, 200 + 100 * VALVE_BP + 3, VALVE_BP);
    Db_raw_put(rfcd_wcc_temp_valve, VALVE_BP, 1);
    Set_analog(DSCH_BP, 150.0f);
    Start();
    Start();
    Set_current_rack(1);
  }
  static void Water_pass(int n = 1) {
    for (int i = 0; i < n; i++) {
      Set_current_rack(1);
      Wcc_condenser_control();
      Refr_tick_timers();
    }
    Set_current_rack(1);
  }
  static float Valve() { return Db_getfval(anlg_current_value, IDX_BPINDEX, VALVE_BP); }
  static int Pump_status(int k, int r = 1) { return Db_getval(rfcd_wcc_pump_status, r, k); }
};

TEST_F(Water, ValveOverrideShowsAndTheLoopRestartsFromZero) {
  Water_rack({1}, 0);
  // 170.0 is above the target of 150.0, so the loop opens the valve and has built up an output
  // before the override takes over.
  Set_analog(DSCH_BP, 170.0f);
  Water_pass(5);
  ASSERT_GT(Valve(), 20.0f);
  Db_putval(40, anlg_override_value, IDX_BPINDEX, VALVE_BP);
  Db_putval(2, anlg_override_status, IDX_BPINDEX, VALVE_BP);
  Water_pass(3);
  EXPECT_EQ(Status(), 5);
  EXPECT_NEAR(Valve(), 40.0f, 0.05f);
  Db_putval(0, anlg_override_status, IDX_BPINDEX, VALVE_BP);
  Set_analog(DSCH_BP, 150.0f);  // at the target: the loop starts again from 0
  Water_pass(1);
  // A loop that resumed from the overridden 40.0, or from what it had built up earlier, would show
  // here as an open valve.
  EXPECT_NEAR(Valve(), 0.0f, 1.0f);
  EXPECT_NE(Status(), 5);
}

TEST_F(Water, HighPressureOpensTheValveUntilTheDeadBand) {
  Water_rack({1}, 0);
  struct {
    float psi;
    int status;
    float valve;  // < 0: below 100
  } steps[] = {   // the pass that ends the override leaves the valve: at max
               {275.0f, 9, 100.0f},
               {251.0f, 9, 100.0f},
               {250.0f, 4, 100.0f},
               {150.0f, -1, -1.0f}};
  // The order matters, as the override set at 275.0 is carried from step to step: it still holds
  // at 251.0 and ends at 250.0. A status of -1 means that the status is not checked.
  for (const auto& s : steps) {
    SCOPED_TRACE(s.psi);
    Set_analog(DSCH_BP, s.psi);
    Water_pass(1);
    if (s.status >= 0) {
      EXPECT_EQ(Status(), s.status);
    }
    if (s.valve >= 0) {
      EXPECT_NEAR(Valve(), s.valve, 0.05f);
    } else {
      EXPECT_LT(Valve(), 100.0f);
    }
  }
}

TEST_F(Water, OnlyPumpTwoLeadsWithoutAlternating) {
  Water_rack({2}, 0);
  Db_putval(1, rfcd_wcc_alt_pump_interval, 1);
  // The times are 3600 seconds apart with an alternation interval of 1. Pump 2 has to lead at
  // both, because there is no wired pump 1 to change to.
  for (int32_t t : {3600 * 10, 3600 * 11}) {
    Db_putval(t % 86400, syst_current_day_sec);
    Db_putval(t, syst_current_tot_sec);
    Water_pass(1);
    EXPECT_EQ(Digital(WPUMP_BP + 1), 1) << t;
    EXPECT_EQ(Pump_status(1), 0);
  }
}

TEST_F(Water, NoFlowSwitchesPumpsThenStopsBoth) {
  Water_rack({1, 2}, 2);
  Input(rfcd_wcc_water_flow, FLOW_BP, 1);
  Set_digital(FLOW_BP, 0);
  bool pump2_ran = false;
  // With a flow check delay of 2, twelve passes are enough for both pumps to be tried and given
  // up. The switch state is 1 while pump 2 runs and 3 once both have failed.
  for (int i = 0; i < 12; i++) {
    Water_pass(1);
    ASSERT_FALSE(Digital(WPUMP_BP) && Digital(WPUMP_BP + 1)) << i;
    if (Digital(WPUMP_BP + 1)) {
      pump2_ran = true;
      EXPECT_EQ(Db_getval(rfcd_wcc_pump_switch_state, 1), 1);
    }
  }
  EXPECT_TRUE(pump2_ran);
  EXPECT_EQ(Db_getval(rfcd_wcc_pump_switch_state, 1), 3);
  EXPECT_EQ(Digital(WPUMP_BP), 0);
  EXPECT_EQ(Digital(WPUMP_BP + 1), 0);
  EXPECT_EQ(Status(), 8);
  EXPECT_EQ(Pump_status(1), 10);
  EXPECT_EQ(Pump_status(2), 10);
}

TEST_F(Water, ARackThatIsNotTheSupplyWritesNoPump) {
  Water_rack({1}, 0);
  Db_putval(0, rfcd_wcc_ctrl_water_supply, 1);
  // Rack 2 supplies the water.
  Db_putval(2, refr_num_of_racks);
  Db_putval(1, refr_rack_exists, 2);
  Db_putval(1, rfcd_wcc_ctrl_water_supply, 2);
  Output(rfcd_wcc_pump_ctrl, WPUMP_BP + 2, 2, 1);
  Set_digital(WPUMP_BP + 2, 0);
  // 9 serves as a marker: if it is still there after the passes, the control of rack 1 wrote
  // neither its own pump status nor that of the supplying rack.
  Db_putval(9, rfcd_wcc_pump_status, 2, 1);
  Db_putval(9, rfcd_wcc_pump_status, 1, 1);
  Water_pass(3);
  EXPECT_EQ(Digital(WPUMP_BP + 2), 0);
  EXPECT_EQ(Digital(WPUMP_BP), 0);
  EXPECT_EQ(Pump_status(1, 2), 9);
  EXPECT_EQ(Pump_status(1, 1), 9);
  EXPECT_NE(Status(), 11);  // water flows: the valve is controlled
}

TEST_F(Water, TowerFanIsVerifiedForTwentyPasses) {
  constexpr int TOWER_BP = 8, TOWER_PROOF_BP = 28, SUMP_TEMP_BP = 6;
  Water_rack({1}, 0);
  Db_putval(1, rfcd_wcc_ctrl_cooling_tower, 1);
  Output(rfcd_wcc_tower_fan, TOWER_BP, 1);
  Input(rfcd_wcc_tower_fan_proof, TOWER_PROOF_BP, 1);
  Analog(rfcd_wcc_tower_sump_temp, SUMP_TEMP_BP, 1);
  Set_analog(SUMP_TEMP_BP, 65.0f);  // above the cut-in 60.0
  Set_digital(TOWER_PROOF_BP, 0);
  auto status = [] { return Db_getval(rfcd_wcc_tower_fan_status, 1); };
  // The first pass commands the fan and the next 20 wait for its proof, so the status is 4 through
  // pass 21 and pass 22 reports the failure.
  for (int pass = 1; pass <= 21; pass++) {
    Water_pass(1);
    ASSERT_EQ(status(), 4) << pass;
  }
  EXPECT_EQ(Digital(TOWER_BP), 1);
  // Cleared so that the first check captured afterwards belongs to the failing pass.
  checks.clear();
  Water_pass(1);
  EXPECT_EQ(status(), 5);
  EXPECT_EQ(checks.front(), (Check{alm_type::WCC_CT_FAN_FAIL, 1, 0, 0}));
  Set_digital(TOWER_PROOF_BP, 1);
  Water_pass(1);
  // A failed fan recovers in one pass once the proof appears.
  EXPECT_EQ(status(), 3);
  // A new command is proven as soon as the proof follows it.
  Set_analog(SUMP_TEMP_BP, 45.0f);
  Water_pass(1);
  // 45.0 commands the fan off while the proof still reads 1, which gives status 1. When the proof
  // drops, the next pass shows 0 without waiting out the twenty passes.
  EXPECT_EQ(status(), 1);
  Set_digital(TOWER_PROOF_BP, 0);
  Water_pass(1);
  EXPECT_EQ(status(), 0);
  // Between cut-out and cut-in the command stays as it was.
  Set_analog(SUMP_TEMP_BP, 55.0f);
  Water_pass(1);
  EXPECT_EQ(Digital(TOWER_BP), 0);
}

}  // namespace
