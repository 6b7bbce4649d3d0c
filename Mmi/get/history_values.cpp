// Values of the history screens: the collection state, the logged points
// and their lists, the display slots with their samples and times, the
// graphs and the day statistics.
#include <cstdio>

#include "Database/engine/bp_addr.h"
#include "Database/engine/db.h"
#include "Database/engine/dim_sizes.h"
#include "Database/engine/units_display.h"
#include "Database/pnums.h"
#include "Mmi/core/scr_fn.h"
#include "Mmi/core/screen_state.h"
#include "Mmi/draw/composites.h"
#include "Mmi/edit/edit_state.h"
#include "Mmi/get/alarm_log.h"
#include "Mmi/get/history_text.h"
#include "Mmi/mmi_ids.h"
#include "Mmi/text/list_phrases.h"
#include "devices/point_address.h"
#include "slib/datetime.h"
#include "slib/node_link.h"
#include "slib/phrase.h"

namespace {

// Seconds for each display rate code, indexed by the code itself; entry 0 is a filler because
// codes run from 1 to 11. Code 4, for instance, is 120 seconds.
constexpr int32_t rate_secs[12] = {0, 5, 30, 60, 120, 600, 1800, 3600, 10800, 21600, 43200, 86400};

// This is null when no field is current, so callers test it and fall back to field number 0, which
// matches no display slot.
const v_fld* Fld() { return edit_state.global_v_fld; }
bool Point_exists(int p) {
  return p >= 1 && p <= HIST_POINTS && Db_getval(hist_ldp_create_time, p) != 0;
}
// The logged point of list row r (1..list_count), 0 outside the list.
int Row_point(int32_t r) {
  // The row is held against both the stored count and the list's dimension, so a count larger than
  // the list cannot lead to a read past its end.
  if (r < 1 || r > Db_getval(list_count) || r > DIM_CLIST) return 0;
  return Db_getval(list_ldp, r);
}
int32_t Rate_secs(int code) { return code >= 1 && code <= 11 ? rate_secs[code] : 0; }
void Type_text(int p) {
  if (!Point_exists(p)) return Set_fld_text("");
  const int t = Db_getval(hist_ldp_node_type, p);
  Set_fld_text(t > 16 ? "--" : Get_list_phrase(LIS_NODE_TYPE_ABBREV, t));
}
void Units_label(int p) {
  char t[48];
  Format_hist_units(t, sizeof t, p);
  Set_fld_text(t);
}
// The o-th display slot (1..5) of one class (digital or analog); 0 none.
int Nth_slot(int o, bool digital) {
  // Slots are counted per class, skipping empty ones. With slot 1 digital, slot 2 analog and slot
  // 3 digital, the second digital is slot 3 and the first analog is slot 2. An ordinal of 0 finds
  // nothing, since the count starts at 1.
  int seen = 0;
  for (int s = 1; s <= 5; s++) {
    const int p = Hist_slot_point(s);
    if (p == 0) continue;
    // Class 1 counts as digital and every other class as analog.
    if ((Db_pt_class(Pt_of_row(Db_getval(hist_ldp_node_type, p))) == 1) != digital) continue;
    if (++seen == o) return s;
  }
  return 0;
}
// Element e of the statistics of the o-th slot of a class: the code of no
// data when there is no such slot.
int32_t Stat(bool digital, int e, int* point) {
  // Statistics sit in the same buffer as the samples, with e in place of the sample number. What
  // an element means therefore depends on what was last loaded into the buffer and on the slot's
  // class.
  const int s = Nth_slot(Fld() ? Fld()->o : 0, digital);
  *point = s ? Hist_slot_point(s) : 0;
  return s ? Db_getval(hist_disp_sample_buf, s, e) : HIST_NO_DATA;
}
// True means the field has been written and the caller must stop; false means v is a real value
// and still has to be formatted.
bool Show_code(int32_t v) {
  if (v >= HIST_CODE_LIMIT) return false;
  char t[24];
  Format_hist_invalid(t, sizeof t, v);
  Set_fld_text(t);
  return true;
}
void Analog_stat(int e) {
  int p = 0;
  const int32_t v = Stat(false, e, &p);
  // This return also covers the missing slot: Stat then gives HIST_NO_DATA, so the reads below are
  // not reached with point 0.
  if (Show_code(v)) return;
  const int dtype = Db_getval(hist_ldp_data_type, p);
  const int32_t pnum = Db_getval(hist_ldp_param_num, p);
  double x = v;
  // Types 2 and 15 are stored in tenths. The power factor is divided by 100 more, so 950 becomes
  // 95.0 and prints 0.950.
  if (dtype == 2 || dtype == 15) {
    x = v / 10.0;
    if (pnum == emon_wnp_pfavg) return Fld_printf("%5.3f", x / 100.0);
  }
  const int kind = Db_getval(hist_ldp_param_type, p);
  if (kind >= 17 && kind <= 19) x = Units_to_display(static_cast<float>(x), kind);
  if (pnum == glob_leak_zone_ppm) Fld_printf("%5d", static_cast<int>(x));
  else Fld_printf("%5.1f", x);
}
void Slot_label(bool digital) {
  const int o = Fld() ? Fld()->o : 0;
  const int s = Nth_slot(o, digital);
  // Without a matching slot the label shows the field's own ordinal, so it still carries a number.
  Fld_printf("DP %d", s ? s : o);
}

}  // namespace

