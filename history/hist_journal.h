// The one-entry journal of the battery-backed history records
// (hist_sram_atomic): a change that touches more than one record is written
// as an entry first and then applied, so a restart in between replays it.
// Applying an entry again gives the same records as applying it once.
//
// Entry layout (little-endian, operands right after the operation byte):
//   1 clear point   u16 point @1
//   2 set point     u16 point @1, u16 older page @3, 16-byte state @5
//   3 save point    u16 point @1, 8-byte ring entry @3, 16-byte state @11
//   4 free heap     u8 heap @1, u16 its new update count @2
//   5 ring flushed  u8 heap @1, 8-byte heap entry @2, u16 ring's new update count @10
//   6 heaps merged  u8 new heap @1, u8 newest replaced heap @2, 8-byte entry @3
// The state of operation 3 and the counts of 4 and 5 travel in the entry
// because the working records they come from do not survive a restart.
#pragma once
#include <cstdint>

#include "history/hist_sram.h"

constexpr int HIST_JOURNAL_SIZE = 32;
enum : uint8_t {
  HJ_NONE = 0,
  HJ_CLEAR_POINT = 1,
  HJ_SET_POINT = 2,
  HJ_SAVE_POINT = 3,
  HJ_FREE_HEAP = 4,
  HJ_RING_FLUSHED = 5,
  HJ_HEAPS_MERGED = 6,
};

// Operation 1: the point's (1..600) battery state and previous page := 0.
void Hist_journal_clear_point(int point);
// Operation 2: battery state := the 16-byte state, previous page := older.
void Hist_journal_set_point(int point, uint16_t older, const uint8_t state[16]);
// Operation 3: battery state := state, ring entry := ring.
void Hist_journal_save_point(int point, const hist_heap_entry& ring, const uint8_t state[16]);
// Operation 4: heap h (2..50) leaves the chain and becomes free.
void Hist_journal_free_heap(int h);
// Operation 5: the ring now lives in heap h with directory entry e; the ring
// is emptied.
void Hist_journal_ring_flushed(int h, const hist_heap_entry& e);
// Operation 6: heap h with entry e replaces the chain from heap newest down
// to, not including, e.older.
void Hist_journal_heaps_merged(int h, int newest, const hist_heap_entry& e);
// Writes a prepared entry (operands first, the operation byte last, each
// made durable) and applies it.
void Hist_journal_commit(const uint8_t entry[HIST_JOURNAL_SIZE]);
// Applies the pending entry, if any, and marks the journal empty.
void Hist_journal_apply();
