// The grid widget's movement: row moves and paging, clicks with the scroll
// bar, the cell cursor and the cell edit dialogs.
#include <cstdio>
#include <cstring>

#include "Database/dimkinds.h"
#include "Database/engine/bp_addr.h"
#include "Database/engine/db.h"
#include "Database/engine/index_codes.h"
#include "Database/pnums.h"
#include "Mmi/draw/lcd.h"
#include "Mmi/edit/core_link.h"
#include "Mmi/edit/edit_state.h"
#include "Mmi/edit/grid.h"
#include "Mmi/edit/msg_show.h"
#include "Mmi/mmi_ids.h"
#include "Mmi/objects/moi.h"
#include "devices/rivo_view.h"
#include "slib/phrase.h"

namespace {

// Moves the row cursor and the cell cursor of the current grid and runs cell edits through
// dialogs. Row moves, paging and the scroll bar end in Grid_move, which shifts the window after
// the cursor and calls the owner's scroll function to refill the row records. Grid_key finds the
// next selectable cell and opens its dialog; Grid_edit_key closes that dialog, audits the edit and
// goes on to the next cell. click_pending is shared by these paths and keeps Grid_key from
// starting a second edit over an open one.
constexpr int PH_ERROR = 1210;
constexpr int PH_ADDRESS = 164;
constexpr int AUDIT_PH_GRID = 12;
// FLD_GRID is the bit Attach_grid_fld sets; FLD_CLICKED is used up by Grid_click.
constexpr uint16_t FLD_GRID = 1 << 0, FLD_CLICKED = 1 << 2;

// The grid's keys work only while the current location is a field marked as a grid; otherwise this
// is null and the callers decline.
v_fld* Grid_fld() {
  if (edit_state.current_location >= Num_v_flds()) return nullptr;
  v_fld* f = &edit_state.v_flds[edit_state.current_location];
  return (f->fld_flags & FLD_GRID) ? f : nullptr;
}

int Clamp(int v, int lo, int hi) { return v < lo ? lo : v > hi ? hi : v; }

// The top row keeps the cursor inside the window.
void Follow_cursor(grid_rec* g) {
  const int head = Grid_heading_rows(g);
  if (g->top_row > g->cur_row) g->top_row = g->cur_row;
  // Lowest top row that still shows the cursor under the heading. With visible 10, a heading and
  // the cursor on row 12 it is 1 + 12 - 10 + 1 = 4, which shows rows 4 to 12.
  const int low = head + g->cur_row - g->visible + 1;
  if (g->top_row < low) g->top_row = static_cast<int16_t>(low);
  if (g->top_row < 0) g->top_row = 0;
}

// Calls the scroll function only when the window really moved, so a move inside it costs no
// refill.
void Top_changed(grid_rec* g, int before) {
  if (g->top_row == before) return;
  update_rivo_now = 1;
  if (g->scroll_fn) g->scroll_fn(g->top_row);
}

// Turns a list row into its record in the window, null when the window does not hold it.
const grid_row_rec* Shown_row(const grid_rec* g, int row) {
  const int i = row - g->top_row;
  return i >= 0 && i < GRID_ROWS ? &g->rows[i] : nullptr;
}

// Reads the loaded records, so a row has to be scrolled into the window before it is tested.
bool Selectable(const grid_rec* g, int row, int col) {
  const grid_row_rec* r = Shown_row(g, row);
  return r && !r->end && col >= 0 && col < g->columns && r->selectable[col];
}

// Moves the cell cursor to another row, the top following it (the owner
// refills the rows through the scroll function).
void Go_row(grid_rec* g, int row) {
  const int before = g->top_row;
  g->cur_row = static_cast<int16_t>(row);
  Follow_cursor(g);
  if (g->top_row != before && g->scroll_fn) g->scroll_fn(g->top_row);
}

// From (row, col) leftwards, then up through the rows from their last column.
bool Seek_left(grid_rec* g, int row, int col) {
  for (;;) {
    for (; col >= 0; col--) {
      if (Selectable(g, row, col)) {
        g->cur_col = col;
        return true;
      }
    }
    if (row == 0) return false;
    Go_row(g, --row);
    col = g->columns - 1;
  }
}

// From (row, col) rightwards, then down through the rows from column 0.
bool Seek_right(grid_rec* g, int row, int col) {
  for (;;) {
    for (; col < g->columns; col++) {
      if (Selectable(g, row, col)) {
        g->cur_col = col;
        return true;
      }
    }
    if (row + 1 >= g->total) return false;
    Go_row(g, ++row);
    col = 0;
  }
}

// Records what the edit dialog is about to change. The parameter comes from column 1 of the cursor
// row, whichever column is being edited, and is 0 in a grid without that column.
void Prepare_audit(const grid_rec* g) {
  edit_state.grid_audit.alt_fn = edit_state.cur_dim[DK_DFILE] - 1;
  const grid_row_rec* r = Shown_row(g, g->cur_row);
  edit_state.grid_audit.alt_parm = r && g->columns > 1 ? r->value[1] : 0;
  const int node = edit_state.cur_dim[DK_OCTL];
  if (node >= 1 && node <= 120) {
    char name[24] = "";
    Db_gets(name, octl_name, node);
    std::snprintf(edit_state.grid_audit.alt_name, sizeof edit_state.grid_audit.alt_name,
                  "%s (%s: %d)", name, Get_phrase(PH_ADDRESS), node);
  } else {
    std::snprintf(edit_state.grid_audit.alt_name, sizeof edit_state.grid_audit.alt_name, "%s",
                  Get_phrase(PH_ERROR));
  }
}

}  // namespace

