// Backing up the current pages: the ring of backup records in battery memory
// and its flush into the heaps of current.hst; checking, merging and
// compacting the heaps, and rebuilding the pages from them at start-up.
//
// A backup record: u16 point 1..600, u16 start offset in the point's page,
// u16 length, then that many page bytes (little-endian). The ring and every
// heap hold records in ascending point order, at most one per point.
#pragma once
#include <cstddef>
#include <cstdint>

#include "history/hist_sram.h"

// Work buffers of the heap check and merge.
extern uint8_t hist_dram_heap[3][HIST_RING_SIZE];

// The 5-second service step: a pass when the backup interval has run out.
void Hist_backup();
// One backup pass now (the interval not looked at).
void Hist_backup_pass();
// Forgets when the last pass ran (program start).
void Hist_backup_reset();
// Moves the ring into the first free heap, the records from pass_start to the
// ring's end first. False when no heap is free or the write failed.
bool Hist_flush_ring(int pass_start);
// Writes buf as a new heap that replaces the chain from heap newest down to
// heap oldest. Length 0 writes nothing. False when no heap is free or the
// write failed.
bool Hist_write_heap(const uint8_t* buf, int newest, int oldest, int length);
// Merges the records of work buffers newer and older into buffer target, the
// newer bytes winning; the merged length, or -4 (target is a source), -5 (a
// bad point), -6 (the target overflows).
int Hist_merge_heap(int newer, int newer_len, int older, int older_len, int target);
// Walks the ring and heaps, cuts records to what the committed states still
// want, frees empty heaps and merges runs of heaps; with restore, rebuilds
// every logged point's page first. 0, or -1 (a bad link), -2 (bad bounds),
// -3 (a bad record). The failure's line goes to the log, or with why to why
// (without a line break) for the caller to say.
int Hist_check_heaps(bool restore, char* why = nullptr, size_t why_size = 0);
// Compacts when more than 4 heaps were added since the last check.
void Hist_compact_check();

struct hist_heap_check {
  int this_heap, prev_heap;
  int data, gap;
  int points, updates;
  int first_point, last_point;
  int point_loc[601];  // record position of a point, -1 none
  int point_start[601], point_len[601];
};
// Diagnostic parse of heap h (1 the ring, 2..50 a heap) whose bytes are
// given; text gets the error, empty when the heap is sound. 0 or -1.
int Hist_check_heap(hist_heap_check* out, int h, const uint8_t* bytes, char* text, int text_size);
