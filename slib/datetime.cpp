/*
 * Converts between the date record, seconds since 1970 and display text, and reads and sets the
 * unit's clock. Host_date turns the platform's unit-local seconds into a record, and Get_pc_clock
 * takes off the remote offset where it applies. Raw_secs and Date_of_secs undo each other for
 * dates that Check_date accepts; Raw_secs checks nothing itself, so its callers check the record
 * before or the result after. A record of all zeros stands for no date and fails Check_date.
 * Format_date_time keeps its last text in a memo shared by its calls.
 */
#include "slib/datetime.h"

#include <cstdio>
#include <cstring>
#include <ctime>

#include "platform/clock.h"
#include "platform/log.h"
#include "slib/tasks.h"

const uint32_t seconds_til_start_of_month[12] = {
    0,        2678400,  5097600,  7776000,  10368000, 13046400,
    15638400, 18316800, 20995200, 23587200, 26265600, 28857600,
};

int32_t unit_clock_offset = 0;
datetime_links datetime_link = {nullptr, nullptr};

namespace {

// Day of the year (from 0) on which each month starts in a leap year.
const uint16_t leap_month_start[12] = {0, 31, 60, 91, 121, 152, 182, 213, 244, 274, 305, 335};

// Seconds by the record's fields, without checking them.
int64_t Raw_secs(const date_time* dt) {
  const int64_t y = dt->century * 100 + dt->year;
  // Keeps the table index in range for a zeroed record, whose year 0 then makes the result far
  // below zero.
  const int month = dt->month >= 1 && dt->month <= 12 ? dt->month : 1;
  // Years count 365 days, plus one day for each 29 February passed; a date in January or February
  // leaves out its own year's. The last 86400 comes off because days start at 1. 2000-03-01 gives
  // 10950 + 59 + 1 + 8 - 1 = 11017 days. Taking every fourth year as leap holds from 1970 to 2099.
  return (y - 1970) * 31536000 + seconds_til_start_of_month[month - 1] + dt->day * 86400LL +
         dt->hour * 3600 + dt->minute * 60 + dt->second +
         ((y - 1968 - (dt->month < 3 ? 1 : 0)) / 4) * 86400 - 86400;
}

void Host_date(date_time* dt) {
  const int64_t s = Unit_local_secs();
  if (s < 0 || s > static_cast<int64_t>(MAX_DATE_SECS)) {
    memset(dt, 0, sizeof *dt);
    return;
  }
  Date_of_secs(dt, static_cast<uint32_t>(s));
}

}  // namespace

int Month_length(int month, int year2) {
  static const uint8_t length[12] = {31, 28, 31, 30, 31, 30, 31, 31, 30, 31, 30, 31};
  if (month < 1 || month > 12) return 0;
  if (month == 2 && year2 % 4 == 0) return 29;
  return length[month - 1];
}

int Check_date(const date_time* dt) {
  if (!dt) return 0;
  if (dt->hour > 23 || dt->minute > 59 || dt->second > 59) return 0;
  // Month_length gives 0 for a month outside 1..12, so any day fails here. The weekday is not
  // checked.
  if (dt->day < 1 || dt->day > Month_length(dt->month, dt->year)) return 0;
  if (dt->year > 99) return 0;
  if (dt->century != 19 && dt->century != 20) return 0;
  if (dt->century == 19 && dt->year < 70) return 0;
  return 1;
}

uint32_t Secs_of_date(const date_time* dt) {
  date_time now;
  if (!dt) {
    Get_pc_clock(&now);
    dt = &now;
  }
  // The result 0 means a bad date, but also 1970-01-01 00:00:00.
  if (!Check_date(dt)) return 0;
  return static_cast<uint32_t>(Raw_secs(dt));
}

