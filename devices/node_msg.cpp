// Node message senders and transaction numbers (see node_msg.h).
#include "devices/node_msg.h"

#include <cstring>

#include "devices/octl_types.h"
#include "platform/log.h"
#include "slib/msgbuf.h"
#include "slib/node_msgs.h"
#include "slib/pc_link_msgs.h"
#include "slib/router.h"
#include "slib/task_ids.h"

// Each public sender only chooses header values and a length limit and passes them to the one
// internal Send, which takes the buffer, checks the length, fills the message and routes it.
// Bodies come ready packed from the caller, except in the screen point write, which packs its own.
// The state kept here is the capture hook, null unless set, and the last transaction number given
// out. The link table has to be installed before other modules can reach the raw append and the
// two global writes through it.
void (*node_msg_capture)(const msg_buf* msg) = nullptr;

namespace {

constexpr int NO_LIMIT = 255;  // the senders take a byte length
// A longer ZMX read body is refused, not shortened: 100 bytes are sent, 101 give 0.
constexpr int ZMX_READ_LIMIT = 100;

// Filled by position in the senders' braces, so a change in the order of the fields must be
// carried into every sender.
struct node_header {
  func_code fc;
  uint16_t receiver;
  uint16_t sender;
  uint8_t subaddr;
  uint8_t trans;
  uint8_t request;
  int priority;
  int limit;
};

// The buffer is taken before the length is checked, so each way out after that has to hand it on:
// to Free_buffer on a refusal, to Route_message otherwise. An empty body may come with a null
// pointer; a length above 0 may not.
int Send(const node_header& h, const uint8_t* body, int length) {
  msg_buf* msg = nullptr;
  if (!Get_buffer(POOL_TASK, &msg)) return 0;
  if (length < 0 || length > h.limit || (length > 0 && !body)) {
    Pc_printf("ERROR: node message fc=%d to %04X not sent (%d bytes, limit %d)\n", Fc_wire(h.fc),
              h.receiver, length, h.limit);
    // A refused message is marked as discarded before it is freed, and the caller gets the same 0
    // as when no buffer was free.
    msg->kind = MSG_DISCARD;
    Free_buffer(msg, MMIT_TASK_ID);
    return 0;
  }
  Msg_data_header(msg, h.fc, h.sender, h.receiver, h.trans,
                  Msg_flags(this_QX_connport, h.priority));
  msg->subaddr = h.subaddr;
  msg->cmdret = h.request;
  msg->len = static_cast<uint16_t>(length);
  if (length > 0) std::memcpy(msg->body, body, static_cast<size_t>(length));
  // The hook runs after the header, length and body are in place, so it sees the complete message.
  if (node_msg_capture) node_msg_capture(msg);
  Route_message(msg);
  return 1;
}

// The last number given out; 0 means none yet.
uint8_t octl_seq = 0;

}  // namespace

int Send_octl_read(uint16_t receiver, const uint8_t* body, int length, uint16_t sender,
                   func_code fc, uint8_t trans) {
  return Send({fc, receiver, sender, 0, trans, 20, 2, NO_LIMIT}, body, length);
}

int Send_octl_msg(uint16_t receiver, const uint8_t* body, int length, uint16_t sender, func_code fc,
                  uint8_t trans, uint8_t request) {
  return Send({fc, receiver, sender, 0, trans, request, 2, NO_LIMIT}, body, length);
}

int Send_octl_msg_prio(uint16_t receiver, const uint8_t* body, int length, uint16_t sender,
                       func_code fc, uint8_t trans, uint8_t request, int priority) {
  // The mask keeps the priority within 0..3; a 5 is sent as 1.
  return Send({fc, receiver, sender, 0, trans, request, priority & 3, NO_LIMIT}, body, length);
}

int Send_octl_msg_sub(uint16_t receiver, uint8_t subaddr, const uint8_t* body, int length,
                      uint16_t sender, func_code fc, uint8_t trans, uint8_t request, int priority) {
  return Send({fc, receiver, sender, subaddr, trans, request, priority & 3, NO_LIMIT}, body,
              length);
}

