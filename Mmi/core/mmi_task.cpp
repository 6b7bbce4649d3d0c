// The screen task: its start-up steps, timers and messages. Every message
// ends with a refresh pass for what its work requested.
#include "Mmi/core/mmi_task.h"

#include <algorithm>
#include <cstdio>
#include <cstring>
#include <string>

#include "Database/engine/db.h"
#include "Database/pnums.h"
#include "Mmi/core/engine_reset.h"
#include "Mmi/core/fld_value.h"
#include "Mmi/core/keys.h"
#include "Mmi/core/msg_line.h"
#include "Mmi/core/node_init_screen.h"
#include "Mmi/core/refresh.h"
#include "Mmi/core/screen_state.h"
#include "Mmi/draw/lcd.h"
#include "Mmi/edit/audit_trail.h"
#include "Mmi/edit/edit_state.h"
#include "Mmi/edit/fld_edit.h"
#include "Mmi/edit/msgbox.h"
#include "Mmi/edit/screen_objects.h"
#include "Mmi/mmi_ids.h"
#include "Mmi/objects/moi.h"
#include "Mmi/text/phrase_format.h"
#include "Mmi/text/phrase_load.h"
#include "devices/gn_device.h"
#include "platform/log.h"
#include "slib/datetime.h"
#include "slib/kernel.h"
#include "slib/ktimer.h"
#include "slib/msgbuf.h"
#include "slib/node_msgs.h"
#include "slib/pc_link_msgs.h"
#include "slib/phrase.h"
#include "slib/router.h"
#include "slib/tasks.h"
#include "slib/util.h"

