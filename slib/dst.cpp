// The fall-back hour of daylight saving (see dst.h).
#include "slib/dst.h"

bool (*dst_rule_reader)(dst_rule* out) = nullptr;

namespace {

int Month_length(int month, int year2) {
  static const int len[12] = {31, 28, 31, 30, 31, 30, 31, 31, 30, 31, 30, 31};
  if (month < 1 || month > 12) return 31;
  if (month == 2 && year2 % 4 == 0) return 29;
  return len[month - 1];
}

// Week 5 means the last one: in a 31-day month day 25 counts as week 4 and also as week 5, since
// 25 + 7 > 31.
bool In_week(int day, int length, int week) {
  return (day - 1) / 7 + 1 == week || (week == 5 && day + 7 > length);
}

// Days from 1970-01-01 to the date (proleptic Gregorian).
int64_t Days_since_1970(int year, int month, int day) {
  // The year is counted from March, which puts the leap day at its end.
  int64_t y = year - (month <= 2 ? 1 : 0);
  int64_t era = (y >= 0 ? y : y - 399) / 400;
  int64_t yoe = y - era * 400;
  int64_t mp = (month + 9) % 12;
  int64_t doy = (153 * mp + 2) / 5 + day - 1;
  int64_t doe = yoe * 365 + yoe / 4 - yoe / 100 + doy;
  return era * 146097 + doe - 719468;
}

}  // namespace

bool Dst_check_switch(date_time* t) {
  dst_rule rule{};
  if (!t || !dst_rule_reader || !dst_rule_reader(&rule) || !rule.enable) return false;

  int year = t->century * 100 + t->year;
  int64_t days = Days_since_1970(year, t->month, t->day);
  int64_t wd = (days + 3) % 7;
  if (wd < 0) wd += 7;
  // Written back to the caller's record, even when the answer turns out false.
  t->weekday = static_cast<uint8_t>(wd + 1);

  int fb_minutes = (rule.fb_time / 100) * 60 + rule.fb_time % 100;
  int minutes = t->hour * 60 + t->minute;
  int length = Month_length(t->month, t->year);

  // True in the 60 minutes before the switch: a fall-back at 200 covers 01:00 to 01:59.
  if (t->weekday == rule.fb_day && t->month == rule.fb_month)
    return minutes >= fb_minutes - 60 && minutes < fb_minutes && In_week(t->day, length, rule.fb_week);

  // A fall-back at 00:xx repeats the last hour of the day before.
  int day_before = rule.fb_day == 1 ? 7 : rule.fb_day - 1;
  if (fb_minutes < 60 && t->weekday == day_before && t->hour == 23 && t->minute >= fb_minutes) {
    // Tomorrow must be the day the rule names. After the last day of a month that is the 1st,
    // which lies in week 1 of the following month.
    if (t->day < length) return t->month == rule.fb_month && In_week(t->day + 1, length, rule.fb_week);
    int month_before = rule.fb_month == 1 ? 12 : rule.fb_month - 1;
    return t->month == month_before && rule.fb_week == 1;
  }
  return false;
}
