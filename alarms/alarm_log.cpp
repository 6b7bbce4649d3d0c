#include "alarms/alarm_log.h"

#include <iterator>

#include "Database/engine/alarm_type.h"
#include "Database/engine/db.h"
#include "Database/engine/db_row.h"
#include "Database/engine/dict.h"
#include "Database/engine/dim_sizes.h"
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

// Log rows walked backwards over all 100 from row p (p, p - 1, .. 1, 100, ..).
int Row_back(int p, int k) { return (p - 1 - k + 2 * DIM_ALRMS) % DIM_ALRMS + 1; }

int Next_row() { return Db_getval(alog_cursor) % DIM_ALRMS + 1; }

// The fields every entered row gets, whatever its source, in one row put.
void Write_row(int p, int32_t config_index, int klass, int type, int i1, int i2, int i3, int level,
               int action) {
  const int32_t ref = Db_getval(mst_alog_ref_num) + 1;
  Gl_putval(ref, mst_alog_ref_num);
  const int32_t dial = level == 1 ? 1 : 0;
  const db_row_col row[] = {
      {alog_config_index, config_index, false},
      {alog_secs_tripped, static_cast<int32_t>(Alarm_now()), false},
      {web_alog_ref_num, ref, false},
      {alog_status, 1, false},
      {alog_status_ext, 0, false},
      {alog_class, klass, false},
      {alog_lookup, type, false},
      {alog_arg1, i1, false},
      {alog_arg2, i2, false},
      {alog_arg3, i3, false},
      {alog_acknowledge, 0, false},
      {alog_cleared_by, 0, false},
      {alog_secs_acked, 0, false},
      {alog_secs_cleared, 0, false},
      {alog_secs_dialed, 0, true},  // every dial-out destination
      {alog_secs_dialed_c, 0, true},
      {alog_dial_flags, 1, true},
      {alog_dial_status, dial, true},
      {alog_dial_status_c, dial, true},
      {alog_action, action, false},
  };
  Gl_put_row(row, static_cast<int>(std::size(row)), p);
}

// Count and cursor after a row was entered at p.
void Advance(int p) {
  const int count = Db_getval(alog_count);
  if (count < DIM_ALRMS) Gl_putval(count + 1, alog_count);
  Gl_putval(p % DIM_ALRMS, alog_cursor);
}

void Clear_row_fields(int p) {
  const db_row_col row[] = {{alog_status_ext, 0, false},
                            {alog_status, 0, false},
                            {alog_secs_cleared, static_cast<int32_t>(Alarm_now()), false}};
  Gl_put_row(row, static_cast<int>(std::size(row)), p);
}

bool Same_fixed(int p, int t, int i1, int i2, int i3) {
  const alog_ident e = Alarm_log_ident(p);
  return e.config_index == NO_ALARM_ROW && e.lookup == t && e.arg1 == i1 && e.arg2 == i2 &&
         e.arg3 == i3;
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

// What an event of a configuration row needs of its settings, read as one
// row (one trace line, as the log's rows are read).
struct config_row {
  int32_t level, action, in_log, type, arg1, arg2, arg3, bpindex;
};
config_row Config_row(int cfg) {
  db_row_col row[] = {{acfg_enable, 0, false}, {acfg_action, 0, false}, {acfg_in_log, 0, false},
                      {acfg_lookup, 0, false}, {acfg_arg1, 0, false},   {acfg_arg2, 0, false},
                      {acfg_arg3, 0, false},   {acfg_bpindex, 0, false}};
  Db_get_row(row, static_cast<int>(std::size(row)), cfg);
  return {row[0].value, row[1].value, row[2].value, row[3].value,
          row[4].value, row[5].value, row[6].value, row[7].value};
}

void Put_fixed_status(const alarm_type* at, int i1, int i2, int i3, int v) {
  if (at->status) Alarm_parm_put(at->status, i1, i2, i3, v);
}

}  // namespace

