// Checking, merging and compacting the heaps, and restoring the pages from
// the ring and the heaps (see hist_backup.h).
#include <algorithm>
#include <cstdarg>
#include <cstdio>
#include <cstring>

#include "Database/engine/db.h"
#include "Database/engine/dim_sizes.h"
#include "Database/pnums.h"
#include "flash/flash_files.h"
#include "flash/hist_files.h"
#include "history/hist.h"
#include "history/hist_backup.h"
#include "history/hist_bytes.h"
#include "history/hist_journal.h"
#include "platform/log.h"
#include "slib/files.h"

namespace {

// Keeps saved page bytes as records of point, start and length, spread over a ring (heap 1) and a
// chain of file heaps linked from newest to oldest. Check_heaps walks them once, lowering a
// per-point limit as Take accepts each record, so a byte comes from its newest copy. The same walk
// drops superseded records, merges neighbouring heaps and, on request, refills the pages. Merged
// bytes go to the file first and the journal then switches the directory. The work buffers in
// hist_dram_heap are shared, so two walks must not overlap.
struct rec {
  int point, start, len;
  const uint8_t* bytes;
};

// The record at pos of a linear buffer of n bytes; false when its header or
// bytes run past n.
bool Rec_at(const uint8_t* buf, int pos, int n, rec* r) {
  if (pos + HIST_REC_HEAD > n) return false;
  r->point = Le_get16(buf + pos);
  r->start = Le_get16(buf + pos + 2);
  r->len = Le_get16(buf + pos + 4);
  r->bytes = buf + pos + HIST_REC_HEAD;
  return pos + HIST_REC_HEAD + r->len <= n;
}

// Returns the position after the record. Source and target may lie in the same buffer, as when
// Take compacts a heap in place; the target is then never ahead of the source, and memmove copes
// with the overlap.
int Put_rec(uint8_t* out, int pos, int point, int start, int len, const uint8_t* bytes) {
  Le_put16(out + pos, static_cast<uint16_t>(point));
  Le_put16(out + pos + 2, static_cast<uint16_t>(start));
  Le_put16(out + pos + 4, static_cast<uint16_t>(len));
  std::memmove(out + pos + HIST_REC_HEAD, bytes, static_cast<size_t>(len));
  return pos + HIST_REC_HEAD + len;
}

// Entry k describes heap k + 1 and entry 0 is the ring, so the search starts at 1 and a result of
// 0 means no free heap.
int First_free_heap() {
  for (int k = 1; k < HIST_HEAP_ENTRIES; ++k)
    if (Hist_heap_entry(k).bounds == 0) return k + 1;
  return 0;
}

bool Configured(int point) { return Db_getval(hist_ldp_create_time, point) > 0; }

// Where a failed check says why: the log, or the caller's text (the start-up
// says it in its own line).
char* check_why = nullptr;
size_t check_why_size = 0;

void Bad(const char* fmt, ...) __attribute__((format(printf, 1, 2)));
void Bad(const char* fmt, ...) {
  char text[160];
  va_list ap;
  va_start(ap, fmt);
  vsnprintf(text, sizeof text, fmt, ap);
  va_end(ap);
  // Only the first reason reaches the caller's text, since later ones find it filled.
  if (!check_why) Log_printf("%s\n", text);
  else if (!check_why[0]) snprintf(check_why, check_why_size, "%s", text);
}

// The walk's state: per point the page bytes still wanted (below limit).
struct check {
  bool restore;
  // Bytes 0 to limit - 1 are still to be found in older records; 0 means nothing is wanted, as for
  // an unconfigured point.
  int limit[DIM_LDP + 1];
};

// Takes one record of heap h (buffer b, 0 the ring) into out at *kept (null:
// not kept anywhere). -3 for a bad record.
int Take(check& c, int h, int b, const rec& r, uint8_t* out, int* kept) {
  const int f = r.point >= 1 && r.point <= DIM_LDP ? c.limit[r.point] : 0;
  // A record must reach up to the limit, or the bytes between would be lost. With limit 100, start
  // 40 and length 50 it ends at 90 and bytes 90 to 99 are missing, so it is bad. With length 60 or
  // more it passes and the limit drops to 40.
  if (r.point < 1 || r.point > DIM_LDP || r.start + r.len > HIST_PAGE_DATA || r.len < f - r.start) {
    Bad("Bad data, heap %d: DP%d f%d i%d l%d b%d", h, r.point, f, r.start, r.len, b);
    return -3;
  }
  const int want = f - r.start;
  if (want <= 0) return 0;
  if (c.restore)
    std::memcpy(Hist_page_of(r.point - 1) + r.start, r.bytes, static_cast<size_t>(want));
  if (out) *kept = Put_rec(out, *kept, r.point, r.start, want, r.bytes);
  c.limit[r.point] = r.start;
  return 0;
}

// The ring: read as at most two point-ordered runs, the later (newer) one
// first. *second is where that run starts (the end when there is one run).
int Walk_ring(check& c, int* second_pos) {
  const hist_heap_entry ring = Hist_heap_entry(0);
  const int s = Heap_start(ring), e = Heap_end(ring);
  if (s >= HIST_RING_SIZE || e >= HIST_RING_SIZE) {
    Bad("Bad dataloc %d in heap %d", s, 1);
    return -2;
  }
  uint8_t* buf = hist_dram_heap[0];
  // For a ring of 100 bytes, s 90 and e 10 give n 20, copied as 10 bytes from the end and 10 from
  // the front. Equal positions mean an empty ring.
  const int n = (e - s + HIST_RING_SIZE) % HIST_RING_SIZE;
  const int first = std::min(n, HIST_RING_SIZE - s);
  std::memcpy(buf, Hist_sram_ring() + s, static_cast<size_t>(first));
  std::memcpy(buf + first, Hist_sram_ring(), static_cast<size_t>(n - first));
  rec recs[DIM_LDP * 2];
  int count = 0, brk = -1;
  for (int pos = 0; pos < n;) {
    rec r{};
    if (!Rec_at(buf, pos, n, &r) || count == DIM_LDP * 2) {
      Bad("Bad data, heap %d: DP%d f%d i%d l%d b%d", 1, r.point, 0, r.start, r.len, 0);
      return -3;
    }
    // A point number that does not rise starts the second run: points 3, 7, 12, 5, 9 split before
    // the 5. A second such drop is an error.
    if (count > 0 && r.point <= recs[count - 1].point) {
      if (brk >= 0) {
        Bad("Bad data, heap %d: DP%d f%d i%d l%d b%d", 1, r.point, 0, r.start, r.len, 0);
        return -3;
      }
      brk = count;
      *second_pos = (s + pos) % HIST_RING_SIZE;
    }
    recs[count++] = r;
    pos += HIST_REC_HEAD + r.len;
  }
  // Take needs the newest records first, because each one it accepts lowers the limit for those
  // after it.
  const int from = brk < 0 ? 0 : brk;
  for (int k = from; k < count; ++k)
    if (Take(c, 1, 0, recs[k], nullptr, nullptr) < 0) return -3;
  for (int k = 0; k < from; ++k)
    if (Take(c, 1, 0, recs[k], nullptr, nullptr) < 0) return -3;
  return 0;
}

// A run of consecutive heaps merged in work buffer buf.
struct run {
  int buf = -1, len = 0, newest = 0, oldest = 0, heaps = 0;
};

// A run of one heap stays where it is. After a failed write the journal has not been touched, so
// the old heaps simply stay in the chain.
void End_run(const run& r) {
  if (r.heaps > 1) Hist_write_heap(hist_dram_heap[r.buf], r.newest, r.oldest, r.len);
}

// Rebuilds point p's page from its committed state (the bytes follow from
// the records).
void Restore_point(int p, int* limit) {
  const uint8_t* saved = Hist_sram_state(p);
  hist_info s;
  Hist_info_load(&s, saved);
  const uint16_t prev = static_cast<uint16_t>(Db_getval(hist_sram_previous_page, p));
  *limit = 0;
  if (s.used == 0 && s.first_time == 0) {
    // Never started: the next sample starts its page.
    Hist_clear_point(p - 1);
    return;
  }
  if (s.used == 0) {
    Hist_new_page(p - 1, s.last_value, s.repeat, s.first_time, prev);
    *limit = 0;
    return;
  }
  uint8_t* page = Hist_page_of(p - 1);
  // The data bytes are zeroed here and filled in by Take later, so this has to run before the
  // walk.
  std::memset(page, 0, HIST_PAGE_SIZE);
  std::memcpy(Hist_info_of(p - 1), saved, HIST_INFO_SIZE);
  Hist_head_store(page, {Db_getval(hist_ldp_create_time, p), s.first_time, s.last_time,
                         static_cast<uint16_t>(p), prev});
  Hist_set_dirty_idx(p - 1, s.used);
  *limit = s.used;
}

}  // namespace

