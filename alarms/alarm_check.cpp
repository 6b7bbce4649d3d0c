/*
 * Turns measured values and device states into raise and clear events for the alarm task. Check
 * finds the configuration row of a device, compares the value with the row's limit and hands the
 * result to Alarm_trip_start or Alarm_trip_cancel. These keep the delay in acfg_trip_timer,
 * Alarm_second_tick counts it down, and the next true check after it reaches 0 sends the event.
 * Fixed alarms have no delay here and go through Alarm_report. Both kinds end in Send_alarm_event,
 * after repeats of a state already in effect are dropped.
 */
#include "alarms/alarm_check.h"

#include <cmath>
#include <iterator>

#include "Database/dimkinds.h"
#include "Database/engine/alarm_ids.h"
#include "Database/engine/db.h"
#include "Database/engine/db_row.h"
#include "Database/engine/dict.h"
#include "Database/engine/dim_sizes.h"
#include "Database/pnums.h"
#include "alarms/alarm_db.h"
#include "alarms/fixed_alarm.h"
#include "platform/log.h"
#include "slib/kernel.h"

namespace {

// Ticks since the last whole minute of a suspension, as acfg_suspend_timer counts in minutes.
int suspend_seconds = 0;
int test_schedule_calls = 0;
int test_clear_count = 0;

// Sender task of a configured alarm's event, by the type's class.
task_id Config_owner(int klass) {
  const alarm_class* c = Alarm_class_of(klass);
  return c ? c->sender : SMON_TASK_ID;
}

// Sender task of a fixed alarm's event, by type.
task_id Fixed_owner(int t, const alarm_type& at) {
  if (at.flags & ATF_DEVICE) return IOID_TASK_ID;
  if (at.flags & ATF_NETWORK) return rs485_or_eth485 ? R485_TASK_ID : ETHL_TASK_ID;
  switch (t) {
    case 67:
    case 70: return ALARM_TASK_ID;
    case 246: return REFR_TASK_ID;
    default: return SMON_TASK_ID;
  }
}

// The send result is dropped. For a configured alarm a later check tries again, since the repeat
// test rests on acfg_in_log and not on what was sent.
void Send_event(task_id owner, int code, uint8_t trans, const uint8_t body[6]) {
  Send_alarm_event(owner, code, trans, body, 6);
}

const alarm_type* Known_type(int t, const char* who) {
  const alarm_type* at = Alarm_type_of(t);
  if (!at) Log_printf("%s: alarm type %d unknown (0..%d)\n", who, t, NUM_ALARM_TYPES - 1);
  return at;
}

bool Level_off(int level) { return level == 0 || level == 6; }

int32_t Unit_seconds(int unit) { return unit == 2 ? 3600 : unit == 1 ? 60 : 1; }

// What a check compares by, of configuration row `row` (1-based), read as one
// row (one trace line, as the log reads its rows). The limit is not among
// them: a row read gives a tenths column in whole units.
struct compare_row {
  int32_t level, compare, cycles;
};
compare_row Compare_row(int row) {
  db_row_col c[] = {{acfg_enable, 0, false}, {acfg_level, 0, false}, {acfg_cycles, 0, false}};
  Db_get_row(c, static_cast<int>(std::size(c)), row);
  // The struct's names differ from the columns: level comes from acfg_enable and compare from
  // acfg_level.
  return {c[0].value, c[1].value, c[2].value};
}

// The trip delay of configuration row `row` (1-based) and what it counts
// with, read as one row.
struct delay_row {
  int32_t timer, type, seconds;
};
delay_row Delay_row(int row) {
  db_row_col c[] = {{acfg_trip_timer, 0, false},
                    {acfg_lookup, 0, false},
                    {acfg_time_count, 0, false},
                    {acfg_time_unit, 0, false}};
  Db_get_row(c, static_cast<int>(std::size(c)), row);
  return {c[0].value, c[1].value, c[2].value * Unit_seconds(c[3].value)};
}

// Tells Check which argument holds the value: real for VF_REAL, otherwise whole, which is already
// in tenths for VF_TENTHS.
enum value_form { VF_REAL, VF_INT, VF_TENTHS };

// An early return leaves the row's timer and log state as they were; past the switch the row is
// either started or cancelled.
bool Check(int t, int i1, int i2, int i3, value_form form, double real, int32_t whole) {
  if (!Is_role_unit()) return false;
  const alarm_type* at = Known_type(t, "Alarm_check");
  if (!at || at->status != 0 || at->setting == 0) return false;  // no configuration row
  int32_t r;
  if (Alarm_parm_get(at->setting, i1, i2, i3, &r) != DB_AOK) return false;
  if (r < 0 || r >= NUM_ALARM_ROWS) return false;  // 65535: none configured
  const compare_row c = Compare_row(r + 1);
  if (Level_off(c.level)) return false;
  const int cmp = c.compare;
  int32_t v;
  bool cond;
  // Codes 6, 9 and 12 trip on a nonzero value, 7 and 10 on zero, 8 and 11 on a count above
  // acfg_cycles; the rest compare with the set point.
  switch (cmp) {
    case 6:
    case 9:
    case 12:
    case 7:
    case 10: {
      const bool on = (form == VF_REAL ? static_cast<int32_t>(real) : whole) != 0;
      v = on ? 10 : 0;
      cond = (cmp == 7 || cmp == 10) ? !on : on;
      break;
    }
    case 8:
    case 11: {
      const int32_t n = form == VF_REAL ? static_cast<int32_t>(real) : whole;
      v = 10 * n;
      cond = n > c.cycles;
      break;
    }
    default: {
      if (form == VF_REAL) {
        // NaN cannot be turned into tenths, so the row is left as it is: a running delay goes on
        // and an active alarm stays.
        if (std::isnan(real)) return false;
        v = Alarm_tenths(real);
      } else {
        v = form == VF_TENTHS ? whole : 10 * whole;
      }
      // Loaded raw with the zero-based row to keep the tenths. A reading of 41.26 becomes 413 and
      // trips a high limit stored as 412; a value equal to the limit trips neither way.
      const int32_t stored = Db_load_int(&parm_defs[Db_pidx(acfg_setpoint)], r);  // tenths
      const bool below = cmp == 1 || cmp == 3 || cmp == 5;
      cond = below ? v < stored : v > stored;
      break;
    }
  }
  if (cond) Alarm_trip_start(r, v);
  else Alarm_trip_cancel(r);
  return cond;
}

bool Log_holds_active(int r) {
  for (int p = 1; p <= DIM_ALRMS; ++p)
    if (Db_getval(alog_config_index, p) == r && Db_getval(alog_status, p) != 0) return true;
  return false;
}

}  // namespace

