// The database monitor's level and skip count.
#include "slib/monitor.h"

#include <climits>

int MonReads = 1;
int MonWrites = 1;
int MonOCTL = 0;
int MonJXLoad = 0;
int iPcMon = 0;

namespace {
int mon_skip_count = 0;
}

void Set_mon_level(int n) {
  // Negating INT_MIN would overflow, so it gives INT_MAX skips; a new count replaces the old.
  if (n >= 0) iPcMon = n;
  else mon_skip_count = n == INT_MIN ? INT_MAX : -n;
}

bool Mon_level_passes(int level) {
  // Questions the level would reject use up skips too.
  if (mon_skip_count > 0) {
    --mon_skip_count;
    return false;
  }
  return level <= iPcMon;
}
