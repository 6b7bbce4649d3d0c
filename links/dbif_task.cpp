// Dbif_task (see dbif_task.h). The history lies above the links: its serve
// calls come through hist_link.
#include "links/dbif_task.h"

#include "Database/engine/hist_link.h"
#include "slib/msgbuf.h"
#include "slib/router.h"
#include "slib/tasks.h"

namespace {

constexpr uint16_t FC_HIST_PAGE = 900;
constexpr uint16_t FC_HIST_STATS = 901;
constexpr int HIST_REPLY_SAMPLES = 60;

}  // namespace

void Dbif_task(msg_buf* msg) {
  Note_task_run(DBIF_TASK_ID);
  const bool read = msg->kind == MSG_DATA && msg->cmdret == CMD_READ;
  if (read && msg->fc == FC_HIST_PAGE && hist_link.serve_page) {
    hist_link.serve_page(msg, HIST_REPLY_SAMPLES);
  } else if (read && msg->fc == FC_HIST_STATS && hist_link.serve_stats) {
    hist_link.serve_stats(msg);
  } else {
    Free_buffer(msg, DBIF_TASK_ID);
    return;
  }
  // Back to the sender (this unit's own screen, or a remote window).
  msg->rcvr = msg->sndr;
  msg->sndr = static_cast<uint16_t>(this_unit_addr * 256 + DBIF_TASK_ID);
  Count_passed_message(DBIF_TASK_ID);
  Route_message(msg);
}

void Dbif_install_task() { Set_task_procedure(ROW_DBIF, Dbif_task); }
