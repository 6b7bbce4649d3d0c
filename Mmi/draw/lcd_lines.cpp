// Coordinate mapping, lines, cleared cell areas and axis labels.
#include <cstdio>
#include <cstdlib>
#include <cstring>

#include "Mmi/draw/lcd.h"
#include "Mmi/draw/lcd_draw.h"
#include "Mmi/draw/lcd_font.h"
#include "Mmi/draw/lcd_host.h"
#include "Mmi/draw/lcd_lines.h"
#include "Mmi/draw/lcd_render.h"

// Turns shapes into pixels of the current page's drawing layer. Map_points rewrites a shape's
// coordinates to pixels in place, and Draw_lines walks the points through Segment, which sends
// each pixel to Plot for clipping and colouring. One lcd_pen goes along the whole way and carries
// the position in the dash pattern. With bZovStyle clear, Draw_lines, Clear_cells and
// Draw_axis_label call their lcd_host hook instead, if it is set.
const lcd_rect LCD_CELL_MARKER = {0, 0, CELL_W, CELL_H};

// Only the low 7 bits select the style, and numbers past the table fall back to style 0. A
// patterned pen starts one entry after the style's position, so position 2 starts at pen[3]; Plot
// wraps an index past the end.
lcd_pen Pen_of_style(int style) {
  style &= 0x7F;
  if (style >= LINE_STYLES) style = 0;
  const line_style_rec& ls = line_style[style];
  lcd_pen p;
  p.style = &ls;
  p.next = ls.position == POS_SOLID ? 0 : ls.position + 1;
  return p;
}

void Plot(lcd_pen* pen, const lcd_rect& clip, int x, int y) {
  uint8_t colour;
  if (pen->style->position == POS_SOLID) {
    colour = static_cast<uint8_t>(pen->style->pen[0]);
  } else {
    if (pen->next < 0 || pen->next >= STYLE_PENS) pen->next = 0;
    // The pattern advances before the clip tests, so dashes keep their phase when part of a line
    // lies outside the box.
    colour = static_cast<uint8_t>(pen->style->pen[pen->next++]);
  }
  if (x < clip.x || y < clip.y || x >= clip.x + clip.w || y >= clip.y + clip.h) return;
  if (x < 0 || y < 0 || x >= LCD_WIDTH || y >= LCD_HEIGHT) return;
  Set_layer_pixel(lcd_state.lcd_cur_page, x, y, colour & 0x0F);
}

namespace {

const lcd_rect whole_screen = {0, 0, LCD_WIDTH, LCD_HEIGHT};

// (v * scale) / div rounded half away from zero.
int32_t Scale_round(int64_t v, int64_t scale, int64_t div) {
  if (div == 0) return static_cast<int32_t>(v);
  const int64_t num = v * scale;
  // Division truncates towards zero, so half the divisor is added with the sign of num: 5 * 3 / 2
  // gives (15 + 1) / 2 = 8, and -5 gives -8.
  const int64_t half = (div < 0 ? -div : div) / 2;
  return static_cast<int32_t>((num + (num < 0 ? -half : half)) / div);
}

// Integer line stepping: one pixel per step on the longer axis, while err decides when the shorter
// axis moves. From (0,0) to (4,2) it plots (0,0), (1,1), (2,1), (3,2), (4,2). Both ends are
// included unless first is false, which leaves out the start point.
void Segment(lcd_pen* pen, const lcd_rect& clip, point32 a, point32 b, bool first) {
  const int ddx = std::abs(b.x - a.x), ddy = std::abs(b.y - a.y);
  const int sx = b.x > a.x ? 1 : b.x < a.x ? -1 : 0;
  const int sy = b.y > a.y ? 1 : b.y < a.y ? -1 : 0;
  const bool x_major = ddx >= ddy;
  const int major = x_major ? ddx : ddy, minor = x_major ? ddy : ddx;
  int err = major / 2;
  int x = a.x, y = a.y;
  for (int i = 0; i <= major; i++) {
    if (i > 0 || first) Plot(pen, clip, x, y);
    if (x_major) x += sx;
    else y += sy;
    err -= minor;
    if (err < 1 && minor) {
      if (x_major) y += sy;
      else x += sx;
      err += major;
    }
  }
}

}  // namespace

