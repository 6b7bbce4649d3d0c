// The history journal (see hist_journal.h).
#include "history/hist_journal.h"
#include "Database/engine/dim_sizes.h"

#include <cstring>

#include "history/hist.h"
#include "history/hist_bytes.h"

namespace {

// Lets a change to several battery-backed history records survive a restart. The functions for the
// single operations pack the new values into one entry; the commit stores it, applies it and marks
// the journal empty again. Applying checks the heap or point number, then writes the records in an
// order that a replay can resume. There is room for one entry, so a pending one has to be applied
// before another is committed.
bool Heap_ok(int h) { return h >= 2 && h <= HIST_HEAP_ENTRIES; }
bool Point_ok(int p) { return p >= 1 && p <= DIM_LDP; }

void Set_state(int point, const uint8_t* state) {
  Hist_sram_write(Hist_sram_state(point), state, HIST_INFO_SIZE);
}

void Set_in_use(bool raise_most) {
  const int n = Hist_heaps_in_use();
  Hist_set_heap_count(0, n);
  // Count 2 is only raised here, so it keeps the highest number of heaps in use.
  if (raise_most && Hist_heap_count(2) < n) Hist_set_heap_count(2, n);
}

// Entries whose older link names heap `from` name `to` instead.
void Relink(int from, int to) {
  for (int e = 0; e < HIST_HEAP_ENTRIES; ++e) {
    hist_heap_entry v = Hist_heap_entry(e);
    // Heap `to` is skipped so that it does not end up linking to itself.
    if (v.older == from && e != to - 1) {
      v.older = static_cast<uint16_t>(to);
      Hist_set_heap_entry(e, v);
    }
  }
}

// Heap h's entry becomes free with update count `count`; an entry already
// free is left as it is, so a replay counts nothing twice.
void Free_entry(int h, int count) {
  const hist_heap_entry v = Hist_heap_entry(h - 1);
  if (v.bounds == 0 && v.older == 0) return;
  Hist_set_heap_entry(h - 1, {0, static_cast<uint16_t>(count), 0});
}

void Apply_free_heap(int h, int count) {
  const hist_heap_entry v = Hist_heap_entry(h - 1);
  // Neighbours are linked past h while its own link can still be read: freeing 7 in the chain 1,
  // 7, 4 gives 1, 4. When a replay finds h already free, that link is gone and relinking is
  // skipped.
  if (v.bounds != 0 || v.older != 0) Relink(h, v.older);
  Free_entry(h, count);
  Set_in_use(false);
}

void Apply_ring_flushed(int h, const hist_heap_entry& image, uint16_t ring_count) {
  Hist_set_heap_entry(h - 1, image);
  const hist_heap_entry r = Hist_heap_entry(0);
  // The heap's entry is in place before the ring links to it. The test skips the write when a
  // replay finds the ring entry already done.
  if (r.bounds != 0 || r.older != h)
    Hist_set_heap_entry(0, {0, ring_count, static_cast<uint16_t>(h)});
  static const uint8_t zeros[HIST_RING_SIZE] = {};
  if (std::memcmp(Hist_sram_ring(), zeros, HIST_RING_SIZE) != 0)
    Hist_sram_write(Hist_sram_ring(), zeros, HIST_RING_SIZE);
  Set_in_use(true);
}

void Apply_heaps_merged(int h, int newest, const hist_heap_entry& image) {
  Hist_set_heap_entry(h - 1, image);
  Relink(newest, h);
  // The replaced chain, freed from its oldest end: a replay after a restart
  // half way still finds the heaps not yet freed.
  int chain[HIST_HEAP_ENTRIES];
  int n = 0;
  // Collects the heaps the merge replaced, stopping short of the first one it did not cover: with
  // newest 7, links 7, 4, 9 and image.older 9, the chain is 7, 4. An entry already free ends it
  // too, as after a partly applied earlier pass.
  for (int k = newest; Heap_ok(k) && k != image.older && k != h && n < HIST_HEAP_ENTRIES;) {
    const hist_heap_entry v = Hist_heap_entry(k - 1);
    if (v.bounds == 0 && v.older == 0) break;
    chain[n++] = k;
    k = v.older;
  }
  while (n > 0) {
    const int k = chain[--n];
    Free_entry(k, Hist_heap_entry(k - 1).count + 1);
  }
  Set_in_use(false);
}

hist_heap_entry Entry_at(const uint8_t* p) {
  hist_heap_entry v;
  Hist_entry_load(&v, p);
  return v;
}

}  // namespace

