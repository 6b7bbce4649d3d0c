// The transport to the PC front end (see dde.h).
#include "links/dde.h"

#include <cstdio>
#include <cstring>

#include "links/dbif_access.h"
#include "links/dbif_task.h"
#include "links/dde_conv.h"
#include "links/dde_guard.h"
#include "links/glput_resend.h"
#include "links/quill_server.h"
#include "links/quill_session.h"
#include "links/swap_octl.h"
#include "platform/ipc.h"
#include "platform/log.h"
#include "platform/log_flood.h"
#include "platform/safe_text.h"
#include "slib/monitor.h"
#include "slib/msgbuf.h"
#include "slib/pc_link_msgs.h"
#include "slib/router.h"
#include "slib/task_ids.h"
#include "slib/tasks.h"

dde_links dde_link = {};

const dde_item_rec dde_item[DDE_ITEMS] = {
    {"Zud AD Item", DDE_ITEM_ZUD},       {"Velkor Item", DDE_ITEM_VELKOR},
    {"Percentage", DDE_ITEM_PERCENTAGE}, {"Unit", DDE_ITEM_UNIT},
    {"Corda", DDE_ITEM_CORDA},           {"Closing Window", DDE_ITEM_CLOSING},
    {"Connect", DDE_ITEM_CONNECT},       {"Quill Item", DDE_ITEM_QUILL},
    {"History", DDE_ITEM_HISTORY},
};

dde_state_rec dde_state;

void Dde_state_reset() { dde_state = dde_state_rec{}; }

