// The network configuration requests (see net_config.h).
#include "links/net_config.h"

#include <cstring>

#include "Database/engine/db.h"
#include "Database/pnums.h"
#include "platform/host_names.h"
#include "slib/msgbuf.h"
#include "slib/node_msgs.h"
#include "slib/router.h"

// Builds FC_GN requests and routes them to the unit at this_QX_addr: one carries a list of 32-bit
// values, the other a host name with its mode and address. Request supplies buffer and header, and
// the senders fill the body and set its length. A host name is sent only if, joined with the
// stored domain, it does not resolve; the lookup goes through this replaceable pointer, and null
// skips it.
bool (*net_name_resolves)(const char* name) = Host_name_resolves;

namespace {

constexpr uint32_t OBJECT_TYPES[NET_OBJECT_TYPES] = {
    0x10000, 0x10001, 0x10002, 0x10003, 0x10004, 0x10007, 0x1000A, 0x1000B,
    0x1000C, 0x1000D, 0x1000E, 0x3000A, 0x3000B, 0x3000C, 0x3000D, 0x3000E,
};
constexpr int DOMAIN_MAX = 64;

// Shifts make the byte order independent of the host: 0x3000A is stored as 00 03 00 0A.
void Put_be32(uint8_t* p, uint32_t v) {
  p[0] = static_cast<uint8_t>(v >> 24);
  p[1] = static_cast<uint8_t>(v >> 16);
  p[2] = static_cast<uint8_t>(v >> 8);
  p[3] = static_cast<uint8_t>(v);
}

msg_buf* Request(task_id task, task_id rcvr_task, int priority) {
  msg_buf* m = nullptr;
  if (!Get_buffer(POOL_TASK, &m)) return nullptr;
  Msg_data_header(m, FC_GN, Task_addr(this_unit_addr, task), Task_addr(this_QX_addr, rcvr_task), 0,
                  Msg_flags(this_QX_connport, priority));
  return m;
}

}  // namespace

void Net_object_types(uint32_t* types, int* count) {
  memcpy(types, OBJECT_TYPES, sizeof OBJECT_TYPES);
  *count = NET_OBJECT_TYPES;
}

int Send_net_object_types(const uint32_t* values, int count, task_id task, int node) {
  // A null list is accepted only with count 0, which still sends a two-byte body.
  if (count < 0 || count > NET_LIST_MAX || (count > 0 && !values)) return -1;
  // A field node answers as the task byte of its own address.
  msg_buf* m = Request(task, Task_of_byte(node & 0xFF), 0);
  if (!m) return -1;
  m->body[0] = NET_SUB_OBJECT_LIST;
  m->body[1] = static_cast<uint8_t>(count);
  for (int k = 0; k < count; ++k) Put_be32(m->body + 2 + 4 * k, values[k]);
  m->len = static_cast<uint16_t>(2 + 4 * count);
  Route_message(m);
  return 0;
}

int Join_host_domain(const char* host, const char* domain, char* out, size_t size) {
  if (!out || size == 0) return -1;
  memset(out, 0, size);
  const size_t h = host ? strlen(host) : 0, d = domain ? strlen(domain) : 0;
  // Room is needed for the dot and the terminator: "ab" and "lan" take 7 bytes. On failure out
  // stays all zeros.
  if (h + 1 + d + 1 > size) return -1;
  if (h) memcpy(out, host, h);
  out[h] = '.';
  if (d) memcpy(out + h + 1, domain, d);
  return 0;
}

bool Is_dns_used() { return Db_getval(ethe_using_dns) == 1; }

int Send_net_host_name(const char* host, int mode, task_id task, uint32_t ip) {
  if (!host) return -1;
  char domain[DOMAIN_MAX] = "";
  Db_gets(domain, ethe_domain_name_stack);
  char joined[NET_HOST_JOINED];
  if (Join_host_domain(host, domain, joined, sizeof joined) != 0) return -1;
  // A name that resolves is in use by another host already.
  if (net_name_resolves && net_name_resolves(joined)) return -1;
  // The buffer is taken after the checks, so the earlier returns have none to free.
  msg_buf* m = Request(task, SMGS_TASK_ID, 3);
  if (!m) return -1;
  m->body[0] = NET_SUB_HOST_NAME;
  m->body[1] = static_cast<uint8_t>(mode);
  Put_be32(m->body + 2, ip);
  m->len = 6;
  // Only mode 1 carries the name, terminator included: "ab" makes the length 9.
  if (mode == 1) {
    const size_t n = strlen(host) + 1;  // shorter than the joined name
    memcpy(m->body + 6, host, n);
    m->len = static_cast<uint16_t>(6 + n);
  }
  Route_message(m);
  return 0;
}
