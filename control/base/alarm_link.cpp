/*
 * Forwards alarm checks, cycle counts and schedule lookups from control code to the functions
 * installed in the alarm_link table. The table starts zeroed, and each wrapper tests only its own
 * pointer before calling, so the entries can be installed independently of one another.
 */
#include "control/base/alarm_link.h"

alarm_links alarm_link = {};

void Check_alarm(alm_type alm, int i1, int i2, int i3, double value) {
  if (alarm_link.check_value) alarm_link.check_value(alm, i1, i2, i3, value);
}

void Check_alarm_onoff(alm_type alm, int i1, int i2, int i3, int value) {
  if (alarm_link.check_onoff) alarm_link.check_onoff(alm, i1, i2, i3, value);
}

int Check_cycle_count(uint16_t row, uint8_t count, uint8_t* cursor, int32_t* times) {
  return alarm_link.cycle_count ? alarm_link.cycle_count(row, count, cursor, times) : 0;
}

int Check_active_schedule(int32_t count_pnum, int32_t on_pnum, int32_t off_pnum, int32_t days_pnum,
                          int32_t holiday_pnum) {
  return alarm_link.find_active_schedule
             ? alarm_link.find_active_schedule(count_pnum, on_pnum, off_pnum, days_pnum,
                                               holiday_pnum)
             : 0;
}
