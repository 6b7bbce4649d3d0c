/*
 * Takes the alarm task's messages and sorts them by kind into start, timer, data and alarm event
 * work. Alrm_timer_cb does no work of its own but sends a timer message, so timer jobs run inside
 * Alarm_task like the rest. Timer ids kept here and in the shared action and output states tell
 * Timer_tick which job has expired. On a role unit two start messages are needed: the first
 * creates the timers, the next starts them.
 */
#include "alarms/alarm_task.h"

#include "Database/engine/db.h"
#include "Database/engine/dim_sizes.h"
#include "Database/hooks/hooks.h"
#include "Database/pnums.h"
#include "alarms/alarm_actions.h"
#include "alarms/alarm_check.h"
#include "alarms/alarm_log.h"
#include "alarms/alarm_notify.h"
#include "alarms/alarm_output.h"
#include "alarms/node_alarms.h"
#include "platform/log.h"
#include "slib/db_ready.h"
#include "slib/kernel.h"

namespace {

bool first_start_done = false;
int supervision_timer = -1;
int test_schedule_timer = -1;
int five_second_timer = -1;
int routing_timer = -1;

void Create(int* id) { Timer_create(id, 0, Alrm_timer_cb); }

void Note_sender(const msg_buf* m, int32_t pnum) {
  if (Db_getval(syst_bufstats_enable_pc) != 0 && ok_to_access_db) Gl_putval(m->sndr, pnum);
}

void Start_message() {
  if (!Is_role_unit()) return;
  if (!first_start_done) {
    for (int n = 0; n < NUM_COMPONENTS; ++n) {
      Create(&alarm_action_state.delay_timer[n]);
      Create(&alarm_action_state.duration_timer[n]);
      Create(&alarm_action_state.repeat_timer[n]);
    }
    Create(&supervision_timer);
    Create(&test_schedule_timer);
    Create(&five_second_timer);
    Create(&routing_timer);
    Create(&alarm_output_state.hangup_timer_id);
    Create(&alarm_output_state.rs232_timer_id);
    first_start_done = true;
    return;
  }
  // Reached from the second start message on. The first supervision period is 20, the following
  // ones 10, because Timer_tick rearms with its own value.
  Timer_start(supervision_timer, 20);
  Timer_start(test_schedule_timer, 30);
  Timer_start(routing_timer, 10);
  Timer_start(five_second_timer, 50);
  Internal_relay_output(false);
}

// Values other than 1 and 2 leave the relay as it is. Timer_tick calls this after
// Alarm_second_tick, so a manual setting has the last word in each supervision tick.
void Manual_internal_relay() {
  const int manual = Db_getval(acfg_internal_relay_manual);
  if (manual == 1) Internal_relay_output(true);
  else if (manual == 2) Internal_relay_output(false);
}

// The four periodic timers are rearmed here before their work runs. The hangup, serial and
// component timers are not restarted here; their expiry triggers a single step.
void Timer_tick(int id) {
  if (id == supervision_timer) {
    Timer_start(id, 10);
    Alarm_second_tick();
    Manual_internal_relay();
  } else if (id == test_schedule_timer) {
    Timer_start(id, 30);
    Alarm_test_schedule();
  } else if (id == five_second_timer) {
    Timer_start(id, 50);
  } else if (id == routing_timer) {
    Timer_start(id, 10);
    Print_routing_tick();
  } else if (id == alarm_output_state.hangup_timer_id) {
    End_dial_call();
  } else if (id == alarm_output_state.rs232_timer_id) {
    End_print_job();
  } else {
    for (int n = 0; n < NUM_COMPONENTS; ++n) {
      if (id == alarm_action_state.delay_timer[n]) return Start_action_component(n);
      if (id == alarm_action_state.duration_timer[n]) return Stop_action_component(n, 0);
      if (id == alarm_action_state.repeat_timer[n]) return Recheck_action_component(n);
    }
  }
}

// 802: every log row of that type and indices gets the acknowledgement.
void Remote_acknowledge(const msg_buf* m) {
  // The type comes low byte first, the acknowledgement value high byte first: bytes 206, 0 give
  // type 206, and bytes 0, 5 at the end give 5. Alarm_message has checked that the seven bytes
  // read here are present.
  const int t = m->body[0] | (m->body[1] << 8);  // host order
  const int ack = (m->body[5] << 8) | m->body[6];
  if (!Alarm_type_of(t)) {
    Log_printf("Alarm acknowledgement: alarm type %d unknown\n", t);
    return;
  }
  for (int p = 1; p <= DIM_ALRMS; ++p)
    if (Db_getval(alog_lookup, p) == t && Db_getval(alog_arg1, p) == m->body[2] &&
        Db_getval(alog_arg2, p) == m->body[3] && Db_getval(alog_arg3, p) == m->body[4])
      Gl_putval(ack, alog_acknowledge, p);
}

void Alarm_message(msg_buf* m) {
  Note_sender(m, acfg_last_msg_from);
  // Answers of the modem and serial tasks carry their reply in the header.
  switch (m->cmdret) {
    case 'P': return Log_output_event(OEV_NO_RECEIVER);
    case '@':
    case 'A':
    case 'B':
    case 'C':
    case 'D':
    case 'E':
    case 'G': return Modem_output_event(m->cmdret);
    case 'Q':
    case 'R':
    case 'S': return Printer_output_event(m->cmdret);
    default: break;
  }
  switch (m->fc) {
    case FC_RELAY_COMMAND:
      // The high part of the sender must be below 10: sender 773 gives 773 / 256 = 3 and passes. A
      // command that fails a test is dropped without an answer.
      if (m->sndr / 256 < 10 && m->len == 3 && m->body[0] >= 1 && m->body[0] <= NUM_ALARM_RELAYS)
        Remote_relay_command(m->sndr / 256, m->body[0], m->body[1], m->body[2]);
      break;
    case FC_ALARM_ACK:
      if (m->len == 7) Remote_acknowledge(m);
      break;
    case FC_ALARM_NOTIFY: Network_alarm_message(m); break;
    case FC_LINE: Modem_output_event(m->cmdret); break;
    default: break;
  }
}

// Decides which events are lost while acfg_suspend is set. Kinds 16, 20, 21, 22 and 25 are lost
// entirely, a fixed event only when it raises, kind 15 by byte 3, and the others when byte 1 is
// not zero, so an event with a zero there still gets through.
bool Suspended_drop(const msg_buf* m) {
  const int sub = m->body[0];
  switch (sub) {
    case FIXED_EVENT_KIND: return m->body[1] == FIXED_RAISE;
    case 15: return m->body[3] != 0;
    case 16:
    case 20:
    case 21:
    case 22:
    case 25: return true;
    case 24: return m->body[1] != 0;  // zones 1..8
    default: return m->body[1] != 0;
  }
}

void Alarm_event(msg_buf* m) {
  Note_sender(m, acfg_last_alm_from);
  if ((m->len != 6 && m->len != 8) || m->cmdret != CMD_WRITE_NOREPLY) return;
  if (Db_getval(acfg_suspend) != 0 && Suspended_drop(m)) return;
  const uint8_t* b = m->body;
  switch (b[0]) {
    case 2:
    case 15:
    case 16:
    case 20:
    case 21:
    case 22:
    case 24:
    case 25:
    case 26: Node_alarm_event(m); break;
    case FIXED_EVENT_KIND: {
      const fixed_alarm a = Fixed_alarm_of_body(b);
      if (!Fixed_type_of(a)) Log_printf("Alarm event: alarm type %d unknown\n", b[2]);
      else Log_fixed_alarm(a);
      break;
    }
    default:
      // Both numbers are high byte first and the value is signed: bytes 0xFF, 0xF6 give -10.
      Log_config_alarm((b[2] << 8) | b[3], static_cast<int16_t>((b[4] << 8) | b[5]), b[0], b[1]);
  }
}

void Check_int(int alm, int i1, int i2, int i3, int v) {
  Alarm_check(Alm_of_row(alm), i1, i2, i3, v);
}

}  // namespace

