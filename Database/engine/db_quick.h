// What the short way of the value calls needs of each parameter, in one
// eight-byte entry per parameter number: a read or write of a plain numeric
// element finds its place and width with one load instead of walking the
// dictionary record. Built from the dictionary before main runs; an entry of
// zeros (an undefined number, or before it is built) sends the call the long
// way, which gives the same result.
#pragma once
#include <cstdint>

enum : uint8_t {
  QK_READ = 0x01,    // numeric, not reached through a board point, no get hook
  QK_WRITE = 0x02,   // plain index mode, whole numbers, no flash copy
  QK_HEAP = 0x04,    // a heap copy is kept
  QK_SIGNED = 0x08,  // a two-byte element is signed
  QK_TENTHS = 0x10,  // stored in tenths
};

struct db_quick {
  uint32_t storage;  // offset of element 0 from db_image
  int16_t pidx;
  uint8_t flags;  // QK_*
  uint8_t shape;  // dimensions (bits 0-1), log2 of the element size (bits 2-3)
};

extern db_quick db_quick_tab[];  // [pnum - PNUM_FIRST]