alog_ident Alarm_log_ident(int p) {
  db_row_col row[] = {{alog_config_index, 0, false}, {alog_lookup, 0, false},
                      {alog_arg1, 0, false},         {alog_arg2, 0, false},
                      {alog_arg3, 0, false},         {alog_status, 0, false},
                      {alog_action, 0, false}};
  Db_get_row(row, static_cast<int>(std::size(row)), p);
  return {row[0].value, row[1].value, row[2].value, row[3].value,
          row[4].value, row[5].value, row[6].value};
}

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
  const config_row c = Config_row(cfg);
  const int level = c.level, action = c.action;
  const int p = Next_row();
  if (state == 1) {
    if (level == 0 || level == 6 || c.in_log == 1) return;
    const int type = c.type;
    if (!Alarm_type_of(type)) {
      Log_printf("Alarm log: row %d names alarm type %d, unknown\n", r, type);
      return;
    }
    const int32_t s = Db_getval(alog_config_index, p);
    const bool overwrites = Db_getval(alog_count) >= p;
    Put_trip_value(p, v);
    Gl_putval(1, acfg_in_log, cfg);
    Write_row(p, r, klass, type, c.arg1, c.arg2, c.arg3, level, action);
    if (klass == 21) Gl_putval(1, acfg_pend_start, cfg);
    Send_alarm_notify(p - 1, c.bpindex);
    Advance(p);
    Run_alarm_actions(level, action, 1);
    if (overwrites && s != NO_ALARM_ROW && s != r && s < NUM_ALARM_ROWS &&
        Db_getval(acfg_in_log, s + 1) != 0) {
      bool held = false;
      for (int q = 1; q <= DIM_ALRMS && !held; ++q) held = Db_getval(alog_config_index, q) == s;
      if (!held) Gl_putval(0, acfg_in_log, s + 1);
    }
    return;
  }
  for (int k = 0; k < DIM_ALRMS; ++k) {
    const int q = Row_back(p, k);
    const alog_ident e = Alarm_log_ident(q);
    if (e.config_index != r || e.status == 0) continue;
    Clear_row_fields(q);
    Gl_putval(2, acfg_in_log, cfg);
    if (klass == 21) Gl_putval(0, acfg_pend_start, cfg);
    Send_alarm_notify(q - 1, c.bpindex);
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
    const alog_ident o = Alarm_log_ident(p);
    if (Db_getval(alog_count) >= p && o.config_index == NO_ALARM_ROW) {
      const int ot = o.lookup, o1 = o.arg1, o2 = o.arg2, o3 = o.arg3;
      const alarm_type* old = Alarm_type_of(ot);
      if (old && old->status && Alarm_parm_val(old->status, o1, o2, o3, 0) != 0) {
        bool other = false;
        for (int q = 1; q <= DIM_ALRMS && !other; ++q)
          other = q != p && Same_fixed(q, ot, o1, o2, o3);
        if (!other) Put_fixed_status(old, o1, o2, o3, 0);
      }
    }
    Put_trip_value(p, 1);
    Put_fixed_status(at, i1, i2, i3, 1);
    const int action = at->action ? Alarm_parm_val(at->action, i1, i2, i3, 0) : 0;
    const int level = Alarm_parm_val(at->setting, i1, i2, i3, 0);
    Write_row(p, NO_ALARM_ROW, Fixed_class(at->klass), t, i1, i2, i3, level, action);
    Send_alarm_notify(p - 1, i1);
    if (t == 11 || t == 12) {  // case-controller power and hardware failure
      const db_row_col cleared[] = {{alog_secs_cleared, static_cast<int32_t>(Alarm_now()), false},
                                    {alog_status, 0, false}};
      Gl_put_row(cleared, 2, p);
      Put_fixed_status(at, i1, i2, i3, 2);
    }
    Advance(p);
    Run_alarm_actions(level, action, 1);
    return;
  }
  for (int k = 0; k < DIM_ALRMS; ++k) {
    const int q = Row_back(p, k);
    const alog_ident e = Alarm_log_ident(q);
    if (e.status == 0 || e.lookup != t || e.config_index != NO_ALARM_ROW) continue;
    const int a1 = e.arg1, a2 = e.arg2, a3 = e.arg3;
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
  if (row < 0 || row >= DIM_ALRMS) {
    Log_printf("Alarm log: row %d unknown (0..%d)\n", row, DIM_ALRMS - 1);
    return;
  }
  const int p = row + 1;
  const alog_ident e = Alarm_log_ident(p);
  const int r = e.config_index, t = e.lookup;
  // The access level of the local connection, the one the console and
  // screens use (the host keeps its connection number above this layer).
  const db_row_col cleared[] = {{alog_status, 0, false},
                                {alog_status_ext, 0, false},
                                {alog_secs_cleared, static_cast<int32_t>(Alarm_now()), false},
                                {alog_cleared_by, Db_getval(syst_auth_acct_level, 1), false}};
  Db_put_row(OP_PUTVAL, cleared, static_cast<int>(std::size(cleared)), p);
  const bool unit = Is_role_unit();
  const int a1 = e.arg1;
  if (unit) Send_alarm_notify(row, a1);
  const alarm_type* at = Alarm_type_of(t);
  if (r == NO_ALARM_ROW) {
    if (at && at->status) Alarm_parm_put(at->status, a1, e.arg2, e.arg3, 2);
    else Log_printf("Alarm log: row %d names alarm type %d, no fixed alarm\n", row, t);
  } else if (r < NUM_ALARM_ROWS) {
    Db_putval(2, acfg_in_log, r + 1);
  }
  if (unit) Release_alarm_actions(e.action);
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
  if (row < 1 || row > DIM_ALRMS) return;
  int a = Db_getval(alog_action, row);
  if (a >= 9 && a <= 16) a -= 8;
  if (a >= 1 && a <= 8)
    for (int n = 0; n < NUM_COMPONENTS; ++n)
      if (Building_hours_gate(Db_getval(acfg_action_sel, n + 1, a))) Stop_action_component(n, 1);
  Send_alarm_notify(row - 1, 0);
}
