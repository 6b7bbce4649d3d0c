// Rectangles and rounded boxes of any thickness in the drawing layer.
#include <initializer_list>

#include "Mmi/draw/lcd.h"
#include "Mmi/draw/lcd_draw.h"
#include "Mmi/draw/lcd_host.h"
#include "Mmi/draw/lcd_lines.h"
#include "Mmi/draw/lcd_render.h"

namespace {

// Distance from the rim of the pill ends (even top row) and of the upper half
// of the rounded corners' disc; 0 is outside.
const uint8_t pill_mask[10][19] = {
    {0, 0, 0, 0, 1, 1, 1, 1, 1, 1, 1, 1, 1, 1, 1, 0, 0, 0, 0},
    {0, 0, 0, 1, 1, 2, 2, 2, 2, 2, 2, 2, 2, 2, 1, 1, 0, 0, 0},
    {0, 0, 1, 2, 2, 3, 3, 3, 3, 3, 3, 3, 3, 3, 2, 2, 1, 0, 0},
    {0, 1, 1, 2, 3, 4, 4, 4, 4, 4, 4, 4, 4, 4, 3, 2, 1, 1, 0},
    {0, 1, 2, 3, 4, 5, 5, 5, 5, 5, 5, 5, 5, 5, 4, 3, 2, 1, 0},
    {0, 1, 2, 3, 4, 5, 5, 5, 5, 5, 5, 5, 5, 5, 4, 3, 2, 1, 0},
    {0, 1, 1, 2, 3, 4, 4, 4, 4, 4, 4, 4, 4, 4, 3, 2, 1, 1, 0},
    {0, 0, 1, 2, 2, 3, 3, 3, 3, 3, 3, 3, 3, 3, 2, 2, 1, 0, 0},
    {0, 0, 0, 1, 1, 2, 2, 2, 2, 2, 2, 2, 2, 2, 1, 1, 0, 0, 0},
    {0, 0, 0, 0, 1, 1, 1, 1, 1, 1, 1, 1, 1, 1, 1, 0, 0, 0, 0},
};
const uint8_t disc_mask[10][19] = {
    {0, 0, 0, 0, 0, 0, 0, 1, 1, 1, 1, 1, 0, 0, 0, 0, 0, 0, 0},
    {0, 0, 0, 0, 0, 1, 1, 2, 2, 2, 2, 2, 1, 1, 0, 0, 0, 0, 0},
    {0, 0, 0, 0, 1, 2, 2, 3, 3, 3, 3, 3, 2, 2, 1, 0, 0, 0, 0},
    {0, 0, 0, 1, 2, 3, 3, 4, 4, 4, 4, 4, 3, 3, 2, 1, 0, 0, 0},
    {0, 0, 1, 2, 3, 4, 4, 5, 5, 5, 5, 5, 4, 4, 3, 2, 1, 0, 0},
    {0, 0, 1, 2, 3, 4, 5, 6, 6, 6, 6, 6, 5, 4, 3, 2, 1, 0, 0},
    {0, 1, 2, 3, 4, 5, 6, 7, 7, 7, 7, 7, 6, 5, 4, 3, 2, 1, 0},
    {0, 1, 2, 3, 4, 5, 6, 7, 8, 8, 8, 7, 6, 5, 4, 3, 2, 1, 0},
    {0, 1, 2, 3, 4, 5, 6, 7, 8, 9, 8, 7, 6, 5, 4, 3, 2, 1, 0},
    {0, 1, 2, 3, 4, 5, 6, 7, 8, 9, 8, 7, 6, 5, 4, 3, 2, 1, 0},
};

constexpr int END_LINES = 10;  // lines of an end mask
constexpr int EDGE_GAP_X = 8;  // pixels of a horizontal edge left to the ends
constexpr int EDGE_GAP_Y = 10;
constexpr int INNER_NONE = -1;
constexpr int INNER_WHITE = 15;

const lcd_rect whole_screen = {0, 0, LCD_WIDTH, LCD_HEIGHT};

// Columns of the mask an end uses: 8 when the end's outer x is even (left) or
// odd (right), so the end keeps to the frame buffer's byte pairs; else 10.
int End_width(int outer_x, bool left) { return ((outer_x & 1) == 0) == left ? 8 : 10; }

// Paints one end of a rounded shape from a mask: line i of the end shows
// mask line row_of(i). Rim pixels in the pen's colours, deeper ones in
// `inner` (a pen colour, or INNER_NONE).
void Paint_end(lcd_pen* pen, int x, int y, int lines, bool left, int thickness, int inner,
               const uint8_t (*mask)[19], int first_mask_line, bool flip) {
  const int w = End_width(x, left);
  const int x0 = left ? x : x - w + 1;
  const int c0 = left ? 0 : 19 - w;
  for (int i = 0; i < lines; i++) {
    const int m = i - first_mask_line;
    if (m < 0 || m >= END_LINES) continue;
    const uint8_t* line = mask[flip ? END_LINES - 1 - m : m];
    for (int c = 0; c < w; c++) {
      const int v = line[c0 + c];
      const int px = x0 + c, py = y + i;
      if (v == 0) continue;
      if (v <= thickness) {
        Plot(pen, whole_screen, px, py);
      } else if (inner != INNER_NONE && px >= 0 && py >= 0 && px < LCD_WIDTH && py < LCD_HEIGHT) {
        Set_layer_pixel(lcd_state.lcd_cur_page, px, py, static_cast<uint8_t>(inner));
      }
    }
  }
}

void Hline(lcd_pen* pen, int x0, int x1, int y) {
  const int step = x1 >= x0 ? 1 : -1;
  for (int x = x0;; x += step) {
    Plot(pen, whole_screen, x, y);
    if (x == x1) break;
  }
}
void Vline(lcd_pen* pen, int x, int y0, int y1) {
  const int step = y1 >= y0 ? 1 : -1;
  for (int y = y0;; y += step) {
    Plot(pen, whole_screen, x, y);
    if (y == y1) break;
  }
}

void Nested_rectangles(lcd_pen* pen, int x, int y, int w, int h, int thickness, int kind) {
  for (int t = 0; t < thickness; t++) {
    const int l = x + t, r = x + w - 1 - t, top = y + t, b = y + h - 1 - t;
    if (l > r || top > b) break;
    if (kind == 1) Plot(pen, whole_screen, r, top);
    else Hline(pen, l, r, top);
    if (b > top) Vline(pen, r, top + 1, b);
    if (r > l && b > top) Hline(pen, r - 1, l, b);
    if (b - 1 > top && r > l) Vline(pen, l, b - 1, top + 1);
  }
}

void Rounded(lcd_pen* pen, int x, int y, int w, int h, int thickness, int style, int kind,
             int colour) {
  const int r = x + w - 1, b = y + h - 1;
  for (int t = 0; t < thickness; t++) {
    if (x + EDGE_GAP_X <= r - EDGE_GAP_X) {
      Hline(pen, x + EDGE_GAP_X, r - EDGE_GAP_X, y + t);
      Hline(pen, r - EDGE_GAP_X, x + EDGE_GAP_X, b - t);
    }
    if (y + EDGE_GAP_Y <= b - EDGE_GAP_Y) {
      Vline(pen, r - t, y + EDGE_GAP_Y, b - EDGE_GAP_Y);
      Vline(pen, x + t, b - EDGE_GAP_Y, y + EDGE_GAP_Y);
    }
  }
  if (kind == 2) {
    const int inner = style == 18 ? colour : INNER_NONE;
    const int first = y & 1;  // an odd top row shifts the mask one line down
    for (bool left : {true, false})
      Paint_end(pen, left ? x : r, y, h, left, thickness, inner, pill_mask, first, false);
    return;
  }
  const int top_inner = style == 1 ? colour : INNER_WHITE;
  for (bool left : {true, false}) {
    Paint_end(pen, left ? x : r, y, END_LINES, left, thickness, top_inner, disc_mask, 0, false);
    Paint_end(pen, left ? x : r, b - END_LINES + 1, END_LINES, left, thickness, INNER_WHITE,
              disc_mask, 0, true);
  }
}

}  // namespace

