// Text runs into the cell grid, attribute changes and the progress line.
#include <cstdarg>
#include <cstdio>
#include <cstring>

#include "Mmi/draw/lcd.h"
#include "Mmi/draw/lcd_host.h"
#include "Mmi/draw/lcd_render.h"
#include "slib/charset.h"
#include "slib/phrase.h"

// Writes text into the current page's cell grid, one byte to a cell, and keeps double-byte
// characters whole where a run begins or ends. The other writers go through Put_lcd_text:
// Set_lcd_attr turns cells back into bytes and sends them there when the attribute alone is not
// enough, and Lcd_put_text_now renders the written cells at once instead of leaving them to a
// later pass. The progress functions are that immediate path with a fixed place and attribute.
lcd_host_ops lcd_host = {};

void Put_lcd_text(int col, int row, const uint8_t* text, int len, int attr) {
  if (len > LCD_COLS - col) len = LCD_COLS - col;
  if (len <= 0 || col < 0 || col >= LCD_COLS || row < 0 || row >= LCD_ROWS) return;
  lcd_cell* cells = lcd_state.lcd_cur_page->cells[row];
  // A double-byte character cut by the run loses its other half.
  if (col + len < LCD_COLS && cells[col + len].half == 1 && Is_dbl_code(cells[col + len].code)) {
    cells[col + len].code = 0;
    cells[col + len].half = 0;
  }
  // The run overwrites the second half of this character, so its lead cell is emptied too.
  if (col > 0 && Is_dbl_code(cells[col - 1].code) && cells[col - 1].half == 0)
    cells[col - 1].code = 0;
  const uint8_t old_attr = cells[col].attr;
  const uint8_t a = static_cast<uint8_t>(attr);
  for (int i = 0; i < len; i++) {
    lcd_cell& c = cells[col + i];
    c.attr = a;
    c.icon_row = 0;
    c.half = 0;
    const uint8_t b = text[i];
    if (!Is_lead_byte(b)) {
      c.code = b;
    } else if (i + 1 < len) {
      // Both cells hold the full code and differ only in half, which lets Set_lcd_attr recover
      // each byte: 0xB0A1 gives 0xB0 from the first cell and 0xA1 from the second.
      c.code = static_cast<uint16_t>(b << 8 | text[i + 1]);
      lcd_cell& second = cells[col + i + 1];
      second = c;
      second.half = 1;
      i++;
    } else {
      c.code = 0;
    }
  }
  if (!lcd_state.bZovStyle) {
    if (lcd_host.pie) lcd_host.pie(col * lcd_state.chr_w, row * lcd_state.chr_h, text, len, attr);
    return;
  }
  Clear_layer_cells(lcd_state.lcd_cur_page, col, len, row * CELL_H, CELL_H);
  if (lcd_state.text_artwork == 4 && (a == ATTR_CURSOR || a == ATTR_HIGHLIGHT) &&
      row != LCD_ROWS - 1 && len >= 3) {
    // The end cells go back to the attribute the first cell had before the run; with fewer than
    // three cells no highlighted one would be left between them.
    cells[col].attr = old_attr;
    cells[col + len - 1].attr = old_attr;
  }
}

void Set_lcd_attr(int col, int row, int count, int attr) {
  if (col < 0 || col >= LCD_COLS || row < 0 || row >= LCD_ROWS) return;
  if (count > LCD_COLS - col) count = LCD_COLS - col;
  if (count <= 0) return;
  lcd_cell* cells = lcd_state.lcd_cur_page->cells[row];
  // An attribute must cover both halves of a character, so the range grows left here and right
  // below; last is taken after the left step.
  if (col > 0 && Is_dbl_code(cells[col].code) && cells[col].half == 1) col--, count++;
  const int last = col + count - 1;
  if (last + 1 < LCD_COLS && Is_dbl_code(cells[last].code) && cells[last].half == 0) count++;
  uint8_t text[LCD_COLS];
  bool has_icon = false;
  for (int i = 0; i < count; i++) {
    lcd_cell& c = cells[col + i];
    c.attr = static_cast<uint8_t>(attr);
    if (Is_icon_code(c.code)) {
      has_icon = true;
      text[i] = 0;
    } else if (Is_dbl_code(c.code)) {
      text[i] = static_cast<uint8_t>(c.half ? c.code & 0xFF : c.code >> 8);
    } else {
      text[i] = static_cast<uint8_t>(c.code);
    }
  }
  // With bZovStyle set the cells' new attribute is enough and the drawing layer stays; an icon
  // cell is rewritten as code 0 instead.
  if (!lcd_state.bZovStyle || has_icon) Put_lcd_text(col, row, text, count, attr);
}

void Lcd_put_text_now(int col, int row, const char* text, int len, int attr) {
  lcd_profile* p = &lcd_state.profile;
  if (!p->frame) return;
  if (len > LCD_COLS) len = LCD_COLS;
  uint8_t buf[LCD_COLS];
  // Blanks fill the run up to len, so a short message wipes the rest of a longer one before it.
  memset(buf, ' ', sizeof buf);
  int n = static_cast<int>(strnlen(text, LCD_COLS));
  // Never end inside a double-byte character.
  for (int i = 0; i < n; i++)
    if (Is_lead_byte(static_cast<uint8_t>(text[i]))) {
      if (i + 1 >= n) n = i;
      else i++;
    }
  memcpy(buf, text, n < len ? n : len);
  Put_lcd_text(col, row, buf, len, attr);
  if (row < 0 || row >= LCD_ROWS) return;
  for (int c = col; c < col + len && c < LCD_COLS; c++) {
    if (c < 0) continue;
    lcd_state.cur_row = row;
    lcd_state.cur_col = c;
    lcd_state.cur_cell = &lcd_state.lcd_cur_page->cells[row][c];
    Render_cell(p);
  }
}

void Show_progress_text(const char* text) { Lcd_put_text_now(3, 22, text, 34, ATTR_PROGRESS); }

void Show_progress_phrase(int id) { Show_progress_text(Get_phrase(id)); }

void Show_progress_printf(const char* fmt, ...) {
  char buf[256];
  va_list ap;
  va_start(ap, fmt);
  vsnprintf(buf, sizeof buf, fmt, ap);
  va_end(ap);
  Show_progress_text(buf);
}