bool Hist_write_heap(const uint8_t* buf, int newest, int oldest, int length) {
  if (length == 0) return true;
  const int h = First_free_heap();
  if (!h || length > HIST_SECTOR_SIZE) return false;
  if (Curhist_put(buf, h, 0, length) != length) return false;
  // The bytes are synced before the journal makes the heap reachable; in the reverse order a
  // restart could leave the directory pointing at unwritten data.
  Hist_file_sync(hist_files_state.curhist_handle);
  File_close_handle(&hist_files_state.curhist_handle);
  const hist_heap_entry old = Hist_heap_entry(h - 1);
  // The oldest heap's link is read at this moment, since freeing a heap behind the run may have
  // changed it. Merging 7 and 4 of the chain 1, 7, 4, 9 into heap 3 gives 1, 3, 9.
  Hist_journal_heaps_merged(h, newest,
                            {Heap_bounds(0, length), static_cast<uint16_t>(old.count + 1),
                             Hist_heap_entry(oldest - 1).older});
  return true;
}

// Merges two point-ordered heaps into a third buffer and returns the length, or -4 for bad
// buffers, -5 for bad records and -6 when the result would outgrow HIST_RING_SIZE. The inputs stay
// unchanged, so the caller can still use them after a failure.
int Hist_merge_heap(int newer, int newer_len, int older, int older_len, int target) {
  if (target == newer || target == older || target < 0 || target > 2) {
    Log_printf("Bad merge heap pbuf_i=%d, sbuf_i=%d\n", newer, older);
    return -4;
  }
  const uint8_t* nb = hist_dram_heap[newer];
  const uint8_t* ob = hist_dram_heap[older];
  uint8_t* out = hist_dram_heap[target];
  int np = 0, op = 0, m = 0;
  rec a{}, b{};
  bool has_a = Rec_at(nb, np, newer_len, &a), has_b = Rec_at(ob, op, older_len, &b);
  while (has_a || has_b) {
    for (const rec* r : {has_a ? &a : nullptr, has_b ? &b : nullptr})
      if (r && (r->point < 1 || r->point > DIM_LDP || r->start + r->len > HIST_PAGE_DATA)) {
        Log_printf("Bad merge heap ldp_i[%d]=%d\n", r == &a ? np : op, r->point);
        return -5;
      }
    int step = 0;  // 1 newer only, 2 older only, 3 both
    if (has_a && (!has_b || a.point < b.point)) step = 1;
    else if (has_b && (!has_a || b.point < a.point)) step = 2;
    else step = 3;
    if (step == 1 || step == 2) {
      const rec& r = step == 1 ? a : b;
      if (m + HIST_REC_HEAD + r.len > HIST_RING_SIZE) {
        Log_printf("Bad merge heap append %d to mbuf_i=%d\n", step, target);
        return -6;
      }
      m = Put_rec(out, m, r.point, r.start, r.len, r.bytes);
    } else {
      // One point: from the lower start to the higher end, the newer bytes
      // where they lie. The older record reaches the newer one (the check
      // cut it there), so nothing in between is unknown.
      const int lo = std::min(a.start, b.start);
      const int hi = std::max(a.start + a.len, b.start + b.len);
      if (b.start + b.len < a.start || a.start + a.len < b.start) {
        Log_printf("Bad merge heap ldp_i[%d]=%d\n", np, a.point);
        return -5;
      }
      if (m + HIST_REC_HEAD + hi - lo > HIST_RING_SIZE) {
        Log_printf("Bad mearge heap append 3 to m_buf_i=%d\n", target);
        return -6;
      }
      uint8_t bytes[HIST_PAGE_DATA];
      // The older bytes go in first so that the newer ones win where both overlap.
      std::memcpy(bytes + (b.start - lo), b.bytes, static_cast<size_t>(b.len));
      std::memcpy(bytes + (a.start - lo), a.bytes, static_cast<size_t>(a.len));
      m = Put_rec(out, m, a.point, lo, hi - lo, bytes);
    }
    // The step values work as bits: 3 has both set and advances both heaps.
    if (step & 1) {
      np += HIST_REC_HEAD + a.len;
      has_a = Rec_at(nb, np, newer_len, &a);
    }
    if (step & 2) {
      op += HIST_REC_HEAD + b.len;
      has_b = Rec_at(ob, op, older_len, &b);
    }
  }
  return m;
}

