// Rectangles, lines, boxes, icons and axis labels of the scaled display (see
// lcd_back.h).
#include <cstdio>

#include "Mmi/draw/lcd.h"
#include "Mmi/objects/moi.h"
#include "platform/log.h"
#include "win/lcd_back.h"
#include "win/lcd_sizes.h"
#include "win/options.h"

// Draws the scaled display's fills, lines, boxes, icons and axis labels onto
// lcd_back_state.lcd_target, and draws nothing while that is null. Colours come from
// Style_colours, and positions are moved by Shift_x and Shift_y, which are zero except while
// printing. What was drawn is then reported to Lcd_note_drawn as a rectangle in the shifted
// coordinates. Lcd_host_install hands these functions, together with Lcd_text_run, to the screen
// engine.
void Lcd_note_drawn(const cv_rect& r);

namespace {

// The icons' pixels are rendered here; a picture that would not fit is not
// drawn.
constexpr size_t ICON_WORK_BYTES = 65536;
// One buffer shared by all icon calls; its pixels last only until the next icon, so Lcd_icon blits
// them before it returns.
uint8_t icon_work[ICON_WORK_BYTES];

int Shift_x() { return lcd_back_state.bPrinting ? lcd_sizes_state.lcd.quarter_w : 0; }
int Shift_y() { return lcd_back_state.bPrinting ? lcd_sizes_state.lcd.quarter_h : 0; }

}  // namespace

void Lcd_fill_pattern(const shape* s) {
  Canvas* dc = lcd_back_state.lcd_target;
  if (!dc || !s) return;
  const style_colours sc = Style_colours(s->style);
  const cv_rect r{s->x + Shift_x(), s->y + Shift_y(), s->dx, s->dy};
  // Printing: the background of the print colours, the print colour's inverse.
  dc->Fill(r, sc.bg);
  Lcd_note_drawn(r);
}

void Lcd_polyline(const shape* s) {
  Canvas* dc = lcd_back_state.lcd_target;
  if (!dc || !s || s->count < 1) return;
  const style_colours sc = Style_colours(s->style);
  const int ox = Shift_x(), oy = Shift_y();
  if (s->clip) {
    // The clip is in the shape's coordinates, so it needs the same shift. It stays set on the
    // canvas until it is lifted after drawing.
    const cv_rect c{s->clip->x + ox, s->clip->y + oy, s->clip->w, s->clip->h};
    dc->Clip(&c);
  }
  cv_rect drawn{};
  if (s->count == 1) {
    const cv_point a{s->x + ox, s->y + oy};
    cv_point b = a;
    // A single point means a straight line along one axis, with dx taking precedence: dx 5, dy 5
    // draws only the horizontal one. Extents of -1, 0 and 1 draw nothing.
    if (s->dx > 1 || s->dx < -1) b.x += s->dx;
    else if (s->dy > 1 || s->dy < -1) b.y += s->dy;
    if (b.x != a.x || b.y != a.y) {
      dc->Line(a, b, sc.pen);
      // Both end points count: from x 10 with dx -4 the rectangle starts at 6 and is 5 wide.
      drawn = {std::min(a.x, b.x), std::min(a.y, b.y), std::abs(b.x - a.x) + 1,
               std::abs(b.y - a.y) + 1};
    }
  } else if (s->points) {
    std::vector<cv_point> pts(static_cast<size_t>(s->count));
    int32_t l = INT32_MAX, t = INT32_MAX, r = INT32_MIN, b = INT32_MIN;
    for (int i = 0; i < s->count; i++) {
      pts[i] = {s->points[i].x + ox, s->points[i].y + oy};
      l = std::min(l, pts[i].x), t = std::min(t, pts[i].y);
      r = std::max(r, pts[i].x), b = std::max(b, pts[i].y);
    }
    dc->Polyline(pts.data(), s->count, sc.pen);
    // One pixel more, so that the end point is drawn.
    const cv_point last = pts.back();
    dc->Line(last, {last.x + 1, last.y}, sc.pen);
    r = std::max(r, last.x + 1);
    drawn = {l, t, r - l + 1, b - t + 1};
  }
  if (s->clip) dc->Clip(nullptr);
  // The width is still 0 when no line was drawn, and then nothing is reported.
  if (drawn.w > 0) Lcd_note_drawn(drawn);
}