namespace {

// Runs the screen task: every message arrives at Mmi_task, which hands it to start-up, timer, key
// or reply handling and then frees it. Keys pass the wake-up and keyboard-disabled checks, the
// Shift filter, the hidden sequences and the translations before Process_key acts on them. Node
// requests share one record, mmi_node_request. The one-second tick counts it down, and
// Data_message either matches a reply to it or treats the message as unrelated. Start-up takes two
// MSG_INIT messages, counted in mmi_init_counter, and the second one shows the first screen.
constexpr int TICK_PERIOD = 10;  // ticks of the one-second tick
// Two seconds, at ten ticks a second: how long a pressed Shift waits for its key.
constexpr int SHIFT_TICKS = 20;
constexpr uint16_t PH_REQ_RESET = 3761, PH_REQ_CLEAR = 3760, PH_CLEAR_DB_Q = 3897;
constexpr uint16_t PH_CONFIRM_RESET = 3901, PH_PIN_FOUND = 3893, PH_PIN_MISSING = 3857;
constexpr uint16_t PH_NOT_FOUND = 3756, PH_DENIED_OTHER = 3721, PH_DENIED_IMPROPER = 3719;
constexpr uint16_t PH_DENIED_LOCKED = 2642;  // "Access Denied! Too many attempts."
constexpr uint16_t PH_PROGRAM_ID = 3894;
// Ends a sequence table. Match tests for it after advancing, so it must never equal a real key
// code.
constexpr int END = -999;

// Hidden key sequences (Shift-prefixed keys are key + 128).
const int reset_seq[] = {KEY_ESC, KEY_HOME + 128, KEY_PGDN, KEY_PGUP, KEY_HOME, END};
// Shares its first two keys with reset_seq, so both positions advance together until the third
// key, PgUp here and PgDn there, sets one of them back.
const int clear_db_seq[] = {KEY_ESC,        KEY_HOME + 128, KEY_PGUP, KEY_PGDN,
                            KEY_HOME + 128, KEY_HOME,       END};
// These outlive a single message, because each key of a sequence arrives in a message of its own.
int reset_pos = 0, clear_db_pos = 0, esc_count = 0;

// Counts as the unit when the link is not installed, so the branches that wait for or notify
// another unit are skipped by default.
bool Role_unit() { return mmi_task_link.is_role_unit ? mmi_task_link.is_role_unit() : true; }

// Zero-based connection number. Per-connection parameters are indexed from 1, so callers add one:
// connection 0 uses entry 1.
int Conn() { return mmi_link.uconn ? mmi_link.uconn() : 0; }

int Unit_addr() {
  return mmi_task_link.this_unit_addr ? mmi_task_link.this_unit_addr() : this_unit_addr;
}

// Does no work on the spot. It sends the id to this task, so that Timer_message handles the expiry
// in turn with keys and replies.
void Mmi_timer_expired(int id) { Send_timer_message(id, MMIT_TASK_ID, 1); }

// Shift was pressed but no key followed in time. The flag is dropped, and the posted redraw key
// makes Process_key draw the info line again.
void Shift_timer_expired(int) {
  if (!edit_state.amxshift_pressed) return;
  edit_state.amxshift_pressed = 0;
  Post_key(KEY_REDRAW);
}

// Sends one message from this task, waiting a tick at a time until a buffer is free. Only a
// requested quit ends the wait, and the request is then dropped without notice to the caller.
void Send_request(func_code fc, uint16_t rcvr, const uint8_t* body, int len, uint8_t link) {
  msg_buf* m = nullptr;
  while (!Get_buffer(POOL_TASK, &m)) {
    if (Quit_requested()) return;
    Wait_ticks(1);
  }
  Msg_data_header(m, fc, Task_addr(Unit_addr(), MMIT_TASK_ID), rcvr, 0, Msg_flags(link, 2));
  if (body && len > 0) {
    memcpy(m->body, body, static_cast<size_t>(len));
    m->len = static_cast<uint16_t>(len);
  }
  Route_message(m);
}

// Advances a hidden sequence; true when it completes.
bool Match(const int* seq, int* pos, int key) {
  // The position moves by at most one per key. Keys before the last return false and so still have
  // their normal effect on the screen.
  if (key == seq[*pos]) {
    if (seq[++*pos] == END) {
      *pos = 0;
      return true;
    }
    return false;
  }
  // Shift arrives as a key of its own ahead of the key it modifies, so it must not break a
  // sequence that contains Shift+Home. Any other wrong key starts over, at 1 instead of 0 if it is
  // itself the first key: Esc, Esc, Shift+Home still counts as two matched keys.
  if (key == KEY_SHIFT) return false;
  *pos = key == seq[0] ? 1 : 0;
  return false;
}

// 1 confirms and 2 declines; other keys leave the box open. Returning 0 consumes the key, so
// Process_key does nothing more with it than refresh.
int Reset_answer(int key) {
  if (key == '1') {
    Show_messagebox(0, nullptr, "", "");
    Request_hardware_reset(0);
  } else if (key == '2') {
    Show_messagebox(0, nullptr, "", "");
  }
  return 0;
}

// Works like Reset_answer: 1 closes the box and sends the request, 2 only closes it.
int Clear_db_answer(int key) {
  if (key == '1') {
    Show_messagebox(0, nullptr, "", "");
    Request_clear_database();
  } else if (key == '2') {
    Show_messagebox(0, nullptr, "", "");
  }
  return 0;
}

// With view authorization enabled, the key that wakes the display leads to screen 00-0003, number
// 0 * 10000 + 3. If the screen is not found, the current one stays.
void Goto_view_portal_if_needed() {
  if (!Db_getval(syst_auth_view_enable)) return;
  const int id = Find_screen_moi(3);
  if (id > 0) Show_screen(id);
}

// Returns true when the key ends here.
bool Hidden_sequences(int key) {
  // A completed sequence uses up its last key even when the user's level forbids the question, so
  // that key never reaches the screen. Level 7 means logged out, so the reset question appears for
  // any logged-in user.
  if (Match(reset_seq, &reset_pos, key)) {
    if (User_level() < 7) Show_messagebox(-1, Reset_answer, Get_phrase(PH_CONFIRM_RESET), "");
    return true;
  }
  if (Match(clear_db_seq, &clear_db_pos, key)) {
    // Stricter than the reset: it needs level 0 and the one screen 07-0101.
    if (Screen_number(edit_state.current_screen) == SCR_07_0101 && User_level() == 0)
      Show_messagebox(-1, Clear_db_answer, Get_phrase(PH_CLEAR_DB_Q), "");
    return true;
  }
  if (key == KEY_ESC) {
    // Counts Esc presses in a row. The first three go on as usual, the fourth ends here and the
    // count starts again. A bare Shift leaves the count alone; other keys clear it.
    if (++esc_count == 4) {
      esc_count = 0;
      return true;
    }
  } else if (key != KEY_SHIFT) {
    esc_count = 0;
  }
  // Only level 0 toggles the mode, but the key is consumed and the display refreshed at every
  // level.
  if (mmi_task_link.alt_mode_key && mmi_task_link.alt_mode_key(key)) {
    if (User_level() == 0 && mmi_task_link.toggle_alt_mode) mmi_task_link.toggle_alt_mode();
    lcd_state.refresh_mode = 5;
    return true;
  }
  return false;
}

// While the local menu is open, digits stand for function keys: 1 to 4 give codes 1 to 4, and 5 to
// 8 give 129 to 132, so '6' becomes 129 + 1 = 130. These are the codes Translate_click_key also
// returns for F5 to F8. Left and Right become Previous and Next, which step the screen under the
// menu.
int Local_menu_key(int key) {
  if (key == KEY_LEFT) return KEY_PREV;
  if (key == KEY_RIGHT) return KEY_NEXT;
  if (key >= '1' && key <= '4') return key - '0';
  if (key >= '5' && key <= '8') return 129 + key - '5';
  if (key == '9') return 9;
  return key;
}

void Key_message(int key) {
  // A key that finds the timers stopped only wakes the display; it is not passed on.
  if (!screen_state.mmi_timers_running) {
    Restart_mmi_timers();
    Goto_view_portal_if_needed();
    Refresh_screen();
    return;
  }
  // With the keyboard disabled, a key may answer a waiting box before start-up is complete, or be
  // kept for later if holding is on and there is room. Otherwise it is dropped.
  if (screen_state.keyboard_disabled) {
    if (screen_state.mmi_init_counter < 2 && Box_waits_for_answer())
      edit_state.msgbox.answer(Filter_shift_key(key));
    else if (screen_state.hold_keys && screen_state.held_count < screen_state.HELD_KEYS_MAX)
      screen_state.held_keys[screen_state.held_count++] = {
          key, edit_state.mmi_click_row, edit_state.mmi_click_col, edit_state.mmicode_key};
    return;
  }
  // The filter must come before the sequences, whose tables hold Shift+Home as KEY_HOME + 128.
  key = Filter_shift_key(key);
  Restart_mmi_timers();
  if (Hidden_sequences(key)) {
    Refresh_screen();
    return;
  }
  // Runs after the hidden sequences, which compare the untranslated keys.
  if (Screen_number(edit_state.dialog_screen) == SCR_99_0000) key = Local_menu_key(key);
  if (mmi_task_link.service_mode && mmi_task_link.service_mode()) {
    if (mmi_task_link.svc_mouse) key = mmi_task_link.svc_mouse(key);
  } else {
    key = Translate_click_key(key);
  }
  Process_key(key);
}

// The keys kept while the keyboard rested, now handled as they came.
void Release_held_keys() {
  // The keys are copied and the store emptied before the replay, because Key_message may write to
  // that same store again if a replayed key disables the keyboard. In that case the loop stops and
  // the remaining keys are dropped.
  const int n = screen_state.held_count;
  screen_state_rec::held_key keys[screen_state_rec::HELD_KEYS_MAX];
  std::copy(screen_state.held_keys, screen_state.held_keys + n, keys);
  screen_state.held_count = 0;
  screen_state.hold_keys = 0;
  for (int i = 0; i < n && !screen_state.keyboard_disabled; i++) {
    // A click is only a key code; Translate_click_key reads its position from edit_state, so the
    // position of that moment has to be put back first.
    edit_state.mmi_click_row = keys[i].click_row;
    edit_state.mmi_click_col = keys[i].click_col;
    edit_state.mmicode_key = keys[i].wide;
    Key_message(keys[i].key);
  }
}

// Ends a request that got no answer. Data_message also calls it when no receiver took the message,
// so it need not follow a full countdown.
void Request_timed_out() {
  node_request& r = node_reply_state.mmi_node_request;
  if (r.timeout_phrase) Show_phrase_msg(r.timeout_phrase);
  // A step of a node initialisation has its own failure handling, so the general clean-up below is
  // skipped.
  if (r.action == NODE_ACTION_NEXT) {
    Node_init_step_failed();
    return;
  }
  Set_mmi_comm_flags('*', 0);
  const bool read = r.action == NODE_ACTION_STORE;
  if (r.action == 3) Raise_refresh(4);
  else Raise_refresh(3);
  // The record is released before the failed read is reported and before the waiting writes are
  // flushed, since those writes need it.
  r.pending = 0;
  if (read) Node_read_failed();
  Gn_flush_writes();
}

void One_second_tick() {
  Msg_line_tick();
  node_request& r = node_reply_state.mmi_node_request;
  if (r.pending == 1) {
    // A timeout of 1 expires on this tick, so the 35 set by Set_node_request_timeout runs out on
    // the 35th tick.
    if (r.timeout <= 1) {
      r.timeout = 0;
      Request_timed_out();
    } else {
      r.timeout--;
    }
  } else {
    Gn_flush_writes();  // writes that waited for the request record
    // Counts only while no request is pending. On reaching zero it runs the screen's enter
    // function again; a value of 0 means no repeat is due.
    if (screen_state.mmi_comm_reread_timer > 0 && --screen_state.mmi_comm_reread_timer == 0 &&
        edit_state.current_screen)
      Call_enter_func(edit_state.current_screen->enter_fn);
  }
  // The tick is started anew each time; without this line countdowns and message timeouts would
  // stop.
  Restart_tick_timer(TICK_PERIOD);
}

void Idle_logout() {
  // The logout is put off, not cancelled: the timer gets another full period, in seconds times ten
  // ticks. If the timeout has been set to 0 meanwhile, it is not restarted.
  if (screen_state.keyboard_disabled) {
    const int t = Db_getval(syst_display_idle_timeout);
    if (t) Timer_start(screen_state.mmi_timer_idle, t * 10);
    return;
  }
  screen_state.going_idle = 1;
  // Must be read before the next line overwrites the level with 7, as it decides whether a logout
  // request is sent.
  const bool was_in = Db_getval(syst_auth_level, Conn() + 1) != 7;
  Gl_putval(7, syst_auth_level, Conn() + 1);
  screen_state.going_idle = 0;
  screen_state.g_bScreenWentIdle = 1;
  // Away from the unit, the other side is told of the logout too, but only if someone was logged
  // in. The idle notice goes out either way.
  if (!Role_unit()) {
    if (was_in) Send_logout_request();
    if (mmi_task_link.cancel_alt_mode) mmi_task_link.cancel_alt_mode();
    Stop_idle_timers();
    Send_idle_notice();
  }
}

// Picks the work by comparing the id with the stored timer ids. An id that matches none of them
// does nothing beyond the refresh at the end.
void Timer_message(int id) {
  if (id == screen_state.mmi_timer_normal_id) {
    One_second_tick();
  } else if (id == screen_state.mmi_timer_idle) {
    Idle_logout();
  } else if (id == screen_state.mmi_timer_remote_poll) {
    if (mmi_task_link.hist_disp_request_pages) mmi_task_link.hist_disp_request_pages();
  } else if (id == screen_state.mmi_timer_enter_nav) {
    // A box the put opened waits for the user's key, not for this move.
    if (!Box_waits_for_answer()) Process_key(KEY_DOWN);
  } else if (id == screen_state.mmi_timer_close_dlg_id) {
    End_fld_edit();
    // Goes back to the dialog beneath, if there is a different one; otherwise the dialog closes.
    if (screen_state.prev_dialog_screen &&
        screen_state.prev_dialog_screen != edit_state.dialog_screen)
      Set_dialog_screen(screen_state.prev_dialog_screen, screen_state.prev_dialog_offset);
    else Cancel_dialog_screen();
  } else if (id == screen_state.mmi_timer_key_enable_id) {
    // The flag must be cleared first, because Release_held_keys replays nothing while the keyboard
    // is disabled.
    screen_state.keyboard_disabled = 0;
    Release_held_keys();
  }
  if (screen_state.mmi_timers_running) {
    Raise_refresh(1);
    Refresh_screen();
  }
}

// What a failed reply put on the message line, until the next key: the
// screen's own re-read after it (a rebuilt page reads its node again) says
// no success over it.
char standing_failure[sizeof edit_state.msg_line.text] = "";

// Reports a reply with an error code. Reply_matched has already cleared the pending flag, so the
// final flush finds the record free.
void Reply_failed(const msg_buf* m) {
  node_request& r = node_reply_state.mmi_node_request;
  Log_printf("MMI Bad In: fc=%d #=%d s=%d rc=%d l=%d\n", Fc_wire(m->fc), m->trans, m->sndr,
             m->cmdret, m->len);
  const char* body = reinterpret_cast<const char*>(m->body);
  // The length comes with the message, so it is limited to the body size before the text is
  // copied.
  const int len = m->len < MSG_BODY_SIZE ? m->len : MSG_BODY_SIZE;
  const std::string text(body, static_cast<size_t>(len));
  // Text that starts with "Error" and mentions "timed out" gets the request's timeout phrase;
  // everything else gets its error phrase.
  if (text.rfind("Error", 0) == 0 && text.find("timed out") != std::string::npos)
    Show_phrase_msg(r.timeout_phrase);
  else Show_phrase_msg(r.error_phrase);
  snprintf(standing_failure, sizeof standing_failure, "%s", edit_state.msg_line.text);
  if (r.action == NODE_ACTION_NEXT) Node_init_step_failed();
  else Set_mmi_comm_flags('*', 0);
  if (r.action == NODE_ACTION_STORE) Node_read_failed();
  if (r.action == 3) Raise_refresh(4);
  Gn_flush_writes();
}

// Finishes the pending request: a bad return code goes to Reply_failed, and otherwise the action
// decides who receives the data.
void Reply_matched(const msg_buf* m) {
  node_request& r = node_reply_state.mmi_node_request;
  if (Role_unit()) Wait_ticks(5);
  r.pending = 0;
  Set_msg_timeout(0);
  // 0, 32 and 48 count as success; any other code is a failure.
  if (m->cmdret != 32 && m->cmdret != 48 && m->cmdret != 0) {
    Reply_failed(m);
    return;
  }
  // The re-read after a failure also succeeds in its own right, and its success phrase would
  // otherwise replace the failure the user still has to see.
  if (standing_failure[0] && r.action == NODE_ACTION_STORE) Show_msg(standing_failure);
  else if (r.success_phrase) Show_phrase_msg(r.success_phrase);
  Set_mmi_comm_flags(0, node_reply_state.mmi_comm_run_enter);
  if (r.action == 1) {
    // Starts the countdown in One_second_tick: with 5, the enter function runs again on the fifth
    // tick without a pending request.
    screen_state.mmi_comm_reread_timer = r.reread;
    if (m->fc == FC_SV) Store_octl_reply(PT_SV, m);
    if (m->fc == FC_RT) Store_octl_reply(PT_RT, m);
    if (m->fc == FC_ZMX) Store_octl_reply(PT_ZMX, m);
    if (m->fc == DB_LOCAL_TO_JX) Raise_refresh(4);
    Node_init_upload_answer(m);
    Node_read_answered(m);
  } else if (r.action == NODE_ACTION_NEXT) {
    Node_init_answer(m);
  } else if (r.action == 3) {
    Raise_refresh(4);
  }
  Gn_flush_writes();
}

// The node-type phrase of a request no receiver took: the node types' own
// codes and the commissioning (service-pin) requests and replies, which only
// this task sends and receives.
int Node_type_phrase(func_code fc) {
  switch (fc) {
    case FC_PIN_DM: return 909;
    case FC_PIN_CT: return 759;
    case FC_PIN_DC: return 858;
    case FC_PIN_CR:
    case FC_CR: return 465;
    case FC_GN:
    case FC_PIN_GN_GT440A:
    case FC_PIN_GN_GT4412:
    case FC_PIN_GN_LENNOX:
    case FC_PIN_GN_MUNTERS: return 1420;
    case FC_PIN_CM: return 3434;
    case FC_EM:
    case FC_PIN_EM: return 3528;
    case FC_PIN_HV: return 3562;
    case FC_PIN_LP: return 2600;
    case FC_SV: return 1131;
    case FC_RT: return 2874;
    // Not a node type: Data_message then chooses a phrase by function code, or shows none of its
    // own.
    default: return 0;
  }
}

int Program_id_answer(int key) {
  if (key == '2') {
    msg_buf* m = nullptr;
    if (Get_buffer(POOL_TASK, &m)) {
      // Carries the transaction number of the stored request, so the acceptance refers to that
      // exchange.
      Msg_data_header(m, FC_PROGRAM_ID_ACCEPT, Task_addr(Unit_addr(), MMIT_TASK_ID),
                      Task_addr(this_QX_addr, IOID_TASK_ID),
                      node_reply_state.mmi_node_request.trans, Msg_flags(this_QX_connport, 2));
      Route_message(m);
    }
    node_reply_state.mmi_node_request.pending = 0;
  }
  // Both digits close the box; other keys leave it open.
  if (key == '1' || key == '2') {
    Show_messagebox(0, nullptr, "", "");
    Set_msg_timeout(3);
  }
  return 0;
}

// Shows two 8-byte ids from the body, each first as decimals and then as characters, with a space
// for each unprintable byte. A byte 65 appears as "65 " and later as "A". The longest result is 8
// * 4 + 8 characters plus the terminator, 41 of the 64 available.
void Program_id_box(const msg_buf* m) {
  char ids[2][64];
  for (int k = 0; k < 2; k++) {
    const uint8_t* b = m->body + 8 * k;
    char* o = ids[k];
    int n = 0;
    for (int i = 0; i < 8; i++) n += snprintf(o + n, 64 - static_cast<size_t>(n), "%d ", b[i]);
    for (int i = 0; i < 8; i++)
      o[n++] = (b[i] >= 0x20 && b[i] < 0x7F) ? static_cast<char>(b[i]) : ' ';
    o[n] = '\0';
  }
  char text[256];
  Phrase_format(text, sizeof text, Get_phrase(PH_PROGRAM_ID), ids[0], ids[1]);
  Show_messagebox(-1, Program_id_answer, text, "");
}

// Takes the messages that answer no pending request. Cases that return are finished; those that
// break are written to the log as ignored.
void Other_data(const msg_buf* m) {
  const int len = m->len < MSG_BODY_SIZE ? m->len : MSG_BODY_SIZE;
  switch (m->fc) {
    case MSG_HIST_PAGE:
    case MSG_HIST_SAMPLES:
      if (mmi_task_link.hist_disp_receive) mmi_task_link.hist_disp_receive(const_cast<msg_buf*>(m));
      return;
    case DB_SAVE_PARAMS:
    case DB_LOAD_PARAMS: {
      // The high byte of a task address is the unit, so this names the sender only when it is
      // another unit.
      if ((m->sndr >> 8) != Unit_addr()) Log_printf("On remote unit %d:\n", m->sndr >> 8);
      if (len > 0)
        Log_printf(
            "%s\n",
            std::string(reinterpret_cast<const char*>(m->body), static_cast<size_t>(len)).c_str());
      else Log_printf("(no result message)\n");
      return;
    }
    case FC_PROGRAM_ID_MISMATCH: Program_id_box(m); return;
    case FC_PARAM_STATUS:
      // A refused write of the account level: 14 bytes long, with the parameter number in the
      // first four, low byte first. It is reported only where the user can see its effect, on
      // screen 05-0101 or in the login dialog.
      if (!Role_unit() && len == 14 && m->cmdret &&
          (m->body[0] | m->body[1] << 8 | m->body[2] << 16 | m->body[3] << 24) ==
              syst_auth_acct_level) {
        const int32_t shown = Screen_number(edit_state.current_screen);
        if (shown == SCR_05_0101 || Dialog_number() == SCR_99_0002) {
          Show_phrase_msg(PH_DENIED_OTHER);
          Raise_refresh(4);
        }
        return;
      }
      // Here the parameter number is in bytes 2 and 3, low byte first: 0x34, 0x12 reads as 0x1234.
      if (!Role_unit() && len >= 4 && m->cmdret &&
          (m->body[2] | m->body[3] << 8) == syst_auth_login_request) {
        // The unit refused this window's login, and says why.
        Show_phrase_msg(m->cmdret == LINK_LOGIN_LOCKED       ? PH_DENIED_LOCKED
                        : m->cmdret == LINK_LOGIN_OTHER_USER ? PH_DENIED_OTHER
                                                             : PH_DENIED_IMPROPER);
        Raise_refresh(4);
        return;
      }
      break;
    case FC_RESET_NOTICE:
      if (mmi_task_link.cancel_alt_mode) mmi_task_link.cancel_alt_mode();
      return;
    case FC_BUSY_NOTICE: {
      screen_state.keyboard_disabled = 1;
      if (!screen_state.mmi_timers_running) Restart_mmi_timers();
      // The first byte is a signed box mode and the rest is the text. An empty body gives mode -1
      // and no text.
      const int mode = len > 0 ? static_cast<int8_t>(m->body[0]) : -1;
      std::string text(len > 1 ? reinterpret_cast<const char*>(m->body + 1) : "",
                       len > 1 ? static_cast<size_t>(len - 1) : 0);
      // Cuts the text at its first zero byte, as the body may be longer than the string in it.
      text = text.c_str();
      // Mode 0 would close the box instead of opening it, so it is replaced by -1.
      Show_messagebox(mode ? mode : -1, nullptr, text.c_str(), "");
      return;
    }
    case FC_BUSY_END:
      screen_state.keyboard_disabled = 0;
      Show_messagebox(0, nullptr, "", "");
      return;
    default: break;
  }
  Log_printf("MMI ignore: fc=%d #=%d s=%d rc=%d, l=%d\n", Fc_wire(m->fc), m->trans, m->sndr,
             m->cmdret, m->len);
}

// A reply belongs to the pending request only if function code, receiver, sender and transaction
// number all agree. A late answer to an earlier request therefore goes to Other_data and cannot
// complete the current one.
void Data_message(const msg_buf* m) {
  node_request& r = node_reply_state.mmi_node_request;
  // Nobody took the message, so the request ends now instead of waiting for its countdown.
  if (m->cmdret == RET_NO_RECEIVER && r.pending) {
    const int np = Node_type_phrase(m->fc);
    if (np) Show_phrase_msg_phrase(PH_NOT_FOUND, np);
    else if (m->fc == FC_PARAM_STATUS || m->fc == LOCAL_TO_JX || m->fc == DB_SAVE_PARAMS ||
             m->fc == DB_LOAD_PARAMS)
      Show_phrase_msg(3751);
    else if (m->fc == FC_ZMX) Show_phrase_msg(3748);
    Request_timed_out();
  } else if (r.pending && m->fc == r.fc && m->rcvr == r.receiver && m->sndr == r.sender &&
             m->trans == r.trans) {
    Reply_matched(m);
  } else {
    Other_data(m);
  }
  Raise_refresh(3);
  Refresh_screen();
}

}  // namespace