namespace {

// Returns 0, or -1 for a bad link, -2 for bad bounds and -3 for bad data. Without storage it
// returns 0 and checks nothing.
int Check_heaps(bool restore) {
  if (!flash_files_state.storage_ready) return 0;
  static check c;
  c.restore = restore;
  for (int p = 1; p <= DIM_LDP; ++p) {
    c.limit[p] = 0;
    if (!Configured(p)) continue;
    hist_info s;
    Hist_info_load(&s, Hist_sram_state(p));
    if (s.used > HIST_PAGE_DATA) {
      Bad("Bad data, heap %d: DP%d f%d i%d l%d b%d", 0, p, s.used, 0, 0, 0);
      return -3;
    }
    if (restore) Restore_point(p, &c.limit[p]);
    else c.limit[p] = s.used;
  }
  // Stays -1 unless the ring holds two runs; only then is the ring flushed after a restore.
  int second = -1;
  if (int rc = Walk_ring(c, &second); rc < 0) return rc;
  // The links first: nothing is changed on a chain that turns out bad.
  bool seen[HIST_HEAP_ENTRIES] = {true};
  for (int linking = 1, next = Hist_heap_entry(0).older; next != 0;) {
    // Meeting a heap twice means a loop: 7, 4, 7 stops at the second 7. The main loop below relies
    // on this check to come to an end.
    if (next < 2 || next > HIST_HEAP_ENTRIES || seen[next - 1]) {
      const bool in_dir = next >= 2 && next <= HIST_HEAP_ENTRIES;
      Bad("Bad back-link, heap %d: %d%s", linking, next, in_dir ? " (multi-linked)" : "");
      return -1;
    }
    seen[next - 1] = true;
    linking = next;
    next = Hist_heap_entry(next - 1).older;
  }
  // A heap the file is too short for is said as such, not as a failed read.
  long file_size = 0;
  uint32_t mtime = 0;
  File_size_time(flash_files_state.curhist_fname, &mtime, &file_size);
  // Work buffers: the run's R, the heap read into B, the merge target S.
  run cur;
  int R = 0, B = 1, S = 2;
  int next = Hist_heap_entry(0).older;
  while (next != 0) {
    const hist_heap_entry ent = Hist_heap_entry(next - 1);
    const int len = Heap_end(ent);
    if (Heap_start(ent) != 0 || len == 0 || len > HIST_SECTOR_SIZE) {
      Bad("Bad dataloc %d in heap %d", Heap_start(ent), next);
      return -2;
    }
    uint8_t* buf = hist_dram_heap[B];
    // Sectors ahead of this heap count in full, its own only up to len, so the file's last sector
    // may be short.
    const long need = static_cast<long>(next - HIST_SECTOR_FIRST) * HIST_SECTOR_SIZE + len;
    if (file_size < need) {
      Bad("current.hst has %ld bytes, heap %d needs %ld", file_size, next, need);
      return -3;
    }
    if (Curhist_get(buf, next, 0, len) != len) {
      Bad("Bad data, heap %d: DP%d f%d i%d l%d b%d", next, 0, 0, 0, len, B);
      return -3;
    }
    // Wanted records are packed to the front of the same buffer. kept cannot pass the record being
    // read, because records are put back whole or shortened.
    int kept = 0;
    for (int pos = 0; pos < len;) {
      rec r{};
      if (!Rec_at(buf, pos, len, &r)) {
        Bad("Bad data, heap %d: DP%d f%d i%d l%d b%d", next, r.point, 0, r.start, r.len, B);
        return -3;
      }
      pos += HIST_REC_HEAD + r.len;
      if (Take(c, next, B, r, buf, &kept) < 0) return -3;
    }
    const int older = ent.older;
    if (kept == 0) {
      // Nothing in this heap is still wanted, so it leaves the chain without a rewrite.
      Hist_journal_free_heap(next);
    } else if (cur.heaps == 0) {
      std::swap(R, B);
      cur = {R, kept, next, next, 1};
    } else {
      const int m = Hist_merge_heap(R, cur.len, B, kept, S);
      if (m >= 0 && m <= HIST_HEAP_RUN_MAX) {
        std::swap(R, S);
        cur = {R, m, cur.newest, next, cur.heaps + 1};
      } else {
        // A merge that failed or grew past HIST_HEAP_RUN_MAX leaves the run's buffer intact, so
        // the run is written from it and this heap begins the next one.
        End_run(cur);
        std::swap(R, B);
        cur = {R, kept, next, next, 1};
      }
    }
    next = older;
  }
  End_run(cur);
  const int n = Hist_heaps_in_use();
  // Count 1 keeps the level after the last walk, against which Hist_compact_check measures growth.
  Hist_set_heap_count(0, n);
  Hist_set_heap_count(1, n);
  if (restore) {
    for (int p = 1; p <= DIM_LDP; ++p) {
      if (!Configured(p) || c.limit[p] == 0) continue;
      // Bytes the state claims were never saved: the page starts again.
      Log_printf("Bad hist restore DP%d: bytes 0..%d missing\n", p, c.limit[p]);
      hist_info s;
      Hist_info_load(&s, Hist_sram_state(p));
      Hist_new_page(p - 1, s.last_value, Db_getval(hist_ldp_data_type, p), s.last_time,
                    static_cast<uint16_t>(Db_getval(hist_sram_previous_page, p)));
    }
    if (second >= 0) Hist_flush_ring(second);
  }
  return 0;
}

}  // namespace

