// One refresh pass of the screen task: rebuilds, redraws values or only the
// status and info lines, by the level requested since the last pass.
#include "Mmi/core/refresh.h"
#include "Mmi/core/widgets.h"

#include <cstdio>
#include <cstring>
#include <initializer_list>

#include "Database/pnums.h"
#include "Mmi/core/fld_value.h"
#include "Mmi/core/keys.h"
#include "Mmi/core/mmi_task.h"
#include "Mmi/core/msg_line.h"
#include "Mmi/core/watch.h"
#include "Mmi/draw/lcd.h"
#include "Mmi/draw/lcd_lines.h"
#include "Mmi/edit/edit_text.h"
#include "Mmi/edit/fld_edit.h"
#include "Mmi/edit/msgbox.h"
#include "Mmi/mmi_ids.h"
#include "Mmi/objects/moi.h"
#include "slib/datetime.h"
#include "slib/phrase.h"

uint8_t extra_refresh = 0;
const screen_rec* current_screen = nullptr;
int current_screen_moi = 0;
const screen_rec* previous_screen = nullptr;
int start_screen = 0;
int main_screen_moi = FIRST_SCN;
screen_rec scr_hdr;
f_fld f_flds[MAX_F_FLDS];
v_fld v_flds[MAX_V_FLDS];
uint8_t current_location = 0, pending_location = 0, edit_location = 0xFF;
uint16_t edit_denied_phrase = 0;
uint8_t disable_enter_functions = 0;
void (*refresh_callback)() = nullptr;
void (*second_screen_callback)() = nullptr;
queued_dialog_rec queued_dialog = {nullptr, 0};
uint8_t auto_nav_up = 0;
int32_t alt_watch_option = -1;
int32_t alt_watch_pnum = 4941;              // the browsers' first parameter
int32_t alt_watch_dim[BROWSE_DIM_ENTRIES];  // set to 1 by the viewer's first use
void (*start_screen_hook)() = nullptr;
mmi_links mmi_link;

