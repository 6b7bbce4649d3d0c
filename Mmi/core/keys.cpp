// The key dispatcher: what a filtered key means on the shown screen.
#include "Mmi/core/keys.h"

#include <cstring>

#include "Database/engine/db.h"
#include "Database/pnums.h"
#include "Mmi/core/cursor.h"
#include "Mmi/core/fld_value.h"
#include "Mmi/core/msg_line.h"
#include "Mmi/core/node_init_screen.h"
#include "Mmi/core/refresh.h"
#include "Mmi/core/screen_state.h"
#include "Mmi/core/task_link.h"
#include "Mmi/core/widget_keys.h"
#include "Mmi/draw/lcd.h"
#include "Mmi/edit/edit_state.h"
#include "Mmi/edit/fld_edit.h"
#include "Mmi/edit/msgbox.h"
#include "Mmi/mmi_ids.h"
#include "Mmi/objects/moi.h"
#include "Mmi/text/list_phrases.h"
#include "devices/node_reply.h"
#include "slib/phrase.h"
#include "slib/util.h"

namespace {

constexpr uint16_t PH_ACCESS_DENIED = 3719;
constexpr uint16_t PH_REQUIRES_SUPERVISOR = 2823;
constexpr uint16_t PH_PG_DN1 = 2541, PH_PG_DN2 = 2542, PH_PG_UP = 2543;
constexpr uint16_t PH_BLANK = 4;
constexpr int ICON_AUTHORIZATION = 6216;
constexpr uint16_t FLD_CLICKED = 1 << 2;

int Screen_id(int32_t number) {
  const int id = Find_screen_moi(number);
  return id > 0 ? id : 0;
}

int32_t Shown() { return Screen_number(edit_state.current_screen); }

v_fld* Cur() {
  return edit_state.current_location < Num_v_flds()
             ? &edit_state.v_flds[edit_state.current_location]
             : nullptr;
}

// The open dialog's key function first, then the screen's: Previous and
// Next chosen on the local menu step the screen underneath. Under a dialog
// the screen gets only those two, so its arrow and page keys (a text
// viewer's, a file list's) leave the dialog's cursor alone.
bool Key_fn_handles(int key) {
  if (edit_state.dialog_screen) {
    if (Call_key_func(edit_state.dialog_screen->key_fn, key)) return true;
    if (key != KEY_PREV && key != KEY_NEXT) return false;
  }
  return edit_state.current_screen && Call_key_func(edit_state.current_screen->key_fn, key);
}

void Run_exit() {
  if (edit_state.current_screen) Call_exit_func(edit_state.current_screen->exit_fn);
}

// Caption phrase of an icon on the current screen (0 for none known).
int Icon_caption(int icon) {
  const int nn = edit_state.current_screen ? edit_state.current_screen->nn : 0;
  const int32_t n = Shown();
  const bool overview = n == SCR_01_0281 || n == SCR_01_0285;
  static const uint16_t table[][2] = {
      {6211, 3200}, {6212, 203},  {6214, 254},  {6216, 342},  {6217, 401},  {6219, 457},
      {6220, 468},  {6221, 523},  {6224, 624},  {6225, 3032}, {6226, 637},  {6227, 731},
      {6228, 544},  {6233, 856},  {6234, 858},  {6235, 911},  {6236, 916},  {6237, 1131},
      {6238, 1191}, {6239, 1230}, {6240, 1464}, {6241, 1451}, {6242, 1514}, {6245, 1574},
      {6246, 237},  {6248, 1768}, {6249, 1789}, {6251, 835},  {6254, 2072}, {6255, 2452},
      {6256, 2425}, {6260, 2440}, {6261, 1928}, {6270, 989},  {6271, 2660}, {6274, 186},
      {6275, 2769}, {6276, 2807}, {6278, 2875}, {6279, 2950}, {6281, 3009}, {6285, 1787},
      {6288, 3243}, {6294, 3562}, {6295, 3546}, {6303, 3605}, {6310, 1420},
  };
  switch (icon) {
    case 6243: return nn == 6 ? 1518 : 2007;
    case 6244: return nn == 4 ? 2768 : 1526;
    case 6262: return overview ? 2499 : 3520;
    case 6280: return overview ? 637 : 3016;
    case 6293: return nn == 9 ? 2453 : nn == 11 ? 705 : 2061;
    default: break;
  }
  for (const auto& r : table)
    if (r[0] == icon) return r[1];
  return PH_BLANK;
}

// F11: the next display language, shown by name for 3 seconds.
void Next_language() {
  sram_language = static_cast<uint8_t>((sram_language + 1) % 8);
  Show_msg(Get_list_phrase(LIS_LANGUAGE, sram_language));
  Set_msg_timeout(3);
  Raise_refresh(4);
  if (mmi_link.refresh_menu_texts) mmi_link.refresh_menu_texts();
  if (mmi_link.wren_notify) mmi_link.wren_notify(WREN_LANGUAGE_CHANGED, sram_language);
}

bool Is_icon_menu(const v_fld* f) { return f && f->token == TKN_ME; }

// Does the screen have icon-menu entries?
bool Has_icon_menu() {
  for (int i = 0; i < Num_v_flds(); i++)
    if (edit_state.v_flds[i].token == TKN_ME) return true;
  return false;
}

// F1 help, F3 search and F4 information open their dialog over whatever
// is shown; Esc goes back to a dialog they were opened over, except the
// local menu they were chosen from. The same key again closes the dialog.
// F9 opens and closes the local menu, which offers the function keys.
void Function_key_dialog(int key) {
  const int32_t number = key == KEY_F1   ? SCR_99_0001
                         : key == KEY_F3 ? SCR_99_0003
                         : key == KEY_F4 ? SCR_99_0004
                         : key == KEY_F9 ? SCR_99_0000
                                         : 0;
  const int id = number ? Screen_id(number) : 0;
  if (!id) return;
  const int32_t open = Dialog_number();
  if (open == number) {
    Cancel_dialog_screen();
  } else if (number == SCR_99_0000) {
    if (!edit_state.dialog_screen) Open_dialog_screen(Get_screen_rec(id), 0);
  } else if (edit_state.dialog_screen && open != SCR_99_0000) {
    Replace_dialog_screen(Get_screen_rec(id), 0);
  } else {
    Open_dialog_screen(Get_screen_rec(id), 0);
  }
}

void Esc_key() {
  if (edit_state.edit_mode) {
    End_fld_edit();
    Raise_refresh(2);
    return;
  }
  if (Key_fn_handles(KEY_ESC)) return;
  Stop_close_dialog_timer();
  if (edit_state.dialog_screen) {
    End_fld_edit();
    if (!screen_state.prev_dialog_screen ||
        screen_state.prev_dialog_screen == edit_state.dialog_screen)
      Cancel_dialog_screen();
    else Set_dialog_screen(screen_state.prev_dialog_screen, screen_state.prev_dialog_offset);
    return;
  }
  const uint8_t before = lcd_state.refresh_mode;
  Back_out_of_pages();
  if (lcd_state.refresh_mode != before) End_fld_edit();
}

// A key that would edit a screen the user may not edit: the reason on row 23
// and the authorization dialog, which keeps the reason shown while it is up.
void Ask_for_login() {
  Show_phrase_msg(edit_state.edit_denied_phrase);
  screen_state.need_auth = 1;
  edit_state.key_pressed = KEY_F2;
  Process_function_key();
}

// Keys on a field that is not editable while a dialog is open or the enter
// functions may run: authorization, or the grid's edit keys.
bool Read_only_field_key(int key) {
  if (key != KEY_PM && key != '-' && key != '+' && key != KEY_ENTER) return false;
  if (edit_state.edit_denied_phrase) {
    if (key == KEY_ENTER || edit_state.edit_denied_phrase == PH_BLANK) {
      Show_phrase_msg(edit_state.edit_denied_phrase);
      return key != KEY_ENTER;
    }
    Ask_for_login();
    return true;
  }
  return false;
}

void Other_key(int key) {
  v_fld* f = Cur();
  const screen_rec* const dialog_before = edit_state.dialog_screen;
  int goto_id = 0;
  bool handled = false;
  // +/- on a grid field edits the grid's cells.
  if (f && (f->fld_flags & 1) && !edit_state.edit_mode && Widget_edit_key(key)) {
    if (!edit_state.dialog_screen) screen_state.dlg_save_location = edit_state.current_location;
    return;
  }
  if (f && f->E == 1 && !(node_reply_state.mmi_comm_fld_char && !edit_state.dialog_screen)) {
    goto_id = Fld_edit_key(key);
  } else if (f && (edit_state.dialog_screen || node_reply_state.mmi_comm_run_enter)) {
    handled = Read_only_field_key(key);
  }
  if (Dialog_number() != SCR_99_0002) {
    Stop_close_dialog_timer();
    Stop_enter_nav_timer();
  }
  if (goto_id) {
    Goto_screen(goto_id);
    End_fld_edit();
    return;
  }
  if (handled) return;
  if (edit_state.edit_mode || !Key_fn_handles(key)) {
    switch (key) {
      // An editable field stores only through its editor's commit (or a
      // run-always put, both in Edit_fld_key): Enter runs no put of its own.
      case KEY_ENTER:
        Enter_key(f && f->E == 1 ? 0 : 1,
                  edit_state.dialog_screen && edit_state.dialog_screen != dialog_before);
        break;
      case KEY_GOTO:
        if (!edit_state.goto_popup_row) {
          Goto_click_field();
          End_fld_edit();
        }
        break;
      case KEY_PGUP:
      case KEY_PGDN:
        if (edit_state.arrow_keys && !edit_state.dialog_screen) {
          if (key == KEY_PGDN && Shown() == SCR_08_0506) Db_putval(1, ethe_cfg_scrn2);
          const uint8_t before = lcd_state.refresh_mode;
          Page_up_down(key == KEY_PGUP ? 1 : 3);
          if (lcd_state.refresh_mode != before) End_fld_edit();
        }
        break;
      case KEY_LEFT:
      case KEY_UP:
      case KEY_RIGHT:
      case KEY_DOWN:
        if (edit_state.arrow_keys) {
          End_fld_edit();
          Move_cursor(key - KEY_LEFT);
        }
        break;
      case 150:
      case 152:
        if (edit_state.arrow_keys) {
          End_fld_edit();
          Move_cursor(key);
        }
        break;
      case KEY_SHIFT: break;
      default:
        if (edit_state.edit_denied_phrase && edit_state.edit_denied_phrase != PH_BLANK)
          Ask_for_login();
        break;
    }
  }
  if (!edit_state.dialog_screen && key != KEY_ENTER)
    screen_state.dlg_save_location = edit_state.current_location;
}

// While an initialisation waits for its node the cursor and the pages move
// and Home leaves (which ends it); keys that would start another request or
// edit wait until it is over.
bool Moves_around(int key) {
  switch (key) {
    case KEY_LEFT:
    case KEY_UP:
    case KEY_RIGHT:
    case KEY_DOWN:
    case KEY_PGUP:
    case KEY_PGDN:
    case KEY_PREV:
    case KEY_NEXT:
    case KEY_HOME:
    case 150:  // Shift+Tab
    case 152:  // Tab
      return true;
    default: return false;
  }
}

}  // namespace

