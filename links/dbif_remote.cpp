// The remote window's side of the PC link, as far as it is built: its own
// global puts go to the unit, the unit's are applied, and history reads are
// answered to their sender. Every message from the unit shows it is alive.
#include "Database/engine/hist_link.h"
#include "links/dbif_task.h"
#include "links/glput.h"
#include "slib/hist_msgs.h"
#include "slib/msgbuf.h"
#include "slib/pc_link_msgs.h"
#include "slib/router.h"
#include "slib/tasks.h"

int Dbif_remote_dispatch(msg_buf* msg) {
  if (msg->sndr >> 8 == this_QX_addr) dbif_alive[0] = 1;
  switch (msg->fc) {
    case FC_GLPUT_FLUSH: Dbif_forward_glputs_to_unit(msg); return 0;
    case GLPUT: Apply_glput(msg); return 1;
    case MSG_HIST_PAGE:
    case MSG_HIST_SAMPLES: break;
    default: return 1;
  }
  if (msg->cmdret != CMD_READ) return 1;
  if (msg->fc == MSG_HIST_PAGE && hist_link.serve_page) hist_link.serve_page(msg, HIST_MAX_SAMPLES);
  else if (msg->fc == MSG_HIST_SAMPLES && hist_link.serve_stats) hist_link.serve_stats(msg);
  else return 1;
  msg->rcvr = msg->sndr;
  msg->sndr = static_cast<uint16_t>(this_unit_addr * 256 + DBIF_TASK_ID);
  Count_passed_message(DBIF_TASK_ID);
  Route_message(msg);
  return 0;
}
