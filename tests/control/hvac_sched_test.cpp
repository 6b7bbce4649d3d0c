// Air-handler schedules, the night setbacks with their override input and
// the outside damper.
#include "hvac_env.h"

#include "control/hvac/hvac_timers.h"

namespace {

// Unit 1 on a Monday with the building open from 07:00 to 21:00; the relative schedules are
// reckoned from these hours.
class HvacSched : public HvacTest {
 protected:
  void SetUp() override {
    HvacTest::SetUp();
    Unit(1, 1);
    Db_putval(1, syst_current_dow);            // Monday
    Db_raw_put(syst_current_bit_day, 1 << 1);  // Monday's bit
    Db_putval(700, syst_building_hours_open, 1);
    Db_putval(2100, syst_building_hours_closed, 1);
  }
  // Sets the time both as minutes of the day and as hhmm, which must agree: 2230 becomes 22 * 60 +
  // 30 = 1350 minutes.
  static void At(int hhmm) {
    Db_putval(hhmm / 100 * 60 + hhmm % 100, syst_current_day_min);
    Db_putval(hhmm, syst_current_time);
  }
  // Cooling setback schedule s of unit 1.
  static void Cool_schedule(int s, int type, int on, int off, int days = 127) {
    // The schedule number also becomes the number of schedules, so several must be written in
    // ascending order; writing schedule 1 last would leave schedule 2 out.
    Db_putval(s, hvcl_nsetbk_num_of_scheds, 1);
    Db_putval(type, hvcl_nsetbk_sched_type, 1, s);
    Db_putval(on, hvcl_nsetbk_on_time, 1, s);
    Db_putval(off, hvcl_nsetbk_off_time, 1, s);
    Db_putval(days, hvcl_nsetbk_days, 1, s);
  }
  // Returns the number of the first active schedule, counted from 1, or 0 when none is active.
  static uint8_t Cool_in_schedule() {
    return Hvac_in_schedule(hvcl_nsetbk_sched_type, hvcl_nsetbk_num_of_scheds, hvcl_nsetbk_on_time,
                            hvcl_nsetbk_off_time, hvcl_nsetbk_days, hvcl_nsetbk_hdays);
  }
};

// Type 10 takes clock times and may run over midnight; type 11 takes offsets from opening and
// closing. With opening at 700, -100 starts at 600, and -800 would start before the day does, so
// it is active from midnight. The start belongs to the window and the end does not: 559 is inside
// 2200 to 600, 600 is outside. Day mask 2 is Monday's bit, 4 is not.
TEST_F(HvacSched, ScheduleWindows) {
  struct {
    const char* what;
    int type, on, off, days, now;
    bool active;
  } cases[] = {
      {"standard overnight, evening", 10, 2200, 600, 2, 2230, true},
      {"standard overnight, morning", 10, 2200, 600, 2, 559, true},
      {"standard overnight, day", 10, 2200, 600, 2, 600, false},
      {"standard, not today", 10, 2200, 600, 4, 2300, false},
      {"relative -100/0 at 05:59", 11, -100, 0, 127, 559, false},
      {"relative -100/0 at 06:00", 11, -100, 0, 127, 600, true},
      {"relative -100/0 at 20:59", 11, -100, 0, 127, 2059, true},
      {"relative -100/0 at 21:00", 11, -100, 0, 127, 2100, false},
      {"relative -800 starts at midnight", 11, -800, 0, 127, 0, true},
      {"relative -800 up to closing", 11, -800, 0, 127, 2059, true},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.what);
    Cool_schedule(1, c.type, c.on, c.off, c.days);
    At(c.now);
    EXPECT_EQ(Cool_in_schedule(), c.active ? 1 : 0);
  }
  // The first active schedule is reported; a holiday mask applies on a holiday.
  Cool_schedule(1, 10, 800, 900);
  Cool_schedule(2, 10, 1000, 1200);
  At(1100);
  EXPECT_EQ(Cool_in_schedule(), 2);
  // The default day mask 127 covers bits 0 to 6 and cannot match bit 10, so only the holiday mask
  // can make a schedule active here.
  Db_raw_put(syst_current_bit_day, 0x0400);  // holiday 3, no weekday bit
  EXPECT_EQ(Cool_in_schedule(), 2);          // holidays mask defaults to all
  // Schedule 1 keeps its holiday mask, but its window ended at 900, so at 1100 nothing is left.
  Db_putval(0, hvcl_nsetbk_hdays, 1, 2);
  EXPECT_EQ(Cool_in_schedule(), 0);
}

