// Routing by receiver address, the unit link table, and the notices to other
// units and to the connected PC sessions.
#include "slib/router.h"

#include <cstdio>
#include <cstring>

#include "platform/loop.h"
#include "slib/kernel_db.h"
#include "slib/msgbuf.h"
#include "slib/pc_link_msgs.h"
#include "slib/phrase.h"
#include "slib/task_ids.h"
#include "slib/tasks.h"
#include "slib/util.h"

// Hands a message buffer to the queue of one task, or frees it, judged by the receiver address and
// the role of this program. Route_message makes that choice; Send_unit_msg and Send_to_sessions
// take a buffer, fill in header and body and end in Route_message, which takes ownership, so the
// buffer must not be touched afterwards. On the way to a PC node, Unit_link_update can rewrite the
// link selector in the message flags before Link_row reads it. The node addresses must be set
// before messages are routed, since they decide what is local.
uint8_t this_unit_addr = 0;
uint8_t this_QX_addr = 0;
uint8_t this_QX_connport = 0;
uint8_t rs485_or_eth485 = 1;
router_links router_link = {};

namespace {

void Flush_glputs() {
  if (router_link.send_glput) router_link.send_glput();
}

void Deliver(int row, msg_buf* msg) {
  const task_id id = Task_of_row(row);
  // Counted first, because ajsend takes the buffer over.
  Count_task_message(msg, id);
  ajsend(id, msg->flags & 3, &msg);
}

void Count_and_free(task_id task, msg_buf* msg) {
  Count_task_message(msg, task);
  Free_buffer(msg, task);
}

int Rs485_row() { return rs485_or_eth485 ? ROW_R485 : ROW_ETHL; }

// A link task by the message's link selector.
int Link_row(const msg_buf* msg) {
  switch (Msg_link(msg)) {
    case LINK_SERIAL: return ROW_R232;
    case LINK_MODEM: return ROW_MODM;
    default: return ROW_ETHR;
  }
}

void Set_link(msg_buf* msg, int link) {
  // The link sits in bits 6 and 7; the mask keeps the priority in bits 0 and 1 and the bits
  // between. Link 2 on flags 0x01 gives 0x81.
  msg->flags = static_cast<uint8_t>((msg->flags & 0x3F) | ((link & 3) << 6));
}

void Fill_header(msg_buf* msg, func_code fc, int node, uint8_t trans, int link, task_id sndr_task,
                 task_id rcvr_task) {
  Msg_data_header(msg, fc, Task_addr(this_unit_addr, sndr_task), Task_addr(node, rcvr_task), trans,
                  Msg_flags(link, 1));
}

// A body of the first n bytes of data; zeros when there is no data.
void Set_body(msg_buf* msg, const uint8_t* data, uint16_t n) {
  msg->len = n;
  if (data) memcpy(msg->body, data, n);
  else memset(msg->body, 0, n);
}

void Set_priority(msg_buf* msg, int priority) {
  msg->flags = static_cast<uint8_t>((msg->flags & ~3) | (priority & 3));
}

// A task of this node takes the message, or it is counted and freed for a task
// not running here; false for a byte that names no task.
bool Deliver_own(task_id task, msg_buf* msg) {
  switch (task) {
    case DBIF_TASK_ID:
    case MMIT_TASK_ID:
    case LITE_TASK_ID:
    case HVAC_TASK_ID:
    case REFR_TASK_ID:
    case HIST_TASK_ID:
    case RTIM_TASK_ID:
    case SMON_TASK_ID:
    case ALARM_TASK_ID:
    case R232_TASK_ID:
    case MODM_TASK_ID:
    case OFFL_TASK_ID:
    case BOOL_TASK_ID:
    case DEML_TASK_ID:
    case ETHR_TASK_ID:
    case SMGS_TASK_ID:
    case MBMG_TASK_ID:
    case FTPC_TASK_ID:
    case RFMG_TASK_ID: Deliver(Task_row(task), msg); return true;
    case KEYB_TASK_ID: Count_and_free(KEYB_TASK_ID, msg); return true;
    case R485_TASK_ID:
    case ETHL_TASK_ID: Deliver(Rs485_row(), msg); return true;
    case IOID_TASK_ID: {
      int32_t status = Kernel_db_get(KP_SYST_IO_NETWORK_STATUS);
      // In other states the message is dropped, yet the result is still true, so Route_message
      // does not send it elsewhere.
      if (status == 255 || status == 253) {
        Io_network_hook(Task_byte(IOID_TASK_ID));
        Deliver(ROW_IOID, msg);
      } else {
        Count_and_free(IOID_TASK_ID, msg);
      }
      return true;
    }
    default: return false;
  }
}

}  // namespace