namespace {

bool pass_running = false;
int n_f = 0, n_v = 0;  // unpacked fields
int status_calls = 0;
const screen_rec* last_built = nullptr;
bool cleared_this_pass = false;
bool dlg_box_drawn = false;

constexpr uint16_t PH_ACCESS_DENIED = 3719;
constexpr uint16_t PH_ALARM = 3725;
constexpr uint16_t PH_REMOTE_ACCESS = 2811;
constexpr int ICON_NONE = 6229;
constexpr int PNUM_NODE_DATA = 999;
const uint8_t style_draws_text[10] = {1, 1, 1, 1, 1, 0, 0, 0, 0, 0};

bool In_list(int32_t n, std::initializer_list<int32_t> l) {
  for (int32_t x : l)
    if (x == n) return true;
  return false;
}

void Draw_hline(int x, int y, int w) {
  shape s{x, y, w, 0, nullptr, 0, 1, nullptr};
  Draw_lines(&s);
}

// A field whose data is awaited from a node (drawn masked while a request
// for it is outstanding).
bool Is_node_data_fld(const v_fld* f) {
  if (f->pnum == PNUM_NODE_DATA) return true;
  return false;
}

void Draw_text_fld(v_fld* f, bool current) {
  const int attr = Field_attr(f, current);
  text_artwork = 0;
  Call_get_func(f->gef);
  if (mmi_comm_fld_char && Is_node_data_fld(f)) {
    memset(disp_text_buf, mmi_comm_fld_char, f->width);
    disp_text_buf[f->width] = '\0';
  }
  const int style = text_artwork;
  if (style < 10 && style_draws_text[style])
    Put_lcd_text(f->col, f->row, disp_text_buf, f->width, attr);
  const int x = f->col * CELL_W, y = f->row * CELL_H, w = f->width * CELL_W;
  switch (style) {
    case 0:
      if (f->N == 1 && f->token != TKN_LIST && strspn(disp_text_buf, " ") == strlen(disp_text_buf))
        Draw_hline(x, y + CELL_H - 1 - CELL_H / 4, w);
      break;
    case 1: Draw_hline(x, y + CELL_H - 1, w); break;
    case 2:
      Draw_hline(x, y, w);
      Draw_hline(x, y + CELL_H - 1, w + 1);
      break;
    case 3: Draw_cell_box(f->col, f->row, f->width, 1, 1, 0, 0); break;
    case 4: Draw_cell_box(f->col, f->row, f->width, 1, 1, 0, 2); break;
    default: Draw_widget_fld(f, style); break;
  }
  if (current && edit_mode == 0) {
    edit_val_buf = fld_val_buf;
    if (edit_val_buf.edit_hook) edit_val_buf.edit_hook(-1);
  }
}

void Draw_icon_fld(v_fld* f, bool current) {
  int attr = Field_attr(f, current);
  Call_get_func(f->gef);
  if (f->phrase == 0 || f->phrase == ICON_NONE || Moi_kind(f->phrase) != 5) return;
  if (attr == ATTR_HIGHLIGHT) attr = 0;
  if (attr == ATTR_CURSOR) attr = 128;
  int offset;
  if (bZovStyle) offset = mmi_icon_y[f->row];
  else if (f->row == 1 || (f->token == TKN_ME && f->row == 20)) offset = CELL_H / 3 + 1;
  else if (f->token == TKN_ME && f->row == 21) offset = 0;
  else offset = -2 + (f->pnum == 9999 ? CELL_H / 3 : 0);
  Draw_icon(f->phrase, fld_val_buf.value, f->col, f->row, offset, attr, 0);
}

void Draw_dialog_box() {
  dlg_box_drawn = true;
  if (popup_list.kind == 2) return;
  Clear_cells(dlg_x, dlg_y, dlg_w, dlg_h, ATTR_BOX);
  Draw_cell_box(dlg_x, dlg_y, dlg_w, dlg_h, 1, 2, dlg_grid ? 1 : 3);
}

void Draw_one(int i, bool current) {
  v_fld* f = &v_flds[i];
  global_v_fld = f;
  if (dialog_screen && i == dlg_v_fld_offset && !dlg_box_drawn) Draw_dialog_box();
  if (!Call_vis_func(f->vif)) {
    f->N = 0;
    return;
  }
  if (is_tkn_icon[f->token & 15]) Draw_icon_fld(f, current);
  else Draw_text_fld(f, current);
}

// Edit permission by screen group and auth level (see Edit_denied_phrase).
bool Edit_allowed(const screen_rec* s, int u) {
  const int32_t n = Screen_number(s);
  if (In_list(n, {40101, 40301, 60401, 80301, 80501, 80502, 80503, 80506, 80600, 90457}) ||
      (n >= 90402 && n <= 90452))
    return u == 0 || u == 1 || u == 2 || u == 4;
  if (u == 0 || u == 1) return true;
  const int a = s->auth, nn = s->nn;
  if (a == 3) return false;
  if (nn == 2) return a == 1 ? (u == 4 || u == 5) : u == 4;
  if (nn == 1 || nn == 13) return a == 1 ? (u == 2 || u == 3) : u == 2;
  if (a == 1) return (u >= 2 && u <= 5) || (u == 6 && In_list(n, {40402, 41001, 41007}));
  return u == 2 || u == 4;
}

void Unpack_dialog() {
  dlg_f_fld_offset = n_f;
  dlg_v_fld_offset = n_v;
  Unpack_f_flds(f_flds + n_f, dialog_screen);
  Unpack_v_flds(v_flds + n_v, dialog_screen);
  for (int i = n_v; i < n_v + dialog_screen->v_count; i++)
    for (uint8_t& l : v_flds[i].links)
      if (l != 0xFF) l = static_cast<uint8_t>(l + n_v);
  n_f += dialog_screen->f_count;
  n_v += dialog_screen->v_count;
  Layout_dialog();
  scr_hdr.f_count = static_cast<uint8_t>(n_f);
  scr_hdr.v_count = static_cast<uint8_t>(n_v);
  scr_hdr.auth = dialog_screen->auth;
  scr_hdr.initial = static_cast<uint8_t>(dialog_screen->initial + dlg_v_fld_offset);
  pending_location = scr_hdr.initial;
  Set_location(pending_location);
  Call_enter_func(dialog_screen->enter_fn);
  if (dialog_screen->auth && User_level() > 5) {
    for (int i = dlg_v_fld_offset; i < n_v; i++) v_flds[i].E = 0;
    disable_enter_functions = 1;
  } else {
    disable_enter_functions = 0;
  }
}

}  // namespace

// The attribute a field is drawn with.
int Field_attr(const v_fld* f, bool current) {
  int attr = f->attr;
  const bool in_dialog = dialog_screen && (f - v_flds) >= dlg_v_fld_offset;
  if (current && f->N == 1) attr = ATTR_CURSOR;
  if (in_dialog) {
    if (is_tkn_icon[f->token & 15]) attr = attr == ATTR_CURSOR ? 143 : ATTR_BOX;
    else if (attr == 0) attr = ATTR_BOX;
  }
  return attr;
}

