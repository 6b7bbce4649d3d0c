// Values drawn as bars: the defrost schedule of a circuit over the day, the
// hours of a lighting schedule and the share of the suction float of each
// case, with the float list's texts; the states of the schedule programs and
// of the float's setup.
#include <cstdio>

#include "Database/dimkinds.h"
#include "Database/engine/db.h"
#include "Database/engine/index_codes.h"
#include "Database/pnums.h"
#include "Mmi/core/scr_fn.h"
#include "Mmi/core/screen_state.h"
#include "Mmi/draw/lcd.h"
#include "Mmi/edit/edit_state.h"
#include "Mmi/get/refr_names.h"
#include "Mmi/mmi_ids.h"
#include "Mmi/text/list_phrases.h"
#include "control/base/schedules.h"
#include "slib/phrase.h"

namespace {

// The bar getters below store one of these in lcd_state.text_artwork: schedule bars go with the
// bar_sched arrays and their count, level bars with bar_graph_start and bar_graph_end.
constexpr int STYLE_LEVEL_BAR = 5, STYLE_SCHEDULE_BAR = 6;

// Hours sit in the hundreds: 630 gives 6 * 60 + 30 = 390.
int Minutes(int32_t hhmm) { return (hhmm / 100) * 60 + hhmm % 100; }
int32_t Sg() { return edit_state.cur_dim[DK_SG]; }
int32_t Rk() { return edit_state.cur_dim[DK_RK]; }
// The 0-based row of the float list on this field.
int List_row() { return Get_page_index() * screen_state.flds_per_page + Fld_o() - 1; }
// Rows past the list show nothing.
bool Listed(int k) { return k >= 0 && k < Db_getval(list_count); }

// Stores bar i in minutes of the day. Indexes from BAR_SCHED_MAX up are dropped so the arrays are
// not overrun. The stop is stored as given and may pass 1440; the caller sets bar_sched_count
// itself.
void Interval(int i, int s, int e) {
  if (i >= BAR_SCHED_MAX) return;
  lcd_state.bar_sched_start[i] = s;
  lcd_state.bar_sched_stop[i] = e;
}

}  // namespace

// One lighting schedule of the context zone (two a page) over the day: from
// its on to its off time, past midnight when off comes first, the whole day
// when they are equal; a schedule relative to the building hours is placed
// by today's hours.
void Get_lite_sched_bar(int) {
  const int32_t z = edit_state.cur_dim[DK_LZ];
  // Schedule numbers start at 1 and run on across pages, so the page's offset is added to the
  // field's own number.
  const int32_t i = Fld_o() + Get_page_index() * screen_state.flds_per_page;
  lcd_state.text_artwork = STYLE_SCHEDULE_BAR;
  // Cleared before the range check, so a row without a schedule does not keep the bars of the
  // field handled before it.
  lcd_state.bar_sched_count = 0;
  if (i < 1 || i > Db_getval(lite_num_of_scheds, z)) return;
  int32_t on = Hhmm_to_minutes(Db_getval(lite_sched_ontime, z, i));
  int32_t off = Hhmm_to_minutes(Db_getval(lite_sched_offtime, z, i));
  if (Db_getval(lite_sched_type, z, i) == SCHED_RELATIVE) {
    int32_t open, close;
    Building_hours_today(&open, &close);
    // For a relative schedule the two stored times are offsets: opening at minute 480 with an on
    // offset of -30 gives 450.
    on += Hhmm_to_minutes(open);
    off += Hhmm_to_minutes(close);
  }
  // C++ keeps the sign in a remainder, hence the second step: -30 % 1440 is -30, and adding 1440
  // gives 1410. Values already in the day come out unchanged.
  on = ((on % 1440) + 1440) % 1440;
  off = ((off % 1440) + 1440) % 1440;
  // The stop must lie after the start: on 1320 and off 360 become 1320 to 1800, and equal times of
  // 360 become 360 to 1800, a full day.
  if (off <= on) off += 1440;
  Interval(0, on, off);
  lcd_state.bar_sched_count = 1;
}

