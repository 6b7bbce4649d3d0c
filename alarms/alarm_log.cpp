#include "alarms/alarm_log.h"

#include "Database/engine/alarm_type.h"
#include "Database/engine/db.h"
#include "Database/engine/dict.h"
#include "Database/image/initialisers.h"
#include "Database/pnums.h"
#include "alarms/alarm_actions.h"
#include "alarms/alarm_check.h"
#include "alarms/alarm_db.h"
#include "platform/log.h"
#include "slib/router.h"
#include "slib/tasks.h"
#include "slib/util.h"

namespace {

constexpr int NUM_DEST = 8;  // dial-out destinations of a log row

// Log rows walked backwards over all 100 from row p (p, p - 1, .. 1, 100, ..).
int Row_back(int p, int k) { return (p - 1 - k + 2 * ALARM_LOG_ROWS) % ALARM_LOG_ROWS + 1; }

int Next_row() { return Db_getval(alog_cursor) % ALARM_LOG_ROWS + 1; }

// The fields every entered row gets, whatever its source.
void Write_row(int p, int klass, int type, int i1, int i2, int i3, int level, int action) {
  Gl_putval(Alarm_now(), alog_secs_tripped, p);
  const int32_t ref = Db_getval(mst_alog_ref_num) + 1;
  Gl_putval(ref, mst_alog_ref_num);
  Gl_putval(ref, web_alog_ref_num, p);
  Gl_putval(1, alog_status, p);
  Gl_putval(0, alog_status_ext, p);
  Gl_putval(klass, alog_class, p);
  Gl_putval(type, alog_lookup, p);
  Gl_putval(i1, alog_arg1, p);
  Gl_putval(i2, alog_arg2, p);
  Gl_putval(i3, alog_arg3, p);
  Gl_putval(0, alog_acknowledge, p);
  Gl_putval(0, alog_cleared_by, p);
  Gl_putval(0, alog_secs_acked, p);
  Gl_putval(0, alog_secs_cleared, p);
  for (int d = 1; d <= NUM_DEST; ++d) {
    Gl_putval(0, alog_secs_dialed, p, d);
    Gl_putval(0, alog_secs_dialed_c, p, d);
    Gl_putval(1, alog_dial_flags, p, d);
    Gl_putval(level == 1 ? 1 : 0, alog_dial_status, p, d);
    Gl_putval(level == 1 ? 1 : 0, alog_dial_status_c, p, d);
  }
  Gl_putval(action, alog_action, p);
}

// Count and cursor after a row was entered at p.
void Advance(int p) {
  const int count = Db_getval(alog_count);
  if (count < ALARM_LOG_ROWS) Gl_putval(count + 1, alog_count);
  Gl_putval(p % ALARM_LOG_ROWS, alog_cursor);
}

void Clear_row_fields(int p) {
  if (Db_getval(alog_status_ext, p) != 0) Gl_putval(0, alog_status_ext, p);
  Gl_putval(0, alog_status, p);
  Gl_putval(Alarm_now(), alog_secs_cleared, p);
}

bool Same_fixed(int p, int t, int i1, int i2, int i3) {
  return Db_getval(alog_config_index, p) == NO_ALARM_ROW && Db_getval(alog_lookup, p) == t &&
         Db_getval(alog_arg1, p) == i1 && Db_getval(alog_arg2, p) == i2 &&
         Db_getval(alog_arg3, p) == i3;
}

int Fixed_class(int klass) {
  switch (klass) {
    case 3:
    case 12:
    case 16:
    case 19:
    case 20:
    case 21:
    case 22:
    case 24:
    case 25:
    case 26: return klass;
    default: return 2;
  }
}

// The raw 16 bits of tenths, as an event carries them.
void Put_trip_value(int p, int32_t tenths) {
  Gl_putfval(static_cast<int16_t>(tenths) / 10.0f, alog_trip_value, p);
}

void Put_fixed_status(const alarm_type* at, int i1, int i2, int i3, int v) {
  if (at->status) Alarm_parm_put(at->status, i1, i2, i3, v);
}

}  // namespace

int Fixed_alarm_status(int t, int i1, int i2, int i3) {
  const alarm_type* at = Alarm_type_of(t);
  return at && at->status ? Alarm_parm_val(at->status, i1, i2, i3, 0) : 0;
}

