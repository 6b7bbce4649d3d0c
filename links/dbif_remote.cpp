// The remote window's side of the PC link (Dbif_remote_dispatch): a read
// table, a write table and a table of answers. The window loads its unit's
// database, follows the unit's global puts and sends its own, answers reads
// of its database, and closes when the unit goes away. What only the unit
// may send (disconnect, upload and list blocks, global and remote puts,
// reset notices) is taken from the unit's node alone.
#include <cstdio>
#include <cstring>
#include <string>

#include "Database/engine/db.h"
#include "Database/engine/dict.h"
#include "Database/engine/dim_sizes.h"
#include "Database/engine/hist_link.h"
#include "Database/image/db_startup.h"
#include "Database/pnums.h"
#include "Mmi/core/screen_state.h"
#include "devices/node_reply.h"
#include "links/dbif_params.h"
#include "links/dbif_receive.h"
#include "links/dbif_task.h"
#include "links/dbif_upload.h"
#include "links/dde.h"
#include "links/file_cmd.h"
#include "links/glput.h"
#include "links/line_tasks.h"
#include "links/run_cmd.h"
#include "platform/log.h"
#include "platform/safe_text.h"
#include "slib/hist_msgs.h"
#include "slib/msgbuf.h"
#include "slib/pc_link_msgs.h"
#include "slib/point_types.h"
#include "slib/router.h"
#include "slib/tasks.h"
#include "slib/util.h"