void Get_hist_collection_state(int) {
  const int32_t s = Db_getval(hist_state);
  Set_fld_text(Get_phrase(s == 4   ? FPH_Resume_History
                          : s == 5 ? FPH_Suspend_History
                                   : FPH_Start_History));
}

void Get_hist_num_of_total_datapoints(int) {
  int32_t n = 0;
  for (int p = 1; p <= HIST_POINTS; p++) n += Point_exists(p);
  Set_fld_int(n, true);
}
// The lighting panels' line counts the points of both kinds of panel, as
// their display list shows them together.
void Get_hist_num_of_node_datapoints(int) {
  const int o = Fld() ? Fld()->o : 0;
  int32_t n = 0;
  for (int p = 1; p <= HIST_POINTS; p++) {
    if (!Point_exists(p)) continue;
    const int32_t t = Db_getval(hist_ldp_node_type, p);
    n += t == o || (o == Pt_row(PT_LP) && t == Pt_row(PT_CH));
  }
  Set_fld_int(n, true);
}

// The node address of the row's board point, of the list's node type.
void Get_hist_node_addr(int) {
  const int32_t r = Fld_row();
  int32_t addr = 0;
  if (r >= 1 && r <= Db_getval(list_count) && r <= DIM_CLIST) {
    // The address stays 0 when the row is outside the list or its board point cannot be resolved.
    // The node type is read from entry 1 because one type holds for the whole list here.
    bp_addr a{};
    if (Db_bp_from_bpidx(&a, Pt_of_row(Db_getval(list_nodetype, 1)), Db_getval(list_arg1, r)))
      addr = a.node;
  }
  Set_fld_int(addr, true);
}

namespace {
// The name of the air handler a listed controller node serves: its number
// read from `ah_num` at the row's board point.
void Listed_unit_name(int32_t ah_num) {
  const int32_t r = Fld_row();
  if (r < 1 || r > Db_getval(list_count) || r > DIM_CLIST) return Set_fld_text("");
  char name[40] = "";
  // Two lookups lead from the row to the name: list_arg1 gives the board point, ah_num at that
  // point gives the air handler, and hvac_unit_name is read for that number. The buffer starts
  // empty in case no name is delivered.
  Db_gets(name, hvac_unit_name, Db_getval(ah_num, IDX_BPINDEX, Db_getval(list_arg1, r)));
  Set_fld_text(name);
}
}  // namespace

void Get_hist_rtc_unit_name(int) { Listed_unit_name(octl_rtc_ah_num); }
void Get_hist_carrier_unit_name(int) { Listed_unit_name(hvcr_ah_num); }
void Get_hist_zevoz_unit_name(int) { Listed_unit_name(hvac_ct_ah_num); }

void Get_hist_datapoint_num(int) { Set_fld_int(Row_point(Fld_row()), true); }
void Get_hist_sample_rate(int) {
  const int p = Row_point(Fld_row());
  Set_fld_int(Point_exists(p) ? Db_getval(hist_ldp_samp_rate, p) : 0, true);
}
void Get_hist_datapoint_type(int) { Type_text(Row_point(Fld_row())); }
void Get_hist_datapoint_units_label(int) { Units_label(Row_point(Fld_row())); }
void Get_hist_select_status(int) {
  const int p = Row_point(Fld_row());
  int32_t in = 0;
  // Testing p in the loop condition matters: without it, a row with no point (0) would match an
  // empty slot and show as selected. The comparison is with view 1, not with the view that
  // Hist_slot_point takes from the setting.
  for (int s = 1; s <= 5 && p; s++) in |= Db_getval(hist_disp_dp, s, 1) == p;
  Set_fld_int(in, true);
}

void Get_hist_datapoint_name(int) {
  const int32_t r = Fld_row();
  if (r < 1 || r > Db_getval(list_count) || r > DIM_CLIST) return Set_fld_text("");
  // Where a row's node type is stored depends on the screen: one screen keeps it in list_lkup, a
  // range of four keeps it per row, and the rest share the type in entry 1. A new screen with
  // mixed types needs its own case here.
  const int screen = Shown_screen_number();
  const int type = screen == SCR_09_0470                            ? Db_getval(list_lkup, r)
                   : screen >= SCR_09_0900 && screen <= SCR_09_0903 ? Db_getval(list_nodetype, r)
                                                                    : Db_getval(list_nodetype, 1);
  const uint8_t ix[3] = {static_cast<uint8_t>(Db_getval(list_arg1, r)),
                         static_cast<uint8_t>(Db_getval(list_arg2, r)),
                         static_cast<uint8_t>(Db_getval(list_arg3, r))};
  char t[64];
  Set_fld_text(Format_point_address(t, type, Db_getval(list_pnum, r), ix));
}