void Date_of_secs(date_time* dt, uint32_t s) {
  if (!dt) return;
  if (s > MAX_DATE_SECS) {
    memset(dt, 0, sizeof *dt);
    return;
  }
  const uint32_t days = s / 86400;
  // Dividing by 365-day years ignores leap days and can land one year too far, which shows as days
  // < c. For 1972-12-31, days is 1095, n is 3 and c is 1096, so the year is 1972 and yday is 1095
  // - 1096 + 365 + 1 = 365.
  const uint32_t n = s / 31536000;
  const uint32_t c = n * 365 + (n + 1) / 4;  // days before year 1970 + n
  uint32_t year;
  uint32_t yday;
  if (days < c) {
    year = 1969 + n;
    yday = days - c + 365 + (n % 4 == 3 ? 1 : 0);
  } else {
    year = 1970 + n;
    yday = days - c;
  }
  if (year % 4 != 0 && yday > 58)
    ++yday;  // skip 29 February so one table serves both kinds of year
  int m = 11;
  while (m > 0 && yday < leap_month_start[m]) --m;
  dt->second = static_cast<uint8_t>(s % 60);
  dt->minute = static_cast<uint8_t>(s % 3600 / 60);
  dt->hour = static_cast<uint8_t>(s % 86400 / 3600);
  dt->day = static_cast<uint8_t>(yday - leap_month_start[m] + 1);
  dt->month = static_cast<uint8_t>(m + 1);
  dt->year = static_cast<uint8_t>(year % 100);
  // Day 0, 1970-01-01, was a Thursday, which is 4.
  dt->weekday = static_cast<uint8_t>((days + 3) % 7 + 1);
  dt->century = static_cast<uint8_t>(year / 100);
}

void Get_pc_clock(date_time* dt) {
  if (!dt) return;
  Host_date(dt);
  // A remote window shows the connected unit's clock, not its own PC's.
  if (unit_type == JX && unit_clock_offset != 0) {
    // A zeroed record from Host_date gives a negative value here and stays zeroed.
    const int64_t s = Raw_secs(dt) - unit_clock_offset;
    if (s < 0 || s > static_cast<int64_t>(MAX_DATE_SECS)) memset(dt, 0, sizeof *dt);
    else Date_of_secs(dt, static_cast<uint32_t>(s));
  }
}

void Get_date_time(date_time* dt) { Get_pc_clock(dt); }

int Set_pc_clock(const date_time* dt) {
  // The host clock is never touched: the unit keeps its own offset over the
  // host's reading.
  if (!Check_date(dt)) return 0;
  // Positive when the unit runs ahead of the host: setting 10:05 at host time 10:00 stores 300.
  // unit_clock_offset has the opposite sign.
  Clock_set_offset_secs(Raw_secs(dt) - Host_secs());
  return 1;
}

int Set_date_time(const date_time* dt) {
  if (!Check_date(dt)) return 0;
  return Set_pc_clock(dt) ? 1 : 0;
}

void Get_system_date(date_time* dt) {
  if (!dt) return;
  clock_params p{};
  if (!datetime_link.read_clock_params || !datetime_link.read_clock_params(&p)) {
    // No clock parameters yet: they are copies of the PC clock anyway.
    const uint8_t weekday = dt->weekday;
    Get_pc_clock(dt);
    dt->weekday = weekday;
    return;
  }
  dt->second = p.min_sec;
  // 1435 splits into hour 14 and minute 35.
  dt->minute = static_cast<uint8_t>(p.time % 100);
  dt->hour = static_cast<uint8_t>(p.time / 100);
  dt->day = p.day;
  dt->month = p.month;
  dt->year = static_cast<uint8_t>(p.year % 100);
  dt->century = static_cast<uint8_t>(p.year / 100);
}

