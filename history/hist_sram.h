// The history's battery-backed records reached as bytes: the ring of backup
// records, the heap directory and counts, the committed point states and
// previous pages, the journal and the next archive page. Every store goes
// through Hist_sram_write, which takes part in the file layer's write faults
// (a crash test stops or tears it like a file write); a store of at most
// four bytes is one machine store and never tears.
#pragma once
#include <cstdint>

constexpr int HIST_RING_SIZE = 16896;     // 33 x 512
constexpr int HIST_RING_RESERVE = 517;    // always left free in the ring
constexpr int HIST_HEAP_ENTRIES = 50;     // entry 0 the ring, h - 1 heap h
constexpr int HIST_HEAP_RUN_MAX = 16379;  // largest merged heap
constexpr int HIST_REC_HEAD = 6;          // u16 point, start, length

struct hist_heap_entry {
  int32_t bounds;  // start * 65536 + end; 0 for a free heap
  uint16_t count;  // update count
  uint16_t older;  // next older heap, 0 none
};
inline int Heap_start(const hist_heap_entry& e) { return static_cast<uint32_t>(e.bounds) >> 16; }
inline int Heap_end(const hist_heap_entry& e) { return e.bounds & 0xFFFF; }
inline int32_t Heap_bounds(int start, int end) { return start * 65536 + end; }

void Hist_entry_load(hist_heap_entry* e, const uint8_t* p);
void Hist_entry_store(uint8_t* p, const hist_heap_entry& e);

uint8_t* Hist_sram_ring();
uint8_t* Hist_sram_atomic();
uint8_t* Hist_sram_state(int point);     // 1..600; 16 bytes
hist_heap_entry Hist_heap_entry(int e);  // 0..49
void Hist_set_heap_entry(int e, const hist_heap_entry& v);
// Only the bounds word (one store).
void Hist_set_heap_bounds(int e, int32_t bounds);
// Heaps 2..50 whose entry is not free.
int Hist_heaps_in_use();
int Hist_heap_count(int k);  // 0 in use, 1 in use after the last check, 2 most ever
void Hist_set_heap_count(int k, int v);
void Hist_set_previous_page(int point, uint16_t page);

// A counted store of n bytes into battery memory (see above).
void Hist_sram_write(uint8_t* dst, const void* src, int n);
// Makes every history record in battery memory durable.
void Hist_sram_sync();
