// Program variables the memory viewer may show. Each subsystem keeps a list
// of its own globals beside them (name, object, element counts, memory type);
// the viewer lays the listed objects out one after the other as unit
// addresses and never reads host memory outside them.
#pragma once
#include <cstdint>

// Memory types: how the viewer reads and prints one element.
enum : uint8_t {
  PT_BYTE = 0,
  PT_CHAR = 1,
  PT_SBYTE = 2,
  PT_WORD = 3,
  PT_SWORD = 4,
  PT_FLOAT2 = 5,  // tenths in 16 bits
  PT_FLOAT4 = 6,  // tenths in 32 bits
  PT_DWORD = 7,
  PT_INT = 8,
  PT_POINTER = 9,
};
constexpr int NUM_PEEK_TYPES = 10;

struct peek_reg {
  const char* name;
  const void* object;
  uint32_t bytes;     // the object's size: the viewer reads nothing beyond it
  uint16_t count[3];  // element counts of dimensions 1..3
  uint8_t type;       // PT_*
  uint8_t ndims;
};

// A scalar, a one-dimensional and a two-dimensional entry.
#define PEEK_VAR(v, t) \
  { #v, &(v), sizeof(v), {1, 1, 1 }, (t), 0 }
#define PEEK_ARR(v, n, t) \
  { #v, &(v), sizeof(v), {static_cast < uint16_t>(n), 1, 1 }, (t), 1 }
#define PEEK_ARR2(v, n1, n2, t) \
  { #v, &(v), sizeof(v), {static_cast < uint16_t>(n1), static_cast < uint16_t>(n2), 1 }, (t), 2 }
// A member of a state record and a one-dimensional member, listed under the
// member's own name.
#define PEEK_MEMBER(rec, m, t) \
  { #m, &(rec.m), sizeof(rec.m), {1, 1, 1 }, (t), 0 }
#define PEEK_MEMBER_ARR(rec, m, n, t) \
  { #m, &(rec.m), sizeof(rec.m), {static_cast < uint16_t>(n), 1, 1 }, (t), 1 }

struct peek_list {
  const peek_reg* regs;
  int count;
};
// The kernel layer's variables.
extern const peek_list slib_peek_list;
