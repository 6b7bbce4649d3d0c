// DEFMAP: the defrost map without a display. Alone it lists the map's rows
// and the largest overlap; RACK and FILTER make the window's two choices,
// COUNTS lists the minutes with defrosts, PNG draws the map off screen, TIP
// prints the tooltip for a cursor position and GOTO acts as a double click
// on a row.
#include <cctype>
#include <cstdlib>
#include <memory>
#include <string>

#include "Database/engine/db.h"
#include "Database/pnums.h"
#include "platform/canvas.h"
#include "platform/log.h"
#include "platform/ui_font.h"
#include "service/commands.h"
#include "slib/files.h"
#include "win/defrost_map.h"
#include "win/map_window.h"

namespace {

// A null text gives an empty string. The cast to unsigned char is needed because toupper is
// undefined for negative char values.
std::string Upper(const char* t) {
  std::string s = t ? t : "";
  for (char& c : s) c = static_cast<char>(toupper(static_cast<unsigned char>(c)));
  return s;
}

// Six characters at most keep atoi in range, from -99999 to 999999. A minus sign counts only in
// front and with something after it. Note that *out is also written when the value lies outside
// lo..hi, so callers may use it only after true.
bool Int_arg(tok_reader* tok, int lo, int hi, int* out) {
  const std::string t = Tok_next(tok);
  if (t.empty() || t.size() > 6) return false;
  for (size_t i = 0; i < t.size(); i++)
    if (!isdigit(static_cast<unsigned char>(t[i])) && !(i == 0 && t[i] == '-' && t.size() > 1))
      return false;
  *out = atoi(t.c_str());
  return *out >= lo && *out <= hi;
}

// The top row the map shows: the window's while it is open.
int Top_row() { return map_state.hwndMap ? map_state.top : 0; }

// When the font cannot be measured, the requested height and half of it stand in: font_h 12 gives
// a height of 12 and an average width of 6.
void Layout_for(map_layout* l, int w, int h, int rows, int font_h) {
  font_metrics m;
  int fh = font_h, aw = font_h / 2;
  if (Font_metrics(Map_font_face(), font_h, 0, 400, &m)) {
    fh = m.height;
    aw = m.ave_width;
  }
  Map_layout(l, w, h, rows, fh, aw);
}

void List_rows() {
  // Collecting comes first: it returns the number of rows to read from defrost_map_state, and the
  // overlap printed at the end is read after it as well.
  const int n = Collect_map_events();
  for (int i = 0; i < n; i++) {
    const map_row& r = defrost_map_state.map_rows[i];
    std::string starts;
    for (int s = 0; s < r.count; s++) {
      if (s) starts += ',';
      starts += r.start[s] == MAP_NO_START ? "-" : std::to_string(r.start[s]);
    }
    Pc_printf("%d|%d|%d|%d|%d|%d|%d|%s\n", r.rack, r.group, r.circuit, r.duration, r.count, r.kind,
              r.ordinal, starts.c_str());
  }
  Pc_printf("max overlap %d\n", defrost_map_state.map_max_overlap);
}

// Runs of minutes with the same non-zero count: "first..last n".
void List_counts() {
  Collect_map_events();
  // Minute counts 0 0 2 2 1 0 print "2..3 2" and "4..4 1". Runs of zero are stepped over in the
  // same way but not printed.
  for (int q = 0; q < MAP_MINUTES;) {
    const int n = defrost_map_state.map_minute_count[q];
    int e = q;
    while (e + 1 < MAP_MINUTES && defrost_map_state.map_minute_count[e + 1] == n) e++;
    if (n) Pc_printf("%d..%d %d\n", q, e, n);
    q = e + 1;
  }
}

// The selection changes only when the argument is valid. An open window goes back to its first
// row, since its old scroll position belonged to the former choice. Nothing is collected here; the
// listing and drawing actions do that themselves.
bool Choice(tok_reader* tok, const char* what, int hi, int* sel) {
  int v;
  if (!Int_arg(tok, 0, hi, &v)) {
    Pc_printf("ERROR: DEFMAP %s: 0..%d expected\n", what, hi);
    return false;
  }
  *sel = v;
  if (map_state.hwndMap) map_state.top = 0;
  return true;
}

bool Png(tok_reader* tok) {
  std::string name = Tok_next(tok);
  if (name.size() >= 2 && name[0] == '"' && name.back() == '"')
    name = name.substr(1, name.size() - 2);
  int w, h;
  if (name.empty() || !Int_arg(tok, 200, 4000, &w) || !Int_arg(tok, 150, 4000, &h)) {
    Pc_printf("ERROR: DEFMAP PNG: file, width 200..4000 and height 150..4000 expected\n");
    return false;
  }
  map_layout l;
  // Collect_map_events runs as an argument, so the layout is made for the current number of rows.
  Layout_for(&l, w, h, Collect_map_events(), 12);
  std::unique_ptr<Canvas> cv = Canvas_image(w, h);
  if (!cv) {
    Pc_printf("ERROR: DEFMAP PNG: no picture of %d x %d\n", w, h);
    return false;
  }
  // The picture may have another size than the window, so the window's top row is limited to what
  // this layout can scroll to: top 10 with a maximum of 4 draws from row 4.
  const int max = Map_scroll_max(l);
  Draw_map(cv.get(), l, Top_row() > max ? max : Top_row(), Db_getval(syst_current_day_min));
  const std::vector<uint8_t> png = Canvas_png(cv.get());
  if (png.empty() || !File_write_whole(png.data(), name.c_str(), static_cast<int>(png.size()), 0)) {
    Pc_printf("ERROR: DEFMAP PNG: %s: cannot be written\n", name.c_str());
    return false;
  }
  return true;
}

bool Tip(tok_reader* tok) {
  int x, y, w, h;
  // The cursor position may be negative or beyond the picture, so positions off the map can be
  // tried too.
  if (!Int_arg(tok, -9999, 9999, &x) || !Int_arg(tok, -9999, 9999, &y) ||
      !Int_arg(tok, 200, 4000, &w) || !Int_arg(tok, 150, 4000, &h)) {
    Pc_printf("ERROR: DEFMAP TIP: x y width height expected\n");
    return false;
  }
  map_layout l;
  Layout_for(&l, w, h, Collect_map_events(), 12);
  map_hover hv;
  Map_hit_test(l, Top_row(), x, y, &hv);
  map_layout tip_font;
  // This second layout serves only for the measurements of the tooltip's font, hence no rows. The
  // hit test and the tooltip's placement use the map's own layout.
  Layout_for(&tip_font, w, h, 0, MAP_TIP_FONT_H);
  map_tip tip;
  // A position without a tooltip is a valid answer, so the command still succeeds.
  if (!Map_tooltip(l, hv, x, tip_font.font_h, tip_font.avg_w, &tip)) {
    Pc_printf("no tooltip\n");
    return true;
  }
  Pc_printf("tooltip %d x %d (%d average widths)\n", tip.w, tip.h, tip.w / tip_font.avg_w);
  for (const map_tip_line& t : tip.lines)
    Pc_printf("%d|%d|%s|%s\n", t.x, t.y, t.bold ? "bold" : "normal", t.text.c_str());
  return true;
}

}  // namespace

bool Cmd_DEFMAP(tok_reader* tok) {
  const std::string op = Upper(Tok_next(tok));
  if (op.empty()) {
    List_rows();
    return true;
  }
  if (op == "RACK") return Choice(tok, "RACK", 5, &defrost_map_state.map_rack_sel);
  if (op == "FILTER") return Choice(tok, "FILTER", 1, &defrost_map_state.map_filter_sel);
  if (op == "COUNTS") {
    List_counts();
    return true;
  }
  if (op == "PNG") return Png(tok);
  if (op == "TIP") return Tip(tok);
  if (op == "GOTO") {
    int row;
    // The rows are collected before the row number is used. Int_arg checks only against the
    // table's capacity; Map_goto_row has the last word on the row.
    Collect_map_events();
    if (!Int_arg(tok, 0, MAP_ROWS_MAX - 1, &row) || !Map_goto_row(row)) {
      Pc_printf("ERROR: DEFMAP GOTO: a row 0..%d expected\n", defrost_map_state.map_num_rows - 1);
      return false;
    }
    return true;
  }
  Pc_printf("ERROR: DEFMAP: unknown action \"%s\"\n", op.c_str());
  return false;
}
