// The energy-meter history summary and the meter commands the meter screens
// share.
#pragma once
#include <cstdint>

// Summary of meter m's daily history rows of days a..b (Get_emon_hist_stat
// reads it): an empty range or a > b gives count 0, total and peak 0 and
// 65535 for the days and the time; the average of no rows is 0.
void Compute_emon_hist_summary(int m, int32_t a, int32_t b);
// Sends point 3 (kWh counter) or 4 (peak demand) to the context's meter
// node as a screen node request; 1 when sent, 0 when another request is
// pending or nothing went out.
int Send_emon_reset(int point);
// Device command `command` (26 all meters but the hour counter, 27 the hour
// counter, 28 the peak demand) to generic meter m; 1 when sent, 0 when
// another request is pending or the device has no node address.
int Send_gn_meter_command(int m, int command);