void Log_config_alarm(int r, int32_t v, int klass, int state) {
  if (r < 0 || r >= NUM_ALARM_ROWS) {
    Log_printf("Alarm log: configuration row %d unknown\n", r);
    return;
  }
  const int cfg = r + 1;
  const int level = Db_getval(acfg_enable, cfg);
  const int action = Db_getval(acfg_action, cfg);
  const int p = Next_row();
  if (state == 1) {
    if (level == 0 || level == 6 || Db_getval(acfg_in_log, cfg) == 1) return;
    const int type = Db_getval(acfg_lookup, cfg);
    if (!Alarm_type_of(type)) {
      Log_printf("Alarm log: row %d names alarm type %d, unknown\n", r, type);
      return;
    }
    const int32_t s = Db_getval(alog_config_index, p);
    const bool overwrites = Db_getval(alog_count) >= p;
    Put_trip_value(p, v);
    Gl_putval(1, acfg_in_log, cfg);
    Gl_putval(r, alog_config_index, p);
    Write_row(p, klass, type, Db_getval(acfg_arg1, cfg), Db_getval(acfg_arg2, cfg),
              Db_getval(acfg_arg3, cfg), level, action);
    if (klass == 21) Gl_putval(1, acfg_pend_start, cfg);
    Send_alarm_notify(p - 1, Db_getval(acfg_bpindex, cfg));
    Advance(p);
    Run_alarm_actions(level, action, 1);
    if (overwrites && s != NO_ALARM_ROW && s != r && s < NUM_ALARM_ROWS &&
        Db_getval(acfg_in_log, s + 1) != 0) {
      bool held = false;
      for (int q = 1; q <= ALARM_LOG_ROWS && !held; ++q)
        held = Db_getval(alog_config_index, q) == s;
      if (!held) Gl_putval(0, acfg_in_log, s + 1);
    }
    return;
  }
  for (int k = 0; k < ALARM_LOG_ROWS; ++k) {
    const int q = Row_back(p, k);
    if (Db_getval(alog_config_index, q) != r || Db_getval(alog_status, q) == 0) continue;
    Clear_row_fields(q);
    Gl_putval(2, acfg_in_log, cfg);
    if (klass == 21) Gl_putval(0, acfg_pend_start, cfg);
    Send_alarm_notify(q - 1, Db_getval(acfg_bpindex, cfg));
    Run_alarm_actions(level, action, state);
  }
}

void Log_fixed_alarm(int t, int i1, int i2, int i3, int state) {
  const alarm_type* at = Alarm_type_of(t);
  if (!at || !at->status) {
    Log_printf("Alarm log: alarm type %d is no fixed alarm\n", t);
    return;
  }
  const int p = Next_row();
  if (state == 1) {
    if (Alarm_parm_val(at->status, i1, i2, i3, 0) == 1) return;
    // The row about to be overwritten: its alarm loses its log presence when
    // no other row holds it.
    if (Db_getval(alog_count) >= p && Db_getval(alog_config_index, p) == NO_ALARM_ROW) {
      const int ot = Db_getval(alog_lookup, p);
      const int o1 = Db_getval(alog_arg1, p), o2 = Db_getval(alog_arg2, p),
                o3 = Db_getval(alog_arg3, p);
      const alarm_type* old = Alarm_type_of(ot);
      if (old && old->status && Alarm_parm_val(old->status, o1, o2, o3, 0) != 0) {
        bool other = false;
        for (int q = 1; q <= ALARM_LOG_ROWS && !other; ++q)
          other = q != p && Same_fixed(q, ot, o1, o2, o3);
        if (!other) Put_fixed_status(old, o1, o2, o3, 0);
      }
    }
    Put_trip_value(p, 1);
    Put_fixed_status(at, i1, i2, i3, 1);
    Gl_putval(NO_ALARM_ROW, alog_config_index, p);
    const int action = at->action ? Alarm_parm_val(at->action, i1, i2, i3, 0) : 0;
    const int level = Alarm_parm_val(at->setting, i1, i2, i3, 0);
    Write_row(p, Fixed_class(at->klass), t, i1, i2, i3, level, action);
    Send_alarm_notify(p - 1, i1);
    if (t == 11 || t == 12) {  // case-controller power and hardware failure
      Gl_putval(Alarm_now(), alog_secs_cleared, p);
      Gl_putval(0, alog_status, p);
      Put_fixed_status(at, i1, i2, i3, 2);
    }
    Advance(p);
    Run_alarm_actions(level, action, 1);
    return;
  }
  for (int k = 0; k < ALARM_LOG_ROWS; ++k) {
    const int q = Row_back(p, k);
    if (Db_getval(alog_status, q) == 0 || Db_getval(alog_lookup, q) != t) continue;
    if (Db_getval(alog_config_index, q) != NO_ALARM_ROW) continue;
    const int a1 = Db_getval(alog_arg1, q), a2 = Db_getval(alog_arg2, q),
              a3 = Db_getval(alog_arg3, q);
    if (state != 255 && (a1 != i1 || a2 != i2 || a3 != i3)) continue;
    Clear_row_fields(q);
    Put_fixed_status(at, a1, a2, a3, 2);
    Send_alarm_notify(q - 1, a1);
    Run_alarm_actions(Alarm_parm_val(at->setting, a1, a2, a3, 0),
                      at->action ? Alarm_parm_val(at->action, a1, a2, a3, 0) : 0, state);
  }
}

