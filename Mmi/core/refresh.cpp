// One refresh pass of the screen task: rebuilds, redraws values or only the
// status and info lines, by the level requested since the last pass.
#include "Mmi/core/refresh.h"
#include "Mmi/core/widgets.h"

#include <cstdio>
#include <cstring>
#include <initializer_list>

#include "Database/pnums.h"
#include "Mmi/core/cursor.h"
#include "Mmi/core/fld_value.h"
#include "Mmi/core/msg_line.h"
#include "Mmi/core/node_init_screen.h"
#include "Mmi/core/screen_state.h"
#include "Mmi/core/watch.h"
#include "Mmi/draw/lcd.h"
#include "Mmi/draw/lcd_lines.h"
#include "Mmi/edit/edit_state.h"
#include "Mmi/edit/edit_text.h"
#include "Mmi/edit/fld_edit.h"
#include "Mmi/edit/msgbox.h"
#include "Mmi/mmi_ids.h"
#include "Mmi/objects/moi.h"
#include "devices/node_reply.h"
#include "slib/datetime.h"
#include "slib/phrase.h"
#include "slib/util.h"

namespace {

// Turns the level in lcd_state.refresh_mode into work on the display. From level 4 up,
// Build_screen unpacks the screen and any open dialog into the field tables of edit_state, and
// Find_first_visible_fld then places the cursor. Drawing follows in layers, from the screen's
// fixed texts through the status line and variable fields to the dialog texts and message box, and
// ends with a flush. The steps pass their results on through edit_state, screen_state and
// lcd_state, so their order matters. This flag keeps a pass from starting inside another.
bool pass_running = false;
// Only its lowest bit is used: texts shown on every other call blink in step with the status line.
int status_calls = 0;
// Lets Build_screen tell a newly entered screen from a rebuild of the same one.
const screen_rec* last_built = nullptr;
// Clear_lcd has already drawn the info line when this is set, so the pass does not draw it twice.
bool cleared_this_pass = false;
// The field to make current after a build is the screen's (or dialog's)
// initial field, not one kept from before.
bool pending_is_initial = false;
int built_level = 7;  // the user level the page's edit permissions are worked out for
bool dlg_box_drawn = false;

constexpr uint16_t PH_ACCESS_DENIED = 3719;
constexpr uint16_t PH_ALARM = 3725;
constexpr uint16_t PH_REMOTE_ACCESS = 2811;
constexpr int ICON_NONE = 6229;
constexpr int PNUM_NODE_DATA = 999;
// Indexed by text_artwork: styles 0 to 4 print the field's text and add lines or a box, while 5 to
// 9 leave all drawing to Draw_widget_fld.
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
  // Cleared before the get function, which may choose a style; otherwise the style of the field
  // drawn before would carry over.
  lcd_state.text_artwork = 0;
  Call_get_func(f->gef);
  // The mask replaces the text after the get function has run, so the value buffer still holds
  // what that function left there.
  if (node_reply_state.mmi_comm_fld_char && Is_node_data_fld(f)) {
    memset(edit_state.disp_text_buf, node_reply_state.mmi_comm_fld_char, f->width);
    edit_state.disp_text_buf[f->width] = '\0';
  }
  const int style = lcd_state.text_artwork;
  if (style < 10 && style_draws_text[style])
    Put_lcd_text(f->col, f->row, edit_state.disp_text_buf, f->width, attr);
  const int x = f->col * CELL_W, y = f->row * CELL_H, w = f->width * CELL_W;
  switch (style) {
    case 0:
      // The two lengths are equal when the text is empty or only blanks; the line then shows where
      // the field is.
      if (f->N == 1 && f->token != TKN_LIST &&
          strspn(edit_state.disp_text_buf, " ") == strlen(edit_state.disp_text_buf))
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
  // Outside an edit the edit buffer follows the current field's value, so an edit begins from what
  // is shown. During an edit it must keep what was typed.
  if (current && edit_state.edit_mode == 0) {
    edit_state.edit_val_buf = edit_state.fld_val_buf;
    if (edit_state.edit_val_buf.edit_hook) edit_state.edit_val_buf.edit_hook(-1);
  }
}

void Draw_icon_fld(v_fld* f, bool current) {
  int attr = Field_attr(f, current);
  Call_get_func(f->gef);
  // Tested after the get function, so a phrase set by that function counts.
  if (f->phrase == 0 || f->phrase == ICON_NONE || Moi_kind(f->phrase) != 5) return;
  // Icons use other attribute codes than text. The dialog cursor's 143 from Field_attr passes
  // through here unchanged.
  if (attr == ATTR_HIGHLIGHT) attr = 0;
  if (attr == ATTR_CURSOR) attr = 128;
  int offset;
  if (lcd_state.bZovStyle) offset = lcd_state.mmi_icon_y[f->row];
  else if (f->row == 1 || (f->token == TKN_ME && f->row == 20)) offset = CELL_H / 3 + 1;
  else if (f->token == TKN_ME && f->row == 21) offset = 0;
  else offset = -2 + (f->pnum == 9999 ? CELL_H / 3 : 0);
  Draw_icon(f->phrase, edit_state.fld_val_buf.value, f->col, f->row, offset, attr, 0);
}

void Draw_dialog_box() {
  // Set before the early return, so a popup of kind 2, which gets no box here, is not asked about
  // again for each dialog field.
  dlg_box_drawn = true;
  if (edit_state.popup_list.kind == 2) return;
  Clear_cells(edit_state.dlg_x, edit_state.dlg_y, edit_state.dlg_w, edit_state.dlg_h, ATTR_BOX);
  Draw_cell_box(edit_state.dlg_x, edit_state.dlg_y, edit_state.dlg_w, edit_state.dlg_h, 1, 2,
                screen_state.dlg_grid ? 1 : 3);
}

// The visibility and get functions are called without the field as an argument, so global_v_fld
// has to point at it first. A hidden field has N cleared, and Field_attr then no longer gives it
// the cursor attribute.
void Draw_one(int i, bool current) {
  v_fld* f = &edit_state.v_flds[i];
  edit_state.global_v_fld = f;
  // The box goes under the first dialog field drawn, which is not the first
  // field when the cursor is there (the current field is drawn last).
  if (edit_state.dialog_screen && i >= edit_state.dlg_v_fld_offset && !dlg_box_drawn)
    Draw_dialog_box();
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
  // These screens have a rule of their own, tested before the general ones: levels 0, 1, 2 and 4
  // may edit, whatever the screen's auth.
  if (In_list(n, {SCR_04_0101, SCR_04_0301, SCR_06_0401, SCR_08_0301, SCR_08_0501, SCR_08_0502,
                  SCR_08_0503, SCR_08_0506, SCR_08_0600, SCR_09_0457}) ||
      (n >= SCR_09_0402 && n <= SCR_09_0452))
    return u == 0 || u == 1 || u == 2 || u == 4;
  if (u == 0 || u == 1) return true;
  const int a = s->auth, nn = s->nn;
  // From here on only levels above 1 are left, and auth 3 refuses them all. Auth 0 does not get
  // this far, as Edit_denied_phrase lets it through.
  if (a == 3) return false;
  // The screen group narrows the levels further. In group 2, level 5 may edit at auth 1 but not at
  // auth 2, where only level 4 remains.
  if (nn == 2) return a == 1 ? (u == 4 || u == 5) : u == 4;
  if (nn == 1 || nn == 13) return a == 1 ? (u == 2 || u == 3) : u == 2;
  if (a == 1)
    return (u >= 2 && u <= 5) || (u == 6 && In_list(n, {SCR_04_0402, SCR_04_1001, SCR_04_1007}));
  return u == 2 || u == 4;
}

// Appends the dialog's fields behind the screen's in the same tables. The two offsets mark where
// they begin, and later drawing and cursor code uses them to tell dialog from screen. Build_screen
// has checked by then that both fit.
void Unpack_dialog() {
  edit_state.dlg_f_fld_offset = edit_state.n_f;
  edit_state.dlg_v_fld_offset = edit_state.n_v;
  Unpack_f_flds(edit_state.f_flds + edit_state.n_f, edit_state.dialog_screen);
  Unpack_v_flds(edit_state.v_flds + edit_state.n_v, edit_state.dialog_screen);
  // Links in the dialog's record count from its own first field, so they move by the number of
  // screen fields: with 12 of them, link 3 becomes 15. 0xFF means no link and stays. This needs
  // n_v before it is raised below.
  for (int i = edit_state.n_v; i < edit_state.n_v + edit_state.dialog_screen->v_count; i++)
    for (uint8_t& l : edit_state.v_flds[i].links)
      if (l != 0xFF) l = static_cast<uint8_t>(l + edit_state.n_v);
  edit_state.n_f += edit_state.dialog_screen->f_count;
  edit_state.n_v += edit_state.dialog_screen->v_count;
  Layout_dialog();
  edit_state.scr_hdr.f_count = static_cast<uint8_t>(edit_state.n_f);
  edit_state.scr_hdr.v_count = static_cast<uint8_t>(edit_state.n_v);
  edit_state.scr_hdr.auth = edit_state.dialog_screen->auth;
  edit_state.scr_hdr.initial =
      static_cast<uint8_t>(edit_state.dialog_screen->initial + edit_state.dlg_v_fld_offset);
  edit_state.pending_location = edit_state.scr_hdr.initial;
  pending_is_initial = true;
  // Done before the enter function, so that it finds the current field already inside the dialog.
  Set_location(edit_state.pending_location);
  Call_enter_func(edit_state.dialog_screen->enter_fn);
  // Only the dialog's fields are touched here, and the flag for enter functions now follows the
  // dialog instead of the screen beneath it.
  if (edit_state.dialog_screen->auth && User_level() > 5) {
    for (int i = edit_state.dlg_v_fld_offset; i < edit_state.n_v; i++) edit_state.v_flds[i].E = 0;
    screen_state.disable_enter_functions = 1;
  } else {
    screen_state.disable_enter_functions = 0;
  }
}

}  // namespace

