// The grid widget's records, set-up and drawing.
#include "Mmi/edit/grid.h"
#include "Mmi/edit/edit_state.h"
#include "Mmi/edit/msg_show.h"

#include <cstring>

#include "Mmi/draw/lcd.h"
#include "Mmi/draw/lcd_lines.h"
#include "Mmi/edit/edit_state.h"
#include "Mmi/mmi_ids.h"
#include "slib/phrase.h"

// Holds a table as a window of row records and draws it as text cells with ruled lines. A caller
// runs Init_grid, which also makes the grid current, then fills columns, cells and rows, and
// Attach_grid_fld ties the grid to the variable field it replaces. Draw_grid then picks each row's
// colour and hands it to Draw_grid_row. The records cover only the part of the list in view:
// rows[0] is list row top_row, so row arguments here are window positions, not list positions.
grid_links grid_link;

namespace {

constexpr uint8_t ATTR_FLAGGED = 26;
grid_rec* grid_current = nullptr;
// Set while Draw_grid runs, so a nested call returns at once.
bool drawing = false;

bool Valid_row(int row) { return row >= 0 && row < GRID_ROWS; }

// Bit 7 of the attribute is ignored, and a value with no line style of its own falls back to style
// 0.
int Line_style_of(int attr) {
  attr &= 0x7F;
  return attr < LINE_STYLES ? attr : 0;
}

void Hline(int x, int y, int w, int style) {
  if (w < 2) return;
  shape s{x, y, w, 0, nullptr, style, 1, nullptr};
  Draw_lines(&s);
}

void Vline(int x, int y, int h, int style) {
  // The right edge of a grid that fills the display falls one pixel outside it; it is pulled back
  // to the last column so it still shows.
  if (x >= LCD_WIDTH) x = LCD_WIDTH - 1;
  shape s{x, y, 0, h, nullptr, style, 1, nullptr};
  Draw_lines(&s);
}

int Columns_width(const grid_rec* g) {
  int w = 0;
  for (int c = 0; c < g->columns && c < GRID_COLS; c++) w += g->col_width[c];
  return w;
}

// Marked cells show a leading asterisk, except on the pack and evaporator
// configuration grids.
bool Marks_shown() {
  const int32_t n = Screen_number(edit_state.current_screen);
  return n != SCR_01_1202 && n != SCR_01_1203;
}

}  // namespace

grid_rec* Get_grid_current() { return grid_current; }
void Set_grid_current(grid_rec* g) { grid_current = g; }
// Takes effect at the next Init_grid, which moves the cursor to the first row and column and
// clears the mark.
void Mark_grid_reset(grid_rec* g) {
  if (g) g->reset = 1;
}

int Grid_heading_rows(const grid_rec* g) { return g->heading_kind ? 1 : 0; }

// Safe to repeat on a refresh: cursor and top row survive unless a reset was marked or the cursor
// lies outside the recorded total. A zeroed record has total 0, so its first set-up starts at the
// top as well.
void Init_grid(grid_rec* g, int width, int visible, int heading_kind, int columns, int total,
               int even_attr, int odd_attr, int cursor_attr, int head_attr, int bottom_lines,
               int wrap, int grouped, void (*scroll_fn)(int)) {
  if (!g || visible > GRID_ROWS || columns > GRID_COLS || visible < 0 || columns < 0) return;
  grid_current = g;
  // This display type overrides the caller's colours: heading and cursor share one attribute and
  // the other rows use 0.
  if (lcd_state.type == LCDTYPE_S1) {
    head_attr = ATTR_GRID_HEAD_MONO;
    even_attr = odd_attr = 0;
    cursor_attr = ATTR_GRID_HEAD_MONO;
  }
  g->head_attr = static_cast<uint8_t>(head_attr);
  g->even_attr = static_cast<uint8_t>(even_attr);
  g->odd_attr = static_cast<uint8_t>(odd_attr);
  g->cursor_attr = static_cast<uint8_t>(cursor_attr);
  if (g->reset == 1 || g->cur_row < 0 || g->cur_row >= g->total) {
    g->reset = 0;
    g->highlight_cursor = 1;
    g->cur_row = g->top_row = 0;
    g->cur_col = 0;
  }
  g->click_pending = 0;
  g->width = static_cast<uint8_t>(width);
  g->visible = static_cast<uint8_t>(visible);
  g->heading_kind = static_cast<uint8_t>(heading_kind);
  g->columns = static_cast<uint8_t>(columns);
  g->total = static_cast<uint16_t>(total);
  g->bottom_lines = static_cast<uint8_t>(bottom_lines);
  g->wrap = static_cast<uint8_t>(wrap);
  g->grouped = static_cast<uint8_t>(grouped);
  g->scroll_fn = scroll_fn;
  // visible counts the heading row. With visible 10 and a heading, 9 list rows fit, so the bar
  // appears from total 10 on.
  g->scroll_bar = g->total > visible - Grid_heading_rows(g);
}

