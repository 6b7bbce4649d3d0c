// The schedule lines of the lighting zone status screen: the running or last
// schedule, the next one, building-hours schedules, wraps past midnight and
// the texts of a day without schedules.
#include <string>

#include "Mmi/get/schedule_lines.h"
#include "tests/Mmi/scr_fn_env.h"

namespace {

// Sets up schedules for one lighting zone and compares the status text made for a given minute of
// the day. Sched writes a schedule's times as hours and minutes in one number (2200 is 22:00),
// whereas Status takes the current time in minutes since midnight. Request 1 asks for the running
// or last schedule, request 3 for the next.
constexpr int Z = 2;

class ScheduleLines : public ScrFnTest {
 protected:
  void SetUp() override {
    ScrFnTest::SetUp();
    Db_raw_put(syst_mmiunits_time, 1);       // 24-hour times
    Db_raw_put(syst_current_bit_day, 0x01);  // Monday, no holiday
    Db_raw_put(syst_current_dow, 1);
  }
  void Sched(int i, int type, int on, int off, int days = 0x7F) {
    // The count only grows, so a test can call Sched again with the same number to redefine a
    // schedule.
    Db_raw_put(lite_num_of_scheds, std::max<int32_t>(i, Db_getval(lite_num_of_scheds, Z)), Z);
    Db_raw_put(lite_sched_type, type, Z, i);
    Db_raw_put(lite_sched_ontime, on, Z, i);
    Db_raw_put(lite_sched_offtime, off, Z, i);
    Db_raw_put(lite_sched_days, days, Z, i);
    Db_raw_put(lite_sched_hdays, 0, Z, i);
  }
  std::string Status(int request, int now_min) {
    Db_raw_put(syst_current_day_min, now_min);
    // The buffer starts with text, so an expected empty line proves that the function wrote it.
    char t[80] = "x";
    Format_light_schedule_status(t, sizeof t, Z, request);
    return t;
  }
};

TEST_F(ScheduleLines, ABuildingHoursScheduleStartsFromTheOpening) {
  Db_raw_put(syst_building_hours_open, 700, 1);
  Db_raw_put(syst_building_hours_closed, 2100, 1);
  // Type 11 counts from the building hours: 1:30 before 07:00 is 05:30, and 1:00 after 21:00 is
  // 22:00.
  Sched(1, 11, -130, 100);
  EXPECT_EQ(Status(1, 6 * 60), "Current :  05:30  To  22:00");
  EXPECT_EQ(Status(3, 5 * 60), "Next    :  05:30  To  22:00");
}

TEST_F(ScheduleLines, AScheduleOverMidnightRunsOnBothSides) {
  Sched(1, 10, 2200, 600);
  for (int now : {23 * 60, 5 * 60}) EXPECT_EQ(Status(1, now), "Current :  22:00  To  06:00") << now;
  EXPECT_EQ(Status(1, 12 * 60), "Previous:  22:00  To  06:00");  // ended this morning
  // Today is Monday, so with bit 0x02 alone the schedule neither runs nor counts as previous.
  Sched(1, 10, 2200, 600, 0x02);                                 // Tuesdays only
  EXPECT_EQ(Status(1, 12 * 60), "   No schedule active today");
}

TEST_F(ScheduleLines, ANextScheduleAfterMidnightIsMarked) {
  Db_raw_put(syst_building_hours_open, 2300, 1);
  Db_raw_put(syst_building_hours_closed, 2330, 1);
  // 23:00 + 1:30 and 23:30 + 2:00 both pass midnight, so both times carry the (T).
  Sched(1, 11, 130, 200);  // 00:30 tomorrow to 01:30 tomorrow
  EXPECT_EQ(Status(3, 12 * 60), "Next    :  00:30(T)  To  01:30(T)");
}

TEST_F(ScheduleLines, AHolidayWithoutSchedulesSaysSo) {
  Db_raw_put(syst_current_bit_day, 0x0201);
  EXPECT_EQ(Status(1, 600), " Holiday - No schedule active today");
  EXPECT_EQ(Status(3, 600), "");
}

// Schedules 1 and 2 both end at 08:00 and the one starting later wins; 3 and 4 both start at 14:00
// and the one ending earlier wins.
TEST_F(ScheduleLines, TiesGoToTheLaterPreviousAndTheEarlierNext) {
  Sched(1, 10, 600, 800);
  Sched(2, 10, 700, 800);
  Sched(3, 10, 1400, 1500);
  Sched(4, 10, 1400, 1600);
  EXPECT_EQ(Status(1, 12 * 60), "Previous:  07:00  To  08:00");
  EXPECT_EQ(Status(3, 12 * 60), "Next    :  14:00  To  15:00");
}

TEST_F(ScheduleLines, ALineOfNoScheduleIsEmpty) {
  char t[80] = "";
  Format_sched_line(t, sizeof t, SCHED_CURRENT, 0, 60, 120);
  EXPECT_EQ(std::string(t), "");
}

}  // namespace