void Process_key(int key) {
  if (lcd_state.mode == 2) return;
  if (mmi_task_link.service_mode && mmi_task_link.service_mode()) {
    if (mmi_task_link.svc_key) mmi_task_link.svc_key(key);
    return;
  }
  // Logged out with the page shown (from elsewhere, or by the idle timer,
  // neither of which redraws it): an edit begun before ends unstored and the
  // page is built again for the level before the key acts on it.
  if (Logged_out_since_build() && edit_state.current_screen) {
    End_fld_edit();
    Raise_refresh(4);
    Refresh_screen();
  }
  edit_state.key_pressed = static_cast<uint8_t>(key);
  if (Box_waits_for_answer()) {
    if (mmi_task_link.alt_mode_half_entered && mmi_task_link.alt_mode_half_entered()) return;
    key = edit_state.msgbox.answer(key);
    edit_state.key_pressed = static_cast<uint8_t>(key);
  }
  edit_state.global_v_fld = Cur();
  if (key == 0) {
    // A box its answer closed comes down at once, not at the next tick.
    if (lcd_state.refresh_mode || edit_state.erase_messagebox) Refresh_screen();
    return;
  }
  if (Widget_test_key(key)) return;
  if (key == KEY_SHIFT || key == KEY_REDRAW || key == 0xFF) {
    Draw_info_line();
    Raise_refresh(1);
  } else if (!edit_state.edit_mode && (key & 0x7F) < 13) {
    Process_function_key();
    return;
  } else if (key == KEY_ESC && !edit_state.dialog_screen && Node_init_running()) {
    screen_state.allow_page_down = 0;
    Node_init_stop();
  } else if (node_reply_state.mmi_node_request.pending && !edit_state.dialog_screen &&
             !(screen_state.allow_page_down || (Node_init_running() && Moves_around(key)) ||
               (node_reply_state.mmi_node_request.action == 1 && !edit_state.edit_mode &&
                (key <= KEY_PGDN ||
                 (Is_icon_menu(Cur()) && (key == KEY_ENTER || key == KEY_LEFT || key == KEY_RIGHT ||
                                          key == KEY_GOTO)))))) {
    screen_state.allow_page_down = 0;
  } else if (key == KEY_HOME) {
    screen_state.allow_page_down = 0;
    if (Shown() == SCR_00_0003) {
    } else if (edit_state.edit_mode) {
      Other_key(key);
    } else if (!Key_fn_handles(key)) {
      Home_key();
    }
  } else if (key == KEY_ESC) {
    screen_state.allow_page_down = 0;
    Esc_key();
  } else {
    screen_state.allow_page_down = 0;
    Other_key(key);
  }
  if (Dialog_number() == SCR_99_0005 && !edit_state.edit_mode) Cancel_dialog_screen();
  if (lcd_state.refresh_mode || edit_state.erase_messagebox) Refresh_screen();
}

