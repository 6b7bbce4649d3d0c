// The hour that repeats when the clocks fall back, by the clock parameters'
// rule: the fall-back day itself, a fall-back before 01:00 reaching into the
// day before (across a month and a year), the last-weekday rule, and dates
// that are not dates.
#include "clock_test_env.h"

namespace {

using Dst_fall_back = Clock_test;

struct fb_rule {
  int enable, month, week, day, time;
};
struct fb_case {
  fb_rule rule;
  int year, month, day, hour, minute;
  bool in_hour;
  int weekday;  // stored into the record
};

TEST_F(Dst_fall_back, RepeatedHourByTheRule) {
  const fb_rule first_sun_oct_0200{1, 10, 1, 7, 200};
  const fb_rule last_sun_oct_0030{1, 10, 5, 7, 30};
  const fb_rule first_sun_nov_0030{1, 11, 1, 7, 30};
  const fb_rule first_sun_jan_0015{1, 1, 1, 7, 15};
  const fb_case cases[] = {
      {first_sun_oct_0200, 2009, 10, 4, 1, 30, true, 7},  // Sunday 2009-10-04
      {first_sun_oct_0200, 2009, 10, 4, 1, 0, true, 7},
      {first_sun_oct_0200, 2009, 10, 4, 0, 59, false, 7},
      {first_sun_oct_0200, 2009, 10, 4, 2, 0, false, 7},
      {first_sun_oct_0200, 2009, 10, 11, 1, 30, false, 7},  // second Sunday
      {first_sun_oct_0200, 2009, 10, 3, 1, 30, false, 6},   // Saturday
      {{0, 10, 1, 7, 200}, 2009, 10, 4, 1, 30, false, 7},   // disabled
      {last_sun_oct_0030, 2009, 10, 24, 23, 45, true, 6},   // the day before the last Sunday (25th)
      {last_sun_oct_0030, 2009, 10, 24, 23, 15, false, 6},
      {last_sun_oct_0030, 2009, 10, 25, 0, 15, true, 7},
      {last_sun_oct_0030, 2009, 10, 25, 0, 30, false, 7},
      {last_sun_oct_0030, 2009, 10, 17, 23, 45, false, 6},  // a Saturday a week early
      {first_sun_nov_0030, 2009, 10, 31, 23, 40, true, 6},  // the day before is in the month before
      {first_sun_nov_0030, 2009, 11, 7, 23, 40, false, 6},
      {first_sun_jan_0015, 2011, 12, 31, 23, 20, true, 6},  // and in the year before (2012-01-01)
      {first_sun_jan_0015, 2011, 12, 31, 23, 10, false, 6},
  };
  for (const fb_case& c : cases) {
    SCOPED_TRACE(testing::Message()
                 << c.year << "-" << c.month << "-" << c.day << " " << c.hour << ":" << c.minute);
    Put(syst_dst_enable, c.rule.enable);
    Put(syst_dst_fb_month, c.rule.month);
    Put(syst_dst_fb_week, c.rule.week);
    Put(syst_dst_fb_day, c.rule.day);
    Put(syst_dst_fb_time, c.rule.time);
    date_time t{0,
                static_cast<uint8_t>(c.minute),
                static_cast<uint8_t>(c.hour),
                static_cast<uint8_t>(c.day),
                static_cast<uint8_t>(c.month),
                static_cast<uint8_t>(c.year % 100),
                0,
                static_cast<uint8_t>(c.year / 100)};
    EXPECT_EQ(Dst_check_switch(&t), c.in_hour);
    EXPECT_EQ(t.weekday, c.weekday);
  }
}

TEST_F(Dst_fall_back, RecordsThatAreNotDatesAreNeverInTheHour) {
  Put(syst_dst_enable, 1);
  Put(syst_dst_fb_month, 10);
  Put(syst_dst_fb_week, 1);
  Put(syst_dst_fb_day, 7);
  Put(syst_dst_fb_time, 200);
  date_time zero{};  // what GETTIME shows for seconds past the last date
  EXPECT_FALSE(Dst_check_switch(&zero));
  EXPECT_EQ(zero.weekday, 0);
  date_time bad_day{0, 30, 1, 32, 10, 9, 3, 20};
  EXPECT_FALSE(Dst_check_switch(&bad_day));
  EXPECT_EQ(bad_day.weekday, 3);
  EXPECT_FALSE(Dst_check_switch(nullptr));
  // The last second a record can hold: no day after it to look at.
  Put(syst_dst_fb_month, 1);
  Put(syst_dst_fb_time, 30);
  date_time last{59, 59, 23, 31, 12, 99, 0, 20};
  EXPECT_FALSE(Dst_check_switch(&last));
  EXPECT_EQ(last.weekday, 4);  // 2099-12-31 is a Thursday
}

}  // namespace
