// What the fixed-layout initialisation messages share: the width-list
// conversion, the reads at the screen context and the traced field writer.
#include "devices/node_init_fixed.h"

#include <cmath>
#include <cstdio>
#include <cstring>

#include "Database/dimkinds.h"
#include "Database/engine/bp_addr.h"
#include "Database/engine/db.h"
#include "Database/engine/dict.h"
#include "Database/engine/index_codes.h"
#include "Database/pnums.h"
#include "devices/node_init.h"
#include "devices/node_init_common.h"
#include "devices/node_msg.h"
#include "devices/node_reply.h"
#include "devices/octl_types.h"
#include "platform/log.h"
#include "slib/monitor.h"
#include "slib/msgbuf.h"
#include "slib/phrase.h"
#include "slib/router.h"

// Carries a circuit controller through its initialisation, one message per call. Init_circuit_node
// finds the node on the first call, then has the current message's builder fill a zeroed body,
// turns it to wire order by the width list, arms the wait for an answer and sends. Builders read
// settings at the screen context and write them through Init_body. Between calls the run lives in
// node_init_state and in the pending request of node_reply_state. The swap must run exactly once,
// after the last field is written.
void Swap_init_msg(uint8_t* body, const uint8_t* widths) {
  int pos = 0;
  for (int i = 1; i <= widths[0] && pos < INIT_MSG_BODY; ++i) {
    const int w = widths[i];
    // A field that would cross the end of the buffer ends the conversion, and nothing past the
    // body is touched.
    if (pos + w > INIT_MSG_BODY) break;
    if (w == 2) {
      uint16_t v;
      memcpy(&v, body + pos, 2);
      // Shifts put the high byte first whatever the host's own order: 1000 (0x03E8) becomes 03 E8.
      body[pos] = static_cast<uint8_t>(v >> 8);
      body[pos + 1] = static_cast<uint8_t>(v);
    } else if (w == 4) {
      uint32_t v;
      memcpy(&v, body + pos, 4);
      for (int k = 0; k < 4; ++k) body[pos + k] = static_cast<uint8_t>(v >> (24 - 8 * k));
    }
    pos += w;
  }
}

namespace {

// The indices of a setting at the context; false when one is out of range.
bool Context_indices(int32_t pnum, int i1, int i2, int32_t ix[3], int* n) {
  const parm_def* d = Db_parm_def(pnum);
  if (!d) return false;
  const int given[2] = {i1, i2};
  // Counts only the explicit indices used up. For dimensions [SG][CT][n] and i1 = 3 the result is
  // {group, circuit, 3}, so callers need not pass the context.
  int next = 0;
  for (int k = 0; k < d->ndims; ++k) {
    const int kind = d->dims[k];
    if (kind == DK_SG || kind == DK_CT || kind == DK_AH) ix[k] = Init_context(kind);
    else ix[k] = next < 2 ? given[next++] : 1;
    if (!Dim_index_ok(pnum, k, ix[k])) return false;
  }
  *n = d->ndims;
  return true;
}

}  // namespace

float Init_setting(int32_t pnum, int i1, int i2) {
  int32_t ix[3];
  int n = 0;
  // An undefined setting reads 0 as well, which a caller cannot tell from a stored 0.
  if (!Context_indices(pnum, i1, i2, ix, &n)) return 0;
  switch (n) {
    case 0: return Db_getfval(pnum);
    case 1: return Db_getfval(pnum, ix[0]);
    case 2: return Db_getfval(pnum, ix[0], ix[1]);
    default: return Db_getfval(pnum, ix[0], ix[1], ix[2]);
  }
}

int32_t Init_stored(int32_t pnum, int i1, int i2) {
  const parm_def* d = Db_parm_def(pnum);
  const float v = Init_setting(pnum, i1, i2);
  // Rounding removes the float error of the multiplication: 38.5 in tenths gives 385.
  return static_cast<int32_t>(lroundf(d && d->dtype == DT_TENTHS ? v * 10.0f : v));
}

// 1330 gives 13 * 60 + 30 = 810, and -130 gives -60 - 30 = -90.
int32_t Hhmm_minutes(int32_t hhmm) { return hhmm / 100 * 60 + hhmm % 100; }

int32_t Minutes_hhmm(int32_t minutes) {
  const int32_t m = minutes < 0 ? -minutes : minutes;
  const int32_t hhmm = m / 60 * 100 + m % 60;
  return minutes < 0 ? -hhmm : hhmm;
}

int Init_store(int32_t pnum, int32_t v, int i1, int i2) {
  int32_t ix[3];
  int n = 0;
  // The one result stands for both an undefined setting and an index out of range. Past this line
  // the definition exists, so d needs no test.
  if (!Context_indices(pnum, i1, i2, ix, &n)) return DB_DIM;
  const parm_def* d = Db_parm_def(pnum);
  if (d->dtype == DT_TENTHS) {
    // Undoes the scaling of Init_stored: 385 is stored as 38.5.
    const float f = static_cast<float>(v) / 10.0f;
    switch (n) {
      case 0: return Gl_putfval(f, pnum);
      case 1: return Gl_putfval(f, pnum, ix[0]);
      case 2: return Gl_putfval(f, pnum, ix[0], ix[1]);
      default: return Gl_putfval(f, pnum, ix[0], ix[1], ix[2]);
    }
  }
  switch (n) {
    case 0: return Gl_putval(v, pnum);
    case 1: return Gl_putval(v, pnum, ix[0]);
    case 2: return Gl_putval(v, pnum, ix[0], ix[1]);
    default: return Gl_putval(v, pnum, ix[0], ix[1], ix[2]);
  }
}

