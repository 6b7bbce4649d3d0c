// The composite drawings: level and schedule bars, the history graph of up
// to five logged points and the neutral-zone graph of a suction group.
#include "Mmi/draw/composites.h"
#include "Database/engine/dim_sizes.h"

#include <cmath>
#include <initializer_list>

#include "Database/engine/db.h"
#include "Database/pnums.h"
#include "Mmi/draw/lcd.h"
#include "Mmi/draw/lcd_lines.h"
#include "history/hist_task.h"

namespace {

// Raw history values below this are gaps; the value itself still counts as a sample.
constexpr int32_t NO_SAMPLE = -2000000000;

int Min(int a, int b) { return a < b ? a : b; }

void Line(int x, int y, int dx, int dy, int style, const lcd_rect* clip = nullptr) {
  shape s{x, y, dx, dy, clip, style, 1, nullptr};
  Draw_lines(&s);
}

// A shape with count 1 carries no point list (see Line), so a lone point goes out as a zero-length
// line at its own position.
void Poly(point32* pts, int n, int style, const lcd_rect* clip) {
  if (n == 1) {
    Line(pts[0].x, pts[0].y, 0, 0, style, clip);
    return;
  }
  shape s{0, 0, 0, 0, clip, style, n, pts};
  Draw_lines(&s);
}

// A logical range mapped onto a pixel box, rounded to the nearest pixel.
struct axis_map {
  lcd_rect box;
  double x0, x1, y_top, y_bottom;
  // x0 lands on the first pixel of the box and x1 on the last, hence w - 1; the two must differ,
  // as their difference is the divisor. With box.x 8, w 304 and a range of 0..9, X(3) is 8 + 3 *
  // 303 / 9 = 109.
  int X(double x) const {
    return box.x + static_cast<int>(std::lround((x - x0) * (box.w - 1) / (x1 - x0)));
  }
  // Measured down from y_top because pixel lines grow downwards. Values outside the range land
  // outside the box, so callers pass a clip where that can happen.
  int Y(double y) const {
    return box.y + static_cast<int>(std::lround((y_top - y) * (box.h - 1) / (y_top - y_bottom)));
  }
};

// A style's pattern starts at its first colour while a graph line is drawn.
struct pattern_from_start {
  int style;
  // The position belongs to the shared style table, so the destructor puts POS_RESTART back; the
  // object has to outlive the drawing calls of its line.
  explicit pattern_from_start(int s) : style(s) { line_style[s].position = 0; }
  ~pattern_from_start() { line_style[style].position = POS_RESTART; }
};

}  // namespace

// from and to are percentages, clamped to 0..100; an empty range leaves just the optional frame. A
// field with more rows than columns fills from the bottom up, others from left to right.
void Draw_level_bar(int col, int row, int width, int height, int from, int to, int frame,
                    int style) {
  const int x = col * CELL_W + 2, y = row * CELL_H + 1;
  const int w = width * CELL_W - 3, h = height * CELL_H - 2;
  if (frame) Draw_box_px(x, y, w, h, 1, style, 0);
  from = from < 0 ? 0 : from > 100 ? 100 : from;
  to = to < 0 ? 0 : to > 100 ? 100 : to;
  if (from >= to) return;
  if (width < height) {
    // The extra pixel keeps a tiny range visible and Min keeps a full one inside the box. With h
    // 48, 25..75 gives 25 pixels starting at y + 11, while 0..100 gives 49, cut to 48.
    const int v = Min((to - from) * h / 100 + 1, h);
    Draw_box_px(x, y + h - v - h * from / 100, w, v, Min(v, w / 2 + 2), style, 0);
  } else {
    const int b = Min((to - from) * w / 100 + 1, w);
    const int t = Min(b, h / 2 + 2);
    Draw_box_px(x + w * from / 100 - t / 2 + 1, y + 1 - t / 2, b, height * CELL_H - 3, t, style, 0);
  }
}

