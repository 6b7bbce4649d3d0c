// Global-put entries and their buffer.
#include "links/glput.h"

#include <cstring>

#include "Database/engine/dict.h"
#include "Database/engine/glput_link.h"
#include "Database/engine/index_codes.h"
#include "Database/engine/put_origin.h"
#include "Database/pnums.h"
#include "links/dbif_access.h"
#include "links/dbif_task.h"
#include "platform/log.h"
#include "platform/loop.h"
#include "slib/datetime.h"
#include "slib/msgbuf.h"
#include "slib/router.h"
#include "slib/task_ids.h"
#include "slib/tasks.h"

glput_state_rec glput_state;

void Glput_state_reset() { glput_state = glput_state_rec{}; }
int MonGlPut = 0;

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
    // The count of tenths as it is stored: 2 bytes (type 2) or 4 (type 15).
    int32_t v;
    std::memcpy(&v, val, 4);
    if (pd->esize == 4) {
      type = GLPUT_TENTHS32;
      std::memcpy(e + n, &v, 4);
      n += 4;
    } else {
      type = GLPUT_TENTHS16;
      put16(e + n, v);
      n += 2;
    }
  } else if (pd->dtype == DT_STRING) {
    type = GLPUT_TEXT;
    const char* s = static_cast<const char*>(val);
    int len = 0;
    while (len < pd->esize - 1 && s[len]) ++len;
    e[n++] = static_cast<uint8_t>(len);
    std::memcpy(e + n, s, len);
    n += len;
  } else if (pd->dtype == DT_STRUCT) {
    type = GLPUT_RECORD;
    e[n++] = pd->esize;
    std::memcpy(e + n, val, pd->esize);
    n += pd->esize;
  } else {
    int32_t v;
    std::memcpy(&v, val, 4);
    if (v >= 0 && v <= 0xFF) {
      type = GLPUT_BYTE;
      e[n++] = static_cast<uint8_t>(v);
    } else if (v >= -32768 && v <= 32767) {
      type = GLPUT_SWORD;
      put16(e + n, v);
      n += 2;
    } else if (v >= 0 && v <= 0xFFFF) {
      type = GLPUT_WORD;
      put16(e + n, v);
      n += 2;
    } else {
      type = GLPUT_INT;
      std::memcpy(e + n, &v, 4);
      n += 4;
    }
  }
  e[2] = static_cast<uint8_t>(type << 4 | count);
  if (n > GP_BUF_SIZE) return;  // an entry that cannot fit any message is dropped
  Db_lock();
  if (glput_state.gp_len + n > GP_BUF_SIZE) Send_glput();
  std::memcpy(glput_state.gp_buf + glput_state.gp_len, e, n);
  glput_state.gp_len = static_cast<uint16_t>(glput_state.gp_len + n);
  ++glput_state.glput_entries_queued;
  Db_unlock();
}

void Send_glput() {
  Db_lock();
  if (too_few_units()) glput_state.gp_len = 0;
  if (glput_state.gp_len == 0) {
    Db_unlock();
    return;
  }
  // Wait for a buffer one tick at a time; give up only when the program quits.
  msg_buf* m = Take_buffer_waiting(1);
  if (!m) {
    Db_unlock();
    return;
  }
  const uint16_t self = Task_addr(this_unit_addr, DBIF_TASK_ID);
  Msg_data_header(m, FC_GLPUT_FLUSH, self, self, 0, Msg_flags(0, 1));
  m->len = glput_state.gp_len;
  std::memcpy(m->body, glput_state.gp_buf, glput_state.gp_len);
  glput_state.gp_len = 0;
  ++glput_state.glput_messages_sent;
  Db_unlock();
  // While a transfer is busy the puts wait for its end.
  if (!Dbif_busy()) {
    Route_message(m);
  } else if (!Ring_put_counted(&dbif_state.dbif_pending_ring, m)) {
    Log_printf("Global puts lost: %d bytes (pending ring full)\n", m->len);
    Free_buffer(m, DBIF_TASK_ID);
  }
}

void Glput_install_links() {
  glput_queue = Queue_glput;
  router_link.send_glput = Send_glput;
}

