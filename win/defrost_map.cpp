// The defrost map's model, layout, hit testing, tooltip and drawing (see
// defrost_map.h).
#include "win/defrost_map.h"

#include <cstdio>
#include <cstring>

#include "Database/dimkinds.h"
#include "Database/engine/db.h"
#include "Database/hooks/hooks.h"
#include "Database/pnums.h"
#include "Mmi/mmi_ids.h"
#include "links/quill_server.h"
#include "platform/canvas.h"
#include "platform/ui_font.h"
#include "win/menus.h"

// Turns the defrost plans in the database into a timetable: rows of bars over 24 hours with a
// histogram of overlapping defrosts below. Collect_map_events walks racks, groups and circuits and
// refills the rows, minute counts and largest overlap in defrost_map_state. Map_layout then
// derives the pixel sizes from the client area and the row count, and hit testing and drawing use
// those same sizes. Call Map_layout again after a collection that changes the number of rows.
// Database indices are 1-based, while the rows hold 0-based ones, so 1 is added wherever a row's
// indices go to the database.
defrost_map_state_rec defrost_map_state;

void Reset_defrost_map() { defrost_map_state = defrost_map_state_rec{}; }

namespace {

// The classic system colours the map is drawn in (0x00BBGGRR).
constexpr colorref CLR_BTNFACE = 0xC0C0C0, CLR_WINDOW = 0xFFFFFF, CLR_TEXT = 0x000000,
                   CLR_DKSHADOW = 0x404040, CLR_INACTIVE = 0x808080, CLR_ACTIVE = 0x800000,
                   CLR_RED = 0x0000FF, CLR_INFOBK = 0xE1FFFF,
                   CLR_HISTOGRAM = CLR_BTNFACE + 0x202020;

constexpr int K_OWN = 0, K_CASE_CTRL = 2, K_SV = 3, K_DEGM = 4, K_DCU = 5, K_GENERIC = 6;
constexpr int ELECTRIC = 4;

// Evaporators a circuit adds to its rack's list, by its type.
int Evaporators_of(int g, int c) {
  // Here g and c are 1-based. The result only moves the ordinal on to the next circuit; a type not
  // listed counts as one evaporator.
  switch (Db_getval(rfct_type, g, c)) {
    case K_OWN: return Db_getval(rfct_num_of_sensors_per_circ, g, c);
    case K_CASE_CTRL: return Db_getval(rfzmx_num_of_mirexas_in_circ, g, c);
    case K_SV: return 0;
    case K_DEGM: return Db_getval(rfdm_num_of_dm_in_circ, g, c);
    case K_DCU: return Db_getval(rfdc_num_of_dc_in_circ, g, c);
    case K_GENERIC: return Db_getval(rfgn_num_of_gn_in_circ, g, c);
    default: return 1;
  }
}

// Start value n (0-based) of the plan read from pnum.
int32_t Start_value(int32_t pnum, int g, int c, int n) {
  // Other plans are indexed by group, circuit and start number. gsp_sched_ontime is indexed
  // through a node instead: the circuit's first rfgn_addr gives the node, and octl_gsp_defrost of
  // that node gives the schedule.
  if (pnum != gsp_sched_ontime) return Db_getval(pnum, g, c, n + 1);
  const int32_t node = Db_getval(rfgn_addr, g, c, 1);
  if (node == 0) return 0;
  return Db_getval(gsp_sched_ontime, Db_getval(octl_gsp_defrost, node), n + 1);
}

// A defrost running past midnight counts on from minute 0; counts stop at
// 255 (a byte).
void Count_defrost(int start, int duration) {
  // Start 1430 with duration 20 counts minutes 1430 to 1439 and then 0 to 9. The second bound
  // keeps a duration above one day from counting a minute twice. The start must be 0 to 1439,
  // because MAP_NO_START would index before the array.
  for (int t = 0; t < duration && t < MAP_MINUTES; t++) {
    uint8_t& n = defrost_map_state.map_minute_count[(start + t) % MAP_MINUTES];
    if (n < 255) n++;
    if (n > defrost_map_state.map_max_overlap) defrost_map_state.map_max_overlap = n;
  }
}

// Get_defrost_plan takes the 0-based indices, Start_value the 1-based ones.
void Add_circuit(int k, int g0, int c0, int ordinal) {
  int32_t kind = 0, count = 0, duration = 0, pnum = 0;
  Get_defrost_plan(g0, c0, &kind, &count, &duration, &pnum);
  // Both tests come before a row is taken, so a circuit without a plan, or one the electric filter
  // drops, adds neither a row nor counts.
  if (count <= 0 || (defrost_map_state.map_filter_sel == 1 && kind != ELECTRIC)) return;
  if (defrost_map_state.map_num_rows >= MAP_ROWS_MAX) return;
  map_row& r = defrost_map_state.map_rows[defrost_map_state.map_num_rows++];
  // Must precede the filling of the row: count also bounds the loops over r.start here, in the
  // tooltip and in the drawing, and that array has MAP_STARTS_MAX places.
  if (count > MAP_STARTS_MAX) count = MAP_STARTS_MAX;  // the first twelve starts
  if (duration < 0) duration = 0;
  r = map_row{k, g0, c0, duration, count, kind, ordinal, {}};
  for (int n = 0; n < MAP_STARTS_MAX; n++) r.start[n] = MAP_NO_START;
  for (int n = 0; n < count; n++) {
    r.start[n] = Map_start_minute(Start_value(pnum, g0 + 1, c0 + 1, n));
    // A start that is no time keeps its place as MAP_NO_START and is left out of the counts.
    if (r.start[n] != MAP_NO_START) Count_defrost(r.start[n], duration);
  }
}

// Text width in average character widths of a font.
int Avg(int n, int avg_w) { return n * avg_w; }

}  // namespace

