// The message line on row 23, the info texts of network work, and dialogs.
#include "Mmi/core/msg_line.h"

#include <cstdio>
#include <cstring>

#include "Database/engine/db.h"
#include "Database/pnums.h"
#include "Mmi/core/fld_value.h"
#include "Mmi/core/mmi_task.h"
#include "Mmi/core/refresh.h"
#include "Mmi/draw/lcd.h"
#include "Mmi/edit/fld_edit.h"
#include "Mmi/edit/msgbox.h"
#include "Mmi/text/phrase_format.h"
#include "slib/phrase.h"

msg_line_rec msg_line;
char top_line_msg[41];
uint8_t amxshift_pressed = 0;
const screen_rec* dialog_screen = nullptr;
const screen_rec* prev_dialog_screen = nullptr;
int dialog_offset = 0, prev_dialog_offset = 0;
int dlg_save_location = -1;
int dlg_f_fld_offset = 0, dlg_v_fld_offset = 0;
int dlg_x = 0, dlg_y = 0, dlg_w = 0, dlg_h = 0;
uint8_t dlg_grid = 0;
grid_cell_rec grid_edit_cell;

namespace {

constexpr uint8_t SHIFT_MARK = 128;
int info_blink = 0;

void Put_row23(const char* text) {
  char line[41];
  snprintf(line, sizeof line, "%-40.40s", text);
  if (amxshift_pressed) line[39] = static_cast<char>(SHIFT_MARK);
  Put_lcd_text(0, LCD_ROWS - 1, line, 40, ATTR_HIGHLIGHT);
  if (edit_mode && msg_line.hl_len)
    Set_lcd_attr(msg_line.hl_col, LCD_ROWS - 1, msg_line.hl_len, msg_line.hl_attr);
}

template <class A>
void Show_format(int phrase, A a) {
  char t[128];
  Phrase_format(t, sizeof t, Get_phrase(phrase), a);
  Show_msg(t);
}

bool Is_popup_up() { return popup_list.kind != 0; }

}  // namespace

void Show_msg(const char* text) {
  if (!text) text = "";
  const bool keep = msg_line.text[0] && ((msg_line.timeout == -2 && Is_popup_up()) ||
                                         (msg_line.timeout == -1 && edit_mode));
  if (keep) {
    uint8_t len = msg_line.hl_len, col = msg_line.hl_col, attr = msg_line.hl_attr;
    msg_line.hl_len = 1;
    msg_line.hl_col = 39;
    msg_line.hl_attr = 0;
    Put_row23(text);
    msg_line.hl_len = len;
    msg_line.hl_col = col;
    msg_line.hl_attr = attr;
    return;
  }
  msg_line.timeout = 0;
  snprintf(msg_line.text, sizeof msg_line.text, "%-40.40s", text);
  if (!text[0]) msg_line.text[0] = '\0';  // free for info texts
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
  if (n >= 1) msg_line.timeout = Db_getval(syst_current_on_sec) + n;
  else if (n == 0) Show_msg("");
  else msg_line.timeout = n;
}

void Queue_msg(const char* text) { snprintf(msg_line.queued, sizeof msg_line.queued, "%s", text); }

void Msg_line_tick() {
  if (msg_line.timeout > 0 && Db_getval(syst_current_on_sec) >= msg_line.timeout)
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
  if (!edit_mode && info[0]) {
    snprintf(msg_line.text, sizeof msg_line.text, "%-40.40s", info);
    msg_line.timeout = 0;
  } else if (msg_line.timeout == -2 && msg_line.text[0] && !Is_popup_up()) {
    msg_line.text[0] = '\0';
  }
  Put_row23(msg_line.text);
}

void Open_dialog_screen(const screen_rec* screen, int offset) {
  End_fld_edit();
  Stop_close_dialog_timer();
  Set_dialog_screen(screen, offset);
}

void Set_dialog_screen(const screen_rec* screen, int offset) {
  if (screen) {
    if (!dialog_screen) dlg_save_location = current_location;
    dialog_screen = prev_dialog_screen = screen;
    prev_dialog_offset = dialog_offset = offset;
  }
  refresh_mode = 5;
}

void Replace_dialog_screen(const screen_rec* screen, int offset) {
  if (screen) {
    if (!dialog_screen) dlg_save_location = current_location;
    dialog_screen = screen;
    dialog_offset = offset;
  }
  refresh_mode = 5;
}

void Cancel_dialog_screen() {
  if (dialog_screen) Call_exit_func(dialog_screen->exit_fn);
  dialog_screen = prev_dialog_screen = nullptr;
  dialog_offset = prev_dialog_offset = 0;
  refresh_mode = 5;
}

int32_t Dialog_number() { return Screen_number(dialog_screen); }

bool Is_grid_edit_screen() {
  const int32_t n = Dialog_number();
  return n >= 991000 && n <= 991008;
}

void Layout_dialog() {
  if (!dialog_screen) return;
  const int first_f = dlg_f_fld_offset, last_f = first_f + dialog_screen->f_count;
  const int first_v = dlg_v_fld_offset, last_v = first_v + dialog_screen->v_count;
  if (Is_grid_edit_screen() && first_v < last_v) {
    v_fld& f = v_flds[first_v];
    f.row = static_cast<uint8_t>(grid_edit_cell.row);
    f.col = static_cast<uint8_t>(grid_edit_cell.col);
    f.width = static_cast<uint8_t>(grid_edit_cell.width);
    dlg_x = grid_edit_cell.col;
    dlg_y = grid_edit_cell.row;
    dlg_w = grid_edit_cell.width;
    dlg_h = 1;
    dlg_grid = 1;
    return;
  }
  int w = 0, h = 0;
  for (int i = first_f; i < last_f; i++) {
    if (f_flds[i].col + f_flds[i].width > w) w = f_flds[i].col + f_flds[i].width;
    if (f_flds[i].row > h) h = f_flds[i].row;
  }
  for (int i = first_v; i < last_v; i++) {
    if (v_flds[i].col + v_flds[i].width > w) w = v_flds[i].col + v_flds[i].width;
    if (v_flds[i].row > h) h = v_flds[i].row;
  }
  dlg_w = w + 2 > 40 ? 40 : w + 2;
  dlg_h = h + 2 > 24 ? 24 : h + 2;
  dlg_x = (40 - dlg_w) / 2;
  dlg_y = (24 - dlg_h) / 2 + dialog_offset;
  // A box moved off the display by its offset is kept on it.
  if (dlg_y < 0) dlg_y = 0;
  if (dlg_y + dlg_h > 24) dlg_y = 24 - dlg_h;
  auto clamp = [](int v, int hi) { return static_cast<uint8_t>(v < 0 ? 0 : v > hi ? hi : v); };
  for (int i = first_f; i < last_f; i++) {
    f_flds[i].col = clamp(f_flds[i].col + dlg_x + 1, 39);
    f_flds[i].row = clamp(f_flds[i].row + dlg_y, 23);
    if (f_flds[i].col + f_flds[i].width > 40)
      f_flds[i].width = static_cast<uint8_t>(40 - f_flds[i].col);
  }
  for (int i = first_v; i < last_v; i++) {
    v_flds[i].col = clamp(v_flds[i].col + dlg_x + 1, 39);
    v_flds[i].row = clamp(v_flds[i].row + dlg_y, 23);
    if (v_flds[i].col + v_flds[i].width > 40)
      v_flds[i].width = static_cast<uint8_t>(40 - v_flds[i].col);
  }
  dlg_grid = 0;
}
