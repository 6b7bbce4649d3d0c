// The energy-meter history summary kept for the meter screens.
#include "Mmi/shared/emon_hist_stat.h"

namespace {
uint32_t summary[EMON_HIST_ITEMS];
}  // namespace

uint32_t Get_emon_hist_stat(int item) {
  if (item < 0 || item >= EMON_HIST_ITEMS) return 0;
  return item == 0 ? summary[0] & 0xFF : summary[item];
}

void Set_emon_hist_stats(const uint32_t (&items)[EMON_HIST_ITEMS]) {
  for (int i = 0; i < EMON_HIST_ITEMS; i++) summary[i] = items[i];
}