int Hist_check_heaps(bool restore, char* why, size_t why_size) {
  if (why && why_size > 0) why[0] = '\0';
  check_why = why && why_size > 0 ? why : nullptr;
  check_why_size = why_size;
  const int r = Check_heaps(restore);
  // The caller's buffer may be gone after this call, so later messages go to the log again.
  check_why = nullptr;
  return r;
}

void Hist_compact_check() {
  if (!flash_files_state.storage_ready) return;
  // Walks again only after a growth of five heaps: from a level of 10, 14 in use do nothing and 15
  // start it.
  if (Hist_heap_count(0) > Hist_heap_count(1) + 4) Hist_check_heaps(false);
}

// Lists where each point's record lies in one heap, without changing the heap or its entry. bytes
// is the heap's full image, and positions wrap at its end, as the ring needs.
int Hist_check_heap(hist_heap_check* out, int h, const uint8_t* bytes, char* text, int text_size) {
  if (text_size > 0) text[0] = 0;
  if (h < 1 || h > HIST_HEAP_ENTRIES || !bytes) {
    std::snprintf(text, static_cast<size_t>(text_size), "Bad heap (%d)", h);
    return -1;
  }
  const hist_heap_entry ent = Hist_heap_entry(h - 1);
  *out = {};
  out->this_heap = h;
  out->prev_heap = ent.older;
  out->updates = ent.count;
  for (int p = 0; p <= DIM_LDP; ++p) out->point_loc[p] = -1;
  const int s = Heap_start(ent), e = Heap_end(ent);
  const int size = h == 1 ? HIST_RING_SIZE : HIST_SECTOR_SIZE;
  if (s >= size || e > size) {
    std::snprintf(text, static_cast<size_t>(text_size), "Bad heap (%d)", h);
    return -1;
  }
  out->data = (e - s + size) % size;
  out->gap = size - out->data;
  for (int pos = s, left = out->data; left >= HIST_REC_HEAD;) {
    uint8_t head[HIST_REC_HEAD];
    for (int k = 0; k < HIST_REC_HEAD; ++k) head[k] = bytes[(pos + k) % size];
    const int p = Le_get16(head), start = Le_get16(head + 2), len = Le_get16(head + 4);
    if (p == 0 || p > DIM_LDP) {
      std::snprintf(text, static_cast<size_t>(text_size), "Bad LDP %d at loc %d\n(idx=%d len=%d)",
                    p, pos, start, len);
      return -1;
    }
    // A point met twice, as in a ring with two runs, keeps its later and so newer record.
    out->point_loc[p] = pos;
    out->point_start[p] = start;
    out->point_len[p] = len;
    if (out->points++ == 0) out->first_point = p;
    out->last_point = p;
    pos = (pos + HIST_REC_HEAD + len) % size;
    left -= HIST_REC_HEAD + len;
  }
  return 0;
}
