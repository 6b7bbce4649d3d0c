// Daylight saving: whether a local time lies in the hour that repeats when the
// clocks fall back. The rule comes from the clock parameters through a reader
// wired in at start-up; without one, daylight saving counts as disabled.
#pragma once
#include <cstdint>

#include "slib/datetime.h"

struct dst_rule {
  uint8_t enable;      // syst_dst_enable
  uint8_t fb_month;    // syst_dst_fb_month 1..12
  uint8_t fb_week;     // syst_dst_fb_week 1..4, 5 = last
  uint8_t fb_day;      // syst_dst_fb_day, Monday = 1 .. Sunday = 7
  uint16_t fb_time;    // syst_dst_fb_time, hh * 100 + mm
};
extern bool (*dst_rule_reader)(dst_rule* out);

// Recomputes the record's weekday from its date and stores it; false when
// daylight saving is disabled or the time is not in the repeated hour.
bool Dst_check_switch(date_time* t);