// 1345 gives 13 * 60 + 45 = 825. 2400 is refused because its hour is above 23, and 1260 because
// its minutes are above 59.
int Map_start_minute(int32_t hhmm) {
  if (hhmm < 0 || hhmm / 100 > 23 || hhmm % 100 > 59) return MAP_NO_START;
  return hhmm / 100 * 60 + hhmm % 100;
}

int Collect_map_events() {
  // Counts and overlap are added up circuit by circuit, so they start from zero on each call. The
  // rack and filter choices are inputs and stay.
  memset(defrost_map_state.map_minute_count, 0, sizeof defrost_map_state.map_minute_count);
  defrost_map_state.map_max_overlap = 0;
  defrost_map_state.map_num_rows = 0;
  const int racks = Db_getval(refr_num_of_racks);
  for (int k = 0, seen = 0; k < 5 && seen < racks; k++) {
    if (!Db_getval(refr_rack_exists, k + 1)) continue;
    // Counted before the choice is tested, because map_rack_sel numbers the existing racks only.
    // With racks 1 and 3 present, choice 2 means rack 3. The loop ends once refr_num_of_racks
    // racks have been seen.
    seen++;
    if (defrost_map_state.map_rack_sel > 0 && defrost_map_state.map_rack_sel != seen) continue;
    int ordinal = 1;  // each rack has its own evaporator list
    const int groups = Db_getval(refr_num_of_sctn_grps_per_rack, k + 1);
    for (int l = 0; l < groups && l < 5; l++) {
      const int g0 = Db_getval(refr_sctn_grp_index, k + 1, l + 1) - 1;
      // The database holds the group index 1-based, so an entry of 0 becomes -1 here and is passed
      // over.
      if (g0 < 0 || g0 >= 5) continue;
      const int circuits = Db_getval(rfct_num_of_circuits, g0 + 1);
      for (int c0 = 0; c0 < circuits && c0 < 40; c0++) {
        Add_circuit(k, g0, c0, ordinal);
        // Moves on even when Add_circuit made no row, so an ordinal does not depend on the filter
        // or on which circuits have a plan.
        ordinal += Evaporators_of(g0 + 1, c0 + 1);
      }
    }
  }
  return defrost_map_state.map_num_rows;
}

void Map_layout(map_layout* l, int w, int h, int rows, int font_h, int avg_w) {
  l->w = w;
  l->h = h;
  l->font_h = font_h;
  l->avg_w = avg_w;
  l->rows = rows;
  l->rh = font_h + 4;
  // The 100 pixels are the 30 above the chart and the 70 below it that hold the histogram. With h
  // = 400 and a font height of 12, rows are 16 high and 300 / 16 = 18 are visible.
  l->vr = l->rh > 0 && h > 100 ? (h - 100) / l->rh : 0;
  const int span = (w - 20) - 10;
  // Hours get a whole number of pixels and the labels take the remainder, at least 90 when the
  // span allows it. For w = 640 the span is 610, an hour 520 / 24 = 21, the labels 610 - 504 = 106
  // and the axis starts at 116. It then ends at 620, which is w - 20.
  l->hw = span > 90 ? (span - 90) / 24 : 0;
  l->lw = span - 24 * l->hw;
  l->x0 = 10 + l->lw;
}