namespace {

// The front end has gone (its end was said): what is sent to it until a
// new one comes finds nobody, which is no fault.
bool front_end_gone = false;

constexpr const char* TOPIC = "MsgTopic";
constexpr const char* QUILL_SERVICE = "Quill";
constexpr const char* QUILL_TOPIC = "Quill Topic";
constexpr uint32_t UNIT_POKE_WAIT_MS = 1000;
// The stand-alone request server asks as node 110 (answered in the request
// server's language); the task byte tells its conversations apart.
constexpr int QUILL_NODE = 110;
constexpr int QUILL_LOGIN = 9;

const char* const DDE_ERROR_NAMES[] = {
    "ADVACKTIMEOUT",       "BUSY",
    "DATAACKTIMEOUT",      "DLL_NOT_INITIALIZED",
    "DLL_USAGE",           "EXECACKTIMEOUT",
    "INVALIDPARAMETER",    "LOW_MEMORY",
    "MEMORY_ERROR",        "NOTPROCESSED",
    "NO_CONV_ESTABLISHED", "POKEACKTIMEOUT",
    "POSTMSG_FAILED",      "REENTRANCY",
    "SERVER_DIED",         "SYS_ERROR",
    "UNADVACKTIMEOUT",     "UNFOUND_QUEUE_ID",
};

char service_name[16];
char front_end_name[16];

// Names by role and instance: the digit only when the instance is not 0.
void Make_names() {
  const int inst = dde_link.instance;
  if (Dde_role_is_unit()) snprintf(service_name, sizeof service_name, "Velkor");
  else if (inst) snprintf(service_name, sizeof service_name, "Zud AD%d", inst);
  else snprintf(service_name, sizeof service_name, "Zud AD");
  if (inst) snprintf(front_end_name, sizeof front_end_name, "Telvio%d", inst);
  else snprintf(front_end_name, sizeof front_end_name, "Telvio");
}

uint16_t Get16(const uint8_t* p) { return static_cast<uint16_t>(p[0] | p[1] << 8); }

void Put16(uint8_t* p, uint16_t v) {
  p[0] = static_cast<uint8_t>(v);
  p[1] = static_cast<uint8_t>(v >> 8);
}

// Queues a poke: false (its caller logs the failure) unless it went, or was
// dropped because the peer has not read what it was sent (*dropped, when
// given), which is said once for the peer's stall, not for every poke.
bool Poke(int hconv, const char* item, const uint8_t* data, size_t len, bool* dropped = nullptr) {
  if (dropped) *dropped = false;
  if (Ipc_poke(hconv, item, IPC_CF_TEXT, data, len, dde_state.dde_wait)) return true;
  if (Ipc_peek_error() != IPC_E_BUSY) return false;
  Ipc_last_error();
  if (dropped) *dropped = true;
  return true;
}

// Whether the poke just refused failed because the peer's process has gone
// (the platform could no longer write to it): its end is said once heard.
bool Peer_gone() { return Ipc_peek_error() == IPC_E_POSTMSG_FAILED; }

void Refuse_box(const char* text, const char* caption) {
  if (dde_link.msg_box) dde_link.msg_box(text, caption);
  else Log_printf("%s: %s\n", caption, text);
}

bool On_connect(int hconv, const char* topic, const char* service) {
  if (strcmp(service, Dde_service_name()) != 0) {
    Refuse_box("Invalid VELKOR DDE application", Log_safe_name(service).c_str());
    return false;
  }
  if (strcmp(topic, TOPIC) != 0) {
    Refuse_box("Invalid VELKOR DDE topic", Log_safe_name(topic).c_str());
    return false;
  }
  // A peer unit proves itself with its key (kept only as the nodes it
  // speaks for).
  if (Dde_role_is_unit()) {
    const char* key = Ipc_connect_key();
    Dde_peer_connect(hconv, reinterpret_cast<const uint8_t*>(key), strlen(key));
  }
  if (dde_state.bInDDEstartup) return true;
  if (!Dde_role_is_unit()) return true;
  if (dde_link.sim2quill) return dde_state.hQuillconv || Dde_connect_quill();
  return dde_state.hAJXconv || Dde_connect_front_end();
}

intptr_t On_poke(int hconv, int format, const char* item, const uint8_t* data, size_t len) {
  const Log_flood_scope outside;  // a request from outside: its lines by floods
  if (format != IPC_CF_TEXT) {
    Log_printf("ERROR: Not CF_TEXT type \n");
    return 0;
  }
  const int index = Dde_item_index(item);
  switch (index) {
    case DDE_ITEM_UNIT: Dde_unit_poke(data, len); return IPC_FACK;
    case DDE_ITEM_CORDA: return Dde_frame_poke(hconv, data, len) ? IPC_FACK : 0;
    case DDE_ITEM_QUILL: Dde_quill_poke(hconv, data, len); return IPC_FACK;
    default:
      Log_printf("UnHandled OR Bad INDEX (%d): %s\n", index, Log_safe_name(item).c_str());
      return 0;
  }
}

// The nodes a conversation spoke for are free for others once it has ended
// (its process has gone): each connection of such a node ends as its
// disconnect (814) would end it, and its request-server sessions with it.
void Node_gone(int node) {
  if (!Dde_role_is_unit()) return;
  for (int link = 0; link < 4; ++link) {
    if (!Find_uconn(node, link)) continue;
    msg_buf* m = Take_buffer_waiting(1);
    if (!m) return;
    // Said by the task if the connection still stands when this comes: the
    // conversation's own 814 may be queued before it.
    Msg_data_header(m, FC_DISCONNECT, Task_addr(node, DBIF_TASK_ID),
                    Task_addr(this_unit_addr, DBIF_TASK_ID), 0, Msg_flags(link, 0));
    m->subaddr = DBIF_CONV_GONE;
    Route_message(m);
  }
}

void On_disconnect(int hconv) {
  Quill_end_conv_sessions(hconv);
  Dde_release_conv(hconv, Node_gone);
  if (hconv && hconv == dde_state.hQuillconv) {
    Log_printf("Quill Server has disconnected from QX. HCONV:%d\n", hconv);
    Dde_disconnect_quill();
  } else if (hconv && hconv == dde_state.hAJXconv) {
    Log_printf("TELVIO Server has disconnected from QX. HCONV:%d\n", hconv);
    front_end_gone = true;
    // Its end is no fault: there is nobody left to tell that this side
    // closes, nor an error in letting go of the conversation.
    Ipc_disconnect(dde_state.hAJXconv);
    Ipc_last_error();
    dde_state.hAJXconv = 0;
    if (dde_link.close_application) dde_link.close_application();
  } else {
    Log_printf("A server has disconnected from QX. HCONV:%d\n", hconv);
  }
}

bool Node_connected(int node) {
  for (int link = 0; link < 4; ++link)
    if (Find_uconn(node, link)) return true;
  return false;
}

// Whether a PC node (or the request server's node with a task byte) belongs
// to a conversation other than hconv: node 110 while the request server's
// item is in use (each of its conversations speaks as its own task byte
// only), or a node whose connection another conversation carried.
bool Claimed_elsewhere(int node, int task, int hconv) {
  if (node == QUILL_NODE && Dde_quill_in_use()) return Dde_quill_task_of(hconv) != task;
  const int holder = Dde_node_conv(node);
  return holder && holder != hconv && Node_connected(node);
}

// The remote window: its unit's node belongs to the first conversation that
// carries a frame of it, and only one from the front end's own process (when
// the platform tells the processes) may be that conversation.
bool Window_unit_conv(int hconv) {
  const int holder = Dde_node_conv(this_QX_addr);
  if (holder) return holder == hconv;
  // Without a front end nothing of the unit can have come yet.
  if (!dde_state.hAJXconv) return false;
  const long front = dde_conv_pid(dde_state.hAJXconv), peer = dde_conv_pid(hconv);
  if (front && peer && front != peer) return false;
  return Dde_bind_node(this_QX_addr, hconv);
}

// A connect (821) the front end passed on for a PC node that another
// conversation holds connected: the front end's requester hears at once
// that the node is taken (error notice 103), so a remote window does not
// wait for an upload that never comes. Only a frame the front end's own
// process carried is answered: the notice goes to the node through the
// front end, which knows who asked as that node.
void Tell_claimed_connect(int hconv, const uint8_t* data, size_t len) {
  if (!Dde_role_is_unit() || len < DDE_FRAME_HEADER || !dde_state.hAJXconv) return;
  if (Fc_of_wire(Get16(data + 2)) != FC_CONNECT) return;
  const int sender = Get16(data + 4) / 256;
  if (sender < DDE_PEER_NODES || sender == QUILL_NODE ||
      !Claimed_elsewhere(sender, Get16(data + 4) % 256, hconv))
    return;
  const long front = dde_conv_pid(dde_state.hAJXconv), peer = dde_conv_pid(hconv);
  if (!front || front != peer) return;
  Dbif_error_notice(ERR_UNIT_ALREADY_CONNECTED, sender, data[9], data[10] >> 6);
}

// Why a received frame cannot be taken; null when it can, empty when the
// reason has been said already.
const char* Frame_problem(int hconv, const uint8_t* data, size_t len, char* why, size_t size) {
  if (len < DDE_FRAME_HEADER || len > DDE_FRAME_MAX) {
    snprintf(why, size, "%zu bytes", len);
    return why;
  }
  const int body = Get16(data + 12);
  if (body > MSG_BODY_SIZE || static_cast<size_t>(body) + DDE_FRAME_HEADER > len) {
    snprintf(why, size, "length %d in %zu bytes", body, len);
    return why;
  }
  const int node = Get16(data + 6) / 256;
  if (node != this_unit_addr && node != ALL_UNITS_NODE) {
    snprintf(why, size, "fc=%d for node %d", Get16(data + 2), node);
    return why;
  }
  const int fc = Get16(data + 2), sender = Get16(data + 4) / 256, task = Get16(data + 6) % 256;
  if (!Dde_role_is_unit()) {
    // The window's unit is whoever carried its first frame, from the front
    // end's process.
    if (sender == this_QX_addr && !Window_unit_conv(hconv)) {
      snprintf(why, size, "fc=%d claims node %d of another conversation", fc, sender);
      return why;
    }
    return nullptr;
  }
  // Only this unit's own tasks send as this unit; a PC reaches a task other
  // than the PC link's (database interface, serial, modem) only once it holds
  // a connection.
  // The request server's node, while its item is in use, belongs to that
  // item's conversations whatever the unit's address: a claim of it from
  // another is said as such.
  if (sender == QUILL_NODE && Claimed_elsewhere(sender, Get16(data + 4) % 256, hconv)) {
    snprintf(why, size, "fc=%d claims node %d of another conversation", fc, sender);
    return why;
  }
  // A PC node this unit never answers has nothing to ask of it (said once a
  // flood: the empty reason).
  if (Dde_drop_unserved(Fc_of_wire(Get16(data + 2)), data[11], sender, node)) return "";
  if (sender == this_unit_addr) {
    snprintf(why, size, "fc=%d claims this unit as sender", fc);
    return why;
  }
  // Another unit only when the peer list names it and the conversation gave
  // its key; a node or a request-server session only over the conversation
  // it belongs to.
  if (sender < DDE_PEER_NODES && !(Dde_peer_unit(sender) && Dde_peer_proved(sender, hconv))) {
    snprintf(why, size, "fc=%d claims peer node %d", fc, sender);
    return why;
  }
  if (sender >= DDE_PEER_NODES && Claimed_elsewhere(sender, Get16(data + 4) % 256, hconv)) {
    snprintf(why, size, "fc=%d claims node %d of another conversation", fc, sender);
    return why;
  }
  const task_id to = Task_of_byte(task);
  if (sender >= 100 && to != DBIF_TASK_ID && to != R232_TASK_ID && to != MODM_TASK_ID &&
      !Find_uconn(sender, data[10] >> 6)) {
    snprintf(why, size, "fc=%d from node %d for task %d without a connection", fc, sender, task);
    return why;
  }
  return nullptr;
}

}  // namespace