namespace {

constexpr int BAD_MSG_LOGGED = 10;
constexpr int RESULT_REFUSED = 6;
constexpr int NOTICE_TICKS = 20;
constexpr int UCONN_FREE = 255;
constexpr uint8_t RET_DONE_MODEM = 48;

// A message as received: who sent it, and whether it goes back at the end.
struct request {
  msg_buf* m;
  uint16_t sndr, rcvr;
  bool from_unit;
  bool reply;
};

bool Log_bad() { return dbif_state.bad_msg_count++ < BAD_MSG_LOGGED; }

void Log_unknown(const request& r, const char* what) {
  if (Log_bad())
    Log_printf("UNKNOWN %s FNC CODE (%d) #=%d: sndr=%d rcvr=%d, len=%d\n", what, Fc_wire(r.m->fc),
               r.m->trans, r.sndr, r.rcvr, r.m->len);
}

// ---- Reads -------------------------------------------------------------

void Read_param(request& r) { Read_param_reply(r.m); }

void Hist_page(request& r) {
  if (hist_link.serve_page) hist_link.serve_page(r.m, HIST_MAX_SAMPLES);
  else r.reply = false;
}

void Hist_stats(request& r) {
  if (hist_link.serve_stats) hist_link.serve_stats(r.m);
  else r.reply = false;
}

// ---- Writes ------------------------------------------------------------

// The simulated unit resets (259) or clears its database (260): the window
// clears its own and connects again. A real unit's notice is not one.
void Reset_notice(request& r) {
  r.reply = false;
  if (Db_getval(syst_QX_cpu_type) != 0) {
    Log_unknown(r, "WRITE");
    return;
  }
  const bool reset = r.m->fc == FC_DB_CLEARED;
  Str_copy_cut(screen_state.top_line_msg, sizeof screen_state.top_line_msg,
               reset ? "Waiting for SIM QX to RESET..." : "Waiting for SIM QX DB to be CLEARED...");
  Msg_data_header(r.m, FC_RESET_NOTICE, Task_addr(this_unit_addr, DBIF_TASK_ID),
                  Task_addr(this_unit_addr, MMIT_TASK_ID), 0, Msg_flags(0, 0));
  Route_message(r.m);
  r.m = nullptr;
  Wait_ticks(NOTICE_TICKS);
  Db_startup();
  dbif_state.dbif_window_loaded = false;
  Dbif_receive_reset();
  Str_copy_cut(screen_state.top_line_msg, sizeof screen_state.top_line_msg,
               "Re-uploading the SIM QX database...");
  Wait_ticks(NOTICE_TICKS);
  Send_to_connected_unit(FC_CONNECT, nullptr, DBIF_TASK_ID, DBIF_TASK_ID);
  screen_state.top_line_msg[0] = 0;
}

void Disconnect(request& r) {
  r.reply = false;
  if (dde_link.close_application) dde_link.close_application();
}

// A notice of the unit (it refused this window or ended its connection), or
// the window's own that its unit fell silent: one line with its text (outside
// text, escaped), and the window closes as failed.
void Error_notice(request& r) {
  r.reply = false;
  const msg_buf* m = r.m;
  if (!r.from_unit && r.sndr >> 8 != this_unit_addr) {
    Log_printf("Error: fc %d from node %d refused: only the unit sends it\n", Fc_wire(m->fc),
               r.sndr >> 8);
    return;
  }
  const int len = m->len < MSG_BODY_SIZE ? m->len : MSG_BODY_SIZE;
  const int code = len >= 1 ? m->body[0] : 0;
  const std::string text(
      reinterpret_cast<const char*>(m->body) + (len >= 1 ? 1 : 0),
      len >= 1 ? strnlen(reinterpret_cast<const char*>(m->body) + 1, static_cast<size_t>(len - 1))
               : 0);
  Log_printf("Connection to unit %d ended: %s (error %d)\n", this_QX_addr,
             Log_safe_name(text.c_str(), MSG_BODY_SIZE).c_str(), code);
  Dbif_window_fails();
}

void Keep_alive(request& r) {
  r.reply = false;
  dbif_state.dbif_alive[0] = 1;
}

// The unit took this window's connect and starts its data flow (the upload
// follows): nothing to do but hear it.
void Dataflow_start(request& r) { r.reply = false; }

void Upload_block(request& r) {
  r.reply = false;
  if (!Dbif_upload_block(r.m)) r.m = nullptr;
}

void Glput_in(request& r) {
  r.reply = false;
  Apply_glput(r.m);
}

// A put of the unit into this window's database, stored as a global put.
void Remote_put(request& r) {
  msg_buf* m = r.m;
  uint16_t pnum = 0;
  if (m->len >= PV_VALUE) memcpy(&pnum, m->body + PV_PNUM, 2);
  const parm_def* d = m->len >= PV_VALUE ? Db_parm_def(pnum) : nullptr;
  const int form = m->body[PV_FORM];
  if (!d) {
    m->cmdret = m->len >= PV_VALUE ? DB_PNUM : RESULT_REFUSED;
    m->len = 0;
    return;
  }
  db_arg ix[4];
  int n = 0;
  uint16_t w;
  if (d->index_mode == IM_BOARDPOINT) {
    memcpy(&w, m->body + PV_PTYPE, 2);
    ix[n++] = db_arg(static_cast<int>(w));
  }
  for (int k = 0; k < 3; ++k) {
    memcpy(&w, m->body + PV_INDEX + 2 * k, 2);
    ix[n++] = db_arg(static_cast<int>(w));
  }
  const int32_t size = form <= FORM_RAW ? Db_getlen_v(form, pnum, ix, n) : 0;
  if (size <= 0 || m->len != size + PV_VALUE) {
    m->cmdret = RESULT_REFUSED;
    m->len = 0;
    return;
  }
  m->cmdret = static_cast<uint8_t>(Db_put_engine(OP_GL_PUT, form, m->body + PV_VALUE, pnum, ix, n));
}

void Own_glputs(request& r) {
  r.reply = false;
  Dbif_forward_glputs_to_unit(r.m);
  r.m = nullptr;
}

void Local_request_out(request& r) {
  r.reply = false;
  Dbif_receive_reset();
}

void Local_block(request& r) {
  r.reply = false;
  Dbif_local_block(r.m);
}

void Transfer_reply(request& r) {
  r.reply = false;
  if (dde_link.forward_transfer_reply) {
    dde_link.forward_transfer_reply(r.m);
    r.m = nullptr;
  }
}

// The front end's idle notice goes on to every PC of this window's
// connections.
void Idle_notice(request& r) {
  r.reply = false;
  for (int entry = 2; entry <= DIM_UCONN; ++entry) {
    const int v = Db_getval(syst_uconn_info, entry);
    if (v == UCONN_FREE) continue;
    Send_unit_msg(TELVIO_IDLE_NOTIFICATION, nullptr, v % 20 + 100, 0, (v / 20) % 4, DBIF_TASK_ID,
                  NO_TASK);
  }
}

// ---- Answers -----------------------------------------------------------

void Node_answer(const request& r, point_type node_type, const char* name, const char* what) {
  const msg_buf* m = r.m;
  if (m->cmdret == RET_OK || m->cmdret == RET_DONE_MODEM) {
    if (m->trans == 1) Store_octl_reply(node_type, m);
    else Log_printf("WRITE%s request was successful\n", what);
    return;
  }
  Log_printf("ERROR from %s (%s%s denied): %d\n", name, m->trans == 1 ? "READ" : "WRITE", what,
             m->cmdret);
}

void Read_unit_answer(const request& r) {
  msg_buf* m = r.m;
  const int node = r.sndr >> 8;
  if (m->cmdret == RET_OK || m->cmdret == RET_DONE_MODEM) {
    Log_printf("READQX request to Unit %d was successfully returned\n", node);
    return;
  }
  const int len = m->len > 0 && m->len <= MSG_BODY_SIZE ? m->len : 1;
  m->body[len - 1] = 0;
  Log_printf("ERROR:  READQX request to Unit %d was denied:\n   %s", node,
             reinterpret_cast<const char*>(m->body));
}

void Answer(const request& r) {
  switch (r.m->fc) {
    case FC_ZMX: Node_answer(r, PT_ZMX, "MIREX", "ZMX"); return;
    case FC_RT: Node_answer(r, PT_RT, "RTC", "RTC"); return;
    case DB_LOCAL_TO_JX: Read_unit_answer(r); return;
    default:
      if (Log_bad())
        Log_printf("UNKNOWN CMDRET CODE(%d): fnc=%d #=%d: sndr=%d rcvr=%d, len=%d\n", r.m->cmdret,
                   Fc_wire(r.m->fc), r.m->trans, r.sndr, r.rcvr, r.m->len);
  }
}

// File command steps: the console's first step and the unit's answers;
// the client's next step goes to the unit.
void Filecmd_in(request& r) {
  r.reply = false;
  if (!File_cmd_client(r.m)) return;
  Count_passed_message(DBIF_TASK_ID);
  Route_message(r.m);
  r.m = nullptr;
}

void Filecmd_to_unit_read(request& r) {
  Log_printf("READ FILECMD_TO_Velkor in JX\n");
  r.reply = false;
}

void Filecmd_to_unit(request& r) { r.reply = false; }

void Run_reply_in(request& r) {
  Receive_run_reply(r.m);
  r.reply = false;
}
void Save_params(request& r) { Save_params_file(r.m); }
void Load_params(request& r) { Load_params_file(r.m); }

struct handler_row {
  func_code fc;
  void (*fn)(request& r);
  bool unit_only;  // taken from the unit's node alone
};

const handler_row read_table[] = {
    {FC_PARAM_STATUS, Read_param, false},     {MSG_HIST_PAGE, Hist_page, false},
    {MSG_HIST_SAMPLES, Hist_stats, false},    {FILECMD_TO_Velkor, Filecmd_to_unit_read, false},
    {FILECMD_FROM_Velkor, Filecmd_in, false},
};

const handler_row write_table[] = {
    {FC_DB_CLEARED, Reset_notice, true},
    {FC_DB_CLEARED_DONE, Reset_notice, true},
    {FC_DISCONNECT, Disconnect, true},
    {FC_KEEP_ALIVE, Keep_alive, false},
    {LOAD_TO_JX, Upload_block, true},
    {GLPUT, Glput_in, true},
    {FC_PARAM_STATUS, Remote_put, true},
    {FC_GLPUT_FLUSH, Own_glputs, false},
    {LOCAL_TO_JX, Local_request_out, false},
    {FC_LOCAL_BLOCK, Local_block, true},
    {FC_DB_LOAD_REPLY, Transfer_reply, false},
    {FC_STAGING_DONE, Transfer_reply, false},
    {FC_STAGING_ERROR, Transfer_reply, false},
    {TELVIO_IDLE_NOTIFICATION, Idle_notice, false},
    {FC_RUN_REPLY, Run_reply_in, true},
    {FILECMD_TO_Velkor, Filecmd_to_unit, false},
    {FILECMD_FROM_Velkor, Filecmd_in, false},
    {DB_SAVE_PARAMS, Save_params, false},
    {DB_LOAD_PARAMS, Load_params, false},
    {FC_ERROR_NOTICE, Error_notice, false},
    {TELVIO_START_DATAFLOW, Dataflow_start, true},
};

template <size_t N>
const handler_row* Find(const handler_row (&table)[N], func_code fc) {
  for (const handler_row& row : table)
    if (row.fc == fc) return &row;
  return nullptr;
}

}  // namespace

