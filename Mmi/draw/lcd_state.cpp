// The profiles of the three frame-buffer types (palettes, colour tables,
// renderers), the display's start and its switch of theme.
#include <cstring>

#include "Mmi/draw/lcd.h"
#include "Mmi/draw/lcd_render.h"

namespace {

// Monochrome: 1 is a black pixel.
const uint8_t s1_bg[ATTR_COUNT] = {0, 1, 0, 0, 0, 0, 0, 0, 0, 1, 0, 0, 0, 0, 0,
                                   0, 0, 0, 1, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0};
// The complement of s1_bg: of the attributes listed, 1, 9 and 18 show white on black and the
// others black on white.
const uint8_t s1_fg[ATTR_COUNT] = {1, 0, 1, 1, 1, 1, 1, 1, 1, 0, 1, 1, 1, 1, 1,
                                   1, 1, 1, 0, 1, 1, 1, 1, 1, 1, 1, 1, 1, 1, 1};
// Pens 4 to 7 are black and 12 to 15 white, so a line style that alternates pens 4 and 12 still
// shows as dashes without colours.
const uint8_t s1_pen[16] = {1, 0, 1, 1, 1, 1, 1, 1, 1, 1, 1, 1, 0, 0, 0, 0};

const uint32_t mono_palette[2] = {0xFFFFFF, 0x000000};
const uint32_t vga16[16] = {0x000000, 0x800000, 0x008000, 0x808000, 0x000080, 0x800080,
                            0x008080, 0xC0C0C0, 0x808080, 0xFF0000, 0x00FF00, 0xFFFF00,
                            0x0000FF, 0xFF00FF, 0x00FFFF, 0xFFFFFF};

// The 16 VGA colours, a 6 x 6 x 6 cube, then 24 grey steps ending in white
// (so the large icons' background mark 255 shows white).
struct palette256 {
  uint32_t c[256];
  palette256() {
    for (int i = 0; i < 16; i++) c[i] = vga16[i];
    int n = 16;
    // Colour (r, g, b) lands at 16 + 36r + 6g + b: r = 5 with g = b = 0 gives entry 196, 0xFF0000.
    for (int r = 0; r < 6; r++)
      for (int g = 0; g < 6; g++)
        for (int b = 0; b < 6; b++) c[n++] = (r * 51u) << 16 | (g * 51u) << 8 | b * 51u;
    for (int i = 0; i < 24; i++) {
      // Multiplying before dividing keeps the end exact: i = 0 gives 10, i = 23 gives 255 at entry
      // 255.
      const uint32_t v = (i + 1) * 255u / 24u;
      c[n++] = v << 16 | v << 8 | v;
    }
  }
};
const palette256 l8_palette;

}  // namespace

void Set_lcd_profile(uint8_t* frame) {
  lcd_profile& p = lcd_state.profile;
  const uint8_t type = lcd_state.type;
  p = lcd_profile{};
  switch (type) {
    case LCDTYPE_S1:
      p.frame_size = 9600;
      p.bg = s1_bg;
      p.fg = s1_fg;
      p.pen = s1_pen;
      p.width = 320, p.height = 240, p.cell_w = 8, p.cell_h = 10;
      p.row_bytes = 400, p.line_bytes = 40, p.col_bytes = 1, p.scale = 1;
      p.bits = 1, p.palette_size = 2, p.palette = mono_palette;
      break;
    case LCDTYPE_S4:
    case LCDTYPE_L8: {
      // L8 draws each logical pixel as 2 x 2 at one byte apiece, so a text row takes 20 x 640 =
      // 12800 bytes; S4 packs two pixels into a byte, 160 bytes a line.
      const bool l8 = type == LCDTYPE_L8;
      p.frame_size = l8 ? 307200 : 38400;
      p.bg = lcd_state.bg_color;
      p.fg = lcd_state.fg_color;
      p.pen = lcd_state.ln_color;
      p.width = l8 ? 640 : 320, p.height = l8 ? 480 : 240;
      p.cell_w = l8 ? 16 : 8, p.cell_h = l8 ? 20 : 10;
      p.row_bytes = l8 ? 12800 : 1600, p.line_bytes = l8 ? 640 : 160;
      p.col_bytes = l8 ? 16 : 4, p.scale = l8 ? 2 : 1;
      p.bits = l8 ? 8 : 4, p.palette_size = l8 ? 256 : 16;
      p.palette = l8 ? l8_palette.c : vga16;
      break;
    }
    default:
      lcd_state.type = LCDTYPE_NONE;
      // An unknown type leaves the profile zeroed and without a frame, which Lcd_put_text_now
      // tests before it draws.
      frame = nullptr;
      break;
  }
  p.type = lcd_state.type;
  p.frame = frame;
  Lcd_set_renderers(&p);
  lcd_state.redraw_all = 1;
}

// The type must be set before this call, and for S4 and L8 the colour tables too, as
// Set_lcd_profile reads them from lcd_state.
void Init_lcd(uint8_t* frame) {
  lcd_state.lcd_display_kind = 0xFF;
  lcd_state.mode = 0;
  lcd_state.scr_w = LCD_WIDTH, lcd_state.scr_h = LCD_HEIGHT;
  lcd_state.chr_w = CELL_W, lcd_state.chr_h = CELL_H;
  memset(lcd_state.lcd_pages, 0, sizeof lcd_state.lcd_pages);
  lcd_state.lcd_cur_page = &lcd_state.lcd_pages[0];
  memset(lcd_state.shown_cells, 0, sizeof lcd_state.shown_cells);
  memset(lcd_state.shown_layer, 0, sizeof lcd_state.shown_layer);
  memset(lcd_state.shown_icon_y, 0, sizeof lcd_state.shown_icon_y);
  memset(lcd_state.dirty, 0, sizeof lcd_state.dirty);
  lcd_state.palette_shown = 0;
  Set_lcd_profile(frame);
}

const uint32_t* Lcd_l8_palette() { return l8_palette.c; }

void Select_color_tables(int theme) {
  if (theme != 0 && theme != 1) return;
  lcd_state.theme = static_cast<uint8_t>(theme);
  lcd_state.fg_color = lcd_fg_theme[theme];
  lcd_state.bg_color = lcd_bg_theme[theme];
  lcd_state.ln_color = lcd_pen_theme[theme];
  // The profile holds copies of the table pointers, so it is built again to pick up the new theme.
  // The frame address is passed by value and so outlives the clearing of the old profile.
  Set_lcd_profile(lcd_state.profile.frame);
}