int32_t Alarm_tenths(double value) {
  double t = value * 10.0;
  t = value >= 0 ? t + 0.5 : t - 0.5;
  if (t > 2e9) t = 2e9;
  if (t < -2e9) t = -2e9;
  return static_cast<int32_t>(t);
}

bool Alarm_check(alm_type alm, int i1, int i2, int i3, double value) {
  return Check(Alm_row(alm), i1, i2, i3, VF_REAL, value, 0);
}

bool Alarm_check(alm_type alm, int i1, int i2, int i3, int value) {
  return Check(Alm_row(alm), i1, i2, i3, VF_INT, 0, value);
}

bool Alarm_check_tenths(alm_type alm, int i1, int i2, int i3, uint16_t value) {
  return Check(Alm_row(alm), i1, i2, i3, VF_TENTHS, 0, value);
}

// The timer has three states: TRIP_IDLE before a trip, a positive count while the delay runs, and
// 0 once it is over. With a 30 second delay the first true check stores 30, thirty ticks bring it
// to 0, and the check after that sends the event with its own current value.
void Alarm_trip_start(int r, int32_t v) {
  const int row = r + 1;
  const delay_row d = Delay_row(row);
  if (d.timer == 0) {
    Send_config_alarm_event(r, 1, v);
    return;
  }
  if (d.timer != TRIP_IDLE) return;  // counting
  const alarm_type* at = Alarm_type_of(d.type);
  int32_t delay = d.seconds;
  if (at && at->vkind == AVK_COUNT) delay = 0;  // counts raise at once
  Gl_putval(delay, acfg_trip_timer, row);
  if (delay == 0) {
    // 1 marks a delay that is over, as Alarm_second_tick writes it at run-out; a running delay
    // holds its start time instead.
    Gl_putval(1, acfg_pend_start, row);
    Send_config_alarm_event(r, 1, v);
  } else {
    Gl_putval(Alarm_now(), acfg_pend_start, row);
  }
}