// The attribute a field is drawn with.
int Field_attr(const v_fld* f, bool current) {
  int attr = f->attr;
  // The pointer difference is the field's index, so f must point into edit_state.v_flds.
  const bool in_dialog =
      edit_state.dialog_screen && (f - edit_state.v_flds) >= edit_state.dlg_v_fld_offset;
  if (current && f->N == 1) attr = ATTR_CURSOR;
  if (in_dialog) {
    if (is_tkn_icon[f->token & 15]) attr = attr == ATTR_CURSOR ? 143 : ATTR_BOX;
    else if (attr == 0) attr = ATTR_BOX;
  }
  return attr;
}

// Returns 0 when editing is allowed, otherwise the phrase to show. A null screen, or one with auth
// 0, refuses nobody.
uint16_t Edit_denied_phrase(const screen_rec* s, int u) {
  if (!s || s->auth == 0) return 0;
  return Edit_allowed(s, u) ? 0 : PH_ACCESS_DENIED;
}

bool Refresh_running() { return pass_running; }

// True only when the page was built for a user and the level has since become 7. Before the first
// build built_level is itself 7, so this stays false.
bool Logged_out_since_build() { return built_level != 7 && User_level() == 7; }

// An index past the last field is accepted and leaves global_v_fld null, so users of that pointer
// must test it.
void Set_location(int n) {
  edit_state.current_location = static_cast<uint8_t>(n);
  edit_state.global_v_fld = n < edit_state.n_v ? &edit_state.v_flds[n] : nullptr;
  if (mmi_link.wren_field) mmi_link.wren_field(n);
}