int32_t Screen_number(const screen_rec* s) { return s ? s->nn * 10000 + s->nnnn : 0; }

int User_level() {
  const int conn = mmi_link.uconn ? mmi_link.uconn() : 0;
  return Db_getval(syst_auth_level, conn + 1);
}

uint16_t Edit_denied_phrase(const screen_rec* s, int u) {
  if (!s || s->auth == 0) return 0;
  return Edit_allowed(s, u) ? 0 : PH_ACCESS_DENIED;
}

int Num_v_flds() { return n_v; }
int Num_f_flds() { return n_f; }
bool Refresh_running() { return pass_running; }

void Set_location(int n) {
  current_location = static_cast<uint8_t>(n);
  global_v_fld = n < n_v ? &v_flds[n] : nullptr;
  if (mmi_link.wren_field) mmi_link.wren_field(n);
}

int Find_first_visible_fld(int n) {
  int steps = 0;
  while (n != 0xFF && n < n_v && steps++ < n_v) {
    global_v_fld = &v_flds[n];
    if (Call_vis_func(v_flds[n].vif)) break;
    const int next = v_flds[n].token == TKN_ME ? v_flds[n].links[2] : v_flds[n].links[3];
    n = next;
  }
  if (n == 0xFF || n >= n_v) n = 0;
  Set_location(n);
  return n;
}

void Build_screen() {
  if (current_screen != last_built) {
    dlg_save_location = -1;
    push_hook = nullptr;  // a list's cursor keeper belongs to its own screen
    mmi_comm_fld_char = 0;
    mmi_comm_run_enter = 1;
    mmi_node_request.pending = 0;
    draw_messagebox = 0;
    const int conn = mmi_link.uconn ? mmi_link.uconn() : 0;
    Gl_putval(Screen_number(current_screen), syst_uconn_vals, conn + 1, 2);
  }
  last_built = current_screen;
  scr_hdr = *current_screen;
  Unpack_f_flds(f_flds, current_screen);
  Unpack_v_flds(v_flds, current_screen);
  n_f = current_screen->f_count;
  n_v = current_screen->v_count;
  if (dialog_screen &&
      (n_f + dialog_screen->f_count > MAX_F_FLDS || n_v + dialog_screen->v_count > MAX_V_FLDS))
    Cancel_dialog_screen();
  disable_enter_functions = 0;
  edit_denied_phrase =
      Edit_denied_phrase(dialog_screen ? dialog_screen : current_screen, User_level());
  memcpy(lcd_cur_page->icon_y, mmi_icon_y, sizeof mmi_icon_y);
  screen_state.flds_per_page = 0;
  mmi_comm_reread_timer = 0;
  refresh_callback = nullptr;
  second_screen_callback = nullptr;
  pending_location = refresh_mode >= 5 ? current_screen->initial : current_location;
  if (!dialog_screen && dlg_save_location >= 0) {
    pending_location = static_cast<uint8_t>(dlg_save_location);
    Set_location(pending_location);
    dlg_save_location = -1;
  }
  Call_enter_func(current_screen->enter_fn);
  if (edit_denied_phrase) {
    for (int i = 0; i < n_v; i++) v_flds[i].E = 0;
    disable_enter_functions = 1;
  }
  if (dialog_screen) Unpack_dialog();
  if (previous_screen != current_screen && auto_nav_up) {
    auto_nav_up = 0;
    Set_location(pending_location);
    Move_cursor(1);
    pending_location = current_location;
  }
  previous_screen = current_screen;
  if (current_screen_moi == start_screen && start_screen_hook) start_screen_hook();
  Update_scroll_bar();
}

void Draw_f_flds(int which) {
  const int first = which == 2 ? dlg_f_fld_offset : 0;
  const int last = which == 2 ? n_f : (dialog_screen ? dlg_f_fld_offset : n_f);
  if (which == 2 && !dialog_screen) return;
  char text[41];
  for (int i = first; i < last; i++) {
    const f_fld& f = f_flds[i];
    if (f.phrase <= 3) continue;
    Justify_fld_text(text, Get_phrase(f.phrase), f.justify, f.width);
    int attr = f.attr;
    if (which == 2 && attr == 0) attr = ATTR_BOX;
    Put_lcd_text(f.col, f.row, text, f.width, attr);
  }
}

