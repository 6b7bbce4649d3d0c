// Energy meter setup and history pages: the setup pages chain by the
// meter's kind, the configuration lists count their pages and the history
// pages set the day range of the meter's history summary.
#include "Database/dimkinds.h"
#include "Database/engine/db.h"
#include "Database/pnums.h"
#include "Mmi/act/act_common.h"
#include "Mmi/act/emon_resets.h"
#include "Mmi/act/gn_meter_lists.h"
#include "Mmi/core/key_steps.h"
#include "Mmi/core/screen_state.h"
#include "Mmi/edit/edit_state.h"
#include "Mmi/mmi_ids.h"
#include "Mmi/objects/screen_rec.h"
#include "Mmi/shared/emon_hist_stat.h"
#include "slib/datetime.h"

namespace {

// Divides the seconds of a date down to the day numbers that key the meter history.
constexpr uint32_t SECS_PER_DAY = 86400;
// Upper end of the range on the total page, where the first day is 0, so that the page takes in
// the whole history.
constexpr int32_t LAST_DAY = 65535;

bool Dem_lim() { return Condition_holds(VIF_This_emon_for_demand_limiting); }
bool Wnp() { return Condition_holds(VIF_This_emon_is_a_wnplus); }
bool Generic() { return Condition_holds(VIF_This_emon_is_generic); }
// A next page of 0 ends the chain of setup pages here.
void Cut() { edit_state.scr_hdr.next_page = 0; }

// Builds a generic list, which may cut the link, and keeps the link as it was.
void Keeping_link(void (*build)()) {
  const uint16_t next = edit_state.scr_hdr.next_page;
  build();
  edit_state.scr_hdr.next_page = next;
}

int32_t Meter() { return edit_state.cur_dim[DK_EM] & 0xFF; }
// True when the page is built again without having been left; the month, week and day pages then
// keep the summary they have.
bool Rebuilt() { return screen_state.previous_screen == edit_state.current_screen; }

void Today(date_time* dt, int32_t* day) {
  // The clock is read once, so the date and the day number cannot fall on two sides of midnight.
  const uint32_t now = Secs_of_date(nullptr);
  Date_of_secs(dt, now);
  *day = static_cast<int32_t>(now / SECS_PER_DAY);
}

// Day number of the first of the month of dt, moved by `by` months.
int32_t First_of_month(date_time dt, int by) {
  int month = dt.month + by;
  // Only a step past December is handled, and it lands on January, so `by` has to be 0 or 1.
  if (month > 12) {
    month = 1;
    if (dt.year == 99) {
      dt.year = 0;
      dt.century = 20;
    } else {
      dt.year++;
    }
  }
  dt.month = static_cast<uint8_t>(month);
  dt.day = 1;
  dt.hour = dt.minute = dt.second = 0;
  return static_cast<int32_t>(Secs_of_date(&dt) / SECS_PER_DAY);
}

}  // namespace

void Set_if_dem_lim(int) {
  if (!Dem_lim()) Cut();
}

void Set_if_dem_lim_or_generic(int) {
  if (!Dem_lim()) Cut();
  if (!Generic()) return;
  // The parameter list is built either way, but whether a page follows depends on demand limiting
  // alone.
  Keeping_link(Init_generic_wr_meter_param_list);
  screen_state.flds_per_page = 0;
}

void Set_if_dem_lim_or_wnp(int) {
  if (!Condition_holds(VIF_WNP_or_demand_limiting)) Cut();
}

void Set_if_dem_lim_or_wnp_or_generic(int) {
  if (!Condition_holds(VIF_WNP_or_generic_or_demand_limiting)) return Cut();
  if (!Generic()) return;
  Init_generic_wr_meter_param_list();
  // Set after the build, because building the list may cut the link.
  edit_state.scr_hdr.next_page = static_cast<uint16_t>(Screen_moi(SCR_12_0509));
}

void Set_if_not_wnp(int) {
  if (!Wnp()) Cut();
}

void Set_if_not_wnp_or_generic(int) {
  const bool generic = Generic();
  if (!Wnp() && !generic) Cut();
  // The link is not kept here, so a cut made by the list builder stands.
  if (generic) Init_generic_rd_meter_param_list();
}

void Set_if_generic(int) {
  if (!Generic()) return;
  Init_generic_rd_meter_param_list();
  screen_state.flds_per_page = 0;
}

void Init_energy_config(int) {
  const bool first_page = Screen_number(edit_state.current_screen) == SCR_12_0501;
  screen_state.flds_per_page = first_page ? 15 : 16;
  const int32_t meters = Db_getval(emon_num_of_meters);
  // Rounds up: 20 meters give (20 + 14) / 15 = 2 pages on the first page and (20 + 15) / 16 = 2 on
  // a later one.
  screen_state.total_pages = (meters + screen_state.flds_per_page - 1) / screen_state.flds_per_page;
  List_ends_on_page(meters);
}

void TotalEmonHist(int) {
  if (!Rebuilt()) screen_state.mmi_cells[0] = screen_state.mmi_cells[1] = 0;
  Compute_emon_hist_summary(Meter(), 0, LAST_DAY);
  // Reads the summary computed just above, so the two steps cannot change places.
  if (Get_emon_hist_stat(0) == 0) Cut();
}

void MonthlyEmonHist(int) {
  if (Rebuilt()) return;
  date_time dt{};
  int32_t today = 0;
  Today(&dt, &today);
  const int32_t first = First_of_month(dt, 0);
  // The day before the next month's first ends the range, so month lengths need no table.
  Compute_emon_hist_summary(Meter(), first, First_of_month(dt, 1) - 1);
}

void WeeklyEmonHist(int) {
  if (Rebuilt()) return;
  date_time dt{};
  int32_t today = 0;
  Today(&dt, &today);
  // Weekday 7 opens the week: on day 20003 with weekday 3 the range is 20000 to 20006.
  const int32_t first = dt.weekday == 7 ? today : today - dt.weekday;
  Compute_emon_hist_summary(Meter(), first, first + 6);
}

void DailyEmonHist(int) {
  if (Rebuilt()) return;
  date_time dt{};
  int32_t today = 0;
  Today(&dt, &today);
  Compute_emon_hist_summary(Meter(), today, today);
}