void Get_hist_display_datapoint_name(int) {
  const int p = Hist_slot_point(Fld() ? Fld()->o : 0);
  if (p == 0) return Set_fld_text(Get_phrase(FPH_Not_configured));
  uint8_t ix[3] = {};
  Db_geta(ix, hist_ldp_param_args, p);
  char t[64];
  Set_fld_text(Format_point_address(t, Db_getval(hist_ldp_node_type, p),
                                    Db_getval(hist_ldp_param_num, p), ix));
}
void Get_hist_display_datapoint_type(int) { Type_text(Hist_slot_point(Fld() ? Fld()->o : 0)); }
void Get_hist_display_dp_sample_rate(int) {
  const int p = Hist_slot_point(Fld() ? Fld()->o : 0);
  Set_fld_int(p ? Db_getval(hist_ldp_samp_rate, p) : 0, true);
}
void Get_hist_display_dp_units_label(int) { Units_label(Hist_slot_point(Fld() ? Fld()->o : 0)); }

void Get_hist_display_sample_time(int) {
  int k = Fld() ? Fld()->o : 0;
  // Field number 0xFF stands for the last sample of the graph, whose position is known only at run
  // time.
  if (k == 0xFF) k = Db_getval(hist_disp_graph_num_of_samples);
  const int32_t step = Rate_secs(Db_getval(hist_disp_display_rate));
  // Sample 1 lies at the start time itself, hence k - 1. With a start of 1000 and a 60 second
  // rate, sample 5 falls at 1240. The 64-bit sum lets the range test below see an overflow instead
  // of a wrapped value.
  const int64_t t =
      static_cast<int64_t>(Db_getval(hist_disp_start_time)) + static_cast<int64_t>(k - 1) * step;
  // A time before 1970 or past the 32-bit range is no time.
  if (t < 0 || t > 0xFFFFFFFFll) return Set_fld_text("");
  date_time dt{};
  Date_of_secs(&dt, static_cast<uint32_t>(t));
  // The text style follows the spacing of samples: a 30 second step gives 10, an hour gives 8, and
  // three hours or more give 210.
  const int style = step < 60 ? 10 : step >= 3 * 3600 ? 210 : 8;
  char text[DATE_TEXT_SIZE];
  Format_date_time(text, &dt, style, Db_getval(syst_mmiunits_date), Db_getval(syst_mmiunits_time));
  Set_fld_text(text);
}

void Get_hist_display_end_time(int) {
  const int32_t start = Db_getval(hist_disp_start_time);
  const int32_t step = Rate_secs(Db_getval(hist_disp_display_rate));
  int32_t end = 0;
  switch (Shown_screen_number()) {
    // The end is the time of the last sample, not one step beyond it: twelve samples span 11
    // steps. Screen 100100 covers one day, and an unlisted screen gets 0.
    case 100501: end = start + 11 * step; break;
    case 100502: end = start + (Db_getval(hist_disp_graph_num_of_samples) - 1) * step; break;
    case 100100: end = start + 86400; break;
    default: break;
  }
  Set_fld_int(end, false);
  edit_state.fld_val_buf.min = static_cast<int32_t>(0x80000000u);
}

void Get_history_data(int) {
  char t[24];
  // The field's o is the slot and bnum the sample. With no current field both are 0, which
  // Format_hist_sample answers with dashes.
  Format_hist_sample(t, sizeof t, Fld() ? Fld()->o : 0, Fld() ? Fld()->bnum : 0);
  Set_fld_text(t);
}
void Get_history_graph_anlg(int) { Draw_history_graph(1); }
void Get_history_graph_digi(int) { Draw_history_graph(0); }

void Get_hist_stats_min(int) { Analog_stat(1); }
void Get_hist_stats_max(int) { Analog_stat(2); }
void Get_hist_stats_avg(int) { Analog_stat(3); }
void Get_hist_stats_analog_dpnum(int) { Slot_label(false); }
void Get_hist_stats_digital_dpnum(int) { Slot_label(true); }
void Get_hist_stats_on_time(int) {
  int p = 0;
  const int32_t v = Stat(true, 1, &p);
  // The value is split by 60, so 125 shows as 02:05.
  if (!Show_code(v)) Fld_printf("%02d:%02d", v / 60, v % 60);
}
void Get_hist_stats_on_percentage(int) {
  int p = 0;
  const int32_t v = Stat(true, 2, &p);
  if (Show_code(v)) return;
  // The value is in tenths of a percent. From 1000 up the decimal is dropped to keep the text five
  // characters wide: 457 gives 45.7% and 1000 gives 100% after a leading blank.
  if (v < 1000) Fld_printf("%4.1f%%", v / 10.0);
  else Fld_printf("%4u%%", static_cast<unsigned>(v / 10));
}
void Get_hist_stats_on_cycles(int) {
  int p = 0;
  const int32_t v = Stat(true, 3, &p);
  if (!Show_code(v)) Fld_printf("%5u", static_cast<unsigned>(v));
}
void Get_hist_stats_sample_rate(int id) { Get_hist_display_dp_sample_rate(id); }