// Follows the field links from n to the first visible field, then makes sure the cursor can rest
// there. The step count ends the walk after n_v fields, since links may form a ring.
int Find_first_visible_fld(int n, bool initial) {
  const int from = n;
  int steps = 0;
  while (n != 0xFF && n < edit_state.n_v && steps++ < edit_state.n_v) {
    edit_state.global_v_fld = &edit_state.v_flds[n];
    if (Call_vis_func(edit_state.v_flds[n].vif)) break;
    const int next = edit_state.v_flds[n].token == TKN_ME ? edit_state.v_flds[n].links[2]
                                                          : edit_state.v_flds[n].links[3];
    n = next;
  }
  if (n == 0xFF || n >= edit_state.n_v) n = 0;
  // A page with a stop shown never stays without the cursor: the initial
  // field's first stop shown, or the nearest one to a field kept from
  // before (a list's line that the next page does not have).
  if (initial) screen_state.start_by_position = 0;
  // With a dialog open, a field of the screen beneath is turned down even if it could hold the
  // cursor.
  if (!Is_shown_stop(n) || (edit_state.dialog_screen && n < edit_state.dlg_v_fld_offset)) {
    int to = -1;
    // A field kept from before is replaced by its nearest neighbour, looking down first and then
    // up. An initial field skips this and takes the first stop shown.
    if (!initial && from < edit_state.n_v) {
      to = Nearest_shown_stop(from, DIR_DOWN);
      if (to < 0) to = Nearest_shown_stop(from, DIR_UP);
    }
    if (to < 0) {
      to = First_shown_stop();
      screen_state.start_by_position = initial && to >= 0;
    }
    if (to >= 0) n = to;
  }
  Set_location(n);
  return n;
}

