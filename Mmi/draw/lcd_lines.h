// Vector drawing of the display: line styles, the mapping of logical
// coordinates onto a pixel box, lines, boxes, cleared cell areas and axis
// labels. Frame-buffer mode draws into the drawing layer of the current page;
// host mode hands each call to the host back end.
#pragma once
#include <cstdint>

#include "Mmi/draw/line_styles.h"

struct lcd_rect {
  int32_t x, y, w, h;
};

struct point32 {
  int32_t x, y;
};

// A line, polyline or box. Single line: dx when |dx| >= 2, else dy (negative:
// left or up). Box: dx, dy are width and height.
struct shape {
  int32_t x, y;
  int32_t dx, dy;
  const lcd_rect* clip;  // none: the whole screen
  int32_t style;
  int32_t count;  // 0 nothing, 1 single line from (x, y), >= 2 polyline
  point32* points;
};

// Map_points flags.
enum : uint32_t {
  MAP_X = 1,
  MAP_Y = 2,
  MAP_W = 4,
  MAP_H = 8,
  MAP_PTS_X = 16,
  MAP_PTS_Y = 32,
};
// The logical-rectangle argument that means "cells".
extern const lcd_rect LCD_CELL_MARKER;

void Map_points(shape* s, const lcd_rect* logical, uint32_t flags);
void Draw_lines(shape* s);
void Clear_cells(int col, int row, int w, int h, int attr);
void Draw_box(int x, int y, int w, int h, int thickness, int style, int kind, int label_value,
              const char* label);
void Draw_box_px(int x, int y, int w, int h, int thickness, int style, int kind);
void Draw_cell_box(int col, int row, int w, int h, int thickness, int style, int kind);
void Draw_axis_label(int value, int col, int y, int four_digits);