namespace {

uint16_t Get16(const uint8_t* p) {
  uint16_t v;
  std::memcpy(&v, p, 2);
  return v;
}

void Bad_entry(const msg_buf* msg, int at, const char* why) {
  Log_printf("GLPUT from %d.%d: entry at %d %s; the rest is dropped\n", msg->sndr >> 8,
             msg->sndr & 0xFF, at, why);
}

// The value of a tenths count c: the element's own bytes when they hold it
// (no float round trip), else the float put with its range check.
int Put_tenths(int32_t c, int32_t pnum, const db_arg* ix, int n) {
  const parm_def* d = Db_parm_def(pnum);
  if (d && d->dtype == DT_TENTHS && d->esize == 4)
    return Db_put_engine(OP_PUTA, FORM_RAW, &c, pnum, ix, n);
  if (d && d->dtype == DT_TENTHS && d->esize == 2 && c >= -32768 && c <= 32767) {
    const int16_t w = static_cast<int16_t>(c);
    return Db_put_engine(OP_PUTA, FORM_RAW, &w, pnum, ix, n);
  }
  const float f = static_cast<float>(c / 10.0);
  return Db_put_engine(OP_PUTF, FORM_FLOAT, &f, pnum, ix, n);
}

// The connection entry's node and link of slot.
void Address_to_slot(msg_buf* m, int slot) {
  const int32_t v = Db_raw_get(syst_uconn_info, slot + 1);
  m->rcvr = Task_addr(v % 20 + 100, DBIF_TASK_ID);
  m->flags = Msg_flags((v / 20) % 4, 1);
}

// Sends msg to every slot in use but skip: copies to all but the last, msg
// itself to the last; freed when there is none.
void To_slots(msg_buf* msg, int skip) {
  int slots[DBIF_PC_SLOTS], n = 0;
  for (int slot = 1; slot <= DBIF_PC_SLOTS; ++slot)
    if (slot != skip && Db_raw_get(syst_uconn_info, slot + 1) != 255) slots[n++] = slot;
  msg->sndr = Task_addr(this_unit_addr, DBIF_TASK_ID);
  msg->fc = GLPUT;
  msg->trans = 0;
  msg->cmdret = CMD_WRITE_NOREPLY;
  if (n == 0) {
    Free_buffer(msg, DBIF_TASK_ID);
    return;
  }
  for (int k = 0; k + 1 < n; ++k) {
    msg_buf* copy = Take_buffer_waiting(1);
    if (!copy) break;
    std::memcpy(copy, msg, sizeof *copy);
    Address_to_slot(copy, slots[k]);
    Count_passed_message(DBIF_TASK_ID);
    Route_message(copy);
  }
  Address_to_slot(msg, slots[n - 1]);
  Count_passed_message(DBIF_TASK_ID);
  Route_message(msg);
}

// Entries that never go to the PCs: secrets, and guarded values (every PC
// hears a global put, logged in or not).
bool Secret(int32_t pnum) {
  const int32_t pidx = Db_pidx(pnum);
  return Db_is_secret(pidx) || Db_is_guarded(pidx);
}

// Entries a remote window keeps to itself: how its own keys move the cursor
// are settings of the window's program, not of the unit it shows.
bool Window_own(int32_t pnum) { return pnum == syst_arrow_nav || pnum == syst_enter_nav; }

// The walk over a received body. With apply, each entry that passes is put;
// without, nothing is put. With kept, the entries put (every whole entry
// without apply) that leave_out does not name are copied there and
// *kept_len says how many bytes they fill. Returns the number of entries put.
int Glput_walk(const msg_buf* msg, bool apply, uint8_t* kept, uint16_t* kept_len,
               bool (*leave_out)(int32_t) = Secret) {
  const bool unit = Is_role_unit();
  const dbif_sender who =
      unit ? Dbif_sender_of(msg) : dbif_sender{0, 0, 0, 0, true, false, 0, false};
  if (MonGlPut && apply) {
    char when[DATE_TEXT_SIZE];
    Format_date_time(when, nullptr, 20, Db_getval(syst_mmiunits_date),
                     Db_getval(syst_mmiunits_time));
    Log_printf("**** GLPUT received %s, unit=%d, msglen=%d: ****\n", when, this_QX_addr, msg->len);
  }
  if (kept_len) *kept_len = 0;
  const uint8_t* b = msg->body;
  const int len = msg->len <= MSG_BODY_SIZE ? msg->len : MSG_BODY_SIZE;
  const Put_origin_scope origin(Dbif_origin_kind(who), static_cast<uint8_t>(who.slot + 1));
  static const int width[16] = {1, 2, 2, 2, 4, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 4};
  int pos = 0, applied = 0;
  while (pos < len) {
    const int at = pos;
    if (len - pos < 3) {
      Bad_entry(msg, at, "is cut short");
      break;
    }
    const int32_t pnum = Get16(b + pos);
    const int type = b[pos + 2] >> 4, count = b[pos + 2] & 15;
    pos += 3;
    if (count > GLPUT_MAX_INDICES || len - pos < 2 * count) {
      Bad_entry(msg, at, "has a bad index count");
      break;
    }
    db_arg ix[GLPUT_MAX_INDICES];
    bool plain = true;
    for (int k = 0; k < count; ++k, pos += 2) {
      ix[k] = db_arg(static_cast<int>(Get16(b + pos)));
      plain = plain && Dbif_outside_index_ok(ix[k].v);
    }
    if (!plain) {
      Bad_entry(msg, at, "has an index form not taken from outside");
      break;
    }
    if (type > GLPUT_RECORD && type != GLPUT_TENTHS32) {
      if (MonGlPut) Log_printf("GL: ***** Bad data type (%d) -- aborting...\n", type);
      break;
    }
    const uint8_t* v = b + pos;
    uint8_t value[MSG_BODY_SIZE + 1];
    int form = type;
    if (type == GLPUT_TEXT || type == GLPUT_RECORD) {
      const int n = len - pos >= 1 ? b[pos] : -1;
      const parm_def* d = Db_parm_def(pnum);
      if (n < 0 || len - pos - 1 < n) {
        Bad_entry(msg, at, "does not fit the body");
        break;
      }
      if (d && type == GLPUT_TEXT && n >= d->esize) {
        Bad_entry(msg, at, "holds a text as long as its element");
        break;
      }
      if (d && type == GLPUT_RECORD && n != d->esize) {
        Bad_entry(msg, at, "holds a record of another size");
        break;
      }
      std::memcpy(value, b + pos + 1, static_cast<size_t>(n));
      value[n] = 0;
      v = value;
      pos += 1 + n;
    } else {
      if (len - pos < width[type]) {
        Bad_entry(msg, at, "does not fit the body");
        break;
      }
      pos += width[type];
    }
    // One entry carries one element's value: indices that reach more than
    // one element (all, a range, a list) would have the put read past it.
    bool single = true;
    for (int k = 0; k < count; ++k) {
      if (ix[k].v < IDX_CTX_NTH) continue;
      if (ix[k].v == IDX_BPINDEX && k + 1 < count && ix[k + 1].v < IDX_CTX_NTH) ++k;
      else single = false;
    }
    if (!single) {
      Bad_entry(msg, at, "reaches more than one element");
      break;
    }
    // What went out as it came, secrets left out, for those who pass it on.
    const auto keep = [&] {
      if (!kept || leave_out(pnum)) return;
      std::memcpy(kept + *kept_len, b + at, static_cast<size_t>(pos - at));
      *kept_len = static_cast<uint16_t>(*kept_len + pos - at);
    };
    if (!apply) {
      keep();
      continue;
    }
    if (unit) {
      if (const char* rule = Dbif_put_refusal(who, pnum, ix, count, form, v)) {
        Log_printf("GLPUT from %d.%d: %d refused: %s\n", who.node, msg->sndr & 0xFF,
                   static_cast<int>(pnum), rule);
        continue;
      }
    }
    keep();
    if (type == GLPUT_TENTHS16) {
      Put_tenths(static_cast<int16_t>(Get16(v)), pnum, ix, count);
    } else if (type == GLPUT_TENTHS32) {
      int32_t c;
      std::memcpy(&c, v, 4);
      Put_tenths(c, pnum, ix, count);
    } else {
      Db_put_engine(OP_PUTB + type, form, v, pnum, ix, count);
    }
    ++applied;
  }
  return applied;
}

// msg's body becomes the kept entries; false (msg freed) when none is left.
bool Keep_only(msg_buf* msg, const uint8_t* kept, uint16_t n) {
  if (n == 0) {
    Free_buffer(msg, DBIF_TASK_ID);
    return false;
  }
  std::memcpy(msg->body, kept, n);
  msg->len = n;
  return true;
}

}  // namespace

