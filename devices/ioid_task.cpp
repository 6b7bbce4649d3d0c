// The I/O network task (see ioid_task.h).
#include "devices/ioid_task.h"

#include <cstdio>

#include "Database/engine/db.h"
#include "Database/pnums.h"
#include "devices/ioid_ct.h"
#include "devices/ioid_points.h"
#include "devices/node_msg.h"
#include "devices/node_status.h"
#include "platform/log.h"
#include "slib/kernel.h"
#include "slib/monitor.h"
#include "slib/node_msgs.h"
#include "slib/task_ids.h"

namespace {

// Start messages received so far (the first is the one at 1) and the kernel
// timer of the task's passes.
int ioid_start_count = 0;
int io_timer_id_1 = -1;

}  // namespace

void Ioid_state_reset() {
  ioid_start_count = 0;
  io_timer_id_1 = -1;
}
ioid_links ioid_link = {};

namespace {

void Recalc_points() {
  if (ioid_link.cal_recalc_points) ioid_link.cal_recalc_points();
}
void Nothing() {}

// The interval member holds a parameter number, not a time: the tenths are read from the database
// at each use, so a changed setting counts from the next reload.
struct period {
  int32_t interval;  // tenths of a second, 0 off
  void (*run)();
};
// Row k counts down in element k + 1 of syst_io_countdown, so the order of the rows fixes which
// element belongs to which routine.
const period periods[IOID_PERIODS] = {
    {syst_input_node_interval, Ioid_touch_input_nodes},
    {syst_octl_msg_interval, Ioid_touch_node_nodes},
    {syst_calc_point_interval, Recalc_points},
    {syst_output_node_interval, Ioid_touch_output_nodes},
    {syst_bcast_send_interval, Ioid_touch_points},
    {syst_chk_offline_interval, Check_comm_timeouts},
    {syst_alm_echelon_interval, Nothing},
};

// Network up: function code 860 to the unit's start-up supervisor.
void Report_network_up() {
  msg_buf* msg = nullptr;
  if (!Get_buffer(POOL_TASK, &msg)) {
    Pc_printf("ERROR: I/O network up not reported (no buffer)\n");
    return;
  }
  Msg_data_header(msg, FC_NETWORK_UP, Task_addr(this_unit_addr, IOID_TASK_ID),
                  Task_addr(this_unit_addr, SMON_TASK_ID), 0, Msg_flags(LINK_SERIAL, 2));
  Count_passed_message(IOID_TASK_ID);
  Route_message(msg);
}

void Start() {
  Kernel_db_put(KP_SYST_IO_NETWORK_STATUS, 0, 0, 255);
  // Later starts reuse the timer made here and begin all countdowns afresh.
  if (++ioid_start_count == 1) {
    Ioid_create_timer();
    return;
  }
  Ioid_clear_node_statuses();
  Ioid_reset_status_tables();
  // Loading the full interval puts the first run of each routine one whole period after the start.
  for (int k = 0; k < IOID_PERIODS; ++k)
    Db_putval(Db_getval(periods[k].interval), syst_io_countdown, k + 1);
  Ioid_start_timer(IOID_TICKS);
  Report_network_up();
}

// Takes 7 tenths off each countdown and runs what has reached zero or less. The overshoot is not
// carried over, so a period rounds up to whole passes: interval 10 goes 10, 3, -4 and runs every
// second pass, 1.4 s.
void Pass() {
  for (int k = 0; k < IOID_PERIODS; ++k) {
    const int32_t interval = Db_getval(periods[k].interval);
    // A period switched off keeps its old countdown and goes on from there when switched on again.
    if (interval == 0) continue;
    int32_t left = Db_getval(syst_io_countdown, k + 1) - IOID_TICKS;
    if (left < 1) {
      periods[k].run();
      left = interval;
    }
    Db_putval(left, syst_io_countdown, k + 1);
  }
  // Each pass starts the timer for the next one; leaving without this would stop all seven
  // periods.
  Ioid_start_timer(IOID_TICKS);
}

// The same buffer back to its sender: done, no data.
void Acknowledge(msg_buf* msg) { Ioid_answer(msg, RET_OK, 0); }

// One line per node message at monitor level 100: what the network was
// asked to carry.
void Log_node_message(const msg_buf* msg) {
  if (!Mon_level_passes(100)) return;
  // Exactly enough for 32 bytes at three characters each, the " .." mark and the final NUL: 96 + 3
  // + 1 = 100.
  char hex[3 * 32 + 4] = {};
  const int n = msg->len < 32 ? msg->len : 32;
  int at = 0;
  for (int i = 0; i < n; ++i) at += std::snprintf(hex + at, sizeof hex - at, " %02X", msg->body[i]);
  if (msg->len > n) std::snprintf(hex + at, sizeof hex - at, " ..");
  Pc_printf("NODE MSG fc=%u to %04X sub=%02X trans=%u body%s\n", Fc_wire(msg->fc), msg->rcvr,
            msg->subaddr, msg->trans, hex);
}

// True when the buffer went back to its sender.
bool Data(msg_buf* msg) {
  // Logged before the silence test, so messages to silent nodes still show.
  Log_node_message(msg);
  if (Ioid_node_silent(msg->rcvr & 0xFF)) return false;  // off the network: no answer
  switch (msg->fc) {
    case FC_CT: return Ioid_ct_service(msg);
    case FC_DM:
    case FC_DC:
      if (msg->cmdret != CMD_WRITE && msg->cmdret != CMD_WRITE_ALT) return false;
      Acknowledge(msg);
      return true;
    case FC_GN:
      // The length is tested first because an empty body has no sub-code to read. Sub-codes 1, 3
      // and 5 are acknowledged; others, such as 2 (read without answer) and 6 (write), are
      // dropped.
      if (msg->len == 0 || (msg->body[0] != 1 && msg->body[0] != 3 && msg->body[0] != 5))
        return false;
      Acknowledge(msg);
      return true;
    // Normally answers in a buffer of its own and returns false, so the request is still freed by
    // the task.
    default: return Ioid_point_service(msg);
  }
}

}  // namespace

void Ioid_task(msg_buf* msg) {
  Note_task_run(IOID_TASK_ID);
  if (!msg) return;
  bool passed = false;
  if (Is_role_unit()) {
    switch (msg->kind) {
      case MSG_INIT: Start(); break;
      case MSG_TIMER: Pass(); break;
      case MSG_DATA: passed = Data(msg); break;
      default: break;
    }
  }
  // A buffer sent back as the answer belongs to its receiver by now; every other one, whatever its
  // kind or the unit's role, is freed here once.
  if (!passed) Free_buffer(msg, IOID_TASK_ID);
}

void Ioid_tick(int timer_id) { Send_timer_message(timer_id, IOID_TASK_ID, 1); }

void Ioid_create_timer() {
  if (Timer_create(&io_timer_id_1, 0, Ioid_tick) != 0)
    Pc_printf("ERROR: I/O network timer not created\n");
}

void Ioid_start_timer(int ticks) { Timer_start(io_timer_id_1, ticks); }

void Ioid_install_task() {
  Set_task_procedure(ROW_IOID, Ioid_task);
  Node_msg_install_links();
}
