// The alarm log screens' actions: choosing the view and the alarm detailed,
// acknowledging one alarm or all of them, clearing acknowledged alarms and
// whole logs, the test alarm, printing the network list and the suspension
// of a rack's or circuit's alarms.
#include <algorithm>
#include <cstdint>
#include <cstdio>

#include "Database/dimkinds.h"
#include "Database/engine/db.h"
#include "Database/engine/dim_sizes.h"
#include "Database/engine/index_codes.h"
#include "Database/pnums.h"
#include "Mmi/act/act_common.h"
#include "Mmi/act/alarm_act.h"
#include "Mmi/core/fld_value.h"
#include "Mmi/core/keys.h"
#include "Mmi/core/msg_line.h"
#include "Mmi/core/refresh.h"
#include "Mmi/core/scr_fn.h"
#include "Mmi/core/screen_state.h"
#include "Mmi/draw/redraw.h"
#include "Mmi/edit/audit_trail.h"
#include "Mmi/edit/edit_state.h"
#include "Mmi/edit/msg_show.h"
#include "Mmi/edit/msgbox.h"
#include "Mmi/mmi_ids.h"
#include "Mmi/text/phrases.h"
#include "alarms/alarm_actions.h"
#include "alarms/alarm_lines.h"
#include "alarms/alarm_log.h"
#include "alarms/alarm_notify.h"
#include "alarms/alarm_text.h"
#include "slib/phrase.h"
#include "slib/router.h"
#include "slib/task_ids.h"
#include "slib/util.h"

namespace {

constexpr int VIEW_ACKED = 254, VIEW_CLEARED = 255;
constexpr int NOBODY = 7;  // user level of a connection nobody is logged in on
constexpr int BOX_SECS = 3;
constexpr int KEY_YES = '1', KEY_NO = '2';

int Uconn() { return (mmi_link.uconn ? mmi_link.uconn() : 0) + 1; }
// Level x 256 + account of the user of this program's connection.
int32_t Account_code() { return Db_getval(syst_auth_acct_level, Uconn()) & 0xFFFF; }
int Shown() { return Screen_number(edit_state.current_screen); }

// The row a list field stands for on the page shown, as its value reads it.
int32_t Shown_row() { return Fld_row(); }

// Whether log position p (0..99) belongs to the view: the whole clear time
// and the whole acknowledgement are tested, so no row is skipped whose low
// byte happens to be 0.
bool In_view(int p, int32_t view) {
  const int e = p + 1;
  if (view == VIEW_CLEARED) return Db_getval(alog_secs_cleared, e) != 0;
  if (Db_getval(alog_status, e) == 0) return false;
  const bool acked = Db_getval(alog_acknowledge, e) != 0;
  return view == VIEW_ACKED ? acked : !acked;
}

void Send_ack_805(int p) {
  int unit = this_unit_addr;
  if (Db_getval(acfg_logger) != 0) {
    if (!Alarm_action_selected(p)) return;
    unit = Db_getval(acfg_logger_addr) & 0xFF;
  }
  msg_buf* m = Take_action_buffer("Alarm acknowledgement");
  if (!m) return;
  Msg_data_header(m, FC_ALARM_NOTIFY, Task_addr(this_unit_addr, MMIT_TASK_ID),
                  Task_addr(unit, ALARM_TASK_ID), 0, Msg_flags(0, 3));
  const int e = p + 1;
  const int t = Db_getval(alog_lookup, e);
  const int32_t ack = Account_code();
  uint8_t* b = m->body;
  b[0] = this_unit_addr;
  b[1] = static_cast<uint8_t>(t & 0xFF);
  b[2] = static_cast<uint8_t>((t >> 8) & 0xFF);
  b[3] = static_cast<uint8_t>((Db_getval(alog_status, e) & 1) + 2);
  b[4] = static_cast<uint8_t>(Db_getval(alog_arg1, e));
  b[5] = static_cast<uint8_t>(Db_getval(alog_arg2, e));
  b[6] = static_cast<uint8_t>(Db_getval(alog_arg3, e));
  b[7] = static_cast<uint8_t>((ack >> 8) & 0xFF);
  b[8] = static_cast<uint8_t>(ack & 0xFF);
  m->len = NOTIFY_LEN_ACKED;
  Route_message(m);
}

void Close_answered_box() {
  Set_msg_timeout(BOX_SECS);
  edit_state.erase_messagebox = 1;
}

// The rows of a log walk, newest first: alog_count positions from
// alog_cursor - 1, wrapping below 0 to 99.
template <class F>
int Walk_log(F take) {
  const int32_t n = std::min<int32_t>(Db_getval(alog_count), DIM_ALRMS);
  int p = static_cast<int>(Db_getval(alog_cursor)) - 1;
  if (p < 0) p += DIM_ALRMS;
  if (p >= DIM_ALRMS) p = DIM_ALRMS - 1;
  for (int32_t k = 0; k < n; ++k, p = p == 0 ? DIM_ALRMS - 1 : p - 1)
    if (take(p)) return p;
  return -1;
}

// Entry (0..99) of the r-th record (1 = newest) of the network list that
// the screen shows: 04-0402 active, 04-0403 acknowledged, 04-0404 cleared.
int Network_entry(int32_t r, int screen) {
  const int n = std::min<int32_t>(Db_getval(alog_network_count), DIM_ALRMN);
  int slot = static_cast<int>(Db_getval(alog_network_index)) - 1;
  if (slot < 0 || slot >= DIM_ALRMN) slot = DIM_ALRMN - 1;
  int32_t seen = 0;
  for (int k = 0; k < n; ++k, slot = slot == 0 ? DIM_ALRMN - 1 : slot - 1) {
    const int f = Db_getval(alog_network_data, slot + 1, NR_FLAGS + 1);
    bool in = false;
    switch (screen) {
      case SCR_04_0402: in = (f & NRF_ACTIVE) && !(f & NRF_ACKED); break;
      case SCR_04_0403: in = (f & NRF_ACTIVE) && (f & NRF_ACKED); break;
      case SCR_04_0404: in = !(f & NRF_ACTIVE); break;
      default: return -1;
    }
    if (in && ++seen == r) return slot;
  }
  return -1;
}

int Printing_box_answer(int key) {
  if (key == 16) {
    edit_state.erase_messagebox = 1;
    Raise_refresh(4);
  }
  return 0;
}

void Start_printing(int how, int moves) {
  Gl_putval(how, comm_start_printing);
  edit_state.printing_alarms = 1;
  for (int i = 0; i < moves; ++i) Move_cursor(3);
  Show_messagebox(-1, Printing_box_answer, Get_phrase(FPH_Printing_Alarms), "");
}

}  // namespace