TEST_F(HvacSched, SetbackOffsets) {
  Cool_schedule(1, 10, 2200, 600);
  Db_putval(1, hvht_nsetbk_num_of_scheds, 1);
  Db_putval(2200, hvht_nsetbk_on_time, 1, 1);
  Db_putval(600, hvht_nsetbk_off_time, 1, 1);
  Db_putval(1, hvdh_nsetbk_num_of_scheds, 1);
  Db_putval(2200, hvdh_nsetbk_on_time, 1, 1);
  Db_putval(600, hvdh_nsetbk_off_time, 1, 1);
  At(2300);
  EXPECT_FLOAT_EQ(Hvac_cool_setback(), 5.0f);
  EXPECT_FLOAT_EQ(Hvac_heat_setback(), 5.0f);
  EXPECT_FLOAT_EQ(Hvac_dehum_setback(), 2.0f);  // humidity offset for dehumidify method 0
  // Method 2 takes the dewpoint offset instead of the humidity one.
  Db_putval(2, hvdh_cntl_mthd, 1);
  Db_putfval(3.5f, hvdh_dewpt_nsetbk_offset, 1);
  EXPECT_FLOAT_EQ(Hvac_dehum_setback(), 3.5f);
  EXPECT_EQ(Db_getval(hvcl_nsetbk_active, 1), 1);
  // The manager's override removes every setback.
  Db_putval(1, hvac_manager_override, 1);
  EXPECT_EQ(Hvac_cool_setback(), 0.0f);
  EXPECT_EQ(Hvac_heat_setback(), 0.0f);
  EXPECT_EQ(Hvac_dehum_setback(), 0.0f);
  // The active flags are written by the setback calls themselves, so they are read only after
  // those calls.
  EXPECT_EQ(Db_getval(hvcl_nsetbk_active, 1), 0);
  EXPECT_EQ(Db_getval(hvht_nsetbk_active, 1), 0);
  // With the override gone, the 0.0 below comes from the schedule: 1200 lies outside 2200 to 600.
  Db_putval(0, hvac_manager_override, 1);
  At(1200);
  EXPECT_EQ(Hvac_cool_setback(), 0.0f);
}

// The override input suspends the setback for its duration from the first
// run that sees it, even when it goes off earlier.
TEST_F(HvacSched, SetbackOverrideLastsItsDuration) {
  Cool_schedule(1, 10, 0, 0);  // the whole day
  Input(hvac_nsetbk_override, 21);
  Db_putval(1, hvcl_nsetbk_override_enable, 1);
  Db_putval(60, hvcl_nsetbk_override_dur, 1);
  Set_digital(21, 1);
  // This call both sees the input and starts the countdown, so it must come before the input is
  // switched off.
  EXPECT_EQ(Hvac_cool_setback(), 0.0f);
  Set_digital(21, 0);
  // Makes 3599 of the 3600 ticks, leaving one second in which the setback must still be suspended.
  for (int s = 1; s < 3600; s++) Hvac_tick_timers();
  EXPECT_EQ(Hvac_cool_setback(), 0.0f);
  Hvac_tick_timers();
  EXPECT_FLOAT_EQ(Hvac_cool_setback(), 5.0f);  // 3600 s later
  EXPECT_EQ(hvac_timers.unit[1].t[HCD_SETBACK_COOL], CD_STOPPED);
  // Longest override: 1439 minutes.
  Db_putval(1439, hvcl_nsetbk_override_dur, 1);
  Set_digital(21, 1);
  EXPECT_EQ(Hvac_cool_setback(), 0.0f);
  // 1439 * 60 is 86340 seconds, more than a 16-bit counter could hold.
  EXPECT_EQ(hvac_timers.unit[1].t[HCD_SETBACK_COOL], 1439u * 60u);
}

TEST_F(HvacSched, DamperStatusAndOutput) {
  Db_putval(1, hvdm_damper_enabled, 1);
  Relay(hvdm_outside_damper, 1, 1);
  Db_putval(1, hvdm_num_of_scheds, 1);
  Db_putval(800, hvdm_sched_on_time, 1, 1);
  Db_putval(1800, hvdm_sched_off_time, 1, 1);
  // Starts from the status expected outside the schedule, so the 2 below shows that Hvac_damper
  // changed it.
  Db_putval(3, hvac_damper_status, 1);
  At(900);
  Hvac_damper();
  EXPECT_EQ(Db_getval(hvac_damper_status, 1), 2);
  // The status and the relay are handled in two steps: Hvac_damper decides, and this call switches
  // the output from the status.
  Hvac_damper_outputs();
  EXPECT_EQ(Digital(1), 1);
  // Ambient lockout at 35.0 with a 2.0 outside deadband: below 33.0 only.
  Db_putval(1, hvdm_amb_lockout_enable, 1);
  Db_putfval(2.0f, hvac_outside_deadband);
  // The deadband is set in the working state as well as in the database, because the damper check
  // is called directly here without a control run.
  hvac_state.hvac_outside_db = 2.0f;
  Sensor(glob_outside_air_temp, 2);
  struct {
    float outside;
    // The limit has no memory: 33.0 opens the damper again straight after 32.9 locked it, and 20.0
    // locks it again.
    int status;
  } cases[] = {{32.9f, 4}, {33.0f, 2}, {20.0f, 4}, {40.0f, 2}};
  for (const auto& c : cases) {
    SCOPED_TRACE(c.outside);
    Set_analog(2, c.outside);
    Hvac_damper();
    EXPECT_EQ(Db_getval(hvac_damper_status, 1), c.status);
    Hvac_damper_outputs();
    EXPECT_EQ(Digital(1), c.status == 2 ? 1 : 0);
  }
  // A manual override decides while it lasts.
  Override(1, 1, 1);
  Hvac_damper();
  EXPECT_EQ(Db_getval(hvac_damper_status, 1), 1);
  // A second argument of 0 ends the override, so the schedule decides again; 1900 is past its end
  // at 1800, which gives status 3.
  Override(1, 0, 1);
  At(1900);
  Hvac_damper();
  EXPECT_EQ(Db_getval(hvac_damper_status, 1), 3);
}

}  // namespace
