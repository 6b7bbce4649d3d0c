// Initialisation of a case-controller circuit and of the SV controllers.
#include <cstdio>

#include "Database/db.h"
#include "Database/dict.h"
#include "Database/dimkinds.h"
#include "Database/pnums.h"
#include "devices/node_commands.h"
#include "devices/node_init.h"
#include "devices/node_init_common.h"
#include "devices/node_msg.h"
#include "devices/node_reply.h"
#include "devices/octl_types.h"
#include "platform/log.h"
#include "slib/phrase.h"
#include "slib/router.h"

void Init_zmx_node() {
  Log_printf("ZMX initialisation is not built\n");
  Init_msg_phrase(node_init_link.ph_failed);
  mmi_node_request.pending = NODE_REQ_NONE;
}

void Init_sv_node() {
  // Without every SV setting in the dictionary the message would go out
  // empty and be reported as done: nothing is sent.
  for (const octl_solvo_parm& p : solvo_parms) {
    if (Db_parm_def(p.pnum)) continue;
    Log_printf("SV initialisation: parameter %d is not defined, nothing sent\n", p.pnum);
    Init_msg_phrase(node_init_link.ph_failed);
    mmi_node_request.pending = NODE_REQ_NONE;
    return;
  }
  const int32_t ix[2] = {Init_context(DK_SG), Init_context(DK_CT)};
  const int node = Sv_node_addr();
  uint8_t body[OCTL_SV_BODY_MAX];
  int len = 0;
  for (const octl_solvo_parm& p : solvo_parms) {
    const parm_def* d = Db_parm_def(p.pnum);
    uint8_t buf[256] = {};
    if (Dim_index_ok(p.pnum, 0, ix[0]) && Dim_index_ok(p.pnum, 1, ix[1]))
      Db_get(d->dtype, buf, p.pnum, ix[0], ix[1]);
    len = Append_octl(d->dtype, body, len, NODE_TYPE_SV, p.id, buf);
  }
  char line[64];
  snprintf(line, sizeof line, Get_phrase(node_init_link.ph_wait_writing),
           Octl_type_name(NODE_TYPE_SV));
  Init_msg_line(line);
  const int trans = Next_octl_seq();
  const uint16_t fc = octl_type_rec[NODE_TYPE_SV].fc;
  Arm_init_request(fc, node, trans, NODE_TYPE_SV, 60, NODE_ACTION_COMMAND, false);
  Send_octl_msg(static_cast<uint16_t>(this_QX_addr * 256 + node), body, len,
                static_cast<uint16_t>(this_unit_addr * 256 + INIT_SCREEN_TASK), fc,
                static_cast<uint8_t>(trans), 0);
}
