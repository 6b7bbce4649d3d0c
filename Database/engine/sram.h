// The 256-byte header of the stored image (sram), kept in battery memory just
// before the image's base. A byte layout: every field is read and written
// little-endian at its offset through the accessors below.
#pragma once
#include <cstdint>
#include <cstring>

#include "Database/engine/dict.h"

// Image states.
constexpr uint32_t DB_SIG_VALID = 0x569FE5E;
constexpr uint32_t DB_SIG_STAGED = 0x569FE58;
constexpr uint32_t DB_SIG_UPGRADING = 0x569FE5A;
constexpr uint32_t DB_SIG_LOADING = 0x569FE5C;
constexpr uint32_t DB_SIG_CORRUPT = 0x569FE56;

// Field offsets, each following the one before it.
constexpr uint32_t SRAM_SIGNATURE = 0;
constexpr uint32_t SRAM_VERSION = SRAM_SIGNATURE + 4;
constexpr uint32_t SRAM_PARM_PIDX = SRAM_VERSION + 4;
constexpr uint32_t SRAM_LANG_ID = SRAM_PARM_PIDX + 2;
constexpr uint32_t SRAM_DB_SCHEME = SRAM_LANG_ID + 1;
constexpr uint32_t SRAM_HDR_SIZE = SRAM_DB_SCHEME + 1;
constexpr uint32_t SRAM_VER_EXT = SRAM_HDR_SIZE + 4;
constexpr uint32_t SRAM_UNUSED = SRAM_VER_EXT + 4;
constexpr uint32_t SRAM_LDFNAME = SRAM_UNUSED + 4;   // 8 characters and NUL
constexpr uint32_t SRAM_LDFDESC = SRAM_LDFNAME + 9;  // 30 characters and NUL
constexpr uint32_t SRAM_SIZE = SRAM_LDFDESC + 31;
constexpr uint32_t SRAM_FLASH_DB = SRAM_SIZE + 4;
constexpr uint32_t SRAM_DBHEAP = SRAM_FLASH_DB + 4;
constexpr uint32_t SRAM_ATOMIC = SRAM_DBHEAP + 4;  // the heap journal, 60 bytes
constexpr uint32_t SRAM_NOWAIT = SRAM_ATOMIC + 60;
constexpr uint32_t SRAM_RESERVED = SRAM_NOWAIT + 1;
constexpr uint32_t SRAM_RESERVED_TEXT = SRAM_RESERVED + 6;     // 40 characters and NUL
constexpr uint32_t SRAM_BOOTUP_MSG = SRAM_RESERVED_TEXT + 41;  // 35 characters and NUL
constexpr uint32_t SRAM_PREV_MSG = SRAM_BOOTUP_MSG + 36;
constexpr uint32_t SRAM_HEADER_SIZE = SRAM_PREV_MSG + 36;

static_assert(SRAM_BOOTUP_MSG == 184, "the host looks for bootup_msg at offset 184");
static_assert(SRAM_HEADER_SIZE == 256);

// The heap journal `atomic`: offsets from the header's start.
constexpr uint32_t ATOM_U =
    SRAM_ATOMIC;  // operation: 0 none, 1 set or drop a record, 2 byte copy, 3 reshaping copy
constexpr uint32_t ATOM_S = ATOM_U + 1;     // step of a copy
constexpr uint32_t ATOM_P = ATOM_S + 1;     // image row (s16)
constexpr uint32_t ATOM_R = ATOM_P + 2;     // row index of an each-row parameter (s16)
constexpr uint32_t ATOM_DIMS = ATOM_R + 2;  // u16 x 3
constexpr uint32_t ATOM_A = ATOM_DIMS + 6;  // new location of the record, 0 drops it
constexpr uint32_t ATOM_DST = ATOM_A + 4;
constexpr uint32_t ATOM_SRC = ATOM_DST + 4;
constexpr uint32_t ATOM_RUN = ATOM_SRC + 4;
constexpr uint32_t ATOM_OUTER_COUNT = ATOM_RUN + 2;
constexpr uint32_t ATOM_INNER_COUNT = ATOM_OUTER_COUNT + 2;
constexpr uint32_t ATOM_INNER_SKIP = ATOM_INNER_COUNT + 2;
constexpr uint32_t ATOM_OUTER_SKIP = ATOM_INNER_SKIP + 2;
constexpr uint32_t ATOM_NEXT_DST = ATOM_OUTER_SKIP + 2 + 6;
constexpr uint32_t ATOM_NEXT_SRC = ATOM_NEXT_DST + 4;
constexpr uint32_t ATOM_OUTER_IX = ATOM_NEXT_SRC + 4;
constexpr uint32_t ATOM_INNER_IX = ATOM_OUTER_IX + 2;
constexpr uint32_t ATOM_BYTE_IX = ATOM_INNER_IX + 2;
constexpr uint32_t ATOM_NEXT_IX = ATOM_BYTE_IX + 2;
constexpr uint32_t ATOM_END = ATOM_NEXT_IX + 2 + 4;

