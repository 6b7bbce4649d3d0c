// The schedule model: lighting schedules (standard, relative with the
// day-before and day-after rules, holidays), the night setback and the global
// schedule groups with their input combinations.
#include "lite_env.h"

namespace {

using Schedules = LiteTest;

// Each row rewrites the same single schedule, so rows don't depend on each other. An overnight
// window is judged by the current day alone: with only Monday in the mask, 22:00 to 06:00 covers
// Monday's early morning and late evening, but not Tuesday 01:00. Ends are exclusive (06:00 and
// 21:15 are already off), except for an end carried into the next day: 23:00 plus 2:00 is still
// active at 01:00 and off at 01:01.
TEST_F(Schedules, LightingSchedules) {
  struct {
    const char* what;
    int open, close;
    // Type 10 takes on and off as clock times; type 11 takes them as signed hhmm offsets from
    // opening and closing, so opening 00:30 with -100 starts at 23:30 the day before. In days, bit
    // 0 is Sunday, which makes 2 Monday and 32 Friday.
    int type, on, off, days;
    int dow, now;
    bool active;
  } cases[] = {
      {"standard overnight, Monday evening", 700, 2100, 10, 2200, 600, 2, 1, 2200, true},
      {"standard overnight, Monday 23:59", 700, 2100, 10, 2200, 600, 2, 1, 2359, true},
      {"standard overnight, Monday morning", 700, 2100, 10, 2200, 600, 2, 1, 0, true},
      {"standard overnight, Monday 05:59", 700, 2100, 10, 2200, 600, 2, 1, 559, true},
      {"standard overnight, Monday 06:00", 700, 2100, 10, 2200, 600, 2, 1, 600, false},
      {"standard overnight, not Tuesday morning", 700, 2100, 10, 2200, 600, 2, 2, 100, false},
      {"relative -30/+15 at 06:29", 700, 2100, 11, -30, 15, 127, 3, 629, false},
      {"relative -30/+15 at 06:30", 700, 2100, 11, -30, 15, 127, 3, 630, true},
      {"relative -30/+15 at 21:14", 700, 2100, 11, -30, 15, 127, 3, 2114, true},
      {"relative -30/+15 at 21:15", 700, 2100, 11, -30, 15, 127, 3, 2115, false},
      {"Sunday's start on Saturday 23:29", 30, 2100, 11, -100, 0, 1, 6, 2329, false},
      {"Sunday's start on Saturday 23:30", 30, 2100, 11, -100, 0, 1, 6, 2330, true},
      {"Sunday's start not on Friday", 30, 2100, 11, -100, 0, 1, 5, 2330, false},
      {"Friday's end on Saturday 00:00", 700, 2300, 11, 0, 200, 32, 6, 0, true},
      {"Friday's end on Saturday 01:00", 700, 2300, 11, 0, 200, 32, 6, 100, true},
      {"Friday's end on Saturday 01:01", 700, 2300, 11, 0, 200, 32, 6, 101, false},
      {"Friday's end not on Sunday", 700, 2300, 11, 0, 200, 32, 7, 30, false},
  };
  Zone(1, 1);
  lite_ctx.lite_zone = 1;
  for (const auto& c : cases) {
    SCOPED_TRACE(c.what);
    // All weekdays get the same hours, so in the day-before and day-after rows only the day mask
    // tells neighbouring days apart.
    Hours(c.open, c.close);
    Schedule(1, 1, c.type, c.on, c.off, c.days);
    Day(c.dow, c.now);
    EXPECT_EQ(Lite_schedule(lite_ctx.lite_zone), c.active ? 1 : 0);
  }
  // The first active schedule is the one reported.
  Hours(700, 2100);
  // Schedule also sets the zone's schedule count to its index, so they must be added in ascending
  // order for all three to count. At 11:30 the second and third are both active, and the lower
  // number is returned.
  Schedule(1, 1, 10, 800, 900);
  Schedule(1, 2, 10, 1000, 1200);
  Schedule(1, 3, 10, 1100, 1300);
  Day(1, 1130);
  EXPECT_EQ(Lite_schedule(lite_ctx.lite_zone), 2);
}

TEST_F(Schedules, Holidays) {
  Zone(1, 1);
  lite_ctx.lite_zone = 1;
  Hours(700, 2100);
  Db_putval(1000, syst_hol_open_time, 2);
  Db_putval(1200, syst_hol_close_time, 2);
  Db_putval(3, syst_current_dow);
  // Holiday n sits at bit 7 + n, above the seven weekday bits. From here on only At may move the
  // clock, because Day would overwrite this with a weekday bit.
  Db_raw_put(syst_current_bit_day, 0x0200);  // holiday 2, no weekday bit
  EXPECT_EQ(Get_bit_day_number(), 2);
  // Relative: the holiday's hours.
  Schedule(1, 1, 11, 0, 0, 127, 255);
  At(959);
  EXPECT_EQ(Lite_schedule(lite_ctx.lite_zone), 0);
  At(1000);
  EXPECT_EQ(Lite_schedule(lite_ctx.lite_zone), 1);
  At(1200);
  EXPECT_EQ(Lite_schedule(lite_ctx.lite_zone), 0);
  // Standard: only through the holiday mask.
  Schedule(1, 1, 10, 900, 1300, 127, 0x01);
  At(1100);
  EXPECT_EQ(Lite_schedule(lite_ctx.lite_zone), 0);
  // Bit n - 1 of the holiday mask stands for holiday n: 0x02 admits holiday 2, while 0x01 above
  // did not, although its weekday mask was full.
  Schedule(1, 1, 10, 900, 1300, 127, 0x02);
  EXPECT_EQ(Lite_schedule(lite_ctx.lite_zone), 1);
  // Two holidays: number 0, the weekday's hours, only holiday masks apply.
  Db_raw_put(syst_current_bit_day, 0x0600);
  EXPECT_EQ(Get_bit_day_number(), 0);
  // 0x0600 sets holidays 2 and 3, and 0x04 matches holiday 3. The mask is thus still compared with
  // both day bits, even though the holiday number is 0; 0x01 below matches neither.
  Schedule(1, 1, 11, 0, 0, 127, 0x04);
  At(800);
  EXPECT_EQ(Lite_schedule(lite_ctx.lite_zone), 1);  // 07:00..21:00 of Wednesday
  At(1000 + 1100);
  EXPECT_EQ(Lite_schedule(lite_ctx.lite_zone), 0);
  Schedule(1, 1, 11, 0, 0, 127, 0x01);
  At(800);
  EXPECT_EQ(Lite_schedule(lite_ctx.lite_zone), 0);
}

TEST_F(Schedules, NightSetbackHasNoDayBeforeRule) {
  Zone(1, 1);
  lite_ctx.lite_zone = 1;
  Hours(30, 2100);
  // Opening 00:30 less one hour gives 23:30 on Saturday, yet the setback stays off then and is
  // found active only on Sunday itself, until closing time.
  Db_putval(11, lite_nsb_sched_type, 1);
  Db_putval(-100, lite_nsb_sched_ontime, 1);
  Db_putval(0, lite_nsb_sched_offtime, 1);
  Db_putval(1, lite_nsb_sched_days, 1);  // Sunday
  Day(6, 2330);
  EXPECT_FALSE(Lite_nsb_schedule(lite_ctx.lite_zone));  // a lighting schedule would be active here
  Day(7, 1000);
  EXPECT_TRUE(Lite_nsb_schedule(lite_ctx.lite_zone));
  Day(7, 2100);
  EXPECT_FALSE(Lite_nsb_schedule(lite_ctx.lite_zone));
  // With type 10 the same two fields are read as clock times, so the offsets have to be replaced
  // along with the type.
  Db_putval(10, lite_nsb_sched_type, 1);
  Db_putval(2200, lite_nsb_sched_ontime, 1);
  Db_putval(600, lite_nsb_sched_offtime, 1);
  Day(7, 2300);
  EXPECT_TRUE(Lite_nsb_schedule(lite_ctx.lite_zone));
  Day(7, 1000);
  EXPECT_FALSE(Lite_nsb_schedule(lite_ctx.lite_zone));
}

class GlobalSchedules : public LiteTest {
 protected:
  // Sets up group g as confirmed with one schedule. The group count is only ever raised, so
  // setting up a lower group again keeps the higher ones in use.
  static void Group(int g, int usage, int ctrl, int type, int on, int off) {
    if (Db_getval(gsp_count) < g) Db_putval(g, gsp_count);
    Db_putval(1, gsp_confirmed, g);
    Db_putval(usage, gsp_usage, g);
    Db_putval(0, gsp_def_auto_stagger, g);  // the on times as set, not spread
    Db_putval(ctrl, gsp_sched_ctrl, g);
    Db_putval(1, gsp_sched_num, g);
    Db_putval(type, gsp_sched_type, g, 1);
    Db_putval(on, gsp_sched_ontime, g, 1);
    Db_putval(off, gsp_sched_offtime, g, 1);
  }
  // Global_schedules does its work on one call in four, so four calls in a row give exactly one
  // evaluation and leave the call count at the same phase.
  static void Evaluate() {
    for (int i = 0; i < 4; i++) Global_schedules();
  }
  // k selects the value: 1 is the group's result, 2 the state of its input, 3 the state of its
  // schedule.
  static int Active(int g, int k) { return Db_getval(gsp_active, g, k); }
};

TEST_F(GlobalSchedules, DefrostWindowAndHeldStart) {
  Hours(700, 2100);
  // With usage 4 the off time of 0 plays no part: the group is active for the start minute and the
  // one after it, 02:00 and 02:01, and off at 02:02.
  Group(1, 4, 0, 10, 200, 0);
  Group(2, 0, 0, 11, -800, 0);  // relative: would start at 23:00 the day before
  const struct {
    int now, defrost, relative;
  } cases[] = {{159, 0, 1}, {200, 1, 1}, {201, 1, 1}, {202, 0, 1}, {2059, 0, 1}, {2100, 0, 0}};
  for (const auto& c : cases) {
    SCOPED_TRACE(c.now);
    At(c.now);
    Evaluate();
    EXPECT_EQ(Active(1, 1), c.defrost);
    EXPECT_EQ(Active(2, 1), c.relative);
  }
  At(2300);
  Evaluate();
  EXPECT_EQ(Active(2, 3), 0);  // held at 00:00, not wrapped to 23:00
}

TEST_F(GlobalSchedules, WorksOnEveryFourthCall) {
  Group(1, 0, 0, 10, 0, 0);  // the whole day
  for (int call = 1; call <= 8; call++) {
    // The marker 7 is no result the evaluation gives here, so finding it afterwards shows that
    // this call wrote nothing.
    Db_raw_put(gsp_active, 7, 1, 1);
    Global_schedules();
    EXPECT_EQ(Active(1, 1), call % 4 == 0 ? 1 : 7) << call;
  }
}

// Control 0 follows the schedule, 1 the input, 2 needs both and 3 takes either. An unconfirmed
// group has schedule state 2. That becomes the result under 0, and under 2 with the input on; 1
// ignores it, and 3 then follows the input alone.
TEST_F(GlobalSchedules, ControlCombinations) {
  Input(gsp_oi_bpidx, 41, 1);
  At(1200);
  struct {
    int ctrl;
    bool confirmed, sched_on, input;
    int result, input_state, sched_state;
  } cases[] = {
      // -1: not written (stays at 9).
      {0, true, true, false, 1, 9, 1},  {0, true, false, true, 0, 9, 0},
      {0, false, true, true, 2, 9, 2},  {1, true, true, false, 0, 0, 9},
      {1, false, false, true, 1, 1, 9}, {2, true, true, true, 1, 1, 1},
      {2, true, true, false, 0, 0, 1},  {2, false, true, true, 2, 1, 2},
      {3, true, false, true, 1, 1, 0},  {3, true, false, false, 0, 0, 0},
      {3, false, false, true, 1, 1, 2}, {3, false, false, false, 0, 0, 2},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(testing::Message() << "ctrl " << c.ctrl << " confirmed " << c.confirmed
                                    << " sched " << c.sched_on << " input " << c.input);
    // At 12:00 a start of 11:00 puts the clock inside the window and 13:00 puts it before, with
    // the end at 14:00 in both cases.
    Group(1, 0, c.ctrl, 10, c.sched_on ? 1100 : 1300, 1400);
    // This must follow Group, which sets the group to confirmed each time.
    Db_putval(c.confirmed, gsp_confirmed, 1);
    Set_digital(41, c.input);
    // Both states are preset to 9 for each row, so one that the control mode leaves unwritten
    // shows as 9 and not as the previous row's value.
    Db_raw_put(gsp_active, 9, 1, 2);
    Db_raw_put(gsp_active, 9, 1, 3);
    Evaluate();
    EXPECT_EQ(Active(1, 1), c.result);
    EXPECT_EQ(Active(1, 2), c.input_state);
    EXPECT_EQ(Active(1, 3), c.sched_state);
  }
  EXPECT_EQ(Gsp_input_state(2), 0);  // a group without an input
}

}  // namespace
