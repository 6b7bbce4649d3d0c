/*
 * Turns alarms being raised, cleared or acknowledged into switching of the output components:
 * relays, LED, buzzer, internal relay and dial destinations. An alarm's action, folded to 1 to 8,
 * selects a rule for each component, and Run_alarm_actions starts the component at once or after a
 * delay. Before most switching off, the alarm log is searched for rows that still want the
 * component, so a row's status must be up to date before these functions are called. The timers in
 * alarm_action_state hold the delay, duration and repeat of each component. Relays are switched by
 * messages, whose effect on the points is applied by Remote_relay_command.
 */
#include "alarms/alarm_actions.h"

#include "Database/engine/db.h"
#include "Database/engine/dim_sizes.h"
#include "Database/pnums.h"
#include "alarms/alarm_check.h"
#include "platform/log.h"
#include "slib/alarm_msgs.h"
#include "slib/kernel.h"

namespace {

alarm_action_timers Timers_at_start() {
  alarm_action_timers t;
  // An id of -1 means no timer: Running answers false for it, and Start and Stop ignore it, so
  // nothing is timed until real ids are stored.
  for (int n = 0; n < NUM_COMPONENTS; ++n)
    t.delay_timer[n] = t.duration_timer[n] = t.repeat_timer[n] = -1;
  return t;
}

}  // namespace

alarm_action_timers alarm_action_state = Timers_at_start();

// Forgets the timer ids; the kernel timers behind them are not touched.
void Alarm_action_timers_reset() { alarm_action_state = Timers_at_start(); }

namespace {

constexpr int TICKS_PER_SECOND = 10;

bool Running(int id) { return id >= 0 && Timer_remaining(id) > 0; }
void Start(int id, int32_t seconds) {
  if (id >= 0) Timer_start(id, seconds * TICKS_PER_SECOND);
}
void Stop(int id) {
  if (id >= 0) Timer_start(id, 0);
}

int Comp(int n) { return n + 1; }  // one-based index of the AACMP parameters
// The rule is 0 for not selected, 1 for at any time, 2 for within building hours and 3 for outside
// them.
int Rule(int n, int a) { return Db_getval(acfg_action_sel, Comp(n), a); }
bool Has_output(int n) { return n <= COMP_BUZZER || n == COMP_INTERNAL; }
int32_t Unit_factor(int32_t uom_pnum, int n) { return Db_getval(uom_pnum, Comp(n)) == 1 ? 60 : 1; }
int Stop_rule(int n) { return Db_getval(acfg_action_stop, Comp(n)); }

// Whether log row p is active and its action selects n under a rule true now.
bool Row_selects(int p, int n) {
  if (Db_getval(alog_status, p) == 0) return false;
  const int a = Fold_action(Db_getval(alog_action, p));
  // The hours are checked at the moment of asking, so the same row can start or stop selecting a
  // component as the clock passes opening or closing time, with no change in the log.
  return a >= 1 && a <= 8 && Building_hours_gate(Rule(n, a));
}

// The last alog_count rows, newest first.
template <class F>
void For_logged_rows(F f) {
  // With a count of 3 and the cursor at 2 the rows visited are 2, 1 and DIM_ALRMS. A cursor of 0
  // wraps straight to DIM_ALRMS, and a count of 0 visits none.
  const int count = Db_getval(alog_count);
  int p = Db_getval(alog_cursor);  // the row before the cursor, one-based
  for (int k = 0; k < count; ++k) {
    if (p < 1) p = DIM_ALRMS;
    f(p);
    --p;
  }
}

int Relay_owner(int r) {
  const int owner = Db_getval(acfg_rly_Velkor_addr, r);
  // A relay with no owner set but a point here is this unit's own.
  if (owner > 9 && Db_checkbp(glob_alarm_relay, r)) return this_QX_addr;
  return owner;
}

void Route_relay(int unit, int r, int state, int reason) {
  // If no buffer can be had, the command is dropped and the caller is not told.
  msg_buf* m = Take_buffer_waiting(5);
  if (!m) return;
  Msg_data_header(m, FC_RELAY_COMMAND, Task_addr(this_QX_addr, ALARM_TASK_ID),
                  Task_addr(unit, ALARM_TASK_ID), 0, Msg_flags(LINK_SERIAL, 2));
  m->len = 3;
  m->body[0] = static_cast<uint8_t>(r);
  m->body[1] = static_cast<uint8_t>(state);
  m->body[2] = static_cast<uint8_t>(reason);
  Route_message(m);
}

}  // namespace