void Draw_v_flds() {
  global_v_fld = current_location < n_v ? &v_flds[current_location] : nullptr;
  if (global_v_fld) global_v_fld->fld_flags = 0;
  if (refresh_mode != 2) Reset_widget_keys();
  if (!dialog_screen && mmi_comm_fld_char) End_fld_edit();
  dlg_box_drawn = false;
  if (!(edit_mode && refresh_mode == 2 && popup_list.kind == 0)) {
    for (int i = 0; i < n_v; i++)
      if (i != current_location) Draw_one(i, false);
    if (current_location < n_v && !edit_mode) Draw_one(current_location, true);
  }
  if (dialog_screen && !dlg_box_drawn) Draw_dialog_box();
  if (popup_list.kind) Draw_popup_list(&popup_list);
  if (edit_mode && current_location < n_v && (popup_list.kind == 0 || popup_list.kind == 3)) {
    const v_fld& f = v_flds[current_location];
    char text[41];
    Justify_fld_text(text, edit_val_buf.text, f.justify, f.width);
    Put_lcd_text(f.col, f.row, text, f.width, ATTR_CURSOR);
    // The in-place editors mark the cell under their cursor.
    const int c = text_edit.cursor;
    if ((f.token == TKN_TIME || f.token == TKN_ONOFF_STR ||
         (f.token == TKN_STRING && (edit_val_buf.kind & 0xFF00) == KIND_TEXT)) &&
        c >= 0 && c < f.width) {
      Put_lcd_text(f.col + c, f.row, text + c, 1, ATTR_PROGRESS);
      Draw_hline((f.col + c) * CELL_W, f.row * CELL_H + CELL_H - 1, CELL_W);
    }
  }
  global_v_fld = current_location < n_v ? &v_flds[current_location] : nullptr;
  text_artwork = 0;
}

void Draw_status_line() {
  char line[64];
  char date[DATE_TEXT_SIZE];
  Format_date_time(date, nullptr, 40, Db_getval(syst_mmiunits_date), Db_getval(syst_mmiunits_time));
  snprintf(line, sizeof line, "%-40.40s", date);
  const screen_rec* s = current_screen;
  static const char* const letters[] = {"G", "S", "C"};
  static const char* const names[] = {"GEN", "SET", "CFG"};
  const int auth = s ? s->auth : 0;
  status_calls++;
  if (top_line_msg[0]) {
    snprintf(line, sizeof line, "%-40.40s", top_line_msg);
  } else if (alt_watch_option == -4) {
    char t[64];
    const int rc = Db_getval(erro_latest_result_code);
    if (rc == 0) {
      snprintf(t, sizeof t, "No errors lately");
    } else {
      char op[32];
      Db_parm_info(18, Db_getval(erro_latest_fnc), op, sizeof op);
      const int32_t p = Db_getval(erro_latest_pnum);
      const int d1 = Db_getval(erro_latest_dimensions, 1),
                d2 = Db_getval(erro_latest_dimensions, 2),
                d3 = Db_getval(erro_latest_dimensions, 3);
      if (p >= 10000000)
        snprintf(t, sizeof t, "%s:%s(%d,%d,%d,%d,%d)", Db_result_name(rc), op, p / 10000, p % 10000,
                 d1, d2, d3);
      else snprintf(t, sizeof t, "%s:%s(%d,%d,%d,%d)", Db_result_name(rc), op, p, d1, d2, d3);
    }
    snprintf(line, sizeof line, "%-40.40s", t);
  } else if (alt_watch_option == -3 && s) {
    char t[96];
    snprintf(t, sizeof t, "%02d-%04d%s %s", s->nn, s->nnnn, auth < 3 ? letters[auth] : "?",
             s->title ? s->title : "");
    snprintf(line, sizeof line, "%-40.40s", t);
  } else if (alt_watch_option == -2 && s) {
    char t[32];
    snprintf(t, sizeof t, "%02d-%04d (%s)", s->nn, s->nnnn, auth < 3 ? names[auth] : "???");
    const size_t n = strlen(t);
    memcpy(line + 13, t, n < 27 ? n : 27);
  } else if (alt_watch_option == 4) {
    char t[64] = "";
    if (mmi_link.watch_text) mmi_link.watch_text(t, alt_watch_pnum, 41, alt_watch_dim);
    t[40] = '\0';
    const size_t n = strlen(t);
    if (n < 10) memset(line, ' ', 10);
    memcpy(line, t, n);
  } else {
    if (mmi_link.corner_texts) {
      if (status_calls & 1) mmi_link.corner_texts("", "");
      else mmi_link.corner_texts(Get_phrase(PH_REMOTE_ACCESS), line);
    }
    if (Db_getval(alog_alarm_warning)) {
      const char* a = (status_calls & 1) ? Get_phrase(PH_ALARM) : "";
      char t[32];
      snprintf(t, sizeof t, "%-24.24s", a);
      memcpy(line + 16, t, 24);
    }
  }
  for (int i = 0; i < 40; i++)
    if (line[i] == '\0') line[i] = ' ';
  Put_lcd_text(0, 0, line, 40, ATTR_HIGHLIGHT);
}

