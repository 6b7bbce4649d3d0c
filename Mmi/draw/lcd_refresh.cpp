// Rendering of what changed since the last refresh, and the palette test
// pattern of the keypad test screen.
#include <cstring>

#include "Mmi/draw/lcd.h"
#include "Mmi/draw/lcd_render.h"
#include "Mmi/mmi_ids.h"

namespace {

// Brings the frame buffer up to date by redrawing only cells that differ from what was last shown.
// Refresh_frame_buffer compares the current page with the shown copies of cells, layer and icon
// offsets, collects the differences in lcd_state.dirty, updates the copies and then calls
// Render_cell for the marked cells. Palette_pattern writes frame bytes past the cell grid, so
// palette_shown records that a full redraw is due once the test screen is left.
bool Cell_layer_changed(int row, int col) {
  bool changed = false;
  for (int i = 0; i < CELL_H; i++) {
    const size_t at = static_cast<size_t>(row * CELL_H + i) * LAYER_LINE_BYTES + col * 4;
    uint8_t* shown = lcd_state.shown_layer + at;
    const uint8_t* now = lcd_state.lcd_cur_page->layer + at;
    // Compares and copies in one pass over every line of the cell. Stopping at the first
    // difference would leave later lines stale and mark the cell again on the next refresh.
    if (memcmp(shown, now, 4) != 0) {
      memcpy(shown, now, 4);
      changed = true;
    }
  }
  return changed;
}

// An icon cell whose anchor row is offset marks itself, the cell above the
// anchor row and the cell below when it is dirty or its offset moved.
void Mark_icon_neighbours(const lcd_cell& c, int row, int col, const int8_t* offsets) {
  if (!Is_icon_code(c.code)) return;
  const int anchor = row - c.icon_row;
  if (anchor < 0 || anchor >= LCD_ROWS || offsets[anchor] == 0) return;
  uint8_t* dirty = lcd_state.dirty;
  // Reads the cell's own dirty flag, so the caller must have compared this cell first.
  if (!dirty[row * LCD_COLS + col] &&
      lcd_state.shown_icon_y[anchor] == lcd_state.lcd_cur_page->icon_y[anchor])
    return;
  dirty[row * LCD_COLS + col] = 1;
  if (anchor > 0) dirty[(anchor - 1) * LCD_COLS + col] = 1;
  if (row < LCD_ROWS - 1) dirty[(row + 1) * LCD_COLS + col] = 1;
}

void Palette_pattern() {
  if (lcd_state.type == LCDTYPE_S4) {
    Fill_frame_rect(9, 18, 12, 210, 160, 0);
    for (int n = 0; n < 16; n++)
      Fill_frame_rect(10, 20 + 13 * n, 10, 10, 160, static_cast<uint8_t>(n * 16 + n));
  } else if (lcd_state.type == LCDTYPE_L8) {
    for (int i = 0; i < 16; i++)
      for (int j = 0; j < 16; j++)
        Fill_frame_rect(10 + 13 * i, 240 + 13 * j, 10, 10, 640, static_cast<uint8_t>(i * 16 + j));
  }
}

bool On_keypad_test() { return lcd_screen_number && lcd_screen_number() == SCR_07_0104; }

}  // namespace

void Fill_frame_rect(int first_byte, int first_line, int bytes, int lines, int line_bytes,
                     uint8_t value) {
  lcd_profile* p = &lcd_state.profile;
  if (!p->frame || bytes <= 0 || first_byte < 0 || first_line < 0) return;
  for (int i = 0; i < lines; i++) {
    const long at = static_cast<long>(first_line + i) * line_bytes + first_byte;
    // Stops at the first line that would run past the end of the frame buffer; lines before it
    // stay filled.
    if (at + bytes > p->frame_size) return;
    memset(p->frame + at, value, static_cast<size_t>(bytes));
  }
}

void Refresh_frame_buffer() {
  if (lcd_state.palette_shown && !On_keypad_test()) {
    lcd_state.palette_shown = 0;
    lcd_state.redraw_all = 1;
  }
  uint8_t* dirty = lcd_state.dirty;
  if (lcd_state.redraw_all) {
    memset(dirty, 1, LCD_CELLS);
    // The cell-by-cell comparison is skipped on this path, so the shown layer must be copied whole
    // here.
    memcpy(lcd_state.shown_layer, lcd_state.lcd_cur_page->layer, LAYER_BYTES);
    lcd_state.redraw_all = 0;
  } else {
    for (int row = 0; row < LCD_ROWS; row++) {
      // Whole rows first: most of a screen is unchanged between refreshes.
      const size_t layer_at = static_cast<size_t>(row) * CELL_H * LAYER_LINE_BYTES;
      const bool layer_same =
          memcmp(lcd_state.shown_layer + layer_at, lcd_state.lcd_cur_page->layer + layer_at,
                 CELL_H * LAYER_LINE_BYTES) == 0;
      const bool cells_same = memcmp(lcd_state.shown_cells[row], lcd_state.lcd_cur_page->cells[row],
                                     sizeof lcd_state.lcd_cur_page->cells[row]) == 0;
      for (int col = 0; col < LCD_COLS; col++) {
        const lcd_cell& now = lcd_state.lcd_cur_page->cells[row][col];
        const lcd_cell& shown = lcd_state.shown_cells[row][col];
        // Evaluated before the cell comparison so that the shown layer is synchronised even when
        // the cell itself changed too.
        const bool layer_changed = !layer_same && Cell_layer_changed(row, col);
        if (layer_changed || (!cells_same && memcmp(&now, &shown, sizeof now) != 0))
          dirty[row * LCD_COLS + col] = 1;
        // Called for the old contents and then the new, so that rows an icon spilled into before a
        // move are redrawn as well as those it covers now.
        Mark_icon_neighbours(shown, row, col, lcd_state.shown_icon_y);
        Mark_icon_neighbours(now, row, col, lcd_state.lcd_cur_page->icon_y);
      }
    }
  }
  // Only after the whole comparison, which still needs the old cells and offsets.
  memcpy(lcd_state.shown_cells, lcd_state.lcd_cur_page->cells, sizeof lcd_state.shown_cells);
  memcpy(lcd_state.shown_icon_y, lcd_state.lcd_cur_page->icon_y, sizeof lcd_state.shown_icon_y);
  lcd_profile* p = &lcd_state.profile;
  for (int row = 0; row < LCD_ROWS; row++)
    for (int col = 0; col < LCD_COLS; col++) {
      if (!dirty[row * LCD_COLS + col]) continue;
      // The mark is dropped even without a frame buffer, so such a change counts as shown.
      dirty[row * LCD_COLS + col] = 0;
      if (!p->frame) continue;
      lcd_state.cur_row = row;
      lcd_state.cur_col = col;
      lcd_state.cur_cell = &lcd_state.lcd_cur_page->cells[row][col];
      Render_cell(p);
    }
  // Drawn last, over the freshly rendered cells, and repeated on each refresh while the test
  // screen is up.
  if (On_keypad_test() && p->frame) {
    Palette_pattern();
    lcd_state.palette_shown = 1;
  }
}
