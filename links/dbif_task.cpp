// Dbif_task (see dbif_task.h). The history lies above the links: its serve
// calls come through hist_link.
#include "links/dbif_task.h"

#include <cstdio>

#include "Database/engine/db.h"
#include "Database/engine/dict.h"
#include "Database/engine/hist_link.h"
#include "Database/image/db_startup.h"
#include "Database/pnums.h"
#include "slib/hist_msgs.h"
#include "slib/msgbuf.h"
#include "slib/pc_link_msgs.h"
#include "slib/router.h"
#include "slib/task_ids.h"
#include "slib/tasks.h"

namespace {

// A request to clear the database: the screen task hears of it first (it
// leaves the service screens), then the database is cleared, its kept
// parameters left as they are, and started again. The notices to connected
// PCs and the waits for them are not built yet.
void Clear_database(msg_buf* msg) {
  const int node = msg->sndr >> 8;
  char reason[48];
  if (node == this_unit_addr)
    snprintf(reason, sizeof reason, "%s", "DB cleared (via back door of Velkor)");
  else if (node >= 100 && node <= 109)
    snprintf(reason, sizeof reason, "DB cleared (via JX at addr %d)", node);
  else if (node < 10) snprintf(reason, sizeof reason, "DB cleared (via Velkor at addr %d)", node);
  else snprintf(reason, sizeof reason, "%s", "DB cleared (via unknown request)");
  if (node >= 100 && node <= 109) Db_putval(2, rese_last_reset_cause);
  Msg_data_header(msg, FC_RESET_NOTICE, static_cast<uint16_t>(this_unit_addr * 256 + DBIF_TASK_ID),
                  static_cast<uint16_t>(this_unit_addr * 256 + MMIT_TASK_ID), 0, Msg_flags(0, 0));
  Route_message(msg);
  // The restart sets the run-time values back; the cause of this clear is
  // what it leaves behind.
  const int32_t cause = Db_getval(rese_last_reset_cause);
  Db_lock_all();
  Db_clear(false, reason);
  Db_startup();
  Db_putval(cause, rese_last_reset_cause);
  Db_unlock_all();
}

}  // namespace

void Dbif_task(msg_buf* msg) {
  Note_task_run(DBIF_TASK_ID);
  const bool read = msg->kind == MSG_DATA && msg->cmdret == CMD_READ;
  if (msg->kind == MSG_DATA && msg->fc == FC_DB_CLEAR) {
    Clear_database(msg);
    return;
  }
  if (read && msg->fc == MSG_HIST_PAGE && hist_link.serve_page) {
    hist_link.serve_page(msg, HIST_MAX_SAMPLES);
  } else if (read && msg->fc == MSG_HIST_SAMPLES && hist_link.serve_stats) {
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