void Deny_and_ask_login(uint16_t reason) {
  Show_phrase_msg(reason);
  screen_state.need_auth = 1;
  Post_key(KEY_F2);
}

void Process_function_key() {
  const int key = edit_state.key_pressed;
  // The login a refusal asks for is the engine's: a screen's key function
  // that takes F2 for something else does not get it.
  const bool login = key == KEY_F2 && screen_state.need_auth;
  if (login || !Key_fn_handles(key)) {
    if (key == KEY_F2 && Shown() != SCR_00_0003) {
      End_fld_edit();
      Stop_close_dialog_timer();
      if (Dialog_number() != SCR_99_0002) {
        // The reason the authorization dialog opens stays on row 23.
        if (screen_state.need_auth && edit_state.msg_line.text[0])
          Queue_msg(edit_state.msg_line.text);
        Replace_dialog_screen(Get_screen_rec(Screen_id(SCR_99_0002)), -1);
      } else if (screen_state.prev_dialog_screen &&
                 screen_state.prev_dialog_screen != edit_state.dialog_screen &&
                 Screen_number(screen_state.prev_dialog_screen) != SCR_99_0000) {
        Set_dialog_screen(screen_state.prev_dialog_screen, screen_state.prev_dialog_offset);
      } else {
        Cancel_dialog_screen();
      }
      screen_state.need_auth = 0;
    } else if (key == KEY_F11 && mmi_link.use_session && mmi_link.use_session()) {
      Next_language();
    } else if (key == KEY_F5 && (!edit_state.dialog_screen || Dialog_number() == SCR_99_0000)) {
      // What the screen offers to choose from (its stack callback), else
      // the empty list.
      Open_dialog_screen(Get_screen_rec(Screen_id(SCR_99_0005)), 0);
    } else if (Shown() != SCR_00_0003) {
      Function_key_dialog(key);
    }
  }
  if (lcd_state.refresh_mode) Refresh_screen();
  if (screen_state.require_supervisor) {
    screen_state.require_supervisor = 0;
    Show_phrase_msg(PH_REQUIRES_SUPERVISOR);
  }
}

