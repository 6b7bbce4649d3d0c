// The summary of the energy-meter history that the history screens computed
// last, as the meter screens read it: item 0 the days summed (8 bits), 3 the
// total in tenths, 7 the total per day, 1, 2, 5, 8 and 9 day numbers (days
// since 1970-01-01), 4 a tenths value, 6 minutes.
#pragma once
#include <cstdint>

constexpr int EMON_HIST_ITEMS = 10;

// That item of the summary; 0 for an item outside 0..9.
uint32_t Get_emon_hist_stat(int item);
// Replaces the summary (the history screens' computation, and tests).
void Set_emon_hist_stats(const uint32_t (&items)[EMON_HIST_ITEMS]);
