// The start-up supervisor (see smon.h).
#include "slib/smon.h"

#include <cstdio>
#include <cstring>

#include "platform/log.h"
#include "platform/loop.h"
#include "slib/kernel.h"
#include "slib/node_msgs.h"
#include "slib/phrase.h"
#include "slib/rtim.h"
#include "slib/rtim_db.h"
#include "slib/task_ids.h"
#include "slib/util.h"

uint8_t system_bootup = 0;
uint8_t sysmon_stroking_wdog = 0;
uint32_t flash_semaphore = 0;
uint32_t db_semaphore = 0;
smon_links smon_link = {};

namespace {

// The packed screen code of the rescan status dialog 99-0207.
constexpr int32_t RESCAN_STATUS_SNUM = 990207;

// The last two values are not zero: the first start of the screen task is still to come, and -1
// means that no timer exists.
smon_state st = {0, 0, 0, 0, 1, -1};
uint32_t gndb_resource = 0, gnbk_resource = 0, peg1_resource = 0;

void Show_progress(const char* text) {
  if (smon_link.show_progress) smon_link.show_progress(text);
}

// The screen task reports its first start stage done; without a screen task
// (or without a way to read its stage) there is nothing to wait for.
bool Mmi_first_stage_pending() {
  if (!task_table[ROW_MMIT].proc || !util_link.mmi_init_counter) return false;
  return util_link.mmi_init_counter() < 1;
}

void Start_control_tasks() {
  Send_init(REFR_TASK_ID);
  Send_init(HVAC_TASK_ID);
  Send_init(LITE_TASK_ID);
}

void Route_set_time(const date_time* dt, uint8_t trans) {
  msg_buf* msg = Take_buffer_waiting(5);
  // Without a free buffer the time is dropped. A switch by rule gets further tries, since At_rule
  // holds for the whole minute and On_timer checks several times in it.
  if (!msg) return;
  Msg_data_header(msg, FC_SET_TIME, Task_addr(this_unit_addr, SMON_TASK_ID),
                  Task_addr(this_QX_addr, RTIM_TASK_ID), trans, Msg_flags(this_QX_connport, 1));
  msg->len = SET_TIME_BODY;
  Set_time_body(msg->body, dt);
  Route_message(msg);
}

// Whether now is the moment of a rule (month, week 1..5, weekday, hhmm).
bool At_rule(const date_time& t, int month, int week, int weekday, int hhmm) {
  // True throughout the minute of the rule, not at one instant. The weekday in t must be right, as
  // Dst_rule_day builds on it.
  return t.month == month && t.day == Dst_rule_day(&t, week, weekday) && t.hour == hhmm / 100 &&
         t.minute == hhmm % 100;
}

// Owns the message: each path either frees it or passes it on through Route_message.
void On_data(msg_buf* msg) {
  if (msg->cmdret == RET_NO_RECEIVER || msg->rcvr != Task_addr(this_unit_addr, SMON_TASK_ID)) {
    Free_buffer(msg, SMON_TASK_ID);
    return;
  }
  switch (msg->fc) {
    case FC_NETWORK_UP:
      Free_buffer(msg, SMON_TASK_ID);
      // Repeated network-up messages do not start the control tasks again while the flag is set.
      if (!st.control_started) {
        Start_control_tasks();
        st.control_started = 1;
      }
      return;
    case FC_NETWORK_RESTARTED:
      // Leaves the switch for the common Free_buffer at the end; no answer is sent while the
      // network is down.
      if (Kernel_db_get(KP_SYST_IO_NETWORK_STATUS) != 255) break;
      if (msg->len > 0 && msg->body[0] != 0) {
        // The screen that asked opens the rescan status dialog.
        Kernel_db_put(KP_SYST_PENDING_DIALOG_SNUM, 0, 0, RESCAN_STATUS_SNUM);
        // The received buffer is turned into the answer, so this path must return without freeing
        // it.
        msg->fc = FC_NET_RESTART_ACK;
        if (st.control_started) {
          Start_control_tasks();
          // Clearing the flag lets the next FC_NETWORK_UP start the control tasks once more.
          st.control_started = 0;
        }
      } else {
        msg->fc = FC_NET_RESTART_NAK;
      }
      msg->cmdret = CMD_WRITE_NOREPLY;
      msg->sndr = Task_addr(this_unit_addr, SMON_TASK_ID);
      msg->rcvr = Task_addr(this_QX_addr, IOID_TASK_ID);
      msg->trans = 78;
      msg->flags = Msg_flags(this_QX_connport, 3);
      msg->len = 0;
      Count_passed_message(SMON_TASK_ID);
      Route_message(msg);
      return;
    default: break;
  }
  Free_buffer(msg, SMON_TASK_ID);
}

void On_timer() {
  // With ntp at 0 the rule is checked on each fifth timer message, about every five seconds, so
  // the minute of a switch is not missed. With ntp set, Dst_switch is not called from here.
  if (++st.ticks > 4 && rtim_db::Get(rtim_db::Parms().ntp) == 0) {
    st.ticks = 0;
    Dst_switch();
  }
  // The callback only posts a message, so the next period begins here, in the task.
  Smon_timer_rearm();
  if (st.serial_restart) {
    st.serial_restart = 0;
    Send_init(R232_TASK_ID);
    Send_init(R485_TASK_ID);
  }
}

}  // namespace

