/*
 * Turns rows of the local alarm log into messages for another unit and files such messages from
 * other units in the network alarm list. Send_alarm_notify filters a row by its action, has
 * Build_alarm_notify fill the body, and routes it. On the receiving side the message length alone
 * tells a new alarm from a changed one: a new one is written whole at the list's ring position, a
 * changed one is matched to the rows already there. Both paths then bring the warning flag and the
 * internal relay into line with the list.
 */
#include "alarms/alarm_notify.h"

#include <cstdio>
#include <cstring>

#include "Database/engine/db.h"
#include "Database/engine/dim_sizes.h"
#include "Database/pnums.h"
#include "alarms/alarm_actions.h"
#include "alarms/alarm_check.h"
#include "alarms/alarm_lines.h"
#include "alarms/alarm_log.h"
#include "alarms/alarm_text.h"
#include "slib/kernel.h"
#include "slib/util.h"

namespace {

constexpr int STATUS_COLUMN = 29;  // where "Stat:" begins in the value text

// Copies text into a field of n bytes, cut within it; the rest stays zero.
void Field(uint8_t* body, int at, int n, const char* text) {
  // No terminator is written, so the body must have been zeroed first; a text that fills all n
  // bytes ends without a NUL.
  const size_t len = strnlen(text, static_cast<size_t>(n));
  memcpy(body + at, text, len);
}

void Fill_texts(uint8_t* body, int row, int arg) {
  Alarm_lang_scope scope(sram_language);
  char text[ALARM_TEXT_SIZE];
  Field(body, NR_POINT, NR_POINT_LEN, Alarm_point_text(text, row, sram_language));

  // A blank and the value text, the unit's name from the 13th character on;
  // a short value text is filled with blanks so the name is not lost.
  char name[ALARM_TEXT_SIZE * 2];
  snprintf(name, sizeof name, " %s", Alarm_text(text, row));
  size_t len = strlen(name);
  while (len < 12) name[len++] = ' ';
  // Overwrites from offset 12, so the blank and at most 11 characters of the alarm text survive in
  // front of the unit's name.
  snprintf(name + 12, sizeof name - 12, "%s:%d", Alarm_phrase(PH_PRODUCT), this_unit_addr);
  Field(body, NR_NAME, NR_NAME_LEN, name);

  char limit[ALARM_TEXT_SIZE], value[ALARM_TEXT_SIZE * 2];
  Row_limit_text(limit, row, arg, sram_language);
  // A limit text of 12 characters gets 17 blanks; one of 29 or more gets none, and the status
  // label then moves right.
  const int pad = STATUS_COLUMN - static_cast<int>(strlen(limit));
  snprintf(value, sizeof value, "%s%*s%s:", limit, pad > 0 ? pad : 0, "", Alarm_phrase(PH_STAT));
  Field(body, NR_VALUE, NR_VALUE_LEN, value);
}

bool Active_unacked_left() {
  uint8_t row[NOTIFY_LEN_NEW];
  for (int r = 1; r <= DIM_ALRMN; ++r) {
    Network_row_get(row, r);
    const int f = row[NR_FLAGS];
    if ((f & NRF_ACTIVE) && !(f & NRF_ACKED)) return true;
  }
  return false;
}

void Network_update(const msg_buf* m) {
  static const int keys[] = {NR_UNIT, NR_TYPE_LO, NR_TYPE_HI, NR_ARGS, NR_ARGS + 1, NR_ARGS + 2};
  uint8_t row[NOTIFY_LEN_NEW];
  for (int r = 1; r <= DIM_ALRMN; ++r) {
    Network_row_get(row, r);
    if (!(row[NR_FLAGS] & NRF_ACTIVE)) continue;
    bool same = true;
    for (int k : keys) same = same && row[k] == m->body[k];
    if (!same) continue;
    // Only the flags are taken over: bytes 7 and 8 of an acknowledgement hold its code, while in a
    // stored row the trip time starts at byte 7. A row whose active bit is dropped here no longer
    // matches later updates.
    row[NR_FLAGS] = m->body[NR_FLAGS];
    Network_row_put(row, r);
  }
  // The warning and the relay stay on while one active row is still unacknowledged, whichever unit
  // it came from.
  if (Active_unacked_left()) return;
  Gl_putval(0, alog_alarm_warning);
  if (Db_getval(acfg_internal_relay_manual) == 0) Internal_relay_output(false);
}

void Network_new(const msg_buf* m) {
  // The index is the zero-based place of the next write and r the same place one-based: index 99
  // writes row 100 and stores 0, so the oldest row is overwritten next. The count stops at
  // DIM_ALRMN.
  const int index = Db_getval(alog_network_index);
  const int r = (index >= 0 && index < DIM_ALRMN ? index : 0) + 1;
  Network_row_put(m->body, r);
  const int count = Db_getval(alog_network_count);
  if (count < DIM_ALRMN) Gl_putval(count + 1, alog_network_count);
  Gl_putval(r % DIM_ALRMN, alog_network_index);
  Gl_putval(1, alog_alarm_warning);
  Post_key(25);
  Post_key(23);
  if (Db_getval(acfg_internal_relay_manual) == 0) Internal_relay_output(true);
}

}  // namespace

