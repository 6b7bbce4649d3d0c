// The page bar and the keypad test.
#include "Mmi/core/page_bar.h"

#include <cstring>

#include "Mmi/core/screen_state.h"
#include "Mmi/draw/lcd.h"
#include "Mmi/draw/lcd_lines.h"
#include "Mmi/draw/redraw.h"
#include "Mmi/edit/grid.h"

namespace {

// Keeps the one page bar record in screen_state, draws it as a frame with a row of page marks, and
// steps it by key. Setup_page_bar has to come first, because Attach_page_bar_fld works out the
// position from the stored width and Draw_page_bar reads the rest. Page steps go through page_fn,
// which receives the new page index. The keypad test stands apart: a fixed table of keys, drawn
// and checked against the flags in screen_state.test_keys.
constexpr int ICON_PBAR_LEFT = 6304, ICON_PBAR_RIGHT = 6305;
constexpr uint16_t FLD_PAGE_BAR = 1 << 2;
constexpr int KEY_SHIFT_TAB = 150, KEY_TAB = 152;

bool Mono() { return lcd_state.type == LCDTYPE_S1; }

void Line(int x, int y, int dx, int dy, int style) {
  shape s{x, y, dx, dy, nullptr, style, 1, nullptr};
  Draw_lines(&s);
}

struct keypad_key {
  const char* label;
  uint8_t key, col, row, w, h;
  uint8_t box;  // 0 none, 1 plain, 2 the display's kind
};
const char up_glyph[] = "\x80", down_glyph[] = "\x82";
// The key codes index screen_state.test_keys, and Keypad_all_tested does so without a range check,
// so a code added here must stay below 128. Positions and sizes are in character cells.
const keypad_key keypad[] = {
    {"F1", 1, 9, 2, 4, 1, 2},         {"F2", 2, 15, 2, 4, 1, 2},      {"F3", 3, 20, 2, 4, 1, 2},
    {"F4", 4, 26, 2, 4, 1, 2},        {"E", 16, 9, 4, 4, 1, 2},       {"M", 15, 26, 4, 4, 1, 2},
    {"P", 13, 9, 6, 4, 1, 2},         {"U", 17, 26, 6, 4, 1, 2},      {"N", 14, 9, 8, 4, 1, 2},
    {"D", 18, 26, 8, 4, 1, 2},        {up_glyph, 23, 16, 5, 7, 1, 1}, {"Enter", 21, 16, 7, 7, 3, 0},
    {down_glyph, 25, 16, 9, 7, 1, 1}, {"<", 22, 14, 7, 1, 5, 1},      {">", 24, 24, 7, 1, 5, 1},
    {"1", 49, 14, 12, 3, 3, 2},       {"2", 50, 18, 12, 3, 3, 2},     {"3", 51, 22, 12, 3, 3, 2},
    {"4", 52, 14, 15, 3, 3, 2},       {"5", 53, 18, 15, 3, 3, 2},     {"6", 54, 22, 15, 3, 3, 2},
    {"7", 55, 14, 18, 3, 3, 2},       {"8", 56, 18, 18, 3, 3, 2},     {"9", 57, 22, 18, 3, 3, 2},
    {"+", 20, 14, 21, 3, 3, 2},       {"0", 48, 18, 21, 3, 3, 2},     {"S", 127, 22, 21, 3, 3, 2},
};

}  // namespace

page_bar_rec* Setup_page_bar(int pages, int start, int width, int frame_style, int page_style,
                             int cur_page_style, int blank_attr, void (*page_fn)(int)) {
  page_bar_rec& b = screen_state.page_bar;
  if (Mono()) {
    frame_style = page_style = blank_attr = 0;
    cur_page_style = 9;
  }
  b.height = 1;
  b.pages = static_cast<uint16_t>(pages < 0 ? 0 : pages);
  b.width = static_cast<uint8_t>(width);
  b.frame_style = static_cast<uint8_t>(frame_style);
  b.page_style = static_cast<uint8_t>(page_style);
  b.cur_page_style = static_cast<uint8_t>(cur_page_style);
  b.blank_attr = static_cast<uint8_t>(blank_attr);
  b.page_fn = page_fn;
  // A negative start keeps the page from before if it still exists: with current at 4, six pages
  // leave it at 4 and three pages put it back to 0.
  if (start >= 0) b.current = static_cast<uint8_t>(start);
  else if (b.current >= b.pages) b.current = 0;
  return &b;
}

