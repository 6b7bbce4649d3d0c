// The message line on row 23, the info texts of network work, and dialogs.
#include "Mmi/core/msg_line.h"

#include <cstdio>
#include <cstring>

#include "Database/engine/db.h"
#include "Database/pnums.h"
#include "Mmi/core/fld_value.h"
#include "Mmi/core/screen_state.h"
#include "Mmi/draw/lcd.h"
#include "Mmi/edit/edit_state.h"
#include "Mmi/edit/fld_edit.h"
#include "Mmi/edit/msgbox.h"
#include "Mmi/text/phrase_format.h"
#include "slib/ktimer.h"
#include "slib/phrase.h"
#include "slib/util.h"

namespace {

// Fills the message row and keeps the state of the dialog drawn over the current screen.
// Draw_info_line asks Info_text for a network text, puts it in edit_state.msg_line when no edit is
// going on, and sends the row to the display. The dialog calls only record a screen and its offset
// in edit_state and screen_state and ask for a refresh. Layout_dialog works from that record, so
// it needs the dialog screen set and its fields loaded first.
int info_blink = 0;

bool Is_popup_up() { return edit_state.popup_list.kind != 0; }

}  // namespace

// The timeout is a moment on the syst_current_on_sec clock, not a duration. Zero and negative
// values never expire here; Draw_info_line gives -2 a meaning of its own.
void Msg_line_tick() {
  if (edit_state.msg_line.timeout > 0 &&
      Db_getval(syst_current_on_sec) >= edit_state.msg_line.timeout)
    Set_msg_timeout(0);
}

// The result may point to one static buffer, so a later call can overwrite it; copy the text to
// keep it.
const char* Info_text() {
  static char t[64];
  // The network code keeps only the kind so far: no node, poll or address.
  const int kind = Db_getval(rscn_show_message), n = 0;
  if (kind == 0) return "";
  // The phase advances once per call with a nonzero kind, not by time: the first such call is on,
  // the second off. An extra caller would change the blink rate.
  const bool blink_on = (++info_blink & 1) != 0;
  const char* ip = "";
  switch (kind) {
    case 1:
      if (!blink_on) return "";
      snprintf(t, sizeof t, "%s %d", "Upload description file from node:", n);
      return t;
    case 2: snprintf(t, sizeof t, "%s %d", "Upload file failed in node:", n); return t;
    case 3: snprintf(t, sizeof t, "%s %d %s %s", "IP Polling [", n, "]:", ip); return t;
    case 5: return blink_on ? "Verifying SNMP NODE..." : "";
    case 6: return blink_on ? "Wait for SNMP rescanning..." : "";
    case 7: return "Wait for next IP poll...";
    default: return "";
  }
}

void Draw_info_line() {
  const char* info = Info_text();
  // An edit in progress keeps its own text on the row. A timeout of 0 stops Msg_line_tick from
  // ending the info text.
  if (!edit_state.edit_mode && info[0]) {
    Str_pad_copy(edit_state.msg_line.text, info, 40);
    edit_state.msg_line.timeout = 0;
  } else if (edit_state.msg_line.timeout == -2 && edit_state.msg_line.text[0] && !Is_popup_up()) {
    edit_state.msg_line.text[0] = '\0';
  }
  // The row is put out on every call, whether or not the text changed.
  Put_msg_row(edit_state.msg_line.text);
}

// The field edit and the self-closing timer belong to what was showing before, so both are ended
// before the new screen is recorded.
void Open_dialog_screen(const screen_rec* screen, int offset) {
  End_fld_edit();
  Stop_close_dialog_timer();
  Set_dialog_screen(screen, offset);
}

void Set_dialog_screen(const screen_rec* screen, int offset) {
  if (screen) {
    // The location is saved only when no dialog is up yet. A dialog opened from another one would
    // otherwise overwrite the place saved for the screen underneath.
    if (!edit_state.dialog_screen) screen_state.dlg_save_location = edit_state.current_location;
    edit_state.dialog_screen = screen_state.prev_dialog_screen = screen;
    screen_state.prev_dialog_offset = screen_state.dialog_offset = offset;
  }
  // The refresh is asked for even when screen is null and nothing else changed.
  lcd_state.refresh_mode = 5;
}

// Unlike Set_dialog_screen, this leaves prev_dialog_screen and prev_dialog_offset alone, so they
// still name the dialog that was set before.
void Replace_dialog_screen(const screen_rec* screen, int offset) {
  if (screen) {
    if (!edit_state.dialog_screen) screen_state.dlg_save_location = edit_state.current_location;
    edit_state.dialog_screen = screen;
    screen_state.dialog_offset = offset;
  }
  lcd_state.refresh_mode = 5;
}

