// Point reads and writes of simulated nodes (see ioid_points.h).
#include "devices/ioid_points.h"

#include <algorithm>
#include <bit>
#include <cstring>

#include "Database/engine/bp_addr.h"
#include "Database/engine/dict.h"
#include "Database/engine/index_codes.h"
#include "devices/ioid_task.h"
#include "devices/node_msg.h"
#include "devices/node_reply.h"
#include "devices/node_trace.h"
#include "devices/octl_sim_file.h"
#include "devices/octl_types.h"
#include "slib/kernel.h"
#include "slib/monitor.h"
#include "slib/node_msgs.h"

// Records travel in host order and are stored as they are; the file keeps
// numbers little-endian.
static_assert(std::endian::native == std::endian::little, "node files assume a little-endian host");

namespace {

constexpr int VALUE_MAX = 21;  // largest value a slot takes
constexpr int NODES_PER_TYPE = 120;

// One point value between the message (host order) and its slot (numbers
// little-endian, byte by byte).
void To_slot(uint8_t kind, const uint8_t* value, uint8_t* slot, int size) {
  if (kind == PK_U16 || kind == PK_S16) {
    uint16_t v;
    std::memcpy(&v, value, 2);
    slot[0] = static_cast<uint8_t>(v);
    slot[1] = static_cast<uint8_t>(v >> 8);
  } else if (kind == PK_FLOAT || kind == PK_S32) {
    uint32_t v;
    std::memcpy(&v, value, 4);
    for (int k = 0; k < 4; ++k) slot[k] = static_cast<uint8_t>(v >> (8 * k));
  } else {
    std::memcpy(slot, value, static_cast<size_t>(size));
  }
}

void From_slot(uint8_t kind, const uint8_t* slot, uint8_t* value, int size) {
  if (kind == PK_U16 || kind == PK_S16) {
    const uint16_t v = static_cast<uint16_t>(slot[0] | slot[1] << 8);
    std::memcpy(value, &v, 2);
  } else if (kind == PK_FLOAT || kind == PK_S32) {
    uint32_t v = 0;
    for (int k = 0; k < 4; ++k) v |= static_cast<uint32_t>(slot[k]) << (8 * k);
    std::memcpy(value, &v, 4);
  } else {
    std::memcpy(value, slot, static_cast<size_t>(size));
  }
}

struct request {
  const msg_buf* m;
  point_type type;
  bool read;
  uint8_t* out;  // a read's answer body
  int out_len;
};

void Trace(const request& r, const uint8_t* value, int id, int node, int size) {
  if (MonOCTL && MonReads) Trace_octl_body(value, r.type, id, r.m->subaddr, node, size, 'R');
}

// Walks the request body over one node's image: a read appends its entries
// to the answer, a write changes the image. RET_OK, or the failure code when
// an id has no slot or an entry runs past the body.
uint8_t Walk(request& r, uint8_t* image, int node) {
  const uint8_t fail = r.read ? RET_READ_FAILED : RET_WRITE_FAILED;
  const uint8_t* body = r.m->body;
  const int len = r.m->len;
  if (len > MSG_BODY_SIZE) return fail;
  int pos = 0;
  while (pos < len) {
    const int start = pos;
    const int id = body[pos++];
    // An escaped RT id (254 and above) has no slot, whatever follows.
    if (r.type == PT_RT && id >= RT_ID_ESCAPE) return fail;
    const octl_point* p = Octl_point(r.type, id);
    const int size = Get_octl_point_size(r.type, id);
    if (!p || size <= 0 || size > VALUE_MAX || id >= OCTL_SIM_SLOTS) return fail;
    uint8_t* slot = image + id * OCTL_SIM_SLOT_SIZE;
    const int id_len = pos - start;
    if (r.read) {
      uint8_t value[VALUE_MAX];
      int vlen = size;
      From_slot(p->kind, slot, value, size);
      if (p->kind == PK_TEXT) {
        value[size - 1] = 0;
        vlen = static_cast<int>(std::strlen(reinterpret_cast<char*>(value))) + 1;
      }
      if (r.out_len + id_len + vlen > IOID_ANSWER_MAX) return RET_OK;
      std::memcpy(r.out + r.out_len, body + start, static_cast<size_t>(id_len));
      std::memcpy(r.out + r.out_len + id_len, value, static_cast<size_t>(vlen));
      r.out_len += id_len + vlen;
      Trace(r, value, id, node, vlen);
      continue;
    }
    int vlen = size;
    if (p->kind == PK_TEXT) {
      // The text and its NUL must lie within the point's size and the body.
      const void* nul = std::memchr(body + pos, 0, static_cast<size_t>(std::min(size, len - pos)));
      if (!nul) return fail;
      vlen = static_cast<int>(static_cast<const uint8_t*>(nul) - (body + pos)) + 1;
      std::memset(slot, 0, static_cast<size_t>(size));
    } else if (pos + size > len) {
      return fail;
    }
    To_slot(p->kind, body + pos, slot, vlen);
    Trace(r, body + pos, id, node, vlen);
    pos += vlen;
  }
  return RET_OK;
}

}  // namespace

