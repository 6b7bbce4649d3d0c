// The database heap (see db_heap.h).
#include "Database/engine/db_heap.h"

#include <algorithm>
#include <cstring>
#include <vector>

#include "Database/engine/db_map.h"
#include "Database/engine/sram.h"
#include "flash/fmem.h"
#include "platform/log.h"
#include "slib/db_ready.h"

// Keeps the values of heap parameters in the database image as packed records, either one record
// cut to the smallest box that holds every value off the default, or one record a row. Posting
// compares the RAM home with the default, overwrites a record of the same shape or writes a new
// one at free_addr, and compacts when the tail of the heap is too short. New whole records and the
// moves of a compaction pass through a single journal entry, filled in first and then carried out
// by Db_heap_apply_pending, which resumes a half-done copy from its stored positions.
int64_t db_heap_stop_after = -1;

namespace {

// Stays set after a stop until the next Db_heap_apply_pending clears it. The loops of Db_heap_copy
// and Db_heap_compact read it to quit while the journal entry is still pending.
bool interrupted = false;

// A reset in a test: the journalled copy stops where it is.
bool stop_here() {
  // A negative count never stops. With 2, the first two calls return false and the third sets
  // interrupted; the count is then -1, so later calls return false again and callers must look at
  // interrupted itself.
  if (db_heap_stop_after < 0) return false;
  if (db_heap_stop_after-- == 0) interrupted = true;
  return interrupted;
}

bool valid_row(int32_t row) { return row >= 0 && row < dbparm.count; }
uint8_t* home(int32_t row) { return db_image + parm_defs[row].storage; }
// Dimensions beyond ndims count as 1, so every row can be walked as a three-dimensional box. These
// are the dictionary's bounds, which can be larger than the packed ones that Dbm_dim gives.
int32_t home_bound(int32_t row, int k) {
  const parm_def& d = parm_defs[row];
  return k < d.ndims ? dim_defs[d.dims[k]].bound : 1;
}

// The default element of a row: numbers the default's low bytes, strings the
// default byte with a final NUL, records the default byte.
// One default element of a row into out (64 bytes); 0 when the stored
// element size does not fit it, so a damaged size never writes past out.
int default_element(int32_t row, uint8_t* out) {
  const int es = Dbm_esize(row);
  if (es < 1 || es > 64) return 0;
  const int32_t d = dbparm.dflt[row];
  const int dtype = Dbm_is(row) & IS_DTYPE;
  if (dtype >= DT_STRING) {
    std::memset(out, d & 0xFF, static_cast<size_t>(es));
    if (dtype == DT_STRING) out[es - 1] = 0;
  } else {
    std::memset(out, 0, static_cast<size_t>(es));
    // Low byte first: a default of 300 in two bytes becomes 2C 01. Bytes past the fourth stay 0.
    for (int i = 0; i < es && i < 4; ++i) out[i] = static_cast<uint8_t>(d >> (8 * i));
  }
  return es;
}

// ---- the journal ------------------------------------------------------------
void set_loc(uint32_t off, uint32_t v) { Sram_set_u32(off, v); }
// The signed cast turns a stored 0xFFFF into -1, which valid_row then refuses.
int16_t journal_row() { return static_cast<int16_t>(Sram_u16(ATOM_P)); }

// Journals a new place and shape for a whole record. A loc of 0 means the record is dropped and
// the row becomes empty.
void write_op1(int32_t row, uint32_t loc, const int32_t dims[3]) {
  Sram_set_u8(ATOM_S, 0);
  Sram_set_u16(ATOM_P, static_cast<uint16_t>(row));
  Sram_set_u16(ATOM_R, 0);
  for (int k = 0; k < 3; ++k) Sram_set_u16(ATOM_DIMS + 2 * k, static_cast<uint16_t>(dims[k]));
  set_loc(ATOM_A, loc);
  Sram_set_u8(ATOM_U, 1);  // last: before this the entry does not exist
}

// The source is read as outer blocks of inner runs of run bytes, and the skips are added to the
// source only, so the destination comes out packed. Elements of 2 bytes, bounds 4 x 5 x 6 and a
// used box 2 x 3 x 4 give run 8, inner 3, outer 2, inner_skip 4 and outer_skip 24; one block spans
// 3 * 12 + 24 = 60 bytes, a whole slab.
struct copy_shape {
  uint32_t run, outer, inner, inner_skip, outer_skip;
};

void write_copy(int op, int32_t row, int32_t r, const int32_t dims[3], uint32_t a, uint32_t src,
                const copy_shape& c) {
  Sram_set_u8(ATOM_S, 0);
  Sram_set_u16(ATOM_P, static_cast<uint16_t>(row));
  Sram_set_u16(ATOM_R, static_cast<uint16_t>(r));
  for (int k = 0; k < 3; ++k) Sram_set_u16(ATOM_DIMS + 2 * k, static_cast<uint16_t>(dims[k]));
  set_loc(ATOM_A, a);
  // ATOM_DST moves on with each byte, while ATOM_A keeps the start of the record for finish_op3.
  set_loc(ATOM_DST, a);
  set_loc(ATOM_SRC, src);
  Sram_set_u16(ATOM_RUN, static_cast<uint16_t>(c.run));
  Sram_set_u16(ATOM_OUTER_COUNT, static_cast<uint16_t>(c.outer));
  Sram_set_u16(ATOM_INNER_COUNT, static_cast<uint16_t>(c.inner));
  Sram_set_u16(ATOM_INNER_SKIP, static_cast<uint16_t>(c.inner_skip));
  Sram_set_u16(ATOM_OUTER_SKIP, static_cast<uint16_t>(c.outer_skip));
  Sram_set_u16(ATOM_OUTER_IX, 0);
  Sram_set_u16(ATOM_INNER_IX, 0);
  Sram_set_u16(ATOM_BYTE_IX, 0);
  // Written last, as in write_op1: a reset before this leaves no entry, so half-filled positions
  // are never used.
  Sram_set_u8(ATOM_U, static_cast<uint8_t>(op));
}

// Step codes: an odd step is a commit in progress (redone from the shadows),
// the even one after it the commit done: 2 inside a run, 12 end of a run,
// 22 end of an outer block.
void commit(int code) {
  // Only copies the shadows into the positions and never changes the shadows, so it can be
  // repeated from the top after a reset at any point inside it.
  set_loc(ATOM_DST, Sram_u32(ATOM_NEXT_DST));
  if (stop_here()) return;
  set_loc(ATOM_SRC, Sram_u32(ATOM_NEXT_SRC));
  const uint16_t ix = Sram_u16(ATOM_NEXT_IX);
  if (code == 2) {
    Sram_set_u16(ATOM_BYTE_IX, ix);
  } else if (code == 12) {
    Sram_set_u16(ATOM_BYTE_IX, 0);
    Sram_set_u16(ATOM_INNER_IX, ix);
  } else {
    Sram_set_u16(ATOM_BYTE_IX, 0);
    Sram_set_u16(ATOM_INNER_IX, 0);
    Sram_set_u16(ATOM_OUTER_IX, ix);
  }
  // The step stays odd until every position is in place; marking it even earlier would let a reset
  // resume from a mix of old and new positions.
  Sram_set_u8(ATOM_S, static_cast<uint8_t>(code));
}

// Runs the copy of operation 2 or 3 from where it stands, one byte a step.
// False when a (test) reset stopped it.
bool run_copy() {
  const uint8_t s = Sram_u8(ATOM_S);
  // The byte of this step is already copied, so only its commit is finished. This has to come
  // before the loop reads the positions.
  if (s & 1) {
    commit(s + 1);
    if (interrupted) return false;
  }
  const uint32_t run = Sram_u16(ATOM_RUN), oc = Sram_u16(ATOM_OUTER_COUNT),
                 ic = Sram_u16(ATOM_INNER_COUNT);
  const uint32_t iskip = Sram_u16(ATOM_INNER_SKIP), oskip = Sram_u16(ATOM_OUTER_SKIP);
  // With a zero run or inner count the loop below would still copy a byte before testing the next
  // index.
  if (run == 0 || ic == 0) return true;
  while (Sram_u16(ATOM_OUTER_IX) < oc) {
    const uint32_t dst = Sram_u32(ATOM_DST), src = Sram_u32(ATOM_SRC);
    const uint32_t bi = Sram_u16(ATOM_BYTE_IX), ii = Sram_u16(ATOM_INNER_IX),
                   oi = Sram_u16(ATOM_OUTER_IX);
    uint32_t nsrc = src + 1;
    uint16_t nix;
    int code;
    if (bi + 1 < run) {
      code = 2;
      nix = static_cast<uint16_t>(bi + 1);
    } else if (ii + 1 < ic) {
      // With run 8, inner 3, inner_skip 4 and outer_skip 24, the source goes forward 1 within a
      // run, 1 + 4 after the first and second runs, and 1 + 4 + 24 after the third.
      code = 12;
      nsrc += iskip;
      nix = static_cast<uint16_t>(ii + 1);
    } else {
      code = 22;
      nsrc += iskip + oskip;
      nix = static_cast<uint16_t>(oi + 1);
    }
    if (stop_here()) return false;
    // The shadows are complete before the byte is copied. A reset before the odd step is written
    // leaves the positions unchanged, and the same byte is simply copied again.
    set_loc(ATOM_NEXT_DST, dst + 1);
    set_loc(ATOM_NEXT_SRC, nsrc);
    Sram_set_u16(ATOM_NEXT_IX, nix);
    if (stop_here()) return false;
    uint8_t* d = Db_loc_ptr(dst, 1);
    const uint8_t* sp = Db_loc_ptr(src, 1);
    if (!d || !sp) return true;  // checked before; never write outside the image
    *d = *sp;
    if (stop_here()) return false;
    // From here on a restart finishes the commit instead of copying the byte, since ATOM_DST may
    // already have moved on while ATOM_SRC has not.
    Sram_set_u8(ATOM_S, static_cast<uint8_t>(code - 1));
    if (stop_here()) return false;
    commit(code);
    if (interrupted) return false;
  }
  return true;
}

void apply_op1() {
  const int32_t row = journal_row();
  if (!valid_row(row) || !(Dbm_is(row) & IS_HEAP) || (Dbm_is(row) & IS_EACHROW)) return;
  const uint32_t a = Sram_u32(ATOM_A);
  int32_t dims[3];
  for (int k = 0; k < 3; ++k) dims[k] = Sram_u16(ATOM_DIMS + 2 * k);
  if (a == 0) {
    if (!(Dbm_is(row) & IS_EMPTY)) {
      // Must come before the address is cleared: for loc 0 the accounting takes the record's place
      // from Dbm_addr and its size from dbparm.size.
      if (dbparm.bNewDB) Db_heap_account(row, 0, 1, 1, 1);
      Dbm_set_is(row, Dbm_is(row) | IS_EMPTY);
      Dbm_set_addr(row, 0);
      for (int k = 0; k < 3; ++k) Dbm_set_dim(row, k, 1);
    }
    return;
  }
  if (dbparm.bNewDB) Db_heap_account(row, a, dims[0], dims[1], dims[2]);
  Dbm_set_is(row, Dbm_is(row) & ~IS_EMPTY);
  Dbm_set_addr(row, static_cast<int32_t>(a));
  for (int k = 0; k < 3; ++k) Dbm_set_dim(row, k, dims[k]);
}

// Points the directory at the copied record once all its bytes are there. A row record only gets a
// new pointer; a whole record also takes the packed dimensions and the size that follows from
// them. Free space is left to Db_heap_compact, which sets it after the last move.
void finish_op3() {
  const int32_t row = journal_row();
  if (!valid_row(row) || !(Dbm_is(row) & IS_HEAP)) return;
  const uint32_t a = Sram_u32(ATOM_A);
  if (Dbm_is(row) & IS_EACHROW) {
    Dbm_set_row_ptr(row, static_cast<int16_t>(Sram_u16(ATOM_R)), a);
    return;
  }
  int32_t n = Dbm_esize(row);
  for (int k = 0; k < 3; ++k) {
    const int32_t d = Sram_u16(ATOM_DIMS + 2 * k);
    Dbm_set_dim(row, k, d);
    n *= d;
  }
  Dbm_set_addr(row, static_cast<int32_t>(a));
  dbparm.size[row] = n;
}

// Works in 64 bits so that a + len cannot wrap round the 32-bit locations and pass by mistake.
bool inside(uint64_t lo, uint64_t hi, uint64_t a, uint64_t len) { return a >= lo && a + len <= hi; }

// ---- records -----------------------------------------------------------------
// Room for need bytes at free_addr, compacting once when there is none.
bool room_for(int32_t need) {
  // Compaction moves free_addr, so a caller must read it after this call, as new_row_record does.
  if (dbparm.free_size >= need) return true;
  Db_heap_compact();
  return dbparm.free_size >= need;
}

// The used box u of the RAM home (dictionary bounds) packed into dst.
void pack_home(int32_t row, uint8_t* dst, const int32_t u[3]) {
  const int es = Dbm_esize(row);
  const int32_t b1 = home_bound(row, 1), b2 = home_bound(row, 2);
  const uint8_t* src = home(row);
  // In a home of 4 x 5 x 6, a box of 1 x 3 x 6 is one piece, but 2 x 3 x 6 is not, because two
  // default lines lie between its slabs.
  if (u[2] == b2 && (u[1] == b1 || u[0] == 1)) {
    // The used part is one piece of the home: one copy.
    std::memcpy(dst, src, static_cast<size_t>(u[0]) * u[1] * u[2] * es);
    return;
  }
  for (int32_t i = 0; i < u[0]; ++i)
    for (int32_t j = 0; j < u[1]; ++j) {
      std::memcpy(dst, src + (static_cast<size_t>(i) * b1 + j) * b2 * es,
                  static_cast<size_t>(u[2]) * es);
      dst += static_cast<size_t>(u[2]) * es;
    }
}

bool same_dims(int32_t row, const int32_t u[3]) {
  return Dbm_dim(row, 0) == u[0] && Dbm_dim(row, 1) == u[1] && Dbm_dim(row, 2) == u[2];
}

int post_whole(int32_t row) {
  int32_t u[3] = {0, 0, 0};
  if (Db_heap_is_default(u, 0, row)) {
    if (!(Dbm_is(row) & IS_EMPTY)) {
      const int32_t one[3] = {1, 1, 1};
      write_op1(row, 0, one);
      Db_heap_apply_pending();
    }
    return 0;
  }
  const int32_t need = Dbm_esize(row) * u[0] * u[1] * u[2];
  // The second pass tries the overwrite again, because compaction may have cut the stored record
  // to the very box now wanted. If it has not, the record needs room at free_addr.
  for (int pass = 0; pass < 2; ++pass) {
    if (!(Dbm_is(row) & IS_EMPTY) && same_dims(row, u)) {
      if (uint8_t* rec =
              Db_loc_ptr(static_cast<uint32_t>(Dbm_addr(row)), static_cast<uint32_t>(need))) {
        pack_home(row, rec, u);
        return 0;
      }
    }
    if (dbparm.free_size >= need) break;
    if (pass == 0) Db_heap_compact();
  }
  uint8_t* rec = Db_loc_ptr(dbparm.free_addr, static_cast<uint32_t>(need));
  if (dbparm.free_size < need || !rec) {
    Log_printf("DB Heap FULL!  Could not post %d (size=%d)\n", parm_defs[row].pnum, need);
    return DB_BYTES;
  }
  pack_home(row, rec, u);
  // The new bytes are complete before the entry is written, so until it is applied the directory
  // still names the old record. The space of the old one counts in free_tot but is usable only
  // after a compaction.
  write_op1(row, dbparm.free_addr, u);
  Db_heap_apply_pending();
  return 0;
}

// A record of one row at free_addr, copied from the RAM home.
bool new_row_record(int32_t row, int32_t r) {
  const int32_t rs = dbparm.size[row];
  if (!room_for(rs)) return false;
  uint8_t* rec = Db_loc_ptr(dbparm.free_addr, static_cast<uint32_t>(rs));
  if (!rec) return false;
  std::memcpy(rec, home(row) + static_cast<size_t>(r) * rs, static_cast<size_t>(rs));
  // Kept aside because Db_heap_account moves free_addr past the record, while the row pointer
  // needs its start.
  const uint32_t loc = dbparm.free_addr;
  Dbm_set_is(row, Dbm_is(row) & ~IS_EMPTY);
  Db_heap_account(row, loc, r, 1, 1);
  Dbm_set_row_ptr(row, r, loc);
  return true;
}

// Db_heap_is_default moves b[0] on to the next row off the default and drops the records of the
// rows it passes. With only row 4 of 10 changed, the first call jumps from 0 to 4, the second
// starts at 5, finds nothing and ends the loop; the row is marked empty only when the search from
// 0 finds nothing.
int post_rows(int32_t row) {
  const int32_t rs = dbparm.size[row];
  for (int32_t i = 0; i < Dbm_dim(row, 0); ++i) {
    int32_t b[3] = {i, 1, 1};
    if (Db_heap_is_default(b, 0, row)) {
      if (i == 0) Dbm_set_is(row, Dbm_is(row) | IS_EMPTY);
      break;
    }
    i = b[0];
    // Row records share one size, so an existing one can be overwritten where it stands; a pointer
    // that gives no usable place falls through to a new record.
    if (const uint32_t p = Dbm_row_ptr(row, i)) {
      if (uint8_t* rec = Db_loc_ptr(p, static_cast<uint32_t>(rs))) {
        std::memcpy(rec, home(row) + static_cast<size_t>(i) * rs, static_cast<size_t>(rs));
        continue;
      }
    }
    if (!new_row_record(row, i)) {
      Log_printf("DB Heap FULL!  Could not post %d (size=%d)\n", parm_defs[row].pnum, rs);
      return DB_BYTES;
    }
  }
  return 0;
}

struct heap_entry {
  int32_t row;
  int32_t r;  // row index of an each-row record, -1 otherwise
  uint32_t loc;
};

// How the used box u of a record with stored bounds b is copied packed.
copy_shape shape_of(int es, const int32_t u[3], const int32_t b[3]) {
  // The first dimension with more than one used index decides how many loop levels the copy needs;
  // with 2 the box is a single run.
  int first = 0;
  while (first < 2 && u[first] <= 1) ++first;
  copy_shape c = {static_cast<uint32_t>(es * u[2]), 1, 1, 0, 0};
  if (first == 1) {
    c.inner_skip = static_cast<uint32_t>(es * (b[2] - u[2]));
    // Lines used to their full width lie next to each other and merge into one longer run.
    if (c.inner_skip == 0) c.run *= static_cast<uint32_t>(u[1]);
    else c.inner = static_cast<uint32_t>(u[1]);
  } else if (first == 0) {
    c.inner_skip = static_cast<uint32_t>(es * (b[2] - u[2]));
    c.outer_skip = static_cast<uint32_t>(es * (b[1] - u[1]) * b[2]);
    if (c.inner_skip == 0 && c.outer_skip == 0) {
      c.run *= static_cast<uint32_t>(u[1] * u[0]);
    } else {
      c.outer = static_cast<uint32_t>(u[0]);
      c.inner = static_cast<uint32_t>(u[1]);
    }
  }
  return c;
}

// The default element of a row as the scan compares it: its bytes, and
// eight bytes of it repeated where it repeats within them (every byte alike,
// or sizes 2 and 4).
struct default_pattern {
  const uint8_t* bytes;
  int es;
  bool uniform, wide;
  uint64_t word;
};

default_pattern Pattern_of(const uint8_t* dflt, int es) {
  bool uniform = true;
  for (int b = 1; b < es && uniform; ++b) uniform = dflt[b] == dflt[0];
  default_pattern d = {dflt, es, uniform, uniform || es == 2 || es == 4, 0};
  // Byte b goes to bits 8 * b, the order in which a little-endian processor loads eight stored
  // bytes. A two-byte default 34 12 gives the word 0x1234123412341234.
  if (d.wide)
    for (int b = 0; b < 8; ++b) d.word |= static_cast<uint64_t>(dflt[b % es]) << (8 * b);
  return d;
}

// The last element of run[lo, hi) away from the default, -1 when none is;
// eight bytes at a time where they can be: the check runs over every stored
// value after a load.
[[gnu::always_inline]] inline int32_t last_off_default(const uint8_t* run, int32_t lo, int32_t hi,
                                                       const default_pattern& d) {
  const int es = d.es;
  // Also met when the box already reaches the last column, where a line inside it has nothing left
  // to check.
  if (hi <= lo) return -1;
  if (d.uniform) {
    // The element holding the last byte that differs.
    const uint8_t* base = run + static_cast<size_t>(lo) * es;
    size_t b = static_cast<size_t>(hi - lo) * es;
    for (; b >= 8; b -= 8) {
      uint64_t w;
      std::memcpy(&w, base + b - 8, 8);
      if (w != d.word) break;
    }
    while (b > 0 && base[b - 1] == d.bytes[0]) --b;
    // b is one past the last differing byte: with 4-byte elements and lo 0, a difference at byte 9
    // leaves b at 10 and gives element 9 / 4 = 2.
    return b == 0 ? -1 : lo + static_cast<int32_t>((b - 1) / static_cast<size_t>(es));
  }
  int32_t k = hi - 1;
  if (d.wide) {
    const int32_t per = 8 / es;
    while (k + 1 - lo >= per) {
      uint64_t w;
      std::memcpy(&w, run + static_cast<size_t>(k + 1 - per) * es, 8);
      // k is left unchanged, so the loop below finds the exact element within this group.
      if (w != d.word) break;
      k -= per;
    }
  }
  for (; k >= lo; --k)
    if (std::memcmp(run + static_cast<size_t>(k) * es, d.bytes, static_cast<size_t>(es)) != 0)
      return k;
  return -1;
}

}  // namespace