namespace {

void Put_command(int32_t code, int32_t a1, int32_t a2) {
  uint8_t rec[32] = {};
  const int32_t words[3] = {code, a1, a2};
  for (int w = 0; w < 3; ++w)
    for (int b = 0; b < 4; ++b) rec[4 * w + b] = static_cast<uint8_t>(words[w] >> (8 * b));
  Gl_puta(rec, dbsy_global_command);
}

}  // namespace

void Req_clear_alarm_row(int row) { Put_command(11, 20, row); }

void Req_clear_alarm_log(int scope) { Put_command(11, scope, 0); }

void Clear_alarm_log_entry(int row) {
  if (row < 0 || row >= ALARM_LOG_ROWS) {
    Log_printf("Alarm log: row %d unknown (0..%d)\n", row, ALARM_LOG_ROWS - 1);
    return;
  }
  const int p = row + 1;
  const int r = Db_getval(alog_config_index, p);
  const int t = Db_getval(alog_lookup, p);
  Db_putval(0, alog_status, p);
  Db_putval(0, alog_status_ext, p);
  Db_putval(Alarm_now(), alog_secs_cleared, p);
  // The access level of the local connection, the one the console and
  // screens use (the host keeps its connection number above this layer).
  Db_putval(Db_getval(syst_auth_acct_level, 1), alog_cleared_by, p);
  const bool unit = Is_role_unit();
  const int a1 = Db_getval(alog_arg1, p);
  if (unit) Send_alarm_notify(row, a1);
  const alarm_type* at = Alarm_type_of(t);
  if (r == NO_ALARM_ROW) {
    if (at && at->status)
      Alarm_parm_put(at->status, a1, Db_getval(alog_arg2, p), Db_getval(alog_arg3, p), 2);
    else Log_printf("Alarm log: row %d names alarm type %d, no fixed alarm\n", row, t);
  } else if (r < NUM_ALARM_ROWS) {
    Db_putval(2, acfg_in_log, r + 1);
  }
  if (unit) Release_alarm_actions(Db_getval(alog_action, p));
}

void Clear_alarm_log(int) {
  if (Db_getval(acfg_internal_relay_manual) == 0) Internal_relay_output(false);
  Post_key(16);
  static const int32_t parms[] = {
      alog_count,        alog_cursor,         alog_alarm_warning, alog_config_index,
      alog_class,        alog_lookup,         alog_arg1,          alog_arg2,
      alog_arg3,         alog_status,         alog_status_ext,    alog_acknowledge,
      alog_trip_value,   alog_unit_has_alarm, alog_dial_flags,    alog_dial_status,
      acfg_trip_timer,   acfg_in_log,         alog_secs_dialed,   alog_secs_tripped,
      alog_secs_cleared, web_alog_ref_num,    alog_network_index, alog_network_count,
      alog_network_data,
  };
  for (int32_t pnum : parms) Db_init_pnum(pnum);
  int32_t done[NUM_ALARM_TYPES];
  int ndone = 0;
  for (const alarm_type& at : alarm_types) {
    if (!at.status) continue;
    bool seen = false;
    for (int k = 0; k < ndone && !seen; ++k) seen = done[k] == at.status;
    if (seen) continue;
    done[ndone++] = at.status;
    Db_init_pnum(at.status);
  }
  All_components_off();
}

void Acknowledge_alarm_row(int row) {
  if (row < 1 || row > ALARM_LOG_ROWS) return;
  int a = Db_getval(alog_action, row);
  if (a >= 9 && a <= 16) a -= 8;
  if (a >= 1 && a <= 8)
    for (int n = 0; n < NUM_COMPONENTS; ++n)
      if (Building_hours_gate(Db_getval(acfg_action_sel, n + 1, a))) Stop_action_component(n, 1);
  Send_alarm_notify(row - 1, 0);
}