// ---- views and the alarm detailed --------------------------------------------

void Set_ackd_alarms(int) { Gl_putval(VIEW_ACKED, list_dim1); }
void Set_cleared_alarms(int) { Gl_putval(VIEW_CLEARED, list_dim1); }

int Alarm_view_position(int32_t r, int32_t view) {
  if (r < 1) return -1;
  int32_t seen = 0;
  return Walk_log([&](int p) { return !Alarm_row_hidden(p) && In_view(p, view) && ++seen == r; });
}

void Set_alarm_detail_index(int) {
  const int32_t r = Shown_row();
  const int screen = Shown();
  int p = -1;
  if (screen == SCR_04_1003 || screen == SCR_04_1009) {
    // Those lists carry the log position in their rows.
    if (r >= 1 && r <= DIM_CLIST) p = Db_getval(list_pnum, r) & 0xFF;
  } else {
    p = Alarm_view_position(r, Db_getval(list_dim1));
  }
  if (p < 0 || p >= DIM_ALRMS) return;
  Db_raw_put(alog_alarm_detail, p);
}

// ---- acknowledgement ---------------------------------------------------------

void Acknowledge_alarm_detail(uint8_t audit) {
  const int p = Db_getval(alog_alarm_detail);
  if (User_level() == NOBODY) {
    Show_phrase_msg(MPH_Access_Denied_Improper_autho_ETC);
    return;
  }
  if (p < 0 || p >= DIM_ALRMS) return;
  Gl_putval(Account_code(), alog_acknowledge, p + 1);
  Gl_putval(0, alog_alarm_warning);
  if (audit) {
    char line[ALARM_TEXT_SIZE];
    Alarm_log_line_text(line, 0, 1, p, Db_getval(list_dim1));
    Audit_phrase(FPH_Alarm_Acknowledged, 0, line);
    edit_state.audit_mode = 0;
  }
  Raise_refresh(4);
  Send_ack_805(p);
}

