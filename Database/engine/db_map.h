// Locations and the memory map: where every stored row of the database lies.
//
// A location is a 32-bit address in the unit's memory: DB_SMEM_LOC (chosen) is
// the image's base, the storage of parm_addr; the header lies the 256 bytes
// before it. Locations are what the image stores; host pointers never are.
// The get and put engines read the map on every access; the image layer
// (Database/image) checks it against the dictionary and builds it.
#pragma once
#include <cstdint>
#include <cstring>

#include "Database/engine/dict.h"

constexpr uint32_t DB_SMEM_LOC = 0x10000100;  // chosen: any fixed non-zero base works
constexpr uint32_t DB_IMAGE_SIZE = 0x100000;  // header and image: battery memory
constexpr uint32_t DB_FMEM_LOC = DB_SMEM_LOC + 0x100000;
constexpr uint32_t DB_FMEM_MAX = 0x20000;
constexpr uint32_t DB_IMAGE_END = DB_SMEM_LOC - 256 + DB_IMAGE_SIZE;
constexpr int DB_MAX_ROWS = 3500;      // stored rows an image may have
constexpr int DB_OLD_MAX_ROWS = 3300;  // rows the translated arrays of an old image hold
constexpr int32_t DB_FCACHE_SIZE = 6000;
constexpr int DB_MSG_SIZE = 86;

// Storage-class byte (parm_is).
constexpr uint8_t IS_DTYPE = 0x07;
constexpr uint8_t IS_EACHROW = 0x08;
constexpr uint8_t IS_HEAP = 0x10;
constexpr uint8_t IS_FLASH = 0x20;
constexpr uint8_t IS_NOSTORE = 0x40;
constexpr uint8_t IS_EMPTY = 0x80;

// The location of an offset from the image's base (parm_def::storage).
inline uint32_t Db_loc(uint32_t offset) { return DB_SMEM_LOC + offset; }
// Host bytes [loc, loc + len) inside battery memory (header and image) or the
// flash working copy; null when any of them lies outside.
inline uint8_t* Db_loc_ptr(uint32_t loc, uint32_t len) {
  const uint64_t lo = loc, hi = static_cast<uint64_t>(loc) + len;
  // Counted from the header's start: a header location lies before the base.
  constexpr uint32_t region_loc = DB_SMEM_LOC - 256;
  if (lo >= region_loc && hi <= DB_IMAGE_END) return db_region + (loc - region_loc);
  if (lo >= DB_FMEM_LOC && hi <= DB_FMEM_LOC + DB_FMEM_MAX) return db_region + (loc - region_loc);
  return nullptr;
}
// The heap start of this program's layout.
inline uint32_t Db_heap_start_loc() { return Db_loc(db_heap_start); }

// The memory map. The attribute arrays are read with the helpers below; their
// extents were checked when they were set.
struct db_memory_map {
  uint32_t smem_db;
  uint32_t fmem_db;
  uint8_t* addr;    // s32 per row
  uint8_t* number;  // u16
  uint8_t* dim1;
  uint8_t* dim2;
  uint8_t* dim3;
  uint8_t* is;        // u8
  uint8_t* esize;     // u8
  uint8_t* eachaddr;  // s32 pointer tables of the each-row rows
  uint32_t eachaddr_loc;
  int32_t eachaddr_slots;
  uint32_t dbfcache_loc;  // the flash change cache, 0 none
  uint16_t count;         // 0: the image is unusable
  int32_t fm_db_size;
  int32_t f_sect_cnt;
  uint32_t heap_end;
  int32_t size[DB_MAX_ROWS];  // bytes the row takes in its storage
  int32_t full[DB_MAX_ROWS];  // element size x the three bounds
  int32_t dflt[DB_MAX_ROWS];  // the dictionary default of the row's parameter
  char msg[DB_MSG_SIZE];      // outcome of the last check
  uint8_t bNewDB;             // the map is built
  uint32_t free_addr;         // the free block at the end of the heap
  int32_t free_size;
  int32_t free_tot;  // all heap bytes not in records
};
extern db_memory_map dbparm;

// Inline: every put of a heap-kept element reads them.
inline int32_t Dbm_addr(int row) {
  int32_t v;
  std::memcpy(&v, dbparm.addr + 4 * row, 4);
  return v;
}
void Dbm_set_addr(int row, int32_t loc);
int32_t Dbm_number(int row);
inline int32_t Dbm_dim(int row, int d) {  // d = 0..2
  const uint8_t* a = d == 0 ? dbparm.dim1 : d == 1 ? dbparm.dim2 : dbparm.dim3;
  uint16_t v;
  std::memcpy(&v, a + 2 * row, 2);
  return v;
}
void Dbm_set_dim(int row, int d, int32_t v);
inline uint8_t Dbm_is(int row) { return dbparm.is[row]; }
void Dbm_set_is(int row, uint8_t v);
inline int32_t Dbm_esize(int row) { return dbparm.esize[row]; }
// Pointer r of an each-row row's table; 0 when the table slot is outside.
uint32_t Dbm_row_ptr(int row, int r);
void Dbm_set_row_ptr(int row, int r, uint32_t loc);
// Memory letter of a stored class byte: F flash, M heap, S static.
char Dbm_letter(uint8_t is);