void Route_message(msg_buf* msg) {
  if (!msg) return;
  int node = msg->rcvr / 256;
  // Lies in 0..255 only for this node. With this node at 3, receiver 3 * 256 + 207 gives 207, the
  // same task on node 4 gives 463 and on node 2 gives -49.
  int t = msg->rcvr - this_unit_addr * 256;
  const task_id rcvr_task = Addr_task(msg->rcvr);

  // Outside the unit role, whatever is not a task address of this node leaves over a link, field
  // nodes included; a message to all units is freed instead.
  if (!Is_role_unit() && (t < FIRST_TASK_ID || t > LAST_TASK_ID)) {
    if (node == ALL_UNITS_NODE) {
      Free_buffer(msg, rcvr_task);
    } else {
      Deliver(Link_row(msg), msg);
    }
    return;
  }
  // On this node a task byte below the tasks' addresses a field node, which the
  // I/O network task serves.
  if (t >= 0 && t < 256 && Deliver_own(t < FIRST_TASK_ID ? IOID_TASK_ID : Task_of_byte(t), msg))
    return;

  if (!Is_role_unit()) {
    Free_buffer(msg, rcvr_task);
  } else if (node < 10) {
    Deliver(Rs485_row(), msg);
  } else if (msg->rcvr == 201 * 256) {  // node 201: this unit's database interface
    Deliver(ROW_DBIF, msg);
  } else if (msg->rcvr == 202 * 256 || msg->rcvr == 203 * 256) {  // nodes 202, 203: the PC
    Deliver(msg->rcvr == 203 * 256 ? ROW_ETHR : Link_row(msg), msg);
  } else if (node >= 100 && node <= 129) {
    // Nodes 103 and 123 both give 3, so both are the PC side of unit 3; 123 goes to ROW_ETHR
    // whatever its link selector says.
    if (node % 20 == this_QX_addr) {
      // Must run before Link_row, which reads the selector this call may replace.
      if (msg->sndr / 256 != this_QX_addr && msg->fc != FC_UNIT_LIST) Unit_link_update(msg);
      Deliver(node >= 120 ? ROW_ETHR : Link_row(msg), msg);
    } else {
      Deliver(Rs485_row(), msg);
    }
  } else if (node == ALL_UNITS_NODE) {
    Deliver(Rs485_row(), msg);
  } else {
    if (Kernel_db_ready() && Kernel_db_get(KP_SYST_BUFSTATS_ENABLE_PC) == 1)
      Kernel_db_add(KP_INFO_MSG_TRASHED_BY_ROUTER, 0, 0, 1);
    Free_buffer(msg, rcvr_task);
  }
}

void Unit_link_update(msg_buf* msg) {
  int u = msg->sndr / 256;
  if (u >= 10) return;
  int link = Msg_link(msg);
  uint16_t pnum = 0;
  memcpy(&pnum, &msg->body[2], 2);
  // This status carries the sender's version in the last five decimal digits of the value. It is
  // noted, and the message itself keeps its link.
  if (msg->fc == FC_PARAM_STATUS && pnum == 1001 && msg->len == 16) {
    int32_t value = 0;
    memcpy(&value, &msg->body[PV_VALUE], 4);
    int32_t version = value % 100000;
    Kernel_db_put(KP_SYST_QX_VERSION_INFO, u + 1, 1, version);
    // Below 2000 the link is remembered, in column 2 for links 0 and 1, in column 3 for 2 and 3.
    // If unit 4 at version 1500 reports over link 1, row 5 holds 1500 and 1, and its later
    // messages with link 0 are changed to link 1.
    if (version < 2000) {
      Kernel_db_put(KP_SYST_QX_VERSION_INFO, u + 1, link <= 1 ? 2 : 3, link);
    } else {
      Kernel_db_put(KP_SYST_QX_VERSION_INFO, u + 1, 2, 0);
      Kernel_db_put(KP_SYST_QX_VERSION_INFO, u + 1, 3, 0);
    }
    return;
  }
  if (Kernel_db_get(KP_SYST_QX_VERSION_INFO, u + 1, 1) < 2000)
    Set_link(msg, Kernel_db_get(KP_SYST_QX_VERSION_INFO, u + 1, link <= 1 ? 2 : 3) % 4);
}

