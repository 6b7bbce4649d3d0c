// The sizes the display window may take and the cell geometry of the text
// grid. In the scaled display type every size is tied to a font height, so
// that 40 x 24 cells fill the window exactly; in a fixed-pixel type the sizes
// are whole steps of the 320 x 240 picture.
#pragma once
#include <cstdint>

#include "platform/ui_font.h"

constexpr int LCD_SIZES = 45;
constexpr int LCD_SIZE_COMPUTED_MAX = 43;
constexpr int LCD_SIZE_320 = 43;  // the 320 x 240 entry
constexpr int LCD_SIZE_640 = 44;  // the 640 x 480 entry

// {font width (0: the font's own aspect), font height, window width, window
// height}, window sizes with frame and menu bar.
struct lcd_size {
  int32_t font_w, font_h, win_w, win_h;
};

// Cell geometry of the display.
struct lcd_geometry {
  int32_t chr_w, chr_h;      // cell
  int32_t fnt_w, fnt_h;      // font average width and height
  int32_t scoff_x, scoff_y;  // text inside its cell
  int32_t text_w, text_h;    // 40 x 24 cells
  int32_t quarter_w, quarter_h;
};

// The size table, the main window's place and the cell geometry, as the
// last table build and size change left them; Reset_lcd_sizes puts them back
// as at program start.
struct lcd_sizes_state_rec {
  lcd_size lcd_sizes[LCD_SIZES] = {};
  int lcd_size_count = 0;  // computed entries 0 .. n-1
  int lcd_size_small = 0, lcd_size_large = 0, lcd_size_cur = 0;
  int32_t lcd_wanted_w = 0, lcd_wanted_h = 0;  // what Set_lcd_size(-1) aims at
  int32_t lcd_frame_w = 0, lcd_frame_h = 0;    // measured at the last table build
  int32_t lcd_work_w = 0, lcd_work_h = 0;
  // The main window's place and size (window pixels, with the frame).
  int32_t lcd_win_x = 0, lcd_win_y = 0, lcd_win_w = 0, lcd_win_h = 0;
  lcd_geometry lcd = {};
  // The display font's metrics as last applied.
  font_metrics lcd_font_metrics = {};
};
extern lcd_sizes_state_rec lcd_sizes_state;
void Reset_lcd_sizes();

void Build_lcd_size_table();
int Nearest_size(int32_t w, int32_t h);
int Nearest_size_index(int32_t h);
// The same on the window width.
int Nearest_size_index2(int32_t w);
// Applies entry k (-1: the entry nearest the wanted size).
void Set_lcd_size(int k);
// Whether Set_lcd_size runs (the window's size message then does nothing).
bool Lcd_size_applying();
int Font_extra_width(const font_metrics& tm);
int Font_extra_height(const font_metrics& tm);
// metrics: the font of another drawing surface (printing), or null for the
// display's own.
void Compute_cell_geometry(const font_metrics* other);