void Smon_progress_text(char* out, size_t size, const char* format, const char* arg) {
  if (!out || size == 0) return;
  size_t n = 0;
  bool used = false;
  auto put = [&](char c) {
    // Keeps one byte for the terminator; text that does not fit is cut off.
    if (n + 1 < size) out[n++] = c;
  };
  for (const char* f = format ? format : ""; *f; ++f) {
    // Each recognised pair consumes two characters, hence the extra step of f. The format "%s:
    // 50%% %d" with the argument "DB" gives "DB: 50% %d".
    if (f[0] == '%' && f[1] == '%') {
      put('%');
      ++f;
    } else if (f[0] == '%' && f[1] == 's' && !used) {
      for (const char* a = arg ? arg : ""; *a; ++a) put(*a);
      used = true;
      ++f;
    } else {
      put(*f);
    }
  }
  out[n] = '\0';
}

// Builds the start message and queues it for the task. For the screen task it may also wait, so
// the place of a call in the start-up order matters.
int Send_init(task_id id) {
  msg_buf* msg = nullptr;
  if (!Get_buffer(POOL_TASK, &msg)) return 0;
  msg->kind = MSG_INIT;
  msg->word2 = 0;
  msg->fc = FC_NONE;
  msg->sndr = Task_addr(this_unit_addr, SMON_TASK_ID);
  msg->rcvr = 0;
  msg->subaddr = 0;
  msg->trans = 13;
  msg->flags = Msg_flags(0, 2);
  msg->cmdret = 0;
  msg->len = 1;
  msg->body[0] = this_unit_addr;
  Count_task_message(msg, id);
  if (id == MMIT_TASK_ID) {
    // The first start of the screen task goes out at once, since nothing has run yet that could
    // report a stage. Later ones wait until its first stage is done or a quit is requested.
    if (st.first_mmi_start) {
      st.first_mmi_start = 0;
      return ajsend(id, 2, &msg);
    }
    while (Mmi_first_stage_pending() && !Quit_requested()) Wait_ticks(1);
  }
  switch (id) {
    case ETHL_TASK_ID:
    case ETHR_TASK_ID:
    case RFMG_TASK_ID:
    case FTPC_TASK_ID:
    case SMGS_TASK_ID: return ajsend(id, 2, &msg);
    default: return ajsenw(id, 2, &msg);
  }
}

// Runs the fixed start-up order, with system_bootup set from beginning to end. The control tasks
// are not started here; they follow when the network reports up.
void Smon_start_unit() {
  system_bootup = 1;
  // The resources come before the first start message, so that no task is started ahead of them.
  Resource_create(&db_semaphore, "DB", 0);
  Resource_create(&flash_semaphore, "FLSH", 0);
  Resource_create(&gndb_resource, "GNDB", 0);
  Resource_create(&gnbk_resource, "GNBK", 0);
  Resource_create(&peg1_resource, "PEG1", 0);

  Send_init(ALARM_TASK_ID);
  Send_init(MMIT_TASK_ID);
  Show_progress(Get_phrase(1624));
  Send_init(IOID_TASK_ID);

  // Must come before the clock task is started: until the database has installed its access, all
  // parameter numbers are 0 and reads give 0.
  if (smon_link.db_startup) smon_link.db_startup();

  Send_init(RTIM_TASK_ID);
  Send_init(DBIF_TASK_ID);
  Send_init(MODM_TASK_ID);
  Send_init(ALARM_TASK_ID);
  Send_init(R232_TASK_ID);
  Send_init(HIST_TASK_ID);
  Send_init(OFFL_TASK_ID);
  // The second start of the screen task, so this call can hold up the sequence until its first
  // stage is done.
  Send_init(MMIT_TASK_ID);

  sysmon_stroking_wdog = 1;
  rs485_or_eth485 = 1;
  Send_init(R485_TASK_ID);
  char text[128];
  Smon_progress_text(text, sizeof text, Get_phrase(1627), Get_phrase(1574));
  Show_progress(text);

  // The second start message for this task and the next one, now that the database and the other
  // tasks have been started.
  Send_init(IOID_TASK_ID);
  Send_init(RTIM_TASK_ID);
  Send_init(DEML_TASK_ID);

  // Armed last, so the periodic daylight saving check begins only after the start messages are
  // out.
  Smon_timer_arm();
  Show_progress("");
  system_bootup = 0;
  // The host's sockets need no start-up here.
}

