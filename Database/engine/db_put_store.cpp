// Store callbacks that keep the second copy of heap- and flash-backed
// parameters in the stored image current after each element the put engine
// stores into the RAM home.
#include <cstring>

#include "Database/engine/db.h"
#include "Database/engine/db_fmem.h"
#include "Database/engine/db_heap.h"
#include "Database/engine/db_map.h"
#include "Database/engine/sram.h"
#include "flash/fmem.h"
#include "platform/log.h"

namespace {

// Bytes of one element as the handlers store it.
int elem_width(const parm_def& d) {
  switch (d.dtype) {
    case DT_U8: return 1;
    case DT_U16:
    case DT_S16: return 2;
    case DT_TENTHS: return d.esize == 4 ? 4 : 2;
    case DT_S32: return 4;
    default: return d.esize;
  }
}

// Where the element lives in the heap now; null when it needs a new record.
// Inlined: it is most of the cost of a put of a heap-kept element.
[[gnu::always_inline]] inline uint8_t* heap_elem(const int32_t* idx, int32_t elem, int32_t row) {
  const int es = Dbm_esize(row);
  if (Dbm_is(row) & IS_EACHROW) {
    const uint32_t p = Dbm_row_ptr(row, idx[0]);
    const int32_t per_row = dbparm.size[row] / es;
    const int32_t within = elem - idx[0] * per_row;
    return p ? Db_loc_ptr(p + static_cast<uint32_t>(within * es), static_cast<uint32_t>(es))
             : nullptr;
  }
  if (Dbm_is(row) & IS_EMPTY) return nullptr;
  const parm_def& d = parm_defs[row];
  // A board-point parameter is reached through a point index: its element is
  // the point (the engine's indices are those of the list it walks).
  const bool by_point = d.index_mode == IM_BOARDPOINT;
  int32_t lin = 0;
  for (int k = 0; k < 3; ++k) {
    const int32_t ix = k >= d.ndims ? 0 : by_point && k == 0 ? elem : idx[k];
    const int32_t b = Dbm_dim(row, k);
    if (ix >= b) return nullptr;
    lin = lin * b + ix;
  }
  return Db_loc_ptr(static_cast<uint32_t>(Dbm_addr(row) + lin * es), static_cast<uint32_t>(es));
}

// heap_elem of a plain element whose stored element size is the dictionary's
// (zero-based indices, 0 past the parameter's dimensions).
[[gnu::always_inline]] inline uint8_t* heap_elem_plain(int32_t row, int32_t i0, int32_t i1,
                                                       int32_t i2, int32_t elem) {
  const uint8_t is = Dbm_is(row);
  const int32_t es = Dbm_esize(row);
  if (is & IS_EACHROW) {
    const uint32_t p = Dbm_row_ptr(row, i0);
    const int32_t within = elem - i0 * (dbparm.size[row] / es);
    return p ? Db_loc_ptr(p + static_cast<uint32_t>(within * es), static_cast<uint32_t>(es))
             : nullptr;
  }
  if (is & IS_EMPTY) return nullptr;
  // The record keeps the used box: an index past its bounds needs a new one.
  const int32_t b0 = Dbm_dim(row, 0), b1 = Dbm_dim(row, 1), b2 = Dbm_dim(row, 2);
  if (i0 >= b0 || i1 >= b1 || i2 >= b2) return nullptr;
  const int32_t lin = (i0 * b1 + i1) * b2 + i2;
  return Db_loc_ptr(static_cast<uint32_t>(Dbm_addr(row) + lin * es), static_cast<uint32_t>(es));
}

}  // namespace

bool Db_short_store_heap(const db_quick* q, int32_t e, int32_t i0, int32_t i1, int32_t i2,
                         int32_t value) {
  const int32_t row = q->pidx;
  const int kind = (q->tag >> QK_LOAD_SHIFT) & 3;
  const int lw = Db_quick_log2(kind);
  uint8_t* home = db_image + q->storage + (static_cast<uint32_t>(e) << lw);
  uint8_t* copy = home;  // no heap copy in use: the home alone
  if (dbparm.bNewDB && row < dbparm.count && (Dbm_is(row) & IS_HEAP)) {
    // No lock: nothing between finding the copy and the two stores lets
    // another task run, and the map is not changed here. A copy that needs
    // a new record (or whose stored width differs) is the engine's, under
    // the journal.
    if (Dbm_esize(row) != 1 << lw) return false;
    copy = heap_elem_plain(row, i0, i1, i2, e);
    if (!copy) return false;
  }
  // The same bytes in the RAM home and the heap copy.
  Db_quick_put_at(home, kind, value);
  Db_quick_put_at(copy, kind, value);
  Db_quick_count_change(q);
  return true;
}

