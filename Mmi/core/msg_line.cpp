// The message line on row 23, the info texts of network work, and dialogs.
#include "Mmi/core/msg_line.h"

#include <cstdio>
#include <cstring>

#include "Database/engine/db.h"
#include "Database/pnums.h"
#include "Mmi/core/fld_value.h"
#include "Mmi/core/mmi_task.h"
#include "Mmi/core/refresh.h"
#include "Mmi/core/screen_state.h"
#include "Mmi/draw/lcd.h"
#include "Mmi/edit/edit_state.h"
#include "Mmi/edit/fld_edit.h"
#include "Mmi/edit/msgbox.h"
#include "Mmi/text/phrase_format.h"
#include "slib/phrase.h"

namespace {

constexpr uint8_t SHIFT_MARK = 128;
int info_blink = 0;

void Put_row23(const char* text) {
  char line[41];
  snprintf(line, sizeof line, "%-40.40s", text);
  if (screen_state.amxshift_pressed) line[39] = static_cast<char>(SHIFT_MARK);
  Put_lcd_text(0, LCD_ROWS - 1, line, 40, ATTR_HIGHLIGHT);
  if (edit_state.edit_mode && edit_state.msg_line.hl_len)
    Set_lcd_attr(edit_state.msg_line.hl_col, LCD_ROWS - 1, edit_state.msg_line.hl_len,
                 edit_state.msg_line.hl_attr);
}

template <class A>
void Show_format(int phrase, A a) {
  char t[128];
  Phrase_format(t, sizeof t, Get_phrase(phrase), a);
  Show_msg(t);
}

bool Is_popup_up() { return edit_state.popup_list.kind != 0; }

}  // namespace

void Show_msg(const char* text) {
  if (!text) text = "";
  const bool keep =
      edit_state.msg_line.text[0] && ((edit_state.msg_line.timeout == -2 && Is_popup_up()) ||
                                      (edit_state.msg_line.timeout == -1 && edit_state.edit_mode));
  if (keep) {
    uint8_t len = edit_state.msg_line.hl_len, col = edit_state.msg_line.hl_col,
            attr = edit_state.msg_line.hl_attr;
    edit_state.msg_line.hl_len = 1;
    edit_state.msg_line.hl_col = 39;
    edit_state.msg_line.hl_attr = 0;
    Put_row23(text);
    edit_state.msg_line.hl_len = len;
    edit_state.msg_line.hl_col = col;
    edit_state.msg_line.hl_attr = attr;
    return;
  }
  edit_state.msg_line.timeout = 0;
  snprintf(edit_state.msg_line.text, sizeof edit_state.msg_line.text, "%-40.40s", text);
  if (!text[0]) edit_state.msg_line.text[0] = '\0';  // free for info texts
  Put_row23(text);
}

void Show_phrase_msg(int phrase) { Show_msg(Get_phrase(phrase)); }

void Show_phrase_msg_centred(int phrase) {
  const char* p = Get_phrase(phrase);
  const int len = static_cast<int>(strlen(p));
  char t[64];
  snprintf(t, sizeof t, "%*s%s", len < 40 ? (40 - len) / 2 : 0, "", p);
  Show_msg(t);
}

void Show_phrase_msg_phrase(int a, int b) { Show_format(a, Get_phrase(b)); }
void Show_phrase_msg_str(int phrase, const char* text) { Show_format(phrase, text ? text : ""); }
void Show_phrase_msg_int(int phrase, int n) { Show_format(phrase, n); }

void Show_msg_int(const char* format, int n) {
  char t[128];
  Phrase_format(t, sizeof t, format, n);
  Show_msg(t);
}

void Set_msg_timeout(int n) {
  if (n >= 1) edit_state.msg_line.timeout = Db_getval(syst_current_on_sec) + n;
  else if (n == 0) Show_msg("");
  else edit_state.msg_line.timeout = n;
}

