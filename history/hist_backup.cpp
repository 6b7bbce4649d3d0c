// The backup pass and the flush of the ring (see hist_backup.h).
#include "history/hist_backup.h"

#include <algorithm>
#include <cstring>

#include "Database/engine/db.h"
#include "Database/engine/dim_sizes.h"
#include "Database/pnums.h"
#include "flash/flash_files.h"
#include "flash/hist_files.h"
#include "history/hist.h"
#include "history/hist_bytes.h"
#include "history/hist_journal.h"
#include "platform/log.h"
#include "slib/files.h"

uint8_t hist_dram_heap[3][HIST_RING_SIZE];

namespace {

int32_t last_backup = 0;

int Wrap(int pos) { return pos % HIST_RING_SIZE; }
int Ring_used(int s, int e) { return (e - s + HIST_RING_SIZE) % HIST_RING_SIZE; }

void Ring_read(int pos, uint8_t* dst, int n) {
  const uint8_t* r = Hist_sram_ring();
  const int first = std::min(n, HIST_RING_SIZE - pos);
  std::memcpy(dst, r + pos, static_cast<size_t>(first));
  if (n > first) std::memcpy(dst + first, r, static_cast<size_t>(n - first));
}

void Ring_write(int pos, const uint8_t* src, int n) {
  uint8_t* r = Hist_sram_ring();
  const int first = std::min(n, HIST_RING_SIZE - pos);
  Hist_sram_write(r + pos, src, first);
  if (n > first) Hist_sram_write(r, src + first, n - first);
}

// The ring while a pass runs: records not yet visited lie from s to the
// pass start p0, records written by the pass from p0 to e.
struct ring_pass {
  int s, e, p0;
  hist_heap_entry entry;

  int Free() const { return HIST_RING_SIZE - Ring_used(s, e) - HIST_RING_RESERVE; }
  bool Unvisited() const { return s != p0; }
  void Drop(int bytes) {
    s = Wrap(s + bytes);
    if (!Unvisited()) p0 = s;
  }
};

struct rec_head {
  int point, start, len;
};

rec_head Head_at(int pos) {
  uint8_t h[HIST_REC_HEAD];
  Ring_read(pos, h, HIST_REC_HEAD);
  return {Le_get16(h), Le_get16(h + 2), Le_get16(h + 4)};
}

// Appends point's page bytes [from, from + len) at the ring's end.
void Append(ring_pass& r, int point, int from, int len) {
  uint8_t h[HIST_REC_HEAD];
  Le_put16(h, static_cast<uint16_t>(point));
  Le_put16(h + 2, static_cast<uint16_t>(from));
  Le_put16(h + 4, static_cast<uint16_t>(len));
  Ring_write(r.e, h, HIST_REC_HEAD);
  Ring_write(Wrap(r.e + HIST_REC_HEAD), Hist_page_of(point - 1) + from, len);
  r.e = Wrap(r.e + HIST_REC_HEAD + len);
}

// Point's working state and the ring's new bounds, together.
void Commit(ring_pass& r, int point) {
  r.entry.bounds = Heap_bounds(r.s, r.e);
  r.entry.count = static_cast<uint16_t>(r.entry.count + 1);
  Hist_journal_save_point(point, r.entry, Hist_info_of(point - 1));
  hist_info s;
  Hist_info_load(&s, Hist_info_of(point - 1));
  Hist_set_dirty_idx(point - 1, s.used);
}

bool Flush(ring_pass& r) {
  if (!Hist_flush_ring(r.p0)) return false;
  r.entry = Hist_heap_entry(0);
  r.s = r.e = r.p0 = 0;
  return true;
}

// A record the ring cannot hold as it is: the pass stops (the start-up check
// finds it too).
bool Sound(const ring_pass& r, const rec_head& h) {
  if (h.point == 0 || h.point > DIM_LDP || h.start + h.len > HIST_PAGE_DATA ||
      HIST_REC_HEAD + h.len > Ring_used(r.s, r.p0)) {
    Log_printf("Bad hist backup hldp_i=%d\n", h.point - 1);
    return false;
  }
  return true;
}

// One logged point's step of the pass; false stops the pass.
bool Back_up_point(ring_pass& r, int point) {
  rec_head h{};
  while (r.Unvisited()) {
    h = Head_at(r.s);
    if (!Sound(r, h)) return false;
    if (h.point >= point) break;
    // A deleted point's record: one store moves the start past it.
    r.Drop(HIST_REC_HEAD + h.len);
    Hist_set_heap_bounds(0, Heap_bounds(r.s, r.e));
  }
  hist_info s;
  Hist_info_load(&s, Hist_info_of(point - 1));
  int dirty = Hist_dirty_idx(point - 1);
  const int used = std::min<int>(s.used, HIST_PAGE_DATA);
  if (r.Unvisited() && h.point == point) {
    if (dirty > used) {
      Log_printf("Bad hist backup dirty=%d DP%d; chg=%d\n", dirty, point, used);
      dirty = used;
      Hist_set_dirty_idx(point - 1, static_cast<uint16_t>(dirty));
    }
    int from = std::min(h.start, dirty);
    const int old_bytes = HIST_REC_HEAD + h.len;
    const int new_bytes = HIST_REC_HEAD + used - from;
    // Written before the old record is dropped: both must fit at once, and
    // the reserve must stay free afterwards.
    if (new_bytes - old_bytes > r.Free() || Ring_used(r.s, r.e) + new_bytes > HIST_RING_SIZE - 1) {
      if (!Flush(r)) return false;
      from = dirty;
    } else {
      r.Drop(old_bytes);
    }
    if (used > from) Append(r, point, from, used - from);
    Commit(r, point);
  } else if (used > dirty) {
    if (HIST_REC_HEAD + used - dirty > r.Free() && !Flush(r)) return false;
    Append(r, point, dirty, used - dirty);
    Commit(r, point);
  }
  return true;
}

}  // namespace

