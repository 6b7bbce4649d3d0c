// Login and access checks: the two numbers of the authorization screen and
// the F2 dialog, the logout, the supervisor gates and the view code. Only the
// unit checks a login; a remote window sends the numbers to it.
#include "Mmi/act/login.h"

#include <cstring>

#include "Database/engine/db.h"
#include "Database/engine/dim_sizes.h"
#include "Database/engine/put_origin.h"
#include "Database/hooks/hooks.h"
#include "Database/pnums.h"
#include "Mmi/act/act_common.h"
#include "Mmi/core/fld_value.h"
#include "Mmi/core/keys.h"
#include "Mmi/core/mmi_task.h"
#include "Mmi/core/msg_line.h"
#include "Mmi/core/refresh.h"
#include "Mmi/core/screen_lists.h"
#include "Mmi/core/screen_state.h"
#include "Mmi/draw/redraw.h"
#include "Mmi/edit/audit_trail.h"
#include "Mmi/edit/key_codes.h"
#include "Mmi/edit/msg_show.h"
#include "Mmi/mmi_ids.h"
#include "Mmi/objects/moi.h"
#include "platform/clock.h"
#include "platform/log.h"
#include "slib/ktimer.h"
#include "slib/msgbuf.h"
#include "slib/pc_link_msgs.h"
#include "slib/router.h"
#include "slib/task_ids.h"
#include "slib/tasks.h"
#include "slib/util.h"

int64_t (*login_clock)() = Host_secs;