// True means the grid used the key, even when the cursor could not move: at the end of a list that
// does not wrap nothing happens and the result is still true. False means no current grid field,
// an empty list or a sideways direction.
bool Grid_move(int direction, int step) {
  grid_rec* g = Get_grid_current();
  if (!g || !Grid_fld() || g->total == 0) return false;
  const int head = Grid_heading_rows(g);
  const int before = g->top_row;
  int cur = g->cur_row;
  if (direction == GRID_UP) {
    if (cur <= 0) {
      if (!g->wrap) return true;
      // One past the last row, so a step of 1 lands on the last one. Follow_cursor then corrects
      // the top for the heading: total 20 and visible 10 give top 10 here and 11 in the end.
      cur = g->total;
      if (g->total > g->visible) g->top_row = static_cast<int16_t>(g->total - g->visible);
    }
    const int shown = cur - g->top_row;
    int by = step;
    // A single step from a group member that is not fixed moves by the whole group: in a group of
    // 3, row 7 goes to row 4. Larger steps ignore groups.
    if (g->grouped && step == 1 && shown >= 0 && shown < GRID_ROWS && g->rows[shown].group_member &&
        !g->rows[shown].fixed) {
      const int first = g->rows[shown].group_first;
      if (first < GRID_ROWS && g->rows[first].group_size) by = g->rows[first].group_size;
    }
    cur = Clamp(cur - by, 0, g->total - 1);
  } else if (direction == GRID_DOWN) {
    if (cur >= g->total - 1) {
      if (!g->wrap) return true;
      // One before the first row, so a step of 1 lands on row 0. The negative position also keeps
      // the group branch below from being taken.
      cur = -1;
      g->top_row = 0;
    }
    const int shown = cur - g->top_row;
    if (g->grouped && step == 1 && shown >= 0 && shown < GRID_ROWS && g->rows[shown].group_member &&
        !g->rows[shown].fixed) {
      const int first = g->rows[shown].group_first;
      const int size =
          first < GRID_ROWS && g->rows[first].group_size ? g->rows[first].group_size : 1;
      // Distance to the row after the group. With the group's first row at 2, size 3 and the
      // cursor at 3 it is 2, which leads to position 5.
      const int after = first + size - shown;
      cur += after > 0 ? after : 1;
    } else {
      cur += step;
      const int below = g->visible - head;
      // The record just below the visible rows is looked at before the window moves. If a group of
      // several rows begins there, the window shifts by the whole group, so it comes into view
      // complete and not just by its first row.
      if (cur - g->top_row == below && below < GRID_ROWS && g->rows[below].group_size > 1)
        g->top_row = static_cast<int16_t>(g->top_row + g->rows[below].group_size);
    }
    cur = Clamp(cur, 0, g->total - 1);
  } else {
    return false;
  }
  g->cur_row = static_cast<int16_t>(cur);
  Follow_cursor(g);
  Raise_refresh(4);
  // Compared with the top row at entry, so the scroll function runs once however often the top was
  // adjusted above.
  Top_changed(g, before);
  return true;
}

// A line up or down; at the first or last line of a grid that does not
// wrap the key is not the grid's: the cursor leaves it along its field's
// link, so the keypad reaches the fields around a grid.
bool Grid_line(int direction) {
  const grid_rec* g = Get_grid_current();
  if (g && Grid_fld() && g->total && !g->wrap &&
      ((direction == GRID_UP && g->cur_row <= 0) ||
       (direction == GRID_DOWN && g->cur_row >= g->total - 1)))
    return false;
  return Grid_move(direction, 1);
}

// The page step is the full window height with the heading row counted in, so visible 10 moves the
// cursor 10 rows.
bool Grid_page(int direction) {
  const grid_rec* g = Get_grid_current();
  return g && Grid_move(direction, g->visible);
}