// Works in two stages: before start-up only the Shift timer is created, later the rest. A negative
// id marks a timer not yet created, so a repeated call does not create one twice.
void Create_mmi_timers() {
  if (screen_state.mmi_init_counter == 0) {
    if (screen_state.mmi_timer_shift < 0)
      Timer_create(&screen_state.mmi_timer_shift, 0, Shift_timer_expired);
    return;
  }
  for (int* t : {&screen_state.mmi_timer_normal_id, &screen_state.mmi_timer_idle,
                 &screen_state.mmi_timer_remote_poll, &screen_state.mmi_timer_enter_nav,
                 &screen_state.mmi_timer_close_dlg_id, &screen_state.mmi_timer_key_enable_id})
    if (*t < 0) Timer_create(t, 0, Mmi_timer_expired);
  Restart_mmi_timers();
}

void Restart_mmi_timers() {
  // The idle logout runs in both roles when a timeout is set.
  const int idle = Db_getval(syst_display_idle_timeout);
  // The timeout is in seconds and the timer in ticks, so 60 becomes 600. Each handled key comes
  // through here and begins the idle period again.
  if (idle && screen_state.mmi_timer_idle >= 0) Timer_start(screen_state.mmi_timer_idle, idle * 10);
  Restart_tick_timer(static_cast<int>(Ms_to_ticks(1000)));
  screen_state.mmi_timers_running = 1;
}

