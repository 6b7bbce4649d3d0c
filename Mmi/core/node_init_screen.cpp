// Node initialisation sequences as the screen task drives them.
#include "Mmi/core/node_init_screen.h"

#include <cstdio>

#include "Database/dimkinds.h"
#include "Mmi/core/cur_dim.h"
#include "Mmi/core/fld_value.h"
#include "Mmi/core/screen_state.h"
#include "Mmi/core/task_link.h"
#include "Mmi/edit/audit_trail.h"
#include "Mmi/edit/edit_state.h"
#include "Mmi/edit/msg_show.h"
#include "Mmi/edit/msgbox.h"
#include "Mmi/mmi_ids.h"
#include "devices/gn_device.h"
#include "devices/node_init.h"
#include "devices/node_reply.h"
#include "platform/log.h"
#include "slib/ktimer.h"
#include "slib/msgbuf.h"
#include "slib/node_link.h"
#include "slib/phrase.h"
#include "slib/util.h"

namespace {

// Joins the node initialisation code to the screens in both directions. The install functions fill
// gn_screen_link and node_init_link with calls that show messages, turn pages and read the current
// screen context. In return, the answer and failure functions hand each result to the sequence
// that is waiting for it. The shared state is mmi_node_request, whose pending field tells whether
// a step is still open, and the flags that say whether a sequence goes on to further nodes.
void Page_to(int n) {
  // An alt_mode_half_entered link that is not installed counts as not entered.
  const bool alt_half =
      mmi_task_link.alt_mode_half_entered && mmi_task_link.alt_mode_half_entered();
  // Pages down only when item n lies beyond the pages shown so far: with 10 fields per page on
  // page 1, item 11 posts the key and item 10 does not. One call posts at most one key.
  if (screen_state.page_num * screen_state.flds_per_page < n && !alt_half) {
    screen_state.allow_page_down = 1;
    Post_key(KEY_PGDN);
  }
}

// What the quick-setup poll of generic devices asks of the screens.
void Gn_screen_install() {
  gn_screen_link.device = [] { return static_cast<int>(edit_state.cur_dim[DK_OCTL]); };
  gn_screen_link.disable_keys = [] { screen_state.keyboard_disabled = 1; };
  // The keys are not enabled here; that is left to the key enable timer, which this starts.
  gn_screen_link.enable_keys_soon = [] { Timer_start(screen_state.mmi_timer_key_enable_id, 1); };
  gn_screen_link.redraw = [] { Raise_refresh(4); };
  gn_screen_link.box = [](const char* text, int (*answer)(int)) {
    Show_messagebox(0, answer, text, "");
  };
  gn_screen_link.close_box = [] {
    Show_msg("");
    // An empty box with no answer function takes the place of the one showing, so a late key
    // cannot reach the old answer function.
    Show_messagebox(0, nullptr, "", "");
    Raise_refresh(4);
  };
  gn_screen_link.saved_quick_setup = [] { return screen_state.saved_quick_setup_value; };
  gn_screen_link.clear_audit_mode = [] { edit_state.audit_mode = 0; };
}

// The line that names a case-controller step that failed: "Mirex step 9
// Light schedules: No answer". Other sequences keep the failure phrase the
// request record showed.
void Step_failed_line(point_type type, int step, bool timeout) {
  // A negative step means no step is known, so the message already on the line stays.
  if (type != PT_ZMX || step < 0) return;
  // Steps count from 0 here and from 1 in the text: step 7 reads as 8 with the suction group name,
  // steps 8 to 10 read as 9 to 11 with light schedules, and anything higher is case alarms.
  const int name = step <= 6    ? FPH_Settings
                   : step == 7  ? FPH_Suction_group_step
                   : step <= 10 ? FPH_Light_schedules
                                : FPH_Case_alarms;
  char line[96];
  std::snprintf(line, sizeof line, "%s %d %s: %s", Get_phrase(FPH_Mirex_step), step + 1,
                Get_phrase(name), Get_phrase(timeout ? FPH_Modem_No_answer : FPH_Refused));
  Show_msg(line);
}

}  // namespace

