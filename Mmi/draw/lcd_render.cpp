// The cell renderers. Each composes one frame line of a cell at a time into
// colour indices and packs them in the profile's pixel format; lines whose
// drawing-layer word is empty skip the per-pixel layer test.
#include <cstring>

#include "Mmi/draw/lcd.h"
#include "Mmi/draw/lcd_font.h"
#include "Mmi/draw/lcd_render.h"
#include "Mmi/draw/line_styles.h"
#include "Mmi/objects/moi.h"

namespace {

// Renders the cell named by cur_row, cur_col and cur_cell in lcd_state into the profile's frame.
// Render_cell chooses between text and icon, and Lcd_work_lines sets the window of lines that the
// render_bg, render_text and render_layer callbacks then read from the profile, so it has to run
// before each of them. Lcd_set_renderers must have installed those callbacks first. A vertically
// shifted icon reaches into the neighbouring row, and the cells there leave those lines to it. All
// pixels end up in Pack_line.
constexpr int MAX_CELL_W = 16;

// Frame line y of the cell's column: where its pixels start.
uint8_t* Frame_at(lcd_profile* p, int y) {
  return p->frame + y * p->line_bytes + lcd_state.cur_col * p->col_bytes;
}

// Packs cell_w colour indices into frame line y of the current cell; with
// only_mask, only pixels whose mask entry is set are written.
void Pack_line(lcd_profile* p, int y, const uint8_t* c, const uint8_t* mask) {
  // Lines above or below the frame are dropped here, so callers may pass a shifted y without
  // clipping it.
  if (y < 0 || y >= p->height) return;
  uint8_t* out = Frame_at(p, y);
  switch (p->type) {
    case LCDTYPE_S1: {
      // Eight pixels share the byte, so it is read first and masked-out pixels keep their old bit.
      uint8_t b = *out;
      for (int x = 0; x < 8; x++) {
        if (mask && !mask[x]) continue;
        const uint8_t bit = static_cast<uint8_t>(0x80 >> x);
        b = c[x] ? (b | bit) : (b & ~bit);
      }
      *out = b;
      break;
    }
    case LCDTYPE_S4:
      for (int x = 0; x < 8; x += 2) {
        // The even pixel is the high half of the byte; each half is replaced alone so that a
        // masked neighbour survives.
        uint8_t& b = out[x / 2];
        if (!mask || mask[x]) b = static_cast<uint8_t>((b & 0x0F) | (c[x] << 4));
        if (!mask || mask[x + 1]) b = static_cast<uint8_t>((b & 0xF0) | (c[x + 1] & 0x0F));
      }
      break;
    default:
      for (int x = 0; x < 16; x++)
        if (!mask || mask[x]) out[x] = c[x];
      break;
  }
}

// The drawing-layer pens under frame line y of the current cell (cell_w
// entries); false when the layer is empty there.
bool Layer_line(lcd_profile* p, int y, uint8_t* pens) {
  const int ly = y / p->scale;
  if (ly < 0 || ly >= LCD_HEIGHT) return false;
  const uint8_t* w = lcd_state.lcd_cur_page->layer + ly * LAYER_LINE_BYTES + lcd_state.cur_col * 4;
  // Returns without filling pens, so a caller must not read them after false.
  if ((w[0] | w[1] | w[2] | w[3]) == 0) return false;
  for (int x = 0; x < p->cell_w; x++) {
    const int lx = x / p->scale;
    const uint8_t b = w[lx >> 1];
    pens[x] = (lx & 1) ? (b & 0x0F) : (b >> 4);
  }
  return true;
}

// Where the glyph lines of the current cell are: line g is `bytes` bytes
// (big-endian, leftmost pixel in the top bit) at base + g * stride.
struct glyph_lines {
  const uint8_t* base = nullptr;
  int stride = 0, bytes = 1, count = 0;
  uint32_t Bits(int g) const {
    // A missing glyph or a line outside it reads as no ink, which leaves plain background.
    if (!base || g < 0 || g >= count) return 0;
    const uint8_t* line = base + g * stride;
    return bytes == 1 ? line[0] : static_cast<uint32_t>(line[0] << 8 | line[1]);
  }
};

glyph_lines Cell_glyph(const lcd_profile* p, const lcd_cell* cell) {
  glyph_lines g;
  const uint16_t code = cell->code;
  if (code == 0) return g;
  const bool large = p->type == LCDTYPE_L8;
  g.count = large ? 20 : 10;
  if (Is_dbl_code(code)) {
    if (!large) {
      // Each placeholder line holds one byte per half, so the second cell starts one byte in and
      // both step by 2.
      g.base = dbl_placeholder + (cell->half ? 1 : 0), g.stride = 2;
    } else if (const uint8_t* d = Dbl_glyph(code)) {
      // A double-byte line is four bytes, two for each cell; half selects the left or right pair.
      g.base = d + (cell->half ? 2 : 0), g.stride = 4, g.bytes = 2;
    }
  } else if (!large) {
    g.base = Small_glyph(code), g.stride = 1;
  } else {
    g.base = Large_glyph(code), g.stride = 2, g.bytes = 2;
  }
  return g;
}

// Background (with_glyph false) or text, plus the drawing layer.
void Render_lines(lcd_profile* p, bool with_glyph) {
  const uint8_t attr = lcd_state.cur_cell->attr & 0x7F;
  // Attributes beyond the table use the colours of entry 0.
  const uint8_t fg = p->fg[attr < ATTR_COUNT ? attr : 0];
  const uint8_t bg = p->bg[attr < ATTR_COUNT ? attr : 0];
  const int y0 = lcd_state.cur_row * p->cell_h;
  const glyph_lines glyph = with_glyph ? Cell_glyph(p, lcd_state.cur_cell) : glyph_lines{};
  uint8_t c[MAX_CELL_W], pens[MAX_CELL_W];
  for (int i = 0; i < p->lines; i++) {
    const int y = y0 + p->layer_line + i;
    // Glyph and frame lines advance together from their own starts, so text with its top lines
    // covered keeps its place instead of sliding down.
    const uint32_t bits = glyph.Bits(p->glyph_line + i);
    for (int x = 0; x < p->cell_w; x++) c[x] = (bits >> (p->cell_w - 1 - x)) & 1 ? fg : bg;
    // Pen 0 is transparent; other pens cover both glyph and background.
    if (Layer_line(p, y, pens))
      for (int x = 0; x < p->cell_w; x++)
        if (pens[x]) c[x] = p->pen[pens[x]];
    Pack_line(p, y, c, nullptr);
  }
}

void Render_background(lcd_profile* p) { Render_lines(p, false); }
void Render_text(lcd_profile* p) { Render_lines(p, true); }

void Render_layer(lcd_profile* p) {
  const int y0 = lcd_state.cur_row * p->cell_h;
  uint8_t c[MAX_CELL_W], pens[MAX_CELL_W];
  for (int i = 0; i < p->lines; i++) {
    const int y = y0 + p->layer_line + i;
    if (!Layer_line(p, y, pens)) continue;
    for (int x = 0; x < p->cell_w; x++) c[x] = p->pen[pens[x]];
    // The pens double as the mask: where the pen is 0, the icon pixel already in the frame stays.
    Pack_line(p, y, c, pens);
  }
}

// The icon offset of the anchor row of an icon cell at row, as it renders:
// nothing moves off the top or the bottom of the display.
int Anchor_offset(const lcd_cell* cell, int row) {
  const int anchor = row - cell->icon_row;
  // An icon_row that would put the first row off the grid counts as unshifted.
  if (anchor < 0 || anchor >= LCD_ROWS) return 0;
  const int d = lcd_state.lcd_cur_page->icon_y[anchor];
  if ((d < 0 && row == 0) || (d > 0 && row == LCD_ROWS - 1)) return 0;
  return d;
}

bool Is_icon_cell(const lcd_cell* c) { return Is_icon_code(c->code); }

}  // namespace