// The circuit's type decides which parameters hold its defrost count, start times and length. Each
// case fills the bars through Interval and leaves the configured count in n; a type without a case
// leaves n at 0 and so draws no bars.
void Get_schedule_bar(int) {
  const int g = Sg(), c = Fld_o() + Get_page_index() * screen_state.flds_per_page;
  lcd_state.text_artwork = STYLE_SCHEDULE_BAR;
  int n = 0;
  switch (Db_getval(rfct_type, g, c)) {
    case 0: {
      n = Db_getval(rfct_defr_num_per_day, g, c);
      const int d = Db_getval(rfct_defr_interval, g, c);
      // Dividing by 60 brings the dripdown to the minutes used for the bar and drops the
      // remainder: 150 adds 2.
      const int p = Db_getval(rfct_defr_dripdown_interval, g, c) / 60;
      for (int i = 0; i < n && i < BAR_SCHED_MAX; i++) {
        const int s = Minutes(Db_getval(rfct_defr_start_time, g, c, i + 1));
        Interval(i, s, s + d + p);
      }
      break;
    }
    // This type has its own start times, and its bar covers the defrost duration alone, with no
    // drip time added.
    case 2: {
      n = Db_getval(rfzmx_defr_num_per_day_sp, g, c);
      const int d = Db_getval(rfzmx_defr_duration_sp, g, c);
      for (int i = 0; i < n && i < BAR_SCHED_MAX; i++) {
        const int s = Minutes(Db_getval(rfzmx_defr_start_time_sp, g, c, i + 1));
        Interval(i, s, s + d);
      }
      break;
    }
    case 4: {
      n = Db_getval(rfdm_num_of_defr, g, c);
      // Leaves before the division below, which a count of 0 would break.
      if (n == 0) break;
      const int d = Db_getval(rfzmx_defr_duration_sp, g, c);
      const int p = Db_getval(rfdm_drip_fan_delay, g, c, 1);
      // Just the first start time is read; the others follow at equal distances. With 4 defrosts
      // and a first start at minute 600, the gap is 360 and the bars start at 600, 960, 1320 and
      // 240.
      const int gap = 1440 / n;
      int s = Minutes(Db_getval(rfct_defr_start_time, g, c, 1));
      for (int i = 0; i < n && i < BAR_SCHED_MAX; i++) {
        Interval(i, s, s + d + p);
        s = (s + gap) % 1440;
      }
      break;
    }
    // The bar shows the longest a defrost may last, the maximum time plus the drip down delay.
    case 5: {
      n = Db_getval(rfdm_num_of_defr, g, c);
      const int d = Db_getval(rfdc_max_time, g, c), p = Db_getval(rfdc_drip_down_delay, g, c);
      for (int i = 0; i < n && i < BAR_SCHED_MAX; i++) {
        const int s = Minutes(Db_getval(rfdc_start_time, g, c, i + 1));
        Interval(i, s, s + d + p);
      }
      break;
    }
    case 6: {
      // The schedule is reached in steps: the circuit's first device, then the defrost schedule
      // assigned to it, then that schedule's usage. A 0 at either of the first two steps ends with
      // no bars.
      const int bp = Node_bp_of(rfgn_addr, g, c, 1);
      const int sched = bp ? Db_getval(octl_gsp_defrost, bp) : 0;
      const int u = sched ? Db_getval(gsp_usage, sched) : 0;
      // Usages 4 and 5 are the two that Get_generic_sched_check also ties to the defrost
      // assignment.
      if (u == 4 || u == 5) {
        n = Db_getval(gsp_sched_num, sched);
        for (int i = 0; i < n && i < BAR_SCHED_MAX; i++) {
          const int s = Minutes(Db_getval(gsp_sched_ontime, sched, i + 1));
          // No duration is read for these schedules; each bar is a fixed 20 minutes wide.
          Interval(i, s, s + 20);
        }
      }
      break;
    }
    default: break;
  }
  // The loops stop at BAR_SCHED_MAX but n keeps the configured count, so it is limited here to the
  // bars really stored. A negative count becomes 0.
  lcd_state.bar_sched_count = n > BAR_SCHED_MAX ? BAR_SCHED_MAX : n < 0 ? 0 : n;
}

// A row shows either a text or a level bar. When Format_float_row_state returns false, its text is
// shown and no bar is set up.
void Get_GTE_bar(int) {
  const int k = List_row();
  Set_fld_text("");
  if (!Listed(k)) return;
  char t[48];
  edit_state.fld_val_buf.kind = KIND_TEXT;
  if (!Format_float_row_state(t, sizeof t, Rk(), Sg(), k)) {
    Set_fld_text(t);
    return;
  }
  Set_fld_text("");
  lcd_state.text_artwork = STYLE_LEVEL_BAR;
  lcd_state.bar_graph_start = 0;
  // The row's time as a share of the 1440 minutes of a day: 360 gives 25. Larger times are held at
  // 100 below.
  const int32_t pct = Db_getval(list_time, k + 1) * 100 / 1440;
  lcd_state.bar_graph_end = pct > 100 ? 100 : pct;
  lcd_state.bar_graph_rows = 1;
}

void Get_GTE_val(int) {
  Set_fld_text("");
  if (!Listed(List_row())) return;
  char t[24];
  Format_float_share(t, sizeof t, Sg(), List_row());
  edit_state.fld_val_buf.kind = KIND_TEXT;
  Set_fld_text(t);
}

void Get_GTE_sel(int) {
  const int r = List_row();
  Set_fld_text("");
  if (!Listed(r)) return;
  edit_state.fld_val_buf.kind = KIND_TEXT;
  // Both circuit and case must match the group's stored choice, since case numbers alone could
  // agree between circuits. List rows are 0-based here, while the list parameters count from 1.
  const bool sel = Db_getval(rfct_mlc_circuit, Sg()) == Db_getval(list_circ, r + 1) &&
                   Db_getval(rfct_mlc_case, Sg()) == Db_getval(list_case, r + 1);
  Set_fld_text(sel ? "*" : " ");
}