int Network_row_get(uint8_t* row, int r) {
  const int res = Db_geta(row, alog_network_data, r, IDX_ALL);
  // A failed read looks like an inactive, unsent row, so callers may scan without testing the
  // result.
  if (res != DB_AOK) memset(row, 0, NOTIFY_LEN_NEW);
  return res;
}

int Network_row_put(const uint8_t* row, int r) {
  return Gl_puta(row, alog_network_data, r, IDX_ALL);
}

bool Alarm_action_selected(int row) {
  // An action outside 1..8 after folding is not sent, even with logger setting 1, which otherwise
  // takes all; settings 2 to 11 each look at one component, setting 2 at component 1.
  const int a = Fold_action(Db_getval(alog_action, row + 1));
  if (a < 1 || a > 8) return false;
  const int logger = Db_getval(acfg_logger);
  if (logger == 1) return true;
  if (logger >= 2 && logger <= 11) return Db_getval(acfg_action_sel, logger - 1, a) != 0;
  if (logger == 12) {
    for (int n = 0; n <= 8; ++n)
      if (Db_getval(acfg_action_sel, n + 1, a) != 0) return true;
  }
  return false;
}

void Build_alarm_notify(msg_buf* m, int row, int arg) {
  const int p = row + 1;
  uint8_t* b = m->body;
  memset(b, 0, NOTIFY_LEN_NEW);
  const int t = Db_getval(alog_lookup, p);
  const bool active = Db_getval(alog_status, p) != 0;
  const int ack = Db_getval(alog_acknowledge, p);
  b[NR_UNIT] = this_unit_addr;
  b[NR_TYPE_LO] = static_cast<uint8_t>(t & 0xFF);
  b[NR_TYPE_HI] = static_cast<uint8_t>((t >> 8) & 0xFF);
  b[NR_FLAGS] = static_cast<uint8_t>((active ? NRF_ACTIVE : 0) | (ack != 0 ? NRF_ACKED : 0));
  b[NR_ARGS] = static_cast<uint8_t>(Db_getval(alog_arg1, p));
  b[NR_ARGS + 1] = static_cast<uint8_t>(Db_getval(alog_arg2, p));
  b[NR_ARGS + 2] = static_cast<uint8_t>(Db_getval(alog_arg3, p));
  // A cleared row takes the short form even if it was acknowledged; its acknowledged flag is still
  // set in the flags byte.
  if (!active) {
    m->len = NOTIFY_LEN_CLEARED;
  } else if (ack != 0) {
    m->len = NOTIFY_LEN_ACKED;
    b[7] = static_cast<uint8_t>((ack >> 8) & 0xFF);  // high byte first
    b[8] = static_cast<uint8_t>(ack & 0xFF);
  } else {
    m->len = NOTIFY_LEN_NEW;
    const uint32_t tripped = static_cast<uint32_t>(Db_getval(alog_secs_tripped, p));
    for (int k = 0; k < 4; ++k) b[NR_TRIPPED + k] = static_cast<uint8_t>(tripped >> (8 * k));
    Fill_texts(b, row, arg);
  }
}

void Send_alarm_notify(int row, int arg) {
  if (!Is_role_unit() || row < 0 || row >= DIM_ALRMS) return;
  const bool logger = Db_getval(acfg_logger) != 0;
  // The action filter applies only with a logger configured; otherwise the row goes to
  // this_QX_addr whatever its action.
  if (logger && !Alarm_action_selected(row)) return;
  msg_buf* m = Take_buffer_waiting(5);
  if (!m) return;
  const int unit = logger ? Db_getval(acfg_logger_addr) : this_QX_addr;
  Msg_data_header(m, FC_ALARM_NOTIFY, Task_addr(this_unit_addr, ALARM_TASK_ID),
                  Task_addr(unit, ALARM_TASK_ID), 0, Msg_flags(LINK_SERIAL, 3));
  Build_alarm_notify(m, row, arg);
  Route_message(m);
}

void Network_alarm_message(const msg_buf* m) {
  switch (m->len) {
    case NOTIFY_LEN_CLEARED:
    case NOTIFY_LEN_ACKED: Network_update(m); break;
    case NOTIFY_LEN_NEW: Network_new(m); break;
    default: break;
  }
}
