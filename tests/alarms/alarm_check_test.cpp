#include <gtest/gtest.h>

#include <cstring>
#include <string>

#include "Database/engine/db.h"
#include "Database/engine/dict.h"
#include "Database/pnums.h"
#include "alarms/alarm_check.h"
#include "control/refr/refr_ctx.h"
#include "platform/log.h"
#include "slib/monitor.h"

namespace {

class AlarmCheck : public ::testing::Test {
 protected:
  void SetUp() override {
    std::memset(db_image, 0, db_image_size);
    iPcMon = 0;
    Log_capture(true);
    Log_capture_take();
  }
  void TearDown() override {
    iPcMon = 0;
    Log_capture(false);
  }
};

TEST_F(AlarmCheck, CycleCountWithinTheWindow) {
  const uint16_t row = 4;  // parameter index 5
  Db_putval(10, acfg_time_count, row + 1);
  Db_putval(1, acfg_time_unit, row + 1);  // minutes: 600 s
  int32_t times[99] = {};
  uint8_t cursor = 0;
  int count = 0;
  auto event = [&](int32_t now) {
    Db_putval(now, syst_current_day_sec);
    count = Alarm_cycle_count(row, static_cast<uint8_t>(count), &cursor, times);
    return count;
  };
  EXPECT_EQ(event(1000), 1);
  EXPECT_EQ(event(1300), 2);
  EXPECT_EQ(event(1700), 2);  // 1000 is 700 s back
  EXPECT_EQ(event(1900), 3);  // 1300 is exactly 600 s back and stays
  EXPECT_EQ(cursor, 4);
  EXPECT_EQ(event(1900), 4);  // a second event in the same second is not a day old

  // Over midnight: an entry later than now is from the day before.
  std::memset(times, 0, sizeof times);
  cursor = 0;
  count = 0;
  EXPECT_EQ(event(86300), 1);
  EXPECT_EQ(event(100), 2);   // 200 s later
  EXPECT_EQ(event(500), 3);   // 86300 is exactly 600 s back
  EXPECT_EQ(event(1000), 2);  // now 1100 s back
}

TEST_F(AlarmCheck, CycleCountRingOfNine) {
  const uint16_t row = 0;
  Db_putval(81, acfg_lookup, row + 1);
  Db_putval(1, acfg_time_count, row + 1);
  Db_putval(2, acfg_time_unit, row + 1);  // one hour
  int32_t times[99] = {};
  uint8_t cursor = 8;
  Db_putval(500, syst_current_day_sec);
  times[7] = 400;
  EXPECT_EQ(Alarm_cycle_count(row, 1, &cursor, times), 2);
  EXPECT_EQ(cursor, 0);  // wraps after slot 8
  // From slot 0 the walk looks at slot 8 next.
  Db_putval(600, syst_current_day_sec);
  EXPECT_EQ(Alarm_cycle_count(row, 2, &cursor, times), 3);
  EXPECT_EQ(times[0], 600);
  // Full ring: the count stays at its size and old entries drop out.
  uint8_t c2 = 0;
  int32_t t2[99] = {};
  Db_putval(0, acfg_lookup, row + 1);
  Db_putval(7200, syst_current_day_sec);
  EXPECT_EQ(Alarm_cycle_count(row, 99, &c2, t2), 1);  // the 98 others are at 0: > 1 h back
}

TEST_F(AlarmCheck, FindActiveSchedule) {
  Set_current_group(2);
  Set_current_circuit(3);
  Db_putval(3, rfct_shut_num_of_scheds, 2, 3);
  // 1: weekdays 08:00-12:00; 2: Sunday only, all day round midnight; 3:
  // holidays 22:00-06:00.
  Db_putval(800, rfct_shut_on_time, 2, 3, 1);
  Db_putval(1200, rfct_shut_off_time, 2, 3, 1);
  Db_putval(0x3E, rfct_shut_days, 2, 3, 1);
  Db_putval(1000, rfct_shut_on_time, 2, 3, 2);
  Db_putval(1000, rfct_shut_off_time, 2, 3, 2);
  Db_putval(0x01, rfct_shut_days, 2, 3, 2);
  Db_putval(2200, rfct_shut_on_time, 2, 3, 3);
  Db_putval(600, rfct_shut_off_time, 2, 3, 3);
  Db_putval(0x04, rfct_shut_hdays, 2, 3, 3);
  auto at = [&](int bit_day, int hhmm, bool holidays = true) {
    Db_putval(bit_day, syst_current_bit_day);
    Db_putval(hhmm, syst_current_time);
    return Find_active_schedule(dims, rfct_shut_num_of_scheds, rfct_shut_on_time,
                                rfct_shut_off_time, rfct_shut_days, holidays ? rfct_shut_hdays : 0);
  };
  EXPECT_EQ(at(0x02, 800), 1);     // Monday, at the on time
  EXPECT_EQ(at(0x02, 1200), 0);    // the off time is outside
  EXPECT_EQ(at(0x01, 300), 2);     // on = off: all day
  EXPECT_EQ(at(0x0402, 2300), 3);  // holiday bit 2 in the high byte
  EXPECT_EQ(at(0x0402, 500), 3);
  EXPECT_EQ(at(0x0402, 700), 0);
  EXPECT_EQ(at(0x0402, 2300, false), 0);
  Db_putval(0, rfct_shut_num_of_scheds, 2, 3);
  EXPECT_EQ(at(0x02, 800), 0);
}

}  // namespace
