#include "alarms/alarm_check.h"

#include "Database/db.h"
#include "Database/dict.h"
#include "Database/dimkinds.h"
#include "Database/pnums.h"
#include "control/refr_ctx.h"
#include "platform/log.h"
#include "slib/monitor.h"

namespace {

alarm_check_note notes[ALARM_NOTE_RING];
int note_count = 0;

bool Record(int alm, int i1, int i2, int i3, bool is_int, double value) {
  alarm_check_note& n = notes[note_count % ALARM_NOTE_RING];
  n.alm = alm;
  n.idx[0] = i1;
  n.idx[1] = i2;
  n.idx[2] = i3;
  n.is_int = is_int;
  n.value = value;
  note_count++;
  if (Mon_level_passes(100)) {
    if (is_int)
      Log_printf("Alarm_check %d (%d,%d,%d) %d\n", alm, i1, i2, i3, static_cast<int>(value));
    else Log_printf("Alarm_check %d (%d,%d,%d) %.2f\n", alm, i1, i2, i3, value);
  }
  return false;
}

// The schedule slot is the last dimension of the schedule's parameters; it is
// SCHED for most of them, but some families number their schedules with a
// kind of their own.
int Schedule_kind(int32_t pnum) {
  int32_t pidx = Db_pidx(pnum);
  if (pidx < 0) return DK_SCHED;
  const parm_def& pd = parm_defs[pidx];
  if (pd.ndims == 0) return DK_SCHED;
  return pd.dims[pd.ndims - 1];
}

}  // namespace

bool Alarm_check(int alm, int i1, int i2, int i3, double value) {
  return Record(alm, i1, i2, i3, false, value);
}

bool Alarm_check(int alm, int i1, int i2, int i3, int value) {
  return Record(alm, i1, i2, i3, true, value);
}

int Alarm_check_note_count() { return note_count; }

const alarm_check_note* Alarm_check_note(int k) {
  if (k < 0 || k >= note_count || k >= ALARM_NOTE_RING) return nullptr;
  return &notes[(note_count - 1 - k) % ALARM_NOTE_RING];
}

const alarm_check_note* Alarm_check_find(int alm, int i1, int i2, int i3) {
  for (int k = 0; k < note_count && k < ALARM_NOTE_RING; k++) {
    const alarm_check_note* n = Alarm_check_note(k);
    if (n->alm == alm && n->idx[0] == i1 && n->idx[1] == i2 && n->idx[2] == i3) return n;
  }
  return nullptr;
}

void Alarm_check_clear_notes() { note_count = 0; }

int Alarm_cycle_count(uint16_t row, uint8_t count, uint8_t* cursor, int32_t* times) {
  int r = row + 1;
  int type = Db_getval(acfg_lookup, r);
  int size = (type == 81 || type == 84) ? 9 : 99;
  if (*cursor >= size) *cursor = 0;
  int32_t now = Db_getval(syst_current_day_sec);
  times[*cursor] = now;
  int n = count < size ? count + 1 : count;
  int unit = Db_getval(acfg_time_unit, r);
  int32_t window = Db_getval(acfg_time_count, r) * (unit == 2 ? 3600 : unit == 1 ? 60 : 1);

  // Newest first; an entry later than the reference is from the day
  // before, and the reference stays a day ahead from then on.
  int32_t ref = now;
  int slot = *cursor;
  int examined = n - 1;
  if (examined > size - 1) examined = size - 1;
  for (int k = 0; k < examined; k++) {
    slot = slot == 0 ? size - 1 : slot - 1;
    if (times[slot] > ref) ref += 86400;
    if (ref - times[slot] > window) n--;
  }
  *cursor = static_cast<uint8_t>(*cursor >= size - 1 ? 0 : *cursor + 1);
  return n < 0 ? 0 : n;
}

int Find_active_schedule(int32_t count_pnum, int32_t on_pnum, int32_t off_pnum, int32_t days_pnum,
                         int32_t holiday_pnum) {
  int count = Db_getval(count_pnum, IDX_CTX, dims);
  int slot = Schedule_kind(on_pnum);
  int32_t bit_day = Db_getval(syst_current_bit_day);
  int32_t now = Db_getval(syst_current_time);
  for (int s = 1; s <= count; s++) {
    dims[slot] = s;
    bool day = (bit_day & 0xFF & Db_getval(days_pnum, IDX_CTX, dims)) != 0;
    if (!day && holiday_pnum != 0)
      day = ((bit_day >> 8) & 0xFF & Db_getval(holiday_pnum, IDX_CTX, dims)) != 0;
    if (!day) continue;
    int32_t on = Db_getval(on_pnum, IDX_CTX, dims);
    int32_t off = Db_getval(off_pnum, IDX_CTX, dims);
    bool inside = on < off ? (on <= now && now < off) : (now >= on || now < off);
    if (inside) return s;
  }
  return 0;
}