// Tells whether a row holds only defaults, in its RAM home (source 0) or in its stored record. For
// a whole record, bounds receives the smallest box from the origin that holds every other value.
// For an each-row parameter, bounds[0] is the row to start at, and with source 0 it returns the
// first row off the default. Without bNewDB or with an invalid row the answer is false.
bool Db_heap_is_default(int32_t bounds[3], int source, int32_t row) {
  if (!dbparm.bNewDB || !valid_row(row)) return false;
  const uint8_t is = Dbm_is(row);
  uint8_t dflt[64];
  const int es = default_element(row, dflt);
  if (es == 0) return false;  // keep the records of a row whose size is damaged
  const default_pattern pat = Pattern_of(dflt, es);
  if (is & IS_FLASH) return last_off_default(home(row), 0, dbparm.full[row] / es, pat) < 0;
  if (!(is & IS_EACHROW)) {
    int32_t b[3];
    const uint8_t* p;
    if (source == 0) {
      for (int k = 0; k < 3; ++k) b[k] = home_bound(row, k);
      p = home(row);
    } else {
      for (int k = 0; k < 3; ++k) b[k] = Dbm_dim(row, k);
      p = (is & IS_EMPTY) ? nullptr
                          : Db_loc_ptr(static_cast<uint32_t>(Dbm_addr(row)),
                                       static_cast<uint32_t>(es * b[0] * b[1] * b[2]));
    }
    bounds[0] = bounds[1] = bounds[2] = 1;
    // A row with no readable record counts as default, with bounds 1 x 1 x 1.
    if (!p) return true;
    // From the last run back: once the box reaches a run's slab and line,
    // only its elements beyond the box's last column can widen it, and once
    // it spans every line and column no earlier slab can.
    const int32_t b0 = b[0], b1 = b[1], b2 = b[2];
    int32_t u0 = 0, u1 = 0, u2 = 0;
    for (int32_t i = b0 - 1; i >= 0; --i) {
      if (u0 > 0 && u1 == b1 && u2 == b2) break;
      for (int32_t j = b1 - 1; j >= 0; --j) {
        const uint8_t* run = p + (static_cast<size_t>(i) * b1 + j) * b2 * es;
        const bool inside_box = i < u0 && j < u1;
        const int32_t k = last_off_default(run, inside_box ? u2 : 0, b2, pat);
        if (k < 0) continue;
        if (u0 < i + 1) u0 = i + 1;
        if (u1 < j + 1) u1 = j + 1;
        if (u2 < k + 1) u2 = k + 1;
      }
    }
    if (u0 == 0) return true;
    bounds[0] = u0;
    bounds[1] = u1;
    bounds[2] = u2;
    return false;
  }
  const int32_t rs = dbparm.size[row];
  const int32_t per_row = rs / es;
  // Looks at the single row in bounds[0]; a missing record counts as default.
  if (source == 1) {
    if (is & IS_EMPTY) return true;
    const uint32_t ptr = Dbm_row_ptr(row, bounds[0]);
    const uint8_t* p = ptr ? Db_loc_ptr(ptr, static_cast<uint32_t>(rs)) : nullptr;
    return !p || last_off_default(p, 0, per_row, pat) < 0;
  }
  for (int32_t r = bounds[0]; r < Dbm_dim(row, 0); ++r) {
    if (last_off_default(home(row) + static_cast<size_t>(r) * rs, 0, per_row, pat) >= 0) {
      bounds[0] = r;
      return false;
    }
    if (Dbm_row_ptr(row, r)) {
      // The accounting reads the row pointer to find the record, so the pointer can be cleared
      // only afterwards.
      Db_heap_account(row, 0, r, 1, 1);
      Dbm_set_row_ptr(row, r, 0);
    }
  }
  return true;
}