void Ioid_answer(msg_buf* m, uint8_t result, int len) {
  std::swap(m->sndr, m->rcvr);
  m->cmdret = result;
  m->len = static_cast<uint16_t>(len);
  Count_passed_message(IOID_TASK_ID);
  Route_message(m);
}

namespace {
bool silent_nodes[200];
}  // namespace

void Ioid_set_silent(int node, bool silent) {
  if (node >= 1 && node <= 199) silent_nodes[node] = silent;
}
bool Ioid_node_silent(int node) { return node >= 1 && node <= 199 && silent_nodes[node]; }
void Ioid_clear_silent() {
  for (bool& s : silent_nodes) s = false;
}

bool Ioid_point_service(msg_buf* m) {
  bool read = false, answer = true;
  switch (m->cmdret) {
    case CMD_WRITE:
    case CMD_WRITE_ALT: break;
    case CMD_READ:
    case CMD_READ_ALT: read = true; break;
    case CMD_WRITE_NOREPLY: answer = false; break;
    default: return false;
  }
  const point_type type = Octl_type_of_point_fc(m->fc);
  if (type == PT_NONE || type == PT_SV) return false;

  msg_buf* a = nullptr;
  if (answer && !Get_buffer(POOL_TASK, &a)) {
    Ioid_answer(m, read ? RET_READ_FAILED : RET_WRITE_FAILED, 0);
    return true;
  }

  static uint8_t image[OCTL_SIM_FILE_SIZE], before[OCTL_SIM_FILE_SIZE];
  uint8_t out[MSG_BODY_SIZE];
  request r{m, type, read, out, 0};
  uint8_t result = RET_OK;
  auto serve = [&](int32_t code) {
    bp_addr node;
    if (!Db_bp_from_code(&node, type, code) || node.bpidx == 0) return;
    const bool whole = Octl_sim_file_read(type, node.node, image);
    if (!read) std::memcpy(before, image, OCTL_SIM_FILE_SIZE);
    result = Walk(r, image, node.node);
    // A write that leaves a whole file as it was needs no new file (screens
    // write the same settings to their nodes again and again).
    if (result == RET_OK && !read &&
        (!whole || std::memcmp(before, image, OCTL_SIM_FILE_SIZE) != 0) &&
        !Octl_sim_file_write(type, node.node, image))
      result = RET_WRITE_FAILED;
  };
  if (!answer && m->subaddr == OCTL_ALL_NODES) {
    const int32_t codes = bptype_defs[Pt_row(type)].pnum[0];
    for (int k = 1; k <= NODES_PER_TYPE && result == RET_OK; ++k) serve(Db_raw_get(codes, k));
  } else {
    serve(m->rcvr & 0xFF);
  }
  if (!a) return false;

  a->kind = m->kind;
  a->word2 = m->word2;
  a->fc = m->fc;
  a->sndr = m->rcvr;
  a->rcvr = m->sndr;
  a->subaddr = m->subaddr;
  a->trans = m->trans;
  a->flags = m->flags;
  a->cmdret = result;
  a->len = 0;
  if (read && result == RET_OK) {
    std::memcpy(a->body, out, static_cast<size_t>(r.out_len));
    a->len = static_cast<uint16_t>(r.out_len);
  }
  Route_message(a);
  return false;
}
