// The CT unit controllers of the simulated field network (see ioid_ct.h).
#include "devices/ioid_ct.h"

#include <cstring>

#include "Database/engine/bp_addr.h"
#include "devices/ioid_points.h"
#include "devices/node_init_fixed.h"
#include "devices/octl_sim_file.h"
#include "devices/octl_types.h"
#include "slib/msgbuf.h"
#include "slib/node_msgs.h"

namespace {

constexpr int CT_SIM_MSG_SIZE = 2 * OCTL_SIM_SLOT_SIZE;  // two slots a message
static_assert(INIT_MSG_BODY <= CT_SIM_MSG_SIZE, "a CT message fits its two slots");
static_assert(CT_INIT_MSGS * CT_SIM_MSG_SIZE <= OCTL_SIM_FILE_SIZE, "the messages fit the file");

// The sequence's index of the message m carries, -1 when it carries none of
// them whole.
int Message_of(const msg_buf* m) {
  if (m->len < 2) return -1;
  const int code = m->body[0] << 8 | m->body[1];
  for (int k = 0; k < CT_INIT_MSGS; ++k)
    if (ct_init_codes[k] == code) return m->len >= Ct_msg_length(code) ? k : -1;
  return -1;
}

// The node's number in its simulation file's name; 0 when the address has
// no CT board point.
int Node_of(const msg_buf* m) {
  bp_addr node;
  if (!Db_bp_from_code(&node, PT_CT, m->rcvr & 0xFF) || node.bpidx == 0) return 0;
  return node.node;
}

}  // namespace

bool Ioid_ct_service(msg_buf* m) {
  const bool write = m->cmdret == CMD_WRITE || m->cmdret == CMD_WRITE_ALT;
  const bool read = m->cmdret == CMD_READ || m->cmdret == CMD_READ_ALT;
  if (!write && !read) return false;
  const int k = Message_of(m), node = Node_of(m);
  if (k < 0 || node == 0) {
    // Other writes (the group temperatures) are taken without being kept.
    if (!write) return false;
    Ioid_answer(m, RET_OK, 0);
    return true;
  }
  static uint8_t image[OCTL_SIM_FILE_SIZE];
  const point_type type = PT_CT;
  Octl_sim_file_read(type, node, image);
  uint8_t* held = image + k * CT_SIM_MSG_SIZE;
  const int len = Ct_msg_length(ct_init_codes[k]);
  if (write) {
    uint8_t msg[CT_SIM_MSG_SIZE] = {};
    std::memcpy(msg, m->body, static_cast<size_t>(len));
    if (std::memcmp(held, msg, sizeof msg) != 0) {
      std::memcpy(held, msg, sizeof msg);
      if (!Octl_sim_file_write(type, node, image)) {
        Ioid_answer(m, RET_WRITE_FAILED, 0);
        return true;
      }
    }
    Ioid_answer(m, RET_OK, 0);
    return true;
  }
  // A message the node holds starts with its code; one never written is
  // all zeros, and the request's own values stand for it.
  if (held[0] == m->body[0] && held[1] == m->body[1])
    std::memcpy(m->body, held, static_cast<size_t>(len));
  Ioid_answer(m, RET_OK, len);
  return true;
}