void Node_init_screen_install() {
  Gn_screen_install();
  node_init_link.msg_line = Show_msg;
  node_init_link.msg_box = [](const char* text) { Show_messagebox(0, nullptr, text, ""); };
  node_init_link.audit = [](const char* what, const char* line) {
    Audit_lines(what, line, "", "", "");
  };
  node_init_link.page_to = Page_to;
  node_init_link.context = [](int kind) {
    // A kind outside the cur_dim array gives 0 instead of reading past its ends.
    return kind >= 0 && kind < NUM_DIM_KINDS ? static_cast<int>(edit_state.cur_dim[kind]) : 0;
  };
  node_init_link.reread = [](int s) { screen_state.mmi_comm_reread_timer = s; };
  node_init_link.step_failed = Step_failed_line;
  node_init_link.ph_failed = MPH_Operation_Failed;
  node_init_link.ph_success = FPH_Operation_Successful;
  node_init_link.ph_timeout = MPH_Operation_Failed_Time_out;
  node_init_link.ph_denied = MPH_Operation_Failed_Input_denied;
  node_init_link.ph_mirex_timeout = MPH_Operation_Failed_Mirex_time_out;
  node_init_link.ph_mirex_denied = MPH_Operation_Failed_Mirex_input_ETC;
  node_init_link.ph_wait_writing = MPH_Wait_writing_to_PCTs;
  node_init_link.ph_wait_reading = MPH_Wait_reading_data_from_PCTs;
}

// Takes the answer to the open request and runs the next step of the sequence that its function
// code belongs to.
void Node_init_answer(const msg_buf* m) {
  node_request& r = node_reply_state.mmi_node_request;
  // Set before the switch because the step functions may change pending themselves; setting it
  // afterwards would wipe out what they left.
  r.pending = NODE_REQ_PROCESSING;
  switch (m->fc) {
    case FC_RT:
      Init_octl_node(PT_RT, INIT_REPEAT);
      // Pending back at none after the repeat call means this node has nothing more to send. Only
      // then, and only in a run over all nodes, does the sequence move to the next node.
      if (node_init_state.node_init_flag == INIT_FLAG_ALL && r.pending == NODE_REQ_NONE)
        Init_octl_node(PT_RT, INIT_NEXT_NODE);
      break;
    case FC_ZMX: Init_octl_node(PT_ZMX, 0); break;
    case FC_DM: Init_octl_node(PT_DM, 0); break;
    case FC_SV: Init_octl_node(PT_SV, 0); break;
    // This sequence is given the current node from the shared state, where the others pass 0.
    case FC_EM: Init_octl_node(PT_EM, node_init_state.node_init_node); break;
    case FC_CT: Init_ct_node(0); break;
    case FC_DC: Init_octl_node(PT_DC, 0); break;
    case FC_GN: Gn_init_answered(); break;
    case FC_CR: Show_phrase_msg(FPH_Operation_Successful); [[fallthrough]];
    // An answer that belongs to no sequence here closes the request, so it does not stay marked as
    // processing.
    default: r.pending = NODE_REQ_NONE; break;
  }
}

void Node_init_upload_answer(const msg_buf* m) {
  // Other function codes return before pending is touched, so their request state stays as it was.
  if (m->fc != FC_CT) return;
  node_reply_state.mmi_node_request.pending = NODE_REQ_PROCESSING;
  Ct_upload_answer(m);
}

// The operation field of the request holds the point type, which picks the failure handler.
void Node_init_step_failed() {
  if (node_reply_state.mmi_node_request.operation == PT_GN) Gn_init_failed();
  else Init_node_failed(node_reply_state.mmi_node_request.operation);
}

// An open request alone is not enough: its action must also be the one that steps through a
// sequence, so a plain read does not count.
bool Node_init_running() {
  return node_reply_state.mmi_node_request.pending != NODE_REQ_NONE &&
         node_reply_state.mmi_node_request.action == NODE_ACTION_NEXT;
}

// Does nothing unless a sequence is running. The order matters: the flags are cut to one node
// before the failure step runs, so that it sees a single-node run.
void Node_init_stop() {
  if (!Node_init_running()) return;
  // A sequence over every node goes no further.
  node_init_state.node_init_flag = INIT_FLAG_ONE;
  gn_state.gn_init_flag = GN_ONE;
  Node_init_step_failed();
  // Closed here whatever the failure step left in pending, so Node_init_running is false from now
  // on. The stop message comes last and so follows any text from the failure step.
  node_reply_state.mmi_node_request.pending = NODE_REQ_NONE;
  Show_phrase_msg(FPH_Initialization_stopped);
}

void Node_read_answered(const msg_buf* m) {
  if (m->fc == FC_GN) Gn_read_answered();
}

// A failure brings no message, so the function code comes from the request record instead of from
// an answer as in Node_read_answered.
void Node_read_failed() {
  if (node_reply_state.mmi_node_request.fc == FC_GN) Gn_read_failed();
}