// Takes unit-local seconds in spite of its name: the link turns them into UTC, and localtime_r
// then applies the host's time zone. Without the link they are taken as UTC already.
void Date_of_utc_secs(uint32_t seconds, date_time* dt) {
  if (!dt) return;
  const uint32_t utc = datetime_link.utc_of_local ? datetime_link.utc_of_local(seconds) : seconds;
  const time_t t = static_cast<time_t>(utc);
  tm lt{};
  if (!localtime_r(&t, &lt)) {
    memset(dt, 0, sizeof *dt);
    return;
  }
  const int y = lt.tm_year + 1900;
  // A leap second may be reported as 60, which the record does not allow.
  dt->second = static_cast<uint8_t>(lt.tm_sec > 59 ? 59 : lt.tm_sec);
  dt->minute = static_cast<uint8_t>(lt.tm_min);
  dt->hour = static_cast<uint8_t>(lt.tm_hour);
  dt->day = static_cast<uint8_t>(lt.tm_mday);
  dt->month = static_cast<uint8_t>(lt.tm_mon + 1);
  dt->year = static_cast<uint8_t>(y % 100);
  dt->weekday = static_cast<uint8_t>(lt.tm_wday == 0 ? 7 : lt.tm_wday);
  dt->century = static_cast<uint8_t>(y / 100);
}

namespace {

// The last text made: the screen's status line asks for the same second
// many times over.
struct date_text_memo {
  bool valid = false;
  date_time dt{};
  int style = 0, date_format = 0, time_format = 0;
  char text[DATE_TEXT_SIZE] = "";
};
date_text_memo date_memo;

bool Same_date(const date_time& a, const date_time& b) {
  return a.second == b.second && a.minute == b.minute && a.hour == b.hour && a.day == b.day &&
         a.month == b.month && a.year == b.year && a.weekday == b.weekday && a.century == b.century;
}

}  // namespace

void Format_date_time(char* text, const date_time* dt, int style, int date_format,
                      int time_format) {
  if (!text) return;
  date_time sys{};
  if (!dt) {
    Get_system_date(&sys);
    dt = &sys;
  }
  date_text_memo& m = date_memo;
  // Every input that shapes the text has to be part of this comparison, or a stale text would be
  // returned.
  if (m.valid && m.style == style && m.date_format == date_format && m.time_format == time_format &&
      Same_date(m.dt, *dt)) {
    memcpy(text, m.text, strlen(m.text) + 1);
    return;
  }
  int hour = dt->hour;
  const char* full = "";
  const char* shrt = "";
  const char* letter = "";
  if (time_format == 0) {
    // Hour 0 becomes 12 AM, 12 stays 12 PM and 15 becomes 3 PM. In 24-hour mode all three suffixes
    // stay empty.
    full = hour < 12 ? " AM" : " PM";
    shrt = full + 1;
    letter = hour < 12 ? "A" : "P";
    if (hour > 12) hour -= 12;
    else if (hour == 0) hour = 12;
  }
  const int yy = dt->year;
  const int yyyy = dt->century * 100 + dt->year;
  const int mi = dt->minute;
  const int se = dt->second;
  // Day/month order for the styles with a short date.
  const bool dm_15 = date_format == 2 || date_format == 3;
  const int a15 = dm_15 ? dt->day : dt->month;
  const int b15 = dm_15 ? dt->month : dt->day;
  char buf[DATE_TEXT_SIZE];
  const int n = DATE_TEXT_SIZE;
  buf[0] = '\0';
  switch (style) {
    case 6: snprintf(buf, n, "%02d:%02d", hour, mi); break;
    // Two blanks stand in for AM or PM, which keeps the width at seven characters.
    case 7: snprintf(buf, n, "%02d:%02d%s", hour, mi, time_format == 0 ? shrt : "  "); break;
    case 8: snprintf(buf, n, "%02d:%02d%s", hour, mi, full); break;
    case 10: snprintf(buf, n, "%02d:%02d:%02d%s", hour, mi, se, shrt); break;
    case 15:
      // The suffix letter goes in as a character; in 24-hour mode there is
      // none and the text ends after the minutes.
      snprintf(buf, n, "%02d/%02d/%02d %02d:%02d%s", a15, b15, yy, hour, mi, letter);
      break;
    case 16: snprintf(buf, n, "%02d/%02d/%02d %02d:%02d%s", a15, b15, yy, hour, mi, shrt); break;
    case 17: snprintf(buf, n, "%02d/%02d/%02d %02d:%02d%s", a15, b15, yy, hour, mi, full); break;
    case 18:
      snprintf(buf, n, "%02d/%02d/%02d %02d:%02d:%02d%s", a15, b15, yy, hour, mi, se, letter);
      break;
    case 20:
      snprintf(buf, n, "%02d/%02d/%02d %02d:%02d:%02d%s", a15, b15, yy, hour, mi, se, full);
      break;
    case 40:
    case 41: {
      const bool dm = date_format == 2 || date_format == 3;
      const bool four = date_format == 1 || date_format == 3;
      const int a = dm ? dt->day : dt->month;
      const int b = dm ? dt->month : dt->day;
      if (style == 40) {
        // A full 40-character line: the time ends in the last column.
        const int blanks = (four ? 22 : 24) - static_cast<int>(strlen(full));
        if (four)
          snprintf(buf, n, "%02d/%02d/%04d%*c%02d:%02d:%02d%s", a, b, yyyy, blanks, ' ', hour, mi,
                   se, full);
        else
          snprintf(buf, n, "%02d/%02d/%02d%*c%02d:%02d:%02d%s", a, b, yy, blanks, ' ', hour, mi, se,
                   full);
      } else if (four) {
        snprintf(buf, n, "%02d/%02d/%04d %02d:%02d:%02d%s", a, b, yyyy, hour, mi, se, full);
      } else {
        snprintf(buf, n, "%02d/%02d/%02d %02d:%02d:%02d%s", a, b, yy, hour, mi, se, full);
      }
      break;
    }
    case 81: {
      // Formats other than 0 and 1 put the day first, so format 4 does so here but not in style 15
      // or 40.
      const bool md = date_format == 0 || date_format == 1;
      snprintf(buf, n, "%02d/%02d/%02d", md ? dt->month : dt->day, md ? dt->day : dt->month, yy);
      break;
    }
    case 91:
      if (date_format == 4) snprintf(buf, n, "%02d/%02d", dt->day, dt->month);
      else if (date_format == 5) snprintf(buf, n, "%02d/%02d", dt->month, dt->day);
      break;
    case 210: snprintf(buf, n, "%02d/%02d %02d%s", a15, b15, hour, shrt); break;
    // An unknown style yields an empty text, which is remembered like any other.
    default: break;
  }
  memcpy(text, buf, strlen(buf) + 1);
  m.valid = true;
  m.dt = *dt;
  m.style = style;
  m.date_format = date_format;
  m.time_format = time_format;
  memcpy(m.text, buf, sizeof m.text);
}

