// The screen task's read requests (see node_requests.h).
#include "Mmi/act/node_requests.h"

#include "Database/engine/bp_addr.h"
#include "Database/engine/db.h"
#include "Database/engine/index_codes.h"
#include "Database/pnums.h"
#include "Mmi/core/mmi_task.h"
#include "Mmi/core/screen_state.h"
#include "Mmi/edit/edit_state.h"
#include "Mmi/edit/msg_show.h"
#include "Mmi/mmi_ids.h"
#include "devices/node_msg.h"
#include "devices/node_reply.h"
#include "devices/octl_types.h"
#include "slib/pc_link_msgs.h"
#include "slib/router.h"
#include "slib/task_ids.h"

namespace {

// Sends the screen task's read requests and records which answer to expect. A request shows a wait
// phrase, resets the communication flags on a new screen, takes a sequence number, fills
// node_reply_state.mmi_node_request and only then sends, so the record is complete before an
// answer can arrive. Record and message carry the same sequence number. The two node requests
// first look up the node's address and end in No_node() when there is none.
uint16_t Own_screen_task() {
  const int unit = mmi_task_link.this_unit_addr ? mmi_task_link.this_unit_addr() : this_unit_addr;
  return Task_addr(unit, MMIT_TASK_ID);
}

constexpr uint16_t NODE_READ_TIMEOUT = 35;  // one-second ticks

}  // namespace

int Request_unit_list(const uint8_t* body, int length, int unit, int timeout) {
  Show_phrase_msg(MPH_Wait_reading_data_from_Velkor);
  if (screen_state.previous_screen != edit_state.current_screen) Set_mmi_comm_flags(' ', 0);
  const uint8_t trans = Next_octl_seq();
  node_request& r = node_reply_state.mmi_node_request;
  // Clears the whole record first, so that fields not set below, such as operation, keep nothing
  // of the previous request.
  r = node_request{};
  r.timeout_phrase = MPH_Operation_Failed_Velkor_time_ETC;
  r.error_phrase = MPH_Operation_Failed_Velkor_inpu_ETC;
  r.success_phrase = FPH_Operation_Successful;
  r.fc = DB_LOCAL_TO_JX;
  r.receiver = Own_screen_task();
  // The record's sender is the party that will answer, so the same address is the destination of
  // the send below.
  r.sender = Task_addr(unit, DBIF_TASK_ID);
  r.trans = trans;
  r.timeout = static_cast<uint16_t>(timeout);
  r.reread = 0;
  r.action = NODE_ACTION_STORE;
  r.pending = NODE_REQ_WAITING;
  return Send_db_local_list_request(r.sender, body, length, r.receiver, trans);
}

namespace {

// Fills the one request record for an answer from node `node` of this unit.
void Fill_node_request(uint16_t timeout_phrase, uint16_t error_phrase, func_code fc, int node,
                       uint8_t trans, point_type node_type) {
  node_request& r = node_reply_state.mmi_node_request;
  r = node_request{};
  r.timeout_phrase = timeout_phrase;
  r.error_phrase = error_phrase;
  r.success_phrase = FPH_Operation_Successful;
  r.fc = fc;
  r.receiver = Own_screen_task();
  // Unit in the high byte, node in the low byte: unit 3 and node 12 give 3 * 256 + 12 = 780.
  r.sender = static_cast<uint16_t>(this_QX_addr * 256 + node);
  r.trans = trans;
  r.timeout = NODE_READ_TIMEOUT;
  r.reread = 0;
  r.action = NODE_ACTION_STORE;
  r.pending = NODE_REQ_WAITING;
  r.operation = node_type;
}

// A node that cannot be asked: nothing is sent and the line says so.
int No_node() {
  Show_phrase_msg(MPH_Operation_Failed);
  return 0;
}

}  // namespace

int Request_node_upload(point_type node_type, const uint8_t* body, int length) {
  // Has to come first, because the type picks the row of octl_type_rec.
  if (!Pt_is_node_type(node_type)) return No_node();
  const octl_type_def& t = octl_type_rec[Pt_row(node_type)];
  Show_phrase_msg_str(MPH_Wait_reading_data_from_PCTs, Octl_type_name(node_type));
  if (screen_state.previous_screen != edit_state.current_screen) Set_mmi_comm_flags(' ', 0);
  bp_addr a{};
  // A type without an address map, a failed lookup and node 0 all end here, before the record is
  // touched, so an earlier request stays in place.
  if (!t.addr_pnum || Db_getbpaddr(&a, t.addr_pnum, IDX_CTX, edit_state.cur_dim) != DB_AOK ||
      a.node == 0)
    return No_node();
  const uint8_t trans = Next_octl_seq();
  Fill_node_request(MPH_Operation_Failed_Time_out, MPH_Operation_Failed_Input_denied, t.fc, a.node,
                    trans, node_type);
  return Send_octl_read(node_reply_state.mmi_node_request.sender, body, length,
                        node_reply_state.mmi_node_request.receiver, t.fc, trans);
}

int Request_case_data(const uint8_t* body, int length) {
  Show_phrase_msg(MPH_Wait_reading_data_from_Mirex);
  if (screen_state.previous_screen != edit_state.current_screen) Set_mmi_comm_flags(' ', 0);
  const screen_lists_rec& l = screen_state.lists;
  // With evap_num 4, rows 1 to 3 pass the check below and row 4 is refused, while row 0 passes
  // whatever evap_num is.
  const int k = l.current_evaporator;
  // Row 0 holds the circuit a status screen chose; the others come from the
  // evaporator list.
  if (k < 0 || k > EVAP_LIST_MAX || (k > 0 && k >= l.evap_num)) return No_node();
  const evap_row& e = l.evap_list[k];
  bp_addr a{};
  // The address comes from the row's own group, circuit and section, not from cur_dim as in
  // Request_node_upload.
  if (Db_getbpaddr(&a, rfzmx_addr, e.group, e.circuit, e.section) != DB_AOK || a.node == 0)
    return No_node();
  const uint8_t trans = Next_octl_seq();
  Fill_node_request(MPH_Operation_Failed_Mirex_time_out, MPH_Operation_Failed_Mirex_input_ETC,
                    FC_ZMX, a.node, trans, PT_ZMX);
  return Send_zmx_read(node_reply_state.mmi_node_request.sender, body, length,
                       node_reply_state.mmi_node_request.receiver, trans);
}
