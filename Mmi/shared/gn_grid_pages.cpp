// Pages of the generic-device detail grids: their count, the group each
// page selects, the rows of the selected page and the page bar's tab width.
#include "Mmi/shared/gn_grid_pages.h"

#include "Database/dimkinds.h"
#include "Database/engine/db.h"
#include "Database/engine/dim_sizes.h"
#include "Database/pnums.h"
#include "Mmi/core/refresh.h"
#include "Mmi/core/screen_state.h"
#include "Mmi/draw/redraw.h"
#include "Mmi/edit/edit_state.h"
#include "Mmi/edit/grid.h"
#include "Mmi/mmi_ids.h"
#include "Mmi/shared/gn_desc.h"
#include "devices/rivo_view.h"

namespace {

// Divides a generic device's parameters into grid pages and counts the rows of the page selected.
// Page 0 is the main page and selects group 0; a higher page selects the n-th group whose flag
// word has no bit of the view's mask. Grid_page_callback stores the page and calls
// Select_grid_page, which leaves the group number in screen_state.lists.group_selection.
// Count_grid_rows reads it from there, so a page has to be selected before its rows are counted.
bool Pack_screen(int32_t n) { return n == SCR_01_1202 || n == SCR_01_0285; }

}  // namespace

int Count_grid_groups(int s, int mask) {
  const device_desc_slot* d = Gn_desc(s);
  if (!d) return 0;
  const int gc = d->group_count;
  // A count of 0 or one above the table size makes the whole group table be looked through.
  const int groups = gc == 0 || gc > int{DIM_GROUP} ? int{DIM_GROUP} : gc;
  int n = 0;
  for (int g = 0; g < groups; g++)
    if (!(d->group_flags[g] & mask)) n++;
  return n;
}

namespace {

constexpr int ALL_GROUPS = DIM_GROUP;  // a parameter of this group shows on every group page
constexpr int MASK_NORMAL = 1;
// Shifted left once for each further section: 4, 8, 16 and 32 for sections 1 to 4.
constexpr int MASK_SECTION1 = 4;
constexpr int MASK_SPECIAL1 = 64, MASK_SPECIAL2 = 128;

int Groups_of(const device_desc_slot* d) {
  const int gc = d->group_count;
  return gc == 0 || gc > int{DIM_GROUP} ? int{DIM_GROUP} : gc;
}

int Current_slot(int32_t screen) {
  return Gn_slot_of_node(Gn_node_ctx(Pack_screen(screen) ? rfgn_pack : rfgn_addr));
}

bool Normal_view(int s) { return (Gn_category(s, 1) & 2) || !(Gn_category(s, 2) & 1); }

// The view mask of slot s on the screen shown; *special: a special-function
// view (one page).
int View_mask(int s, int32_t screen, bool* special) {
  *special = false;
  if (Gn_category(s, 1) & 2) return MASK_NORMAL;
  if (!(Gn_category(s, 2) & 1)) {
    // Asking for the mask also changes the context here: a device without sections is put on
    // section 1.
    edit_state.cur_dim[DK_SECT] = 1;
    return MASK_NORMAL;
  }
  if (screen == SCR_01_1203) return MASK_NORMAL;
  const int f = screen_state.multi_evap_func;
  if (f == 1 || f == 2) {
    *special = true;
    return f == 1 ? MASK_SPECIAL1 : MASK_SPECIAL2;
  }
  int32_t sect = edit_state.cur_dim[DK_SECT];
  // Only the local copy is corrected; the context keeps its number. Section 3 gives 4 << 2 = 16.
  if (sect < 1 || sect > 4) sect = 1;
  return MASK_SECTION1 << (sect - 1);
}

bool Hidden(const device_desc_slot* d, int p) {
  // No range check here: callers must pass a p within 0..DEV_PARMS - 1. Only bit 0 hides.
  const uint8_t h = Db_getval(octl_gn_user_enable) ? d->work_param_hidden[p] : d->param_hidden[p];
  return (h & 1) != 0;
}

// Positions of the scheduling model's read list shown by the mode the
// device's value of the position's block names.
bool W52t_position_shown(int n, int p) {
  if (p < 0 || p > 85) return false;
  // The first positions form blocks of seven, and the mode is the fourth value of a block, counted
  // from 1 as Gn_value does. Position 15 lies in block 2, so its mode is parameter 7 * 2 + 4 = 18.
  const int32_t v = Gn_value(n, 7 * (p / 7) + 4);
  if (p <= 35 && p % 7 == 0) return v >= 3 && v <= 5;
  if ((p <= 36 && p % 7 == 1) || (p >= 43 && (p - 43) % 6 == 0)) return v == 1 || v == 2;
  return false;
}

}  // namespace