void Draw_box(int x, int y, int w, int h, int thickness, int style, int kind, int label_value,
              const char* label) {
  if (!lcd_state.bZovStyle) {
    if (lcd_host.gauge) {
      const lcd_gauge_rec r{x, y, w, h, style, thickness};
      lcd_host.gauge(&r, kind, label_value, label);
    }
    return;
  }
  const int st = style & 0x7F;
  if (st != 2) x -= 1, y -= 1, w += 1, h += 1;
  if (x < 0) w += x, x = 0;
  if (y < 0) h += y, y = 0;
  if (x + w > LCD_WIDTH) w = LCD_WIDTH - x;
  if (y + h > LCD_HEIGHT) h = LCD_HEIGHT - y;
  if (w <= 0 || h <= 0 || thickness <= 0) return;
  // Outlines deeper than half the box change nothing more.
  if (thickness > w / 2 + 1 && thickness > h / 2 + 1) thickness = (w > h ? w : h) / 2 + 1;
  const int colours = st == 1 ? 0 : st == 18 ? 10 : st;
  lcd_pen pen = Pen_of_style(colours);
  if ((kind != 2 && kind != 3) || w < 24) {
    Nested_rectangles(&pen, x, y, w, h, thickness, kind);
    return;
  }
  Rounded(&pen, x, y, w, h, thickness, st, kind, Line_style_pen(colours));
}

void Draw_box_px(int x, int y, int w, int h, int thickness, int style, int kind) {
  Draw_box(x, y, w, h, thickness, style, kind, 0, nullptr);
}

void Draw_cell_box(int col, int row, int w, int h, int thickness, int style, int kind) {
  Draw_box_px(col * lcd_state.chr_w, row * lcd_state.chr_h, w * lcd_state.chr_w,
              h * lcd_state.chr_h, thickness, style, kind);
}