void Cancel_dialog_screen() {
  // The exit function runs while dialog_screen still points to its dialog. Whatever it puts in the
  // dialog pointers or offsets is cleared by the lines that follow.
  if (edit_state.dialog_screen) Call_exit_func(edit_state.dialog_screen->exit_fn);
  edit_state.dialog_screen = screen_state.prev_dialog_screen = nullptr;
  screen_state.dialog_offset = screen_state.prev_dialog_offset = 0;
  lcd_state.refresh_mode = 5;
}

// Turns field positions relative to the box into display positions, in place. Run it once per load
// of the fields: outside grid editing, a second run would shift them again.
void Layout_dialog() {
  if (!edit_state.dialog_screen) return;
  const int first_f = edit_state.dlg_f_fld_offset,
            last_f = first_f + edit_state.dialog_screen->f_count;
  const int first_v = edit_state.dlg_v_fld_offset,
            last_v = first_v + edit_state.dialog_screen->v_count;
  // A grid edit has no frame: the first variable field is laid exactly over the cell being edited,
  // and the box is that one row.
  if (Is_grid_edit_screen() && first_v < last_v) {
    v_fld& f = edit_state.v_flds[first_v];
    f.row = static_cast<uint8_t>(edit_state.grid_edit_cell.row);
    f.col = static_cast<uint8_t>(edit_state.grid_edit_cell.col);
    f.width = static_cast<uint8_t>(edit_state.grid_edit_cell.width);
    edit_state.dlg_x = edit_state.grid_edit_cell.col;
    edit_state.dlg_y = edit_state.grid_edit_cell.row;
    edit_state.dlg_w = edit_state.grid_edit_cell.width;
    edit_state.dlg_h = 1;
    screen_state.dlg_grid = 1;
    return;
  }
  // w becomes the rightmost column any field reaches and h the lowest row used.
  int w = 0, h = 0;
  for (int i = first_f; i < last_f; i++) {
    if (edit_state.f_flds[i].col + edit_state.f_flds[i].width > w)
      w = edit_state.f_flds[i].col + edit_state.f_flds[i].width;
    if (edit_state.f_flds[i].row > h) h = edit_state.f_flds[i].row;
  }
  for (int i = first_v; i < last_v; i++) {
    if (edit_state.v_flds[i].col + edit_state.v_flds[i].width > w)
      w = edit_state.v_flds[i].col + edit_state.v_flds[i].width;
    if (edit_state.v_flds[i].row > h) h = edit_state.v_flds[i].row;
  }
  // Two more columns and rows leave room for the frame, within 40 by 24. A field at column 1, row
  // 5, width 20 gives w 21 and h 5, so a box of 23 by 7 at x 8, y 8 with offset 0.
  edit_state.dlg_w = w + 2 > 40 ? 40 : w + 2;
  edit_state.dlg_h = h + 2 > 24 ? 24 : h + 2;
  edit_state.dlg_x = (40 - edit_state.dlg_w) / 2;
  edit_state.dlg_y = (24 - edit_state.dlg_h) / 2 + screen_state.dialog_offset;
  // A box moved off the display by its offset is kept on it.
  if (edit_state.dlg_y < 0) edit_state.dlg_y = 0;
  // With height 7 and offset 12, y would be 20 and the box would end at 27, so y becomes 17. The
  // height is at most 24, so this cannot make y negative.
  if (edit_state.dlg_y + edit_state.dlg_h > 24) edit_state.dlg_y = 24 - edit_state.dlg_h;
  auto clamp = [](int v, int hi) { return static_cast<uint8_t>(v < 0 ? 0 : v > hi ? hi : v); };
  for (int i = first_f; i < last_f; i++) {
    // The extra 1 steps over the left frame column. Rows get none, so row 0 falls on the box's top
    // line and text rows count from 1. In the example above, the field lands at column 10, row 13.
    edit_state.f_flds[i].col = clamp(edit_state.f_flds[i].col + edit_state.dlg_x + 1, 39);
    edit_state.f_flds[i].row = clamp(edit_state.f_flds[i].row + edit_state.dlg_y, 23);
    // The width is cut at the right edge: a field moved to column 36 with width 10 keeps 4.
    if (edit_state.f_flds[i].col + edit_state.f_flds[i].width > 40)
      edit_state.f_flds[i].width = static_cast<uint8_t>(40 - edit_state.f_flds[i].col);
  }
  for (int i = first_v; i < last_v; i++) {
    edit_state.v_flds[i].col = clamp(edit_state.v_flds[i].col + edit_state.dlg_x + 1, 39);
    edit_state.v_flds[i].row = clamp(edit_state.v_flds[i].row + edit_state.dlg_y, 23);
    if (edit_state.v_flds[i].col + edit_state.v_flds[i].width > 40)
      edit_state.v_flds[i].width = static_cast<uint8_t>(40 - edit_state.v_flds[i].col);
  }
  screen_state.dlg_grid = 0;
}

void Stop_close_dialog_timer() {
  // A negative id means there is no timer to stop.
  if (screen_state.mmi_timer_close_dlg_id >= 0) Timer_start(screen_state.mmi_timer_close_dlg_id, 0);
}