// Fills the field tables from the current screen, and from the dialog if one is open. State left
// by the previous screen is dropped first, then permissions are worked out, and then the enter
// function runs on the fresh fields, so anything it sets survives the resets.
void Build_screen() {
  if (edit_state.current_screen != last_built) {
    screen_state.dlg_save_location = -1;
    screen_state.push_hook = nullptr;  // a list's cursor keeper belongs to its own screen
    node_reply_state.mmi_comm_fld_char = 0;
    node_reply_state.mmi_comm_run_enter = 1;
    Node_init_stop();  // an initialisation left behind ends as one stopped
    node_reply_state.mmi_node_request.pending = 0;
    edit_state.draw_messagebox = 0;
    const int conn = mmi_link.uconn ? mmi_link.uconn() : 0;
    Gl_putval(Screen_number(edit_state.current_screen), syst_uconn_vals, conn + 1, 2);
  }
  last_built = edit_state.current_screen;
  edit_state.scr_hdr = *edit_state.current_screen;
  Unpack_f_flds(edit_state.f_flds, edit_state.current_screen);
  Unpack_v_flds(edit_state.v_flds, edit_state.current_screen);
  edit_state.n_f = edit_state.current_screen->f_count;
  edit_state.n_v = edit_state.current_screen->v_count;
  // Must come before Unpack_dialog, which writes behind the screen's fields without checking for
  // room.
  if (edit_state.dialog_screen &&
      (edit_state.n_f + edit_state.dialog_screen->f_count > MAX_F_FLDS ||
       edit_state.n_v + edit_state.dialog_screen->v_count > MAX_V_FLDS))
    Cancel_dialog_screen();
  screen_state.disable_enter_functions = 0;
  // The screen's own fields answer to the screen's level whatever dialog is
  // open over them (help, search, the local menu): a dialog never opens them.
  built_level = User_level();
  const uint16_t own_denied = Edit_denied_phrase(edit_state.current_screen, built_level);
  edit_state.edit_denied_phrase = edit_state.dialog_screen
                                      ? Edit_denied_phrase(edit_state.dialog_screen, User_level())
                                      : own_denied;
  memcpy(lcd_state.lcd_cur_page->icon_y, lcd_state.mmi_icon_y, sizeof lcd_state.mmi_icon_y);
  // Cleared ahead of the enter function, which can then install its own; callbacks of an earlier
  // build would otherwise keep running on this page.
  screen_state.flds_per_page = 0;
  screen_state.mmi_comm_reread_timer = 0;
  screen_state.refresh_callback = nullptr;
  screen_state.second_screen_callback = nullptr;
  // Level 5 and up start at the screen's initial field, while a level 4 rebuild keeps the cursor
  // where it was.
  pending_is_initial = lcd_state.refresh_mode >= 5;
  edit_state.pending_location =
      pending_is_initial ? edit_state.current_screen->initial : edit_state.current_location;
  // A closed dialog gives the cursor back to the field it was opened from. -1 means nothing is
  // saved, and resetting it makes the return happen once.
  if (!edit_state.dialog_screen && screen_state.dlg_save_location >= 0) {
    pending_is_initial = false;
    edit_state.pending_location = static_cast<uint8_t>(screen_state.dlg_save_location);
    Set_location(edit_state.pending_location);
    screen_state.dlg_save_location = -1;
  }
  Call_enter_func(edit_state.current_screen->enter_fn);
  // (An enter function that opens its screen to every user clears its level.)
  const bool own_refused = own_denied && edit_state.scr_hdr.auth;
  // n_v still counts only the screen's own fields here, so this has to stay ahead of Unpack_dialog
  // or it would lock the dialog's fields too.
  if (edit_state.edit_denied_phrase || (edit_state.dialog_screen && own_refused)) {
    for (int i = 0; i < edit_state.n_v; i++) edit_state.v_flds[i].E = 0;
    screen_state.disable_enter_functions = 1;
  }
  if (edit_state.dialog_screen) Unpack_dialog();
  // A one-time request: the flag is cleared, the cursor is put on the pending field so the move
  // has a starting point, and the result becomes the new pending field.
  if (screen_state.previous_screen != edit_state.current_screen && screen_state.auto_nav_up) {
    screen_state.auto_nav_up = 0;
    Set_location(edit_state.pending_location);
    if (refresh_key_link.move_cursor) refresh_key_link.move_cursor(1);
    edit_state.pending_location = edit_state.current_location;
    pending_is_initial = false;
  }
  screen_state.previous_screen = edit_state.current_screen;
  if (screen_state.current_screen_moi == screen_state.start_screen &&
      screen_state.start_screen_hook)
    screen_state.start_screen_hook();
  Update_scroll_bar();
}

