// What the short way of the value calls needs of each parameter, in one
// 32-byte entry per parameter number: a read or write of a plain numeric
// element finds its place, width, index bounds and admitted values in one
// cache line instead of walking the dictionary record and its dimension rows.
// Built from the dictionary before main runs; an entry of zeros (an undefined
// number, or before it is built) sends the call the long way, which gives the
// same result.
#pragma once
#include <cstdint>

enum : uint16_t {
  QK_READ = 0x01,    // numeric, not reached through a board point, no get hook
  QK_WRITE = 0x02,   // plain index mode, whole numbers, no flash copy, no put hook of its
                     // own, a change-stamp level and count the short way reaches
  QK_HEAP = 0x04,    // a heap copy is kept
  QK_TENTHS = 0x10,  // stored in tenths
};
// The tag's upper byte: the number of dimensions, then how an element loads.
constexpr int QK_DIMS_SHIFT = 8;   // bits 8-9
constexpr int QK_LOAD_SHIFT = 10;  // bits 10-11: QL_*
enum : uint8_t { QL_U8 = 0, QL_U16 = 1, QL_S16 = 2, QL_S32 = 3 };

struct db_quick {
  uint32_t storage;  // offset of element 0 from db_image
  int16_t pidx;
  uint16_t tag;       // QK_* flags, dimensions and load kind: one compare admits a call
  uint16_t bound[3];  // bound of each dimension, 0 past the last
  uint16_t spare;
  int32_t min;    // the dictionary's range and default, for the range check of a write
  uint32_t span;  // max - min
  int32_t dflt;
  uint32_t stamp_at;  // offset from db_image of the row's change-stamp level (quik_prl)
};
static_assert(sizeof(db_quick) == 32, "one entry, half a cache line");

// log2 of the element size of a load kind (1, 2, 2, 4 bytes).
constexpr int Db_quick_log2(int kind) { return kind - (kind >> 1); }

extern db_quick db_quick_tab[];  // [pnum - PNUM_FIRST]
// Bytes from a row's change-stamp level to its change count (quik_prc).
extern int32_t db_quick_count_gap;
