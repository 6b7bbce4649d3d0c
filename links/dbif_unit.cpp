// The unit's side of the PC link (Dbif_unit_dispatch): one table for reads
// and one for writes, each request answered in its own buffer and routed back
// to its sender. What a sender may not do is refused with result 6 before its
// handler runs.
#include <cstdio>
#include <cstring>

#include "Database/engine/bp_addr.h"
#include "Database/engine/db.h"
#include "Database/engine/dict.h"
#include "Database/engine/hist_link.h"
#include "Database/engine/put_origin.h"
#include "Database/engine/sram.h"
#include "Database/image/db_startup.h"
#include "Database/pnums.h"
#include "Mmi/act/login.h"
#include "Mmi/core/screen_state.h"
#include "Mmi/text/phrase_load.h"
#include "links/dbif_access.h"
#include "links/dbif_local.h"
#include "links/dbif_params.h"
#include "links/dbif_staging.h"
#include "links/dbif_task.h"
#include "links/dbif_upload.h"
#include "links/dde_conv.h"
#include "links/file_cmd.h"
#include "links/glput.h"
#include "links/quill_server.h"
#include "links/quill_session.h"
#include "links/run_cmd.h"
#include "platform/log.h"
#include "slib/db_ready.h"
#include "slib/hist_msgs.h"
#include "slib/msgbuf.h"
#include "slib/pc_link_msgs.h"
#include "slib/phrase.h"
#include "slib/router.h"
#include "slib/tasks.h"
#include "slib/util.h"
#include "slib/view_buf.h"