void Get_GTE_name_and_stat(int) {
  char t[80];
  int32_t v = 0;
  Format_suction_float_status(t, sizeof t, Rk(), Sg(), &v);
  edit_state.fld_val_buf.kind = KIND_TEXT;
  Set_fld_text(t);
}

void Get_circuit_or_case_name(int) {
  Set_fld_text("");
  if (!Listed(List_row())) return;
  char t[48];
  int32_t v = 0;
  Format_float_row_name(t, sizeof t, Rk(), Sg(), List_row(), &v);
  edit_state.fld_val_buf.kind = KIND_TEXT;
  Set_fld_text(t);
}

// A schedule without a name is shown as the schedule phrase followed by its number.
void Get_GSP_name(int) {
  const int32_t r = Get_page_index() * screen_state.flds_per_page + Fld_o();
  char t[24] = "";
  Db_gets(t, gsp_name, r);
  if (t[0]) Set_fld_text(t);
  else Fld_printf("%s %d", Get_phrase(FPH_Schedule), static_cast<int>(r));
}

// How many configured generic devices of the group's circuits take part in
// the float, of how many.
void Get_MLC_setup_vs_total(int) {
  const int g = Sg();
  int included = 0, total = 0;
  const int circuits = Db_getval(rfct_num_of_circuits, g);
  for (int i = 1; i <= circuits; i++) {
    // Circuits left out of the float still add their devices to the total: 3 devices in an
    // included circuit and 2 in another give 3 of 5.
    const bool in = Db_getval(rfct_mlc_include_circuit, g, i) != 0;
    const int devices = Db_getval(rfgn_num_of_gn_in_circ, g, i);
    for (int j = 1; j <= devices; j++) {
      int node = 0;
      // A device whose lookup fails or yields node 0 is counted in neither number.
      if (!Node_bp_of(rfgn_addr, g, i, j, &node) || node == 0) continue;
      total++;
      if (in) included++;
    }
  }
  edit_state.fld_val_buf.kind = KIND_TEXT;
  Fld_printf("%s %d %s %d %s.", Get_phrase(FPH_for), included, Get_phrase(FPH_of), total,
             Get_phrase(FPH_cases));
}

void Get_auto_defrost_sched_error(int) {
  edit_state.fld_val_buf.kind = KIND_TEXT;
  switch (Db_getval(rfct_defr_auto_error, Sg())) {
    case 1: Set_fld_text(Get_phrase(FPH_Exceeded_concurrent_defrost_limit)); break;
    case 2: Set_fld_text(Get_phrase(FPH_Failed_to_auto_configure_circuit_)); break;
    default: Set_fld_text(Get_phrase(4)); break;
  }
}

// A check mark for each device that runs the context's schedule program for
// the program's use; the "all" line is checked when the list is.
void Get_generic_sched_check(int) {
  const int32_t g = edit_state.cur_dim[DK_GSP];
  // Indexed by usage 1..5, with entry 0 as filler. The range check on u below must come before any
  // lookup in this table.
  static const int32_t by_usage[6] = {0,
                                      octl_gsp_case_lites,
                                      octl_gsp_nite_setbk,
                                      octl_gsp_start_stop,
                                      octl_gsp_defrost,
                                      octl_gsp_defrost};
  const int32_t u = Db_getval(gsp_usage, g);
  edit_state.fld_val_buf.kind = KIND_TEXT;
  Set_fld_text(" ");
  if (u < 1 || u > 5) return;
  // Field 0 is the "all" line; its mark comes from list_dim1, not from the devices' assignments.
  if (Fld_o() == 0) {
    if (Db_getval(list_dim1)) Set_fld_text("X");
    return;
  }
  const int32_t node =
      Db_getval(list_mmi_bp, Get_page_index() * screen_state.flds_per_page + Fld_o());
  // Node 0 marks an empty row, which keeps the blank set above.
  if (node && Db_getval(by_usage[u], node) == g) Set_fld_text(Get_phrase(FPH_X));
}

void Get_GSP_status(int) {
  const int32_t r = Get_page_index() * screen_state.flds_per_page + Fld_o();
  edit_state.fld_val_buf.kind = KIND_TEXT;
  // Confirmation is tested first: an unconfirmed schedule reads as disabled whatever its usage or
  // active state.
  if (!Db_getval(gsp_confirmed, r)) {
    Set_fld_text(Get_phrase(FPH_Disabled));
    return;
  }
  const int32_t u = Db_getval(gsp_usage, r);
  // Defrost usages show the stored start time text, or the not-sent phrase while that text is
  // empty; other usages show their active state.
  if (u == 4 || u == 5) {
    char t[56] = "";
    Db_gets(t, gsp_def_starttime, r);
    Set_fld_text(t[0] ? t : Get_phrase(FPH_Not_Sent));
    return;
  }
  Set_fld_text(Get_list_phrase(LIS_FALSE_TRUE_DISABLED, Db_getval(gsp_active, r, 1)));
}