namespace {

constexpr int LEVELS = 7, ACCOUNTS = 66;
constexpr int32_t LOGGED_OUT = 7;
constexpr int32_t VIEW_PORTAL = 3;
constexpr int PH_LOCKED_OUT = FPH_Access_Denied_Too_many_attempts;

constexpr int NODES = 256;
constexpr int KEYPAD_UCONN = 1;

login_record records[DIM_UCONN + 1];
login_record node_records[NODES];
int request_results[DIM_UCONN + 1];

// The link's shared budget: the times of its latest failures (a ring) and
// the end of its lock-out.
struct link_budget {
  int64_t failed_at[LINK_LOGIN_MAX_FAILURES];
  int count;  // failures in the ring, up to its size
  int next;   // where the next failure goes
  int64_t locked_until;
};
link_budget budget;

login_record* Record(int u) { return u >= 1 && u <= DIM_UCONN ? &records[u] : nullptr; }
login_record* Node_record(int node) {
  return node >= 0 && node < NODES ? &node_records[node] : nullptr;
}

int This_uconn() { return mmi_link.uconn ? mmi_link.uconn() + 1 : 1; }

// A failure of one of the two checks: counted; the fifth in a row locks.
// True when this failure started a lock-out.
bool Count_failure(uint8_t* failures, int64_t* until, int64_t now) {
  if (*failures < 255) ++*failures;
  if (*failures < LOGIN_MAX_FAILURES) return false;
  *failures = 0;
  *until = now + LOGIN_LOCK_SECS;
  return true;
}

// Locked at now; a lock-out that has run out is cleared.
bool Locked(int64_t* until, int64_t now) {
  if (*until == 0) return false;
  if (now < *until) return true;
  *until = 0;
  return false;
}

// An audit entry of one phrase, written at once; the field's own capture
// (which would show what was typed) is dropped.
void Audit_only(int phrase) {
  Audit_phrase(phrase, 0, nullptr);
  edit_state.audit_mode = 0;
}

// The F2 dialog closes at once and the keyboard rests for a second; keys
// that come meanwhile are handled after it (none is lost).
void Close_auth_dialog_soon() {
  if (Dialog_number() != SCR_99_0002) return;
  screen_state.keyboard_disabled = 1;
  screen_state.hold_keys = 1;
  Timer_start(screen_state.mmi_timer_close_dlg_id, 1);
  Timer_start(screen_state.mmi_timer_key_enable_id, 10);
}

void Clear_typed_numbers() {
  screen_state.lists.auth_code_entered[1] = 0;
  screen_state.lists.auth_code_entered[2] = 0;
}

void Put_u16(uint8_t* p, int32_t v) {
  const uint16_t w = static_cast<uint16_t>(v);
  std::memcpy(p, &w, 2);
}

// The remote window's request: the two numbers in the login-request record
// of this connection, to the unit's database interface.
void Send_login_request(int32_t code, int32_t account) {
  msg_buf* m = Take_request_buffer("Login request", FC_PARAM_STATUS, this_QX_addr, DBIF_TASK_ID, 0);
  if (!m) return;
  m->cmdret = CMD_WRITE;
  std::memset(m->body, 0, 20);
  m->body[PV_FORM] = FORM_RAW;
  Put_u16(m->body + PV_PNUM, syst_auth_login_request);
  Put_u16(m->body + PV_INDEX, This_uconn());
  std::memcpy(m->body + PV_VALUE, &code, 4);
  m->body[PV_VALUE + 4] = static_cast<uint8_t>(account);
  m->len = 20;
  Route_message(m);
}

// The unit's check of a request stored by a remote window's connection; its
// outcome is kept for the answer (one refused before the check counts as a
// lock-out).
void Check_login_request(int uconn, int32_t code, int32_t account) {
  if (uconn < 1 || uconn > DIM_UCONN) return;
  request_results[uconn] = LOGIN_LOCKED;
  request_results[uconn] = Attempt_login(uconn, code, account, login_clock());
}

// Whether any level's list holds the account (compared as a byte).
bool Account_listed(int32_t account) {
  if (account == 0) return false;
  for (int i = 1; i <= LEVELS; ++i)
    for (int j = 1; j <= ACCOUNTS; ++j)
      if (Db_getval(syst_acct_codes, i, j) == static_cast<uint8_t>(account)) return true;
  return false;
}

// A refused attempt: counted and audited; the one that starts a lock-out is
// logged and audited too (never with the numbers typed). who: "connection"
// or "node", id its number.
void Refuse_attempt(uint8_t* failures, int64_t* until, int64_t now, const char* what,
                    const char* who, int id) {
  const bool locked = Count_failure(failures, until, now);
  Audit_only(MPH_Access_Denied_Improper_autho_ETC);
  if (!locked) return;
  Log_printf("%s of %s %d refused for %d s after %d failures\n", what, who, id,
             static_cast<int>(LOGIN_LOCK_SECS), LOGIN_MAX_FAILURES);
  Audit_only(PH_LOCKED_OUT);
}

// A failed link login at now: the one that spends the budget (its oldest
// failure still inside the window) locks every link login out, with one
// line.
void Count_link_failure(int64_t now) {
  link_budget& b = budget;
  b.failed_at[b.next] = now;
  b.next = (b.next + 1) % LINK_LOGIN_MAX_FAILURES;
  if (b.count < LINK_LOGIN_MAX_FAILURES) ++b.count;
  // With the ring full, next holds the oldest of the last failures.
  if (b.count < LINK_LOGIN_MAX_FAILURES || now - b.failed_at[b.next] >= LINK_LOGIN_WINDOW_SECS)
    return;
  b.count = 0;
  b.locked_until = now + LOGIN_LOCK_SECS;
  Log_printf("Link logins of every node refused for %d s after %d failures within %d s\n",
             static_cast<int>(LOGIN_LOCK_SECS), LINK_LOGIN_MAX_FAILURES,
             static_cast<int>(LINK_LOGIN_WINDOW_SECS));
}

}  // namespace

bool Link_logins_locked(int64_t now) { return Locked(&budget.locked_until, now); }

const login_record* Login_record(int uconn) { return Record(uconn); }

const login_record* Node_login_record(int node) { return Node_record(node); }

bool Login_locked(int uconn, int64_t now) {
  login_record* r = Record(uconn);
  return r && Locked(&r->locked_until, now);
}

void Reset_login_records() {
  std::memset(records, 0, sizeof records);
  std::memset(node_records, 0, sizeof node_records);
  std::memset(request_results, 0, sizeof request_results);
  budget = {};
}

int Login_request_result(int uconn) {
  return uconn >= 1 && uconn <= DIM_UCONN ? request_results[uconn] : LOGIN_IMPROPER;
}