// Brings the stored record in line with the RAM home. Gives 0 when done and also for rows that
// have no heap record to keep, and DB_BYTES when the heap stays full after compacting.
int Db_heap_post(int32_t row) {
  if (!dbparm.bNewDB || !valid_row(row) || row >= parm_count ||
      !(parm_defs[row].flags_b & FB_HEAP) || !(Dbm_is(row) & IS_HEAP))
    return 0;
  Db_lock();
  const int res = (Dbm_is(row) & IS_EACHROW) ? post_rows(row) : post_whole(row);
  Db_unlock();
  return res;
}

// Books a record as taken at loc, or as freed when loc is 0. free_tot counts all free bytes, holes
// included, while free_addr and free_size describe only the tail. For an each-row parameter d1 is
// the row index, not a dimension.
void Db_heap_account(int32_t row, uint32_t loc, int32_t d1, int32_t d2, int32_t d3) {
  if (!dbparm.bNewDB || !valid_row(row) || !(Dbm_is(row) & IS_HEAP)) return;
  int64_t freed;
  uint32_t rec_loc;
  int64_t rec_size;
  if (Dbm_is(row) & IS_EACHROW) {
    rec_size = dbparm.size[row];
    freed = loc ? -rec_size : rec_size;
    rec_loc = loc ? loc : Dbm_row_ptr(row, d1);
  } else {
    const int64_t old = dbparm.size[row];
    if (loc == 0) {
      freed = old;
      dbparm.size[row] = 0;
      rec_loc = static_cast<uint32_t>(Dbm_addr(row));
      rec_size = old;
    } else {
      rec_size = static_cast<int64_t>(Dbm_esize(row)) * d1 * d2 * d3;
      // Replacing a 60-byte record with one of 48 adds 12 to free_tot, although the tail itself
      // shrinks by the new record.
      freed = old - rec_size;
      dbparm.size[row] = static_cast<int32_t>(rec_size);
      rec_loc = loc;
    }
  }
  dbparm.free_tot = static_cast<int32_t>(dbparm.free_tot + freed);
  if (loc == 0) {
    // Only the last record gives its space back to the tail: one of 40 bytes at 1000 with
    // free_addr 1040 puts free_addr back to 1000. Any other leaves a hole until compaction.
    if (rec_loc != 0 && rec_loc + rec_size == dbparm.free_addr) {
      dbparm.free_addr = rec_loc;
      dbparm.free_size = static_cast<int32_t>(dbparm.free_size + rec_size);
    }
    return;
  }
  const int64_t end = rec_loc + rec_size;
  if (end > dbparm.free_addr) {
    dbparm.free_addr = static_cast<uint32_t>(end);
    dbparm.free_size = static_cast<int32_t>(static_cast<int64_t>(dbparm.heap_end) - end);
    if (dbparm.free_size < 0) {
      dbparm.free_addr = dbparm.heap_end;
      dbparm.free_size = 0;
    }
  }
}