void Alarm_trip_cancel(int r) {
  const int row = r + 1;
  // An idle row that is not active in the log has nothing to cancel: the log
  // marks every active row's configuration with acfg_in_log 1, so the walk
  // over the log is needed only otherwise.
  const bool idle = Db_getval(acfg_trip_timer, row) == TRIP_IDLE;
  if (idle && Db_getval(acfg_in_log, row) != 1) return;
  if (idle && !Log_holds_active(r)) return;
  Send_config_alarm_event(r, 0, 0);
  Gl_putval(TRIP_IDLE, acfg_trip_timer, row);
  Gl_putval(0, acfg_pend_start, row);
}

// acfg_in_log decides whether the event is news: a raise is dropped when it is 1, a clear when it
// is anything else. This lets the checks call on each pass without flooding the alarm task.
void Send_config_alarm_event(int r, int state, int32_t v) {
  if (r < 0 || r >= NUM_ALARM_ROWS) return;
  const int row = r + 1;
  const int in_log = Db_getval(acfg_in_log, row);
  if (state == 1 && in_log == 1) return;
  if (state == 0 && in_log != 1) return;
  const alarm_type* at = Known_type(Db_getval(acfg_lookup, row), "Alarm event");
  if (!at) return;
  // Row and value go high byte first, the value as its low 16 bits: row 300 gives 1, 44 and 41.3
  // (413 tenths) gives 1, 157.
  const uint8_t body[6] = {at->klass,
                           static_cast<uint8_t>(state),
                           static_cast<uint8_t>(r >> 8),
                           static_cast<uint8_t>(r),
                           static_cast<uint8_t>(v >> 8),
                           static_cast<uint8_t>(v)};
  Send_event(Config_owner(at->klass), at->code, 'L', body);
}

void Alarm_report(alm_type type, int i1, int i2, int i3, int state) {
  if (!Is_role_unit()) return;
  const fixed_alarm a{type, i1, i2, i3, state};
  const alarm_type* at = Known_type(Alm_row(type), "Alarm_report");
  if (!at) return;
  if (state != FIXED_CLEAR_ALL) {
    const fixed_settings s = Fixed_settings(*at, a);
    // Level 0 turns a fixed alarm off, for clears as well as raises; the test alarm is exempt.
    // FIXED_CLEAR_ALL skips this whole block, as it is not tied to the status of one device.
    if (type != alm_type::TEST_ALARM && s.level == 0) return;
    if ((state == FIXED_RAISE && s.status == 1) || (state == FIXED_CLEAR && s.status != 1)) return;
  }
  // No device alarms while the I/O network itself is in alarm.
  if ((at->flags & ATF_DEVICE) && state == FIXED_RAISE && Db_getval(alms_io_network_fail_stat) == 1)
    return;
  uint8_t body[FIXED_EVENT_LEN];
  Fixed_alarm_body(a, body);
  Send_event(Fixed_owner(Alm_row(type), *at), at->code, 'M', body);
}

