// The popup list: which part of a list is shown beside the field so that the
// current item stays visible, and its drawing over the screen.
#include "Mmi/edit/popup_list.h"
#include "Mmi/edit/edit_state.h"
#include "Mmi/edit/msg_show.h"

#include <cstdio>
#include <cstring>

#include "Mmi/draw/lcd.h"
#include "Mmi/draw/lcd_lines.h"
#include "Mmi/edit/edit_state.h"
#include "Mmi/edit/keypad_letters.h"
#include "Mmi/edit/keypad_picker.h"
#include "Mmi/mmi_ids.h"
#include "Mmi/text/phrases.h"
#include "slib/charset.h"

// Places a list beside a field so that its current item falls on the field's row, and draws the
// list or the text-entry keypad with its frame. Popup_list_geometry comes first and fills the
// record with the shown range; Draw_popup_list then draws from that record and the line texts,
// which the geometry leaves to others. The keypad and picker take their page, row and column from
// edit_state instead, and are redrawn whole from it.
void Clear_popup_lines() {
  for (int i = 0; i < POPUP_LINES; i++) {
    edit_state.popup_line_func[i] = nullptr;
    edit_state.popup_line_arg[i] = 0;
    edit_state.popup_list.marker[i] = 0;
  }
}

void Popup_list_geometry(popup_list_rec* p, int col, int row, int width, int total, int current,
                         int help) {
  // Item rows start at 1 because the frame needs the row above. With help they end at 21, which
  // puts the lower frame on row 22 and leaves row 23 to the help text.
  int kind = 1, upper = 1, lower = help ? 21 : 22;
  // In this dialog the list is confined to the rows inside the dialog's own rectangle.
  if (edit_state.dialog_screen && Dialog_number() == SCR_99_0005) {
    kind = 2;
    upper = edit_state.dlg_y + 2;
    lower = edit_state.dlg_y + edit_state.dlg_h - 2;
  }
  const auto after = p->after_draw;
  // The limit on lower - upper keeps the count within POPUP_LINES. Bad input clears the whole
  // record, texts included, and kind 0 then draws nothing.
  if (col < 0 || col > 39 || row < upper || row > 22 || lower < upper || lower - upper >= 22 ||
      width < 1 || width > 40 || total <= 0 || current < 0 || current >= total) {
    *p = popup_list_rec{};
    return;
  }
  int first = current + upper - row;
  if (first < 0) first = 0;
  int last = lower + current - row;
  if (last > total - 1) last = total - 1;
  p->kind = kind;
  // A list that would pass the right edge moves left: column 35 with width 10 becomes 30.
  p->col = col + width > 40 ? 40 - width : col;
  p->row = row + first - current;
  p->width = width;
  p->count = last - first + 1;
  p->current = current - first;
  p->frame_kind = width >= 3 ? 3 : 0;
  p->help = help;
  p->rows_available = lower - upper + 1;
  p->more_above = first > 0;
  // last is a 0-based index, so at the final item the difference is exactly 1.
  p->more_below = total - last > 1;
  // Unused lines get 0, which is also a valid item index, so count decides which entries hold.
  for (int i = 0; i < POPUP_LINES; i++) p->item[i] = i < p->count ? first + i : 0;
  p->after_draw = after;
}