const char* Dde_service_name() { return service_name; }
const char* Dde_frame_item() {
  return dde_item[Dde_role_is_unit() ? DDE_ITEM_VELKOR : DDE_ITEM_ZUD].name;
}
const char* Dde_front_end_name() { return front_end_name; }

bool Dde_role_is_unit() { return Is_role_unit(); }

int Dde_item_index(const char* name) {
  for (const dde_item_rec& r : dde_item)
    if (strcmp(r.name, name) == 0) return r.index;
  return -1;
}

int Msg_to_frame(const msg_buf* m, uint8_t* f) {
  const int len = m->len > MSG_BODY_SIZE ? MSG_BODY_SIZE : m->len;
  // Word 2 of a data message travels as 0; inside this process it holds the
  // tag of the conversation that carried the message.
  Put16(f + 0, 0);
  Put16(f + 2, Fc_wire(m->fc));
  Put16(f + 4, m->sndr);
  Put16(f + 6, m->rcvr);
  f[8] = m->subaddr;
  f[9] = m->trans;
  f[10] = m->flags;
  f[11] = m->cmdret;
  Put16(f + 12, static_cast<uint16_t>(len));
  memcpy(f + DDE_FRAME_HEADER, m->body, static_cast<size_t>(len));
  return DDE_FRAME_HEADER + len;
}

