/*
 * Formats the time or the date of a date_time into the caller's buffer; snprintf cuts text that
 * does not fit n.
 */
#include "slib/time_text.h"

#include <cstdio>

void Log_time_text(char* out, size_t n, const date_time* dt, int time_style) {
  int hour = dt->hour;
  const char* suffix = "  ";
  // Hour 0 becomes 12 AM, 12 stays 12 PM and 13 becomes 01 PM.
  if (time_style == 0) {
    suffix = hour < 12 ? "AM" : "PM";
    hour %= 12;
    if (hour == 0) hour = 12;
  }
  snprintf(out, n, "%02d:%02d%s", hour, dt->minute, suffix);
}

void Log_date_text(char* out, size_t n, const date_time* dt, int date_style) {
  const bool month_first = date_style == 0 || date_style == 1;
  snprintf(out, n, "%02d/%02d/%02d", month_first ? dt->month : dt->day,
           month_first ? dt->day : dt->month, dt->year % 100);
}
