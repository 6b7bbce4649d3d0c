// Node message bodies and global writes (see node_msg.h).
#include "devices/node_msg.h"

#include <cstring>

#include "platform/log.h"
#include "slib/msgbuf.h"
#include "slib/router.h"

void (*node_msg_capture)(const msg_buf* msg) = nullptr;

namespace {

// Data kinds of the points this build writes, by their value size in bytes.
struct point_kind {
  uint8_t node_type;
  uint16_t point;
  uint8_t size;
};
constexpr point_kind point_kinds[] = {
    {NODE_TYPE_ZMX, 165, 3},  // time of day hhmm (u16) and day code (u8)
    {NODE_TYPE_RT, 165, 3},   // the same for rooftop controllers
    {NODE_TYPE_RT, 243, 4},   // building hours: open and close hhmm (u16 each)
};

int Point_size(int node_type, int point) {
  for (const point_kind& k : point_kinds)
    if (k.node_type == node_type && k.point == point) return k.size;
  return -1;
}

bool Send_global(uint16_t receiver, const uint8_t* body, int length, uint16_t sender, uint16_t fc) {
  if (length < 0 || length > NODE_WRITE_MAX_BODY || (length > 0 && !body)) {
    Pc_printf("ERROR: node write of %d bytes to %04X refused\n", length, receiver);
    return false;
  }
  msg_buf* msg = nullptr;
  if (!Get_buffer(POOL_TASK, &msg)) return false;
  Msg_data_header(msg, fc, sender, receiver, 23, Msg_flags(LINK_SERIAL, 2));
  msg->subaddr = 0xFF;  // every controller behind the node
  msg->len = static_cast<uint16_t>(length);
  if (length > 0) memcpy(msg->body, body, static_cast<size_t>(length));
  if (node_msg_capture) node_msg_capture(msg);
  Route_message(msg);
  return true;
}

}  // namespace

int Append_octl_raw(uint8_t* body, int offset, int node_type, int point, const void* value) {
  const int size = Point_size(node_type, point);
  if (!body || !value || offset < 0 || size < 0) {
    Pc_printf("ERROR: Append_octl_raw(type %d, point %d) ignored\n", node_type, point);
    return offset;
  }
  const bool escape = node_type == NODE_TYPE_RT && point >= 254;
  const int need = (escape ? 2 : 1) + size;
  if (offset + need > NODE_WRITE_MAX_BODY) {
    Pc_printf("ERROR: Append_octl_raw(type %d, point %d) ignored (body full)\n", node_type, point);
    return offset;
  }
  if (escape) {
    body[offset++] = 254;
    body[offset++] = static_cast<uint8_t>(point - 254);
  } else {
    body[offset++] = static_cast<uint8_t>(point);
  }
  memcpy(body + offset, value, static_cast<size_t>(size));
  return offset + size;
}

bool Send_zmx_global_write(uint16_t receiver, const uint8_t* body, int length, uint16_t sender) {
  return Send_global(receiver, body, length, sender, 0xFF);
}

bool Send_octl_global_write(uint16_t receiver, const uint8_t* body, int length, uint16_t sender,
                            uint16_t fc) {
  return Send_global(receiver, body, length, sender, fc);
}

void Node_msg_install_links() {
  node_link.append_octl_raw = Append_octl_raw;
  node_link.send_zmx_global_write = Send_zmx_global_write;
  node_link.send_octl_global_write = Send_octl_global_write;
}