void Db_heap_fill_default(uint8_t* area, int32_t row, int32_t len) {
  if (!valid_row(row) || len <= 0) return;
  uint8_t dflt[64];
  const int es = default_element(row, dflt);
  if (es == 0) {
    std::memset(area, 0, static_cast<size_t>(len));
    return;
  }
  bool uniform = true;
  for (int i = 1; i < es; ++i) uniform = uniform && dflt[i] == dflt[0];
  if (uniform) {
    std::memset(area, dflt[0], static_cast<size_t>(len));
    return;
  }
  // Writes whole elements only: with len 10 and 4-byte elements, the last two bytes keep what they
  // had.
  for (int32_t off = 0; off + es <= len; off += es)
    std::memcpy(area + off, dflt, static_cast<size_t>(es));
}

// Checks the stored entry before it is acted on, since its row, dimensions and positions are later
// used as they stand. An operation of 0 is valid and means nothing is pending.
bool Db_heap_journal_valid(int* op) {
  const uint8_t u = Sram_u8(ATOM_U);
  *op = u;
  if (u == 0) return true;
  if (u > 3) return false;
  const int32_t row = journal_row();
  const uint64_t lo = Sram_dbheap(), hi = dbparm.heap_end;
  // Operation 2 belongs to no row, so only the others need one, and it must be checked before the
  // row's element size is read below.
  if (u != 2 && (!dbparm.is || !valid_row(row) || !(Dbm_is(row) & IS_HEAP))) return false;
  int32_t dims[3];
  int64_t bytes = u != 2 ? Dbm_esize(row) : 0;
  for (int k = 0; k < 3; ++k) {
    dims[k] = Sram_u16(ATOM_DIMS + 2 * k);
    bytes *= dims[k];
  }
  const uint32_t a = Sram_u32(ATOM_A);
  const bool eachrow = u != 2 && (Dbm_is(row) & IS_EACHROW);
  if (u == 1) {
    if (eachrow) return false;
    if (a == 0) return true;
    for (int k = 0; k < 3; ++k)
      if (dims[k] < 1 || dims[k] > 9999) return false;
    return inside(lo, hi, a, static_cast<uint64_t>(bytes));
  }
  // A copy: what is left of it must stay in the heap (operation 3) or in
  // the image (operation 2, the flash journal's own move). Never the header:
  // a copy over the journal would rewrite its own positions.
  const uint64_t rlo = u == 3 ? lo : DB_SMEM_LOC, rhi = u == 3 ? hi : DB_IMAGE_END;
  const uint64_t run = Sram_u16(ATOM_RUN), oc = Sram_u16(ATOM_OUTER_COUNT),
                 ic = Sram_u16(ATOM_INNER_COUNT);
  const uint64_t iskip = Sram_u16(ATOM_INNER_SKIP), oskip = Sram_u16(ATOM_OUTER_SKIP);
  const uint64_t oi = Sram_u16(ATOM_OUTER_IX), ii = Sram_u16(ATOM_INNER_IX),
                 bi = Sram_u16(ATOM_BYTE_IX);
  const uint64_t dst = Sram_u32(ATOM_DST), src = Sram_u32(ATOM_SRC);
  // An outer index equal to its count is valid: all bytes are copied and only the closing step
  // remains.
  if (oi > oc || (oi < oc && (ii >= ic || bi >= run))) return false;
  const uint64_t blocks_left = oc - oi;
  if (!inside(rlo, rhi, dst, blocks_left * ic * run) ||
      !inside(rlo, rhi, src, blocks_left * (ic * (run + iskip) + oskip)))
    return false;
  if (Sram_u8(ATOM_S) & 1) {
    // A commit in progress: the shadows become the positions.
    const uint64_t nd = Sram_u32(ATOM_NEXT_DST), ns = Sram_u32(ATOM_NEXT_SRC);
    // After the last byte the next source has both skips added, so it may lie past the end by that
    // much without being read.
    if (nd < rlo || nd > rhi || ns < rlo || ns > rhi + iskip + oskip) return false;
  }
  if (u == 2) return true;
  if (eachrow) {
    const int32_t r = static_cast<int16_t>(Sram_u16(ATOM_R));
    return r >= 0 && r < Dbm_dim(row, 0);
  }
  for (int k = 0; k < 3; ++k)
    if (dims[k] < 1 || dims[k] > 9999) return false;
  return inside(lo, hi, a, static_cast<uint64_t>(bytes));
}