int Map_scroll_max(const map_layout& l) { return l.rows - l.vr > 0 ? l.rows - l.vr : 0; }

int Map_hit_test(const map_layout& l, int top, int x, int y, map_hover* h) {
  if (l.rows == 0 || l.vr == 0 || l.rh == 0) {
    h->row = -1;
    return MAP_HIT_NONE;
  }
  const int W = l.w, H = l.h;
  // Inside this range the divisor below is above zero. With w = 640 and labels of 106, x = 368
  // gives 1440 * 252 / 504 = 720, noon.
  if (x - 10 > l.lw && x < W - 20) {
    int m = static_cast<int>(1440.0f * static_cast<float>(x - 10 - l.lw) /
                             static_cast<float>(W - l.lw - 30));
    h->minute = m < 0 ? 0 : m > MAP_MINUTES - 1 ? MAP_MINUTES - 1 : m;
  } else {
    // Beside the time axis the minute snaps to one end of the day, chosen by the half of the day
    // it was in before.
    h->minute = h->minute > 720 ? MAP_MINUTES - 1 : 0;
  }
  // Tested before the outside check, since the histogram lies below H - 70 and would count as
  // outside. The row is left as it was; Map_tooltip looks at the histogram flag first.
  if (y > H - 60 && y < H - 10 && x > l.lw + 10 && x < W - 20) {
    h->histogram = true;
    return MAP_HIT_HISTOGRAM;
  }
  h->histogram = false;
  if (x < 10 || x > W - 20 || y < 30 || y > H - 70) {
    h->row = -1;
    h->counter = 0;
    return MAP_HIT_OUTSIDE;
  }
  // With top = 3 and 16-pixel rows, y = 62 gives 3 + 32 / 16 = row 5.
  const int row = static_cast<int>(static_cast<float>(top) +
                                   static_cast<float>(y - 30) / static_cast<float>(l.rh));
  if (row < 0 || row >= l.rows) {
    h->row = -1;
    return MAP_HIT_NONE;
  }
  h->row = row;
  return MAP_HIT_ROW;
}

bool Map_tooltip(const map_layout& l, const map_hover& h, int x, int font_h, int avg_w,
                 map_tip* out) {
  out->lines.clear();
  char t[96];
  auto add = [&](int col_x, int line, bool bold, const char* text) {
    out->lines.push_back({col_x, 2 + line * font_h, bold, text});
  };
  if (h.histogram) {
    out->w = Avg(15, avg_w);
    out->h = static_cast<int>(2.5 * font_h);
    snprintf(t, sizeof t, "%s: %02d:%02d", Phrase_text(FPH_Time).c_str(), h.minute / 60,
             h.minute % 60);
    add(4, 0, false, t);
    snprintf(t, sizeof t, "%s: %d", Phrase_text(FPH_Scheduled).c_str(),
             defrost_map_state.map_minute_count[h.minute]);
    add(4, 1, false, t);
    return true;
  }
  // The row is checked against the current model as well as the layout, so a hover kept from a
  // longer list finds no row.
  if (h.row < 0 || h.row >= defrost_map_state.map_num_rows || h.row >= l.rows) return false;
  const map_row& r = defrost_map_state.map_rows[h.row];
  // Up to six starts need one column, seven or more need two, hence the wider box. The height
  // covers five heading lines and six lines of times, with one to spare.
  out->w = Avg(r.count < 7 ? 22 : 31, avg_w);
  out->h = 12 * font_h;
  char id[32] = {};
  Db_gets(id, refr_racks_id, r.rack + 1);
  snprintf(t, sizeof t, "%s %s", Phrase_text(FPH_Rack).c_str(), id);
  add(4, 0, false, t);
  char name[64] = {};
  Circuit_name_text(name, sizeof name, r.group + 1, r.circuit + 1);
  add(4, 1, false, name);
  add(4, 2, false, "");
  snprintf(t, sizeof t, "%s: %d", Phrase_text(FPH_Defrosts_per_day).c_str(), r.count);
  add(4, 3, false, t);
  snprintf(t, sizeof t, "%s: %d %s", Phrase_text(FPH_Duration).c_str(), r.duration,
           Phrase_text(FPH_minutes).c_str());
  add(4, 4, false, t);
  int shown = 0;
  for (int n = 0; n < r.count; n++) {
    const int s = r.start[n];
    if (s == MAP_NO_START) continue;
    const int e = s + r.duration;  // not wrapped at midnight
    // Marks the defrosts running at the cursor's minute, both ends included, and only while the
    // cursor is over the time axis rather than the labels.
    const bool bold = x > l.lw + 10 && s <= h.minute && h.minute <= e;
    snprintf(t, sizeof t, bold ? "%02d:%02d-%02d:%02d" : "%02d:%02d - %02d:%02d", s / 60, s % 60,
             e / 60, e % 60);
    // Two columns of six.
    add(4 + (shown >= 6 ? Avg(15, avg_w) : 0), 5 + shown % 6, bold, t);
    // Counts the lines written, not the starts read, so a skipped start leaves no gap in the
    // columns.
    shown++;
  }
  return true;
}

