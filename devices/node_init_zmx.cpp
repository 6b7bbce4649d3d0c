// Initialisation of a case-controller circuit and of the SV controllers.
#include "devices/node_init.h"
#include "devices/node_init_common.h"
#include "devices/node_reply.h"
#include "platform/log.h"

void Init_zmx_node() {
  Log_printf("ZMX initialisation is not built\n");
  Init_msg_phrase(node_init_link.ph_failed);
  mmi_node_request.pending = NODE_REQ_NONE;
}

void Init_sv_node() {
  Log_printf("SV initialisation is not built\n");
  Init_msg_phrase(node_init_link.ph_failed);
  mmi_node_request.pending = NODE_REQ_NONE;
}