int32_t Verify_auth_code(int32_t code, int32_t account) {
  if (code == 0 || account == 0) return 0;
  for (int i = 1; i <= LEVELS; ++i) {
    if (Db_getval(syst_auth_codes, i) != code) continue;
    for (int j = 1; j <= ACCOUNTS; ++j)
      if (Db_getval(syst_acct_codes, i, j) == static_cast<uint8_t>(account)) return i * 256 + j;
  }
  return 0;
}

int Attempt_login(int uconn, int32_t code, int32_t account, int64_t now) {
  login_record* r = Record(uconn);
  if (!r) return LOGIN_IMPROPER;
  const Put_origin_scope unit(ORIGIN_PROGRAM, 0);
  const bool link = uconn != KEYPAD_UCONN;
  if (Locked(&r->locked_until, now) || (link && Link_logins_locked(now))) {
    Gl_putval(LOGGED_OUT, syst_auth_level, uconn);
    Audit_only(PH_LOCKED_OUT);
    return LOGIN_LOCKED;
  }
  const int32_t level_code = Verify_auth_code(code, account);
  if (level_code == 0) {
    Gl_putval(LOGGED_OUT, syst_auth_level, uconn);
    Refuse_attempt(&r->failures, &r->locked_until, now, "Logins", "connection", uconn);
    if (link) Count_link_failure(now);
    return Account_listed(account) ? LOGIN_IMPROPER : LOGIN_UNKNOWN_ACCOUNT;
  }
  const int other = First_active_uconn();
  if (other != 0 && other != uconn) {
    Gl_putval(LOGGED_OUT, syst_auth_level, uconn);
    return LOGIN_OTHER_USER;
  }
  r->failures = 0;
  Gl_putval(level_code, syst_auth_acct_level, uconn);
  return LOGIN_ACCEPTED;
}

int Attempt_node_login(int node, int32_t code, int32_t account, int64_t now, int32_t* level_code) {
  *level_code = 0;
  login_record* r = Node_record(node);
  if (!r) return LOGIN_IMPROPER;
  const Put_origin_scope unit(ORIGIN_PROGRAM, 0);
  if (Locked(&r->locked_until, now) || Link_logins_locked(now)) {
    Audit_only(PH_LOCKED_OUT);
    return LOGIN_LOCKED;
  }
  const int32_t found = Verify_auth_code(code, account);
  if (found == 0) {
    Refuse_attempt(&r->failures, &r->locked_until, now, "Logins", "node", node);
    Count_link_failure(now);
    return LOGIN_IMPROPER;
  }
  r->failures = 0;
  *level_code = found;
  return LOGIN_ACCEPTED;
}

int Attempt_view_code(int uconn, int32_t code, int64_t now) {
  login_record* r = Record(uconn);
  if (!r) return LOGIN_IMPROPER;
  if (Locked(&r->view_locked_until, now)) {
    Audit_only(PH_LOCKED_OUT);
    return LOGIN_LOCKED;
  }
  const int32_t stored = Db_getval(syst_auth_view_password);
  if (stored != 0 && code == stored) {
    r->view_failures = 0;
    const Put_origin_scope unit(ORIGIN_PROGRAM, 0);
    Gl_putval(1, syst_auth_view_validated);
    Audit_only(FPH_User_viewing_system);
    return LOGIN_ACCEPTED;
  }
  Refuse_attempt(&r->view_failures, &r->view_locked_until, now, "View codes", "connection", uconn);
  return LOGIN_IMPROPER;
}

void Login_install() { hook_link.login_request = Check_login_request; }