// With which at 2 only the dialog's texts are drawn; otherwise the screen's own, which end where
// the dialog's begin.
void Draw_f_flds(int which) {
  const int first = which == 2 ? edit_state.dlg_f_fld_offset : 0;
  const int last = which == 2
                       ? edit_state.n_f
                       : (edit_state.dialog_screen ? edit_state.dlg_f_fld_offset : edit_state.n_f);
  if (which == 2 && !edit_state.dialog_screen) return;
  char text[41];
  for (int i = first; i < last; i++) {
    const f_fld& f = edit_state.f_flds[i];
    if (f.phrase <= 3) continue;
    Justify_fld_text(text, Get_phrase(f.phrase), f.justify, f.width);
    int attr = f.attr;
    if (which == 2 && attr == 0) attr = ATTR_BOX;
    Put_lcd_text(f.col, f.row, text, f.width, attr);
  }
}

void Draw_v_flds() {
  edit_state.global_v_fld = edit_state.current_location < edit_state.n_v
                                ? &edit_state.v_flds[edit_state.current_location]
                                : nullptr;
  // Flags such as the page bar's are set again while the field is drawn, so old ones must go
  // first.
  if (edit_state.global_v_fld) edit_state.global_v_fld->fld_flags = 0;
  if (lcd_state.refresh_mode != 2) Reset_widget_keys();
  if (!edit_state.dialog_screen && node_reply_state.mmi_comm_fld_char) End_fld_edit();
  dlg_box_drawn = false;
  // At level 2 an edit without a popup skips this loop, leaving the other fields as they stand on
  // the display.
  if (!(edit_state.edit_mode && lcd_state.refresh_mode == 2 && edit_state.popup_list.kind == 0)) {
    // The current field comes last, so the shared display buffers end up holding its data and not
    // a neighbour's.
    for (int i = 0; i < edit_state.n_v; i++)
      if (i != edit_state.current_location) Draw_one(i, false);
    if (edit_state.current_location < edit_state.n_v && !edit_state.edit_mode)
      Draw_one(edit_state.current_location, true);
  }
  if (edit_state.dialog_screen && !dlg_box_drawn) Draw_dialog_box();
  if (edit_state.popup_list.kind) Draw_popup_list(&edit_state.popup_list);
  // The typed text goes on top of whatever was drawn before. Popups other than kind 3 suppress it.
  if (edit_state.edit_mode && edit_state.current_location < edit_state.n_v &&
      (edit_state.popup_list.kind == 0 || edit_state.popup_list.kind == 3)) {
    const v_fld& f = edit_state.v_flds[edit_state.current_location];
    char text[41];
    Justify_fld_text(text, edit_state.edit_val_buf.text, f.justify, f.width);
    Put_lcd_text(f.col, f.row, text, f.width, ATTR_CURSOR);
    // The in-place editors mark the cell under their cursor.
    const int c = edit_state.text_edit.cursor;
    if ((f.token == TKN_TIME || f.token == TKN_ONOFF_STR ||
         (f.token == TKN_STRING && (edit_state.edit_val_buf.kind & 0xFF00) == KIND_TEXT)) &&
        c >= 0 && c < f.width) {
      // Redraws one cell over the text: a field at column 10 with the cursor at 2 marks column 12.
      Put_lcd_text(f.col + c, f.row, text + c, 1, ATTR_PROGRESS);
      Draw_hline((f.col + c) * CELL_W, f.row * CELL_H + CELL_H - 1, CELL_W);
    }
  }
  // Draw_one has moved this pointer from field to field, so it is set back to the current one.
  edit_state.global_v_fld = edit_state.current_location < edit_state.n_v
                                ? &edit_state.v_flds[edit_state.current_location]
                                : nullptr;
  lcd_state.text_artwork = 0;
}