// heading is a phrase id, looked up each time the heading is drawn.
void Set_grid_column(grid_rec* g, int col, int width, int heading) {
  if (!g || col < 0 || col >= GRID_COLS) return;
  g->col_width[col] = static_cast<uint8_t>(width);
  g->heading[col] = static_cast<uint16_t>(heading);
}

// edit_kind is the token type that Grid_edit_screen turns into a dialog, and selectable decides
// whether the cell cursor can stop here. The value is kept in 16 bits and the text is cut to
// GRID_TEXT - 1 characters.
void Set_grid_cell_text(grid_rec* g, int row, int col, const char* text, int selectable,
                        int edit_kind, int value, int marked, int flagged) {
  if (!g || !Valid_row(row) || col < 0 || col >= GRID_COLS) return;
  grid_row_rec& r = g->rows[row];
  std::strncpy(r.text[col], text ? text : "", GRID_TEXT - 1);
  // strncpy leaves no terminator when the text fills the buffer.
  r.text[col][GRID_TEXT - 1] = '\0';
  r.selectable[col] = static_cast<uint8_t>(selectable);
  r.edit_kind[col] = static_cast<uint8_t>(edit_kind);
  r.value[col] = static_cast<int16_t>(value);
  r.marked[col] = static_cast<uint8_t>(marked);
  r.flagged[col] = static_cast<uint8_t>(flagged);
}

void Set_grid_cell_colors(grid_rec* g, int row, int col, const uint8_t extra[3]) {
  if (!g || !Valid_row(row) || col < 0 || col >= GRID_COLS) return;
  for (int k = 0; k < 3; k++) g->rows[row].extra[k][col] = extra[k];
}

// A row with end set closes the list: Draw_grid stops before it and the cell cursor does not enter
// it. The parity of group_number selects the even or odd colour, so a group's rows share one
// background.
void Set_grid_row(grid_rec* g, int row, int group_member, int fixed, int group_number,
                  int color_kind, int end) {
  if (!g || !Valid_row(row)) return;
  grid_row_rec& r = g->rows[row];
  r.index = static_cast<uint8_t>(row);
  r.group_member = static_cast<uint8_t>(group_member);
  r.fixed = static_cast<uint8_t>(fixed);
  r.group_number = static_cast<uint16_t>(group_number);
  r.color_kind = static_cast<uint8_t>(color_kind);
  r.end = static_cast<uint8_t>(end);
}

// group_first is the window position of the group's first row. Grid_move uses it as an index into
// rows, so it has to be set again when the window scrolls.
void Set_grid_row_link(grid_rec* g, int row, int group_first) {
  if (g && Valid_row(row)) g->rows[row].group_first = static_cast<uint16_t>(group_first);
}

// Grid_move reads the size from the group's first row, so that is the row that has to carry it.
void Set_grid_row_attr(grid_rec* g, int row, int group_size) {
  if (g && Valid_row(row)) g->rows[row].group_size = static_cast<uint8_t>(group_size);
}

// The field takes the grid's width and the grid takes the field's screen position. Flag bit 0
// marks the field as a grid, which the movement functions test before they act.
void Attach_grid_fld(grid_rec* g, v_fld* f) {
  if (!g || !f) return;
  lcd_state.text_artwork = 7;
  edit_state.grid_process_keys = 1;
  f->fld_flags |= 1;
  f->width = g->width;
  g->scr_col = f->col;
  g->scr_row = f->row;
  if (f >= edit_state.v_flds && f < edit_state.v_flds + MAX_V_FLDS)
    edit_state.grid_loc = static_cast<int>(f - edit_state.v_flds);
  // An end row at or above the cursor means the list is now shorter than the cursor's position, so
  // cursor and window go back to the top.
  const int shown = g->cur_row - g->top_row;
  for (int i = 0; i < GRID_ROWS && i <= shown; i++) {
    if (g->rows[i].end) {
      g->cur_row = g->top_row = 0;
      break;
    }
  }
}

// Needs the cursor to be on the grid's own field. In a grouped grid, group members sharing the
// cursor row's group number are highlighted with it.
bool Is_cursor_row(const grid_rec* g, int row) {
  if (!g || edit_state.grid_loc < 0 || edit_state.grid_loc != edit_state.current_location)
    return false;
  const int shown = g->cur_row - g->top_row;
  if (row == shown) return true;
  if (!g->grouped || !Valid_row(row) || !Valid_row(shown)) return false;
  return g->rows[row].group_member && g->rows[row].group_number == g->rows[shown].group_number;
}

