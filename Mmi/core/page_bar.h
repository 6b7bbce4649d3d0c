// The page bar (draw style 8) that steps a grid screen through its pages,
// and the keypad test (draw style 9) of screen 07-0104.
#pragma once
#include <cstdint>

#include "Mmi/core/screen_state.h"
#include "Mmi/objects/screen_rec.h"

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
// Whether every key of the keypad has been pressed in the test.
bool Keypad_all_tested();
