// Test environment of the service screens: the console's database, the
// display in host mode with its boxes, lines and icons recorded, the service
// page shown and the screens at their start.
#pragma once
#include <string>
#include <vector>

#include "Mmi/core/screen_state.h"
#include "Mmi/draw/lcd.h"
#include "Mmi/draw/lcd_host.h"
#include "Mmi/edit/edit_state.h"
#include "Mmi/edit/key_codes.h"
#include "Mmi/edit/screen_objects.h"
#include "Mmi/objects/moi.h"
#include "service/svc_frame.h"
#include "service/svc_screens.h"
#include "service/svc_text.h"
#include "tests/service/console_test_env.h"
#include "win/browse_state.h"
#include "win/options.h"

// Records what the service screens draw, so that a test can press keys and then inspect the
// result. SetUp replaces the display's host callbacks with ones that append boxes, lines and icons
// to the three shared vectors, sets the page and options, and puts the screens at their first
// items. TearDown hands the saved callbacks back. Input goes in through Keys, Text_keys and Click;
// Row and Attr read the current page's cells.
struct svc_drawn_box {
  int col, row, w, h, style;
};
struct svc_drawn_icon {
  int id, image, col, row, attr;
};
inline std::vector<svc_drawn_box> svc_boxes;
inline std::vector<shape> svc_lines;
inline std::vector<svc_drawn_icon> svc_icons;

class Svc_test : public Console_test {
 protected:
  void SetUp() override {
    Console_test::SetUp();
    Init_moi_names();
    lcd_state.bZovStyle = 0;
    lcd_state.type = 0;
    Init_lcd(lcd_state.lcd_video_buf);
    lcd_state.chr_w = 8;
    lcd_state.chr_h = 10;
    // Saved before the table is cleared, since TearDown has to give the next test the callbacks
    // that were there before.
    saved_host_ = lcd_host;
    lcd_host = {};
    lcd_host.gauge = [](const lcd_gauge_rec* r, int, int, const char*) {
      // Pixels become 8 by 10 character cells by integer division: x 24, y 30 is column 3, row 3.
      svc_boxes.push_back({r->x / 8, r->y / 10, r->w / 8, r->h / 10, r->style});
    };
    lcd_host.polyline = [](const shape* s) { svc_lines.push_back(*s); };
    lcd_host.icon = [](int id, int image, int x, int y, int attr, int) {
      svc_icons.push_back({id, image, x / 8, y / 10, attr});
      return 1;
    };
    // The vectors are global to the test program, so drawings of an earlier test must go first.
    svc_boxes.clear();
    svc_lines.clear();
    svc_icons.clear();
    Init_svc_screens();
    lcd_state.lcd_cur_page = &lcd_state.lcd_pages[1];
    lcd_state.mode = 1;
    Svc_state_reset();
    svc_state.alt_lcd_mode = 1;
    Read_options();
    Set_alt_colours();
    for (int s = 1; s < SVC_SCREENS; s++) {
      if (s == 8 || s == 9 || s == 10) svc_screens[s].current = 1;
      else if (s == 12) svc_screens[s].current = 4;
      else svc_screens[s].current = 0;
    }
    browse_state.alt_browse_snum = 1;
    screen_state.alt_watch_option = -1;
  }
  void TearDown() override {
    lcd_host = saved_host_;
    lcd_state.lcd_cur_page = &lcd_state.lcd_pages[0];
    lcd_state.mode = 0;
    Svc_state_reset();
    Console_test::TearDown();
  }
  // Text of display row r of the current page (blanks for empty cells).
  static std::string Row(int r) {
    std::string s;
    for (int c = 0; c < LCD_COLS; c++) {
      const uint16_t code = lcd_state.lcd_cur_page->cells[r][c].code;
      // Codes of 256 and more also read as a blank, so the string keeps one char per column and
      // substr offsets are column numbers.
      s += code > 0 && code < 256 ? static_cast<char>(code) : ' ';
    }
    return s;
  }
  static int Attr(int col, int row) { return lcd_state.lcd_cur_page->cells[row][col].attr; }
  static void Clear_page() {
    memset(lcd_state.lcd_cur_page->cells, 0, sizeof lcd_state.lcd_cur_page->cells);
  }
  // Keys as the screen task hands them over.
  static void Keys(std::initializer_list<int> keys) {
    for (int k : keys) Svc_key(Svc_mouse(k));
  }
  static void Text_keys(const char* text) {
    for (const char* p = text; *p; p++) Svc_key(*p);
  }
  static void Click(int row, int col, int key = KEY_CLICK) {
    // The position is stored before the key is sent, because the key itself carries no
    // coordinates.
    edit_state.mmi_click_row = row;
    edit_state.mmi_click_col = col;
    Svc_key(Svc_mouse(key));
  }

 private:
  lcd_host_ops saved_host_{};
};
