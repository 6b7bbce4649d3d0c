// The fall-back hour now lives with the clock task's daylight-saving code
// (slib/rtim.h). What remains here is a rule reader that replaces the clock
// parameters while it is set; only the console's fall-back-hour test still
// uses it, and both go once that test sets the parameters instead.
#pragma once
#include <cstdint>

#include "slib/rtim.h"

struct dst_rule {
  uint8_t enable;      // syst_dst_enable
  uint8_t fb_month;    // syst_dst_fb_month 1..12
  uint8_t fb_week;     // syst_dst_fb_week 1..4, 5 = last
  uint8_t fb_day;      // syst_dst_fb_day, Monday = 1 .. Sunday = 7
  uint16_t fb_time;    // syst_dst_fb_time, hh * 100 + mm
};
extern bool (*dst_rule_reader)(dst_rule* out);
