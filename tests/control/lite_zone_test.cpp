// The lighting task's start-up and the zone pass: relay wants of schedule and
// photocell, the override cascade, the panel circuits and the zone hooks.
#include "lite_env.h"

namespace {

class LiteZone : public LiteTest {
 protected:
  void SetUp() override {
    LiteTest::SetUp();
    Zone(1, 2);
    lite_ctx.lite_interval = 3;
    for (int r = 1; r <= LITE_RELAYS; r++) {
      Db_putval(11, lite_demand_limit_level, 1, r);
      Db_putval(11, lite_demand_limit_emer_level, 1, r);
    }
  }
  static void Whole_day(int z = 1) { Schedule(z, 1, 10, 0, 0); }
};

TEST_F(LiteZone, StartStepsAndTicks) {
  Db_putval(0, lite_num_of_zones);
  Db_putval(5, lite_zone_status, 1);
  Db_putval(1, lite_num_of_panels);
  Db_putval(1 * 8 + 1, lite_powerlink_zone, 1, 1);
  Db_putval(1, lite_powerlink_ovr, 1, 1);
  Db_putval(0, lite_zone_type, 1);
  Send_start(LITE_TASK_ID);
  EXPECT_EQ(lite_ctx.light_init_message_count, 1);
  EXPECT_EQ(lite_ctx.lite_timer, 0);
  Send_start(LITE_TASK_ID);
  EXPECT_EQ(lite_ctx.light_init_message_count, 2);
  ASSERT_GT(lite_ctx.lite_timer, 0);
  EXPECT_EQ(Timer_remaining(lite_ctx.lite_timer), 100);
  // No zones: the ticks only re-arm the timer, the panels are left alone.
  Run_seconds(20);
  EXPECT_EQ(Timer_remaining(lite_ctx.lite_timer) > 0, true);
  EXPECT_EQ(State(), 5);
  EXPECT_EQ(Db_getval(lite_powerlink_state, 1, 1), 0);
  Send_start(LITE_TASK_ID);
  EXPECT_EQ(lite_ctx.light_init_message_count, 3);
  EXPECT_EQ(Timer_remaining(lite_ctx.lite_timer), 0);
  Db_putval(1, lite_num_of_zones);
  Whole_day();
  Run_seconds(20);
  EXPECT_EQ(State(), 5);  // stopped
  Send_start(LITE_TASK_ID);
  EXPECT_EQ(lite_ctx.light_init_message_count, 2);
  Run_seconds(11);
  EXPECT_EQ(State(), 0);
  EXPECT_EQ(Db_getval(lite_powerlink_state, 1, 1), 1);
}

TEST_F(LiteZone, ScheduleAndPhotocellWants) {
  Sensor(lite_inside_photo, 61, 1);
  Db_putval(1, lite_photo_type, 1);
  Db_putval(40, lite_photo_trip_lvl, 1, 1);
  Db_putval(40, lite_photo_trip_lvl, 1, 2);
  Db_putval(5, lite_photo_range, 1);
  // Schedule or photocell: dark enough without a schedule.
  const struct {
    float light;
    int relay;
  } steps[] = {{36.0f, 0}, {34.9f, 1}, {44.9f, 1}, {45.0f, 0}, {40.0f, 0}, {34.0f, 1}};
  for (const auto& s : steps) {
    SCOPED_TRACE(s.light);
    Set_analog(61, s.light);
    Passes(1);
    EXPECT_EQ(Relay(1, 1), s.relay);
    EXPECT_EQ(State(), s.relay ? 0 : 1);
  }
  // Schedule and photocell: no schedule keeps the relays off however dark,
  // also inside the fail-safe window.
  Db_putval(1, lite_cntl_mthd, 1);
  Db_putval(1, lite_failsafe_enable, 1);
  Db_putval(1100, lite_failsafe_sched_ontime, 1);
  Db_putval(1300, lite_failsafe_sched_offtime, 1);
  Set_analog(61, 0.0f);
  Passes(1);
  EXPECT_EQ(Relay(1, 1), 0);
  EXPECT_EQ(State(), 1);
  // With the schedule the fail-safe window counts as dark in full daylight.
  Whole_day();
  Set_analog(61, 90.0f);
  Passes(1);
  EXPECT_EQ(Relay(1, 1), 1);
  At(1300);
  Passes(1);
  EXPECT_EQ(Relay(1, 1), 0);
  // Without a photocell the schedule alone decides.
  Db_putval(0, lite_photo_type, 1);
  Passes(1);
  EXPECT_EQ(Relay(1, 2), 1);
  EXPECT_EQ(State(), 0);
}

TEST_F(LiteZone, DemandLimitReplacesManualOn) {
  Whole_day();
  Db_putval(2, lite_demand_limit_unit, 1);  // unit 3
  Db_putval(3, lite_demand_limit_level, 1, 2);
  Db_putval(2, lite_demand_limit_emer_level, 1, 2);
  Db_putval(2, lite_zone_status, 1);
  const struct {
    int step, state, relay1;
  } steps[] = {{2, 2, 1}, {3, 8, 0}, {1, 0, 1}, {0x82, 8, 0}, {0x81, 0, 1}};
  for (const auto& s : steps) {
    SCOPED_TRACE(s.step);
    Db_putval(s.step, dlim_current_step, 3);
    Passes(1);
    EXPECT_EQ(State(), s.state);
    EXPECT_EQ(Relay(1, 1), s.relay1);  // every relay off while shed
    EXPECT_EQ(Db_getval(lite_relay_status, 1, 2) & 2, s.state == 8 ? 2 : 0);
  }
  // A zone that follows no unit keeps no shed bit.
  Db_putval(3, dlim_current_step, 3);
  Passes(1);
  Db_putval(10, lite_demand_limit_unit, 1);
  Passes(1);
  EXPECT_EQ(State(), 0);
  EXPECT_EQ(Db_getval(lite_relay_status, 1, 2), 1);
}

TEST_F(LiteZone, OverrideSwitchHoldsInPassIntervals) {
  Input(lite_switch_override, 41, 1);
  Db_putval(1, lite_override_switch_enabl, 1);
  const struct {
    int hhmm;
    uint32_t seconds;
  } holds[] = {{1, 60}, {2000, 72000}};  // 20:00 outlasts a 16-bit countdown
  for (const auto& h : holds) {
    SCOPED_TRACE(h.hhmm);
    Db_putval(h.hhmm, lite_override_interval, 1);
    Set_digital(41, 1);
    Passes(1);
    EXPECT_EQ(State(), 4);
    EXPECT_EQ(Relay(1, 2), 1);
    Set_digital(41, 0);
    const uint32_t passes = h.seconds / lite_ctx.lite_interval;
    Passes(static_cast<int>(passes) - 1);
    EXPECT_EQ(State(), 4);
    Passes(1);
    EXPECT_EQ(State(), 1);
    EXPECT_EQ(Relay(1, 2), 0);
  }
}

TEST_F(LiteZone, BurglarInputNeedsItsPreDelay) {
  Input(lite_burglar_override, 42);
  Db_putval(1, lite_override_burglar_enabl, 1);
  Db_putval(1, lite_burglar_predelay_interval, 1);
  // After a program start the countdown has run out: at once.
  Set_digital(42, 1);
  Passes(1);
  EXPECT_EQ(State(), 5);
  Set_digital(42, 0);
  Passes(1);
  EXPECT_EQ(State(), 1);
  // Shorter than the pre-delay: nothing; the pre-delay restarts after it.
  Set_digital(42, 1);
  Passes(20);
  EXPECT_EQ(State(), 1);
  Set_digital(42, 0);
  Passes(1);
  Set_digital(42, 1);
  Passes(20);
  EXPECT_EQ(State(), 1);
  Passes(1);
  EXPECT_EQ(State(), 5);
  EXPECT_EQ(Relay(1, 1), 1);
}

TEST_F(LiteZone, TimedOnEndsInTheSamePass) {
  Whole_day();
  Db_putval(1000, syst_current_tot_sec);
  Db_putval(30, lite_timed_on_count, 1);
  Db_putval(0, lite_timed_on_unit, 1);
  Db_putval(9, lite_zone_status, 1);  // the hook sets the end: 1030
  EXPECT_EQ(Db_getval(lite_timed_on_stop, 1), 1030);
  Passes(10);  // 1000 .. 1027
  EXPECT_EQ(State(), 9);
  Passes(1);
  EXPECT_EQ(State(), 0);
  EXPECT_EQ(Db_getval(lite_timed_on_stop, 1), 0);
  // Already past when the pass sees it: 0 or 1 in that pass.
  Db_raw_put(lite_zone_status, 9, 1);
  Db_putval(5, lite_timed_on_stop, 1);
  Db_putval(0, lite_num_of_scheds, 1);
  Passes(1);
  EXPECT_EQ(State(), 1);
}

TEST_F(LiteZone, FireAndShutdown) {
  Whole_day();
  Input(lite_fire_override, 43);
  Input(lite_shutdown_input, 44, 1);
  Db_putval(1, lite_override_fire_enabl, 1);
  Db_putval(1, lite_shutdown_input_enabl, 1);
  Db_putval(1, lite_shtdwn_predelay_interval, 1);
  Set_digital(43, 1);
  Passes(1);
  EXPECT_EQ(State(), 6);
  Set_digital(43, 0);
  // Untimed shutdown: 14 while the input is on (at once after a start).
  Set_digital(44, 1);
  Passes(1);
  EXPECT_EQ(State(), 14);
  EXPECT_EQ(Relay(1, 1), 0);
  Set_digital(44, 0);
  Passes(1);
  EXPECT_EQ(State(), 0);
  // Timed shutdown: after the pre-delay of 60 s, then 14 for its duration
  // (00:01) after the input went off.
  Db_putval(1, lite_timed_shutdown_enable, 1);
  Db_putval(1, lite_duration_interval, 1);
  Set_digital(44, 1);
  Passes(20);
  EXPECT_EQ(State(), 0);
  Passes(1);
  EXPECT_EQ(State(), 14);
  Set_digital(44, 0);
  Passes(19);
  EXPECT_EQ(State(), 14);
  Passes(1);
  EXPECT_EQ(State(), 0);
  EXPECT_EQ(lite_ctx.lite_shutdown_latched[1], 0);
}

TEST_F(LiteZone, PanelCircuits) {
  Zone(1, 2, 2);
  Zone(2, 1, 2);
  Db_putval(0, lite_zone_type, 1);
  Db_putval(2, lite_zone_type, 2);
  Whole_day(1);
  Whole_day(2);
  Db_putval(1, lite_num_of_panels);
  Db_putval(1, lite_num_of_cutlers);
  const struct {
    int code, ovr, state;
  } circuits[] = {
      {1 * 8 + 2, 0, 1},  // zone 1 relay 2
      {1 * 8 + 2, 2, 0},  // manual off
      {1 * 8 + 3, 1, 7},  // relay 3 of a 2-relay zone: skipped
      {2 * 8 + 1, 1, 7},  // zone 2 is of the other kind: skipped
      {3 * 8 + 1, 1, 7},  // zone 3 is not in use: skipped
      {7, 1, 7},          // codes 0..7 name no zone
  };
  for (int c = 1; c <= 6; c++) {
    Db_putval(circuits[c - 1].code, lite_powerlink_zone, 1, c);
    Db_putval(circuits[c - 1].ovr, lite_powerlink_ovr, 1, c);
    Db_raw_put(lite_powerlink_state, 7, 1, c);
  }
  Db_putval(2 * 8 + 1, lite_cutler_zone, 1, 1);
  Passes(1);
  for (int c = 1; c <= 6; c++)
    EXPECT_EQ(Db_getval(lite_powerlink_state, 1, c), circuits[c - 1].state) << c;
  EXPECT_EQ(Db_getval(lite_control_point, 1, 2), 1);
  EXPECT_EQ(Db_getval(lite_cutler_state, 1, 1), 1);
}

TEST_F(LiteZone, ZoneStatusHook) {
  Db_putval(1000, syst_current_tot_sec);
  Db_putval(1234, syst_current_time);
  const struct {
    int unit, count;
    int32_t stop;
  } timed[] = {{0, 30, 1030}, {1, 2, 1120}, {2, 1, 4600}};
  for (const auto& t : timed) {
    Db_putval(1, lite_zone_status, 1);
    Db_putval(t.unit, lite_timed_on_unit, 1);
    Db_putval(t.count, lite_timed_on_count, 1);
    Db_putval(9, lite_zone_status, 1);
    EXPECT_EQ(Db_getval(lite_timed_on_stop, 1), t.stop) << t.unit;
  }
  EXPECT_EQ(Db_getval(lite_zstat_last_on_time, 1), 1234);
  EXPECT_EQ(Db_getval(lite_zone_status_hist, 1), 1);
  const int cycles = Db_getval(lite_zstat_cyc_today, 1);
  Db_putval(1235, syst_current_time);
  Db_putval(14, lite_zone_status, 1);
  EXPECT_EQ(Db_getval(lite_zstat_last_off_time, 1), 1235);
  EXPECT_EQ(Db_getval(lite_zstat_cyc_today, 1), cycles + 1);
  EXPECT_EQ(Db_getval(lite_zone_status_hist, 1), 0);
  Db_putval(3, lite_zone_status, 1);  // off to off: no count
  EXPECT_EQ(Db_getval(lite_zstat_cyc_today, 1), cycles + 1);
}

}  // namespace
