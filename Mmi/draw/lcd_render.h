// Inside the display: the cell renderers of the profiles and the lookups of
// glyphs and icon images they use.
#pragma once
#include <cstdint>

#include "Mmi/draw/lcd.h"

// Fills the profile's three renderers for its type.
void Lcd_set_renderers(lcd_profile* p);

// Sets the profile's work fields for lines [first, first + count) of the cell
// under the render cursor, counted in frame-buffer lines from the cell's top
// (may reach into the neighbouring rows); glyph_line is the first glyph line.
void Lcd_work_lines(lcd_profile* p, int first, int count, int glyph_line);

// Draws the icon cell under the render cursor shifted by `shift` frame lines
// (negative: up), then the drawing layer over it.
void Lcd_blit_icon_cell(lcd_profile* p, int shift);

// The drawing-layer nibble of a logical pixel.
inline uint8_t Layer_pixel(const uint8_t* layer, int x, int y) {
  const uint8_t b = layer[y * LAYER_LINE_BYTES + (x >> 3) * 4 + ((x & 7) >> 1)];
  return (x & 1) ? (b & 0x0F) : (b >> 4);
}
inline void Set_layer_pixel(lcd_page* page, int x, int y, uint8_t pen) {
  uint8_t& b = page->layer[y * LAYER_LINE_BYTES + (x >> 3) * 4 + ((x & 7) >> 1)];
  b = (x & 1) ? static_cast<uint8_t>((b & 0xF0) | (pen & 0x0F))
              : static_cast<uint8_t>((b & 0x0F) | (pen << 4));
  page->line_ink[y] = 1;
}
// Clears the drawing-layer words of cells [col, col + n) of the page from
// pixel line y for `lines` lines (clipped to the layer).
void Clear_layer_cells(lcd_page* page, int col, int n, int y, int lines);
