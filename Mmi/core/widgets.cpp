// Draw styles 5..9 and their fields' value and arrival functions.
#include "Mmi/core/widgets.h"

#include "Mmi/core/fld_value.h"
#include "Mmi/core/page_bar.h"
#include "Mmi/core/screen_state.h"
#include "Mmi/draw/composites.h"
#include "Mmi/draw/lcd.h"
#include "Mmi/edit/edit_state.h"
#include "Mmi/edit/grid.h"

void Draw_widget_fld(v_fld* f, int style) {
  switch (style) {
    case 5:
      Draw_level_bar(f->col, f->row, f->width, lcd_state.bar_graph_rows, lcd_state.bar_graph_start,
                     lcd_state.bar_graph_end, lcd_state.bar_graph_border, f->attr);
      break;
    case 6:
      Draw_schedule_bar(f->col, f->row, f->width, lcd_state.bar_sched_rows,
                        lcd_state.bar_sched_count, lcd_state.bar_sched_begin,
                        lcd_state.bar_sched_end, lcd_state.bar_sched_start,
                        lcd_state.bar_sched_stop, f->attr);
      break;
    case 7: Draw_grid(); break;
    case 8: Draw_page_bar(); break;
    case 9: Draw_keypad_test(); break;
    default: break;
  }
}

void Reset_widget_keys() {
  edit_state.grid_process_keys = screen_state.pbar_process_keys = screen_state.test_process_keys =
      0;
}

// Value function of the page bar's field.
void Get_pagebar(int) { Attach_page_bar_fld(edit_state.global_v_fld); }

// Value function of the keypad test's field.
void Get_keypad_test(int) {
  lcd_state.text_artwork = 9;
  screen_state.test_process_keys = 1;
}

// Arrival function of the keypad test's field: every key unpressed.
void Clear_test_keys(int) {
  for (uint8_t& k : screen_state.test_keys) k = 0;
  screen_state.test_key = 0;
}