void Queue_msg(const char* text) {
  snprintf(edit_state.msg_line.queued, sizeof edit_state.msg_line.queued, "%s", text);
}

void Msg_line_tick() {
  if (edit_state.msg_line.timeout > 0 &&
      Db_getval(syst_current_on_sec) >= edit_state.msg_line.timeout)
    Set_msg_timeout(0);
}

const char* Info_text() {
  static char t[64];
  // The network code keeps only the kind so far: no node, poll or address.
  const int kind = Db_getval(rscn_show_message), n = 0;
  if (kind == 0) return "";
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
  if (!edit_state.edit_mode && info[0]) {
    snprintf(edit_state.msg_line.text, sizeof edit_state.msg_line.text, "%-40.40s", info);
    edit_state.msg_line.timeout = 0;
  } else if (edit_state.msg_line.timeout == -2 && edit_state.msg_line.text[0] && !Is_popup_up()) {
    edit_state.msg_line.text[0] = '\0';
  }
  Put_row23(edit_state.msg_line.text);
}

void Open_dialog_screen(const screen_rec* screen, int offset) {
  End_fld_edit();
  Stop_close_dialog_timer();
  Set_dialog_screen(screen, offset);
}

void Set_dialog_screen(const screen_rec* screen, int offset) {
  if (screen) {
    if (!edit_state.dialog_screen) screen_state.dlg_save_location = edit_state.current_location;
    edit_state.dialog_screen = screen_state.prev_dialog_screen = screen;
    screen_state.prev_dialog_offset = screen_state.dialog_offset = offset;
  }
  lcd_state.refresh_mode = 5;
}

void Replace_dialog_screen(const screen_rec* screen, int offset) {
  if (screen) {
    if (!edit_state.dialog_screen) screen_state.dlg_save_location = edit_state.current_location;
    edit_state.dialog_screen = screen;
    screen_state.dialog_offset = offset;
  }
  lcd_state.refresh_mode = 5;
}

void Cancel_dialog_screen() {
  if (edit_state.dialog_screen) Call_exit_func(edit_state.dialog_screen->exit_fn);
  edit_state.dialog_screen = screen_state.prev_dialog_screen = nullptr;
  screen_state.dialog_offset = screen_state.prev_dialog_offset = 0;
  lcd_state.refresh_mode = 5;
}

int32_t Dialog_number() { return Screen_number(edit_state.dialog_screen); }

bool Is_grid_edit_screen() {
  const int32_t n = Dialog_number();
  return n >= 991000 && n <= 991008;
}

void Layout_dialog() {
  if (!edit_state.dialog_screen) return;
  const int first_f = edit_state.dlg_f_fld_offset,
            last_f = first_f + edit_state.dialog_screen->f_count;
  const int first_v = edit_state.dlg_v_fld_offset,
            last_v = first_v + edit_state.dialog_screen->v_count;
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
  edit_state.dlg_w = w + 2 > 40 ? 40 : w + 2;
  edit_state.dlg_h = h + 2 > 24 ? 24 : h + 2;
  edit_state.dlg_x = (40 - edit_state.dlg_w) / 2;
  edit_state.dlg_y = (24 - edit_state.dlg_h) / 2 + screen_state.dialog_offset;
  // A box moved off the display by its offset is kept on it.
  if (edit_state.dlg_y < 0) edit_state.dlg_y = 0;
  if (edit_state.dlg_y + edit_state.dlg_h > 24) edit_state.dlg_y = 24 - edit_state.dlg_h;
  auto clamp = [](int v, int hi) { return static_cast<uint8_t>(v < 0 ? 0 : v > hi ? hi : v); };
  for (int i = first_f; i < last_f; i++) {
    edit_state.f_flds[i].col = clamp(edit_state.f_flds[i].col + edit_state.dlg_x + 1, 39);
    edit_state.f_flds[i].row = clamp(edit_state.f_flds[i].row + edit_state.dlg_y, 23);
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