// Trip delays stand still during a suspension, while the override, dial and test timers below keep
// running.
void Alarm_second_tick() {
  if (Db_getval(acfg_suspend) != 0) {
    const int32_t left = Db_getval(acfg_suspend_timer);
    // A suspend timer of 0 means no time limit: the suspension then lasts until acfg_suspend is
    // cleared elsewhere. A timer of 2 needs two rounds of 60 ticks.
    if (left != 0 && ++suspend_seconds >= 60) {
      suspend_seconds = 0;
      Gl_putval(left - 1, acfg_suspend_timer);
      if (left - 1 == 0) Gl_putval(0, acfg_suspend);
    }
  } else {
    // Timers count in place (runtime values, no put); only run-out is stored.
    const parm_def* timers = &parm_defs[Db_pidx(acfg_trip_timer)];
    const parm_def* levels = &parm_defs[Db_pidx(acfg_enable)];
    for (int r = 0; r < NUM_ALARM_ROWS; ++r) {
      const int32_t t = Db_load_int(timers, r);
      // A timer at 0 must stay there, since Alarm_trip_start reads it as delay over.
      if (t == TRIP_IDLE || t == 0 || Level_off(Db_load_int(levels, r))) continue;
      Db_store_int(timers, r, t - 1);
      if (t - 1 == 0) Gl_putval(1, acfg_pend_start, r + 1);
    }
  }
  const parm_def* ovr = &parm_defs[Db_pidx(alma_override_timer)];
  for (int k = 0; k < 120; ++k) {
    const int32_t t = Db_load_int(ovr, k);
    if (t != TRIP_IDLE) Db_store_int(ovr, k, t - 1 <= 0 ? TRIP_IDLE : t - 1);
  }
  const parm_def* dial = &parm_defs[Db_pidx(comm_phone_dial_delay)];
  for (int k = 0; k < 8; ++k) {
    const int32_t t = Db_load_int(dial, k);
    if (t != 65535) Db_store_int(dial, k, t - 1 <= 0 ? 65535 : t - 1);
  }
  if (Db_getval(alms_test_alarm) != 0 && Db_getval(acfg_test_select_rate) == 2) {
    const parm_def* test = &parm_defs[Db_pidx(acfg_test_timer)];
    const int32_t t = Db_load_int(test, 0);
    if (t != TRIP_IDLE) {
      Db_store_int(test, 0, t - 1);
      if (t - 1 <= 0) {
        Alarm_report(alm_type::TEST_ALARM, this_unit_addr, 0, 0, 1);
        Db_store_int(
            test, 0,
            Db_getval(acfg_test_time_count) * Unit_seconds(Db_getval(acfg_test_time_unit)));
      }
    }
  }
}

void Alarm_test_schedule() {
  if (++test_schedule_calls % 3 == 0) {
    // The internal relay's manual state; the output itself does nothing here.
  }
  const bool armed = Db_getval(alms_test_alarm) != 0;
  const bool active = Db_getval(alms_test_alarm_stat) == 1;
  if (!armed && !active) return;
  if (Db_getval(acfg_test_select_rate) == 1) {
    const int b = 1 << (Db_getval(syst_current_dow) % 7);
    // acfg_test_sched_lastday holds the bit of the day last reported, which stops later calls of
    // the same day from raising again.
    if (b != Db_getval(acfg_test_sched_lastday) && (Db_getval(acfg_test_sched_days) & b) &&
        Db_getval(syst_current_time) >= Db_getval(acfg_test_sched_time)) {
      Alarm_report(alm_type::TEST_ALARM, this_unit_addr, 0, 0, 1);
      Gl_putval(b, acfg_test_sched_lastday);
    }
  }
  if (active) {
    // Ten calls are counted and the eleventh sends the clear, roughly half a minute at one call in
    // three seconds.
    if (test_clear_count >= 10) {
      Alarm_report(alm_type::TEST_ALARM, this_unit_addr, 0, 0, 0);
      test_clear_count = 0;
    } else {
      ++test_clear_count;
    }
  }
}

// count excludes the event being recorded, so n starts at count + 1, up to the ring size, and
// loses one for each older entry outside the window.
int Alarm_cycle_count(uint16_t row, uint8_t count, uint8_t* cursor, int32_t* times) {
  const delay_row d = Delay_row(row + 1);
  const int size = (d.type == 81 || d.type == 84) ? 9 : 99;
  // The ring size depends on the row's type, so a cursor from the larger ring could lie outside
  // the smaller one.
  if (*cursor >= size) *cursor = 0;
  const int32_t now = Db_getval(syst_current_day_sec);
  times[*cursor] = now;
  int n = count < size ? count + 1 : count;
  const int32_t window = d.seconds;
  // Newest first; an entry later than the reference is from the day before,
  // and the reference stays a day ahead from then on.
  int32_t ref = now;
  int slot = *cursor;
  int examined = n - 1;
  if (examined > size - 1) examined = size - 1;
  for (int k = 0; k < examined; k++) {
    slot = slot == 0 ? size - 1 : slot - 1;
    // With now = 100 and an entry of 86300, ref becomes 86500 and the age 200 seconds instead of a
    // negative number.
    if (times[slot] > ref) ref += 86400;
    if (ref - times[slot] > window) n--;
  }
  *cursor = static_cast<uint8_t>(*cursor >= size - 1 ? 0 : *cursor + 1);
  return n < 0 ? 0 : n;
}