int Send_octl_global_write(uint16_t receiver, const uint8_t* body, int length, uint16_t sender,
                           func_code fc) {
  // Transaction 23 lies outside the 1..15 of Next_octl_seq, so a global write cannot be mistaken
  // for one of those requests.
  return Send(
      {fc, receiver, sender, OCTL_ALL_NODES, OCTL_GLOBAL_TRANS, CMD_WRITE_NOREPLY, 2, NO_LIMIT},
      body, length);
}

int Send_zmx_read(uint16_t receiver, const uint8_t* body, int length, uint16_t sender,
                  uint8_t trans) {
  return Send({FC_ZMX, receiver, sender, 0, trans, 20, 2, ZMX_READ_LIMIT}, body, length);
}

int Send_zmx_write(uint16_t receiver, const uint8_t* body, int length, uint16_t sender,
                   uint8_t trans) {
  return Send({FC_ZMX, receiver, sender, 0, trans, CMD_WRITE, 2, OCTL_BODY_MAX}, body, length);
}

int Send_zmx_group_write(uint16_t receiver, uint8_t group, const uint8_t* body, int length,
                         uint16_t sender, uint8_t trans) {
  // The group number travels as the sub-address, where the plain write has 0.
  return Send({FC_ZMX, receiver, sender, group, trans, CMD_WRITE, 2, OCTL_BODY_MAX}, body, length);
}

int Send_zmx_global_write(uint16_t receiver, const uint8_t* body, int length, uint16_t sender) {
  return Send({FC_ZMX, receiver, sender, OCTL_ALL_NODES, OCTL_GLOBAL_TRANS, CMD_WRITE_NOREPLY, 2,
               OCTL_BODY_MAX},
              body, length);
}

int Send_sv_group_write(uint16_t receiver, uint8_t group, const uint8_t* body, int length,
                        uint16_t sender, uint8_t trans) {
  // The function code comes from the type table's SV row, not from a constant as for ZMX.
  return Send({octl_type_rec[Pt_row(PT_SV)].fc, receiver, sender, group, trans, CMD_WRITE, 2,
               OCTL_BODY_MAX},
              body, length);
}

int Send_db_local_list_request(uint16_t receiver, const uint8_t* body, int length, uint16_t sender,
                               uint8_t trans) {
  return Send({LOCAL_TO_JX, receiver, sender, 0, trans, CMD_WRITE_NOREPLY, 1, NO_LIMIT}, body,
              length);
}

int Send_screen_point_write(int node, point_type node_type, int point, int32_t value) {
  // Checked before the receiver is formed, as the node is its low byte: network 2 and node 5 give
  // 2 * 256 + 5 = 517.
  if (node < 1 || node > 199) return 0;
  uint8_t body[OCTL_BODY_MAX] = {};
  const int len = Append_octl_int(body, 0, node_type, point, value);
  // The append starts at position 0 and returns that position when it fails, so 0 means that
  // nothing was packed.
  if (len == 0) return 0;
  return Send_octl_msg(static_cast<uint16_t>(this_QX_addr * 256 + node), body, len,
                       Task_addr(this_unit_addr, MMIT_TASK_ID), FC_RT, 0, CMD_WRITE_NOREPLY);
}

uint8_t Next_octl_seq() {
  // Runs 1, 2 ... 15 and then 1 again; 0 is skipped, which leaves it to messages sent without a
  // number of their own, such as the screen point write.
  octl_seq = octl_seq == 0 || octl_seq >= 15 ? 1 : static_cast<uint8_t>(octl_seq + 1);
  return octl_seq;
}

void Node_msg_install_links() {
  node_link.append_octl_raw = Append_octl_raw;
  node_link.send_zmx_global_write = Send_zmx_global_write;
  node_link.send_octl_global_write = Send_octl_global_write;
}