void Frame_to_msg(const uint8_t* f, int size, msg_buf* m) {
  m->kind = MSG_DATA;
  m->word2 = Get16(f + 0);
  m->fc = Fc_of_wire(Get16(f + 2));
  m->sndr = Get16(f + 4);
  m->rcvr = Get16(f + 6);
  m->subaddr = f[8];
  m->trans = f[9];
  m->flags = f[10];
  m->cmdret = f[11];
  m->len = Get16(f + 12);
  memcpy(m->body, f + DDE_FRAME_HEADER, static_cast<size_t>(size - DDE_FRAME_HEADER));
}

bool Dde_init() {
  dde_state.IdInst = 0;
  dde_state.bInDDEstartup = 1;
  Dde_conv_reset();
  Dde_guard_reset();
  front_end_gone = false;
  Make_names();
  if (Ipc_initialize(DdeCallback) != 0) {
    Log_printf("Failed to initialize QX as DDE server\n");
    dde_state.bInDDEstartup = 0;
    return false;
  }
  dde_state.IdInst = 1;
  dde_state.dde_wait = Dde_role_is_unit() ? UNIT_POKE_WAIT_MS : IPC_TIMEOUT_ASYNC;
  bool ok = false;
  // A service another process holds leaves this one without a link.
  if (Ipc_name_service(service_name) == 0) {
    // Its socket file is looked at as often as the link keeps its peers
    // alive: one removed meanwhile is made again.
    Ipc_check_services_every(static_cast<uint32_t>(DBIF_DEADLINE_PERIOD[DL_KEEPALIVE]) * 1000u);
    if (Dde_role_is_unit() && dde_link.sim2quill) {
      Log_printf("Configured for Quill direct to QX DDE\n");
      ok = Dde_connect_quill();
    } else {
      ok = Dde_connect_front_end();
    }
  }
  dde_state.bInDDEstartup = 0;
  return ok;
}

void Dde_shutdown() {
  Dde_close_front_end();
  Dde_disconnect_quill();
}