// Starting a timer with 0 stops it. With view authorization enabled, the view code must also be
// entered again afterwards.
void Stop_idle_timers() {
  if (screen_state.mmi_timer_idle >= 0) Timer_start(screen_state.mmi_timer_idle, 0);
  Stop_enter_nav_timer();
  if (Db_getval(syst_auth_view_enable)) {
    Gl_putval(0, syst_auth_view_validated);
    screen_state.view_code_entered = 0;
  }
}

// Turns Shift followed by a key into one code. It changes state, so each key may pass through it
// only once.
int Filter_shift_key(int key) {
  if (edit_state.amxshift_pressed) {
    edit_state.amxshift_pressed = 0;
    if (screen_state.mmi_timer_shift >= 0) Timer_start(screen_state.mmi_timer_shift, 0);
    Draw_info_line();
    // Adds 128 within one byte: 1 becomes 129, and 130 wraps round to 2.
    return (key + 128) % 256;
  }
  if (key == KEY_SHIFT) {
    edit_state.amxshift_pressed = 1;
    if (screen_state.mmi_timer_shift >= 0) Timer_start(screen_state.mmi_timer_shift, SHIFT_TICKS);
  }
  // Shift itself is passed on, and Process_key then draws the info line with the new state.
  return key;
}

void Start_mmi() {
  // The first call prepares names, clock output and the Shift timer, then returns; the screen has
  // to wait for the second call.
  if (screen_state.mmi_init_counter == 0) {
    Init_moi_names();
    edit_state.popup_list = popup_list_rec{};
    date_time dt;
    Get_date_time(&dt);
    Log_printf("Bootup time:  %02d/%02d/%02d%02d  %02d:%02d:%02d\n", dt.month, dt.day, dt.century,
               dt.year, dt.hour, dt.minute, dt.second);
    Create_mmi_timers();
    if (mmi_task_link.make_service_code) mmi_task_link.make_service_code();
    screen_state.mmi_init_counter = 1;
    screen_state.view_code_entered = 0;
    return;
  }
  Reset_cur_dim();
  edit_state.msg_line = msg_line_rec{};
  End_fld_edit();
  Create_mmi_timers();
  screen_state.keyboard_disabled = 0;
  // From here Mmi_task ignores further MSG_INIT messages, and Key_message no longer lets keys
  // answer a box while the keyboard is disabled.
  screen_state.mmi_init_counter = 2;
  Gl_putval(this_compile_ver, syst_uconn_vals, Conn() + 1, 1);
  if (!Role_unit() && mmi_task_link.load_text_update) mmi_task_link.load_text_update();
  Select_color_tables(Db_getval(syst_use_alt_colors));
  Goto_start_screen();
  Refresh_screen();
}