void Clear_lcd() {
  if (lcd_state.mode == 2) return;
  if (mmi_init_counter < 2 || lcd_state.mode == 1) {
    Clear_cells(0, 0, LCD_COLS, LCD_ROWS, 0);
  } else {
    Clear_cells(0, 0, LCD_COLS, 1, ATTR_HIGHLIGHT);
    Clear_cells(0, 1, LCD_COLS, 22, 0);
    if (refresh_mode >= 5) {
      msg_line.text[0] = '\0';
      msg_line.timeout = 0;
    }
  }
  Draw_info_line();
}

void Flush_lcd() {
  if (mmi_link.flush) mmi_link.flush();
}

void Update_scroll_bar() {
  if (mmi_link.set_scroll_bar) mmi_link.set_scroll_bar(0, 0, 0);
}

char* Get_units_text(char* dst, int code) {
  dst[0] = '\0';
  if (code == 1) code = Db_getval(syst_mmiunits_pres);
  if (code == 3) code = Db_getval(syst_mmiunits_temp);
  if (code < 1 || code > 22) return dst;
  snprintf(dst, 41, "%s", Get_list_phrase(LIS_UNITS, code));
  return dst;
}

void Queue_dialog(int32_t number, int offset) {
  const screen_rec* s = Get_screen_rec(Find_screen_moi(number));
  if (!s) return;
  queued_dialog = {s, offset};
}

void Request_global_mmi_refresh(int screen, int kind) {
  const screen_rec* s = Get_screen_rec(screen);
  if (!s) return;
  int32_t v = kind * 1000000 + Screen_number(s);
  if (Db_getval(dbsy_global_mmi_refresh) == v) v = -v;
  Gl_putval(v, dbsy_global_mmi_refresh);
}

void Refresh_screen() {
  if (lcd_state.mode == 2 || !current_screen || pass_running) return;
  if (lcd_state.mode == 1) {
    if (mmi_link.service_redraw) mmi_link.service_redraw();
    return;
  }
  pass_running = true;
  if (erase_messagebox) {
    erase_messagebox = 0;
    draw_messagebox = 0;
    Raise_refresh(4);
  }
  if (refresh_mode < 4 && refresh_callback) refresh_callback();
  if (queued_dialog.screen && !dialog_screen && !edit_mode && popup_list.kind == 0) {
    Open_dialog_screen(queued_dialog.screen, queued_dialog.offset);
    queued_dialog.screen = nullptr;
  }
  cleared_this_pass = false;
  if (refresh_mode >= 4 || popup_list.kind) {
    Clear_lcd();
    cleared_this_pass = true;
    if (refresh_mode >= 5 || (refresh_mode == 4 && (!edit_mode || popup_list.kind == 3))) {
      Build_screen();
      Find_first_visible_fld(pending_location);
      Call_arrival_func(global_v_fld ? global_v_fld->arf : 0);
    }
    Draw_f_flds(1);
  }
  edit_location = 0xFF;
  Draw_status_line();
  if (refresh_mode >= 2 || (refresh_mode == 1 && scr_hdr.u) || popup_list.kind) {
    if (!edit_mode) popup_list.kind = 0;
    Draw_v_flds();
    if (mmi_link.wren_field) mmi_link.wren_field(current_location);
  }
  if (dialog_screen) Draw_f_flds(2);
  if (!cleared_this_pass) Draw_info_line();
  if (draw_messagebox) Draw_messagebox();
  Flush_lcd();
  refresh_mode = 0;
  if (Db_getval(syst_exit_screen)) {
    Back_out_of_pages();
    refresh_mode = 5;
    Db_putval(0, syst_exit_screen);
  }
  if (extra_refresh) {
    refresh_mode = extra_refresh;
    extra_refresh = 0;
    Restart_tick_timer(1);
  }
  if (msg_line.queued[0]) {
    char t[41];
    memcpy(t, msg_line.queued, sizeof t);
    msg_line.queued[0] = '\0';
    Show_msg(t);
  }
  pass_running = false;
}
