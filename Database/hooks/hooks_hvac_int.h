// What the air-handler hooks share.
#pragma once
#include <cstdint>

// Adds or removes element (a, k) of an air handler's parameter (k unused for
// one index) to or from the list of loggable points.
void Hvac_odp(bool add, int32_t pnum, int32_t a, int32_t k);
// The dictionary default into an air handler's element.
void Hvac_put_default(int32_t pnum, int32_t a);
// The warning when a heating target of air handler a is at or above a cooling
// target.
void Check_hvac_targets(int32_t a);
// The calculated dewpoint is logged while the handler's dehumidification
// computes it.
void Update_dewpoint_logging(int32_t a);
// A rooftop controller's dehumidification control type from the settings.
void Set_rtc_dehum_ctrl_type(int32_t a);
// Elements first..last of an air handler's parameter := v (second index;
// first HVAC_ALL: every element). last is held to the dimension's bound.
constexpr int32_t HVAC_ALL = -1;
void Hvac_put_range(int32_t v, int32_t pnum, int32_t a, int32_t first, int32_t last);
// A count of an air handler's map went from o to n: the elements o+1..n are
// allocated, n+1..o freed.
void Hvac_count_change(int32_t map, int32_t a, int32_t o, int32_t n);
// Packs one schedule of a rooftop controller: on and off times (HHMM), the
// schedule type (10 within the day, 11 across midnight), days and holidays.
void Pack_rtc_schedule(uint8_t rec[6], int32_t type, int32_t on, int32_t off, int32_t days,
                       int32_t hdays);