// Owns the message: it is freed once, after the handler returns, so handlers must not free it
// themselves. A call without a message only notes that the task ran.
void Mmi_task(msg_buf* msg) {
  Note_task_run(MMIT_TASK_ID);
  if (!msg) return;
  switch (msg->kind) {
    case MSG_INIT:
      if (screen_state.mmi_init_counter < 2) Start_mmi();
      break;
    case MSG_TIMER: Timer_message(msg->timer); break;
    case MSG_KEY:
      // A key means the user has moved on, so an earlier failure no longer holds back success
      // phrases.
      standing_failure[0] = '\0';
      Key_message(msg->word2 & 0xFF);
      break;
    case MSG_DATA: Data_message(msg); break;
    default: break;
  }
  Free_buffer(msg, MMIT_TASK_ID);
}

// Only 'A' and 'B' travel as a one-byte body; any other argument, such as the 0 from Reset_answer,
// sends an empty one. Away from the unit, the top line names the request and the task pauses two
// seconds before sending.
void Request_hardware_reset(int arg) {
  if (!Role_unit()) {
    snprintf(screen_state.top_line_msg, sizeof screen_state.top_line_msg, "%s",
             Get_phrase(PH_REQ_RESET));
    if (mmi_task_link.cancel_alt_mode) mmi_task_link.cancel_alt_mode();
    Wait_ticks(20);
  }
  const uint8_t body = static_cast<uint8_t>(arg);
  Send_request(FC_DB_RESET, Task_addr(this_QX_addr, DBIF_TASK_ID), &body,
               (arg == 'A' || arg == 'B') ? 1 : 0, this_QX_connport);
}

