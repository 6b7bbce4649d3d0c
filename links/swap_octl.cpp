// Body conversion between host and wire byte order (see swap_octl.h).
#include "links/swap_octl.h"

#include <cstring>

#include "Database/engine/dict.h"
#include "Database/engine/structs.h"
#include "devices/node_reply.h"
#include "devices/node_trace.h"
#include "devices/octl_types.h"
#include "platform/log.h"
#include "slib/hist_msgs.h"
#include "slib/monitor.h"
#include "slib/msgbuf.h"
#include "slib/pc_link_msgs.h"
#include "slib/router.h"
#include "slib/task_ids.h"

namespace {

// Swaps the multi-byte fields of a message body in place, with the layout chosen by function code
// in Swap_octl_body. Codes without a layout of their own go to Swap_node_points, which walks the
// device point entries. A result of false means the body didn't fit its layout, and the fields
// before the fault may already be swapped. Parameter numbers that steer the work are read in host
// order through Field16 before their own bytes are swapped.
constexpr int READ_LIST = 20;  // reply code of a read request: a list of ids
constexpr int PNUM_VERSION = 1001;

void Swap16(uint8_t* p) { std::swap(p[0], p[1]); }
void Swap32(uint8_t* p) {
  std::swap(p[0], p[3]);
  std::swap(p[1], p[2]);
}

// Size of the entry's value at p, avail bytes left; -1 when it runs past.
int Value_size(const octl_point& pt, int size, const uint8_t* p, int avail) {
  // A text takes its characters plus the NUL, not its full field: "abc" with its NUL takes 4
  // bytes. If no NUL lies within the bytes left, the entry is refused.
  if (pt.kind == PK_TEXT) {
    const size_t n =
        strnlen(reinterpret_cast<const char*>(p), static_cast<size_t>(std::min(size, avail)));
    return static_cast<int>(n) < avail ? static_cast<int>(n) + 1 : -1;
  }
  return size <= avail ? size : -1;
}

bool Swap_point_body(msg_buf* msg, point_type node_type, int direction) {
  const octl_type_def& t = octl_type_rec[Pt_row(node_type)];
  const int len = msg->len;
  const bool trace_write =
      direction == HOST_TO_WIRE && MonOCTL && MonWrites && (msg->rcvr & 0xFF) <= 199;
  const bool trace_read =
      direction == WIRE_TO_HOST && MonOCTL && (MonReads || Addr_task(msg->rcvr) == DBIF_TASK_ID);
  uint8_t* body = msg->body;
  int pos = 0;
  while (pos < len) {
    int id = body[pos++];
    // For this type a first byte of 254 or 255 is extended by the next one: 254 followed by 10 is
    // id 264.
    if (node_type == PT_RT && id >= 254 && pos < len) id += body[pos++];
    const octl_point* pt = Octl_point(node_type, id);
    const int size = Get_octl_point_size(node_type, id);
    const int vsize = pt && size > 0 ? Value_size(*pt, size, body + pos, len - pos) : -1;
    // Without a size the start of the next entry can't be found, so the walk has to stop here.
    if (vsize < 0) {
      Pc_printf("ERROR: OCTL EXTRACT data type unknown for pnum %d\n", id);
      return false;
    }
    uint8_t* v = body + pos;
    // Writes are traced before the swap and reads after it, so that both traces see the value in
    // host order.
    if (trace_write) Trace_octl_body(v, node_type, id, msg->subaddr, msg->rcvr & 0xFF, vsize, 'W');
    switch (pt->kind) {
      case PK_U16:
      case PK_S16: Swap16(v); break;
      case PK_FLOAT:
      case PK_S32: Swap32(v); break;
      case PK_RECORD: {
        // An entry may name its own parameter; otherwise the number follows from the id, so a
        // first_pnum of 3000 and id 12 give 3012.
        const int32_t pnum = pt->pnum ? pt->pnum : t.first_pnum + id;
        Db_swap_struct(v, Db_struct_of(pnum), vsize);
        break;
      }
      default: break;
    }
    if (trace_read) Trace_octl_body(v, node_type, id, msg->subaddr, msg->sndr & 0xFF, vsize, 'R');
    pos += vsize;
  }
  return true;
}

bool Swap_node_points(msg_buf* msg, int direction) {
  const point_type node_type = Octl_type_of_point_fc(msg->fc);
  // A function code that belongs to no point type has nothing to convert, which counts as success.
  if (node_type == PT_NONE) return true;
  if (node_type == PT_SV) {
    for (int k = 0; k + 1 < msg->len; k += 2) Swap16(msg->body + k);
    return true;
  }
  // Such a list has no values between its ids; walking it as entries would take ids for data.
  if (msg->cmdret == READ_LIST) return true;
  return Swap_point_body(msg, node_type, direction);
}

void Swap_words(uint8_t* p, int n) {
  for (int k = 0; k + 1 < n; k += 2) Swap16(p + k);
}

// The head of a history message: u32 at 0, 4, 8, u16 at 12.
void Swap_hist_head(uint8_t* p) {
  Swap32(p);
  Swap32(p + 4);
  Swap32(p + 8);
  Swap16(p + 12);
}

bool Swap_history(msg_buf* msg) {
  uint8_t* b = msg->body;
  const int len = msg->len;
  // The request carries one more u32 behind the head, at offset 16.
  if (len == HIST_PAGE_REQ_LEN) {
    Swap32(b + 16);
    Swap_hist_head(b);
  } else if (len == HIST_PAGE_REPLY_LEN) {
    // In a page reply the head stands at the end of the body; the page before it is left as it is.
    Swap_hist_head(b + HIST_PAGE_REPLY_LEN - HIST_MSG_HEAD_SIZE);
  } else {
    if (len < 14) return false;
    // Only whole u32 values from offset 16 on are swapped: in a body of 26 bytes those at 16 and
    // 20, while bytes 24 and 25 stay.
    for (int k = 16; k + 4 <= len; k += 4) Swap32(b + k);
    Swap_hist_head(b);
  }
  return true;
}

uint16_t Get16_host(const uint8_t* p) {
  uint16_t v;
  memcpy(&v, p, 2);
  return v;
}

// A u16 field in host order, whichever order the body is in now.
uint16_t Field16(const uint8_t* p, int direction) {
  const uint16_t v = Get16_host(p);
  // An outgoing body is still in host order here, an incoming one in wire order, so only the
  // latter is turned round.
  return direction == HOST_TO_WIRE ? v : static_cast<uint16_t>(v >> 8 | v << 8);
}

// Parameter value message: form, 0, pnum, point type, three indices, value.
bool Swap_param_value(msg_buf* msg, int direction) {
  uint8_t* b = msg->body;
  const int len = msg->len;
  if (len < 12) return false;
  const int32_t pnum = Field16(b + 2, direction);
  const int n = len - 12;
  const int form = b[0];
  // Raw bytes convert by the record's fields; a record parameter without
  // described fields (the login request) travels as it is stored.
  const parm_def* d = Db_parm_def(pnum);
  const bool plain_record = d && d->dtype == DT_STRUCT && !Db_struct_of(pnum);
  // Checked before the first swap, so a message refused here is still unchanged.
  if (pnum == PNUM_VERSION ? n < 4 : form == 6 && !Db_struct_of(pnum) && !plain_record)
    return false;
  for (int k = 2; k <= 10; k += 2) Swap16(b + k);
  uint8_t* v = b + 12;
  // The version is a u32 whatever the form byte says.
  if (pnum == PNUM_VERSION) {
    Swap32(v);
    return true;
  }
  // Forms 1 and 3 hold 16-bit values, forms 2, 4 and 15 hold 32-bit ones. Bytes left over at the
  // end stay as they are.
  switch (form) {
    case 1:
    case 3: Swap_words(v, n); break;
    case 2:
    case 4:
    case 15:
      for (int k = 0; k + 4 <= n; k += 4) Swap32(v + k);
      break;
    case 6: Db_swap_struct(v, Db_struct_of(pnum), n); break;
    default: break;
  }
  return true;
}

// Global-put entries {u16 pnum, u8 type << 4 | count, u16 index[count],
// value}.
bool Swap_glputs(msg_buf* msg, int direction) {
  uint8_t* b = msg->body;
  const int len = msg->len;
  int pos = 0;
  while (pos < len) {
    if (len - pos < 3) return false;
    const int32_t pnum = Field16(b + pos, direction);
    // A byte of 0x42 means type 4 with two indices, so that entry takes 3 + 4 + 4 = 11 bytes.
    const int type = b[pos + 2] >> 4, count = b[pos + 2] & 15;
    // Tested before the index loop, which would otherwise swap bytes beyond the body.
    if (len - pos - 3 < 2 * count) return false;
    Swap16(b + pos);
    pos += 3;
    for (int k = 0; k < count; ++k, pos += 2) Swap16(b + pos);
    const int left = len - pos;
    switch (type) {
      case 0:
        if (left < 1) return false;
        pos += 1;
        break;
      case 1:
      case 2:
      case 3:
        if (left < 2) return false;
        Swap16(b + pos);
        pos += 2;
        break;
      case 4:
      case 15:
        if (left < 4) return false;
        Swap32(b + pos);
        pos += 4;
        break;
      case 5:
      case 6: {
        // Types 5 and 6 begin with a length byte, which must itself be there before it is read.
        // Only type 6 is converted, by the fields of its record.
        if (left < 1 || left - 1 < b[pos]) return false;
        const int n = b[pos];
        if (type == 6) Db_swap_struct(b + pos + 1, Db_struct_of(pnum), n);
        pos += 1 + n;
        break;
      }
      default: break;  // 7..14 carry no value
    }
  }
  return true;
}

// The request goes out: this unit's own database-interface task learns of
// it first, by an empty copy.
void Route_request_copy(const msg_buf* msg) {
  msg_buf* copy = nullptr;
  if (!Get_buffer(POOL_TASK, &copy) || !copy) {
    // A missing copy doesn't stop the request: the caller still converts it and reports success.
    Log_printf("No free buffer: the copy of request %d was not sent\n", Fc_wire(msg->fc));
    return;
  }
  memcpy(copy, msg, sizeof *copy);
  copy->cmdret = CMD_WRITE_NOREPLY;
  copy->rcvr = Task_addr(this_unit_addr, DBIF_TASK_ID);
  // Clears the link in bits 6 and 7, since the copy goes to a task of this unit.
  copy->flags &= 0x3F;
  copy->len = 0;
  Route_message(copy);
}

}  // namespace

