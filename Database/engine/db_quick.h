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
  QK_HEAP = 0x04,    // a heap copy is kept
  QK_TENTHS = 0x10,  // stored in tenths
};
constexpr int QK_LOAD_SHIFT = 10;  // tag bits 10-11: how an element loads, QL_*
enum : uint8_t { QL_U8 = 0, QL_U16 = 1, QL_S16 = 2, QL_S32 = 3 };
// read_nd / write_nd of a parameter the short way never reads / writes (so
// an entry of zeros admits nothing).
constexpr uint8_t QN_NONE = 0;

struct db_quick {
  uint32_t storage;  // offset of element 0 from db_image
  int16_t pidx;
  uint16_t tag;       // QK_* flags and load kind
  uint16_t bound[3];  // bound of each dimension, 0 past the last
  // One more than the index count of a call the short way admits, so one
  // compare admits it: a read of a numeric row not reached through a board
  // point and without a get hook; a write of such a row in plain index mode,
  // whole numbers, no flash copy, no put hook of its own, with a
  // change-stamp level and count the short way reaches. QN_NONE: never.
  uint8_t read_nd;
  uint8_t write_nd;
  int32_t min;    // the dictionary's range and default, for the range check of a write
  uint32_t span;  // max - min
  int32_t dflt;
  // The dimension kind of each index: the context's entry that a read or
  // write by the pass context (IDX_CTX) takes for it, here so that such a
  // call needs no look at the dictionary record.
  uint8_t dims[3];
  uint8_t unused;
};
static_assert(sizeof(db_quick) == 32, "one entry, half a cache line");

// log2 of the element size of a load kind (1, 2, 2, 4 bytes).
constexpr int Db_quick_log2(int kind) { return kind - (kind >> 1); }

extern db_quick db_quick_tab[];  // [pnum - PNUM_FIRST]
// A put hook was put in place of a row's or taken away (the hook registry):
// the row's write_nd follows the hook now in effect, so a short write never
// passes by a hook.
void Db_quick_put_hook_changed(int32_t pidx);