int Translate_click_key(int key) {
  if (key != KEY_CLICK && key != KEY_RCLICK && key != KEY_CLICK + 128 && key != KEY_RCLICK + 128)
    return key;
  const bool left = (key & 0x7F) == KEY_CLICK, shift = key >= 128;
  const int row = edit_state.mmi_click_row, col = edit_state.mmi_click_col;
  // The message line: "Fn=" words give their function key.
  if (row == 23 && edit_state.msg_line.text[0]) {
    const char* t = edit_state.msg_line.text;
    for (int c = col < 39 ? col : 39; c >= 0 && t[c] != ' '; c--) {
      if (t[c] == 'F' && (c == 0 || t[c - 1] == ' ') && t[c + 1] >= '1' && t[c + 1] <= '8' &&
          t[c + 2] == '=') {
        const int n = t[c + 1] - '0';
        return n <= 4 ? n : 128 + n - 4;
      }
    }
  }
  if (edit_state.popup_list.kind || edit_state.edit_mode) {
    const v_fld* f = Cur();
    if (left) {
      if (edit_state.global_v_fld) edit_state.global_v_fld->fld_flags |= FLD_CLICKED;
      return KEY_ENTER;
    }
    if (f && row == f->row && col >= f->col && col < f->col + f->width)
      return shift ? KEY_RCLICK_SHIFT : KEY_RCLICK_CUR;
    return KEY_ESC;
  }
  const int first = edit_state.dialog_screen ? edit_state.dlg_v_fld_offset : 0;
  int r = row, c = col;
  bool strings_only = false;
  for (int pass = 0; pass < 2; pass++) {
    for (int i = first; i < Num_v_flds(); i++) {
      v_fld& f = edit_state.v_flds[i];
      if (strings_only && f.token != TKN_STRING) continue;
      int h = 1, w = f.width;
      if (is_tkn_icon[f.token & 15]) {
        if (const icon_rec* ic = Get_icon_rec(f.phrase)) {
          h = ic->height;
          if (w < ic->width) w = ic->width;
        }
      }
      if (r < f.row || r >= f.row + h || c < f.col || c >= f.col + w) continue;
      edit_state.global_v_fld = &f;
      const bool visible = Call_vis_func(f.vif);
      edit_state.global_v_fld = Cur();
      if (!visible) continue;
      if (f.N != 1) {
        if (f.phrase == PH_PG_DN1 || f.phrase == PH_PG_DN2) return KEY_PGDN;
        if (f.phrase == PH_PG_UP) return KEY_PGUP;
        if (is_tkn_icon[f.token & 15] && !strings_only) {
          if (r > f.row) r--;
          c += 3;
          strings_only = true;
          goto next_pass;
        }
        continue;
      }
      if (i == edit_state.current_location) {
        if (left) {
          f.fld_flags |= FLD_CLICKED;
          return KEY_ENTER;
        }
        return shift ? KEY_RCLICK_SHIFT : KEY_RCLICK_CUR;
      }
      screen_state.goto_location = i;
      return KEY_GOTO;
    }
    break;
  next_pass:;
  }
  for (int i = 0; i < Num_f_flds(); i++) {
    const f_fld& f = edit_state.f_flds[i];
    if (row != f.row || col < f.col || col >= f.col + f.width) continue;
    if (f.phrase == PH_PG_DN1 || f.phrase == PH_PG_DN2) return KEY_PGDN;
    if (f.phrase == PH_PG_UP) return KEY_PGUP;
  }
  if (row >= 1) return left ? 0 : KEY_ESC;
  return (!edit_state.dialog_screen && screen_state.page_num >= 2) ? KEY_PGUP : KEY_ESC;
}

