// Icons into the cell grid, and icon images rendered for the host back end.
#include <cstring>

#include "Mmi/draw/lcd.h"
#include "Mmi/draw/lcd_host.h"
#include "Mmi/draw/lcd_lines.h"
#include "Mmi/draw/lcd_render.h"
#include "Mmi/objects/moi.h"

// Puts icons on the display by two routes. Draw_icon checks that the icon fits, then either passes
// it to the host back end or fills cells of the current page, from which Lcd_blit_icon_cell later
// finds the pixels by code, icon_row and half. Draw_icon_bits leaves the page alone and copies one
// image into the caller's buffer, recoloured for the attribute. Both clamp the image number into
// the icon's range and return 0 for an unknown icon.
int Draw_icon(int id, int image, int col, int row, int offset, int attr, int option) {
  const icon_rec* ic = Get_icon_rec(id);
  if (!ic || ic->images == 0) return 0;
  if (image < 0) image = 0;
  if (image >= ic->images) image = ic->images - 1;
  const int ch = lcd_state.chr_h;
  if (offset <= -ch || offset >= ch) return 0;
  if (col < 0 || col + ic->width > LCD_COLS) return 0;
  // A shifted icon spills into one extra row: a 2-row icon with a positive offset needs three rows
  // from row down, and a negative offset needs a free row above.
  if (row + ic->height + (offset > 0 ? 1 : 0) > LCD_ROWS) return 0;
  if (row - (offset < 0 ? 1 : 0) < 0) return 0;
  if (!lcd_state.bZovStyle) {
    return lcd_host.icon
               ? lcd_host.icon(id, image, col * lcd_state.chr_w, row * ch + offset, attr, option)
               : 1;
  }
  // The image number travels inside the code; the blit gets it back by subtracting ic->code.
  const uint16_t code = static_cast<uint16_t>(ic->code + image);
  for (int r = 0; r < ic->height; r++)
    for (int c = 0; c < ic->width; c++) {
      lcd_cell& cell = lcd_state.lcd_cur_page->cells[row + r][col + c];
      cell.code = code;
      cell.icon_row = static_cast<uint8_t>(r);
      cell.half = static_cast<uint8_t>(c);
      cell.attr = static_cast<uint8_t>(attr);
    }
  Clear_layer_cells(lcd_state.lcd_cur_page, col, ic->width, row * CELL_H + offset,
                    ic->height * CELL_H);
  return 1;
}

int Draw_icon_bits(uint8_t* dst, int stride, int format, int id, int image, int attr) {
  const icon_rec* ic = Get_icon_rec(id);
  if (!ic || !dst || format < 1 || format > 4 || ic->images == 0) return 0;
  if (image < 0) image = 0;
  if (image >= ic->images) image = ic->images - 1;
  static const int bits_of[5] = {0, 1, 4, 1, 8};
  const int bpp = bits_of[format];
  const bool large = format >= 3;
  const uint8_t* bits = ic->bitmap[format - 1];  // s1, s4, l1, l8
  if (!bits) return 0;
  const int cw = large ? 16 : 8, ch = large ? 20 : 10;
  // Bytes per image line: 3 small cells at 4 bits give 3 * 8 * 4 / 8 = 12.
  const int line_len = ic->width * cw * bpp / 8;
  const int lines = ic->height * ch;
  const uint8_t* img = bits + static_cast<size_t>(image) * lines * line_len;
  const uint8_t a = attr & 0x7F;
  const uint8_t abg = lcd_state.bg_color[a < ATTR_COUNT ? a : 0];
  const uint8_t own_bg = large ? 15 : 13;
  // Pixels of this value stand for background and take the attribute's background colour where
  // that differs from own_bg.
  const uint8_t mark = bpp == 8 ? 255 : 13;
  const bool plain = attr < 128 && (bpp == 1 || abg == own_bg);
  const int w = ic->width * cw;
  const uint8_t ring = static_cast<uint8_t>(bpp == 1 ? 1 : lcd_state.ln_color[Line_style_pen(a)]);
  for (int y = 0; y < lines; y++) {
    uint8_t* out = dst + static_cast<size_t>(y) * stride;
    const uint8_t* in = img + static_cast<size_t>(y) * line_len;
    memcpy(out, in, static_cast<size_t>(line_len));
    if (plain) continue;
    for (int x = 0; x < w; x++) {
      const bool on_ring =
          (attr & ATTR_FRAME) && (y == 0 || y == lines - 1 || x == 0 || x == w - 1);
      if (bpp == 1) {
        if (on_ring) out[x >> 3] |= static_cast<uint8_t>(0x80 >> (x & 7));
      } else if (bpp == 4) {
        // Two pixels share a byte, the even x in the high half, so the other half must be kept.
        uint8_t& b = out[x >> 1];
        uint8_t v = (x & 1) ? (b & 0x0F) : (b >> 4);
        if (v == mark && abg != own_bg) v = abg;
        // Set after the background swap so that the frame wins on border pixels.
        if (on_ring) v = ring;
        b = (x & 1) ? static_cast<uint8_t>((b & 0xF0) | v)
                    : static_cast<uint8_t>((b & 0x0F) | v << 4);
      } else {
        uint8_t& v = out[x];
        if (v == mark && (abg != own_bg || lcd_state.theme == 1))
          v = lcd_state.theme == 1 ? 15 : abg;
        if (on_ring) v = ring;
      }
    }
  }
  return 1;
}
