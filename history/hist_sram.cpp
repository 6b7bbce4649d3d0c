// The history's battery-backed records as bytes (see hist_sram.h).
#include "history/hist_sram.h"

#include <algorithm>
#include <cstring>

#include "Database/engine/db.h"
#include "Database/pnums.h"
#include "flash/battery.h"
#include "flash/hist_files.h"
#include "history/hist_bytes.h"
#include "slib/files.h"

namespace {

// Elements count from 0, so the per-point rows are asked for with point - 1. A parameter number
// without an index gives null, which Hist_sram_write and Hist_sram_sync both pass over.
uint8_t* Row(int32_t pnum, int elem) {
  const int32_t pidx = Db_pidx(pnum);
  return pidx < 0 ? nullptr : Db_elem_ptr(&parm_defs[pidx], elem);
}

}  // namespace

void Hist_entry_load(hist_heap_entry* e, const uint8_t* p) {
  e->bounds = Le_get32(p);
  e->count = Le_get16(p + 4);
  e->older = Le_get16(p + 6);
}

// The stored entry is 8 bytes: bounds at 0, count at 4, older at 6. The 400 bytes in
// Hist_sram_sync are 50 of these.
void Hist_entry_store(uint8_t* p, const hist_heap_entry& e) {
  Le_put32(p, e.bounds);
  Le_put16(p + 4, e.count);
  Le_put16(p + 6, e.older);
}

uint8_t* Hist_sram_ring() { return Row(hist_sram_heap, 0); }
uint8_t* Hist_sram_atomic() { return Row(hist_sram_atomic, 0); }
uint8_t* Hist_sram_state(int point) { return Row(hist_sram_info, point - 1); }

// An index outside 0..49 reads as all zeros, the same as a free heap with no older link.
hist_heap_entry Hist_heap_entry(int e) {
  hist_heap_entry v{};
  if (e >= 0 && e < HIST_HEAP_ENTRIES) Hist_entry_load(&v, Row(hist_sram_heap_info, e));
  return v;
}

void Hist_set_heap_entry(int e, const hist_heap_entry& v) {
  if (e < 0 || e >= HIST_HEAP_ENTRIES) return;
  uint8_t b[8];
  Hist_entry_store(b, v);
  Hist_sram_write(Row(hist_sram_heap_info, e), b, 8);
}

void Hist_set_heap_bounds(int e, int32_t bounds) {
  if (e < 0 || e >= HIST_HEAP_ENTRIES) return;
  // Only the first four bytes of the entry are written, so count and older stay as they are and
  // the new bounds appear whole or not at all.
  uint8_t b[4];
  Le_put32(b, bounds);
  Hist_sram_write(Row(hist_sram_heap_info, e), b, 4);
}

int Hist_heaps_in_use() {
  int n = 0;
  for (int e = 1; e < HIST_HEAP_ENTRIES; ++e)
    if (Hist_heap_entry(e).bounds != 0) ++n;
  return n;
}

int Hist_heap_count(int k) { return k >= 0 && k < 3 ? *Row(hist_sram_heap_count, k) : 0; }

void Hist_set_heap_count(int k, int v) {
  if (k < 0 || k >= 3) return;
  const uint8_t b = static_cast<uint8_t>(v);
  Hist_sram_write(Row(hist_sram_heap_count, k), &b, 1);
}

void Hist_set_previous_page(int point, uint16_t page) {
  uint8_t b[2];
  Le_put16(b, page);
  Hist_sram_write(Row(hist_sram_previous_page, point - 1), b, 2);
}

void Hist_sram_write(uint8_t* dst, const void* src, int n) {
  if (!dst || n <= 0) return;
  int keep = File_fault_take(n);
  // A fault may let only part of the bytes through: of 16 with 10 granted the first 10 are stored,
  // of 4 with 2 granted none.
  if (keep < n && n <= 4) keep = -1;  // one machine store: all or nothing
  if (keep > 0) std::memcpy(dst, src, static_cast<size_t>(keep));
}

void Hist_sram_sync() {
  // The records lie together in battery memory (rows 9027..9035 and the
  // point tables); one range covers them.
  struct row {
    int32_t pnum;
    uint32_t bytes;
  };
  static const row rows[] = {{hist_sram_heap_count, 3},       {hist_sram_heap_info, 400},
                             {hist_sram_info, 9600},          {hist_sram_next_pgnum, 2},
                             {hist_sram_previous_page, 1200}, {hist_sram_atomic, 32},
                             {hist_sram_heap, HIST_RING_SIZE}};
  // Grows one range from the lowest start to the highest end, whatever the order of the rows. With
  // no row found, lo stays above hi and nothing is synced.
  uintptr_t lo = UINTPTR_MAX, hi = 0;
  for (const row& r : rows) {
    const uintptr_t a = reinterpret_cast<uintptr_t>(Row(r.pnum, 0));
    if (!a) continue;
    lo = std::min(lo, a);
    hi = std::max(hi, a + r.bytes);
  }
  if (hist_files_durable && hi > lo)
    Battery_sync(reinterpret_cast<const void*>(lo), static_cast<uint32_t>(hi - lo));
}
