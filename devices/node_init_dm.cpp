// Initialisation of the DM and DC circuit controllers.
#include "devices/node_init.h"
#include "devices/node_init_common.h"
#include "devices/node_reply.h"
#include "platform/log.h"

namespace {

// Until their messages are built, such a sequence ends at once as failed.
void Not_built(const char* what) {
  Log_printf("%s initialisation messages are not built\n", what);
  Init_msg_phrase(node_init_link.ph_failed);
  mmi_node_request.pending = NODE_REQ_NONE;
}

}  // namespace

void Init_dm_node() { Not_built("DM"); }
void Init_dc_node() { Not_built("DC"); }
