/*
 * Enters alarms into a ring of 100 log rows, clears them, and keeps each alarm's own record of
 * being logged in step: acfg_in_log for configured alarms, a status field for fixed ones. In both
 * records 1 means active in the log and 2 logged but cleared, while 0 follows when the last row of
 * an alarm is overwritten. A raise takes the next row, writes it, notifies, moves the cursor and
 * then runs the actions. A clear walks the ring and closes the matching active rows. Database rows
 * are one-based here, but notifications take them zero-based.
 */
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

// The cursor is the zero-based index of the next row: 0 gives row 1, 99 gives row 100, and 100
// would wrap to row 1.
int Next_row() { return Db_getval(alog_cursor) % DIM_ALRMS + 1; }

// What an entered row says of its alarm.
struct log_entry {
  int32_t config_index;  // NO_ALARM_ROW for a fixed alarm
  int klass, type, i1, i2, i3, level, action;
  int32_t trip_tenths;  // the raw 16 bits of tenths, as an event carries them
};

// The fields every entered row gets, whatever its source, in one row put.
void Write_row(int p, const log_entry& e) {
  // The reference number grows by one with each entered row and is stored before the row that
  // carries it.
  const int32_t ref = Db_getval(mst_alog_ref_num) + 1;
  Gl_putval(ref, mst_alog_ref_num);
  // Only level 1 marks the row for dialling, at every destination.
  const int32_t dial = e.level == 1 ? 1 : 0;
  // The trip value must stay first, because row[0] is marked as tenths below. Its low 16 bits are
  // read as signed: 65526 becomes -10, which is -1.0.
  db_row_col row[] = {
      {alog_trip_value, static_cast<int16_t>(e.trip_tenths), false},
      {alog_config_index, e.config_index, false},
      {alog_secs_tripped, static_cast<int32_t>(Alarm_now()), false},
      {web_alog_ref_num, ref, false},
      {alog_status, 1, false},
      {alog_status_ext, 0, false},
      {alog_class, e.klass, false},
      {alog_lookup, e.type, false},
      {alog_arg1, e.i1, false},
      {alog_arg2, e.i2, false},
      {alog_arg3, e.i3, false},
      {alog_acknowledge, 0, false},
      {alog_cleared_by, 0, false},
      {alog_secs_acked, 0, false},
      {alog_secs_cleared, 0, false},
      {alog_secs_dialed, 0, true},  // every dial-out destination
      {alog_secs_dialed_c, 0, true},
      {alog_dial_flags, 1, true},
      {alog_dial_status, dial, true},
      {alog_dial_status_c, dial, true},
      {alog_action, e.action, false},
  };
  row[0].tenths = true;
  Gl_put_row(row, static_cast<int>(std::size(row)), p);
}

// Count and cursor after a row was entered at p.
void Advance(int p) {
  const int count = Db_getval(alog_count);
  if (count < DIM_ALRMS) Gl_putval(count + 1, alog_count);
  Gl_putval(p % DIM_ALRMS, alog_cursor);
}

// Only status and clearing time change; type, arguments and trip time stay, so the row remains as
// history.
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

// The listed classes are logged as they are and all others as class 2, so a type of class 15 is
// stored as 2.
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

// What an event of a configuration row needs of its settings, read as one
// row (one trace line, as the log's rows are read).
struct config_row {
  int32_t level, action, in_log, type, arg1, arg2, arg3, bpindex;
};
// Values are returned by position, so the column list must keep the order of the fields in
// config_row.
config_row Config_row(int cfg) {
  db_row_col row[] = {{acfg_enable, 0, false}, {acfg_action, 0, false}, {acfg_in_log, 0, false},
                      {acfg_lookup, 0, false}, {acfg_arg1, 0, false},   {acfg_arg2, 0, false},
                      {acfg_arg3, 0, false},   {acfg_bpindex, 0, false}};
  Db_get_row(row, static_cast<int>(std::size(row)), cfg);
  return {row[0].value, row[1].value, row[2].value, row[3].value,
          row[4].value, row[5].value, row[6].value, row[7].value};
}

}  // namespace

// The same positional rule holds: the columns must follow the field order of alog_ident.
alog_ident Alarm_log_ident(int p) {
  db_row_col row[] = {{alog_config_index, 0, false}, {alog_lookup, 0, false},
                      {alog_arg1, 0, false},         {alog_arg2, 0, false},
                      {alog_arg3, 0, false},         {alog_status, 0, false},
                      {alog_action, 0, false}};
  Db_get_row(row, static_cast<int>(std::size(row)), p);
  return {row[0].value, row[1].value, row[2].value, row[3].value,
          row[4].value, row[5].value, row[6].value};
}

// Returns 0 both for a type that is no fixed alarm and for a fixed alarm not in the log.
int Fixed_alarm_status(const fixed_alarm& a) {
  const alarm_type* at = Fixed_type_of(a);
  return at && at->status ? Fixed_settings(*at, a).status : 0;
}

