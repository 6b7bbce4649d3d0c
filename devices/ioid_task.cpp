// The I/O network task, reduced to its network-up report (see ioid_task.h).
#include "devices/ioid_task.h"

#include "devices/node_msg.h"

#include "platform/log.h"
#include "slib/kernel.h"

int ioid_start_count = 0;

namespace {

constexpr int IOID_TASK = 213;
constexpr int SMON_TASK = 208;

// Network up: function code 860 to the unit's start-up supervisor.
void Report_network_up() {
  msg_buf* msg = nullptr;
  if (!Get_buffer(POOL_TASK, &msg)) {
    Pc_printf("ERROR: I/O network up not reported (no buffer)\n");
    return;
  }
  Msg_data_header(msg, FC_NETWORK_UP, static_cast<uint16_t>(this_unit_addr * 256 + IOID_TASK),
                  static_cast<uint16_t>(this_unit_addr * 256 + SMON_TASK), 0,
                  Msg_flags(LINK_SERIAL, 2));
  Count_passed_message(IOID_TASK);
  Route_message(msg);
}

}  // namespace

void Ioid_task(msg_buf* msg) {
  Note_task_run(IOID_TASK);
  const bool start = msg && msg->kind == MSG_INIT;
  Free_buffer(msg, IOID_TASK);
  if (!start) return;
  ++ioid_start_count;
  Kernel_db_put(KP_SYST_IO_NETWORK_STATUS, 0, 0, 255);
  if (ioid_start_count >= 2) Report_network_up();
}

void Ioid_install_task() {
  Set_task_procedure(ROW_IOID, Ioid_task);
  Node_msg_install_links();
}