void Draw_schedule_bar(int col, int row, int width, int height, int periods, int first, int last,
                       const int32_t* starts, const int32_t* ends, int style) {
  const int bx = col * CELL_W + 2, by = row * CELL_H;
  const int bw = width * CELL_W - 2, bh = height * CELL_H;
  Draw_box_px(bx, by, bw, bh, 1, style, 0);
  // Also keeps the axis below from dividing by a zero time range.
  if (last <= first || bw < 4) return;
  const axis_map m{
      {bx + 2, by, bw - 2, bh}, static_cast<double>(first), static_cast<double>(last), 0, 1};
  for (int tick : {360, 720, 1080}) Line(m.X(tick), by, 0, CELL_H, style);
  auto fill = [&](int from, int to) {
    int x0 = m.X(from), x1 = m.X(to);
    if (x1 < x0 + 1) x1 = x0 + 1;  // at least two pixels
    for (int x = x0; x <= x1; x++) Line(x, by + 1, 0, bh - 2, style);
  };
  if (periods > BAR_SCHED_MAX) periods = BAR_SCHED_MAX;
  // A period running past the end of the bar is cut at last.
  for (int i = 0; i < periods; i++) fill(starts[i], Min(ends[i], last));
  // The part of the last period beyond midnight reappears at the left edge: on a 0..1440 bar,
  // 1320..1800 fills 1320..1440 above and 0..360 here.
  if (periods > 0 && first == 0 && ends[periods - 1] > 1440) fill(0, ends[periods - 1] - 1440);
}

// Thresholds ascend, so the last one reached decides the step; a range under 20 keeps step 1. For
// 0..95 the threshold 80 gives step 10, and max is raised to 100.
int History_step(int32_t min, int32_t* max) {
  static const int32_t threshold[] = {20, 30, 40, 80, 150, 300, 400, 760, 1500, 3000, 4000};
  static const int32_t steps[] = {2, 4, 5, 10, 20, 40, 50, 100, 200, 400, 500};
  const int32_t r = *max - min;
  int32_t step = 1;
  for (int i = 0; i < 11; i++)
    if (r >= threshold[i]) step = steps[i];
  if (r > 0 && r % step) *max = min + (r / step + 1) * step;
  return step;
}