// r is zero-based and state 1 raises; any other state clears. v is the trip value in tenths and is
// used only when raising.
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
    // Levels 0 and 6 are not logged. An alarm already active in the log is not entered twice, but
    // after a clear the flag is 2 and a new raise gets through.
    if (level == 0 || level == 6 || c.in_log == 1) return;
    const int type = c.type;
    if (!Alarm_type_of(type)) {
      Log_printf("Alarm log: row %d names alarm type %d, unknown\n", r, type);
      return;
    }
    // The row's former owner must be read before Write_row replaces it. A count below p means that
    // the row was unused.
    const int32_t s = Db_getval(alog_config_index, p);
    const bool overwrites = Db_getval(alog_count) >= p;
    // In the log; a CT unit's alarm also starts its pending wait.
    const db_row_col logged[] = {{acfg_in_log, 1, false}, {acfg_pend_start, 1, false}};
    // The column count picks how much is written: class 21 stores both fields, other classes only
    // the first.
    Gl_put_row(logged, klass == 21 ? 2 : 1, cfg);
    Write_row(p, {r, klass, type, c.arg1, c.arg2, c.arg3, level, action, v});
    Send_alarm_notify(p - 1, c.bpindex);
    Advance(p);
    Run_alarm_actions(level, action, 1);
    if (overwrites && s != NO_ALARM_ROW && s != r && s < NUM_ALARM_ROWS &&
        Db_getval(acfg_in_log, s + 1) != 0) {
      // The former owner loses its flag only if none of the 100 rows still names it. The search
      // runs after the write, so row p no longer counts for it.
      bool held = false;
      for (int q = 1; q <= DIM_ALRMS && !held; ++q) held = Db_getval(alog_config_index, q) == s;
      if (!held) Gl_putval(0, acfg_in_log, s + 1);
    }
    return;
  }
  for (int k = 0; k < DIM_ALRMS; ++k) {
    // p is the next row to write, so the walk begins with the oldest row of a full log and then
    // goes from the newest backwards. Every active row of this alarm is cleared, and rows already
    // cleared keep their time.
    const int q = Row_back(p, k);
    const alog_ident e = Alarm_log_ident(q);
    if (e.config_index != r || e.status == 0) continue;
    Clear_row_fields(q);
    const db_row_col cleared[] = {{acfg_in_log, 2, false}, {acfg_pend_start, 0, false}};
    Gl_put_row(cleared, klass == 21 ? 2 : 1, cfg);
    Send_alarm_notify(q - 1, c.bpindex);
    Run_alarm_actions(level, action, state);
  }
}

namespace {

// Row p is about to be overwritten: a fixed alarm it holds loses its log
// presence when no other row holds it.
void Release_overwritten_fixed(int p) {
  const alog_ident o = Alarm_log_ident(p);
  if (Db_getval(alog_count) < p || o.config_index != NO_ALARM_ROW) return;
  const fixed_alarm old{Alm_of_row(o.lookup), o.arg1, o.arg2, o.arg3, FIXED_CLEAR};
  const alarm_type* ot = Fixed_type_of(old);
  if (!ot || !ot->status || Fixed_settings(*ot, old).status == 0) return;
  for (int q = 1; q <= DIM_ALRMS; ++q)
    if (q != p && Same_fixed(q, o.lookup, o.arg1, o.arg2, o.arg3)) return;
  Put_fixed_status(*ot, old, 0);
}

// A case controller's power and hardware failures are logged already cleared.
bool Logged_cleared(alm_type t) {
  return t == alm_type::CC_POWER_FAIL || t == alm_type::CC_HARDWARE_FAIL;
}

}  // namespace

