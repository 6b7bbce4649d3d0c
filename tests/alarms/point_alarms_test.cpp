// Generic point alarms and the supervision of the store's other units.
#include "alarm_env.h"

namespace {

// The point tests write an input value, link an alarm row to the point and run Check_point_alarms.
// They call Run_pending_tasks before reading events or log entries, while the trip timer can be
// read straight after the check. Rows count from 0 when configured and from 1 when read, so row 0
// is index 1 of the acfg values.
class PointAlarms : public AlarmTest {
 protected:
  // Makes row r, with limit 40.0, the only row of analog point p: count 1, and the row number in
  // the first slot.
  static void Analog_row(int p, int r) {
    Config_row(r, 73, 2, 2, 40.0, 0, 0);
    Db_putval(1, anlg_alarm_count, IDX_BPINDEX, p);
    Db_putval(r, almm_anlg_alarm_index, p, 1);
  }
};

TEST_F(PointAlarms, AnAnalogInputAboveItsLimitRaises) {
  Analog_input(4, 45.2f);
  Analog_row(4, 0);
  Check_point_alarms();
  Run_pending_tasks();
  ASSERT_EQ(Events_of('L'), 1);
  EXPECT_EQ(Db_getval(alog_status, 1), 1);
  EXPECT_EQ(Db_getfval(alog_trip_value, 1), 45.2f);
  Db_putfval(39.0f, anlg_current_value, IDX_BPINDEX, 4);
  Check_point_alarms();
  Run_pending_tasks();
  EXPECT_EQ(Db_getval(alog_status, 1), 0);
}

TEST_F(PointAlarms, PointsOutsideTheirScheduleOrUnconfiguredAreNotChecked) {
  Analog_input(4, 45.2f);
  Analog_row(4, 0);
  Db_putval(1, syst_current_dow);
  Db_putval(1, acfg_sched_days, 1);   // Sundays only
  Db_putval(30, acfg_trip_timer, 1);  // a running delay keeps counting
  // 39.0 is below the limit, so a check of this row would end the delay; a timer still at 30 shows
  // the row was skipped.
  Db_putfval(39.0f, anlg_current_value, IDX_BPINDEX, 4);
  Check_point_alarms();
  EXPECT_EQ(Db_getval(acfg_trip_timer, 1), 30);
  Db_putval(127, acfg_sched_days, 1);
  Check_point_alarms();
  EXPECT_EQ(Db_getval(acfg_trip_timer, 1), TRIP_IDLE);
  // Allocated but without an address: not checked.
  Analog_input(6, 50.0f);
  Db_raw_put(dbsy_anlg_si_bdpt_num, 0, 6);
  Analog_row(6, 1);
  Check_point_alarms();
  Run_pending_tasks();
  EXPECT_EQ(Events_of('L'), 0);
}

// A digital point is checked once per role it is configured in; count rows
// are left to the transition counting of that role (8 outputs, 11 inputs).
TEST_F(PointAlarms, DigitalPointsByRoleAndCompareKind) {
  // With both roles, compare 8 still raises: the output leaves it to its counting, but the input
  // checks it.
  const struct {
    bool output, input;
    int compare;
    bool raised;
  } cases[] = {
      {true, false, 8, false},  {false, true, 8, true}, {true, false, 11, true},
      {false, true, 11, false}, {true, true, 8, true},  {true, true, 6, true},
      {false, false, 6, false},
  };
  int r = 0;
  for (const auto& c : cases) {
    const int p = 10 + r;
    Db_raw_put(dbsy_digi_ro_bdpt_num, c.output ? 301 : BP_FREE, p);
    Db_raw_put(dbsy_digi_oi_bdpt_num, c.input ? 401 : BP_FREE, p);
    Db_putval(1, digi_current_value, IDX_BPINDEX, p);
    Config_row(r, 79, 2, c.compare, 0, 0, 0);
    Db_putval(1, digi_alarm_count, IDX_BPINDEX, p);
    Db_putval(r, almm_digi_alarm_index, p, 1);
    Check_point_alarms();
    Run_pending_tasks();
    EXPECT_EQ(Db_getval(acfg_in_log, r + 1) == 1, c.raised)
        << c.output << c.input << " compare " << c.compare;
    // Takes the point out of later passes, so each case judges only its own row and point.
    Db_putval(0, digi_alarm_count, IDX_BPINDEX, p);
    ++r;
  }
}

TEST_F(PointAlarms, UnitSupervisionOnTheEleventhRound) {
  this_QX_addr = 0;
  Db_putval(2, alms_host_cnt_physical);
  Db_putval(2, syst_num_of_velkors);
  Db_putval(0x80, syst_address_of_velkor, 1);  // unit 0 answers
  Db_putval(0x02, syst_address_of_velkor, 2);  // unit 2 does not
  Db_putval(2, alms_host_comm_error, 3);
  auto raised = [] { return Db_getval(alms_host_comm_error_stat, 3) == 1; };
  Db_putval(600, syst_current_on_sec);
  // Four calls make one supervision round, so 48 calls are 12 rounds, one more than a raise needs
  // once operation exceeds 600 s.
  for (int k = 0; k < 4 * 12; ++k) Check_point_alarms();
  Run_pending_tasks();
  EXPECT_FALSE(raised()) << "before 600 s of operation";
  // Restarts the round count, so the rounds above do not bring the raise forward.
  Point_alarms_reset();
  Db_putval(601, syst_current_on_sec);
  for (int round = 1; round <= 11; ++round) {
    for (int k = 0; k < 4; ++k) Check_point_alarms();
    Run_pending_tasks();
    EXPECT_EQ(raised(), round == 11) << round;
  }
  Db_putval(0x82, syst_address_of_velkor, 2);  // answers again
  for (int k = 0; k < 4; ++k) Check_point_alarms();
  Run_pending_tasks();
  EXPECT_EQ(Db_getval(alms_host_comm_error_stat, 3), 2);
  // Only the unit with address 0 supervises.
  this_QX_addr = 1;
  Point_alarms_reset();
  // Silent again for 12 rounds, long enough for a raise if this unit supervised; the state left at
  // 2 does not count as raised.
  Db_putval(0x02, syst_address_of_velkor, 2);
  for (int k = 0; k < 4 * 12; ++k) Check_point_alarms();
  Run_pending_tasks();
  EXPECT_FALSE(raised());
}

}  // namespace