// Grid_move acts only on the current field, so the cursor is first brought to the grid's field
// when it stands elsewhere.
bool Scroll_grid(int direction, int step) {
  if (edit_state.grid_loc >= 0 && edit_state.grid_loc < Num_v_flds() &&
      edit_state.grid_loc != edit_state.current_location) {
    Core_set_location(edit_state.grid_loc);
    edit_state.current_location = static_cast<uint8_t>(edit_state.grid_loc);
  }
  return Grid_move(direction, step);
}

void Reset_grid_scroll(grid_rec* g) {
  if (!g) return;
  g->cur_row = g->top_row = 0;
  g->click_pending = 0;
  if (mmi_link.set_scroll_bar) mmi_link.set_scroll_bar(g->scroll_bar, 0, g->total);
}

// The click flag is cleared on the first look, so one click is handled once. Clicks below the
// window or past the last list row are declined.
bool Grid_click() {
  grid_rec* g = Get_grid_current();
  v_fld* f = Grid_fld();
  if (!g || !f || !(f->fld_flags & FLD_CLICKED)) return false;
  f->fld_flags &= static_cast<uint16_t>(~FLD_CLICKED);
  const int head = Grid_heading_rows(g);
  const int r = edit_state.mmi_click_row, c = edit_state.mmi_click_col;
  if (r >= g->scr_row + g->visible) return false;
  if (r - g->scr_row - head + g->top_row >= g->total) return false;
  // The column at the grid's width is the scroll bar: its top cell moves a line up, its bottom
  // cell a line down, and the track between them pages.
  if (c == g->width) {
    if (g->total <= g->visible - head) return true;
    if (r == g->scr_row) return Grid_line(GRID_UP);
    if (r == g->scr_row + g->visible - 1) return Grid_line(GRID_DOWN);
    // With three rows or fewer there is no track to measure, and the division below needs visible
    // above 3.
    if (g->visible <= 3) return true;
    // p is the click's place on the track, v the share of the list in view, and t the start of the
    // bar's thumb. With visible 10, total 40 and top 15, v and t are both 0.25. A click 2 rows
    // down gives p = 1/7 and pages up, 4 rows down gives 3/7 and lies on the thumb, 7 rows down
    // gives 6/7 and pages down.
    const double p = static_cast<double>(r - g->scr_row - 1) / (g->visible - 3);
    const double v = static_cast<double>(g->visible) / g->total;
    const double t = static_cast<double>(g->top_row) / (g->total - g->visible) - v;
    if (p - t > 0 && p - t < v) return true;
    Grid_page(p < t ? GRID_UP : GRID_DOWN);
    return true;
  }
  // List row under the click. With a heading at screen row 5 and top 20, a click on screen row 8
  // gives 8 + 20 - 5 - 1 = 22, the third row shown.
  int row = r + g->top_row - (head ? g->scr_row : g->scr_row - 1) - 1;
  if (row < 0) row = 0;
  bool moved = false;
  if (row != g->cur_row) {
    g->cur_row = static_cast<int16_t>(row);
    moved = true;
    if (mmi_link.set_scroll_bar) mmi_link.set_scroll_bar(g->scroll_bar, row, g->total);
  }
  Raise_refresh(3);
  // A click on the row the cursor already stands on, with no edit pending, returns false.
  const bool handled = g->click_pending || moved;
  g->click_pending = 0;
  return handled;
}