void Map_points(shape* s, const lcd_rect* logical, uint32_t flags) {
  const lcd_rect r = s->clip ? *s->clip : whole_screen;
  // The marker is recognised by its address, not its contents; a copy of it would be taken as an
  // ordinary logical rectangle.
  if (logical == &LCD_CELL_MARKER) {
    if (flags & MAP_X) s->x *= CELL_W;
    if (flags & MAP_Y) s->y *= CELL_H;
    if (flags & MAP_W) s->dx *= CELL_W;
    if (flags & MAP_H) s->dy *= CELL_H;
    for (int i = 0; s->points && i < s->count; i++) {
      if (flags & MAP_PTS_X) s->points[i].x *= CELL_W;
      if (flags & MAP_PTS_Y) s->points[i].y *= CELL_H;
    }
    return;
  }
  // Without a logical rectangle the coordinates are already pixels and only move to the clip box's
  // origin; widths and heights stay as they are.
  if (!logical) {
    if (flags & MAP_X) s->x += r.x;
    if (flags & MAP_Y) s->y += r.y;
    for (int i = 0; s->points && i < s->count; i++) {
      if (flags & MAP_PTS_X) s->points[i].x += r.x;
      if (flags & MAP_PTS_Y) s->points[i].y += r.y;
    }
    return;
  }
  const lcd_rect& l = *logical;
  // Inside a clip box the far logical edge must land on the last pixel: with a box 101 wide and
  // l.w = 50, x = l.x + 50 maps to r.x + 100.
  const int32_t w = r.w - (s->clip ? 1 : 0), h = r.h - (s->clip ? 1 : 0);
  auto mx = [&](int32_t x) { return r.x + Scale_round(x - l.x, w, l.w); };
  auto my = [&](int32_t y) { return r.y + Scale_round(y - l.y, h, l.h); };
  if (flags & MAP_X) s->x = mx(s->x);
  if (flags & MAP_Y) s->y = my(s->y);
  if (flags & MAP_W) s->dx = Scale_round(s->dx, w, l.w);
  if (flags & MAP_H) s->dy = Scale_round(s->dy, h, l.h);
  for (int i = 0; s->points && i < s->count; i++) {
    if (flags & MAP_PTS_X) s->points[i].x = mx(s->points[i].x);
    if (flags & MAP_PTS_Y) s->points[i].y = my(s->points[i].y);
  }
}

void Draw_lines(shape* s) {
  if (s->count <= 0) return;
  if (!lcd_state.bZovStyle) {
    if (lcd_host.polyline) lcd_host.polyline(s);
    return;
  }
  const lcd_rect clip = s->clip ? *s->clip : whole_screen;
  lcd_pen pen = Pen_of_style(s->style);
  if (s->count == 1 || !s->points) {
    int n = 1, sx = 0, sy = 0;
    // The length counts the start pixel: dx = -5 plots x down to x - 4. A dx of two or more hides
    // dy, and if both are shorter a single pixel is drawn.
    if (s->dx >= 2 || s->dx <= -2) n = std::abs(s->dx), sx = s->dx > 0 ? 1 : -1;
    else if (s->dy >= 2 || s->dy <= -2) n = std::abs(s->dy), sy = s->dy > 0 ? 1 : -1;
    for (int i = 0; i < n; i++) Plot(&pen, clip, s->x + i * sx, s->y + i * sy);
    return;
  }
  // The shared pen runs the pattern on around corners, and each joint is plotted once because only
  // the first segment draws its start point.
  for (int i = 1; i < s->count; i++) Segment(&pen, clip, s->points[i - 1], s->points[i], i == 1);
}

void Clear_cells(int col, int row, int w, int h, int attr) {
  // Clipping on the left or top also shortens the area: col -2 with w 5 becomes col 0 with w 3.
  if (col < 0) w += col, col = 0;
  if (row < 0) h += row, row = 0;
  if (col + w > LCD_COLS) w = LCD_COLS - col;
  if (row + h > LCD_ROWS) h = LCD_ROWS - row;
  if (w <= 0 || h <= 0) return;
  // One row made, then copied: a screen's build clears the whole grid.
  lcd_cell(*cells)[LCD_COLS] = lcd_state.lcd_cur_page->cells;
  const lcd_cell blank{0, 0, 0, static_cast<uint8_t>(attr), 0};
  for (int c = col; c < col + w; c++) cells[row][c] = blank;
  for (int r = row + 1; r < row + h; r++)
    memcpy(&cells[r][col], &cells[row][col], static_cast<size_t>(w) * sizeof(lcd_cell));
  if (lcd_state.bZovStyle) {
    // Lines drawn over these cells live in the layer, so blanking the codes alone would leave them
    // visible.
    Clear_layer_cells(lcd_state.lcd_cur_page, col, w, row * CELL_H, h * CELL_H);
  } else if (lcd_host.fill_pattern) {
    shape s{col * lcd_state.chr_w,
            row * lcd_state.chr_h,
            w * lcd_state.chr_w,
            h * lcd_state.chr_h,
            nullptr,
            attr,
            0,
            nullptr};
    lcd_host.fill_pattern(&s);
  }
}

void Draw_axis_label(int value, int col, int y, int four_digits) {
  if (!lcd_state.bZovStyle) {
    if (lcd_host.axis_label) lcd_host.axis_label(value, col, y);
    return;
  }
  char text[16];
  snprintf(text, sizeof text, four_digits ? "%4d" : "%d", value);
  const int n = four_digits ? 4 : 1;
  for (int i = 0; i < n && text[i]; i++) {
    const uint8_t* g = Small_glyph(static_cast<uint8_t>(text[i]));
    if (!g) continue;
    const int x0 = (col + i) * CELL_W;
    for (int line = 0; line < CELL_H; line++)
      for (int x = 0; x < CELL_W; x++) {
        // The ten glyph lines run from y - 5 to y + 4, which centres the label on the axis
        // position y.
        const int px = x0 + x, py = y - 5 + line;
        if (px < 0 || py < 0 || px >= LCD_WIDTH || py >= LCD_HEIGHT) continue;
        if ((g[line] >> (7 - x)) & 1) Set_layer_pixel(lcd_state.lcd_cur_page, px, py, 2);
      }
  }
}