// Starts with the date and time padded to 40 columns, then lets one source replace all or part of
// it: the top line message first, then the watch option, and otherwise the corner texts and alarm.
void Draw_status_line() {
  char line[64];
  char date[DATE_TEXT_SIZE];
  Format_date_time(date, nullptr, 40, Db_getval(syst_mmiunits_date), Db_getval(syst_mmiunits_time));
  Str_pad_copy(line, date, 40);
  const screen_rec* s = edit_state.current_screen;
  // The catalogue's letters: "*" marks the screens of the supervisor levels.
  static const char* const letters[] = {"G", "S", "C", "*"};
  static const char* const names[] = {"GEN", "SET", "CFG"};
  const int auth = s ? s->auth : 0;
  status_calls++;
  if (screen_state.top_line_msg[0]) {
    Str_pad_copy(line, screen_state.top_line_msg, 40);
  } else if (screen_state.alt_watch_option == -4) {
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
      // A parameter number this large packs two numbers: 12340056 prints as 1234,56. Smaller ones
      // print whole.
      if (p >= 10000000)
        snprintf(t, sizeof t, "%s:%s(%d,%d,%d,%d,%d)", Db_result_name(rc), op, p / 10000, p % 10000,
                 d1, d2, d3);
      else snprintf(t, sizeof t, "%s:%s(%d,%d,%d,%d)", Db_result_name(rc), op, p, d1, d2, d3);
    }
    snprintf(line, sizeof line, "%-40.40s", t);
  } else if (screen_state.alt_watch_option == -3 && s) {
    char t[96];
    snprintf(t, sizeof t, "%02d-%04d%s %s", s->nn, s->nnnn, auth < 4 ? letters[auth] : "?",
             s->title ? s->title : "");
    snprintf(line, sizeof line, "%-40.40s", t);
  } else if (screen_state.alt_watch_option == -2 && s) {
    char t[32];
    snprintf(t, sizeof t, "%02d-%04d (%s)", s->nn, s->nnnn, auth < 3 ? names[auth] : "???");
    const size_t n = strlen(t);
    // Columns 0 to 12 keep the date line, and the limit of 27 characters ends the text at column
    // 39.
    memcpy(line + 13, t, n < 27 ? n : 27);
  } else if (screen_state.alt_watch_option == 4) {
    char t[64] = "";
    if (mmi_link.watch_text)
      mmi_link.watch_text(t, screen_state.alt_watch_pnum, 41, screen_state.alt_watch_dim);
    t[40] = '\0';
    const size_t n = strlen(t);
    // A short watch text blanks the first ten columns before it is copied, so no piece of the date
    // shows right behind it.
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
      // Fills columns 16 to 39. The empty text on every other call is padded as well, which makes
      // the alarm blink.
      memcpy(line + 16, Str_pad_copy(t, a, 24), 24);
    }
  }
  // The copies above can leave a zero inside the line, while all 40 cells are written below, so
  // zeros become blanks.
  for (int i = 0; i < 40; i++)
    if (line[i] == '\0') line[i] = ' ';
  Put_lcd_text(0, 0, line, 40, ATTR_HIGHLIGHT);
}

