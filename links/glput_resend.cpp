// Global puts a front end missed, sent again (see glput_resend.h).
#include "links/glput_resend.h"

#include <cmath>
#include <cstring>

#include "Database/engine/db.h"
#include "Database/engine/dict.h"
#include "Database/pnums.h"
#include "links/dbif_task.h"
#include "links/glput.h"
#include "platform/log.h"
#include "slib/pc_link_msgs.h"
#include "slib/router.h"
#include "slib/task_ids.h"
#include "slib/tasks.h"

namespace {

// Remembers which parameter elements were named in dropped global-put frames, not the values they
// carried. Glput_note_dropped walks a frame and passes each element of a known parameter to Keep,
// which files it once in a fixed array or sets the overflow flag. Glput_resend_dropped later
// queues the present values through Queue_current and flushes them, or has the PCs reload, then
// empties the shared list and flag.
constexpr int UCONN_FREE = 255;
constexpr uint8_t RESET_BYTE = 60;

// One element a dropped entry named: its parameter and indices as the entry
// carried them.
struct element {
  int32_t pidx;
  int count;
  int32_t ix[GLPUT_MAX_INDICES];
};
element dropped[GLPUT_DROPPED_MAX];
int dropped_n = 0;
bool overflow = false;

uint16_t Be16(const uint8_t* p) { return static_cast<uint16_t>(p[0] << 8 | p[1]); }

void Keep(const element& e) {
  // Duplicates are found by comparing all index slots, which works because the walk zeroes each
  // element first, so unused slots match. A repeat returns here even when the array is full and
  // does not set overflow.
  for (int k = 0; k < dropped_n; ++k)
    if (dropped[k].pidx == e.pidx && dropped[k].count == e.count &&
        memcmp(dropped[k].ix, e.ix, sizeof e.ix) == 0)
      return;
  if (dropped_n < GLPUT_DROPPED_MAX) dropped[dropped_n++] = e;
  else overflow = true;
}

// The element's value now, queued as a global put; false when it cannot be
// read.
bool Queue_current(const element& e) {
  const parm_def& d = parm_defs[e.pidx];
  db_arg args[GLPUT_MAX_INDICES];
  for (int k = 0; k < e.count; ++k) args[k] = db_arg(e.ix[k]);
  uint8_t value[256] = {};
  if (d.esize > static_cast<int>(sizeof value)) return false;
  int form = FORM_INT;
  if (d.dtype == DT_TENTHS) form = FORM_FLOAT;
  else if (d.dtype == DT_STRING) form = FORM_TEXT;
  else if (d.dtype == DT_STRUCT) form = FORM_RAW;
  if (Db_get_engine(OP_GET, form, value, d.pnum, args, e.count) != DB_AOK) return false;
  if (d.dtype == DT_TENTHS) {
    float f;
    memcpy(&f, value, 4);
    // Queue_glput takes tenths as a 32-bit count, so the float is scaled and rounded to nearest:
    // 21.5 becomes 215. Truncating could lose a tenth where the float lies just under the value.
    const int32_t tenths = static_cast<int32_t>(std::lround(f * 10.0));
    memcpy(value, &tenths, 4);
  }
  const int32_t i[GLPUT_MAX_INDICES] = {e.ix[0], e.ix[1], e.ix[2], e.ix[3]};
  Queue_glput(value, e.pidx, e.count, i[0], i[1], i[2], i[3]);
  return true;
}

// Every connected PC loads the database again, as after a unit's reset.
void Tell_pcs_to_reload() {
  const uint8_t b = RESET_BYTE;
  for (int entry = 2; entry <= DBIF_PC_SLOTS + 1; ++entry) {
    const int32_t v = Db_getval(syst_uconn_info, entry);
    if (v == UCONN_FREE) continue;
    // The entry packs node and port: 45 gives node 105 and port 2.
    Send_unit_msg(FC_DB_CLEARED_REQUEST, &b, v % 20 + 100, 0, (v / 20) % 4, DBIF_TASK_ID,
                  DBIF_TASK_ID);
  }
}

}  // namespace

void Glput_note_dropped(const uint8_t* b, size_t len) {
  static const int width[16] = {1, 2, 2, 2, 4, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 4};
  size_t pos = 0;
  while (pos + 3 <= len) {
    element e{};
    e.pidx = Db_pidx(Be16(b + pos));
    const int type = b[pos + 2] >> 4;
    e.count = b[pos + 2] & 15;
    pos += 3;
    if (e.count > GLPUT_MAX_INDICES || pos + 2 * static_cast<size_t>(e.count) > len) return;
    for (int k = 0; k < e.count; ++k, pos += 2) e.ix[k] = Be16(b + pos);
    size_t n = static_cast<size_t>(width[type]);
    // Text and record carry their own length byte; if it is missing, len + 1 makes the check below
    // fail. Types of width 0 also end the walk, since the next entry's start is unknown.
    if (type == GLPUT_TEXT || type == GLPUT_RECORD) n = pos < len ? 1u + b[pos] : len + 1;
    if (n == 0 || pos + n > len) return;
    pos += n;
    if (e.pidx >= 0) Keep(e);
  }
}

void Glput_resend_dropped() {
  if (!dropped_n && !overflow) return;
  if (overflow && Is_role_unit()) {
    Log_printf(
        "Global puts dropped for the front end: more than %d values; the PCs load the "
        "database again\n",
        GLPUT_DROPPED_MAX);
    Tell_pcs_to_reload();
  } else {
    int sent = 0;
    for (int k = 0; k < dropped_n; ++k) sent += Queue_current(dropped[k]);
    Log_printf("Global puts dropped for the front end: %d values sent again%s\n", sent,
               overflow ? " (more were dropped)" : "");
    // Queue_glput itself sends only when the next entry does not fit, so the remainder needs this
    // flush.
    Send_glput();
  }
  dropped_n = 0;
  overflow = false;
}

int Glput_dropped_count() { return dropped_n; }
