// Alarm detection: rounding, compare kinds, trip delays and the events they
// send, fixed-alarm reports.
#include "Database/engine/alarm_ids.h"
#include "alarm_env.h"

namespace {

// Drives Alarm_check, Alarm_report, Alarm_second_tick and Alarm_in_schedule against settings each
// test writes itself. A configured alarm is found through its point's index map, compared with its
// configuration row, timed by that row's trip timer and sent as a message. Delivery goes through
// the task queue, so Run_pending_tasks must run before events() can show it. Rows count from 0 in
// Config_row and in the index maps, while the database fields take the row plus one.
class AlarmDetect : public AlarmTest {};

TEST_F(AlarmDetect, RoundsToTenthsHalfAwayFromZero) {
  // Half a tenth goes away from zero on both sides: -0.05 is -0.5 tenths and gives -1, 2.25 is
  // 22.5 tenths and gives 23, while -0.04 ends at 0.
  const struct {
    double v;
    int32_t tenths;
  } cases[] = {{-0.04, 0}, {-0.05, -1}, {2.25, 23}, {45.2, 452}, {-12.34, -123}, {0.0, 0}};
  for (const auto& c : cases) EXPECT_EQ(Alarm_tenths(c.v), c.tenths) << c.v;
}

TEST_F(AlarmDetect, ValueAtTheSetpointRaisesNothing) {
  const int p = 5;
  // Both comparisons are strict and work on tenths: 40.04 becomes 400, equal to the setpoint, so
  // neither holds.
  for (int compare : {1, 2}) {  // below, above
    Config_row(3, 73, 2, compare, 40.0, 0, 0);
    Db_putval(3, almm_anlg_alarm_index, p, 1);
    EXPECT_FALSE(Alarm_check(alm_type::MON_ANLG_HI, p, 1, 0, 40.0)) << compare;
    EXPECT_FALSE(Alarm_check(alm_type::MON_ANLG_HI, p, 1, 0, 40.04)) << compare;  // rounds to 40.0
    EXPECT_EQ(Db_getval(acfg_trip_timer, 4), TRIP_IDLE);
  }
}

// The worked example: row r, compare 2, 40.0, one minute, level 2.
TEST_F(AlarmDetect, TripDelayRaisesAndTheValueClears) {
  // A row above 255 fills both row bytes of the message: 300 is 1 * 256 + 44.
  const int r = 300, p = 7;
  Config_row(r, 73, 2, 2, 40.0, 1, 1);
  Db_putval(r, almm_anlg_alarm_index, p, 1);
  const int32_t start = Alarm_now();
  EXPECT_TRUE(Alarm_check(alm_type::MON_ANLG_HI, p, 1, 0, 45.2));
  EXPECT_EQ(Db_getval(acfg_trip_timer, r + 1), 60);
  EXPECT_EQ(Db_getval(acfg_pend_start, r + 1), start);
  // The ticks only run the delay out: after 60 the timer is 0 and pend_start changes from the
  // start time to the mark 1. The event waits for the next check that still finds the condition
  // true.
  for (int s = 0; s < 60; ++s) Alarm_second_tick();
  EXPECT_EQ(Db_getval(acfg_trip_timer, r + 1), 0);
  EXPECT_EQ(Db_getval(acfg_pend_start, r + 1), 1);
  EXPECT_TRUE(events().empty());
  EXPECT_TRUE(Alarm_check(alm_type::MON_ANLG_HI, p, 1, 0, 45.2));
  Run_pending_tasks();
  ASSERT_EQ(events().size(), 1u);
  const msg_buf& m = events()[0];
  EXPECT_EQ(m.kind, MSG_ALARM);
  EXPECT_EQ(m.trans, 'L');
  EXPECT_EQ(m.cmdret, 2);
  EXPECT_EQ(m.len, 6);
  EXPECT_EQ(m.alarm, alarm_types[73].code);
  EXPECT_EQ(m.sndr, 1 * 256 + 215);  // generic points: the boolean-logic task
  // Class, raise flag, row in two bytes, then the value in tenths, high byte first: 0x01C4 is 452,
  // or 45.2.
  const uint8_t body[6] = {alarm_types[73].klass, 1, r >> 8, r & 255, 0x01, 0xC4};
  EXPECT_EQ(std::memcmp(m.body, body, 6), 0);
  EXPECT_EQ(Db_getval(alog_status, 1), 1);
  EXPECT_EQ(Db_getfval(alog_trip_value, 1), 45.2f);
  EXPECT_EQ(Db_getval(alog_count), 1);
  EXPECT_EQ(Db_getval(alog_cursor), 1);
  EXPECT_EQ(Db_getval(acfg_in_log, r + 1), 1);
  EXPECT_EQ(Db_getval(alog_config_index, 1), r);
  EXPECT_EQ(Db_getval(alog_lookup, 1), 73);
  // Still true: nothing more is sent.
  Alarm_check(alm_type::MON_ANLG_HI, p, 1, 0, 46.0);
  Run_pending_tasks();
  EXPECT_EQ(events().size(), 1u);
  // 39.0 is not above 40.0, so this one check sends the clear without a delay. acfg_in_log goes
  // from 1 to 2, and the timer and start time return to rest for the next trip.
  EXPECT_FALSE(Alarm_check(alm_type::MON_ANLG_HI, p, 1, 0, 39.0));
  Run_pending_tasks();
  ASSERT_EQ(events().size(), 2u);
  EXPECT_EQ(events()[1].body[1], 0);
  EXPECT_EQ(Db_getval(alog_status, 1), 0);
  EXPECT_NE(Db_getval(alog_secs_cleared, 1), 0);
  EXPECT_EQ(Db_getval(acfg_in_log, r + 1), 2);
  EXPECT_EQ(Db_getval(acfg_trip_timer, r + 1), TRIP_IDLE);
  EXPECT_EQ(Db_getval(acfg_pend_start, r + 1), 0);
}

TEST_F(AlarmDetect, FalseCheckWhilePendingGoesIdleWithoutEvent) {
  Config_row(0, 73, 2, 2, 40.0, 1, 1);
  Db_putval(0, almm_anlg_alarm_index, 2, 1);
  Alarm_check(alm_type::MON_ANLG_HI, 2, 1, 0, 41.0);
  EXPECT_EQ(Db_getval(acfg_trip_timer, 1), 60);
  // The delay needs an unbroken condition: one false check drops the pending 60 seconds, and since
  // nothing was raised, no clear is sent either.
  Alarm_check(alm_type::MON_ANLG_HI, 2, 1, 0, 39.0);
  Run_pending_tasks();
  EXPECT_EQ(Db_getval(acfg_trip_timer, 1), TRIP_IDLE);
  EXPECT_TRUE(events().empty());
}

TEST_F(AlarmDetect, CompareKindsTable) {
  // Compares 6, 7, 9, 10 and 12 treat the value as on or off, so the 5 under compare 9 is reported
  // as 10. Compare 8 wants more than acfg_cycles: 3 passes against 2, and 2 does not. Types 73 and
  // 81 report the value itself in tenths.
  const struct {
    int type, compare, value;
    bool cond;
    int tenths;  // value of the event
  } cases[] = {
      {79, 6, 1, true, 10}, {79, 6, 0, false, 0},   {80, 7, 0, true, 0},     {80, 7, 1, false, 0},
      {82, 9, 5, true, 10}, {83, 10, 0, true, 0},   {82, 12, 1, true, 10},   {81, 8, 3, true, 30},
      {81, 8, 2, false, 0}, {73, 0, 41, true, 410}, {73, 13, 41, true, 410}, {73, 3, 39, true, 390},
  };
  int r = 10;
  for (const auto& c : cases) {
    SCOPED_TRACE(testing::Message() << "type " << c.type << " compare " << c.compare);
    events().clear();
    Config_row(r, c.type, 3, c.compare, 40.0, 0, 0);
    Db_putval(2, acfg_cycles, r + 1);
    // The point is linked in both maps, so a case works whichever one its type looks in. Each case
    // has its own row, so no timer state carries over.
    Db_putval(r, almm_digi_alarm_index, 9, 1);
    Db_putval(r, almm_anlg_alarm_index, 9, 1);
    const bool cond = c.type == 73
                          ? Alarm_check(Alm_of_row(c.type), 9, 1, 0, static_cast<double>(c.value))
                          : Alarm_check(Alm_of_row(c.type), 9, 1, 0, c.value);
    EXPECT_EQ(cond, c.cond);
    Run_pending_tasks();
    ASSERT_EQ(events().size(), c.cond ? 1u : 0u);
    if (c.cond) {
      EXPECT_EQ((events()[0].body[4] << 8) | events()[0].body[5], c.tenths);
    }
    ++r;
  }
}

TEST_F(AlarmDetect, CountTypesRaiseAtOnceDespiteADelay) {
  Config_row(20, 25, 2, 8, 0, 10, 1);  // a 10-minute delay that does not apply
  Db_putval(3, acfg_cycles, 21);
  Db_putval(20, almr_comp_short_cycle, 1, 2);
  // Four against a limit of 3: a single check marks the delay as run out (pend_start 1) and raises
  // the alarm, with no ticks in between.
  EXPECT_TRUE(Alarm_check(alm_type::COMP_SHORT_CYCLE, 1, 2, 0, 4));
  EXPECT_EQ(Db_getval(acfg_pend_start, 21), 1);
  Run_pending_tasks();
  ASSERT_EQ(events().size(), 1u);
  EXPECT_EQ(events()[0].sndr, 256 + 205);
  EXPECT_EQ(Db_getval(alog_lookup, 1), 25);
  EXPECT_EQ(Db_getval(alog_arg1, 1), 0);  // indices come from the row's own acfg_arg
}

TEST_F(AlarmDetect, NothingWithoutAnActiveConfiguration) {
  // No row (65535), a row switched off by level 0 or 6, a fixed type, an unknown type.
  EXPECT_FALSE(Alarm_check(alm_type::MON_ANLG_HI, 4, 1, 0, 99.0));
  Config_row(1, 73, 0, 2, 40.0, 0, 0);
  Db_putval(1, almm_anlg_alarm_index, 4, 1);
  EXPECT_FALSE(Alarm_check(alm_type::MON_ANLG_HI, 4, 1, 0, 99.0));
  Db_putval(6, acfg_enable, 2);
  EXPECT_FALSE(Alarm_check(alm_type::MON_ANLG_HI, 4, 1, 0, 99.0));
  EXPECT_EQ(Db_getval(acfg_trip_timer, 2), TRIP_IDLE);
  EXPECT_FALSE(Alarm_check(alm_type::TEST_ALARM, 1, 0, 0, 1));
  EXPECT_FALSE(Alarm_check(Alm_of_row(247), 1, 0, 0, 1));
  EXPECT_FALSE(Alarm_check(Alm_of_row(-1), 1, 0, 0, 1));
  EXPECT_NE(Log_capture_take().find("alarm type 247 unknown"), std::string::npos);
  Run_pending_tasks();
  EXPECT_TRUE(events().empty());
}

TEST_F(AlarmDetect, RemoteWindowRoleChecksNothing) {
  Config_row(0, 73, 2, 2, 40.0, 0, 0);
  Db_putval(0, almm_anlg_alarm_index, 1, 1);
  unit_type = JX;
  EXPECT_FALSE(Alarm_check(alm_type::MON_ANLG_HI, 1, 1, 0, 50.0));
  Alarm_report(alm_type::TEST_ALARM, 1, 0, 0, 1);
  // The role is a global, so it is put back before the queue runs and before the next test.
  unit_type = QX;
  Run_pending_tasks();
  EXPECT_TRUE(events().empty());
  EXPECT_EQ(Db_getval(acfg_trip_timer, 1), TRIP_IDLE);
}

TEST_F(AlarmDetect, FixedReportsSendOnlyChanges) {
  Db_putval(2, alms_modem_fail);
  // Each step is judged against the state before it, starting from 0, so a repeated 1 or 0 sends
  // nothing. 255 sends an event too and leaves 2 in the status field.
  const struct {
    int state;
    bool sent;
  } steps[] = {{0, false}, {1, true}, {1, false}, {0, true}, {0, false}, {255, true}};
  for (const auto& s : steps) {
    const size_t before = events().size();
    Alarm_report(alm_type::MODEM_FAIL, 1, 0, 0, s.state);
    Run_pending_tasks();
    EXPECT_EQ(events().size() - before, s.sent ? 1u : 0u) << s.state;
  }
  const msg_buf& m = events()[0];
  EXPECT_EQ(m.trans, 'M');
  EXPECT_EQ(m.alarm, 555);
  EXPECT_EQ(m.sndr, 256 + 209);
  const uint8_t body[6] = {12, 1, 67, 1, 0, 0};
  EXPECT_EQ(std::memcmp(m.body, body, 6), 0);
  EXPECT_EQ(Db_getval(alms_modem_fail_stat), 2);
  // Level 0: nothing; the test alarm is the exception.
  Db_putval(0, alms_modem_fail);
  events().clear();
  Alarm_report(alm_type::MODEM_FAIL, 1, 0, 0, 1);
  Alarm_report(alm_type::TEST_ALARM, 1, 0, 0, 1);
  Run_pending_tasks();
  ASSERT_EQ(events().size(), 1u);
  EXPECT_EQ(events()[0].body[2], 72);
  EXPECT_EQ(Db_getval(alms_test_alarm_stat), 1);
}

TEST_F(AlarmDetect, DeviceAlarmsWaitWhileTheNetworkIsDown) {
  Db_putval(2, alms_io_comm_error, 3, 7);  // node type 2, node 7
  // A network status of 1 holds the report back, while 2 does not. The held report must not be
  // stored as the device's state, or the same report repeated below would count as no change and
  // stay unsent.
  Db_putval(1, alms_io_network_fail_stat);
  Alarm_report(alm_type::IO_COMM_ERROR, 3, 7, 0, 1);
  Run_pending_tasks();
  EXPECT_TRUE(events().empty());
  Db_putval(2, alms_io_network_fail_stat);
  Alarm_report(alm_type::IO_COMM_ERROR, 3, 7, 0, 1);
  Run_pending_tasks();
  EXPECT_EQ(events().size(), 1u);
}

TEST_F(AlarmDetect, SecondTickCountsOnlyLiveTimersAndStandsStillWhileSuspended) {
  Config_row(0, 73, 2, 2, 0, 0, 0);
  Config_row(1, 73, 0, 2, 0, 0, 0);  // off: its timer stands
  Db_putval(5, acfg_trip_timer, 1);
  Db_putval(5, acfg_trip_timer, 2);
  // The count goes in first because the hook on acfg_suspend turns it into the timer.
  Db_putval(1, acfg_suspend_time_count);
  Db_putval(1, acfg_suspend);  // hook: one minute
  EXPECT_EQ(Db_getval(acfg_suspend_timer), 1);
  for (int s = 0; s < 59; ++s) Alarm_second_tick();
  EXPECT_EQ(Db_getval(acfg_trip_timer, 1), 5);
  // The 60th second ends the suspension; five more ticks then take the live timer from 5 to 0.
  Alarm_second_tick();
  EXPECT_EQ(Db_getval(acfg_suspend), 0);
  for (int s = 0; s < 5; ++s) Alarm_second_tick();
  EXPECT_EQ(Db_getval(acfg_trip_timer, 1), 0);
  EXPECT_EQ(Db_getval(acfg_pend_start, 1), 1);
  EXPECT_EQ(Db_getval(acfg_trip_timer, 2), 5);
}

TEST_F(AlarmDetect, ScheduleWindows) {
  Db_putval(1, syst_current_dow);  // Monday: bit 1
  // The on time is inside the window and the off time outside; 2200 to 600 runs across midnight.
  // With equal times the day mask alone decides: 2 has bit 1 set for day 1, and 1 does not.
  const struct {
    int on, off, days, now;
    bool in;
  } cases[] = {
      {800, 1700, 127, 800, true},   {800, 1700, 127, 1700, false}, {2200, 600, 127, 300, true},
      {2200, 600, 127, 1200, false}, {1000, 1000, 2, 1234, true},   {1000, 1000, 1, 1234, false},
  };
  for (const auto& c : cases) {
    Db_putval(c.on, acfg_sched_on, 1);
    Db_putval(c.off, acfg_sched_off, 1);
    Db_putval(c.days, acfg_sched_days, 1);
    Db_putval(c.now, syst_current_time);
    EXPECT_EQ(Alarm_in_schedule(0), c.in) << c.on << "-" << c.off << " at " << c.now;
  }
}

}  // namespace
