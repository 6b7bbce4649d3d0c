// Dbif_task (see dbif_task.h). The history lies above the links: its serve
// calls come through hist_link.
#include "links/dbif_task.h"

#include <cstdio>
#include <cstring>

#include "Database/engine/db.h"
#include "Database/engine/dict.h"
#include "Database/engine/hist_link.h"
#include "Database/image/db_startup.h"
#include "Database/pnums.h"
#include "links/glput.h"
#include "links/quill_server.h"
#include "links/quill_session.h"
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

constexpr int PC_SLOTS = 3, UCONN_FREE = 255, LOGGED_OUT = 7;

void Back_to_sender(msg_buf* msg) {
  const uint16_t sndr = msg->sndr;
  msg->sndr = msg->rcvr;
  msg->rcvr = sndr;
  Count_passed_message(DBIF_TASK_ID);
  Route_message(msg);
}

// A request of the request server: a read asks which unit serves it; a
// write is served in its own buffer with the level of the PC's connection
// and answered unless it asked for no answer.
void Serve_quill(msg_buf* msg) {
  if (msg->cmdret == CMD_READ) {
    msg->body[0] = 0;
    msg->body[1] = 0;
    msg->body[2] = this_QX_addr;
    msg->len = 3;
    msg->cmdret = RET_OK;
    Back_to_sender(msg);
    return;
  }
  if (msg->cmdret != CMD_WRITE && msg->cmdret != CMD_WRITE_NOREPLY) {
    Free_buffer(msg, DBIF_TASK_ID);
    return;
  }
  const int slot = Find_uconn(msg->sndr >> 8, Msg_link(msg));
  const size_t received = msg->len <= MSG_BODY_SIZE ? msg->len : 0;
  const uint16_t n = Quill_serve(msg->sndr, msg->body, received, slot ? slot + 1 : 0);
  if (msg->cmdret == CMD_WRITE_NOREPLY) {
    Free_buffer(msg, DBIF_TASK_ID);
    return;
  }
  msg->len = n;
  msg->cmdret = RET_OK;
  Back_to_sender(msg);
}

// A PC ends its connection: its slot is freed, its user logged out and its
// request-server sessions end.
void Disconnect(msg_buf* msg) {
  const int node = msg->sndr >> 8;
  if (const int slot = Find_uconn(node, Msg_link(msg))) {
    Gl_putval(LOGGED_OUT, syst_auth_level, slot + 1);
    Gl_putval(UCONN_FREE, syst_uconn_info, slot + 1);
  }
  Quill_end_node_sessions(node);
  Send_glput();
  Free_buffer(msg, DBIF_TASK_ID);
}

}  // namespace

int Find_uconn(int node, int link) {
  if (node < 100 || node > 109 || link < 0 || link > 3) return 0;
  const int entry = node % 100 + (link ? link : 4) * 20;
  for (int i = 1; i <= PC_SLOTS; ++i)
    if (Db_getval(syst_uconn_info, i + 1) == entry) return i;
  return 0;
}

void Dbif_task(msg_buf* msg) {
  Note_task_run(DBIF_TASK_ID);
  const bool read = msg->kind == MSG_DATA && msg->cmdret == CMD_READ;
  if (msg->kind == MSG_INIT) {
    memset(Quilldims, 0, sizeof Quilldims);
    Quill_sessions_reset();
    Free_buffer(msg, DBIF_TASK_ID);
    return;
  }
  if (msg->kind == MSG_DATA && msg->fc == FC_DB_CLEAR) {
    Clear_database(msg);
    return;
  }
  if (msg->kind == MSG_DATA && msg->fc == FC_QUILL) {
    Serve_quill(msg);
    return;
  }
  if (msg->kind == MSG_DATA && msg->fc == FC_DISCONNECT && msg->cmdret != CMD_READ) {
    Disconnect(msg);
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