void Clear_lcd() {
  if (lcd_state.mode == 2) return;
  // While the init counter is below 2, or in mode 1, the whole display is cleared. Later the top
  // row is cleared in highlight and the next 22 rows as plain.
  if (screen_state.mmi_init_counter < 2 || lcd_state.mode == 1) {
    Clear_cells(0, 0, LCD_COLS, LCD_ROWS, 0);
  } else {
    Clear_cells(0, 0, LCD_COLS, 1, ATTR_HIGHLIGHT);
    Clear_cells(0, 1, LCD_COLS, 22, 0);
    // Levels 5 and up also drop the message shown; a level 4 pass keeps it.
    if (lcd_state.refresh_mode >= 5) {
      edit_state.msg_line.text[0] = '\0';
      edit_state.msg_line.timeout = 0;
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

// There is one slot, so a later request replaces a waiting one. Refresh_screen opens it once no
// dialog, edit or popup is in the way. An unknown screen number is ignored.
void Queue_dialog(int32_t number, int offset) {
  const screen_rec* s = Get_screen_rec(Find_screen_moi(number));
  if (!s) return;
  screen_state.queued_dialog = {s, offset};
}

void Request_global_mmi_refresh(int screen, int kind) {
  const screen_rec* s = Get_screen_rec(screen);
  if (!s) return;
  int32_t v = kind * 1000000 + Screen_number(s);
  // Kind 2 with screen number 70104 gives 2070104. If that value is already stored, its negative
  // is written, so a repeated request still changes the variable.
  if (Db_getval(dbsy_global_mmi_refresh) == v) v = -v;
  Gl_putval(v, dbsy_global_mmi_refresh);
}

refresh_key_links refresh_key_link;

void Refresh_screen() {
  if (lcd_state.mode == 2 || !edit_state.current_screen || pass_running) return;
  if (lcd_state.mode == 1) {
    if (mmi_link.service_redraw) mmi_link.service_redraw();
    return;
  }
  pass_running = true;
  if (edit_state.erase_messagebox) {
    edit_state.erase_messagebox = 0;
    edit_state.draw_messagebox = 0;
    Raise_refresh(4);
  }
  // Skipped from level 4 up, where a rebuild clears this callback and lets the enter function set
  // it again.
  if (lcd_state.refresh_mode < 4 && screen_state.refresh_callback) screen_state.refresh_callback();
  // Comes before the level is tested, so a refresh raised by opening the dialog is served in this
  // same pass.
  if (screen_state.queued_dialog.screen && !edit_state.dialog_screen && !edit_state.edit_mode &&
      edit_state.popup_list.kind == 0) {
    Open_dialog_screen(screen_state.queued_dialog.screen, screen_state.queued_dialog.offset);
    screen_state.queued_dialog.screen = nullptr;
  }
  cleared_this_pass = false;
  if (lcd_state.refresh_mode >= 4 || edit_state.popup_list.kind) {
    Clear_lcd();
    cleared_this_pass = true;
    // At level 4 a running edit blocks the rebuild, which would unpack the fields afresh under the
    // entry being typed; a popup of kind 3 is the exception.
    if (lcd_state.refresh_mode >= 5 ||
        (lcd_state.refresh_mode == 4 &&
         (!edit_state.edit_mode || edit_state.popup_list.kind == 3))) {
      Build_screen();
      // Runs after the build, because the enter functions can still change the pending field and
      // what is visible.
      Find_first_visible_fld(edit_state.pending_location, pending_is_initial);
      Call_arrival_func(edit_state.global_v_fld ? edit_state.global_v_fld->arf : 0);
    }
    Draw_f_flds(1);
  }
  screen_state.edit_location = 0xFF;
  Draw_status_line();
  if (lcd_state.refresh_mode >= 2 || (lcd_state.refresh_mode == 1 && edit_state.scr_hdr.u) ||
      edit_state.popup_list.kind) {
    // A popup outlives its edit by no more than this pass: it made the pass clear the display, and
    // is now dropped before the fields are drawn.
    if (!edit_state.edit_mode) edit_state.popup_list.kind = 0;
    Draw_v_flds();
    if (mmi_link.wren_field) mmi_link.wren_field(edit_state.current_location);
  }
  // Has to follow Draw_v_flds, which clears the dialog's area when it draws the box.
  if (edit_state.dialog_screen) Draw_f_flds(2);
  if (!cleared_this_pass) Draw_info_line();
  if (edit_state.draw_messagebox) Draw_messagebox();
  Flush_lcd();
  // Reset only once everything is drawn; a level set after this line is meant for the next pass.
  lcd_state.refresh_mode = 0;
  if (Db_getval(syst_exit_screen)) {
    if (refresh_key_link.back_out_of_pages) refresh_key_link.back_out_of_pages();
    lcd_state.refresh_mode = 5;
    Db_putval(0, syst_exit_screen);
  }
  if (screen_state.extra_refresh) {
    lcd_state.refresh_mode = screen_state.extra_refresh;
    screen_state.extra_refresh = 0;
    Restart_tick_timer(1);
  }
  // The message is copied and its slot emptied first, so the slot is free again by the time
  // Show_msg runs.
  if (edit_state.msg_line.queued[0]) {
    char t[41];
    memcpy(t, edit_state.msg_line.queued, sizeof t);
    edit_state.msg_line.queued[0] = '\0';
    Show_msg(t);
  }
  pass_running = false;
}
