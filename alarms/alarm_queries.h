// Questions the screens and the request server ask the alarm log: is this
// alarm, this point, this lighting zone or this meter in alarm.
#pragma once
#include "Database/engine/bp_addr.h"

// Whether an active row of type t with these indices lies among the last
// alog_count rows.
bool Alarm_is_active(int t, int i1, int i2, int i3);
// Alarm state of a point (its board-point address record): 0 none, 1 active,
// 5 active and acknowledged; the first active row in row order that names the
// point decides. With device_lists and a selector of 0 or more, a generic
// device's row counts only when its alarm is in the description's list.
int Point_alarm_state(const bp_addr& point, int list_selector, bool device_lists);
inline bool Point_has_alarm(const bp_addr& point) {
  return Point_alarm_state(point, -1, false) != 0;
}
bool Lighting_zone_alarm_active(int zone);
bool Meter_alarm_active(int meter);