void Dbif_window_fails() {
  if (dde_link.fail_application) dde_link.fail_application();
  else if (dde_link.close_application) dde_link.close_application();
}

int Dbif_remote_dispatch(msg_buf* msg) {
  request r{msg, msg->sndr, msg->rcvr, (msg->sndr >> 8) == this_QX_addr, true};
  if (r.from_unit) dbif_state.dbif_alive[0] = 1;
  const handler_row* row = nullptr;
  switch (msg->cmdret) {
    case CMD_READ: row = Find(read_table, msg->fc); break;
    case CMD_WRITE: row = Find(write_table, msg->fc); break;
    case CMD_WRITE_NOREPLY:
      r.reply = false;
      row = Find(write_table, msg->fc);
      break;
    case RET_NO_RECEIVER:
      if (Log_bad())
        Log_printf("Got a NO_RECEIVER msg: #=%d: sndr=%d rcvr=%d, len=%d\n", msg->trans, r.sndr,
                   r.rcvr, msg->len);
      return 1;
    default: Answer(r); return 1;
  }
  if (!row) {
    // An answer to this task itself would come straight back.
    if (r.sndr == r.rcvr) r.reply = false;
    Log_unknown(r, msg->cmdret == CMD_READ ? "READ" : "WRITE");
  } else if (row->unit_only && !r.from_unit) {
    Log_printf("Error: fc %d from node %d refused: only the unit sends it\n", Fc_wire(msg->fc),
               r.sndr >> 8);
    return 1;
  } else {
    row->fn(r);
    if (!r.m) return 0;  // kept, passed on or routed by the handler
  }
  if (!r.reply) return 1;
  msg->sndr = r.rcvr;
  msg->rcvr = r.sndr;
  Count_passed_message(DBIF_TASK_ID);
  Route_message(msg);
  return 0;
}