void Goto_click_field() {
  if (screen_state.goto_location < 0 || screen_state.goto_location >= Num_v_flds()) return;
  Set_location(screen_state.goto_location);
  Raise_refresh(3);
  Call_arrival_func(edit_state.global_v_fld->arf);
  if (edit_state.global_v_fld->token == TKN_ME) Show_icon_caption();
}

void Show_icon_caption() {
  const v_fld* f = Cur();
  if (!f) return;
  Show_phrase_msg_centred(Icon_caption(f->phrase));
  Set_msg_timeout(3);
}

void Move_cursor(int direction) {
  if (Widget_move_key(direction)) return;
  const int n = Num_v_flds();
  if (direction > 3 || n == 0 || edit_state.current_location >= n) return;
  const int start = edit_state.current_location;
  const int found = Cursor_target(start, direction);
  edit_state.global_v_fld = Cur();
  if (found < 0) return;
  if (Db_getval(syst_demo_speed) && edit_state.scr_hdr.auth == 2) {
    if (direction == 3 && edit_state.scr_hdr.next_page &&
        edit_state.v_flds[found].row <= edit_state.v_flds[start].row) {
      Page_up_down(3);
      return;
    }
    if (direction == 1 && screen_state.page_num >= 2 &&
        edit_state.v_flds[found].row >= edit_state.v_flds[start].row) {
      Page_up_down(1);
      return;
    }
  }
  if (found == start) return;
  Set_location(found);
  Raise_refresh(3);
  Call_arrival_func(edit_state.global_v_fld->arf);
  const v_fld* f = Cur();
  if (f->token == TKN_ME || (f->token == TKN_ICON && (f->row == 20 || f->row == 21)))
    Show_icon_caption();
}