bool Building_hours_gate(int rule) {
  if (rule == 1) return true;
  if (rule != 2 && rule != 3) return false;
  const int now = Db_getval(syst_current_day_min);
  const int dow = Db_getval(syst_current_dow);
  // Times are stored as hour times 100 plus minute: 1730 becomes 17 * 60 + 30 = 1050, comparable
  // with the minute of the day.
  auto minutes = [](int hhmm) { return hhmm / 100 * 60 + hhmm % 100; };
  const int open = minutes(Db_getval(syst_building_hours_open, dow));
  int close = minutes(Db_getval(syst_building_hours_closed, dow));
  // A closing time of 0 stands for midnight at the end of the day; left at 0 it would lie before
  // any opening time.
  if (close == 0) close = 1440;
  // Both limits count as open, and rule 3 is the exact opposite: with hours of 800 to 1730, minute
  // 1050 is inside and 1051 outside.
  return rule == 2 ? (open <= now && now <= close) : (now < open || now > close);
}

void Run_alarm_actions(int level, int action, int state) {
  if (level < 2 || level > 4) return;
  // The warning flag is settled before the action is looked at, so it changes even for an action
  // without targets. It is dropped when no active row is left, acknowledged ones included.
  if (state == 1) Gl_putval(1, alog_alarm_warning);
  else if (!Any_active_alarm(true)) Gl_putval(0, alog_alarm_warning);
  const int a = Fold_action(action);
  if (a < 1 || a > 8 || !Action_targets_exist(a)) return;
  for (int n = 0; n < NUM_COMPONENTS; ++n) {
    const int rule = Rule(n, a);
    if (rule == 0) continue;
    if (state == 0 || state == 255) {
      // Op 1 switches off just when no active row selects the component any more, so one alarm
      // clearing does not silence another.
      Action_component_op(n, 1);
      continue;
    }
    if (!Building_hours_gate(rule)) continue;
    bool retrigger = false;
    if (Has_output(n)) {
      // For components with an output, a duration of 0 means they are not to be started.
      if (Db_getval(acfg_action_dur, Comp(n)) == 0) continue;
      if (Running(alarm_action_state.duration_timer[n])) {
        // An output already on is first switched off, which also stops its delay timer. With no
        // delay set, a delay of 15 seconds, or 150 ticks, then starts in place of an immediate
        // start.
        Action_component_op(n, 4);
        retrigger = true;
      }
    }
    const int32_t delay = Db_getval(acfg_action_dly, Comp(n));
    if (delay == 0) {
      if (retrigger) Start(alarm_action_state.delay_timer[n], 15);
      else Start_action_component(n);
    } else if (!Running(alarm_action_state.delay_timer[n])) {
      Start(alarm_action_state.delay_timer[n], delay * Unit_factor(acfg_action_dly_uom, n));
    }
  }
}

bool Action_targets_exist(int a) {
  for (int n = 0; n < NUM_COMPONENTS; ++n) {
    if (!Building_hours_gate(Rule(n, a))) continue;
    // Components past the relays need no further proof; a relay needs a point here or an owner
    // among the other units 0 to 9.
    if (n >= NUM_ALARM_RELAYS) return true;
    const int r = n + 1;
    if (Db_checkbp(glob_alarm_relay, r)) return true;
    const int owner = Db_getval(acfg_rly_Velkor_addr, r);
    if (owner <= 9 && owner != this_QX_addr) return true;
  }
  return false;
}

