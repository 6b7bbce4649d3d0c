// Node initialisation sequences as the screen task drives them.
#include "Mmi/node_init_screen.h"

#include "Mmi/audit_trail.h"
#include "Mmi/cur_dim.h"
#include "Mmi/fld_value.h"
#include "Mmi/keys.h"
#include "Mmi/mmi_ids.h"
#include "Mmi/mmi_task.h"
#include "Mmi/msg_line.h"
#include "Mmi/msgbox.h"
#include "devices/node_init.h"
#include "devices/node_reply.h"
#include "platform/log.h"
#include "slib/msgbuf.h"
#include "slib/node_link.h"
#include "slib/util.h"

namespace {

// Connects the node initialisation sequences to the display and drives them from the replies that
// arrive. Node_init_screen_install hands over the callbacks and phrase ids, so it has to run
// before a sequence needs to report anything. After that, each reply's function code selects the
// step to run, with mmi_node_request.pending holding the state of the request. Page_to posts a
// page-down key only when node n lies beyond the current page: with 16 fields per page, node 17
// leaves page 1 and node 16 does not.
void Page_to(int n) {
  const bool alt_half =
      mmi_task_link.alt_mode_half_entered && mmi_task_link.alt_mode_half_entered();
  if (page_num * flds_per_page < n && !alt_half) {
    allow_page_down = 1;
    Post_key(KEY_PGDN);
  }
}

}  // namespace

void Node_init_screen_install() {
  node_init_link.msg_line = Show_msg;
  node_init_link.msg_box = [](const char* text) { Show_messagebox(0, nullptr, text, ""); };
  node_init_link.audit = [](const char* what, const char* line) {
    Audit_lines(what, line, "", "", "");
  };
  node_init_link.page_to = Page_to;
  // A kind outside the cur_dim array answers 0 instead of reading past its end.
  node_init_link.context = [](int kind) {
    return kind >= 0 && kind < NUM_DIM_KINDS ? static_cast<int>(cur_dim[kind]) : 0;
  };
  node_init_link.reread = [](int s) { mmi_comm_reread_timer = s; };
  node_init_link.ph_failed = MPH_Operation_Failed;
  node_init_link.ph_success = FPH_Operation_Successful;
  node_init_link.ph_timeout = MPH_Operation_Failed_Time_out;
  node_init_link.ph_denied = MPH_Operation_Failed_Input_denied;
  node_init_link.ph_mirex_timeout = MPH_Operation_Failed_Mirex_time_out;
  node_init_link.ph_mirex_denied = MPH_Operation_Failed_Mirex_input_ETC;
  node_init_link.ph_wait_writing = MPH_Wait_writing_to_PCTs;
  node_init_link.ph_wait_reading = MPH_Wait_reading_data_from_PCTs;
}

void Node_init_answer(const msg_buf* m) {
  node_request& r = mmi_node_request;
  // Set before the step runs, so that the step can leave its own state behind.
  r.pending = NODE_REQ_PROCESSING;
  switch (m->fc) {
    case 254:
      Init_octl_node(NODE_TYPE_RT, INIT_REPEAT);
      // r refers to the shared request, so this sees what the repeat call left there. Only when
      // nothing is pending and all nodes are being initialised does it go on to the next node.
      if (node_init_flag == INIT_FLAG_ALL && r.pending == NODE_REQ_NONE)
        Init_octl_node(NODE_TYPE_RT, INIT_NEXT_NODE);
      break;
    case 255: Init_octl_node(NODE_TYPE_ZMX, 0); break;
    case 847: Init_octl_node(NODE_TYPE_DM, 0); break;
    case 848: Init_octl_node(NODE_TYPE_SV, 0); break;
    case 849: Init_octl_node(NODE_TYPE_EM, node_init_node); break;
    case 870: Init_ct_node(0); break;
    case 872: Init_octl_node(NODE_TYPE_DC, 0); break;
    // Reports success, then falls through to release the request.
    case 879: Show_phrase_msg(FPH_Operation_Successful); [[fallthrough]];
    default: r.pending = NODE_REQ_NONE; break;
  }
}

void Node_init_upload_answer(const msg_buf* m) {
  // Any other code returns before the request is touched.
  if (m->fc != 870) return;
  mmi_node_request.pending = NODE_REQ_PROCESSING;
  Init_ct_node(1);
}

void Node_init_step_failed() { Init_node_failed(mmi_node_request.operation); }