void Enter_key(int run_put, bool put_opened_dialog) {
  v_fld* f = Cur();
  if (!f || !Call_vis_func(f->vif)) return;
  const bool has_put = f->puf >= FIRST_PUF && f->puf < FIRST_ICO;
  // A field of the page under a dialog (help, search ...) answers to the
  // page's level, not to the dialog's that the header now holds.
  const bool page_field =
      edit_state.dialog_screen && (f - edit_state.v_flds) < edit_state.dlg_v_fld_offset;
  const int auth = page_field ? edit_state.current_screen->auth : edit_state.scr_hdr.auth;
  if (has_put && (f->phrase == ICON_AUTHORIZATION || auth) && User_level() == 7) {
    f->enter = 0;
    Deny_and_ask_login(PH_ACCESS_DENIED);
    return;
  }
  // The supervisor gates run on every Enter: a jump they refuse never happens.
  const bool gate = f->puf == PUF_Is_user_supervisor || f->puf == PUF_Goto_alarm_email_recips;
  if (run_put && has_put &&
      (!screen_state.disable_enter_functions || gate ||
       (edit_state.dialog_screen && f->phrase == 550))) {
    const int shown = screen_state.current_screen_moi;
    Call_put_func(f->puf);
    // A put that left the screen (backed out of it) is the whole answer:
    // the field records are still the old screen's until the next redraw.
    if (screen_state.current_screen_moi != shown) return;
    f = Cur();
    if (!f) return;
  }
  if (f->token != TKN_ME && Widget_enter_key()) return;
  const int target = f->enter;
  if (!target || !Get_screen_rec(target)) {
    // A dialog the edit's put opened keeps its cursor on its own first field.
    // A refused edit keeps the cursor on its field, with the reason shown.
    if (Db_getval(syst_enter_nav) && f->E == 1 && !put_opened_dialog && !edit_state.edit_refused &&
        Dialog_number() != SCR_99_0002 && Shown() != SCR_05_0101 && Shown() != SCR_11_0502)
      Start_enter_nav_timer();
    return;
  }
  if (f->token == TKN_ME) {
    if (target == screen_state.current_screen_moi) return;
    Cancel_dialog_screen();
    Run_exit();
    if (!screen_state.special_push_stack) {
      screen_state.scr_depth -= screen_state.page_num - 1;
      if (screen_state.scr_depth < 0) screen_state.scr_depth = 0;
    } else {
      Push_screen(1);
    }
    screen_state.special_push_stack = 0;
    screen_state.page_num = 1;
    screen_state.page_offset = 0;
    Show_screen(target);
    return;
  }
  if (screen_state.scr_depth >= SCR_STACK_MAX) return;
  Goto_screen(target);
}

void Page_up_down(int dir) {
  if (Widget_page_key(dir)) return;
  if (dir == 3) {
    if (!edit_state.scr_hdr.next_page || !Get_screen_rec(edit_state.scr_hdr.next_page) ||
        screen_state.scr_depth >= SCR_STACK_MAX)
      return;
    Run_exit();
    // The exit function may end the chain here (no page follows).
    const int next = edit_state.scr_hdr.next_page;
    if (!next || !Get_screen_rec(next)) return;
    Push_screen(2);
    Show_screen(next);
    screen_state.page_num++;
  } else if (screen_state.page_num >= 2) {
    Pop_screens(1);
  }
}

void Home_key() {
  End_fld_edit();
  screen_state.dlg_save_location = -1;
  Cancel_dialog_screen();
  if (!Is_icon_menu(Cur()) && Has_icon_menu()) return;
  Go_main_screen();
}