int Nth_grid_group(int s, int n, int mask) {
  const device_desc_slot* d = Gn_desc(s);
  if (!d || n < 1) return 0;
  const int groups = Groups_of(d);
  // With mask 1 and flag words 1, 0, 0, the second group is number 3: the first is passed over
  // without counting.
  for (int g = 0; g < groups; g++)
    if (!(d->group_flags[g] & mask) && --n == 0) return g + 1;
  return 0;
}

int Set_group_section(int s, int g) {
  const device_desc_slot* d = Gn_desc(s);
  if (!d || g < 0 || g >= DIM_GROUP) return 0;
  // A flag word of 0x0300 gives section 3.
  const int sect = (d->group_flags[g] >> 8) & 7;
  edit_state.cur_dim[DK_SECT] = sect;
  return sect;
}

int Select_grid_page(int n) {
  const int32_t screen = Screen_number(edit_state.current_screen);
  const int s = Current_slot(screen);
  uint8_t& group = screen_state.lists.group_selection;
  if (s < 0) {
    group = 0;
    return 0;
  }
  if (screen == SCR_01_1203 && !Normal_view(s)) {
    const int g = Nth_grid_group(s, n, MASK_NORMAL);
    group = static_cast<uint8_t>(g);
    // The main page has g 0 and takes the section of the first group.
    Set_group_section(s, g > 0 ? g - 1 : 0);
    Raise_refresh(5);
    Refresh_screen();
    return g;
  }
  bool special = false;
  const int mask = View_mask(s, screen, &special);
  // A special view has one group page, so a higher page number also gives its first group.
  group = static_cast<uint8_t>(Nth_grid_group(s, special && n > 0 ? 1 : n, mask));
  return group;
}

void Grid_page_callback(int n) {
  Set_grid_page(n);
  if (grid_rec* g = Get_grid_current()) {
    // The new page may have fewer rows than the old one, so the cursor and the top row go back to
    // the start.
    g->cur_row = 0;
    g->top_row = 0;
  }
  Select_grid_page(n);
  update_rivo_now = 1;
  Raise_refresh(5);
  Refresh_screen();
}

int Count_grid_rows(int32_t map) {
  const int n = Gn_node_ctx(map);
  const int s = Gn_slot_of_node(n);
  const device_desc_slot* d = Gn_desc(s);
  if (!d) return 0;
  const bool write = edit_state.view_rivo_rw == 1;
  const int group = screen_state.lists.group_selection;
  int rows = 0;
  if (group != 0) {
    for (int p = 0; p < DEV_PARMS; p++) {
      if (Hidden(d, p)) continue;
      const int pg = d->param_group[p];
      if (pg != group && pg != ALL_GROUPS) continue;
      if (d->param_access[p] == (write ? 'W' : 'R')) rows++;
    }
    return rows;
  }
  const uint16_t* list = write ? d->summary_set : d->summary_msr;
  int count = write ? d->summary_set_count : d->summary_msr_count;
  if (count > 48) count = 48;
  if (count > 0) {
    const bool w52t = !write && Is_w52t9200_device(s + 1);
    for (int k = 0; k < count; k++) {
      // Summary lists count parameters from 1; an entry of 0 becomes -1 and is passed over.
      const int p = list[k] - 1;
      if (p < 0 || p >= DEV_PARMS || Hidden(d, p)) continue;
      const char a = d->param_access[p];
      // The summary list for writing also takes access letter 'L', which the group pages leave
      // out.
      if (write ? a != 'W' && a != 'L' : a != 'R') continue;
      if (w52t && !W52t_position_shown(n, p)) continue;
      rows++;
    }
    return rows;
  }
  // Without a summary list the main page counts the parameters of the whole device.
  for (int p = 0; p < DEV_PARMS; p++)
    if (!Hidden(d, p) && d->param_access[p] == (write ? 'W' : 'R')) rows++;
  return rows;
}

int Grid_page_tab_width(int pages) {
  // Indexed by the number of pages, 0 to 16: 5 pages give width 6, 17 or more give 13.
  static const uint8_t widths[] = {4, 4, 4, 5, 5, 6, 7, 7, 8, 8, 9, 10, 11, 12, 12, 12, 12};
  if (pages < 0) pages = 0;
  return pages < int{sizeof widths} ? widths[pages] : 13;
}

int Num_node_grid_pages() {
  const int32_t screen = Screen_number(edit_state.current_screen);
  const int s = Current_slot(screen);
  if (s < 0) return 0;
  if (Normal_view(s) || screen == SCR_01_1203) return 1 + Count_grid_groups(s, MASK_NORMAL);
  const int f = screen_state.multi_evap_func;
  if (f == 1 || f == 2) return 1;
  return 1 + Count_grid_groups(s, MASK_SECTION1);
}

namespace {
int grid_page = 0;  // the page the node grids show
}  // namespace

int Grid_page() { return grid_page; }
void Set_grid_page(int n) { grid_page = n < 0 ? 0 : n; }