// The two number fields and the "Yes" line of 05-0101 and 99-0002.
// While the numbers are typed, row 23 keeps what it shows (the reason a
// refused edit opened the dialog) until both are in and the login is decided.
void Check_auth_code_entered(int) {
  edit_state.audit_mode = 0;  // the typed numbers are never written to the audit trail
  const v_fld* f = edit_state.global_v_fld;
  const int o = f ? f->o : 0;
  if (o == 1 || o == 2) screen_state.lists.auth_code_entered[o] = edit_state.fld_val_buf.value;
  else Show_msg("");
  if (screen_state.lists.auth_code_entered[1] == 0 ||
      screen_state.lists.auth_code_entered[2] == 0) {
    Move_cursor(o == 1 ? 3 : 1);
    return;
  }
  Show_msg("");
  const int32_t code = screen_state.lists.auth_code_entered[1],
                account = screen_state.lists.auth_code_entered[2];
  Clear_typed_numbers();
  if (unit_type == JX) {
    // One login at a time: the unit's levels reach this window, so a login
    // the unit would refuse for another connection is not sent.
    const int other = First_active_uconn();
    if (other != 0 && other != This_uconn()) {
      Show_phrase_msg(MPH_Access_Denied_Other_user_aut_ETC);
      Raise_refresh(4);
      return;
    }
    Close_auth_dialog_soon();
    Show_phrase_msg(FPH_Wait_sending_request_to_Velkor);
    Send_login_request(code, account);
    return;
  }
  const int u = This_uconn();
  switch (Attempt_login(u, code, account, login_clock())) {
    case LOGIN_ACCEPTED:
      Show_phrase_msg(MPH_Access_accepted);
      Raise_refresh(4);
      Close_auth_dialog_soon();
      if (Screen_number(edit_state.current_screen) == VIEW_PORTAL) {
        const Put_origin_scope unit(ORIGIN_PROGRAM, 0);
        Gl_putval(1, syst_auth_view_validated);
        Goto_start_screen();
        Raise_refresh(5);
      }
      return;
    case LOGIN_OTHER_USER: Show_phrase_msg(MPH_Access_Denied_Other_user_aut_ETC); break;
    case LOGIN_LOCKED: Show_phrase_msg(PH_LOCKED_OUT); break;
    default: Show_phrase_msg(MPH_Access_Denied_Improper_autho_ETC); break;
  }
  Raise_refresh(4);
}

// The "Log Out" line.
void Put_auth_level_as_view_only(int) {
  Show_msg("");
  Clear_typed_numbers();
  Gl_putval(LOGGED_OUT, syst_auth_level, This_uconn());
  if (unit_type == JX) Send_logout_request();  // the unit logs this connection out
  Raise_refresh(4);
  Close_auth_dialog_soon();
  if (Db_getval(syst_auth_view_enable)) {
    Gl_putval(0, syst_auth_view_validated);
    screen_state.view_code_entered = 0;
    Go_main_screen();
  }
}

namespace {
// A gate refuses the jump of the field's Enter.
void Refuse_jump() {
  if (edit_state.global_v_fld) edit_state.global_v_fld->enter = 0;
  Deny_and_ask_login(MPH_Access_Denied_Improper_autho_ETC);
}
}  // namespace

void Is_user_supervisor(int) {
  if (User_level() != 0) Refuse_jump();
}

void Goto_alarm_email_recips(int) {
  if (User_level() != 0) {
    Refuse_jump();
    return;
  }
  if (edit_state.global_v_fld)
    edit_state.global_v_fld->enter = static_cast<uint16_t>(Find_screen_moi(SCR_08_0600));
}

// The view code typed on 00-0003.
void Check_view_code_entered(int) {
  edit_state.audit_mode = 0;
  screen_state.view_code_entered = edit_state.fld_val_buf.value;
  if (Attempt_view_code(This_uconn(), screen_state.view_code_entered, login_clock()) ==
      LOGIN_ACCEPTED) {
    screen_state.view_code_entered = 0;
    Goto_start_screen();
    Raise_refresh(5);
    return;
  }
  screen_state.view_code_entered = 0;
  Show_phrase_msg(Login_locked(This_uconn(), login_clock()) ? PH_LOCKED_OUT
                                                            : MPH_Access_Denied_Improper_autho_ETC);
  Raise_refresh(4);
}

// Entering 05-0101, 99-0002 or 00-0003: nothing typed before is kept.
void Init_login_screen(int) {
  Clear_typed_numbers();
  screen_state.view_code_entered = 0;
}
