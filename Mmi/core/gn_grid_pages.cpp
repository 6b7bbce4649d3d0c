// Page count of the generic-device detail grids.
#include "Mmi/core/gn_grid_pages.h"

#include "Database/dimkinds.h"
#include "Database/pnums.h"
#include "Mmi/core/gn_desc.h"
#include "Mmi/edit/edit_state.h"

namespace {

// Counts a device grid's pages as one plus the groups whose flags clear a mask; the category bits
// pick mask 1 or 4, and the configuration grid uses 1.
constexpr int EVAP_CONFIG_GRID = 11203;

bool Pack_screen(int32_t n) { return n == 11202 || n == 10285; }

}  // namespace

int Count_grid_groups(int s, int mask) {
  const device_desc_slot* d = Gn_desc(s);
  if (!d) return 0;
  const int gc = d->group_count;
  // A group count of 0 or above DEV_GROUPS stands for DEV_GROUPS, which bounds the loop.
  const int groups = gc == 0 || gc > int{DEV_GROUPS} ? int{DEV_GROUPS} : gc;
  int n = 0;
  for (int g = 0; g < groups; g++)
    if (!(d->group_flags[g] & mask)) n++;
  return n;
}

int Num_node_grid_pages() {
  const int32_t screen = Screen_number(edit_state.current_screen);
  const int s = Gn_slot_of_node(Gn_node_ctx(Pack_screen(screen) ? rfgn_pack : rfgn_addr));
  if (s < 0) return 0;
  const bool normal_view = (Gn_category(s, 1) & 2) || !(Gn_category(s, 2) & 1);
  if (normal_view || screen == EVAP_CONFIG_GRID) return 1 + Count_grid_groups(s, 1);
  return 1 + Count_grid_groups(s, 4);
}