namespace {

// With on 2200 and off 600, 2330 and 500 are inside and 600 is outside.
bool In_window(int32_t on, int32_t off, int32_t now) {
  return on < off ? (on <= now && now < off) : (now >= on || now < off);
}

// The schedule slot is the last dimension of the schedule's parameters; it is
// SCHED for most of them, but some families number their schedules with a
// kind of their own.
int Schedule_kind(int32_t pnum) {
  const int32_t pidx = Db_pidx(pnum);
  if (pidx < 0) return DK_SCHED;
  const parm_def& pd = parm_defs[pidx];
  if (pd.ndims == 0) return DK_SCHED;
  return pd.dims[pd.ndims - 1];
}

}  // namespace

// The day bit is today's even after midnight: for a 2200 to 600 window, 0100 on Tuesday needs
// Tuesday's bit.
bool Alarm_in_schedule(int r) {
  const int row = r + 1;
  const int b = 1 << (Db_getval(syst_current_dow) % 7);
  if ((Db_getval(acfg_sched_days, row) & b) == 0) return false;
  return In_window(Db_getval(acfg_sched_on, row), Db_getval(acfg_sched_off, row),
                   Db_getval(syst_current_time));
}

bool Schedule_holds_now(int32_t on, int32_t off, int32_t days, int32_t holidays) {
  const int32_t bit_day = Db_getval(syst_current_bit_day);
  const bool day = (bit_day & 0xFF & days) != 0 || ((bit_day >> 8) & 0xFF & holidays) != 0;
  return day && In_window(on, off, Db_getval(syst_current_time));
}

int Find_active_schedule(int32_t* ctx, int32_t count_pnum, int32_t on_pnum, int32_t off_pnum,
                         int32_t days_pnum, int32_t extra_days_pnum) {
  const int count = Db_getval(count_pnum, IDX_CTX, ctx);
  const int slot = Schedule_kind(on_pnum);
  const int32_t bit_day = Db_getval(syst_current_bit_day);
  const int32_t now = Db_getval(syst_current_time);
  for (int s = 1; s <= count; s++) {
    // The slot keeps its last value on return: the schedule found, or count when none holds.
    // Callers that reuse ctx must expect that.
    ctx[slot] = s;
    bool day = (bit_day & 0xFF & Db_getval(days_pnum, IDX_CTX, ctx)) != 0;
    if (!day && extra_days_pnum != 0)
      day = ((bit_day >> 8) & 0xFF & Db_getval(extra_days_pnum, IDX_CTX, ctx)) != 0;
    if (day && In_window(Db_getval(on_pnum, IDX_CTX, ctx), Db_getval(off_pnum, IDX_CTX, ctx), now))
      return s;
  }
  return 0;
}

void Alarm_check_reset() {
  suspend_seconds = 0;
  test_schedule_calls = 0;
  test_clear_count = 0;
}

bool Send_alarm_event(task_id sender, int code, uint8_t trans, const uint8_t* body, int len) {
  msg_buf* m = nullptr;
  // The length is tested before Get_buffer, so a bad one takes no buffer from the pool.
  if (len < 0 || len > MSG_BODY_SIZE || Get_buffer(POOL_ALARM, &m) != 1) return false;
  m->kind = MSG_ALARM;
  m->word2 = 0;
  m->alarm = static_cast<uint16_t>(code);
  m->sndr = Task_addr(this_unit_addr, sender);
  m->rcvr = Task_addr(this_unit_addr, ALARM_TASK_ID);
  m->subaddr = 0;
  m->trans = trans;
  m->flags = Msg_flags(LINK_SERIAL, 3);
  m->cmdret = CMD_WRITE_NOREPLY;
  m->len = static_cast<uint16_t>(len);
  for (int k = 0; k < len; ++k) m->body[k] = body[k];
  Route_message(m);
  return true;
}