// Each pass draws one kind of line and returns early if there is none. When both kinds exist,
// digital lines take one row each at the bottom and analog lines the rows above: with two digital
// lines, rows 18..19 and 6..17.
void Draw_history_graph(int pass) {
  const int view = Db_getval(hist_disp_auto_view) ? 2 : 1;
  int dp[DIM_HDISP];
  bool digital[DIM_HDISP];
  int d = 0, a = 0;
  for (int l = 0; l < DIM_HDISP; l++) {
    dp[l] = Db_getval(hist_disp_dp, l + 1, view);
    if (dp[l] < 1 || dp[l] > 600) dp[l] = 0;
    digital[l] = dp[l] && Db_getval(hist_ldp_param_type, dp[l]) == 2;
    if (dp[l]) (digital[l] ? d : a)++;
  }
  if (pass == 0 ? d == 0 : a == 0) return;
  int samples = Db_getval(hist_disp_graph_num_of_samples);
  if (samples > DIM_HDSAM) samples = DIM_HDSAM;
  // Two samples are the least that give the x axis a non-zero length; the upper limit is the size
  // of the point arrays.
  if (samples < 2) samples = 2;
  int top_row = 6, bottom_row = 19;
  if (pass) bottom_row = 19 - d;
  else if (a) top_row = 20 - d;
  const int rows = bottom_row - top_row + 1;
  if (rows < 1) return;
  Clear_cells(1, top_row, 38, rows, 2);
  Draw_cell_box(1, top_row, 38, rows, 1, 2, pass == 0 && a ? 1 : 0);
  // The digital axis gives each line a band of 10 units, so the marks at multiples of 10 fall
  // between the lines.
  int32_t lo = 0, hi = 10 * d, step = 10;
  if (pass) {
    lo = Db_getval(hist_disp_graph_min);
    hi = Db_getval(hist_disp_graph_max);
    // An empty or reversed range would make the y axis divide by zero or run upside down.
    if (hi <= lo) hi = lo + 1;
    step = History_step(lo, &hi);
  }
  const lcd_rect area{CELL_W, top_row * CELL_H, 38 * CELL_W, rows * CELL_H};
  const axis_map m{area, 0, static_cast<double>(samples - 1), static_cast<double>(hi),
                   static_cast<double>(lo)};
  for (int32_t v = lo + step; v < hi; v += step) {
    const int y = m.Y(v);
    Line(area.x, y, CELL_W / 2, 0, 2);
    Line(area.x + area.w - CELL_W / 2, y, CELL_W / 2, 0, 2);
    if (pass) Draw_axis_label(v, 2, y, 1);
  }
  const int tick = pass ? CELL_H / 2 : CELL_H / 4;
  for (int s = 1; s <= samples - 2; s++) {
    const int x = m.X(s);
    if (pass || !a) Line(x, area.y, 0, tick, 2);
    Line(x, area.y + area.h - tick, 0, tick, 2);
  }
  if (a || pass == 0) {
    for (int l = 0; l < DIM_HDISP; l++) {
      if (!dp[l]) continue;
      const int style = digital[l] ? 0 : 3 + l;
      const int y = (1 + l) * CELL_H + CELL_H / 2;
      if (!lcd_state.bZovStyle) Draw_box_px(CELL_W, y - 2, 2 * CELL_W, 4, 2, 2, 0);
      Line(CELL_W, y, 2 * CELL_W, 0, style);
    }
  }
  point32 pts[DIM_HDSAM];
  int nth_digital = 0;
  for (int l = 0; l < DIM_HDISP; l++) {
    if (!dp[l]) continue;
    int32_t raw[DIM_HDSAM];
    for (int s = 0; s < samples; s++) raw[s] = Db_getval(hist_disp_sample_buf, l + 1, s + 1);
    if (!digital[l]) {
      if (!pass) continue;
      const int style = 3 + l;
      pattern_from_start pattern(style);
      int n = 0;
      // Runs one step past the last sample so that the final run is flushed by the same code as a
      // run ended by a gap. The index test comes first, which keeps raw[samples] from being read.
      for (int s = 0; s <= samples; s++) {
        if (s < samples && raw[s] >= NO_SAMPLE) {
          pts[n++] = {m.X(s), m.Y(Hist_disp_value(raw[s], dp[l]))};
          continue;
        }
        if (n) Poly(pts, n, style, &area);
        n = 0;
      }
      continue;
    }
    const int k = nth_digital++;
    if (pass) continue;
    // The middle of the line's band: two digital lines sit at 5 and 15 on an axis of 0..20, the
    // first one lowest.
    const int y = m.Y(10 * k + 5);
    const int thick = a ? 4 : 12;
    if (lcd_state.bZovStyle && d > 1) Draw_axis_label(l + 1, 0, y, 0);
    for (int s = 0; s + 1 < samples; s++) {
      // A segment needs a sample at both ends, but its thickness follows the left one: a non-zero
      // state is shown as lasting until the next sample.
      if (raw[s] < NO_SAMPLE || raw[s + 1] < NO_SAMPLE) continue;
      const int x0 = m.X(s), x1 = m.X(s + 1);
      Line(x0, y, x1 - x0 + 1, 0, 0, &area);
      if (raw[s]) Draw_box_px(x0, y - thick / 2, x1 - x0 + 1, thick, thick, 0, 0);
    }
  }
}

void Draw_neutral_zone_graph(int group) {
  Clear_cells(1, 11, 38, 5, 2);
  Draw_cell_box(1, 11, 38, 5, 1, 2, 0);
  const double nz = Db_getfval(rfsg_neutral_zone_psi, group);
  const double plus = Db_getfval(rfsg_plus_mult, group);
  const double minus = Db_getfval(rfsg_minus_mult, group);
  const lcd_rect area{CELL_W, 11 * CELL_H, 38 * CELL_W, 5 * CELL_H};
  // The axis reaches 5 neutral zones beyond the outermost guide lines: with a zone of 2 and a plus
  // multiplier of 3, the top is 26 and the upper guide 16.
  const double top = nz * (plus + 10), bottom = -nz * (minus + 10);
  // Written as a negation so that a NaN ends here too, as does a neutral zone of 0.
  if (!(top > bottom)) return;
  const axis_map m{area, 0, 359, top, bottom};
  for (double y : {nz * (plus + 5), nz * 5, -nz * 5, nz * (-minus - 5)})
    Line(area.x, m.Y(y), area.w, 0, 5, &area);
  // Static storage keeps the points off the stack, but makes the function non-reentrant.
  static point32 pts[360];
  for (int s = 0; s < 360; s++) pts[s] = {m.X(s), m.Y(Db_getfval(rfsg_nz_sample, group, s + 1))};
  {
    pattern_from_start pattern(3);
    Poly(pts, 360, 3, &area);
  }
  const int cursor = Db_getval(rfsg_nz_cursor, group);
  // The cursor counts samples from 1, the axis from 0.
  Line(m.X(cursor - 1), area.y, 0, area.h, 4, &area);
}