// The short order for a unit without the role: no timer is armed and no resources are created. The
// connect request names DBIF as receiver, so it follows that task's start.
void Smon_start_remote() {
  Send_init(MMIT_TASK_ID);
  if (smon_link.db_startup) smon_link.db_startup();
  Send_init(DBIF_TASK_ID);
  if (smon_link.send_to_connected_unit)
    smon_link.send_to_connected_unit(FC_CONNECT, nullptr, SMON_TASK_ID, DBIF_TASK_ID);
}

void Smon_task(msg_buf* msg) {
  Note_task_run(SMON_TASK_ID);
  if (!msg) return;
  switch (msg->kind) {
    case MSG_INIT:
      Free_buffer(msg, SMON_TASK_ID);
      if (Is_role_unit()) Smon_start_unit();
      // On the role unit this is set only after the whole start-up, elsewhere before the remote
      // start. Smon_started therefore already reads 1 while Smon_start_remote runs.
      st.started = 1;
      if (!Is_role_unit()) Smon_start_remote();
      return;
    case MSG_TIMER:
      Free_buffer(msg, SMON_TASK_ID);
      On_timer();
      return;
    case MSG_DATA: On_data(msg); return;
    default: Free_buffer(msg, SMON_TASK_ID); return;
  }
}

void Smon_timer_arm() {
  // The timer is created once and its id kept; later calls only restart it. If creation fails the
  // id stays -1, Smon_timer_rearm does nothing, and a later call here can try again.
  if (st.timer_id < 0 && Timer_create(&st.timer_id, 0, Smon_timer_callback) != 0) {
    Pc_printf("ERROR: start-up supervisor has no timer\n");
    st.timer_id = -1;
    return;
  }
  Timer_start(st.timer_id, static_cast<int32_t>(Ms_to_ticks(1000)));
}

void Smon_timer_rearm() {
  if (st.timer_id >= 0) Timer_start(st.timer_id, static_cast<int32_t>(Ms_to_ticks(1000)));
}

void Smon_timer_callback(int id) {
  // Only posts a message, so the work itself runs in Smon_task.
  Send_timer_message(id, SMON_TASK_ID, static_cast<int32_t>(Ms_to_ticks(100)));
}

// Only sets a flag; the next timer message clears it and restarts both serial tasks.
void Smon_request_serial_restart() { st.serial_restart = 1; }

uint8_t Smon_started() { return st.started; }

int Dst_switch() {
  const rtim::parms& p = rtim_db::Parms();
  if (!rtim_db::Get(p.dst_enable)) return -1;
  date_time t{};
  Get_pc_clock(&t);
  // The flag selects the rule to test: only the spring rule while it is 0, only the fall-back rule
  // while it is set.
  const bool active = rtim_db::Get(p.dst_active) != 0;
  uint32_t secs = Secs_of_date(&t);
  if (secs == 0) return 0;
  bool fall_back = false;
  if (!active && At_rule(t, rtim_db::Get(p.sf_month), rtim_db::Get(p.sf_week),
                         rtim_db::Get(p.sf_day), rtim_db::Get(p.sf_time))) {
    // At a rule time of 02:00 this gives 03:00; the fall-back below gives 01:00.
    secs += 3600;
  } else if (active && At_rule(t, rtim_db::Get(p.fb_month), rtim_db::Get(p.fb_week),
                               rtim_db::Get(p.fb_day), rtim_db::Get(p.fb_time))) {
    secs -= 3600;
    fall_back = true;
  } else {
    return 0;
  }
  date_time n{};
  Date_of_secs(&n, secs);
  // The mark travels in the hour field, so it is added only after Date_of_secs has filled n.
  if (fall_back) n.hour = static_cast<uint8_t>(n.hour + FALL_BACK_MARK);
  Route_set_time(&n, 1);
  return 0;
}

void Ntp_adjust(const date_time* time) {
  if (!time) return;
  const rtim::parms& p = rtim_db::Parms();
  char when[DATE_TEXT_SIZE];
  Format_date_time(when, time, 10, rtim_db::Get(p.date_fmt), rtim_db::Get(p.time_fmt));
  char line[DATE_TEXT_SIZE + 32];
  snprintf(line, sizeof line, "NTP adjust @ %s\n", when);
  if (smon_link.view_print) smon_link.view_print(line);
  date_time n = *time;
  // The network time is taken as standard time, so the hour is added while daylight saving is
  // enabled and active. The line printed above shows the time before this.
  if (rtim_db::Get(p.dst_enable) && rtim_db::Get(p.dst_active)) {
    const uint32_t secs = Secs_of_date(time);
    if (secs == 0) return;  // not a valid time
    Date_of_secs(&n, secs + 3600);
  }
  Route_set_time(&n, 0);
}

const smon_state& Smon_state() { return st; }

// Returns the state and two flags to their start values; the semaphores and smon_link are left as
// they are.
void Smon_reset() {
  st = smon_state{0, 0, 0, 0, 1, -1};
  system_bootup = 0;
  sysmon_stroking_wdog = 0;
}

void Smon_install_tasks() {
  Set_task_procedure(ROW_SMON, Smon_task);
  Set_task_procedure(ROW_RTIM, Rtim_task);
}