void Lcd_box(const lcd_gauge_rec* box, int shape, int, const char*) {
  Canvas* dc = lcd_back_state.lcd_target;
  if (!dc || !box) return;
  const int st = box->style & 0x7F;
  const bool filled = st == 1;
  // Style 1 asks for a filled box but takes its colours from style 0; style 18 borrows those of
  // style 10.
  const int colours = st == 1 ? 0 : st == 18 ? 10 : st;
  const style_colours sc = Style_colours(colours);
  const int cw = lcd_sizes_state.lcd.chr_w, ch = lcd_sizes_state.lcd.chr_h;
  int r = shape == 2 ? ch / 2 : shape == 3 ? cw : 0;
  // Narrow boxes get square corners, and a tab then skips its corner painting too: with cells 8
  // wide this holds up to a width of 23.
  if (box->w < 3 * cw) r = 0;
  cv_pen pen = lcd_back_state.bPrinting ? sc.pen : cv_pen{sc.line, PEN_SOLID, box->thickness};
  if (pen.width < 1) pen.width = 1;
  int x = box->x + Shift_x(), y = box->y + Shift_y(), w = box->w, h = box->h;
  const int pw = pen.width;
  // Moves the top left corner inwards for a thick pen and leaves the right and bottom edges in
  // place: x 10, w 100, pen 3 gives L 12, w 98 and R still 109.
  if (pw > 1) x += pw - 1, y += pw - 1, w -= pw - 1, h -= pw - 1;
  const int L = x, T = y, R = x + w - 1, B = y + h - 1;
  if (r == 0) {
    dc->Frame({L, T, w, h}, pen);
  } else {
    if (shape == 3) {
      // The end cells of a tab: their outer corners in the corner colour.
      const colorref corner = lcd_back_state.bPrinting
                                  ? Inverse_colour(Style_colours(15).pen.colour)
                                  : Style_colours(15).bg;
      // Corner areas are painted before the outline, which would otherwise be covered. Angles run
      // counterclockwise from the right, so 180 to 270 is the bottom left quarter.
      dc->Pie(L + r, B - r, r, 180, 270, corner);
      dc->Pie(R - r, B - r, r, 270, 360, corner);
      dc->Fill({L, B - ch + 1, cw + 1, (B - r) - (B - ch + 1)}, corner);
      dc->Fill({R - cw, B - ch + 1, cw + 1, (B - r) - (B - ch + 1)}, corner);
      const int top_h = (T + ch - pw + 2) - (T + r);
      if (!filled) {
        dc->Pie(L + r, T + r, r, 90, 180, corner);
        dc->Pie(R - r, T + r, r, 0, 90, corner);
        dc->Fill({L, T + r, cw + 1, top_h}, corner);
        dc->Fill({R - cw, T + r, cw + 1, top_h}, corner);
        dc->Arc(L + r, T + r, r, 90, 180, pen);
        dc->Arc(R - r, T + r, r, 0, 90, pen);
      } else {
        // The pies are already in the pen's colour, so this branch needs no arcs at the top.
        dc->Pie(L + r, T + r, r, 90, 180, pen.colour);
        dc->Pie(R - r, T + r, r, 0, 90, pen.colour);
        dc->Fill({L, T + r, cw + 1, top_h}, pen.colour);
        dc->Fill({R - cw, T + r, cw + 1, top_h}, pen.colour);
      }
    } else {
      dc->Arc(L + r, T + r, r, 90, 180, pen);
      dc->Arc(R - r, T + r, r, 0, 90, pen);
    }
    dc->Arc(L + r, B - r, r, 180, 270, pen);
    dc->Arc(R - r, B - r, r, 270, 360, pen);
    dc->Line({L + r, T}, {R - r, T}, pen);
    dc->Line({L, T + r}, {L, B - r}, pen);
    dc->Line({L + r, B}, {R - r, B}, pen);
    dc->Line({R, T + r}, {R, B - r}, pen);
  }
  // Widened by the pen width on each side, since thick lines reach past the box's coordinates.
  Lcd_note_drawn({L - pw, T - pw, w + 2 * pw, h + 2 * pw});
}

