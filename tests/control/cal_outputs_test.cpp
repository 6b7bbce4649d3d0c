// The miscellaneous outputs and the scheduler that runs them with the
// calculated points.
#include "cal_env.h"

namespace {

class CalOutputs : public CalTest {
 protected:
  static constexpr int NOW = 1800000000;
  void SetUp() override {
    CalTest::SetUp();
    Db_raw_put(syst_current_tot_sec, NOW);
  }
  static void Now(int t) { Db_raw_put(syst_current_tot_sec, t); }
  // Relay output 1 (point 30) follows input 20, which went on 30 s ago;
  // pre-delay 1 minute.
  static void Relay_after_input() {
    Board_point(0, 20);
    Board_point(1, 30);
    Db_raw_put(mis_ro_count, 1);
    Db_raw_put(mis_ro, 30, 1);
    Db_raw_put(mis_ro_oi_control_point, 20, 1);
    Db_raw_put(mis_ro_predelay, 1, 1);
    Set_digital(20, 1);
    Db_raw_put(digi_last_change, NOW - 30, 20);
  }
};

// The output has been off for 10 minutes, minimum off 5 minutes.
TEST_F(CalOutputs, RelayWaitsForItsPreDelay) {
  Relay_after_input();
  Db_raw_put(mis_ro_min_offtime, 5, 1);
  Db_raw_put(digi_last_change, NOW - 600, 30);
  const int due = NOW - 30 + 60;
  Cal_eval_relay_output(1);
  EXPECT_EQ(Db_raw_get(mis_ro_end_of_delay, 1), due);
  EXPECT_EQ(Db_raw_get(mis_ro_next_end_of_delay), due);
  EXPECT_EQ(Db_raw_get(digi_current_value, 30), 0);
  // The scheduler marks the relay when its due time has come and switches it.
  Now(due - 1);
  Cal_recalc_points();
  EXPECT_FALSE(Pending(97));
  EXPECT_EQ(Db_raw_get(digi_current_value, 30), 0);
  Db_raw_put(cal_depend_order, 97, 1);
  Now(due + 1);
  Cal_recalc_points();
  EXPECT_TRUE(Pending(97));  // outputs stay pending
  EXPECT_EQ(Db_raw_get(digi_current_value, 30), 1);
  EXPECT_EQ(Db_raw_get(mis_ro_end_of_delay, 1), 0);
  EXPECT_EQ(Db_raw_get(mis_ro_next_end_of_delay), 0);
}

TEST_F(CalOutputs, RelayInputGoingBackOffClearsTheDueTime) {
  Relay_after_input();
  Cal_eval_relay_output(1);
  EXPECT_NE(Db_raw_get(mis_ro_end_of_delay, 1), 0);
  Set_digital(20, 0);
  Now(NOW + 40);
  Cal_eval_relay_output(1);
  EXPECT_EQ(Db_raw_get(mis_ro_end_of_delay, 1), 0);
  Now(NOW + 600);
  Cal_eval_relay_output(1);
  EXPECT_EQ(Db_raw_get(digi_current_value, 30), 0);
  // Manual override and out-of-range control points leave the output alone.
  Set_digital(20, 1);
  Db_raw_put(digi_override_status, 2, 30);
  Cal_eval_relay_output(1);
  EXPECT_EQ(Db_raw_get(digi_current_value, 30), 0);
  Db_raw_put(digi_override_status, 0, 30);
  for (int bad : {0, 256, -97, -32768}) {
    Db_raw_put(mis_ro_oi_control_point, bad, 1);
    Cal_eval_relay_output(1);
    EXPECT_EQ(Db_raw_get(digi_current_value, 30), 0) << bad;
  }
  // A calculated point drives it, its change time in the future counting as now.
  Db_raw_put(mis_ro_oi_control_point, -3, 1);
  Db_raw_put(mis_ro_predelay, 0, 1);
  Db_raw_put(cal_point_value, 10, 3);
  Db_raw_put(cal_last_change, NOW + 5000, 3);
  Cal_eval_relay_output(1);
  EXPECT_EQ(Db_raw_get(digi_current_value, 30), 1);
}

TEST_F(CalOutputs, AnalogOutputScaling) {
  Board_point(2, 40);
  Board_point(3, 41);
  Board_point(0, 22);
  Db_raw_put(mis_vo_count, 1);
  Db_raw_put(mis_vo, 41, 1);
  Db_raw_put(mis_vo_si_control_point, 40, 1);
  struct tc {
    int lo, hi, v, want;
  };
  const tc cases[] = {
      {200, 800, 500, 500},         {800, 200, 500, 500},  {800, 200, 200, 1000},
      {800, 200, 900, 0},           {800, 200, 100, 1000}, {200, 800, 100, 0},
      {200, 800, 900, 1000},        {200, 800, 350, 250},  {300, 300, 500, 0},
      {-32768, 32767, 32767, 1000},
  };
  for (const tc& c : cases) {
    SCOPED_TRACE(testing::Message() << c.lo << ".." << c.hi << " at " << c.v);
    Db_raw_put(mis_vo_si_lo_limit, c.lo, 1);
    Db_raw_put(mis_vo_si_hi_limit, c.hi, 1);
    Set_analog_tenths(40, c.v);
    Cal_eval_analog_output(1);
    EXPECT_EQ(Db_raw_get(anlg_current_value, 41), c.want);
  }
  // The override point in its state holds the output at the override value.
  Db_raw_put(mis_vo_digi_override_point, 22, 1);
  Db_raw_put(mis_vo_digi_override_state, 1, 1);
  Db_raw_put(mis_vo_digi_override_vdc, 750, 1);
  Set_digital(22, 1);
  Cal_eval_analog_output(1);
  EXPECT_EQ(Db_raw_get(anlg_current_value, 41), 750);
  Set_digital(22, 0);
  Cal_eval_analog_output(1);
  EXPECT_EQ(Db_raw_get(anlg_current_value, 41), 1000);
  // In manual override the output keeps its value.
  Db_raw_put(anlg_override_status, 5, 41);
  Set_analog_tenths(40, 200);
  Cal_eval_analog_output(1);
  EXPECT_EQ(Db_raw_get(anlg_current_value, 41), 1000);
}

// Pending points are evaluated in dependency order, and a point's change
// reaches its dependants in the same run; the points' bits are cleared.
TEST_F(CalOutputs, SchedulerRunsPendingEntriesInOrder) {
  Point(1, 4, 41, {{101, 0, 25}, {151, 0, 195}});
  Point(2, 4, 41, {{74, 4, -1}, {101, 0, 40}, {131, 0, 181, 247, 202}, {153, 0, 195}});
  Db_raw_put(cal_formula_units, 4, 1);
  Db_raw_put(cal_formula_units, 4, 2);
  Db_raw_put(cal_depend_order, 1, 1);
  Db_raw_put(cal_depend_order, 2, 2);
  Cal_bit_set(Db_elem_ptr(Db_parm_def(cal_recalc_per_calpt),
                          Db_elem_of(Db_parm_def(cal_recalc_per_calpt), 1, 1)),
              1);
  Db_raw_put(cal_last_sched_minute, NOW / 60);
  Mark(1);
  Cal_recalc_points();
  EXPECT_EQ(Value(1), 25);
  EXPECT_EQ(Value(2), 100);
  EXPECT_EQ(Status(2), 1);
  EXPECT_FALSE(Pending(1));
  EXPECT_FALSE(Pending(2));
  EXPECT_EQ(Db_raw_get(cal_last_change, 1), NOW);
  // The per-minute set comes in once the minute changes.
  Cal_bit_set(Db_elem_ptr(Db_parm_def(cal_recalc_per_minute), 0), 1);
  Db_raw_put(cal_point_value, 0, 2);
  Cal_recalc_points();
  EXPECT_EQ(Value(2), 0);
  Now(NOW + 60);
  Cal_recalc_points();
  EXPECT_EQ(Value(2), 100);
  EXPECT_EQ(Db_raw_get(cal_last_sched_minute), (NOW + 60) / 60);
}

// A new value is stamped, marks its dependants and reaches the board point
// that represents the point, with the point's calibration.
TEST_F(CalOutputs, ValueHookMirrorsIntoTheBoardPoint) {
  Board_point(2, 50);
  Board_point(0, 51);
  const parm_def* per = Db_parm_def(cal_recalc_per_calpt);
  Cal_bit_set(Db_elem_ptr(per, Db_elem_of(per, 7, 1)), 8 - 1);
  Db_raw_put(dbsy_cal_bp_index, 50, 7);
  Db_raw_put(dbsy_cal_node_type, 2, 7);
  Db_raw_put(anlg_calibration, -15, 50);
  ASSERT_EQ(Db_putval(200, cal_point_value, 7), DB_AOK);
  EXPECT_EQ(Db_raw_get(anlg_current_value, 50), 185);
  EXPECT_EQ(Db_raw_get(cal_last_change, 7), NOW);
  EXPECT_TRUE(Pending(8));
  Db_raw_put(anlg_override_status, 2, 50);
  ASSERT_EQ(Db_putval(300, cal_point_value, 7), DB_AOK);
  EXPECT_EQ(Db_raw_get(anlg_current_value, 50), 185);
  // A digital point takes 1 for any value but 0.
  Db_raw_put(dbsy_cal_bp_index, 51, 9);
  Db_raw_put(dbsy_cal_node_type, 0, 9);
  ASSERT_EQ(Db_putval(-40, cal_point_value, 9), DB_AOK);
  EXPECT_EQ(Db_raw_get(digi_current_value, 51), 1);
  ASSERT_EQ(Db_putval(0, cal_point_value, 9), DB_AOK);
  EXPECT_EQ(Db_raw_get(digi_current_value, 51), 0);
  // Settings of an output mark it.
  ASSERT_EQ(Db_putval(3, mis_ro_predelay, 2), DB_AOK);
  EXPECT_TRUE(Pending(98));
  ASSERT_EQ(Db_putfval(12.5f, mis_vo_si_hi_limit, 4), DB_AOK);
  EXPECT_TRUE(Pending(164));
}

}  // namespace
