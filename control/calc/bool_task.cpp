/*
 * Schedules the slower control work from a one-second timer and hands file-screen requests to
 * installed links. Init messages step the timer's start-up, timer messages run a tick that picks
 * the steps due by the pass count, and data messages carry the file requests. The timer fires once
 * per start, so each tick must re-arm it at its end.
 */
#include "control/calc/bool_task.h"

#include <cstring>

#include "Database/engine/db.h"
#include "Database/pnums.h"
#include "alarms/point_alarms.h"
#include "control/base/schedules.h"
#include "control/calc/energy_meters.h"
#include "control/calc/gsp_devices.h"
#include "control/calc/manual_overrides.h"
#include "devices/tagged_text.h"
#include "platform/log.h"
#include "slib/kernel.h"
#include "slib/task_msgs.h"

bool_task_state bool_state;
bool_links bool_link{};
void (*bool_trace)(const char* step) = nullptr;

namespace {

constexpr int32_t TICK = 10;  // 1 s
constexpr int FILE_NAME_BYTES = 20;

void Step(const char* name, void (*f)()) {
  // The trace comes before the call, so the last name reported is the step still running if one
  // hangs.
  if (bool_trace) bool_trace(name);
  f();
}

void Start_step() {
  switch (bool_state.init_message_count) {
    case 0:
      Timer_create(&bool_state.bool_timer_id, 0, Bool_timer_callback);
      Timer_start(bool_state.bool_timer_id, TICK);
      bool_state.init_message_count = 2;
      break;
    // Further init messages alternate between this case and the next: one starts the timer with 0,
    // the following one clears the pass count and arms it at TICK again.
    case 2:
      Timer_start(bool_state.bool_timer_id, 0);
      bool_state.init_message_count = 3;
      break;
    case 3:
      bool_state.passes = 0;
      Timer_start(bool_state.bool_timer_id, TICK);
      bool_state.init_message_count = 2;
      break;
    default: break;
  }
}

void Tick() {
  ++bool_state.passes;
  int interval = Db_getval(syst_bool_algo_interval);
  if (interval < 1) interval = 1;
  if (bool_state.passes % static_cast<uint32_t>(interval) == 0) {
    Step("Energy_meters", Energy_meters);
    Step("Check_point_alarms", Check_point_alarms);
    // Clearing the pass count restarts this wait; with an interval of 7 the first run is at pass
    // 63.
    if (bool_state.passes > 60) {
      Step("Global_schedules", Global_schedules);
      Step("Generic_values_update", Generic_values_update);
    }
    Step("Generic_node_points_update", Generic_node_points_update);
  }
  // Counted on the passes themselves, so the configured interval does not change this rate.
  if (bool_state.passes % 5 == 0) Step("Manual_overrides", Manual_overrides);
  Timer_start(bool_state.bool_timer_id, TICK);
}

// The file-screen requests: a name from a message is passed on only when it
// is a plain file name.
void Data(const msg_buf* msg) {
  if (msg->fc == FC_LIST_FILES) {
    if (bool_link.list_flash_files) bool_link.list_flash_files(msg->len >= 1 ? msg->body[0] : 0);
    return;
  }
  if (msg->fc != FC_FILE_DETAILS) return;
  // Bytes 1..20, not terminated in the message.
  char name[FILE_NAME_BYTES + 1] = {};
  std::memcpy(name, msg->body + 1, FILE_NAME_BYTES);
  if (!Device_file_name_plain(name)) {
    Log_printf("BOOL: file details request refused: not a plain file name\n");
    return;
  }
  // The name lives on this call's stack, so a link that needs it later has to copy it.
  if (bool_link.read_flash_file_details) bool_link.read_flash_file_details(name, msg->body[0]);
}

}  // namespace

void Bool_timer_callback(int timer_id) { Send_timer_message(timer_id, BOOL_TASK_ID, 1); }

void Bool_task(msg_buf* msg) {
  Note_task_run(BOOL_TASK_ID);
  if (!msg) return;
  if (msg->kind == MSG_INIT) Start_step();
  else if (msg->kind == MSG_TIMER && msg->timer == bool_state.bool_timer_id) Tick();
  else if (msg->kind == MSG_DATA) Data(msg);
  Free_buffer(msg, BOOL_TASK_ID);
}

void Bool_install_task() { Set_task_procedure(ROW_BOOL, Bool_task); }

void Bool_task_reset() { bool_state = bool_task_state{}; }
