// Global-put entries and their buffer.
#include "links/glput.h"

#include <cstring>

#include "Database/engine/dict.h"
#include "Database/engine/glput_link.h"
#include "Database/engine/index_codes.h"
#include "Database/pnums.h"
#include "platform/loop.h"
#include "slib/msgbuf.h"
#include "slib/router.h"
#include "slib/task_ids.h"
#include "slib/tasks.h"

uint8_t gp_buf[GP_BUF_SIZE];
uint16_t gp_len = 0;
uint32_t glput_entries_queued = 0;
uint32_t glput_messages_sent = 0;

namespace {

bool too_few_units() { return Is_role_unit() && Db_raw_get(syst_num_of_connected_units) < 2; }

void put16(uint8_t* p, int32_t v) {
  const uint16_t w = static_cast<uint16_t>(v);
  std::memcpy(p, &w, 2);
}

}  // namespace

void Queue_glput(const void* val, int32_t pidx, int count, int32_t i1, int32_t i2, int32_t i3,
                 int32_t i4) {
  if (too_few_units() || pidx < 0 || pidx >= parm_count || val == nullptr) return;
  const parm_def* pd = &parm_defs[pidx];
  if (count < 0) count = 0;
  if (count > 4) count = 4;
  uint8_t e[GP_BUF_SIZE + 64];
  int n = 0;
  put16(e, pd->pnum);
  n = 3;
  const int32_t ix[4] = {i1, i2, i3, i4};
  for (int i = 0; i < count; ++i, n += 2) put16(e + n, ix[i]);
  int type;
  if (pd->dtype == DT_TENTHS) {
    // The count of tenths as the element's own bytes (raw form, applied with
    // Db_puta), so the receiver stores exactly what was put here.
    int32_t v;
    std::memcpy(&v, val, 4);
    type = FORM_RAW;
    e[n++] = pd->esize == 4 ? 4 : 2;
    if (pd->esize == 4) {
      std::memcpy(e + n, &v, 4);
      n += 4;
    } else {
      put16(e + n, v);
      n += 2;
    }
  } else if (pd->dtype == DT_STRING) {
    type = FORM_TEXT;
    const char* s = static_cast<const char*>(val);
    int len = 0;
    while (len < pd->esize - 1 && s[len]) ++len;
    e[n++] = static_cast<uint8_t>(len);
    std::memcpy(e + n, s, len);
    n += len;
  } else if (pd->dtype == DT_STRUCT) {
    type = FORM_RAW;
    e[n++] = pd->esize;
    std::memcpy(e + n, val, pd->esize);
    n += pd->esize;
  } else {
    int32_t v;
    std::memcpy(&v, val, 4);
    if (v >= 0 && v <= 0xFF) {
      type = FORM_BYTE;
      e[n++] = static_cast<uint8_t>(v);
    } else if (v >= -32768 && v <= 32767) {
      type = FORM_SWORD;
      put16(e + n, v);
      n += 2;
    } else if (v >= 0 && v <= 0xFFFF) {
      type = FORM_WORD;
      put16(e + n, v);
      n += 2;
    } else {
      type = FORM_INT;
      std::memcpy(e + n, &v, 4);
      n += 4;
    }
  }
  e[2] = static_cast<uint8_t>(type << 4 | count);
  if (n > GP_BUF_SIZE) return;  // an entry that cannot fit any message is dropped
  Db_lock();
  if (gp_len + n > GP_BUF_SIZE) Send_glput();
  std::memcpy(gp_buf + gp_len, e, n);
  gp_len = static_cast<uint16_t>(gp_len + n);
  ++glput_entries_queued;
  Db_unlock();
}

void Send_glput() {
  Db_lock();
  if (too_few_units()) gp_len = 0;
  if (gp_len == 0) {
    Db_unlock();
    return;
  }
  // Wait for a buffer one tick at a time; give up only when the program quits.
  msg_buf* m = Take_buffer_waiting(1);
  if (!m) {
    Db_unlock();
    return;
  }
  const uint16_t self = static_cast<uint16_t>(this_unit_addr * 256 + DBIF_TASK_ID);
  Msg_data_header(m, FC_GLPUT_FLUSH, self, self, 0, Msg_flags(0, 1));
  m->len = gp_len;
  std::memcpy(m->body, gp_buf, gp_len);
  gp_len = 0;
  ++glput_messages_sent;
  Db_unlock();
  Route_message(m);
}

void Glput_install_links() {
  glput_queue = Queue_glput;
  router_link.send_glput = Send_glput;
}