void Start_action_component(int n) {
  Switch_action_component(n);
  const bool dial = n >= COMP_FIRST_DEST && n <= 18;
  // Under stop rule 3, dial destinations and the internal relay run for a fixed 60 seconds,
  // whatever duration is configured.
  if ((dial || n == COMP_INTERNAL) && Stop_rule(n) == 3)
    Start(alarm_action_state.duration_timer[n], 60);
  else
    Start(alarm_action_state.duration_timer[n],
          Db_getval(acfg_action_dur, Comp(n)) * Unit_factor(acfg_action_dur_uom, n));
}

void Switch_action_component(int n) {
  if (n < NUM_ALARM_RELAYS) {
    // No state is stored for relays here; Remote_relay_command records it when it handles a
    // command. The LED, buzzer and internal relay are recorded directly.
    Send_relay_command(n + 1, 1, 0);
  } else if (n == COMP_LED || n == COMP_BUZZER) {
    if (n == COMP_LED) Front_led_output(true);
    else Buzzer_output(true);
    Gl_putval(1, acfg_action_comp_state, Comp(n));
  } else if (n == COMP_INTERNAL) {
    Set_internal_relay_state(true);
    Gl_putval(1, acfg_action_comp_state, Comp(n));
  } else {
    Mark_dial_due(n);
  }
}

void Stop_action_component(int n, int reason) {
  if (reason == 0 && Db_getval(acfg_action_dur, Comp(n)) == 99 &&
      Db_getval(acfg_action_dur_uom, Comp(n)) == 1) {
    // A duration of 99 minutes has no end: for reason 0 the timer is wound up again for 5940
    // seconds and the output is not touched. Other reasons go on to the stop rules.
    Start(alarm_action_state.duration_timer[n], 99 * 60);  // stays on
    return;
  }
  switch (Stop_rule(n)) {
    case 0:
    case 3:
      if (reason == 0 && Has_output(n)) Action_component_op(n, 2);
      if (Stop_rule(n) == 3)
        Start(alarm_action_state.repeat_timer[n], Db_getval(acfg_action_repeat_dly) * 60);
      break;
    case 1:
    case 4:
      if (Has_output(n)) Action_component_op(n, 3);
      if (Stop_rule(n) == 4 && reason == 1)
        Start(alarm_action_state.repeat_timer[n], Db_getval(acfg_action_repeat_dly) * 60);
      break;
    default: break;  // until the alarms clear
  }
}

void Action_component_op(int n, int op) {
  bool off;
  if (Has_output(n)) {
    // Op 4 switches off unconditionally, op 1 when no row counts, op 3 when no unacknowledged row
    // is left. Op 2 does so under stop rules 0 and 3, or else with at most one row. Any other op
    // changes nothing, timers included.
    switch (op) {
      case 4: off = true; break;
      case 1: off = Count_rows_for_component(n) == 0; break;
      case 2:
        off = (Stop_rule(n) == 0 || Stop_rule(n) == 3) || Count_rows_for_component(n) <= 1;
        break;
      case 3: off = Count_unacked_rows_for_component(n) == 0; break;
      default: off = false;
    }
  } else {
    // Dial destinations react to op 1 alone, and then just if their dial-cleared setting is on;
    // the subtraction gives the one-based destination.
    off = op == 1 && Db_getval(comm_phone_dial_cleared, n - COMP_FIRST_DEST + 1) != 0;
  }
  if (!off) return;
  Stop(alarm_action_state.delay_timer[n]);
  Stop(alarm_action_state.duration_timer[n]);
  // Ops 2 to 4 leave the repeat timer running, so a component that is silent for now can still be
  // repeated.
  if (op == 1 && Count_rows_for_component(n) == 0) Stop(alarm_action_state.repeat_timer[n]);
  if (n < NUM_ALARM_RELAYS) {
    Send_relay_command(n + 1, 0, op);
  } else if (n == COMP_LED || n == COMP_BUZZER) {
    if (n == COMP_LED) Front_led_output(false);
    else Buzzer_output(false);
    Gl_putval(0, acfg_action_comp_state, Comp(n));
  } else if (n == COMP_INTERNAL) {
    Set_internal_relay_state(false);
    Gl_putval(0, acfg_action_comp_state, Comp(n));
  } else {
    Mark_dial_due(n);
  }
}