void Dde_uninitialize() {
  Ipc_uninitialize();
  Dde_conv_reset();
  dde_state.IdInst = 0;
  dde_state.hAJXconv = dde_state.hQuillconv = 0;
  front_end_gone = false;
}

bool Dde_connect_front_end() {
  dde_state.hAJXconv = Ipc_connect(front_end_name, TOPIC);
  if (!dde_state.hAJXconv) return false;
  front_end_gone = false;
  Log_printf("QX to JX started HCONV:%d ITER:%d\n", dde_state.hAJXconv, dde_link.instance);
  return true;
}

void Dde_close_front_end() {
  if (!dde_state.hAJXconv) return;
  if (!Ipc_conv_open(dde_state.hAJXconv)) {
    // The front end went first (its end not heard yet): nobody to tell, and
    // letting go of its conversation is no fault.
    Ipc_disconnect(dde_state.hAJXconv);
    Ipc_last_error();
    dde_state.hAJXconv = 0;
    return;
  }
  const uint8_t zero = 0;
  if (!Poke(dde_state.hAJXconv, dde_item[DDE_ITEM_CLOSING].name, &zero, 1))
    Log_printf("DdeClientTransaction ShutdownAJXconv ERROR\n");
  Ipc_disconnect(dde_state.hAJXconv);
  Dde_error_text(Ipc_last_error(), "After Disconnect dde_state.hAJXconv");
  dde_state.hAJXconv = 0;
}

bool Dde_connect_quill() {
  dde_state.hQuillconv = Ipc_connect(QUILL_SERVICE, QUILL_TOPIC);
  if (dde_state.hQuillconv)
    Log_printf("QX to Quill DDE conversation started HCONV:%d\n", dde_state.hQuillconv);
  else Log_printf("QX failed Quill DDE connect\n");
  return dde_state.hQuillconv != 0;
}

void Dde_disconnect_quill() {
  if (!dde_state.hQuillconv) return;
  Ipc_disconnect(dde_state.hQuillconv);
  dde_state.hQuillconv = 0;
}

int SendViaDDE(msg_buf* msg, task_id task) {
  if (msg->len > MSG_BODY_SIZE) {
    Log_printf("Message (fc=%d) length changed from %d to %d\n", Fc_wire(msg->fc), msg->len,
               MSG_BODY_SIZE);
    msg->len = MSG_BODY_SIZE;
  }
  uint8_t frame[DDE_FRAME_MAX];
  const int n = Msg_to_frame(msg, frame);
  bool dropped = false;
  if (!dde_state.hAJXconv && front_end_gone) return Free_buffer(msg, task);
  if (!Poke(dde_state.hAJXconv, Dde_frame_item(), frame, static_cast<size_t>(n), &dropped) &&
      !Peer_gone())
    Log_printf("DdeClientTransaction SendViaDDE ERROR\n");
  // What a dropped global put carried goes again once the front end answers.
  if (dropped && msg->fc == GLPUT)
    Glput_note_dropped(frame + DDE_FRAME_HEADER, static_cast<size_t>(n - DDE_FRAME_HEADER));
  return Free_buffer(msg, task);
}

void SendDdePct(uint8_t percent) {
  if (MonJXLoad) Log_printf("Sending Percentage( %d )\n", percent);
  if (!dde_state.hAJXconv && front_end_gone) return;
  if (!Poke(dde_state.hAJXconv, dde_item[DDE_ITEM_PERCENTAGE].name, &percent, 1) && !Peer_gone())
    Log_printf("DdeClientTransaction SendDdePct ERROR\n");
}

intptr_t DdeCallback(int type, int format, int hconv, const char* s1, const char* s2,
                     const uint8_t* data, size_t len) {
  switch (type) {
    case IPC_XTYP_CONNECT: return On_connect(hconv, s1, s2) ? 1 : 0;
    case IPC_XTYP_POKE: return On_poke(hconv, format, s1, data, len);
    case IPC_XTYP_DISCONNECT: On_disconnect(hconv); return 0;
    case IPC_XTYP_XACT_DONE: Dde_poke_answered(s1, format); return 0;
    case IPC_XTYP_STALLED: Dde_peer_stall(hconv, format, s1, data, len); return 0;
    default: return 0;
  }
}

