// The display state, the colour tables of the two themes, and the cell and
// icon a code stands for.
#include "Mmi/draw/lcd.h"

#include "Mmi/draw/code_map.h"
#include "Mmi/objects/moi.h"

// Palette indices per attribute 0..29.
const uint8_t lcd_fg_theme[2][ATTR_COUNT] = {
    {12, 15, 15, 12, 12, 12, 12, 12, 12, 15, 0, 12, 12, 12, 12,
     0,  12, 12, 15, 15, 0,  15, 0,  0,  0,  0, 0,  0,  0,  12},
    {12, 15, 0,  12, 12, 12, 12, 12, 12, 15, 0, 12, 12, 12, 12,
     11, 12, 12, 15, 15, 0,  15, 0,  0,  0,  0, 0,  0,  0,  12},
};
// Indexed like lcd_fg_theme, so the same theme and attribute in both tables give one colour pair.
const uint8_t lcd_bg_theme[2][ATTR_COUNT] = {
    {15, 12, 0,  15, 15, 15, 15, 15, 15, 0, 15, 15, 15, 15, 15,
     14, 15, 15, 0,  9,  11, 12, 10, 14, 8, 10, 9,  7,  11, 7},
    {15, 12, 15, 15, 15, 15, 15, 15, 15, 0, 15, 15, 15, 15, 15,
     15, 15, 15, 0,  9,  11, 12, 10, 14, 8, 10, 9,  7,  11, 7},
};
// The column is the pen value stored in a drawing-layer nibble, 0..15.
const uint8_t lcd_pen_theme[2][16] = {
    {12, 15, 15, 9, 11, 12, 10, 14, 12, 0, 0, 12, 11, 12, 10, 14},
    {12, 15, 0, 9, 14, 12, 10, 11, 12, 0, 0, 12, 11, 12, 10, 15},
};

lcd_state_rec lcd_state;
int32_t (*lcd_screen_number)() = nullptr;

// The pointer belongs to the page current at the call; it does not follow lcd_cur_page to the
// other page.
lcd_cell* Lcd_cell_at(int col, int row) {
  if (col < 0 || col >= LCD_COLS || row < 0 || row >= LCD_ROWS) return nullptr;
  return &lcd_state.lcd_cur_page->cells[row][col];
}

int Icon_of_code(uint16_t code) {
  // The map also holds glyph indexes, so other codes are turned away before the lookup. An
  // icon-range code that no icon owns reads NO_GLYPH and fails the id test below.
  if (!Is_icon_code(code)) return 0;
  const uint16_t id = mmicode_map[code];
  return id >= FIRST_ICO && id < FIRST_SCN ? id : 0;
}