int Send_unit_msg(func_code fc, const uint8_t* data, int node, uint8_t trans, int link,
                  task_id sndr_task, task_id rcvr_task) {
  msg_buf* msg = Take_buffer_waiting(1);
  if (!msg) return -1;
  Fill_header(msg, fc, node, trans, link, sndr_task, rcvr_task);
  switch (fc) {
    case FC_DB_CLEARED_REQUEST:
    case FC_DB_CLEARED_DONE_REQUEST:
      Set_priority(msg, 0);
      msg->len = 1;
      msg->body[0] = data ? data[0] : 0;
      // Pending global puts go out ahead of the notice, which is routed only at the end.
      Flush_glputs();
      msg->fc = fc == FC_DB_CLEARED_REQUEST ? FC_DB_CLEARED : FC_DB_CLEARED_DONE;
      break;
    case FC_WORD_NOTICE: Set_body(msg, data, 2); break;
    case FC_ERROR_NOTICE: {
      Set_priority(msg, 0);
      int code = data ? data[0] : 0;
      msg->body[0] = static_cast<uint8_t>(code);
      char* text = reinterpret_cast<char*>(&msg->body[1]);
      size_t room = MSG_BODY_SIZE - 1;
      if (code >= ERR_NO_AVAILABLE_CONNECTIONS && code <= ERR_DATABASE_RETRIEVAL_ERROR) {
        snprintf(text, room, "%s",
                 Get_phrase(ERR_PHRASE_FIRST + (code - ERR_NO_AVAILABLE_CONNECTIONS)));
      } else {
        snprintf(text, room, "%s%d", Get_phrase(ERR_PHRASE_BY_NUMBER), code);
      }
      // Counts the code byte in front and the terminating zero: a text of 3 characters gives 5.
      msg->len = static_cast<uint16_t>(strlen(text) + 2);
      break;
    }
    default:
      if (data) Set_body(msg, data, 1);
      break;
  }
  Route_message(msg);
  return 0;
}

int Send_to_sessions(func_code fc, const uint8_t* data, uint16_t connection, task_id sndr_task,
                     task_id rcvr_task) {
  if (!Is_role_unit() || Kernel_db_get(KP_SYST_NUM_OF_CONNECTED_UNITS) < 2) return 0;
  for (int k = 2; k <= 4; ++k) {
    // Entries 2..4 are connections 1..3; 0xFFFF addresses them all.
    if (connection != 0xFFFF && connection != k - 1) continue;
    int32_t v = Kernel_db_get(KP_SYST_UCONN_INFO, k);
    if (v == 255) continue;
    // The entry packs node and link: 43 gives node 103 and link 2.
    int node = v % 20 + 100;
    int link = (v / 20) & 3;
    msg_buf* msg = Take_buffer_waiting(1);
    if (!msg) return -1;
    Fill_header(msg, fc, node, 0, link, sndr_task, rcvr_task);
    switch (fc) {
      case FC_SET_TIME:
        Set_priority(msg, 0);
        Set_body(msg, data, 12);
        break;
      case FC_DISCONNECT:
      case FC_KEEP_ALIVE: Set_priority(msg, 0); break;
      default:
        if (data) Set_body(msg, data, 1);
        break;
    }
    Route_message(msg);
    if (fc == FC_DISCONNECT) {
      Kernel_db_gl_put(KP_SYST_AUTH_LEVEL, k, 0, 7);
      // With 255 stored, later calls pass over this entry until it is filled again.
      Kernel_db_gl_put(KP_SYST_UCONN_INFO, k, 0, 255);
      Flush_glputs();
    }
  }
  return 0;
}