void Db_heap_apply_pending() {
  Db_lock();
  interrupted = false;
  const uint8_t u = Sram_u8(ATOM_U);
  if (u == 1) {
    apply_op1();
  } else if (u == 2 || u == 3) {
    if (!run_copy()) {
      Db_unlock();
      return;
    }
    if (u == 3) finish_op3();
  }
  // Cleared only once the operation is complete. A stopped copy returns earlier with the entry
  // intact, so the next call goes on from the stored positions.
  if (u != 0) Sram_set_u8(ATOM_U, 0);
  Db_unlock();
}

void Db_heap_copy(uint8_t* dst, const uint8_t* src, uint32_t n) {
  const uint32_t dl = DB_SMEM_LOC + static_cast<uint32_t>(dst - db_image);
  const uint32_t sl = DB_SMEM_LOC + static_cast<uint32_t>(src - db_image);
  // The journalled copy runs forward byte by byte, so moving up into an overlapping area would
  // overwrite source bytes not yet read; memmove handles that and addresses outside the image.
  if (!Db_loc_ptr(dl, n) || !Db_loc_ptr(sl, n) || dst > src) {
    std::memmove(dst, src, n);
    return;
  }
  Db_lock();
  for (uint32_t done = 0; done < n && !interrupted;) {
    // ATOM_RUN holds 16 bits, so 150000 bytes go as 65535, 65535 and 18930, each with an entry of
    // its own.
    const uint32_t part = std::min<uint32_t>(n - done, 0xFFFF);
    const int32_t no_dims[3] = {0, 0, 0};
    write_copy(2, 0, 0, no_dims, dl + done, sl + done, {part, 1, 1, 0, 0});
    Db_heap_apply_pending();
    done += part;
  }
  Db_unlock();
}