// Form 64 gives the time, 129 the date, any other value both, always 24-hour and month first.
// Unlike in Format_date_time, a null dt yields an empty text.
int Format_clock(const date_time* dt, int form, char* text) {
  if (!text) return 0;
  if (!dt) {
    text[0] = '\0';
    return 0;
  }
  int len;
  if (form == 64)
    len = snprintf(text, DATE_TEXT_SIZE, "%02d:%02d:%02d", dt->hour, dt->minute, dt->second);
  else if (form == 129)
    len = snprintf(text, DATE_TEXT_SIZE, "%02d/%02d/%02d", dt->month, dt->day, dt->year);
  else
    len = snprintf(text, DATE_TEXT_SIZE, "%02d:%02d:%02d %02d/%02d/%02d", dt->hour, dt->minute,
                   dt->second, dt->month, dt->day, dt->year);
  return len < DATE_TEXT_SIZE ? len : DATE_TEXT_SIZE - 1;
}

uint32_t Tick_count() { return Tick_count_ms() / 100; }

uint8_t Bcd_to_bin(uint8_t b) { return static_cast<uint8_t>((b >> 4) * 10 + (b & 15)); }

// Holds for 0 to 99: 59 gives 0x59, but 100 gives 0xA0, which is not a pair of decimal digits.
uint8_t Bin_to_bcd(uint8_t v) { return static_cast<uint8_t>(((v / 10) << 4) + v % 10); }

void Log_text_int(const char* text, int n) { Log_printf("%s %d\n", text ? text : "", n); }