void Map_tooltip_place(int cx, int cy, int tip_w, int cursor_w, int work_w, int* x, int* y) {
  // Normally the tooltip stands right of the cursor. With a work area of 1024, a tooltip of 130
  // and a cursor of 16, cx = 900 is past 878, so x becomes 900 + 16 - 146 = 770 and the tooltip
  // ends at the cursor.
  const int shift = cx > work_w - tip_w - cursor_w ? -(tip_w + cursor_w) : 0;
  *x = cx + cursor_w + shift;
  *y = cy + cursor_w;
}

const char* Map_font_face() {
  static const char* const faces[] = {"MS Sans Serif", "Arial", "Times", "Courier"};
  font_metrics m;
  for (const char* f : faces)
    if (Font_metrics(f, 12, 0, 400, &m)) return f;
  // The result is never null: with no face found, the first name is returned all the same.
  return faces[0];
}

void Draw_map(Canvas* cv, const map_layout& l, int top, int now) {
  const int W = l.w, H = l.h, fh = l.font_h, aw = l.avg_w;
  const int L = 10, T = 30, R = W - 20, B = H - 70, HT = B + 10, HB = H - 10;
  const int day = 24 * l.hw, X0 = l.x0;
  const cv_font font{Map_font_face(), fh, 0, 400};
  const cv_pen grid{CLR_DKSHADOW, PEN_SOLID, 1}, dotted{CLR_DKSHADOW, PEN_DOT, 1},
      red{CLR_RED, PEN_SOLID, 1};
  // The right and bottom edges are exclusive, and an empty box is dropped. A fill of 0xFFFFFFFF
  // means frame only; a null pen means fill only.
  auto box = [&](int x0, int y0, int x1, int y1, colorref fill, const cv_pen* pen) {
    if (x1 <= x0 || y1 <= y0) return;
    if (fill != 0xFFFFFFFFu) cv->Fill({x0, y0, x1 - x0, y1 - y0}, fill);
    if (pen) cv->Frame({x0, y0, x1 - x0, y1 - y0}, *pen);
  };
  cv->Fill({0, 0, W, H}, CLR_BTNFACE);
  // The chart and the circuits' names.
  box(L, T, R + 1, B, CLR_WINDOW, &grid);
  // y is the bottom line of visible row i. Lines are drawn for empty rows too, so the range check
  // on r comes after the line.
  for (int i = 1; i <= l.vr; i++) {
    const int y = T + i * l.rh, r = top + i - 1;
    cv->Line({L, y}, {R, y}, grid);
    if (r < 0 || r >= defrost_map_state.map_num_rows) continue;
    char name[64] = {};
    Circuit_name_text(name, sizeof name, defrost_map_state.map_rows[r].group + 1,
                      defrost_map_state.map_rows[r].circuit + 1);
    cv->Text(L + 3, y - fh - 2, name, font, CLR_TEXT);
  }
  box(X0, HT, R + 1, HB, CLR_WINDOW, &grid);
  for (int h = 0; h < 24; h++) cv->Line({X0 + h * l.hw, T + 4}, {X0 + h * l.hw, B - 3}, dotted);
  for (int h = 0; h <= 24; h += 3) {
    const int x = X0 + h * l.hw;
    // At hour 24 the chart's own frame is the vertical line, so only the tick above it is drawn.
    cv->Line({x, T - 4}, {x, h == 24 ? T : B}, grid);
    char label[8];
    snprintf(label, sizeof label, "%02d:00", h);
    cv->Text(x - 3 * aw + 2, T - fh - 8, label, font, CLR_TEXT);
  }
  // The bars.
  for (int i = 1; i <= l.vr; i++) {
    const int y = T + i * l.rh, r = top + i - 1;
    if (r < 0 || r >= defrost_map_state.map_num_rows) continue;
    const map_row& row = defrost_map_state.map_rows[r];
    const colorref fill = row.group % 2 ? CLR_INACTIVE : CLR_ACTIVE;
    for (int n = 0; n < row.count; n++) {
      const int s = row.start[n];
      if (s == MAP_NO_START) continue;
      // A defrost past midnight ends at the day's end and goes on from 0,
      // as it is counted.
      const int end = s + row.duration;
      const int x0 = static_cast<int>(s / 1440.0 * day);
      const int x1 = static_cast<int>((end > MAP_MINUTES ? MAP_MINUTES : end) / 1440.0 * day);
      box(X0 + x0, y - fh - 2, X0 + x1 + 1, y - 1, fill, &grid);
      if (end > MAP_MINUTES) {
        // Limited to one day so that a very long duration cannot draw beyond the axis. Start 1430
        // with duration 20 ends at 1450: one bar runs to 1440, a second covers the first 10
        // minutes.
        const int wrap = end - MAP_MINUTES > MAP_MINUTES ? MAP_MINUTES : end - MAP_MINUTES;
        box(X0, y - fh - 2, X0 + static_cast<int>(wrap / 1440.0 * day) + 1, y - 1, fill, &grid);
      }
    }
  }
  // Now.
  const int xn = static_cast<int>(X0 + now * l.hw / 60.0 + 1.0);
  cv->Line({xn, T - 4}, {xn, B}, red);
  cv->Ellipse({xn - 2, T - 6, 5, 5}, CLR_RED);
  // The histogram.
  const float unit = defrost_map_state.map_max_overlap
                         ? 50.0f / static_cast<float>(defrost_map_state.map_max_overlap)
                         : 2.0f;
  const float cw = static_cast<float>(day) / 1440.0f;
  for (int q = 0; q < MAP_MINUTES; q++) {
    // Both edges use the same formula for q and q + 1, so neighbouring columns meet without gaps.
    // At 21 pixels an hour a minute is 0.35 pixels wide; where both edges round to the same pixel,
    // box draws nothing.
    const int left = static_cast<int>(static_cast<float>(X0) + static_cast<float>(q) * cw + 1);
    const int right = static_cast<int>(static_cast<float>(X0) + static_cast<float>(q + 1) * cw + 1);
    // One box for each defrost running in the minute, stacked from the bottom. The largest overlap
    // fills the 50 pixels: with 4 at once, each box is 12.5 high.
    for (int j = 0; j < defrost_map_state.map_minute_count[q]; j++) {
      const int tp = static_cast<int>(static_cast<float>(HB) - static_cast<float>(j + 1) * unit);
      const int bt = static_cast<int>(static_cast<float>(HB) - static_cast<float>(j) * unit);
      box(left, tp, right, bt, CLR_HISTOGRAM, nullptr);
    }
  }
  // Grid, marker and frame follow the columns, which would otherwise paint over them.
  for (int h = 0; h < 24; h++) cv->Line({X0 + h * l.hw, HT}, {X0 + h * l.hw, HB}, dotted);
  for (int h = 0; h < 24; h += 3) cv->Line({X0 + h * l.hw, HT}, {X0 + h * l.hw, HB}, grid);
  for (int j = 0; j < defrost_map_state.map_max_overlap; j++) {
    const int y = static_cast<int>(static_cast<float>(HT) + static_cast<float>(j) * unit);
    cv->Line({X0, y}, {X0 + day, y}, grid);
  }
  cv->Line({xn, HT}, {xn, HB}, red);
  box(X0, HT, X0 + day + 1, HB, 0xFFFFFFFFu, &grid);
}

void Draw_map_tooltip(Canvas* cv, const map_tip& tip, int font_h) {
  // font_h must be the height given to Map_tooltip, as the lines already carry positions worked
  // out from it.
  cv->Fill({0, 0, tip.w, tip.h}, CLR_INFOBK);
  const char* face = Map_font_face();
  for (const map_tip_line& t : tip.lines)
    cv->Text(t.x, t.y, t.text.c_str(), cv_font{face, font_h, 0, t.bold ? 700 : 400}, CLR_TEXT);
}