void Alrm_timer_cb(int timer_id) { Send_timer_message(timer_id, ALARM_TASK_ID, 1); }

void Alarm_task(msg_buf* msg) {
  Note_task_run(ALARM_TASK_ID);
  if (!msg) return;
  switch (msg->kind) {
    case MSG_INIT: Start_message(); break;
    case MSG_TIMER: Timer_tick(msg->timer); break;
    case MSG_DATA: Alarm_message(msg); break;
    case MSG_ALARM: Alarm_event(msg); break;
    default: break;
  }
  // Frees the message for every kind, unknown ones included, so the handlers must neither free it
  // nor keep a pointer to it.
  Free_buffer(msg, ALARM_TASK_ID);
}

void Alarm_install_task() {
  Set_task_procedure(ROW_ALRM, Alarm_task);
  hook_link.alarm_check = Check_int;
  hook_link.alarm_cycle_count = Alarm_cycle_count;
  hook_link.alarm_report = Alarm_report;
  hook_link.clear_alarm_log_entry = Clear_alarm_log_entry;
  hook_link.clear_alarm_log = Clear_alarm_log;
  hook_link.acknowledge_alarm_row = Acknowledge_alarm_row;
}

void Alarm_task_reset() {
  // With the flag cleared and the ids at -1, the next start message creates a full set of timers
  // again.
  first_start_done = false;
  supervision_timer = test_schedule_timer = five_second_timer = routing_timer = -1;
  Alarm_output_reset();
  for (int n = 0; n < NUM_COMPONENTS; ++n)
    alarm_action_state.delay_timer[n] = alarm_action_state.duration_timer[n] =
        alarm_action_state.repeat_timer[n] = -1;
  Alarm_check_reset();
}