int Lcd_icon(int id, int image, int x, int y, int style, int option) {
  const icon_rec* ic = Get_icon_rec(id);
  // Tested before the target, so that 0 means only an unknown icon or one without images; a known
  // icon that cannot be drawn still gives 1.
  if (!ic || ic->images == 0) return 0;
  Canvas* dc = lcd_back_state.lcd_target;
  if (!dc) return 1;
  if (image < 0) image = 0;
  if (image >= ic->images) image = ic->images - 1;
  const style_colours sc = Style_colours(style & 0x7F);
  const bool one_bit = lcd_back_state.bPrinting || !options_state.clrIcons || !ic->bitmap[3];
  const int format = one_bit ? 1 : 4;
  const int px_w = ic->width * (one_bit ? 8 : 16), px_h = ic->height * (one_bit ? 10 : 20);
  // Rows are padded to a multiple of 4 bytes: 5 one-bit cells are 40 pixels, 5 bytes, stored as 8.
  const int stride = ((one_bit ? (px_w + 7) / 8 : px_w) + 3) & ~3;
  // Draw_icon_bits is not told the buffer's size, so this test has to come first. In colour, 16 x
  // 12 cells need 61,440 bytes and fit; 16 x 13 need 66,560 and do not.
  if (static_cast<size_t>(stride) * px_h > ICON_WORK_BYTES) {
    Pc_printf("ERROR: icon %d of %d x %d cells is too large to draw\n", id, ic->width, ic->height);
    return 1;
  }
  if (!Draw_icon_bits(icon_work, stride, format, id, image, style)) return 1;
  colorref pal[256];
  int pal_size = 2;
  if (one_bit) {
    pal[0] = sc.bg, pal[1] = sc.text;
  } else {
    const uint32_t* l8 = Lcd_l8_palette();
    for (int i = 0; i < 256; i++)
      pal[i] = (l8[i] & 0xFF) << 16 | (l8[i] & 0xFF00) | ((l8[i] >> 16) & 0xFF);
    // Set after the loop, which would overwrite them: pixels 0xFF and 0xFE follow the style's
    // background and text colours.
    pal[0xFF] = sc.bg, pal[0xFE] = sc.text;
    pal_size = 256;
  }
  int tw = ic->width * lcd_sizes_state.lcd.chr_w, th = ic->height * lcd_sizes_state.lcd.chr_h;
  // The short flag keeps the width in cells and takes a third of a cell off the height. Otherwise
  // the width follows from the height: two rows of 20 give 40 high and 32 wide.
  if (option) th -= lcd_sizes_state.lcd.chr_h / 3;
  else tw = static_cast<int>(0.8 * th);
  const cv_rect dst{x + Shift_x(), y + Shift_y(), tw, th};
  dc->Blit(cv_image{px_w, px_h, one_bit ? 1 : 8, icon_work, stride, pal, pal_size}, dst, false);
  Lcd_note_drawn(dst);
  return 1;
}

void Lcd_axis_label(int value, int col, int y) {
  Canvas* dc = lcd_back_state.lcd_target;
  if (!dc) return;
  const style_colours sc = Style_colours(2);
  const int x = col * lcd_sizes_state.lcd.chr_w + Shift_x();
  // The given y is the middle of the label, so the text starts half a cell above it.
  const int ty = y - lcd_sizes_state.lcd.chr_h / 2 + Shift_y();
  char text[16];
  snprintf(text, sizeof text, "%4d", value);
  dc->Text(x, ty, text, Lcd_cv_font(), sc.line);
  Lcd_note_drawn({x, ty, 4 * lcd_sizes_state.lcd.chr_w, lcd_sizes_state.lcd.chr_h});
}

void Lcd_host_install() {
  // Filled by position, so the order must match the members of lcd_host.
  lcd_host = {Lcd_text_run, Lcd_icon, Lcd_polyline, Lcd_fill_pattern, Lcd_box, Lcd_axis_label};
}
