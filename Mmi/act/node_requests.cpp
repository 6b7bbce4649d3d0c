// Request_unit_list (see node_requests.h).
#include "Mmi/act/node_requests.h"

#include "Mmi/core/mmi_task.h"
#include "Mmi/core/screen_state.h"
#include "Mmi/edit/edit_state.h"
#include "Mmi/edit/msg_show.h"
#include "Mmi/mmi_ids.h"
#include "devices/node_msg.h"
#include "devices/node_reply.h"
#include "slib/pc_link_msgs.h"
#include "slib/router.h"
#include "slib/task_ids.h"

namespace {

uint16_t Own_screen_task() {
  const int unit = mmi_task_link.this_unit_addr ? mmi_task_link.this_unit_addr() : this_unit_addr;
  return static_cast<uint16_t>(unit * 256 + MMIT_TASK_ID);
}

}  // namespace

int Request_unit_list(const uint8_t* body, int length, int unit, int timeout) {
  Show_phrase_msg(MPH_Wait_reading_data_from_Velkor);
  if (screen_state.previous_screen != edit_state.current_screen) Set_mmi_comm_flags(' ', 0);
  const uint8_t trans = Next_octl_seq();
  node_request& r = mmi_node_request;
  r = node_request{};
  r.timeout_phrase = MPH_Operation_Failed_Velkor_time_ETC;
  r.error_phrase = MPH_Operation_Failed_Velkor_inpu_ETC;
  r.success_phrase = FPH_Operation_Successful;
  r.fc = DB_LOCAL_TO_JX;
  r.receiver = Own_screen_task();
  r.sender = static_cast<uint16_t>(unit * 256 + DBIF_TASK_ID);
  r.trans = trans;
  r.timeout = static_cast<uint16_t>(timeout);
  r.reread = 0;
  r.action = NODE_ACTION_STORE;
  r.pending = NODE_REQ_WAITING;
  return Send_db_local_list_request(r.sender, body, length, r.receiver, trans);
}