void Hist_journal_commit(const uint8_t entry[HIST_JOURNAL_SIZE]) {
  uint8_t* j = Hist_sram_atomic();
  if (!j) return;
  // Until the operation byte is written the journal still reads as empty, so a restart during this
  // first write leaves the records untouched. The sync in between keeps the two writes in that
  // order.
  Hist_sram_write(j + 1, entry + 1, HIST_JOURNAL_SIZE - 1);
  Hist_sram_sync();
  Hist_sram_write(j, entry, 1);
  Hist_sram_sync();
  Hist_journal_apply();
}

void Hist_journal_clear_point(int point) {
  uint8_t e[HIST_JOURNAL_SIZE] = {HJ_CLEAR_POINT};
  Le_put16(e + 1, static_cast<uint16_t>(point));
  Hist_journal_commit(e);
}

void Hist_journal_set_point(int point, uint16_t older, const uint8_t state[16]) {
  uint8_t e[HIST_JOURNAL_SIZE] = {HJ_SET_POINT};
  Le_put16(e + 1, static_cast<uint16_t>(point));
  Le_put16(e + 3, older);
  std::memcpy(e + 5, state, HIST_INFO_SIZE);
  Hist_journal_commit(e);
}

void Hist_journal_save_point(int point, const hist_heap_entry& ring, const uint8_t state[16]) {
  uint8_t e[HIST_JOURNAL_SIZE] = {HJ_SAVE_POINT};
  Le_put16(e + 1, static_cast<uint16_t>(point));
  Hist_entry_store(e + 3, ring);
  std::memcpy(e + 11, state, HIST_INFO_SIZE);
  Hist_journal_commit(e);
}

void Hist_journal_free_heap(int h) {
  uint8_t e[HIST_JOURNAL_SIZE] = {HJ_FREE_HEAP};
  e[1] = static_cast<uint8_t>(h);
  // The new count is worked out now and not on applying, so for a count of 6 a replay stores 7
  // again instead of 8.
  Le_put16(e + 2, static_cast<uint16_t>(Hist_heap_entry(h - 1).count + 1));
  Hist_journal_commit(e);
}

void Hist_journal_ring_flushed(int h, const hist_heap_entry& image) {
  uint8_t e[HIST_JOURNAL_SIZE] = {HJ_RING_FLUSHED};
  e[1] = static_cast<uint8_t>(h);
  Hist_entry_store(e + 2, image);
  Le_put16(e + 10, static_cast<uint16_t>(Hist_heap_entry(0).count + 1));
  Hist_journal_commit(e);
}

void Hist_journal_heaps_merged(int h, int newest, const hist_heap_entry& image) {
  uint8_t e[HIST_JOURNAL_SIZE] = {HJ_HEAPS_MERGED};
  e[1] = static_cast<uint8_t>(h);
  e[2] = static_cast<uint8_t>(newest);
  Hist_entry_store(e + 3, image);
  Hist_journal_commit(e);
}

void Hist_journal_apply() {
  uint8_t* j = Hist_sram_atomic();
  if (!j || j[0] == HJ_NONE) return;
  uint8_t e[HIST_JOURNAL_SIZE];
  std::memcpy(e, j, HIST_JOURNAL_SIZE);
  // The same bytes are read both as a point and as a heap; the operation decides which reading
  // counts.
  const int point = Le_get16(e + 1);
  const int heap = e[1];
  switch (e[0]) {
    case HJ_CLEAR_POINT:
      if (Point_ok(point)) {
        const uint8_t zeros[HIST_INFO_SIZE] = {};
        Set_state(point, zeros);
        Hist_set_previous_page(point, 0);
      }
      break;
    case HJ_SET_POINT:
      if (Point_ok(point)) {
        Set_state(point, e + 5);
        Hist_set_previous_page(point, Le_get16(e + 3));
      }
      break;
    case HJ_SAVE_POINT:
      if (Point_ok(point)) {
        Set_state(point, e + 11);
        Hist_set_heap_entry(0, Entry_at(e + 3));
      }
      break;
    case HJ_FREE_HEAP:
      if (Heap_ok(heap)) Apply_free_heap(heap, Le_get16(e + 2));
      break;
    case HJ_RING_FLUSHED:
      if (Heap_ok(heap)) Apply_ring_flushed(heap, Entry_at(e + 2), Le_get16(e + 10));
      break;
    case HJ_HEAPS_MERGED:
      if (Heap_ok(heap) && Heap_ok(e[2])) Apply_heaps_merged(heap, e[2], Entry_at(e + 3));
      break;
    default: break;
  }
  // Cleared last, and also for an entry with an impossible number, which is thus dropped and not
  // retried.
  const uint8_t none = HJ_NONE;
  Hist_sram_write(j, &none, 1);
  Hist_sram_sync();
}
