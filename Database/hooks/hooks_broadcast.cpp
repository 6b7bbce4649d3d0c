// The change broadcast of one element (function code 828), and the hooks
// whose only work is to send it.
#include <algorithm>
#include <cstring>

#include "Database/hooks/hooks.h"
#include "platform/log.h"
#include "slib/msgbuf.h"
#include "slib/pc_link_msgs.h"
#include "slib/router.h"
#include "slib/task_ids.h"
#include "slib/tasks.h"

namespace {

// Value forms of the body's byte 0.
enum : uint8_t { VF_FLOAT = 2, VF_INT = 4, VF_TEXT = 5, VF_RAW = 6 };

void Put_u16(uint8_t* p, int32_t v) {
  const uint16_t w = static_cast<uint16_t>(v);
  std::memcpy(p, &w, 2);
}

}  // namespace

void Fill_parm_change(msg_buf* msg, const put_ctx* c) {
  const parm_def& d = parm_defs[c->pidx];
  Msg_data_header(msg, FC_PARAM_STATUS, Task_addr(this_unit_addr, MMIT_TASK_ID), BROADCAST_RCVR, 0,
                  Msg_flags(0, 1));
  std::memset(msg->body, 0, 12);
  const uint8_t form = d.dtype == DT_TENTHS   ? VF_FLOAT
                       : d.dtype == DT_STRING ? VF_TEXT
                       : d.dtype == DT_STRUCT ? VF_RAW
                                              : VF_INT;
  msg->body[0] = form;
  Put_u16(msg->body + 2, c->pnum);
  for (int k = 0; k < 3; ++k)
    Put_u16(msg->body + 6 + 2 * k, k < d.ndims && c->dim_ctx ? c->dim_ctx[d.dims[k]] : 0);
  if (form == VF_FLOAT) {
    const float f = static_cast<float>(c->val.i) / 10.0f;
    std::memcpy(msg->body + PV_VALUE, &f, 4);
    msg->len = 16;
  } else if (form == VF_INT) {
    std::memcpy(msg->body + PV_VALUE, &c->val.i, 4);
    msg->len = 16;
  } else {
    // The element's full size; the hook's copy of the new bytes.
    const int n = std::min<int>(d.esize, MSG_BODY_SIZE - 12);
    if (c->val.p) std::memcpy(msg->body + PV_VALUE, c->val.p, n);
    else std::memset(msg->body + PV_VALUE, 0, n);
    msg->len = static_cast<uint16_t>(n + 12);
  }
}

void Broadcast_parm_change(const put_ctx* c) {
  if (!Hook_unit_role() || !c || c->pidx < 0) return;
  if (Hook_op(c) == OP_GL_HBPUT) return;  // came from another unit: not sent on
  msg_buf* msg = nullptr;
  for (int tries = 0; !Get_buffer(POOL_TASK, &msg); ++tries) {
    if (tries >= BROADCAST_WAIT_TICKS) {
      Log_printf("Change of %s not broadcast: no message buffer\n", Db_parm_name(c->pidx));
      return;
    }
    Wait_ticks(1);
  }
  Fill_parm_change(msg, c);
  Route_message(msg);
}

// The hook of shared states that other units show (group evaporator closing,
// demand-limit step): nothing but the broadcast of every accepted change.
int Hook_broadcast_change(put_ctx* c) {
  if (Hook_changed(c)) Broadcast_parm_change(c);
  return DB_AOK;
}