void Lcd_set_renderers(lcd_profile* p) {
  p->render_bg = Render_background;
  p->render_text = Render_text;
  p->render_layer = Render_layer;
}

// Sets the window for the next callback: count frame lines starting first lines below the cell's
// top, with glyph_line as the glyph line for the first of them. Without a frame buffer, out is
// null.
void Lcd_work_lines(lcd_profile* p, int first, int count, int glyph_line) {
  p->layer_line = first;
  p->lines = count;
  p->glyph_line = glyph_line;
  p->out = p->frame ? Frame_at(p, lcd_state.cur_row * p->cell_h + first) : nullptr;
}

void Render_cell(lcd_profile* p) {
  if (!p->frame || !lcd_state.cur_cell) return;
  const lcd_cell* cell = lcd_state.cur_cell;
  const int row = lcd_state.cur_row, col = lcd_state.cur_col;
  const int h = p->cell_h;
  if (Is_icon_cell(cell)) {
    const int d = Anchor_offset(cell, row);
    // Offsets are stored in layer lines, so an offset of 3 at scale 2 moves the icon 6 frame
    // lines.
    const int shift = d * p->scale;
    if (d > 0) {
      const lcd_cell* above = row > 0 ? &lcd_state.lcd_cur_page->cells[row - 1][col] : nullptr;
      // Moving down uncovers the top lines of this cell. They get background unless the cell above
      // is the previous row of the same icon, whose own shifted image fills them.
      if (!above || above->code != cell->code || above->icon_row + 1 != cell->icon_row) {
        Lcd_work_lines(p, 0, shift, 0);
        p->render_bg(p);
      }
    } else if (d < 0) {
      const lcd_cell* below =
          row < LCD_ROWS - 1 ? &lcd_state.lcd_cur_page->cells[row + 1][col] : nullptr;
      if (!below || below->code != cell->code || below->icon_row != cell->icon_row + 1) {
        Lcd_work_lines(p, h + shift, -shift, 0);
        p->render_bg(p);
      }
    }
    // The image goes first and the drawing layer on top of it; the other way round the image would
    // erase the lines. Both follow the shift.
    Lcd_blit_icon_cell(p, shift);
    Lcd_work_lines(p, shift, h, 0);
    p->render_layer(p);
    return;
  }
  // Lines at the top and bottom that shifted icons above and below have covered. Leaving them out
  // keeps the icon intact whichever of the two cells is rendered first.
  int top = 0, bottom = 0;
  if (row > 0) {
    const lcd_cell* above = &lcd_state.lcd_cur_page->cells[row - 1][col];
    if (Is_icon_cell(above)) {
      const int d = Anchor_offset(above, row - 1);
      if (d > 0) top = d * p->scale;
    }
  }
  if (row < LCD_ROWS - 1) {
    const lcd_cell* below = &lcd_state.lcd_cur_page->cells[row + 1][col];
    if (Is_icon_cell(below)) {
      const int d = Anchor_offset(below, row + 1);
      if (d < 0) bottom = -d * p->scale;
    }
  }
  if (top + bottom >= h) return;
  Lcd_work_lines(p, top, h - top - bottom, top);
  p->render_text(p);
}

