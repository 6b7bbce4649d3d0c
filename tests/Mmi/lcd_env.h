// A display on its own: cleared, in a frame-buffer type, theme 0.
#pragma once
#include <gtest/gtest.h>

#include <cstring>

#include "Mmi/draw/lcd.h"
#include "Mmi/edit/screen_objects.h"
#include "Mmi/objects/moi.h"

inline void Lcd_start(uint8_t type, uint8_t zov = 1) {
  Init_moi_names();  // the code map
  lcd_state.type = type;
  lcd_state.bZovStyle = zov;
  lcd_state.text_artwork = 0;
  lcd_screen_number = nullptr;
  Select_color_tables(0);
  Init_lcd(lcd_state.lcd_video_buf);
  memset(lcd_state.lcd_video_buf, 0xEE, sizeof lcd_state.lcd_video_buf);
}

inline const lcd_cell& Cell(int col, int row) { return lcd_state.lcd_cur_page->cells[row][col]; }

// Colour index of frame pixel (x, y) of the current profile.
inline int Frame_pixel(int x, int y) {
  const lcd_profile& p = lcd_state.profile;
  const uint8_t* line = p.frame + y * p.line_bytes;
  if (p.bits == 1) return (line[x >> 3] >> (7 - (x & 7))) & 1;
  if (p.bits == 4) return (x & 1) ? (line[x >> 1] & 0x0F) : (line[x >> 1] >> 4);
  return line[x];
}
