/*
 * Checks date and time records against second counts since 1970, validity rules, text layouts,
 * BCD, the unit clock with its offset, and two small helpers for ticks and log lines. Records are
 * built by hand and mostly compared byte for byte, so the weekday counts as well. Tests that read
 * the time first switch the platform clock to a virtual one, which makes their results exact.
 * Clock, offset, unit type and links are global state: the fixture restores them after its tests,
 * while plain tests that change them must put them back themselves.
 */
#include <gtest/gtest.h>

#include <cstdlib>
#include <cstring>
#include <ctime>
#include <string>

#include "platform/clock.h"
#include "platform/log.h"
#include "slib/datetime.h"
#include "slib/tasks.h"

namespace {

// Splits the full year into two bytes, so 2009 becomes century 20 and year 9. Nothing is checked,
// which lets the tests build impossible dates. The weekday is not worked out from the date: a test
// that compares whole records has to pass it, with Monday as 1 and Sunday as 7.
date_time Dt(int y, int mo, int d, int h = 0, int mi = 0, int s = 0, int wd = 0) {
  date_time dt{};
  dt.second = static_cast<uint8_t>(s);
  dt.minute = static_cast<uint8_t>(mi);
  dt.hour = static_cast<uint8_t>(h);
  dt.day = static_cast<uint8_t>(d);
  dt.month = static_cast<uint8_t>(mo);
  dt.year = static_cast<uint8_t>(y % 100);
  dt.weekday = static_cast<uint8_t>(wd);
  dt.century = static_cast<uint8_t>(y / 100);
  return dt;
}

// Leaves the host clock, the unit offset and the links as it found them.
class DateTimeClock : public ::testing::Test {
 protected:
  // GoogleTest runs this even after a fatal assertion in the test body, so a failed test doesn't
  // hand its virtual clock, offset or links to the next one.
  void TearDown() override {
    Clock_use_virtual(false);
    Clock_set_offset_secs(0);
    unit_clock_offset = 0;
    datetime_link = {};
    unit_type = QX;
  }
};

TEST(DateTime, SecsOfDateKnownInstants) {
  struct Case {
    date_time dt;
    uint32_t secs;
  } cases[] = {
      {Dt(1970, 1, 1), 0u},
      {Dt(2000, 2, 29), 951782400u},
      {Dt(2000, 3, 1), 951868800u},
      {Dt(1999, 12, 31, 23, 59, 59), 946684799u},
      {Dt(2009, 3, 29, 14, 5, 7), 1238335507u},
      {Dt(2099, 12, 31, 23, 59, 59), 4102444799u},
  };
  for (const Case& c : cases) {
    EXPECT_EQ(Secs_of_date(&c.dt), c.secs)
        << int(c.dt.century) * 100 + c.dt.year << "-" << int(c.dt.month);
  }
}

TEST(DateTime, DateOfSecsEnds) {
  date_time dt;
  // The fill pattern makes a byte that the conversion fails to write show up in the comparison of
  // the whole record.
  memset(&dt, 0x5A, sizeof dt);
  Date_of_secs(&dt, 0);
  const date_time epoch = Dt(1970, 1, 1, 0, 0, 0, 4);
  EXPECT_EQ(memcmp(&dt, &epoch, sizeof dt), 0);

  Date_of_secs(&dt, 951782400u);
  const date_time leap = Dt(2000, 2, 29, 0, 0, 0, 2);
  EXPECT_EQ(memcmp(&dt, &leap, sizeof dt), 0);

  Date_of_secs(&dt, MAX_DATE_SECS);
  const date_time last = Dt(2099, 12, 31, 23, 59, 59, 4);
  EXPECT_EQ(memcmp(&dt, &last, sizeof dt), 0);

  // 4102444800 is one second past the last valid instant, 2099-12-31 23:59:59. From there up to
  // the largest 32-bit value the result is an all-zero record, not a wrapped or clamped date.
  for (uint32_t beyond : {4102444800u, 0xFFFFFFFFu}) {
    memset(&dt, 0x5A, sizeof dt);
    Date_of_secs(&dt, beyond);
    const uint8_t zeros[8] = {};
    EXPECT_EQ(memcmp(&dt, zeros, 8), 0) << beyond;
  }
}

// Every day of the range (at a varying time of day) against the C library's
// calendar, which knows nothing of the unit's shortcuts, and back again.
TEST(DateTime, DateOfSecsMatchesCalendarAndRoundTrips) {
  // The step is one day, one hour and seven seconds, so hour, minute and second vary along with
  // the date: the second sample is 1970-01-02 01:00:07.
  for (uint64_t s = 0; s <= MAX_DATE_SECS; s += 86400 + 3607) {
    const uint32_t secs = static_cast<uint32_t>(s);
    date_time dt;
    Date_of_secs(&dt, secs);
    const time_t t = static_cast<time_t>(secs);
    tm ref{};
    ASSERT_TRUE(gmtime_r(&t, &ref));
    ASSERT_EQ(dt.second, ref.tm_sec) << secs;
    ASSERT_EQ(dt.minute, ref.tm_min) << secs;
    ASSERT_EQ(dt.hour, ref.tm_hour) << secs;
    ASSERT_EQ(dt.day, ref.tm_mday) << secs;
    ASSERT_EQ(dt.month, ref.tm_mon + 1) << secs;
    ASSERT_EQ(dt.century * 100 + dt.year, ref.tm_year + 1900) << secs;
    // The C library counts Sunday as 0, the record as 7; the other weekdays agree.
    ASSERT_EQ(dt.weekday, ref.tm_wday == 0 ? 7 : ref.tm_wday) << secs;
    ASSERT_EQ(Check_date(&dt), 1) << secs;
    ASSERT_EQ(Secs_of_date(&dt), secs);
  }
}

// Covers both ends of the range 1970 to 2099, leap days, and each field just past its limit, such
// as hour 24 or April 31.
TEST(DateTime, CheckDate) {
  struct Case {
    date_time dt;
    int valid;
  } cases[] = {
      {Dt(1970, 1, 1), 1},
      {Dt(2096, 2, 29), 1},
      {Dt(2000, 2, 29), 1},
      {Dt(2099, 12, 31, 23, 59, 59), 1},
      {Dt(1969, 12, 31, 23, 59, 59), 0},
      {Dt(2001, 2, 29), 0},
      {Dt(2001, 1, 1, 24), 0},
      {Dt(2001, 1, 1, 0, 60), 0},
      {Dt(2001, 1, 1, 0, 0, 60), 0},
      {Dt(2001, 0, 1), 0},
      {Dt(2001, 13, 1), 0},
      {Dt(2001, 1, 0), 0},
      {Dt(2001, 4, 31), 0},
      {Dt(2001, 2, 30), 0},
      {Dt(2100, 1, 1), 0},
      {Dt(1899, 1, 1), 0},
  };
  for (const Case& c : cases)
    EXPECT_EQ(Check_date(&c.dt), c.valid)
        << int(c.dt.century) * 100 + c.dt.year << "-" << int(c.dt.month) << "-" << int(c.dt.day)
        << " " << int(c.dt.hour) << ":" << int(c.dt.minute) << ":" << int(c.dt.second);
  // The year byte is set directly because Dt reduces it modulo 100. Century 20 with year 100 must
  // be refused rather than read as 2100.
  date_time odd = Dt(2001, 1, 1);
  odd.year = 100;
  EXPECT_EQ(Check_date(&odd), 0);
  EXPECT_EQ(Check_date(nullptr), 0);
  // An invalid record has no seconds.
  const date_time bad = Dt(2001, 2, 29);
  EXPECT_EQ(Secs_of_date(&bad), 0u);
}

TEST(DateTime, FormatStyles) {
  // On the 12-hour clock both hours print as 02, so only the AM or PM mark tells these two records
  // apart.
  const date_time pm = Dt(2009, 3, 29, 14, 5, 7, 7);
  const date_time am = Dt(2009, 3, 29, 2, 0, 0, 7);
  // A time_format of 0 gives the 12-hour clock and 1 the 24-hour clock. The meaning of date_format
  // depends on the style: 5 puts the day first in style 81 but the month first in style 91.
  // Unknown styles give an empty text, and the unknown date format 9 in style 40 gives the same
  // layout as 0.
  struct Case {
    date_time dt;
    int style, date_format, time_format;
    const char* text;
  } cases[] = {
      {Dt(2009, 3, 29, 0, 5), 8, 0, 0, "12:05 AM"},
      {Dt(2009, 3, 29, 12, 5), 8, 0, 0, "12:05 PM"},
      {Dt(2009, 3, 29, 0, 5), 8, 0, 1, "00:05"},
      {pm, 6, 0, 0, "02:05"},
      {pm, 6, 0, 1, "14:05"},
      {pm, 7, 0, 0, "02:05PM"},
      {pm, 7, 0, 1, "14:05  "},
      {pm, 10, 0, 0, "02:05:07PM"},
      {pm, 10, 0, 1, "14:05:07"},
      {pm, 15, 0, 1, "03/29/09 14:05"},
      {pm, 15, 0, 0, "03/29/09 02:05P"},
      {pm, 15, 2, 0, "29/03/09 02:05P"},
      {pm, 15, 3, 1, "29/03/09 14:05"},
      {pm, 16, 0, 0, "03/29/09 02:05PM"},
      {pm, 17, 1, 0, "03/29/09 02:05 PM"},
      {am, 17, 0, 0, "03/29/09 02:00 AM"},
      {pm, 18, 0, 0, "03/29/09 02:05:07P"},
      {pm, 18, 0, 1, "03/29/09 14:05:07"},
      {pm, 20, 2, 0, "29/03/09 02:05:07 PM"},
      {am, 40, 1, 0, "03/29/2009                   02:00:00 AM"},
      {pm, 40, 0, 1, "03/29/09                        14:05:07"},
      {pm, 40, 2, 0, "29/03/09                     02:05:07 PM"},
      {pm, 40, 3, 1, "29/03/2009                      14:05:07"},
      {pm, 40, 9, 1, "03/29/09                        14:05:07"},
      {pm, 41, 0, 0, "03/29/09 02:05:07 PM"},
      {pm, 41, 3, 1, "29/03/2009 14:05:07"},
      {pm, 41, 1, 0, "03/29/2009 02:05:07 PM"},
      {pm, 81, 0, 0, "03/29/09"},
      {pm, 81, 1, 0, "03/29/09"},
      {pm, 81, 2, 0, "29/03/09"},
      {pm, 81, 5, 0, "29/03/09"},
      {pm, 91, 4, 0, "29/03"},
      {pm, 91, 5, 0, "03/29"},
      {pm, 91, 0, 0, ""},
      {pm, 210, 0, 0, "03/29 02PM"},
      {pm, 210, 2, 1, "29/03 14"},
      {pm, 9, 0, 0, ""},
      {pm, -1, 0, 0, ""},
  };
  // The last text made is kept for the next call of the same second and form:
  // each case twice in a row, and the table twice, each case after another.
  for (int pass = 0; pass < 2; pass++)
    for (const Case& c : cases)
      for (int again = 0; again < 2; again++) {
        char text[DATE_TEXT_SIZE];
        // With the buffer prefilled, the cases that expect an empty text pass only if the call
        // writes the terminator itself.
        memset(text, 'x', sizeof text);
        Format_date_time(text, &c.dt, c.style, c.date_format, c.time_format);
        EXPECT_STREQ(text, c.text) << "style " << c.style << " date " << c.date_format << " time "
                                   << c.time_format << " pass " << pass << " again " << again;
        // Style 40 fills the gap between date and time with spaces to a fixed width. A
        // ten-character date and an eleven-character time, for example, leave 19 spaces.
        if (c.style == 40) {
          EXPECT_EQ(strlen(text), 40u);
        }
      }
  // One field of the date changed is a new text.
  char text[DATE_TEXT_SIZE];
  Format_date_time(text, &pm, 41, 3, 1);
  // The weekday is left out because style 41 doesn't print it, so changing it would give the same
  // text.
  for (uint8_t date_time::*field :
       {&date_time::second, &date_time::minute, &date_time::hour, &date_time::day,
        &date_time::month, &date_time::year, &date_time::century}) {
    date_time other = pm;
    other.*field = static_cast<uint8_t>(other.*field + 1);
    Format_date_time(text, &other, 41, 3, 1);
    EXPECT_STRNE(text, "29/03/2009 14:05:07");
    // Formatting the original again checks the change in the other direction, and leaves its text
    // as the last one made, so the next altered record differs from it in a single field.
    Format_date_time(text, &pm, 41, 3, 1);
    EXPECT_STREQ(text, "29/03/2009 14:05:07");
  }
}

TEST(DateTime, FormatOfGarbageRecordStaysInBuffer) {
  date_time dt;
  memset(&dt, 0xFF, sizeof dt);
  for (int style : {6, 7, 8, 10, 15, 16, 17, 18, 20, 40, 41, 81, 91, 210}) {
    for (int df = 0; df <= 5; ++df) {
      // The eight extra bytes hold a marker just past the promised size. A text that is too long
      // either fails the length check or overwrites the marker.
      char text[DATE_TEXT_SIZE + 8];
      memset(text, 'x', sizeof text);
      Format_date_time(text, &dt, style, df, 0);
      EXPECT_LT(strlen(text), static_cast<size_t>(DATE_TEXT_SIZE)) << style;
      EXPECT_EQ(text[DATE_TEXT_SIZE], 'x');
    }
  }
}

// Selector 64 gives the time alone, 129 the date alone and 0 both. The return value is the text
// length without the terminator: 8 + 1 + 8 = 17 for both.
TEST(DateTime, FormatClock) {
  const date_time dt = Dt(2009, 3, 29, 14, 5, 7, 7);
  char text[DATE_TEXT_SIZE];
  EXPECT_EQ(Format_clock(&dt, 64, text), 8);
  EXPECT_STREQ(text, "14:05:07");
  EXPECT_EQ(Format_clock(&dt, 129, text), 8);
  EXPECT_STREQ(text, "03/29/09");
  EXPECT_EQ(Format_clock(&dt, 0, text), 17);
  EXPECT_STREQ(text, "14:05:07 03/29/09");
}

TEST(DateTime, Bcd) {
  EXPECT_EQ(Bcd_to_bin(0x59), 59);
  EXPECT_EQ(Bcd_to_bin(0x00), 0);
  EXPECT_EQ(Bin_to_bcd(59), 0x59);
  EXPECT_EQ(Bin_to_bcd(7), 0x07);
  // Two BCD digits in a byte reach no further than 99, so the round trip stops there.
  for (int v = 0; v <= 99; ++v) EXPECT_EQ(Bcd_to_bin(Bin_to_bcd(static_cast<uint8_t>(v))), v);
}

TEST_F(DateTimeClock, PcClockFollowsHostAndUnitOffset) {
  const date_time start = Dt(2009, 3, 29, 14, 5, 7);
  Clock_use_virtual(true, Secs_of_date(&start));
  date_time now;
  Get_pc_clock(&now);
  const date_time want = Dt(2009, 3, 29, 14, 5, 7, 7);
  EXPECT_EQ(memcmp(&now, &want, sizeof now), 0);
  // A null record stands for the current clock, here still the virtual start time.
  EXPECT_EQ(Secs_of_date(nullptr), Secs_of_date(&start));

  // Setting the clock moves only the unit's offset; the host keeps its time.
  const date_time later = Dt(2010, 1, 2, 3, 4, 5);
  EXPECT_EQ(Set_date_time(&later), 1);
  // Both counts are widened before subtracting, because a difference of unsigned 32-bit values
  // could not go negative.
  EXPECT_EQ(Clock_offset_secs(), int64_t(Secs_of_date(&later)) - int64_t(Secs_of_date(&start)));
  Get_date_time(&now);
  EXPECT_EQ(Secs_of_date(&now), Secs_of_date(&later));
  // 61 seconds carry 03:04:05 over to 03:05:06, which shows that the clock keeps running after it
  // was set.
  Clock_advance_ms(61000);
  Get_date_time(&now);
  EXPECT_EQ(now.minute, 5);
  EXPECT_EQ(now.second, 6);

  // A refused record leaves the clock alone.
  const int64_t offset = Clock_offset_secs();
  const date_time bad = Dt(2001, 2, 29);
  EXPECT_EQ(Set_date_time(&bad), 0);
  EXPECT_EQ(Set_pc_clock(&bad), 0);
  EXPECT_EQ(Clock_offset_secs(), offset);
}

TEST_F(DateTimeClock, RemoteWindowSeesUnitClock) {
  const date_time start = Dt(2009, 3, 29, 14, 5, 7);
  Clock_use_virtual(true, Secs_of_date(&start));
  unit_clock_offset = 3600;
  date_time now;
  Get_pc_clock(&now);
  EXPECT_EQ(now.hour, 14) << "the unit role ignores the offset";

  // In the JX role the offset is subtracted from the host time: 14:05:07 less 3600 seconds is
  // 13:05:07.
  unit_type = JX;
  Get_pc_clock(&now);
  const date_time want = Dt(2009, 3, 29, 13, 5, 7, 7);
  EXPECT_EQ(memcmp(&now, &want, sizeof now), 0);

  unit_clock_offset = 0;
  Get_pc_clock(&now);
  EXPECT_EQ(now.hour, 14);
}

TEST_F(DateTimeClock, SystemDateFromClockParameters) {
  datetime_link.read_clock_params = [](clock_params* p) {
    p->year = 2012;
    p->month = 7;
    p->day = 4;
    // Hour and minute share one decimal number, 1731 for 17:31, while min_sec supplies the
    // seconds.
    p->time = 1731;
    p->min_sec = 45;
    return true;
  };
  date_time dt;
  memset(&dt, 0, sizeof dt);
  // The parameters carry no weekday, so the caller's value has to survive the call. 6 is
  // deliberately not the real weekday of that date, a Wednesday.
  dt.weekday = 6;
  Get_system_date(&dt);
  const date_time want = Dt(2012, 7, 4, 17, 31, 45, 6);
  EXPECT_EQ(memcmp(&dt, &want, sizeof dt), 0);

  char text[DATE_TEXT_SIZE];
  // A null record makes the formatter fetch the system date itself, through the same link.
  Format_date_time(text, nullptr, 17, 0, 0);
  EXPECT_STREQ(text, "07/04/12 05:31 PM");

  // Without the parameters, the PC clock stands in for them.
  datetime_link.read_clock_params = nullptr;
  const date_time start = Dt(2011, 5, 6, 7, 8, 9);
  Clock_use_virtual(true, Secs_of_date(&start));
  Format_date_time(text, nullptr, 41, 1, 1);
  EXPECT_STREQ(text, "05/06/2011 07:08:09");
}

TEST(DateTime, UtcSecsToHostZone) {
  const char* old = getenv("TZ");
  // The value is copied because a later setenv may invalidate the pointer from getenv. After that,
  // the pointer only tells whether TZ was set at all.
  const std::string saved = old ? old : "";
  // With the host zone at UTC, the one-hour shift of the link is the only one left in the result.
  setenv("TZ", "UTC0", 1);
  tzset();
  datetime_link.utc_of_local = [](uint32_t s) { return s - 3600; };
  const date_time local = Dt(2009, 3, 29, 14, 5, 7);
  date_time dt;
  Date_of_utc_secs(Secs_of_date(&local), &dt);
  const date_time want = Dt(2009, 3, 29, 13, 5, 7, 7);  // a Sunday: 7, not 0
  EXPECT_EQ(memcmp(&dt, &want, sizeof dt), 0);
  datetime_link.utc_of_local = nullptr;
  if (old) setenv("TZ", saved.c_str(), 1);
  else unsetenv("TZ");
  // The C library has to reread TZ after the restore, or later tests would keep running in UTC.
  tzset();
}

TEST(DateTime, TickCountIsHundredsOfMs) {
  Clock_use_virtual(true, 0);
  Clock_set_virtual_tick(12345);
  EXPECT_EQ(Tick_count(), 123u);
  // The tick rounds down: 12345 ms gives 123, and 55 ms more lands exactly on 12400, the first
  // moment that counts as 124.
  Clock_advance_ms(55);
  EXPECT_EQ(Tick_count(), 124u);
  Clock_use_virtual(false);
}

TEST(DateTime, LogTextInt) {
  Log_capture(true);
  Log_capture_take();
  Log_text_int("count", -12);
  // The label must come out literally; used as a format string, its %d would swallow the number.
  Log_text_int("50%d", 3);
  EXPECT_EQ(Log_capture_take(), "count -12\n50%d 3\n");
  Log_capture(false);
}

}  // namespace
