// Node commands without a sequence: winks, I/O-module commands and requests
// to the vendor-network rooftop units.
#include "devices/node_commands.h"

#include <cstdio>

#include "Database/dimkinds.h"
#include "Database/engine/bp_addr.h"
#include "Database/engine/db.h"
#include "Database/pnums.h"
#include "devices/node_init.h"
#include "devices/node_init_common.h"
#include "devices/node_msg.h"
#include "devices/node_reply.h"
#include "devices/octl_types.h"
#include "slib/msgbuf.h"
#include "slib/node_link.h"
#include "slib/phrase.h"
#include "slib/router.h"

namespace {

// Sends single messages to field nodes for the screens. The SV wink and the rooftop request first
// load the shared request record through Arm_init_request and then send under the same transaction
// number, while DM winks and I/O-module commands go out without touching that record. SV and
// rooftop node addresses are looked up in the database at the indices the screen context gives.
uint16_t Sender() { return Task_addr(this_unit_addr, INIT_SCREEN_TASK); }
// this_QX_addr fills the high byte and the node the low one: 3 and 12 give 3 * 256 + 12 = 780.
uint16_t To(int node) { return static_cast<uint16_t>(this_QX_addr * 256 + node); }

void Wait_writing(point_type type) {
  char line[64];
  snprintf(line, sizeof line, Get_phrase(node_init_link.ph_wait_writing), Octl_type_name(type));
  Init_msg_line(line);
}

}  // namespace

int Sv_node_addr() {
  const int32_t ix[2] = {Init_context(DK_SG), Init_context(DK_CT)};
  return Get_in_context(rfsv_addr, ix, 2);
}

void Send_sv_wink() {
  const int node = Sv_node_addr();
  const int trans = Next_octl_seq();
  Wait_writing(PT_SV);
  Arm_init_request(octl_type_rec[Pt_row(PT_SV)].fc, node, trans, PT_SV, 35, NODE_ACTION_COMMAND,
                   false);
  Send_octl_msg(To(node), nullptr, 0, Sender(), octl_type_rec[Pt_row(PT_SV)].fc,
                static_cast<uint8_t>(trans), CMD_COMMAND);
}

void Send_dm_wink() {
  Wait_writing(PT_DM);
  Send_octl_msg_sub(To(1), OCTL_ALL_NODES, nullptr, 0, Sender(), octl_type_rec[Pt_row(PT_DM)].fc,
                    Next_octl_seq(), CMD_COMMAND, 2);
}

void Send_rivo_node_command(int command, int node) {
  const uint8_t body[1] = {static_cast<uint8_t>(command)};
  Send_octl_msg_prio(To(node), body, 1, Sender(), FC_IO_MODULE_COMMAND, Next_octl_seq(),
                     CMD_COMMAND, 2);
}

void Send_cr_request(int request, int action) {
  const int ah = Init_context(DK_AH);
  bp_addr a;
  // The index is tested first, so a context index of 0 never reaches the lookup, and a is read
  // only after the lookup succeeded.
  if (!Dim_index_ok(hvcr_addr, 0, ah) || Db_getbpaddr(&a, hvcr_addr, ah) != DB_AOK || !a.bpidx ||
      a.code < 1 || a.code > 199)
    return;  // the unit has no node address
  const func_code fc = octl_type_rec[Pt_row(PT_CR)].fc;
  const int trans = Next_octl_seq();
  Arm_init_request(fc, a.code, trans, PT_CR, 35, action, false);
  // These two lines must follow Arm_init_request, which zeroes reread and sets pending to
  // NODE_REQ_WAITING.
  node_reply_state.mmi_node_request.reread = 10;
  node_reply_state.mmi_node_request.pending = NODE_REQ_NONE;
  if (node_init_link.reread) node_init_link.reread(10);
  const uint8_t body[1] = {static_cast<uint8_t>(request)};
  Send_octl_msg(To(a.code), body, 1, Sender(), fc, static_cast<uint8_t>(trans), 0);
}