void Request_clear_database() {
  if (!Role_unit()) {
    snprintf(screen_state.top_line_msg, sizeof screen_state.top_line_msg, "%s",
             Get_phrase(PH_REQ_CLEAR));
    if (mmi_task_link.cancel_alt_mode) mmi_task_link.cancel_alt_mode();
    Wait_ticks(20);
  }
  Send_request(FC_DB_CLEAR, Task_addr(this_QX_addr, DBIF_TASK_ID), nullptr, 0, this_QX_connport);
}

void Reset_to_main_screen() {
  Go_main_screen();
  End_fld_edit();
  Refresh_screen();
}

void Start_remote_poll_timer() {
  if (screen_state.mmi_timer_remote_poll >= 0) Timer_start(screen_state.mmi_timer_remote_poll, 10);
}

void Stop_remote_poll_timer() {
  if (screen_state.mmi_timer_remote_poll >= 0) Timer_start(screen_state.mmi_timer_remote_poll, 0);
}

// In one-second ticks, so about 35 seconds.
void Set_node_request_timeout() { node_reply_state.mmi_node_request.timeout = 35; }

void Send_idle_notice() {
  Send_request(TELVIO_IDLE_NOTIFICATION, Task_addr(Unit_addr(), DBIF_TASK_ID), nullptr, 0, 0);
}