Init_body::Init_body(uint8_t* body, const char* node_code, int code) : b_(body), node_(node_code) {
  // Clears the whole buffer, so bytes for which a builder writes no field go out as 0. The object
  // keeps the caller's pointer, and the buffer must outlive it.
  memset(b_, 0, INIT_MSG_BODY);
  if (MonOCTL && MonWrites) Log_printf("*** %s Init Msg %d ***\n", node_, code);
  const uint16_t c = static_cast<uint16_t>(code);
  memcpy(b_, &c, 2);
}

void Init_body::Trace(const char* label, int32_t v) const {
  if (MonOCTL && MonWrites)
    Log_printf("WR-%s(%2d) %-24s: %d\n", node_, node_init_state.init_msg_addr, label, v);
}

void Init_body::U8(int off, int32_t v, const char* label) {
  // Only the low byte is sent, while the trace shows the full value: 300 is written as 44.
  b_[off] = static_cast<uint8_t>(v);
  Trace(label, v);
}

void Init_body::Text(int off, const char* s, int n, const char* label) {
  // A text of n or more characters fills the field and leaves no terminating zero, so the trace
  // below prints it by length.
  const size_t len = strnlen(s, static_cast<size_t>(n));
  memcpy(b_ + off, s, len);
  memset(b_ + off + len, 0, static_cast<size_t>(n) - len);
  if (MonOCTL && MonWrites)
    Log_printf("WR-%s(%2d) %-24s: %.*s\n", node_, node_init_state.init_msg_addr, label,
               static_cast<int>(len), s);
}

void Init_body::U16(int off, int32_t v, const char* label) {
  // The cast keeps the bit pattern of a negative value: -177 goes out as 0xFF4F.
  const uint16_t w = static_cast<uint16_t>(v);
  memcpy(b_ + off, &w, 2);
  Trace(label, v);
}

namespace {

void Circuit_end(bool done) {
  Init_msg_phrase(done ? node_init_link.ph_success : node_init_link.ph_failed);
  // Without a pending request the next call of Init_circuit_node starts a new run.
  node_reply_state.mmi_node_request.pending = NODE_REQ_NONE;
  Mark_node_init(node_init_state.init_msg_bpidx, done ? 1 : 0);
}

// The circuit's node of the screen context (the first case when none is
// chosen); false when it has no board point or no node address.
bool Circuit_node(int32_t pnum) {
  // Cleared first, so that a failed search does not leave the node of an earlier run behind.
  node_init_state.init_msg_addr = node_init_state.init_msg_bpidx = 0;
  const parm_def* d = Db_parm_def(pnum);
  if (!d || d->ndims != 3) return false;
  int32_t ix[3];
  for (int k = 0; k < 3; ++k) {
    ix[k] = Init_context(d->dims[k]);
    if (k == 2 && ix[k] == 0) ix[k] = 1;
    if (!Dim_index_ok(pnum, k, ix[k])) return false;
  }
  bp_addr a;
  if (Db_getbpaddr(&a, pnum, ix[0], ix[1], ix[2]) != DB_AOK || !a.bpidx) return false;
  node_init_state.init_msg_bpidx = a.bpidx;
  // The board point is already set here: a node with an unusable address fails but can still be
  // marked by Circuit_end.
  if (a.code >= 1 && a.code <= 199) node_init_state.init_msg_addr = a.code;
  return node_init_state.init_msg_addr != 0;
}

}  // namespace

void Init_circuit_node(const circuit_init& s) {
  // A reference, so the increment below lasts until the next call.
  int& step = node_init_state.node_init_step;
  if (node_reply_state.mmi_node_request.pending == NODE_REQ_NONE) {
    const bool found = Circuit_node(s.addr_pnum);
    node_init_state.node_init_bpidx = node_init_state.init_msg_bpidx;
    if (!found) {
      Circuit_end(false);
      return;
    }
    step = 1;
  } else if (step < 1 || step > s.count) {
    // One past the last message means the run is complete, such as step 12 of the eleven DC
    // messages; another step out of range ends it as failed.
    Circuit_end(step == s.count + 1);
    return;
  }
  char what[48], line[80];
  snprintf(what, sizeof what, "%s %d (%d)", s.name, node_init_state.init_msg_addr, step);
  snprintf(line, sizeof line, Get_phrase(node_init_link.ph_wait_writing), what);
  Init_msg_line(line);
  const init_msg_def& m = s.msgs[step - 1];
  uint8_t body[INIT_MSG_BODY];
  m.build(body);
  Swap_init_msg(body, m.widths);
  if (step == 1 && node_init_link.audit) {
    char name[20] = "";
    Db_gets(name, octl_name, IDX_BPINDEX, node_init_state.init_msg_bpidx);
    snprintf(what, sizeof what, "Initialize %s", s.audit_name);
    snprintf(line, sizeof line, "%s:%d %s", "Addr", node_init_state.init_msg_addr, name);
    node_init_link.audit(what, line);
  }
  // Advanced before sending: from here node_init_step names the message after the one under way.
  step++;
  const func_code fc = octl_type_rec[Pt_row(s.type)].fc;
  const int trans = Next_octl_seq();
  // The wait is armed before the message leaves, with the same sequence number, so an answer finds
  // its request.
  Arm_init_request(fc, node_init_state.init_msg_addr, trans, s.type, 35, NODE_ACTION_NEXT, false);
  Send_octl_msg(static_cast<uint16_t>(this_QX_addr * 256 + node_init_state.init_msg_addr), body,
                m.length, Task_addr(this_unit_addr, INIT_SCREEN_TASK), fc,
                static_cast<uint8_t>(trans), CMD_WRITE);
}