namespace {

constexpr int BAD_MSG_LOGGED = 10;
constexpr int RESULT_REFUSED = 6;
constexpr int UNIT_INFO_TEXT_AT = 102;
constexpr int PEERS = 10;
constexpr int NODE_LIST_POINTS = 120;
constexpr int PHRASE_CLEARING = 3840, PHRASE_RESETTING = 3743, PHRASE_BUSY = 3846;
constexpr uint8_t CLEARED_BYTE = 60;
// The screen shows the notice this long before the PCs hear of it, and the
// clearing notice this long before the database is cleared (ticks of 100 ms).
constexpr int NOTICE_TICKS = 20, CLEAR_TICKS = 10;
constexpr int UCONN_FREE = 255, LOGGED_OUT = 7;

// A request as received, with its sender.
struct request {
  msg_buf* m;
  dbif_sender who;
  bool reply;  // answered (routed back) at the end
};

uint16_t Get16(const uint8_t* p) {
  uint16_t v;
  memcpy(&v, p, 2);
  return v;
}

bool Log_bad() { return dbif_state.bad_msg_count++ < BAD_MSG_LOGGED; }

// The answer to a refused request: for the sender's level its own code with
// the levels that may (one byte), else 6 with no body.
void Refusal_answer(msg_buf* m, uint8_t levels) {
  m->cmdret = levels ? LINK_NEEDS_LEVEL : RESULT_REFUSED;
  m->body[0] = levels;
  m->len = levels ? 1 : 0;
}

uint8_t Login_answer(int result) {
  switch (result) {
    case LOGIN_LOCKED: return LINK_LOGIN_LOCKED;
    case LOGIN_UNKNOWN_ACCOUNT: return LINK_LOGIN_UNKNOWN_ACCOUNT;
    case LOGIN_OTHER_USER: return LINK_LOGIN_OTHER_USER;
    default: return LINK_LOGIN_WRONG_CODE;
  }
}

// The text a refused run or file command ends with.
void Refusal_text(const char* rule, uint8_t levels, char* out, size_t size) {
  char why[64];
  if (levels) Dbif_needs_text(levels, why, sizeof why);
  snprintf(out, size, "refused: %s", levels ? why : rule);
}

// ---- Reads -------------------------------------------------------------

// Unit information; a 2-byte request chooses the language of the
// requester's own request-server answers first (its session's, never the
// unit's settings: a read changes nothing for anybody else).
void Unit_info(request& r) {
  msg_buf* m = r.m;
  if (m->len == 2 && !r.who.own)
    Quill_choose_language(r.who.node, r.who.conv,
                          m->body[1] >= 1 && m->body[1] <= 7 ? m->body[1] : 0);
  memset(m->body, 0, UNIT_INFO_TEXT_AT);
  m->body[0] = this_unit_addr;
  m->body[1] = static_cast<uint8_t>(Db_getval(syst_allow_unauth_man_defr));
  char* text = reinterpret_cast<char*>(m->body + UNIT_INFO_TEXT_AT);
  size_t n = 0;
  text[0] = 0;
  for (int k = 1; k <= PEERS; ++k) {
    char ip[32] = "";
    Db_gets(ip, ethe_peer_ipaddresses, k);
    n += static_cast<size_t>(snprintf(text + n, MSG_BODY_SIZE - UNIT_INFO_TEXT_AT - n, "%s$",
                                      strlen(ip) > 6 ? ip : " "));
  }
  m->len = static_cast<uint16_t>(UNIT_INFO_TEXT_AT + n);
  m->cmdret = 0;
}

void Unit_list_read(request& r) {
  msg_buf* m = r.m;
  const int n = Db_getval(syst_num_of_velkors);
  if (n < 1 || n > PEERS) {
    m->cmdret = RET_NO_RECEIVER;
    m->len = 0;
    return;
  }
  m->cmdret = 0;
  m->body[0] = static_cast<uint8_t>(n);
  for (int k = 1; k <= n; ++k)
    m->body[k] = static_cast<uint8_t>(Db_getval(syst_address_of_velkor, k));
  m->body[n + 1] = 255;
  m->len = static_cast<uint16_t>(n + 2);
}

void Node_list_read(request& r) {
  msg_buf* m = r.m;
  Db_putval(1, syst_mirex_flash_in_progress);
  m->cmdret = RET_OK;
  int n = 0;
  m->body[n++] = this_QX_addr;
  for (int k = 1; k <= NODE_LIST_POINTS; ++k) {
    bp_addr a{};
    if (Db_bp_from_code(&a, PT_ZMX, Db_getval(dbsy_octl_zmx_bdpt_num, k)) && a.node)
      m->body[n++] = a.node;
  }
  m->body[n++] = 255;
  m->len = static_cast<uint16_t>(n);
}

// The indices of a parameter value message: point type and three indices of
// a board-point parameter, three of any other; false for a form not taken
// from outside.
int Value_indices(const msg_buf* m, const parm_def& d, db_arg ix[4], bool* ok) {
  int n = 0;
  if (d.index_mode == IM_BOARDPOINT) ix[n++] = db_arg(static_cast<int>(Get16(m->body + PV_PTYPE)));
  for (int k = 0; k < 3; ++k) ix[n++] = db_arg(static_cast<int>(Get16(m->body + PV_INDEX + 2 * k)));
  *ok = true;
  for (int k = 0; k < n; ++k)
    if (!Dbif_outside_index_ok(ix[k].v)) *ok = false;
  return n;
}

void Read_param(request& r) {
  msg_buf* m = r.m;
  Read_param_reply(m);
  // Secrets never leave the unit: a read of one answers zeros.
  const int32_t pidx = Db_pidx(Get16(m->body + PV_PNUM));
  if (!r.who.own && m->len > PV_VALUE && pidx >= 0 && Db_is_secret(pidx))
    memset(m->body + PV_VALUE, 0, m->len - PV_VALUE);
}

void Quill_read(request& r) {
  msg_buf* m = r.m;
  m->body[0] = 0;
  m->body[1] = 0;
  m->body[2] = this_QX_addr;
  m->len = 3;
  m->cmdret = RET_OK;
}

void Hist_page(request& r) {
  if (hist_link.serve_page) hist_link.serve_page(r.m, HIST_MAX_SAMPLES);
  else r.reply = false;
}

void Hist_stats(request& r) {
  if (hist_link.serve_stats) hist_link.serve_stats(r.m);
  else r.reply = false;
}

// ---- Writes ------------------------------------------------------------

// A PC ends its connection: its slot is freed, its user logged out, its
// transfer ended and its request-server sessions end.
void Disconnect(request& r) {
  if (const int slot = r.who.slot) {
    if (r.m->word2 == 0 && r.m->subaddr == DBIF_CONV_GONE)
      Log_printf("Connection of node %d (link %d) ended: its conversation has gone\n", r.who.node,
                 r.who.link);
    Gl_putval(LOGGED_OUT, syst_auth_level, slot + 1);
    Gl_putval(UCONN_FREE, syst_uconn_info, slot + 1);
    if (slot == dbif_state.dbif_busy_slot) End_transfer();
  }
  if (!r.who.own && !r.who.peer) Quill_end_node_sessions(r.who.node);
  Send_glput();
}

void Unit_list_write(request& r) {
  const msg_buf* m = r.m;
  int n = 0;
  while (n < PEERS && n < m->len && m->body[n] != 255) {
    Gl_putval(m->body[n], syst_address_of_velkor, n + 1);
    ++n;
  }
  Gl_putval(n, syst_num_of_velkors);
}

void Node_list_write(request&) { Db_putval(0, syst_mirex_flash_in_progress); }

void Keep_alive(request& r) { Dbif_mark_alive(r.who.slot); }

// A remote put: stored as a peer's when another unit sends it, else as the
// user's of the sender's connection.
void Remote_put(request& r) {
  msg_buf* m = r.m;
  if (m->len < PV_VALUE) {
    m->cmdret = RESULT_REFUSED;
    m->len = 0;
    return;
  }
  const int32_t pnum = Get16(m->body + PV_PNUM);
  const parm_def* d = Db_parm_def(pnum);
  const int form = m->body[PV_FORM];
  if (!d) {
    m->cmdret = DB_PNUM;
    m->len = 0;
    return;
  }
  db_arg ix[4];
  bool ok = false;
  const int n = Value_indices(m, *d, ix, &ok);
  const int first = d->index_mode == IM_BOARDPOINT ? 1 : 0;
  const int32_t size = ok && form <= FORM_RAW ? Db_getlen_v(form, pnum, ix, n) : 0;
  if (size <= 0 || m->len != size + PV_VALUE) {
    m->cmdret = RESULT_REFUSED;
    m->len = 0;
    return;
  }
  uint8_t levels = 0;
  if (const char* rule =
          Dbif_put_refusal(r.who, pnum, ix + first, n - first, form, m->body + PV_VALUE, &levels)) {
    Dbif_log_refusal(m, rule);
    Refusal_answer(m, levels);
    return;
  }
  int result;
  {
    const Put_origin_scope origin(Dbif_origin_kind(r.who), static_cast<uint8_t>(r.who.slot + 1));
    result =
        Db_put_engine(r.who.peer ? OP_GL_HBPUT : OP_GL_PUT, form, m->body + PV_VALUE, pnum, ix, n);
  }
  m->cmdret = static_cast<uint8_t>(result);
  if (result == DB_AOK &&
      Dbif_logout_request(r.who, pnum, ix + first, n - first, form, m->body + PV_VALUE))
    Log_printf("DBIF: fc=%d from %d.%d (link %d): connection %d logged out\n", Fc_wire(m->fc),
               m->sndr >> 8, m->sndr & 0xFF, Msg_link(m), r.who.slot + 1);
  // A refused login says why (the body, the request, is kept).
  if (result != DB_AOK && pnum == syst_auth_login_request && r.who.slot)
    m->cmdret = Login_answer(Login_request_result(r.who.slot + 1));
  Send_glput();
}

void Quill_write(request& r) {
  msg_buf* m = r.m;
  const size_t received = m->len <= MSG_BODY_SIZE ? m->len : 0;
  const int slot = r.who.slot;
  const uint16_t n = Quill_serve(m->sndr, r.who.conv, m->body, received, slot ? slot + 1 : 0);
  m->len = n;
  m->cmdret = RET_OK;
}

// A run command: the request returns as the end marker after the echo and
// the outputs.
void Runqx_in(request& r) {
  Run_command(r.m, r.who.level);
  r.reply = true;
}

void Run_reply_in(request& r) {
  Receive_run_reply(r.m);
  r.reply = false;
}

void Filecmd_in(request& r) { r.reply = File_cmd_server(r.m) != 0; }

void Filecmd_from_unit_read(request& r) { r.reply = false; }

void Filecmd_from_unit(request& r) {
  View_printf(0, 0, "WRITE/EVENT FILECMD_FROM_Velkor in Velkor\n");
  r.reply = false;
}

void Idle_notice(request&) { Log_printf("Error: TELVIO_IDLE_NOTIFICATION in QX\n"); }

// Clear (825) and reset (830): the screen task shows the notice, the
// connected PCs hear of it, then the database is cleared (825 only) and
// started again.
void Clear_or_reset(request& r) {
  msg_buf* m = r.m;
  const bool clear = m->fc == FC_DB_CLEAR;
  const int node = r.who.node;
  r.reply = false;
  if (!r.who.own) Dbif_log_accepted(m, r.who);
  if (m->fc == FC_STAGING_END) Db_putval(3, rese_last_reset_cause);
  else if (node >= 100 && node <= 109) Db_putval(2, rese_last_reset_cause);
  Str_copy_cut(screen_state.top_line_msg, sizeof screen_state.top_line_msg,
               Get_phrase(clear ? PHRASE_CLEARING : PHRASE_RESETTING));
  Msg_data_header(m, FC_RESET_NOTICE, Task_addr(this_unit_addr, DBIF_TASK_ID),
                  Task_addr(this_unit_addr, MMIT_TASK_ID), 0, Msg_flags(0, 0));
  Route_message(m);
  r.m = nullptr;
  Wait_ticks(NOTICE_TICKS);
  int32_t kept[DBIF_PC_SLOTS + 1] = {}, levels[DBIF_PC_SLOTS + 1] = {};
  const bool db_ok = ok_to_access_db;
  if (db_ok) {
    const uint8_t b = CLEARED_BYTE;
    for (int slot = 1; slot <= DBIF_PC_SLOTS; ++slot) {
      kept[slot] = Db_getval(syst_uconn_info, slot + 1);
      levels[slot] = Db_getval(syst_auth_level, slot + 1);
      if (kept[slot] == UCONN_FREE) continue;
      Send_unit_msg(clear ? FC_DB_CLEARED_DONE_REQUEST : FC_DB_CLEARED_REQUEST, &b,
                    kept[slot] % 20 + 100, 0, (kept[slot] / 20) % 4, DBIF_TASK_ID, DBIF_TASK_ID);
    }
  }
  // The restart sets the run-time values back; the cause of this request is
  // what it leaves behind.
  const int32_t cause = Db_getval(rese_last_reset_cause);
  char reason[48] = "";
  if (clear) {
    if (node == this_unit_addr)
      snprintf(reason, sizeof reason, "%s", "DB cleared (via back door of Velkor)");
    else if (node >= 100 && node <= 109)
      snprintf(reason, sizeof reason, "DB cleared (via JX at addr %d)", node);
    else if (node < 10) snprintf(reason, sizeof reason, "DB cleared (via Velkor at addr %d)", node);
    else snprintf(reason, sizeof reason, "%s", "DB cleared (via unknown request)");
    Str_copy_cut(screen_state.top_line_msg, sizeof screen_state.top_line_msg,
                 Get_phrase(PHRASE_RESETTING));
    Wait_ticks(CLEAR_TICKS);
  }
  Db_lock_all();
  if (clear) Db_clear(false, reason);
  Db_startup();
  // The connections (and their levels) outlive the restart, which would set
  // them back to their defaults.
  if (db_ok)
    for (int slot = 1; slot <= DBIF_PC_SLOTS; ++slot) {
      Db_putval(kept[slot], syst_uconn_info, slot + 1);
      Db_putval(kept[slot] == UCONN_FREE ? LOGGED_OUT : levels[slot], syst_auth_level, slot + 1);
    }
  Db_putval(cause, rese_last_reset_cause);
  screen_state.top_line_msg[0] = 0;
  Db_unlock_all();
}

void Glput_flush_in(request& r) {
  r.reply = false;
  Dbif_forward_own_glputs(r.m);
  r.m = nullptr;
}

void Glput_in(request& r) {
  r.reply = false;
  Dbif_glput_from_pc(r.m, r.who.slot);
  r.m = nullptr;
}

// An accepted connection holds its node for the conversation that carried
// it: frames claiming the node over another are dropped from now on. A
// connect whose conversation has ended meanwhile would leave a connection
// nobody speaks for.
void Connect_in(request& r) {
  r.reply = false;
  if (r.who.gone) {
    Dbif_log_refusal(r.m, "its conversation has ended");
    return;
  }
  if (!Dbif_connect(r.m)) return;
  r.m = nullptr;
  if (r.who.conv) Dde_hold_node(r.who.node, r.who.conv);
}

void Upload_ack_in(request& r) {
  r.reply = false;
  Dbif_upload_ack(r.m, r.who.slot);
}

void Local_request_in(request& r) {
  r.reply = false;
  if (Dbif_local_request(r.m, r.who.slot)) r.m = nullptr;
}

void Local_ack_in(request& r) {
  r.reply = false;
  Dbif_local_ack(r.m, r.who.slot);
}

// Staging replaces the unit's database: only a level-0 connection stages.
bool Stager(request& r) {
  if (r.who.slot && r.who.level == 0) return true;
  r.reply = false;
  Dbif_log_refusal(r.m, "staging needs a level-0 connection");
  return false;
}

void Stage_request_in(request& r) {
  if (!Stager(r)) return;
  Dbif_log_accepted(r.m, r.who);
  r.reply = false;
  Dbif_stage_request(r.m);
  r.m = nullptr;
}

void Stage_block_in(request& r) {
  r.reply = false;
  if (!Stager(r)) return;
  Dbif_mark_alive(r.who.slot);
  if (Dbif_stage_block(r.m, r.who.slot)) r.m = nullptr;
}

// The end of a staging restarts the unit into the staged file.
void Stage_end_in(request& r) {
  r.reply = false;
  if (!Stager(r)) return;
  if (Dbif_stage_end_refused(r.m, r.who.slot)) {
    r.m = nullptr;
    return;
  }
  Dbif_stage_end(r.who.slot);
  Clear_or_reset(r);
  // What the start-up made of the staged file.
  Log_printf("%s\n", Sram_bootup_msg());
}

void Save_params_in(request& r) { Save_params_file(r.m); }
void Load_params_in(request& r) { Load_params_file(r.m); }

struct handler_row {
  func_code fc;
  void (*fn)(request& r);
};

const handler_row read_table[] = {
    {FC_UNIT_INFO, Unit_info},
    {FC_UNIT_LIST, Unit_list_read},
    {FC_NODE_LIST, Node_list_read},
    {FC_PARAM_STATUS, Read_param},
    {FC_QUILL, Quill_read},
    {MSG_HIST_PAGE, Hist_page},
    {MSG_HIST_SAMPLES, Hist_stats},
    {FILECMD_TO_Velkor, Filecmd_in},
    {FILECMD_FROM_Velkor, Filecmd_from_unit_read},
};

const handler_row write_table[] = {
    {FC_DISCONNECT, Disconnect},
    {FC_UNIT_LIST, Unit_list_write},
    {FC_NODE_LIST, Node_list_write},
    {FC_KEEP_ALIVE, Keep_alive},
    {FC_CONNECT, Connect_in},
    {DB_LOAD_TO_JX, Upload_ack_in},
    {GLPUT, Glput_in},
    {FC_GLPUT_FLUSH, Glput_flush_in},
    {FC_DB_CLEAR, Clear_or_reset},
    {FC_DB_RESET, Clear_or_reset},
    {FC_PARAM_STATUS, Remote_put},
    {FC_QUILL, Quill_write},
    {TELVIO_IDLE_NOTIFICATION, Idle_notice},
    {RUNQX, Runqx_in},
    {FC_RUN_REPLY, Run_reply_in},
    {FILECMD_TO_Velkor, Filecmd_in},
    {FILECMD_FROM_Velkor, Filecmd_from_unit},
    {LOCAL_TO_JX, Local_request_in},
    {DB_LOCAL_TO_JX, Local_ack_in},
    {FC_DB_LOAD_REQUEST, Stage_request_in},
    {DB_LOAD_TO_QX_DATA, Stage_block_in},
    {FC_STAGING_END, Stage_end_in},
    {DB_SAVE_PARAMS, Save_params_in},
    {DB_LOAD_PARAMS, Load_params_in},
};

template <size_t N>
const handler_row* Find(const handler_row (&table)[N], func_code fc) {
  for (const handler_row& row : table)
    if (row.fc == fc) return &row;
  return nullptr;
}

void Back_to_sender(msg_buf* m) {
  const uint16_t s = m->sndr;
  m->sndr = m->rcvr;
  m->rcvr = s;
  Count_passed_message(DBIF_TASK_ID);
  Route_message(m);
}

}  // namespace