// Asks the unit to write level 7 into this connection's entry of syst_auth_level. The local write
// in Idle_logout is separate from this.
void Send_logout_request() {
  constexpr uint8_t LOGGED_OUT = 7;
  uint8_t b[PV_VALUE + 1] = {};
  b[PV_FORM] = FORM_BYTE;
  const uint16_t pnum = syst_auth_level, entry = static_cast<uint16_t>(Conn() + 1);
  memcpy(b + PV_PNUM, &pnum, 2);
  memcpy(b + PV_INDEX, &entry, 2);
  // The buffer is PV_VALUE + 1 bytes long, just enough for a one-byte value, which is what
  // FORM_BYTE announces.
  b[PV_VALUE] = LOGGED_OUT;
  Send_request(FC_PARAM_STATUS, Task_addr(this_QX_addr, DBIF_TASK_ID), b, sizeof b,
               this_QX_connport);
}

void Node_pin_result(int found, int, int, const uint8_t*) {
  Show_messagebox(0, nullptr, "", "");
  // The search box is closed and the screen refreshed before the result box opens.
  Refresh_screen();
  Show_messagebox(-1, Close_box_on_digit, Get_phrase(found ? PH_PIN_FOUND : PH_PIN_MISSING), "");
  // Without an answering node nothing is stored: the configured address stays.
  Raise_refresh(4);
}

void Mmi_install_task() {
  Set_task_procedure(ROW_MMIT, Mmi_task);
  Audit_install();
  Install_engine_links();
  util_link.mmi_init_counter = [] { return static_cast<int>(screen_state.mmi_init_counter); };
  util_link.clear_lcd = Clear_lcd;
  util_link.redraw = [] {
    Raise_refresh(5);
    Refresh_screen();
  };
  util_link.show_messagebox = [](int mode, bool (*key_hook)(int), const char* text, const char*) {
    // A lambda without captures cannot carry key_hook, so a static holds it. It keeps one hook at
    // a time: a later box replaces the earlier one's.
    static bool (*hook)(int) = nullptr;
    hook = key_hook;
    box_answer_fn answer = nullptr;
    // Without a hook the box gets no answer function at all, not one that would call a null
    // pointer.
    if (hook)
      answer = [](int k) {
        hook(k);
        return 0;  // the box's key is consumed
      };
    Show_messagebox(mode, answer, text, "");
  };
  util_link.erase_messagebox = [] { edit_state.erase_messagebox = 1; };
  mmi_end_fld_edit = End_fld_edit;
  Node_init_screen_install();
  lcd_screen_number = [] { return Screen_number(edit_state.current_screen); };
}
