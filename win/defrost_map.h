// The defrost map without its window: the rows of every circuit's defrost
// plan of the day and the count of defrosts running in each minute, the
// layout of a client area, hit testing, the tooltip's lines and the drawing
// onto a canvas. The window (map_window.h) and the console's DEFMAP use it.
#pragma once
#include <cstdint>
#include <string>
#include <vector>

class Canvas;

constexpr int MAP_ROWS_MAX = 200;  // 5 suction groups x 40 circuits
constexpr int MAP_STARTS_MAX = 12;
constexpr int MAP_MINUTES = 1440;
constexpr int MAP_NO_START = -1;  // a start value that is not a time

// One circuit with a defrost plan; rack, group and circuit 0-based.
struct map_row {
  int32_t rack, group, circuit;
  int32_t duration;               // minutes
  int32_t count;                  // defrosts per day, at most MAP_STARTS_MAX
  int32_t kind;                   // as Get_defrost_plan gives it (4 electric)
  int32_t ordinal;                // 1-based position of its first evaporator in its rack's list
  int32_t start[MAP_STARTS_MAX];  // minute of the day, or MAP_NO_START
};

// The map's model; Reset_defrost_map puts it back as at program start.
struct defrost_map_state_rec {
  map_row map_rows[MAP_ROWS_MAX] = {};
  int map_num_rows = 0;
  uint8_t map_minute_count[MAP_MINUTES] = {};
  int map_max_overlap = 0;
  // The rack and filter choices (0 all racks or the n-th existing rack; 0 all
  // defrosts, 1 electric only), kept for the life of the process.
  int map_rack_sel = 0, map_filter_sel = 0;
};
extern defrost_map_state_rec defrost_map_state;
void Reset_defrost_map();

// Rebuilds the rows, the minute counts and the largest overlap from the
// database; the number of rows.
int Collect_map_events();
// Minute of the day of an HHMM start value, MAP_NO_START when it is no time.
int Map_start_minute(int32_t hhmm);

// Sizes of the map in a client area of w x h pixels.
struct map_layout {
  int w = 0, h = 0;
  int font_h = 12, avg_w = 6;  // the map font
  int rows = 0;                // rows collected
  int rh = 0, vr = 0;          // row height, visible rows
  int hw = 0, lw = 0, x0 = 0;  // hour width, label width, start of the time axis
};
void Map_layout(map_layout* l, int w, int h, int rows, int font_h, int avg_w);
// Highest top row (0 when all rows fit; the scroll bar is then disabled).
int Map_scroll_max(const map_layout& l);

// What the cursor is over.
struct map_hover {
  int row = -1;            // row under the cursor, -1 none
  int minute = 0;          // minute under the cursor
  bool histogram = false;  // over the histogram
  int counter = 0;         // timer ticks while resting
};
enum : int {
  MAP_HIT_NONE = 0,  // in the chart, no row there (the tooltip goes)
  MAP_HIT_ROW = 1,   // over row hover->row
  MAP_HIT_HISTOGRAM = 2,
  MAP_HIT_OUTSIDE = 3,  // outside the chart: the hover is reset
};
// A mouse move to client (x, y) with top row top: updates the row, the
// minute and the histogram flag.
int Map_hit_test(const map_layout& l, int top, int x, int y, map_hover* h);

// The tooltip: its client size and its lines in its own font (height
// font_h, average width avg_w).
struct map_tip_line {
  int x, y;
  bool bold;
  std::string text;
};
struct map_tip {
  int w = 0, h = 0;
  std::vector<map_tip_line> lines;
};
constexpr int MAP_TIP_FONT_H = 10;
// The tooltip for the hover with the cursor at client x; false when the
// cursor is on neither a row nor the histogram.
bool Map_tooltip(const map_layout& l, const map_hover& h, int x, int font_h, int avg_w,
                 map_tip* out);
// Screen place of a tooltip of width tip_w for the cursor at screen (cx, cy).
void Map_tooltip_place(int cx, int cy, int tip_w, int cursor_w, int work_w, int* x, int* y);

// The map font (height 12 normal or bold): the first face the host has.
const char* Map_font_face();
// Draws the whole map with top row top and the now marker at minute now.
void Draw_map(Canvas* cv, const map_layout& l, int top, int now);
// Draws a tooltip onto a canvas of its size.
void Draw_map_tooltip(Canvas* cv, const map_tip& tip, int font_h);