void Set_alarm_acknowledge(int) { Acknowledge_alarm_detail(1); }

int Answer_acknowledge_all(int key) {
  if (key == KEY_YES) {
    const int32_t n = std::min<int32_t>(Db_getval(alog_count), DIM_ALRMS);
    for (int i = 0; i < n; ++i) {
      if (Db_getval(alog_acknowledge, i + 1) == 0) {
        Db_raw_put(alog_alarm_detail, i);
        Acknowledge_alarm_detail(0);
      } else {
        Gl_putval(0xFFFF, alog_acknowledge, i + 1);
      }
    }
    Audit_phrase(FPH_Alarms, 0, Get_phrase(FPH_Acknowledge_All));
    edit_state.audit_mode = 0;
  } else if (key == KEY_NO) {
    Show_phrase_msg(MPH_Operation_Cancelled);
    edit_state.audit_mode = 0;
  } else {
    return 0;
  }
  Close_answered_box();
  return 0;
}

// Only entries acknowledged and not yet cleared are cleared: an active alarm
// nobody acknowledged stays in the log.
int Answer_clear_acknowledged(int key) {
  if (key == KEY_YES) {
    const int32_t n = std::min<int32_t>(Db_getval(alog_count), DIM_ALRMS);
    for (int i = 0; i < n; ++i)
      if (Db_getval(alog_secs_cleared, i + 1) == 0 && Db_getval(alog_acknowledge, i + 1) != 0)
        Req_clear_alarm_row(i);
    Audit_phrase(FPH_Cleared_Alarms, 0, "");
    edit_state.audit_mode = 0;
    Raise_refresh(4);
  } else if (key == KEY_NO) {
    Show_phrase_msg(MPH_Operation_Cancelled);
    edit_state.audit_mode = 0;
  } else {
    return 0;
  }
  Close_answered_box();
  return 0;
}

namespace {

// The group actions are the supervisor's: anyone else is refused and
// offered the login.
bool Supervisor_or_leave() {
  if (User_level() == 0) return true;
  Deny_and_ask_login(MPH_Access_Denied_Improper_autho_ETC);
  return false;
}

}  // namespace

void Set_all_alarm_acknowledge(int) {
  if (!Supervisor_or_leave()) return;
  const int text = Db_getval(list_dim1) == VIEW_CLEARED ? MPH_Confirm_ack_all_cleared
                                                        : MPH_Confirm_ack_all_active;
  Show_messagebox(-1, Answer_acknowledge_all, Get_phrase(text), Get_phrase(FPH_Confirm_Operation));
}

void Set_all_ackd_alarms_to_cleared(int) {
  if (!Supervisor_or_leave()) return;
  Show_messagebox(-1, Answer_clear_acknowledged, Get_phrase(MPH_Confirm_clear_acked),
                  Get_phrase(FPH_Confirm_Operation));
}

// The network list: acknowledges the active alarm of the row, at its unit.
void Alarm_acknowledge(int) {
  if (User_level() == NOBODY) {
    Show_phrase_msg(MPH_Access_Denied_Improper_autho_ETC);
    return;
  }
  Gl_putval(0, alog_alarm_warning);
  if (mmi_link.log_alarm_relay_off) mmi_link.log_alarm_relay_off();
  Reset_local_annunciators();
  const int screen = Shown();
  const int32_t r = Fld_o() + Get_page_index() * screen_state.flds_per_page;
  const int e = Network_entry(r, screen);
  if (e < 0 || screen != SCR_04_0402) return;
  uint8_t row[NOTIFY_LEN_NEW];
  Network_row_get(row, e + 1);
  const int state = row[NR_FLAGS];
  if (state & NRF_ACKED) return;
  Raise_refresh(4);
  const int unit = row[NR_UNIT];
  msg_buf* m = Take_action_buffer("Network alarm acknowledgement");
  if (!m) return;
  Msg_data_header(m, FC_ALARM_ACK, Task_addr(this_unit_addr, MMIT_TASK_ID),
                  Task_addr(unit, ALARM_TASK_ID), 0, Msg_flags(0, 3));
  const int32_t ack = Account_code();
  uint8_t* b = m->body;
  b[0] = row[NR_TYPE_LO];
  b[1] = row[NR_TYPE_HI];
  for (int k = 0; k < 3; ++k) b[2 + k] = row[NR_ARGS + k];
  b[5] = static_cast<uint8_t>((ack >> 8) & 0xFF);
  b[6] = static_cast<uint8_t>(ack & 0xFF);
  m->len = 7;
  const uint8_t marked = static_cast<uint8_t>((state & NRF_ACTIVE) | NRF_ACKED);
  QX_puta(&marked, alog_network_data, e + 1, NR_FLAGS + 1);
  Route_message(m);
}