bool Swap_octl_body(msg_buf* msg, int direction) {
  if (!msg || msg->kind != MSG_DATA || msg->len == 0) return true;
  // The walks trust len as their bound, so a length beyond the body must not reach them.
  if (msg->len > MSG_BODY_SIZE) return false;
  uint8_t* b = msg->body;
  const int len = msg->len;
  switch (msg->fc) {
    case FC_BUSY_NOTICE:
      if (len < 8) return false;
      Swap32(b + 4);
      return true;
    case FC_CONNECT:
      if (len < 4) return false;
      Swap32(b);
      return true;
    case LOAD_TO_JX:
      // Only transaction 1 carries this head; the others pass unchanged.
      if (msg->trans != 1) return true;
      if (len < 10) return false;
      Swap16(b);
      Swap32(b + 2);
      Swap32(b + 6);
      return true;
    case DB_LOAD_TO_JX:
      // The first byte tells whether a u16 follows; it is a single byte and can be read in either
      // order.
      if (b[0] != 1) return true;
      if (len < 3) return false;
      Swap16(b + 1);
      return true;
    case GLPUT: return Swap_glputs(msg, direction);
    case FC_PARAM_STATUS: return Swap_param_value(msg, direction);
    case LOCAL_TO_JX:
      // Only outgoing bodies are converted here; an incoming one is left in the order it arrived
      // in.
      if (direction != HOST_TO_WIRE) return true;
      Route_request_copy(msg);
      Swap_words(b, len);
      return true;
    case MSG_HIST_PAGE:
    case MSG_HIST_SAMPLES: return Swap_history(msg);
    case DB_SAVE_PARAMS:
      if (direction == HOST_TO_WIRE) Swap_words(b, len);
      return true;
    case FC_WORD_NOTICE:
      if (len < 2) return false;
      Swap16(b);
      return true;
    default: return Swap_node_points(msg, direction);
  }
}
