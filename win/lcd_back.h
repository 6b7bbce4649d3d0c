// The display back end of the scaled display type (bZovStyle clear): the
// screen engine's primitives drawn with the display font into lcd_bitmap,
// the off-screen picture of the main window's client area, or, while a print
// job draws the screen picture (bPrinting), onto the printer's page with the
// print colours, every position moved in by the quarter cell.
//
// Each primitive notes the rectangle it drew (lcd_drawn, and lcd_invalid
// until the window is painted).
#pragma once
#include <cstdint>
#include <memory>
#include <vector>

#include "Mmi/draw/lcd_host.h"
#include "platform/canvas.h"

// The 30 drawing styles; an unknown style draws as style 0.
constexpr int LCD_STYLES = 30;
struct style_colours {
  colorref text, bg, line;
  cv_pen pen;  // the pen of lines: solid 1 pixel in the line colour, or the print pen
};
// Colours of a style now: the display's, or the print colours while printing
// (text the print colour, background its inverse).
style_colours Style_colours(int style);

// What the back end draws into and what it drew; Reset_lcd_back puts it
// back as at program start (no picture).
struct lcd_back_state_rec {
  // The off-screen picture (null before the window has a size in the scaled
  // type) and where the primitives draw now.
  std::unique_ptr<Canvas> lcd_bitmap;
  Canvas* lcd_target = nullptr;
  uint8_t bPrinting = 0;
  // What the primitives drew: the last rectangle, and the union since the
  // window was last painted (w = 0: nothing).
  cv_rect lcd_drawn = {};
  cv_rect lcd_invalid = {};
};
extern lcd_back_state_rec lcd_back_state;
void Reset_lcd_back();

// A new picture of the client size, filled with the background colour;
// false (one log line) when it cannot be made, the old one then kept.
bool Lcd_bitmap_resize(int32_t w, int32_t h);
// Fills the picture with the background colour (before a full redraw).
void Lcd_clear_bitmap();
// The picture as an RGB PNG file's bytes; empty when there is none.
std::vector<uint8_t> Lcd_bitmap_png();

// The primitives (the host table's members).
void Lcd_text_run(int x, int y, const uint8_t* text, int count, int style);
void Lcd_special_char(uint8_t ch, int x, int y, int style);
void Lcd_fill_pattern(const shape* s);
void Lcd_polyline(const shape* s);
void Lcd_box(const lcd_gauge_rec* box, int shape, int label_value, const char* label);
// 0 when the icon is unknown; option 1 is the short flag.
int Lcd_icon(int id, int image, int x, int y, int style, int option);
void Lcd_axis_label(int value, int col, int y);
// Formatted display text (at most 2,000 characters) in one text call on a
// canvas, in a font and colour: special characters show as ".", a lead byte
// with its second byte as the wide character, other bytes as blanks.
void Lcd_text_out_w(Canvas* dc, const cv_font& font, colorref colour, int x, int y, const char* fmt,
                    ...) __attribute__((format(printf, 6, 7)));
// The display font as applied (face, height, width, weight of the options).
cv_font Lcd_cv_font();

// Repaints: the main window with the background colour now / the session
// window's boxes / the main window after the screen engine flushed.
void Set_lcd_brush();
void Set_session_brush();
void Update_lcd_window();
// The whole bitmap stretched over the client area from (x, y).
void Stretch_to_client(Canvas* dc, Canvas* bitmap, int x, int y);

// Installs the primitives as the screen engine's host back end.
void Lcd_host_install();