void Dde_unit_poke(const uint8_t* data, size_t len) {
  static const char* const via[] = {"Local port", "Ethernet port 1", "Ethernet port 2", "Modem"};
  uint8_t b[3] = {0, 0, 0};
  memcpy(b, data, len < 3 ? len : 3);
  Log_printf("SIZE: %u  SIZEOF: %d\n", static_cast<unsigned>(len), 3);
  Log_printf("New UNIT selected --> Connected TO: %d  Talk TO: %d  VIA:%s\n", b[0], b[1],
             b[2] < 4 ? via[b[2]] : "");
}

bool Dde_frame_poke(int hconv, const uint8_t* data, size_t len) {
  char why[80];
  if (const char* problem = Frame_problem(hconv, data, len, why, sizeof why)) {
    if (*problem) Log_printf("Bad frame dropped: %s\n", problem);
    Tell_claimed_connect(hconv, data, len);
    return false;
  }
  msg_buf* m = nullptr;
  if (!Get_buffer(POOL_TASK, &m) || !m) {
    Log_printf("No free buffer: frame fc=%d refused\n", Get16(data + 2));
    return false;
  }
  const int size = DDE_FRAME_HEADER + Get16(data + 12);
  Frame_to_msg(data, size, m);
  m->word2 = Dde_conv_tag(hconv);
  if (!Swap_octl_body(m, WIRE_TO_HOST)) {
    Log_printf("Bad frame dropped: fc=%d body of %d bytes cannot be converted\n", Fc_wire(m->fc),
               m->len);
    Free_buffer(m, DBIF_TASK_ID);
    return false;
  }
  // The database-interface task checks its own requests; a change another
  // task makes for a PC is checked here.
  if (Dde_role_is_unit() && Addr_task(m->rcvr) != DBIF_TASK_ID) {
    const dbif_sender who = Dbif_sender_of(m);
    if (const char* rule = Dbif_task_refusal(m, who)) {
      Dbif_log_refusal(m, rule);
      Free_buffer(m, DBIF_TASK_ID);
      return false;
    }
    if (m->fc == FC_SET_TIME) Dbif_log_accepted(m, who);
  }
  Route_message(m);
  return true;
}

void Dde_quill_poke(int hconv, const uint8_t* data, size_t len) {
  uint8_t packet[MSG_BODY_SIZE] = {};
  const bool fits = len <= MSG_BODY_SIZE;
  memcpy(packet, data, fits ? len : MSG_BODY_SIZE);
  const uint16_t subcode = Get16(packet + 4), dlen = Get16(packet + 6);
  if (subcode == QUILL_LOGIN) {
    // A login carries the code: it is never logged.
    Log_printf("QX rcvd Quill Code:%d DLen:%d Data: ** ** ** **\n", subcode, dlen);
  } else {
    Log_printf("QX rcvd Quill Code:%d DLen:%d Data: %02d %02d %02d %02d\n", subcode, dlen,
               packet[8], packet[9], packet[10], packet[11]);
  }
  // Each conversation is a requester of its own: a session set over one is
  // not another's.
  const int task = Dde_quill_task(hconv, nullptr);
  const uint16_t requester = static_cast<uint16_t>(QUILL_NODE * 256 + task);
  uint16_t n;
  if (task) {
    n = Quill_serve(requester, hconv, packet, fits ? len : 0, 0);
  } else {
    Log_printf("Quill: no requester left for conversation %d\n", hconv);
    Quill_answer_header(packet, 0, 0);
    n = QUILL_HEADER;
  }
  if (!Poke(dde_state.hQuillconv, dde_item[DDE_ITEM_QUILL].name, packet, n))
    Log_printf("DdeClientTransaction QuilldataMessage ERROR\n");
  Dde_error_text(Ipc_last_error(), "After Quill msg");
}

int Dde_error_text(int code, const char* context) {
  if (code == 0) return 0;
  char text[40];
  if (code >= IPC_E_ADVACKTIMEOUT && code <= IPC_E_UNFOUND_QUEUE_ID)
    snprintf(text, sizeof text, "DDE Error: %-19s", DDE_ERROR_NAMES[code - IPC_E_ADVACKTIMEOUT]);
  else text[0] = '\0';
  Log_printf("%s %s\n", text, context);
  return code;
}