void Read_param_reply(msg_buf* m) {
  if (m->len < PV_VALUE) {
    m->cmdret = RESULT_REFUSED;
    m->len = 0;
    return;
  }
  const int32_t pnum = Get16(m->body + PV_PNUM);
  if (pnum == 1001) {
    const int32_t v = this_compile_ver;
    memcpy(m->body + PV_VALUE, &v, 4);
    m->len = PV_VALUE + 4;
    m->cmdret = 0;
    return;
  }
  const parm_def* d = Db_parm_def(pnum);
  if (!d) {
    m->cmdret = DB_PNUM;
    m->len = 0;
    return;
  }
  const int form = m->body[PV_FORM];
  db_arg ix[4];
  bool ok = false;
  const int n = Value_indices(m, *d, ix, &ok);
  const int32_t size = ok && form <= FORM_RAW ? Db_getlen_v(form, pnum, ix, n) : 0;
  if (size <= 0 || size > MSG_BODY_SIZE - PV_VALUE) {
    m->cmdret = RESULT_REFUSED;
    m->len = 0;
    return;
  }
  const int result = Db_get_engine(OP_GET, form, m->body + PV_VALUE, pnum, ix, n);
  m->cmdret = static_cast<uint8_t>(result);
  m->len = result ? 0 : static_cast<uint16_t>(PV_VALUE + size);
}

