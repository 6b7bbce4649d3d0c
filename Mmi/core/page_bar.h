// The page bar (draw style 8) that steps a grid screen through its pages,
// and the keypad test (draw style 9) of screen 07-0104.
#pragma once
#include <cstdint>

#include "Mmi/objects/screen_rec.h"

struct page_bar_rec {
  uint8_t row, col;
  uint8_t width;
  uint8_t height;
  uint8_t current;
  uint16_t pages;
  uint8_t frame_style;
  uint8_t page_style, cur_page_style;
  uint8_t blank_attr;
  void (*page_fn)(int page);
};

page_bar_rec* Setup_page_bar(int pages, int start, int width, int frame_style, int page_style,
                             int cur_page_style, int blank_attr, void (*page_fn)(int));
void Attach_page_bar_fld(v_fld* f);
void Draw_page_bar();
void Page_bar_prev();
void Page_bar_next();
bool Page_bar_key(int key);

void Draw_keypad_key(int col, int row, int width, int height, int key, int kind, int boxed,
                     const char* label);
void Draw_keypad_test();
// Records a key press; false for keys outside 1..127 (normal handling goes on).
bool Keypad_test_key(int key);