void Log_fixed_alarm(const fixed_alarm& a) {
  const alarm_type* at = Fixed_type_of(a);
  const int t = Alm_row(a.type);
  if (!at || !at->status) {
    Log_printf("Alarm log: alarm type %d is no fixed alarm\n", t);
    return;
  }
  const int p = Next_row();
  if (a.state == FIXED_RAISE) {
    const fixed_settings s = Fixed_settings(*at, a);
    // An active fixed alarm is not entered again; statuses 0 and 2 let the raise through.
    if (s.status == 1) return;
    Release_overwritten_fixed(p);
    Put_fixed_status(*at, a, 1);
    Write_row(p, {NO_ALARM_ROW, Fixed_class(at->klass), t, a.i1, a.i2, a.i3, s.level, s.action, 1});
    Send_alarm_notify(p - 1, a.i1);
    // The row was written and notified as active and is closed at once. Status 2 rather than 1
    // lets the next failure be logged as a new row.
    if (Logged_cleared(a.type)) {
      const db_row_col cleared[] = {{alog_secs_cleared, static_cast<int32_t>(Alarm_now()), false},
                                    {alog_status, 0, false}};
      Gl_put_row(cleared, 2, p);
      Put_fixed_status(*at, a, 2);
    }
    Advance(p);
    Run_alarm_actions(s.level, s.action, FIXED_RAISE);
    return;
  }
  for (int k = 0; k < DIM_ALRMS; ++k) {
    const int q = Row_back(p, k);
    const alog_ident e = Alarm_log_ident(q);
    if (e.status == 0 || e.lookup != t || e.config_index != NO_ALARM_ROW) continue;
    // FIXED_CLEAR_ALL clears every active row of the type; any other state also needs all three
    // arguments to match.
    if (a.state != FIXED_CLEAR_ALL && (e.arg1 != a.i1 || e.arg2 != a.i2 || e.arg3 != a.i3))
      continue;
    // Built from the row's own arguments, because with FIXED_CLEAR_ALL those in a need not belong
    // to this row.
    const fixed_alarm held{a.type, e.arg1, e.arg2, e.arg3, a.state};
    Clear_row_fields(q);
    Put_fixed_status(*at, held, 2);
    Send_alarm_notify(q - 1, held.i1);
    const fixed_settings s = Fixed_settings(*at, held);
    Run_alarm_actions(s.level, s.action, a.state);
  }
}

namespace {

// Packs three 32-bit words, low byte first, into a 32-byte record and leaves the last 20 bytes
// zero. Code 11 with arguments 20 and 5 puts 11, 20 and 5 in bytes 0, 4 and 8.
void Put_command(int32_t code, int32_t a1, int32_t a2) {
  uint8_t rec[32] = {};
  const int32_t words[3] = {code, a1, a2};
  for (int w = 0; w < 3; ++w)
    for (int b = 0; b < 4; ++b) rec[4 * w + b] = static_cast<uint8_t>(words[w] >> (8 * b));
  Gl_puta(rec, dbsy_global_command);
}

}  // namespace

// Only writes the request record; the log is not changed here.
void Req_clear_alarm_row(int row) { Put_command(11, 20, row); }

// Shares code 11 with the row request, so a scope of 20 would produce the same record as a request
// for row 0.
void Req_clear_alarm_log(int scope) { Put_command(11, scope, 0); }

void Clear_alarm_log_entry(int row) {
  if (row < 0 || row >= DIM_ALRMS) {
    Log_printf("Alarm log: row %d unknown (0..%d)\n", row, DIM_ALRMS - 1);
    return;
  }
  const int p = row + 1;
  // Read before the row is changed, since type, arguments and action are needed to update the
  // alarm's own record and release its actions.
  const alog_ident e = Alarm_log_ident(p);
  const int r = e.config_index, t = e.lookup;
  // The access level of the local connection, the one the console and
  // screens use (the host keeps its connection number above this layer).
  const db_row_col cleared[] = {{alog_status, 0, false},
                                {alog_status_ext, 0, false},
                                {alog_secs_cleared, static_cast<int32_t>(Alarm_now()), false},
                                {alog_cleared_by, Db_getval(syst_auth_acct_level, 1), false}};
  Db_put_row(OP_PUTVAL, cleared, static_cast<int>(std::size(cleared)), p);
  // Notification and release of actions happen only in the unit role; the row and the alarm's
  // record are updated in any role.
  const bool unit = Is_role_unit();
  const int a1 = e.arg1;
  if (unit) Send_alarm_notify(row, a1);
  const alarm_type* at = Alarm_type_of(t);
  if (r == NO_ALARM_ROW) {
    if (at && at->status)
      Put_fixed_status(*at, {Alm_of_row(t), a1, e.arg2, e.arg3, FIXED_CLEAR}, 2);
    else Log_printf("Alarm log: row %d names alarm type %d, no fixed alarm\n", row, t);
  } else if (r < NUM_ALARM_ROWS) {
    Db_putval(2, acfg_in_log, r + 1);
  }
  if (unit) Release_alarm_actions(e.action);
}

void Clear_alarm_log(int) {
  // The internal relay is left as it is while it is under manual control.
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
  // Several alarm types may share one status field; done remembers those already reset, so each is
  // initialised once.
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

// Takes a one-based row, unlike Clear_alarm_log_entry, and ignores values outside 1..100. It stops
// the alarm's components and notifies, but does not write alog_acknowledge.
void Acknowledge_alarm_row(int row) {
  if (row < 1 || row > DIM_ALRMS) return;
  int a = Db_getval(alog_action, row);
  // Actions 9..16 use the same component selections as 1..8, so 12 becomes 4. Any other action
  // stops nothing, but the notification is still sent.
  if (a >= 9 && a <= 16) a -= 8;
  if (a >= 1 && a <= 8)
    for (int n = 0; n < NUM_COMPONENTS; ++n)
      if (Building_hours_gate(Db_getval(acfg_action_sel, n + 1, a))) Stop_action_component(n, 1);
  Send_alarm_notify(row - 1, 0);
}