// Starts an edit at the nearest selectable cell in the given direction. A direction outside the
// four begins at column 0 of the current row. Declined while an edit is pending.
bool Grid_key(int direction) {
  grid_rec* g = Get_grid_current();
  if (User_level() == 7 || !g || !Grid_fld() || g->click_pending) return false;
  // A user the screen's permission denies cannot edit through the grid.
  if (edit_state.edit_denied_phrase) {
    Show_phrase_msg(edit_state.edit_denied_phrase);
    return true;
  }
  g->click_pending = 1;
  const int head = Grid_heading_rows(g);
  // Kept so that a search that finds nothing can be undone.
  const int row0 = g->cur_row, top0 = g->top_row, col0 = g->cur_col;
  bool found = false;
  switch (direction) {
    case GRID_LEFT: found = Seek_left(g, row0, col0 - 1); break;
    case GRID_UP:
      if (row0 > 0) {
        // The row is entered before its cells are searched, because its record may have to be
        // loaded first. The search begins in the same column.
        Go_row(g, row0 - 1);
        found = Seek_left(g, row0 - 1, col0);
      }
      break;
    case GRID_RIGHT: found = Seek_right(g, row0, col0 + 1); break;
    case GRID_DOWN:
      if (row0 + 1 < g->total) {
        Go_row(g, row0 + 1);
        found = Seek_right(g, row0 + 1, col0);
      }
      break;
    default:
      found = Seek_right(g, row0, 0);
      if (!found) {
        g->cur_row = g->top_row = 0;
        g->click_pending = 0;
        lcd_state.refresh_mode = 5;
        return false;
      }
      break;
  }
  if (!found) {
    // The search may have scrolled the window, so the top row is put back and the records are
    // refilled for it.
    g->cur_row = static_cast<int16_t>(row0);
    g->cur_col = col0;
    if (g->top_row != top0) {
      g->top_row = static_cast<int16_t>(top0);
      if (g->scroll_fn) g->scroll_fn(top0);
    }
    if (edit_state.dialog_screen) Core_cancel_dialog_screen();
    return true;
  }
  g->cursor_scr_row = static_cast<uint8_t>(g->scr_row + (g->cur_row - g->top_row) + head);
  const grid_row_rec* r = Shown_row(g, g->cur_row);
  // The record exists here: the search has just found this cell selectable in it.
  const int32_t screen = Grid_edit_screen(r->edit_kind[g->cur_col]);
  if (!screen) return false;
  Prepare_audit(g);
  // The dialog is laid over the cell, so its column and width repeat the sums Draw_grid_row uses,
  // scroll bar cell included.
  int col = g->scr_col;
  for (int c = 0; c < g->cur_col; c++) col += g->col_width[c];
  int width = g->col_width[g->cur_col];
  if (g->cur_col == g->columns - 1 && g->scroll_bar) width--;
  edit_state.grid_edit_cell = {g->cursor_scr_row, col, width > 0 ? width : 1};
  const int id = Find_screen_moi(screen);
  if (id > 0) Core_open_dialog_screen(Get_screen_rec(id), 0);
  return true;
}

// Ends a cell edit. Keys 150 and 152 close the dialog without an audit entry; a direction key
// audits the edit, then opens the next cell that way. Other keys are declined.
bool Grid_edit_key(int direction) {
  grid_rec* g = Get_grid_current();
  if (!g || !Is_grid_edit_screen()) return false;
  if (direction == 150 || direction == 152) {
    Core_cancel_dialog_screen();
    return true;
  }
  if (direction < 0 || direction > 3) return false;
  // The audit reads value and text from fld_val_buf, so the copy taken by Draw_grid has to be in
  // place before it.
  edit_state.fld_val_buf = edit_state.grid_fld_val_copy;
  if (!edit_state.edit_denied_phrase) Audit_grid_cell_edit(g);
  Core_cancel_dialog_screen();
  // The refresh draws the row without its cursor colour; the highlight is back on before Grid_key
  // moves on.
  g->highlight_cursor = 0;
  Core_refresh_screen();
  g->highlight_cursor = 1;
  // Grid_key declines while this is set, so it has to be cleared before the call.
  g->click_pending = 0;
  Grid_key(direction);
  return true;
}

// Checks that the node and the parameter can be resolved, then writes one audit entry. A failed
// check shows the centred error phrase and writes nothing; a cursor row outside the window or a
// grid without a second column ends it silently.
void Audit_grid_cell_edit(grid_rec* g) {
  if (!g) return;
  const int32_t n = Screen_number(edit_state.current_screen);
  const int32_t map = (n == SCR_01_1202 || n == SCR_01_0285) ? rfgn_pack : rfgn_addr;
  // The node is the board point the map holds: the node tables are indexed
  // by it, not by the device's network address.
  bp_addr a{};
  Db_getbpaddr(&a, map, IDX_CTX, edit_state.cur_dim);
  const int node = a.bpidx;
  if (node < 1 || node > 120 || Db_getval(octl_generic_file_idx, node) == 0) {
    Show_phrase_msg_centred(PH_ERROR);
    return;
  }
  const grid_row_rec* r = Shown_row(g, g->cur_row);
  if (!r || g->columns < 2) return;
  // Type and parameter number come from column 1, the value column, wherever the cell cursor
  // stands.
  const int kind = r->edit_kind[1];
  const int parm = r->value[1];
  int32_t v = edit_state.fld_val_buf.value;
  // Only list, integer and float cells pass. The conversion acts as a check: the entry carries the
  // display text, not the converted number. With no converter installed the check is skipped.
  const bool converts = kind == TKN_LIST || kind == TKN_INT || kind == TKN_FLOAT;
  if (!converts || (grid_link.to_internal && !grid_link.to_internal(node, parm, kind, &v))) {
    Show_phrase_msg_centred(PH_ERROR);
    return;
  }
  char pname[48] = "";
  if (grid_link.param_name) grid_link.param_name(pname, node, parm);
  char line[96];
  std::snprintf(line, sizeof line, "%s   %s", pname, edit_state.fld_val_buf.text);
  char name[24] = "";
  Db_gets(name, octl_name, IDX_BPINDEX, node);
  if (grid_link.write_audit) grid_link.write_audit(AUDIT_PH_GRID, line, name);
}