void Hist_backup_reset() { last_backup = 0; }

void Hist_backup() {
  if (!flash_files_state.storage_ready) return;
  const int32_t now = Db_getval(syst_current_on_sec);
  if (now < last_backup + Db_getval(hist_backup_interval) * 60) return;
  Hist_backup_pass();
  last_backup = now;
}

void Hist_backup_pass() {
  ring_pass r{};
  r.entry = Hist_heap_entry(0);
  r.s = Heap_start(r.entry);
  r.e = Heap_end(r.entry);
  if (r.s >= HIST_RING_SIZE || r.e >= HIST_RING_SIZE) {
    Log_printf("Bad hist backup hldp_i=%d\n", -1);
    return;
  }
  r.p0 = r.e;
  for (int point = 1; point <= DIM_LDP; ++point) {
    if (Db_getval(hist_ldp_create_time, point) == 0) continue;
    if (!Back_up_point(r, point)) return;
  }
  // Records left unvisited belong to deleted points above the last one.
  if (r.Unvisited()) {
    r.s = r.p0;
    Hist_set_heap_bounds(0, Heap_bounds(r.s, r.e));
  }
}

bool Hist_flush_ring(int pass_start) {
  const hist_heap_entry ring = Hist_heap_entry(0);
  const int s = Heap_start(ring), e = Heap_end(ring);
  if (s == e) return true;
  int h = 0;
  for (int k = 1; k < HIST_HEAP_ENTRIES && !h; ++k)
    if (Hist_heap_entry(k).bounds == 0) h = k + 1;
  if (!h) return false;
  // The records this pass rewrote, then those it has not reached: point order.
  uint8_t* buf = hist_dram_heap[0];
  const int done = Ring_used(pass_start, e), rest = Ring_used(s, pass_start);
  Ring_read(pass_start, buf, done);
  Ring_read(s, buf + done, rest);
  const int n = done + rest;
  if (Curhist_put(buf, h, 0, n) != n) return false;
  Hist_file_sync(hist_files_state.curhist_handle);
  File_close_handle(&hist_files_state.curhist_handle);
  const hist_heap_entry old = Hist_heap_entry(h - 1);
  Hist_journal_ring_flushed(h,
                            {Heap_bounds(0, n), static_cast<uint16_t>(old.count + 1), ring.older});
  return true;
}