// ---- clearing, the test alarm ------------------------------------------------

namespace {

struct clear_choice {
  int o;
  int question, message;
};
constexpr clear_choice CLEAR_CHOICES[] = {
    {1, MPH_Clear_alarm_logs_Q, FPH_Clearing_Alarm_Logs},
    {2, MPH_Clear_network_log_Q, FPH_Clearing_Network_Log},
    {4, MPH_Clear_all_Velkor_logs_Q, FPH_Clearing_All_Velkor_Logs},
    {5, MPH_Delete_alarm_config_Q, FPH_Deleting_Alarm_Config},
};
const clear_choice* Clear_choice(int o) {
  for (const clear_choice& c : CLEAR_CHOICES)
    if (c.o == o) return &c;
  return nullptr;
}
int clear_scope = 0;  // the log the open box asks about

}  // namespace

int Answer_clear_alarms(int key) {
  const clear_choice* c = Clear_choice(clear_scope);
  if (key == KEY_YES) {
    if (c) {
      Show_msg(Get_phrase(c->message));
      Req_clear_alarm_log(c->o);
    }
  } else if (key == KEY_NO) {
    edit_state.audit_mode = 0;
  } else {
    return 0;
  }
  Close_answered_box();
  return 0;
}

void Clear_alarms(int) {
  const clear_choice* c = Clear_choice(Fld_o());
  if (!c) return;
  clear_scope = c->o;
  Show_messagebox(-1, Answer_clear_alarms, Get_phrase(c->question), "");
}

void Send_test_alarm(int) {
  Gl_puts("SENDTESTALARM", dbsy_simple_global_command);
  Audit_phrase(FPH_Alarm_Service, 0, Get_phrase(FPH_Send_Test_Alarm));
  edit_state.audit_mode = 0;
  Show_msg(Get_phrase(FPH_Test_alarm_sent));
  Set_msg_timeout(2);
  edit_state.erase_messagebox = 1;
}

// ---- printing the network list -----------------------------------------------

void Print_all_alarms(int) {
  if (Db_getval(alog_network_count) == 0) return;
  Start_printing(1, 1);
}

// An empty log has no new alarm either: the user is told so rather than
// seeing nothing happen.
void Print_new_alarms(int) {
  const int n = std::min<int32_t>(Db_getval(alog_network_count), DIM_ALRMN);
  int slot = static_cast<int>(Db_getval(alog_network_index)) - 1;
  if (slot < 0 || slot >= DIM_ALRMN) slot = DIM_ALRMN - 1;
  bool unprinted = false;
  for (int k = 0; k < n && !unprinted; ++k, slot = slot == 0 ? DIM_ALRMN - 1 : slot - 1)
    unprinted = Db_getval(alog_network_data, slot + 1, NR_PRINTED + 1) == 0;
  if (!unprinted) {
    Show_msg(Get_phrase(FPH_No_new_alarms_to_print));
    Set_msg_timeout(BOX_SECS);
    return;
  }
  Start_printing(2, 2);
}

// ---- suspension --------------------------------------------------------------

void Set_software_alarm_suspension(int) {
  const int32_t v = edit_state.fld_val_buf.value;
  if (Dialog_number() == SCR_99_0101) {
    if (v == 2 || v == 3) Gl_putval(v, refr_rack_alarm_override, IDX_CTX, edit_state.cur_dim);
    return;
  }
  Gl_putval(v != 0 ? 3 : 2, rfct_soft_alarm_override, IDX_CTX, edit_state.cur_dim);
  Raise_refresh(4);
}