void Recheck_action_component(int n) {
  bool needed = false, unacked = false;
  const bool rule4 = Stop_rule(n) == 4;
  For_logged_rows([&](int p) {
    if (!Row_selects(p, n)) return;
    needed = true;
    if (rule4 && Db_getval(alog_acknowledge, p) != 0) {
      // Under stop rule 4 the acknowledgement is taken back, so the row counts as unacknowledged
      // again and op 3 will not switch the component off until it is acknowledged anew.
      Gl_putval(0, alog_acknowledge, p);
      unacked = true;
    }
  });
  if (needed) Start_action_component(n);
  if (unacked) Gl_putval(1, alog_alarm_warning);
}

int Count_rows_for_component(int n) {
  const int rule = Stop_rule(n);
  const bool repeating = Running(alarm_action_state.repeat_timer[n]);
  int count = 0;
  For_logged_rows([&](int p) {
    if (!Row_selects(p, n)) return;
    const bool acked = Db_getval(alog_acknowledge, p) != 0;
    // An acknowledged row stops counting under rule 1, and under rule 4 while the repeat timer
    // runs. Three matching rows, one acknowledged, give 2 under rule 1 but 3 under rule 2.
    if (acked && (rule == 1 || (rule == 4 && repeating))) return;
    ++count;
  });
  return count;
}

int Count_unacked_rows_for_component(int n) {
  int count = 0;
  For_logged_rows([&](int p) {
    if (Row_selects(p, n) && Db_getval(alog_acknowledge, p) == 0) ++count;
  });
  return count;
}

bool Any_active_alarm(bool any) {
  bool found = false;
  For_logged_rows([&](int p) {
    if (Db_getval(alog_status, p) != 0 && (any || Db_getval(alog_acknowledge, p) == 0))
      found = true;
  });
  return found;
}

bool Component_still_needed(int n) {
  bool needed = false;
  For_logged_rows([&](int p) {
    const int a = Fold_action(Db_getval(alog_action, p));
    // Looser than Row_selects: building hours are ignored, and a row counts while its cleared time
    // is 0, whatever its status.
    if (a >= 1 && a <= 8 && Rule(n, a) != 0 && Db_getval(alog_secs_cleared, p) == 0) needed = true;
  });
  return needed;
}

// Here n is already the one-based parameter index, unlike in the other functions, which convert
// with Comp.
int Count_action_selections(int n) {
  int count = 0;
  for (int a = 1; a <= 8; ++a)
    if (Db_getval(acfg_action_sel, n, a) != 0) ++count;
  return count;
}

void Release_alarm_actions(int action) {
  const int a = Fold_action(action);
  if (a < 1 || a > 8) return;
  for (int n = 0; n < NUM_COMPONENTS; ++n)
    if (Rule(n, a) != 0 && !Component_still_needed(n)) Action_component_op(n, 1);
}

void All_components_off() {
  if (!Is_role_unit()) return;
  // Op 1 still consults the log, so an output that an active alarm selects stays on.
  for (int n = 0; n < NUM_COMPONENTS; ++n) Action_component_op(n, 1);
}

void Reset_local_annunciators() {
  Action_component_op(COMP_BUZZER, 1);
  Action_component_op(COMP_INTERNAL, 1);
  Action_component_op(COMP_LED, 1);
}

