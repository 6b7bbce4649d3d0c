// Glyph lookups by display code: the code map gives the glyph's index in the
// generated font tables.
#include "Mmi/draw/lcd_font.h"
#include "Mmi/draw/code_map.h"

namespace {

int Glyph_index(uint16_t code, int count) {
  const uint16_t i = mmicode_map[code];
  return i < count ? i : -1;
}

}  // namespace

// "??" over two cells: 10 lines of 16 pixels.
const uint8_t dbl_placeholder[20] = {0x00, 0x00, 0x38, 0x1C, 0x44, 0x22, 0x04, 0x02, 0x08, 0x04,
                                     0x10, 0x08, 0x10, 0x08, 0x00, 0x00, 0x10, 0x08, 0x00, 0x00};

const uint8_t* Small_glyph(uint16_t code) {
  if (code == 0 || code > 0xFF) return nullptr;
  const int i =
      Glyph_index(code, font_single_count < NUM_SB_GLYPHS ? font_single_count : NUM_SB_GLYPHS);
  return i < 0 ? nullptr : font_small[i] + 1;
}

const uint8_t* Large_glyph(uint16_t code) {
  if (code == 0 || code > 0xFF) return nullptr;
  const int i =
      Glyph_index(code, font_single_count < NUM_SB_GLYPHS ? font_single_count : NUM_SB_GLYPHS);
  return i < 0 ? nullptr : font_large[i] + 2;
}

const uint8_t* Dbl_glyph(uint16_t code) {
  if (code <= 0xFF) return nullptr;
  const int i = Glyph_index(code, font_dbl_count < NUM_DB_GLYPHS ? font_dbl_count : NUM_DB_GLYPHS);
  return i < 0 ? nullptr : font_dbl[i] + 2;
}