int Db_heap_put(elem_access* ea) {
  if (!dbparm.bNewDB) return DB_AOK;
  const int32_t row = ea->pidx;
  if (row >= dbparm.count || !(Dbm_is(row) & IS_HEAP)) return DB_AOK;
  const parm_def& d = parm_defs[row];
  // The element size comes from the stored map: a damaged one of 0 can
  // place no element (and would divide by zero below).
  if (Dbm_esize(row) <= 0) {
    Log_printf("DB Heap: %d has no element size, put refused\n", d.pnum);
    return DB_DB;
  }
  Db_lock();
  uint8_t* at = heap_elem(ea->idx, ea->elem, row);
  const bool eachrow = Dbm_is(row) & IS_EACHROW;
  const int32_t need = eachrow ? dbparm.size[row] : dbparm.full[row];
  if (!at && dbparm.free_size < need) {
    Db_heap_compact();
    at = heap_elem(ea->idx, ea->elem, row);
  }
  if (!at && dbparm.free_size < need) {
    Db_unlock();
    Log_printf("DB Heap FULL!  Could not put %d (size=%d)\n", d.pnum, need);
    return DB_BYTES;
  }
  uint8_t* home = db_image + d.storage;
  uint8_t* rec = at ? nullptr : Db_loc_ptr(dbparm.free_addr, static_cast<uint32_t>(need));
  if (!at && !rec) {
    // A damaged map: its free space lies outside battery memory.
    Db_unlock();
    Log_printf("DB Heap: free space at %u lies outside the heap, put of %d refused\n",
               static_cast<unsigned>(dbparm.free_addr), d.pnum);
    return DB_DB;
  }
  if (at) {
    std::memcpy(at, ea->store_src, static_cast<size_t>(elem_width(d)));
  } else {
    const uint32_t loc = dbparm.free_addr;
    if (eachrow) {
      const int32_t r = ea->idx[0];
      std::memcpy(rec, home + static_cast<size_t>(r) * need, static_cast<size_t>(need));
      Dbm_set_is(row, Dbm_is(row) & ~IS_EMPTY);
      Db_heap_account(row, loc, r, 1, 1);
      Dbm_set_row_ptr(row, r, loc);
    } else {
      std::memcpy(rec, home, static_cast<size_t>(need));
      Sram_set_u8(ATOM_S, 0);
      Sram_set_u16(ATOM_P, static_cast<uint16_t>(row));
      Sram_set_u16(ATOM_R, 0);
      for (int k = 0; k < 3; ++k)
        Sram_set_u16(ATOM_DIMS + 2 * k,
                     static_cast<uint16_t>(k < d.ndims ? dim_defs[d.dims[k]].bound : 1));
      Sram_set_u32(ATOM_A, loc);
      Sram_set_u8(ATOM_U, 1);
      Db_heap_apply_pending();
    }
  }
  Db_unlock();
  return DB_AOK;
}

int Db_flash_put(elem_access* ea) {
  if (!dbparm.bNewDB || ea->pidx >= dbparm.count || !(Dbm_is(ea->pidx) & IS_FLASH)) return DB_AOK;
  const parm_def& d = parm_defs[ea->pidx];
  const int64_t fmem_off = static_cast<int64_t>(DB_FMEM_LOC) - DB_SMEM_LOC;
  const int w = elem_width(d);
  const int64_t offset =
      static_cast<int64_t>(d.storage) - fmem_off + static_cast<int64_t>(d.esize) * ea->elem;
  if (offset < 0 || offset + w > dbparm.fm_db_size) return DB_AOK;
  Db_lock();
  if (Dbm_is(ea->pidx) & IS_EMPTY) {
    // Not in the flash image yet: the whole parameter is journalled first.
    Fmem_mark_dirty(ea->pidx);
    Fmem_journal_add(ea->pidx, true);
    Dbm_set_is(ea->pidx, Dbm_is(ea->pidx) & ~IS_EMPTY);
  } else {
    Fmem_mark_range(offset, 1);
    Fmem_mark_range(offset + w - 1, 1);
  }
  Fmem_journal_note(ea->store_src, static_cast<uint32_t>(offset), static_cast<uint32_t>(w), true);
  Db_unlock();
  return DB_AOK;
}