// Slides the records down to the start of the heap in order of location, dropping those that are
// all default and cutting whole records to their used box, so that all free space ends up in one
// piece at the tail.
void Db_heap_compact() {
  if (!dbparm.bNewDB) return;
  Db_lock();
  std::vector<heap_entry> list;
  list.reserve(1100);
  for (int32_t row = 0; row < dbparm.count && row < parm_count; ++row) {
    const uint8_t is = Dbm_is(row);
    if (!(is & IS_HEAP) || (is & IS_EMPTY)) continue;
    if (!(is & IS_EACHROW)) {
      list.push_back({row, -1, static_cast<uint32_t>(Dbm_addr(row))});
      continue;
    }
    bool any = false;
    for (int32_t r = 0; r < Dbm_dim(row, 0); ++r) {
      const uint32_t p = Dbm_row_ptr(row, r);
      if (!p) continue;
      int32_t b[3] = {r, 1, 1};
      // No accounting is needed for this row, because the free-space figures are set anew at the
      // end.
      if (Db_heap_is_default(b, 1, row)) {
        Dbm_set_row_ptr(row, r, 0);
        continue;
      }
      list.push_back({row, r, p});
      any = true;
    }
    if (!any) Dbm_set_is(row, is | IS_EMPTY);
  }
  // Taking the lowest record first keeps dest at or below the record being moved, so a move does
  // not overwrite records still waiting.
  std::stable_sort(list.begin(), list.end(),
                   [](const heap_entry& x, const heap_entry& y) { return x.loc < y.loc; });
  uint32_t dest = Sram_dbheap();
  for (const heap_entry& e : list) {
    const int32_t row = e.row;
    const int es = Dbm_esize(row);
    if (e.r < 0) {
      int32_t u[3];
      if (Db_heap_is_default(u, 1, row)) {
        const int32_t one[3] = {1, 1, 1};
        write_op1(row, 0, one);
        Db_heap_apply_pending();
        continue;
      }
      const int32_t b[3] = {Dbm_dim(row, 0), Dbm_dim(row, 1), Dbm_dim(row, 2)};
      const uint32_t size = static_cast<uint32_t>(es * u[0] * u[1] * u[2]);
      // A record already in place still needs a copy when its stored bounds are wider than its
      // used box.
      if (e.loc == dest && same_dims(row, u)) {
        dest += size;
        continue;
      }
      write_copy(3, row, 0, u, dest, e.loc, shape_of(es, u, b));
      Db_heap_apply_pending();
      if (interrupted) break;
      dest += size;
    } else {
      const uint32_t rs = static_cast<uint32_t>(dbparm.size[row]);
      if (e.loc != dest) {
        const int32_t b[3] = {Dbm_dim(row, 0), Dbm_dim(row, 1), Dbm_dim(row, 2)};
        // Row records keep their full size and are only moved; finish_op3 takes just the row index
        // and the new location from this entry.
        write_copy(3, row, e.r, b, dest, e.loc, {rs, 1, 1, 0, 0});
        Db_heap_apply_pending();
        if (interrupted) break;
      }
      dest += rs;
    }
  }
  if (!interrupted) {
    dbparm.free_addr = dest;
    dbparm.free_size = static_cast<int32_t>(static_cast<int64_t>(dbparm.heap_end) - dest);
    if (dbparm.free_size < 0) {
      dbparm.free_addr = dbparm.heap_end;
      dbparm.free_size = 0;
    }
    // With no holes left, the total and the tail are the same number.
    dbparm.free_tot = dbparm.free_size;
  }
  Db_unlock();
}

// A flash row is only flagged empty here, while a heap row is posted again from its RAM home.
void Db_heap_forget(int32_t pidx) {
  if (!ok_to_access_db || !dbparm.bNewDB || !valid_row(pidx)) return;
  const uint8_t is = Dbm_is(pidx);
  if (is & IS_FLASH) {
    Dbm_set_is(pidx, is | IS_EMPTY);
  } else if (is & IS_HEAP) {
    // The record follows the new values: dropped when they are the defaults,
    // else it keeps what the initialiser made of them.
    Db_heap_post(pidx);
  }
}