// i is the window position, or -1 for the heading. Without a heading, -1 draws only the line above
// the first row, one pixel over the grid's top and short of the scroll bar.
void Draw_grid_row(grid_rec* g, int i, int attr) {
  if (!g || i < -1 || i >= GRID_ROWS) return;
  const int head = Grid_heading_rows(g);
  const int row = g->scr_row + i + head;
  const int x0 = g->scr_col * CELL_W;
  const int y0 = row * CELL_H;
  const int sum = Columns_width(g);
  const int style = Line_style_of(attr);
  char cell[GRID_TEXT + 1];
  if (i == -1 && !head) {
    if (g->bottom_lines)
      Hline(x0, g->scr_row * CELL_H - 1, (g->width - (g->scroll_bar ? 1 : 0)) * CELL_W, style);
    return;
  }
  int x = g->scr_col;
  for (int c = 0; c < g->columns; c++) {
    int w = g->col_width[c];
    const bool last = c == g->columns - 1;
    // The scroll bar takes the last character cell of the last column, so that column's text is
    // one shorter. Grid_key narrows the edit dialog in the same way.
    if (last && g->scroll_bar) w--;
    if (w <= 0 || x >= LCD_COLS) break;
    if (x + w > LCD_COLS) w = LCD_COLS - x;
    std::memset(cell, ' ', sizeof cell);
    int a = attr;
    if (i == -1) {
      const char* t = Get_phrase(g->heading[c]);
      const size_t n = std::strlen(t);
      std::memcpy(cell, t, n < static_cast<size_t>(w) ? n : static_cast<size_t>(w));
    } else {
      const grid_row_rec& r = g->rows[i];
      int at = 0;
      // The asterisk uses one of the column's characters: in a width of 6 it leaves 5 for the
      // text.
      if (r.marked[c] && Marks_shown()) cell[at++] = '*';
      const size_t n = std::strlen(r.text[c]);
      const size_t room = w > at ? static_cast<size_t>(w - at) : 0;
      std::memcpy(cell + at, r.text[c], n < room ? n : room);
      // Only the last column changes colour by itself, and not on the cursor row, whose highlight
      // stays unbroken.
      if (last && attr != g->cursor_attr) {
        if (edit_state.view_rivo_rw == 1) a = 0;
        else if (r.flagged[c]) a = ATTR_FLAGGED;
      }
    }
    Put_lcd_text(x, row, cell, w, a);
    x += g->col_width[c];
  }
  // Lines: under the heading, under a row when asked or at the window's or
  // the list's end, then the column edges.
  const bool last_visible = i == g->visible - head - 1;
  const bool last_listed = i >= 0 && g->top_row + i == g->total - 1;
  if (i == -1 || g->bottom_lines || last_visible || last_listed)
    Hline(x0, y0 + CELL_H - 1, sum * CELL_W + 1, style);
  int cx = g->scr_col;
  for (int c = 0; c < g->columns; c++) {
    // Heading kind 2 leaves out the inner column edges, so its captions run together as one band.
    if (c == 0 || !(i == -1 && g->heading_kind == 2)) Vline(cx * CELL_W, y0, CELL_H, style);
    cx += g->col_width[c];
  }
  if (g->scroll_bar) Vline((g->scr_col + sum - 1) * CELL_W, y0, CELL_H, style);
  Vline((g->scr_col + sum) * CELL_W, y0, CELL_H, style);
}

void Draw_grid() {
  grid_rec* g = grid_current;
  if (!g || drawing) return;
  drawing = true;
  // Grid_edit_key puts this copy back before it audits an edit.
  edit_state.grid_fld_val_copy = edit_state.fld_val_buf;
  const int head = Grid_heading_rows(g);
  const int shown = g->total < g->visible ? g->total : g->visible;
  int data = shown;
  if (head) {
    Draw_grid_row(g, -1, g->head_attr);
    // The heading takes one row of a full window. With visible 10, a list of 9 shows all 9 rows,
    // while a list of 20 also shows 9.
    if (shown == g->visible) data = shown - 1;
  }
  for (int i = 0; i < data && i < GRID_ROWS; i++) {
    const grid_row_rec& r = g->rows[i];
    if (r.end) break;
    // Later choices win: the group's parity first, then the row's colour kind, then the cursor. An
    // open dialog hides the cursor colour.
    int attr = (r.group_number & 1) ? g->odd_attr : g->even_attr;
    if (r.color_kind == 2) attr = 20;
    else if (r.color_kind) attr = ATTR_FLAGGED;
    if (!edit_state.dialog_screen && g->highlight_cursor && Is_cursor_row(g, i))
      attr = g->cursor_attr;
    Draw_grid_row(g, i, attr);
  }
  // Drawn after the rows, in the cursor's colour when the first row is highlighted, so that row's
  // upper line matches the rest of it.
  if (!head && g->bottom_lines)
    Draw_grid_row(g, -1, Is_cursor_row(g, 0) ? g->cursor_attr : g->even_attr);
  drawing = false;
}

// Grid_key opens no dialog for a type that yields 0, so a new editable cell type needs an entry
// here.
int32_t Grid_edit_screen(int kind) {
  switch (kind) {
    case TKN_STRING: return SCR_99_1002;
    case TKN_LIST: return SCR_99_1000;
    case TKN_DYNLIST: return SCR_99_1004;
    case TKN_INT: return SCR_99_1001;
    case TKN_FLOAT: return SCR_99_1003;
    case TKN_BDPT: return SCR_99_1005;
    case TKN_TIME: return SCR_99_1006;
    case TKN_DURATION: return SCR_99_1007;
    case TKN_ONOFF_STR: return SCR_99_1008;
    default: return 0;
  }
}