int Apply_glput(const msg_buf* msg) { return Glput_walk(msg, true, nullptr, nullptr); }

void Dbif_forward_own_glputs(msg_buf* msg) {
  // Secrets never leave the unit: their entries are left out.
  uint8_t kept[MSG_BODY_SIZE];
  uint16_t n = 0;
  Glput_walk(msg, false, kept, &n);
  if (!Keep_only(msg, kept, n)) return;
  msg->flags = Msg_flags(0, 1);
  To_slots(msg, 0);
}

void Dbif_glput_from_pc(msg_buf* msg, int slot) {
  if (!slot) {
    Free_buffer(msg, DBIF_TASK_ID);
    return;
  }
  Dbif_mark_alive(slot);
  // The other PCs hear what was taken, secrets left out.
  uint8_t kept[MSG_BODY_SIZE];
  uint16_t n = 0;
  Glput_walk(msg, true, kept, &n);
  if (Db_raw_get(syst_num_of_connected_units) <= 2) {
    Free_buffer(msg, DBIF_TASK_ID);
    return;
  }
  if (Keep_only(msg, kept, n)) To_slots(msg, slot);
}

void Dbif_forward_glputs_to_unit(msg_buf* msg) {
  uint8_t kept[MSG_BODY_SIZE];
  uint16_t n = 0;
  Glput_walk(msg, false, kept, &n, Window_own);
  if (!Keep_only(msg, kept, n)) return;
  msg->fc = GLPUT;
  msg->sndr = Task_addr(this_unit_addr, DBIF_TASK_ID);
  msg->rcvr = Task_addr(this_QX_addr, DBIF_TASK_ID);
  msg->flags = Msg_flags(this_QX_connport, 1);
  msg->trans = 0;
  msg->cmdret = CMD_WRITE_NOREPLY;
  Route_message(msg);
}