void Clear_layer_cells(lcd_page* page, int col, int n, int y, int lines) {
  if (col < 0) n += col, col = 0;
  if (col + n > LCD_COLS) n = LCD_COLS - col;
  if (n <= 0) return;
  // Clipping at the top shortens the area: y = -3 with 10 lines becomes y = 0 with 7.
  if (y < 0) lines += y, y = 0;
  if (y + lines > LCD_HEIGHT) lines = LCD_HEIGHT - y;
  const bool whole = col == 0 && n == LCD_COLS;
  for (int ly = y; ly < y + lines; ly++) {
    // A zero line_ink means the line holds nothing to clear. The flag is reset only when the full
    // width was cleared, since a partial clear may leave ink in other columns.
    if (!page->line_ink[ly]) continue;
    memset(page->layer + ly * LAYER_LINE_BYTES + col * 4, 0, static_cast<size_t>(n) * 4);
    if (whole) page->line_ink[ly] = 0;
  }
}

// Icon images: per image, cell_h * height lines of width * bytes-per-cell
// bytes, images one after the other.
void Lcd_blit_icon_cell(lcd_profile* p, int shift) {
  const lcd_cell* cell = lcd_state.cur_cell;
  const int id = Icon_of_code(cell->code);
  const icon_rec* ic = Get_icon_rec(id);
  if (!ic) return;
  const int image = cell->code - ic->code;
  const int irow = cell->icon_row, icol = cell->half;
  // A cell whose position or image does not fit the icon record draws nothing, which keeps the
  // reads below inside the image.
  if (irow >= ic->height || icol >= ic->width || image >= ic->images) return;
  const bool large = p->type == LCDTYPE_L8;
  const uint8_t* bits = nullptr;
  int bpp = 1;
  const uint8_t* const* bm = ic->bitmap;  // s1, s4, l1, l8
  if (p->type == LCDTYPE_S1) {
    bits = bm[0];
  } else if (p->type == LCDTYPE_S4) {
    // Without a colour bitmap the one-bit image of the same size is used and coloured from the
    // attribute.
    bits = bm[1] ? bm[1] : bm[0];
    bpp = bm[1] ? 4 : 1;
  } else {
    bits = bm[3] ? bm[3] : bm[2];
    bpp = bm[3] ? 8 : 1;
  }
  if (!bits) return;
  const int cw = p->cell_w, ch = p->cell_h;
  const int line_len = ic->width * cw * bpp / 8;
  const uint8_t* img = bits + static_cast<size_t>(image) * ic->height * ch * line_len;
  const uint8_t attr = cell->attr & 0x7F;
  const uint8_t abg = p->bg[attr < ATTR_COUNT ? attr : 0];
  const uint8_t afg = p->fg[attr < ATTR_COUNT ? attr : 0];
  const uint8_t own_bg = large ? 15 : 13;
  const uint8_t mark = bpp == 8 ? 255 : 13;
  const bool framed = cell->attr & ATTR_FRAME;
  const uint8_t ring = p->type == LCDTYPE_S1 ? 1 : p->pen[Line_style_pen(attr)];
  uint8_t c[MAX_CELL_W];
  const int y0 = lcd_state.cur_row * ch + shift;
  for (int i = 0; i < ch; i++) {
    const uint8_t* line = img + static_cast<size_t>(irow * ch + i) * line_len;
    for (int x = 0; x < cw; x++) {
      // Pixel column within the whole icon: the third cell (icol 2) of width 8 has its x = 3 at
      // column 19.
      const int px = icol * cw + x;
      uint8_t v;
      if (bpp == 1) {
        const bool on = (line[px >> 3] >> (7 - (px & 7))) & 1;
        // Clear bits become mark, so that one-bit images take the same background substitution as
        // colour ones.
        v = p->type == LCDTYPE_S1 ? on : (on ? afg : mark);
      } else if (bpp == 4) {
        v = (px & 1) ? (line[px >> 1] & 0x0F) : (line[px >> 1] >> 4);
      } else {
        v = line[px];
      }
      // Mark pixels become the attribute's background. On the large display they never stay as
      // mark: they end as 15 or abg. On the small one mark equals own_bg and may stay.
      if (p->type != LCDTYPE_S1 && v == mark) {
        if (large && lcd_state.theme == 1) v = 15;
        else if (abg != own_bg) v = abg;
        else if (large) v = 15;
      }
      // Tests the outer edge of the whole icon rather than of each cell, and comes last so that
      // the ring covers the image.
      if (framed && ((irow == 0 && i == 0) || (irow == ic->height - 1 && i == ch - 1) ||
                     (icol == 0 && x == 0) || (icol == ic->width - 1 && x == cw - 1)))
        v = ring;
      c[x] = v;
    }
    Pack_line(p, y0 + i, c, nullptr);
  }
}