namespace {

// The number a code is shown by: its Unicode value.
unsigned Shown_number(int code) {
  if (code < 256) return static_cast<unsigned>(code);
  // For lead byte 0xFF the trail byte is the high half of the number: 0xFF30 shows as 3000.
  if (code >= 0xFF00) return static_cast<unsigned>(code & 0xFF) << 8;
  return Code_point_of(static_cast<uint8_t>(code >> 8), static_cast<uint8_t>(code));
}

// Two cells of a code: a single byte and a blank, or both bytes.
void Put_code(char* at, int code) {
  // Writes exactly two bytes and no terminator. The 0 cells of a partly filled page come out as
  // two blanks.
  if (code > 255) {
    at[0] = static_cast<char>(code >> 8);
    at[1] = static_cast<char>(code);
  } else {
    at[0] = code >= 0x20 ? static_cast<char>(code) : ' ';
    at[1] = ' ';
  }
}

// The labels follow the keys that choose a row or column, so F1 stands for 10.
const char* const picker_labels[PICKER_COLS] = {"0", "1", "2", "3",  "4",  "5",  "6",
                                                "7", "8", "9", "F1", "F2", "F3", "F4"};

// The picker: the chosen code, the column labels and one page of 14 rows.
void Draw_picker() {
  char t[48];
  const int chosen = Picker_current_code();
  if (chosen) {
    snprintf(t, sizeof t, "%04X   ", Shown_number(chosen));
    // The number takes four characters, so the code goes into the last two of the seven cells.
    Put_code(t + 5, chosen);
  } else {
    snprintf(t, sizeof t, "----   ");
  }
  Put_lcd_text(2, 6, t, 7, ATTR_BOX);
  Draw_cell_box(2, 6, 4, 1, 1, 0, 0);
  Put_lcd_text(10, 6, "0 1 2 3 4 5 6 7 8 9 F1F2F3F4", 28, ATTR_BOX);
  for (int k = 0; k < PICKER_COLS; k++) Draw_cell_box(10 + 2 * k, 6, 2, 1, 1, 0, 0);
  for (int r = 0; r < PICKER_COLS; r++) {
    const int first = edit_state.keypad_set * PICKER_PAGE + r * PICKER_COLS;
    char line[48];
    // The prefix is 8 characters: the number of the row's first code, a blank, the two-cell label
    // and a blank. Drawn from column 2, the codes start at column 10, under the column labels.
    snprintf(line, sizeof line, "%04X %-2s ", Shown_number(edit_state.keypad_codes[first]),
             picker_labels[r]);
    for (int c = 0; c < PICKER_COLS; c++)
      Put_code(line + 8 + 2 * c, edit_state.keypad_codes[first + c]);
    line[36] = '\0';
    Put_lcd_text(2, edit_state.keypad_first_row + r, line, 36, ATTR_BOX);
    Draw_cell_box(7, edit_state.keypad_first_row + r, 2, 1, 1, 0, 0);
    if (r != edit_state.keypad_key) continue;
    // While only the row is chosen its label is marked, afterwards the code itself: column 3 is at
    // screen column 16.
    if (edit_state.keypad_pos < 0)
      Put_lcd_text(7, edit_state.keypad_first_row + r, line + 5, 2, ATTR_CURSOR);
    else
      Put_lcd_text(10 + 2 * edit_state.keypad_pos, edit_state.keypad_first_row + r,
                   line + 8 + 2 * edit_state.keypad_pos, 2, ATTR_CURSOR);
  }
}

// The multi-tap keypad: one line per digit key, the current letter marked.
void Draw_keypad(const popup_list_rec* p) {
  const bool picker = edit_state.keypad_mode == 2;
  // The picker's box takes its rows from the record; the keypad's is 12 high, ten digit keys and
  // two frame rows.
  const int top = picker ? p->row - 1 : edit_state.keypad_first_row - 1,
            h = picker ? p->count + 2 : 12;
  Clear_cells(p->col, top, p->width, h, ATTR_BOX);
  Draw_cell_box(p->col, top, p->width, h, 1, 0, p->frame_kind);
  if (picker) {
    Draw_picker();
    return;
  }
  if (edit_state.keypad_mode != 1) return;
  char line[48];
  const int lang = Current_language();
  for (int k = 0; k < 10; k++) {
    snprintf(line, sizeof line, "%d %-.36s", k, Keypad_letters(lang, edit_state.keypad_set, k));
    const int n = static_cast<int>(strlen(line));
    Put_lcd_text(p->col + 1, edit_state.keypad_first_row + k, line, n, ATTR_BOX);
    if (k == edit_state.keypad_key) {
      // The letters start two characters in, after the digit and a blank: in "2 ABC" position 1
      // marks the B at offset 3. With no letter chosen the digit is marked.
      const int at = edit_state.keypad_pos < 0 ? 0 : edit_state.keypad_pos + 2;
      if (at < n)
        Put_lcd_text(p->col + 1 + at, edit_state.keypad_first_row + k, line + at, 1, ATTR_CURSOR);
    }
  }
}

}  // namespace

void Draw_popup_list(const popup_list_rec* p) {
  if (p->kind == 3) {
    Draw_keypad(p);
    return;
  }
  if (p->kind != 1 && p->kind != 2) return;
  const int w = p->width, top = p->row - 1, h = p->count + 2;
  if (w > 2) {
    Clear_cells(p->col + 1, top, w - 2, 1, ATTR_BOX);
    Clear_cells(p->col, top + 1, w, h - 2, ATTR_BOX);
    Clear_cells(p->col + 1, top + h - 1, w - 2, 1, ATTR_BOX);
  } else {
    Clear_cells(p->col, top, w, h, ATTR_BOX);
  }
  char line[48];
  for (int i = 0; i < p->count && i < POPUP_LINES; i++) {
    if (i == p->current) {
      // The current line is padded to the full width so that the cursor bar spans the list; the
      // others need just their text on the cleared background.
      snprintf(line, sizeof line, "%-*.*s", w, w, p->text[i]);
      Put_lcd_text(p->col, p->row + i, line, w, ATTR_CURSOR);
    } else {
      const int n = static_cast<int>(strnlen(p->text[i], static_cast<size_t>(w)));
      Put_lcd_text(p->col, p->row + i, p->text[i], n, ATTR_BOX);
    }
    // The marker comes after the text because it takes over the line's last cell.
    if (p->marker[i]) {
      const char m[2] = {static_cast<char>(p->marker[i]), 0};
      Put_lcd_text(p->col + w - 1, p->row + i, m, 1, ATTR_BOX);
      Draw_cell_box(p->col + w - 1, p->row + i, 1, 1, 1, 15, 0);
    }
  }
  // The "..." marks of items beyond the shown ones.
  int above_col = p->col, below_col = p->col, n = w < 3 ? w : 3;
  // The marks sit in the frame rows near the middle: width 10 puts the upper ones 3 cells in and
  // the lower ones 4. Framed lists of width 3 or 4 have room for one or two dots between the
  // corners.
  if (w > 4) {
    above_col = p->col + (w - 3) / 2;
    below_col = p->col + w / 2 - 1;
  } else if (p->frame_kind == 3 && w >= 3) {
    above_col = below_col = p->col + 1;
    n = w == 3 ? 1 : 2;
  }
  if (p->more_above) Put_lcd_text(above_col, top, "...", n, ATTR_BOX);
  if (p->more_below) Put_lcd_text(below_col, top + h - 1, "...", n, ATTR_BOX);
  // In a dialog the frame goes around the whole dialog, in pixels, not around the list.
  if (p->kind == 2) {
    Draw_box_px(edit_state.dlg_x * CELL_W, edit_state.dlg_y * CELL_H, edit_state.dlg_w * CELL_W,
                edit_state.dlg_h * CELL_H + 2, 2, 1, p->frame_kind);
  } else {
    Draw_cell_box(p->col, top, w, h, 1, 0, p->frame_kind);
  }
  // The hold of -2 has to follow Show_msg, which sets the timeout to 0 when it stores a text. A
  // line without help leaves the message row alone.
  if (p->help && p->help_text[p->current][0]) {
    Show_msg(p->help_text[p->current]);
    Set_msg_timeout(-2);
  }
}