int Dbif_unit_dispatch(msg_buf* msg) {
  request r{msg, Dbif_sender_of(msg), true};
  // Any frame from a connected PC is a sign of life, not only keep-alives.
  if (!r.who.own && r.who.slot) Dbif_mark_alive(r.who.slot);
  const uint16_t sndr = msg->sndr, rcvr = msg->rcvr, len = msg->len;
  const uint8_t trans = msg->trans;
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
        Log_printf("Got a NO_RECEIVER msg: #=%d: sndr=%d rcvr=%d, len=%d\n", trans, sndr, rcvr,
                   len);
      return 1;
    default:
      if (Log_bad())
        Log_printf("UNKNOWN CMDRET CODE(%d): fnc=%d #=%d: sndr=%d rcvr=%d, len=%d\n", msg->cmdret,
                   Fc_wire(msg->fc), trans, sndr, rcvr, len);
      return 1;
  }
  uint8_t levels = 0;
  if (const char* rule = Dbif_refusal(msg, r.who, &levels)) {
    Dbif_log_refusal(msg, rule);
    // A run or file command hears the end of its command with the reason.
    char text[96];
    Refusal_text(rule, levels, text, sizeof text);
    if (msg->fc == RUNQX) {
      Run_refused(msg, text);
      Back_to_sender(msg);
      return 0;
    }
    if (msg->fc == FILECMD_TO_Velkor) {
      if (!File_cmd_refused(msg, text)) return 1;
      Back_to_sender(msg);
      return 0;
    }
    if (!r.reply) return 1;
    Refusal_answer(msg, levels);
    Back_to_sender(msg);
    return 0;
  }
  if (!row) {
    // An answer to this task itself would come straight back.
    if (sndr == rcvr) r.reply = false;
    if (Log_bad())
      Log_printf("UNKNOWN %s FNC CODE (%d) #=%d: sndr=%d rcvr=%d, len=%d\n",
                 msg->cmdret == CMD_READ ? "READ" : "WRITE", Fc_wire(msg->fc), trans, sndr, rcvr,
                 len);
  } else {
    row->fn(r);
    if (!r.m) return 0;  // kept, passed on or routed by the handler
  }
  if (!r.reply) return 1;
  Back_to_sender(msg);
  return 0;
}

void Dbif_busy_notice(msg_buf* m) {
  Msg_data_header(m, FC_BUSY_NOTICE, Task_addr(this_unit_addr, DBIF_TASK_ID),
                  Task_addr(this_unit_addr, MMIT_TASK_ID), 0, Msg_flags(0, 1));
  memset(m->body, 0, 8);
  m->body[0] = 8;
  m->body[1] = 11;
  const int32_t minus1 = -1;
  memcpy(m->body + 4, &minus1, 4);
  char* text = reinterpret_cast<char*>(m->body + 8);
  Str_copy_cut(text, MSG_BODY_SIZE - 8, Get_phrase(PHRASE_BUSY));
  m->len = static_cast<uint16_t>(strlen(text) + 8);
}