void Send_relay_command(int r, int state, int reason) {
  Route_relay(Relay_owner(r), r, state, reason);
  // With a logger configured, it gets a copy of the command besides the relay's owner.
  if (Db_getval(acfg_logger) != 0) Route_relay(Db_getval(acfg_logger_addr), r, state, reason);
}

void Remote_relay_command(int unit, int r, int state, int reason) {
  // Unit and relay become table indexes below, so anything out of range is ignored.
  if (unit < 0 || unit > 9 || r < 1 || r > NUM_ALARM_RELAYS) return;
  if (state == 1) {
    Gl_putval(1, alog_unit_has_alarm, unit + 1, r);
    Gl_putval(1, acfg_action_comp_state, r);
    Relay_point_on(r);
  } else if (reason == 4) {
    Gl_putval(1, acfg_action_comp_state, r);  // the sender switches it on again
    Relay_point_off(r);
  } else if (reason >= 1 && reason <= 3) {
    // The sender's own hold must go before the check. If units 2 and 5 both hold relay 1, a
    // release from unit 2 leaves the entry of unit 5 at index 6, and the relay stays on.
    Gl_putval(0, alog_unit_has_alarm, unit + 1, r);
    if (!Relay_held_by_unit(r)) {
      Gl_putval(0, acfg_action_comp_state, r);
      Relay_point_off(r);
    }
  }
}

bool Relay_held_by_unit(int r) {
  for (int u = 1; u <= 10; ++u)
    if (Db_getval(alog_unit_has_alarm, u, r) != 0) return true;
  return false;
}

void Relay_point_on(int r) {
  const int p = Db_checkbp(glob_alarm_relay, r);
  // A point under override is left as it is, here and when switching off.
  if (!p || Db_getval(digi_override_status, IDX_BPINDEX, p) != 0) return;
  // An enabling input, where one is needed, must exist and be on. Relay_point_off does not ask for
  // it, so a relay can drop out even when the input is off.
  if (Db_getval(glob_oab_enable_oi_needed, r) != 0) {
    const int e = Db_checkbp(glob_oab_enable_oi, r);
    if (!e || Db_getval(digi_current_value, IDX_BPINDEX, e) == 0) return;
  }
  Gl_putval(1, digi_current_value, IDX_BPINDEX, p);
}

void Relay_point_off(int r) {
  const int p = Db_checkbp(glob_alarm_relay, r);
  if (!p || Db_getval(digi_override_status, IDX_BPINDEX, p) != 0) return;
  Gl_putval(0, digi_current_value, IDX_BPINDEX, p);
}

void Mark_dial_due(int n) {
  if (n < COMP_FIRST_DEST || n > 19) return;
  const int d = n - COMP_FIRST_DEST + 1;
  // Goes through the whole table, not just the logged rows, and moves flags from 1 to 2. Other
  // values stay, so a repeated call changes nothing more.
  for (int p = 1; p <= DIM_ALRMS; ++p) {
    const int a = Fold_action(Db_getval(alog_action, p));
    if (a >= 1 && a <= 8 && Rule(n, a) != 0 && Db_getval(alog_dial_flags, p, d) == 1)
      Gl_putval(2, alog_dial_flags, p, d);
  }
}

void Front_led_output(bool) {}
void Buzzer_output(bool) {}
void Internal_relay_output(bool on) { Log_printf(on ? "Alarm Relay On \n" : "Alarm Relay Off\n"); }

void Set_internal_relay_state(bool on) {
  if (Db_getval(acfg_internal_relay_manual) != 0 || this_QX_addr == 0) return;
  // Writes just when the stored state differs; manual control of the relay or a unit address of 0
  // prevents any change.
  if (Db_getval(acfg_buzz_led_oab_state, this_QX_addr) != (on ? 1 : 0))
    Gl_putval(on ? 1 : 0, acfg_buzz_led_oab_state, this_QX_addr);
}