void Attach_page_bar_fld(v_fld* f) {
  if (!f) return;
  // Draw_text_fld reads this after a field's get function; style 8 draws no text of its own and
  // goes to Draw_widget_fld.
  lcd_state.text_artwork = 8;
  screen_state.pbar_process_keys = 1;
  f->fld_flags |= FLD_PAGE_BAR;
  f->width = screen_state.page_bar.width;
  screen_state.page_bar.row = f->row;
  // The field's column is the bar's right end: column 30 with width 10 gives 21, so the bar covers
  // columns 21 to 30.
  const int col = f->col - screen_state.page_bar.width + 1;
  screen_state.page_bar.col = static_cast<uint8_t>(col < 0 ? 0 : col);
}

void Draw_page_bar() {
  const page_bar_rec& b = screen_state.page_bar;
  // The blank run between the end icons is width - 2 cells, which must not go negative.
  if (b.width < 2) return;
  const int x = b.col * CELL_W, y = b.row * CELL_H, w = b.width * CELL_W, h = b.height * CELL_H;
  char blanks[LCD_COLS];
  std::memset(blanks, ' ', sizeof blanks);
  Put_lcd_text(b.col + 1, b.row, blanks, b.width - 2, b.blank_attr);
  Line(x, y, w, 0, b.frame_style);
  Line(x, y + h - 1, w, 0, b.frame_style);
  int mx = x + (lcd_state.bZovStyle ? CELL_W + 2 : CELL_W * 3 / 2);
  const int y0 = y + h / 5, len = h - 2 * (h / 5);
  for (int p = 0; p < b.pages && mx + 2 < x + w; p++) {
    const bool cur = p == b.current;
    const int style = cur ? b.cur_page_style : b.page_style;
    // Each mark is three pixel lines wide. The monochrome display leaves out the middle line of
    // the current page's mark, so it looks hollow.
    for (int k = 0; k < 3; k++)
      if (!(k == 1 && cur && Mono())) Line(mx + k, y0, 0, len, style);
    mx += lcd_state.bZovStyle ? 5 : 7;
  }
  lcd_state.mmi_icon_y[1] = 0;
  if (lcd_state.lcd_cur_page) lcd_state.lcd_cur_page->icon_y[1] = 0;
  Draw_icon(ICON_PBAR_LEFT, 0, b.col, b.row, 0, 0, 0);
  Draw_icon(ICON_PBAR_RIGHT, 0, b.col + b.width - 1, b.row, 0, 0, 0);
}

void Page_bar_prev() {
  Reset_grid_scroll(Get_grid_current());
  if (screen_state.page_bar.current > 0) screen_state.page_bar.current--;
  // The callback also runs when the bar is already on its first page, with the index unchanged.
  if (screen_state.page_bar.page_fn) screen_state.page_bar.page_fn(screen_state.page_bar.current);
}

void Page_bar_next() {
  Reset_grid_scroll(Get_grid_current());
  if (screen_state.page_bar.current + 1 < screen_state.page_bar.pages)
    screen_state.page_bar.current++;
  if (screen_state.page_bar.page_fn) screen_state.page_bar.page_fn(screen_state.page_bar.current);
}

bool Page_bar_key(int key) {
  if (key == KEY_SHIFT_TAB) Page_bar_prev();
  else if (key == KEY_TAB) Page_bar_next();
  else return false;
  // Level 3 redraws the values; a rebuild in Refresh_screen starts at level 4.
  Raise_refresh(3);
  return true;
}

void Draw_keypad_key(int col, int row, int width, int height, int key, int kind, int boxed,
                     const char* label) {
  const bool pressed = key >= 0 && key < 128 && screen_state.test_keys[key];
  const int len = static_cast<int>(std::strlen(label));
  // Centres the label and, below, the box: "Enter" in a key 7 wide starts one cell in, and height
  // 3 at row 7 puts the box's top at row 6.
  Put_lcd_text(col + (width - len) / 2, row, label, len, pressed ? 1 : 0);
  if (boxed) Draw_cell_box(col, row - height / 2, width, height, 1, pressed ? 1 : 0, kind);
}

void Draw_keypad_test() {
  const int kind = lcd_state.bZovStyle ? 0 : 2;
  for (const keypad_key& k : keypad)
    Draw_keypad_key(k.col, k.row, k.w, k.h, k.key, k.box == 2 ? kind : 0, k.box != 0, k.label);
}

bool Keypad_all_tested() {
  for (const keypad_key& k : keypad)
    if (!screen_state.test_keys[k.key]) return false;
  return true;
}