static_assert(ATOM_END == SRAM_NOWAIT);

// The header's bytes: the start of battery memory.
inline uint8_t* Sram() { return db_region; }

inline uint32_t Sram_u32(uint32_t off) {
  const uint8_t* p = Sram() + off;
  return p[0] | p[1] << 8 | p[2] << 16 | static_cast<uint32_t>(p[3]) << 24;
}
inline void Sram_set_u32(uint32_t off, uint32_t v) {
  uint8_t* p = Sram() + off;
  for (int i = 0; i < 4; ++i) p[i] = static_cast<uint8_t>(v >> (8 * i));
}
inline uint16_t Sram_u16(uint32_t off) {
  const uint8_t* p = Sram() + off;
  return static_cast<uint16_t>(p[0] | p[1] << 8);
}
inline void Sram_set_u16(uint32_t off, uint16_t v) {
  uint8_t* p = Sram() + off;
  p[0] = static_cast<uint8_t>(v);
  p[1] = static_cast<uint8_t>(v >> 8);
}
inline uint8_t Sram_u8(uint32_t off) { return Sram()[off]; }
inline void Sram_set_u8(uint32_t off, uint8_t v) { Sram()[off] = v; }
// A text field of size bytes (NUL included): always terminated when read.
inline const char* Sram_text(uint32_t off, uint32_t size) {
  Sram()[off + size - 1] = 0;
  return reinterpret_cast<const char*>(Sram() + off);
}
inline void Sram_set_text(uint32_t off, uint32_t size, const char* text) {
  char* p = reinterpret_cast<char*>(Sram() + off);
  std::memset(p, 0, size);
  if (text) std::strncpy(p, text, size - 1);
}

// Named accessors of the fields the code reads and writes.
inline uint32_t Sram_signature() { return Sram_u32(SRAM_SIGNATURE); }
inline void Sram_set_signature(uint32_t v) { Sram_set_u32(SRAM_SIGNATURE, v); }
inline int32_t Sram_version() { return static_cast<int32_t>(Sram_u32(SRAM_VERSION)); }
inline void Sram_set_version(int32_t v) { Sram_set_u32(SRAM_VERSION, static_cast<uint32_t>(v)); }
inline int32_t Sram_parm_pidx() { return Sram_u16(SRAM_PARM_PIDX); }
inline void Sram_set_parm_pidx(int32_t v) {
  Sram_set_u16(SRAM_PARM_PIDX, static_cast<uint16_t>(v));
}
inline uint8_t Sram_db_scheme() { return Sram_u8(SRAM_DB_SCHEME); }
inline void Sram_set_db_scheme(uint8_t v) { Sram_set_u8(SRAM_DB_SCHEME, v); }
inline int32_t Sram_hdr_size() { return static_cast<int32_t>(Sram_u32(SRAM_HDR_SIZE)); }
inline int32_t Sram_ver_ext() { return static_cast<int32_t>(Sram_u32(SRAM_VER_EXT)); }
inline int32_t Sram_size() { return static_cast<int32_t>(Sram_u32(SRAM_SIZE)); }
inline void Sram_set_size(uint32_t v) { Sram_set_u32(SRAM_SIZE, v); }
inline uint32_t Sram_flash_db() { return Sram_u32(SRAM_FLASH_DB); }
inline uint32_t Sram_dbheap() { return Sram_u32(SRAM_DBHEAP); }
inline const char* Sram_bootup_msg() { return Sram_text(SRAM_BOOTUP_MSG, 36); }
inline void Sram_set_bootup_msg(const char* text) { Sram_set_text(SRAM_BOOTUP_MSG, 36, text); }
