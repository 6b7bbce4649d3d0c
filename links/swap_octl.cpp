// Body conversion between host and wire byte order (see swap_octl.h).
#include "links/swap_octl.h"

#include <cstring>

#include "Database/engine/structs.h"
#include "devices/node_reply.h"
#include "devices/node_trace.h"
#include "devices/octl_types.h"
#include "platform/log.h"
#include "slib/monitor.h"
#include "slib/msgbuf.h"

namespace {

constexpr int DBIF_TASK = 200;
constexpr int READ_LIST = 20;  // reply code of a read request: a list of ids

void Swap16(uint8_t* p) { std::swap(p[0], p[1]); }
void Swap32(uint8_t* p) {
  std::swap(p[0], p[3]);
  std::swap(p[1], p[2]);
}

// Size of the entry's value at p, avail bytes left; -1 when it runs past.
int Value_size(const octl_point& pt, int size, const uint8_t* p, int avail) {
  if (pt.kind == PK_TEXT) {
    const size_t n =
        strnlen(reinterpret_cast<const char*>(p), static_cast<size_t>(std::min(size, avail)));
    return static_cast<int>(n) < avail ? static_cast<int>(n) + 1 : -1;
  }
  return size <= avail ? size : -1;
}

void Swap_point_body(msg_buf* msg, int node_type, int direction) {
  const octl_type_def& t = octl_type_rec[node_type];
  const int len = std::min<int>(msg->len, MSG_BODY_SIZE);
  const bool trace_write =
      direction == HOST_TO_WIRE && MonOCTL && MonWrites && (msg->rcvr & 0xFF) <= 199;
  const bool trace_read =
      direction == WIRE_TO_HOST && MonOCTL && (MonReads || (msg->rcvr & 0xFF) == DBIF_TASK);
  uint8_t* body = msg->body;
  int pos = 0;
  while (pos < len) {
    int id = body[pos++];
    if (node_type == NODE_TYPE_RT && id >= 254 && pos < len) id += body[pos++];
    const octl_point* pt = Octl_point(node_type, id);
    const int size = Get_octl_point_size(node_type, id);
    const int vsize = pt && size > 0 ? Value_size(*pt, size, body + pos, len - pos) : -1;
    if (vsize < 0) {
      Pc_printf("ERROR: OCTL EXTRACT data type unknown for pnum %d\n", id);
      return;
    }
    uint8_t* v = body + pos;
    if (trace_write) Trace_octl_body(v, node_type, id, msg->subaddr, msg->rcvr & 0xFF, vsize, 'W');
    switch (pt->kind) {
      case PK_U16:
      case PK_S16: Swap16(v); break;
      case PK_FLOAT:
      case PK_S32: Swap32(v); break;
      case PK_RECORD: {
        const int32_t pnum = pt->pnum ? pt->pnum : t.first_pnum + id;
        Db_swap_struct(v, Db_struct_of(pnum), vsize);
        break;
      }
      default: break;
    }
    if (trace_read) Trace_octl_body(v, node_type, id, msg->subaddr, msg->sndr & 0xFF, vsize, 'R');
    pos += vsize;
  }
}

}  // namespace

void Swap_octl_body(msg_buf* msg, int direction) {
  if (!msg || msg->kind != MSG_DATA || msg->len == 0) return;
  const int node_type = Octl_type_of_point_fc(msg->fc);
  if (node_type < 0) return;
  const int len = std::min<int>(msg->len, MSG_BODY_SIZE);
  if (node_type == NODE_TYPE_SV) {
    for (int k = 0; k + 1 < len; k += 2) Swap16(msg->body + k);
    return;
  }
  if (msg->cmdret == READ_LIST) return;
  Swap_point_body(msg, node_type, direction);
}
