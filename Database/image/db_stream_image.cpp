// The stored image as the block stream sees it: which rows it holds, where
// each row's values are, what a load does to the image before and after, and
// the image restore of load mode 5 with its relocation.
#include <cstring>
#include <initializer_list>

#include "Database/engine/db.h"
#include "Database/engine/db_fmem.h"
#include "Database/engine/db_heap.h"
#include "Database/engine/dict.h"
#include "Database/engine/index_codes.h"
#include "Database/engine/sram.h"
#include "Database/image/db_files.h"
#include "Database/image/db_image.h"
#include "Database/image/db_startup.h"
#include "Database/image/db_stream_int.h"
#include "Database/pnums.h"
#include "flash/fmem.h"
#include "slib/db_ready.h"
#include "slib/tasks.h"
#include "slib/util.h"

namespace {

// Image rows by parameter number during the second pass of a restore.
int16_t row_of_pnum[PNUM_LAST - PNUM_FIRST + 1];

// The attribute arrays, in the order an image stores them from parm_number on.
constexpr int32_t kAttribute[] = {parm_number, parm_dim1,  parm_dim2,     parm_dim3,
                                  parm_is,     parm_esize, parm_eachaddr, parm_dbfcache};

// The first pass takes only these parameters and the second refuses them, so the memory map built
// in the first pass is not overwritten by its own rows when the stream is read again.
bool Is_attribute(int32_t pnum) {
  return pnum == parm_addr || pnum == parm_count_pnum ||
         (pnum >= parm_number && pnum <= parm_dbfcache);
}

// Rounds up to a multiple of 4: 1021 gives 1024, 1024 stays. The sum is formed in 64 bits and then
// cut to 32.
uint32_t Round4(uint64_t v) { return static_cast<uint32_t>((v + 3) & ~uint64_t{3}); }

// Fault of a restore: an address or size outside the image.
bool Outside(db_stream* s) {
  if (!s->fault) s->fault = DB_LDFMT;
  return false;
}

// Places the current stream parameter at location loc, elements of size
// bytes; false (and the fault) when it does not fit the image.
bool Place(db_stream* s, uint32_t loc, int32_t size) {
  // The product is taken in 64 bits, so a large element count cannot wrap round to a small size
  // that would seem to fit.
  const uint64_t bytes = static_cast<uint64_t>(s->elems_total) * static_cast<uint32_t>(size);
  uint8_t* p = bytes <= 0xFFFFFFFFu ? Db_loc_ptr(loc, static_cast<uint32_t>(bytes)) : nullptr;
  if (!p) return Outside(s);
  s->value = p;
  s->store_esize = size;
  return true;
}

// First pass: the attribute arrays, each where the image stores it, moved by
// the relocation; each sets its pointer of the memory map.
bool Resolve_attribute(db_stream* s) {
  // The arrays must arrive in the order parm_addr, parm_count_pnum, parm_number, parm_dim1, then
  // the rest, because each is located through the ones before it. The pointers cleared by
  // Stream_header_reset let the checks below turn a wrong order into a fault.
  const int32_t pnum = s->pnum_acc;
  if (pnum == parm_addr) {
    if (!Place(s, DB_SMEM_LOC, 4)) return false;
    dbparm.addr = s->value;
    s->img_addr_rows = s->elems_total;
    return true;
  }
  // Addresses 0 and 1 are read below, for the relocation and the place of the count, so at least
  // two must be there.
  if (!dbparm.addr || s->img_addr_rows < 2) return Outside(s);
  if (pnum == parm_count_pnum) {
    // Row 0 holds the address the table had when it was saved; its distance from DB_SMEM_LOC moves
    // everything else. If row 0 says 1000 and DB_SMEM_LOC were 1400, the relocation is 400 and a
    // count saved at 1200 is now at 1600.
    s->relocation = static_cast<int32_t>(DB_SMEM_LOC - static_cast<uint32_t>(Dbm_addr(0)));
    s->img_count_loc = static_cast<uint32_t>(Dbm_addr(1) + s->relocation);
    return s->elems_total == 1 && Place(s, s->img_count_loc, 2);
  }
  if (!s->img_count_loc) return Outside(s);
  // The count is stored low byte first: bytes 44 and 1 give 300. It may not exceed the addresses
  // received, since a row number indexes that table too.
  const uint8_t* count = Db_loc_ptr(s->img_count_loc, 2);
  dbparm.count = static_cast<uint16_t>(count[0] | count[1] << 8);
  if (dbparm.count > DB_MAX_ROWS || dbparm.count > s->img_addr_rows) return Outside(s);
  if (pnum == parm_number) {
    // Held behind parm_count until its own row is known.
    if (s->elems_total < dbparm.count || !Place(s, s->img_count_loc + 2, 2)) return Outside(s);
    dbparm.number = s->value;
    return true;
  }
  // All numbers have been read by now, so the row of parm_number can be searched for and the array
  // moved from behind the count to its own home. The two places may overlap, hence memmove.
  if (pnum == parm_dim1) {
    if (!dbparm.number) return Outside(s);
    int32_t row = 0;
    while (row < dbparm.count && Dbm_number(row) != parm_number) ++row;
    // The eight attribute arrays lie in consecutive rows, so the last is row + 7. With parm_number
    // in row 2 the count must be at least 10.
    if (row + 7 >= dbparm.count) return Outside(s);
    Sram_set_parm_pidx(row);
    const uint32_t loc = static_cast<uint32_t>(Dbm_addr(row) + s->relocation);
    uint8_t* home = Db_loc_ptr(loc, 2u * dbparm.count);
    if (!home) return Outside(s);
    std::memmove(home, dbparm.number, 2u * dbparm.count);
    dbparm.number = home;
  }
  // The row was set in the parm_dim1 step; checking that it still holds parm_number catches a
  // stream in which that step did not take place.
  const int32_t row0 = Sram_parm_pidx();
  if (!dbparm.number || row0 + 7 >= dbparm.count || Dbm_number(row0) != parm_number)
    return Outside(s);
  // Entry 0, parm_number, was dealt with above. The search has no bound of its own: a number that
  // Is_attribute lets through must be in kAttribute, so extend both together, and sizes below with
  // them.
  int k = 1;
  while (kAttribute[k] != pnum) ++k;
  static const int32_t sizes[] = {2, 2, 2, 2, 1, 1, 4, 1};
  const uint32_t loc = static_cast<uint32_t>(Dbm_addr(row0 + k) + s->relocation);
  if (!Place(s, loc, sizes[k])) return false;
  switch (pnum) {
    case parm_dim1: dbparm.dim1 = s->value; break;
    case parm_dim2: dbparm.dim2 = s->value; break;
    case parm_dim3: dbparm.dim3 = s->value; break;
    case parm_is: dbparm.is = s->value; break;
    case parm_esize: dbparm.esize = s->value; break;
    case parm_eachaddr:
      dbparm.eachaddr = s->value;
      dbparm.eachaddr_loc = loc;
      dbparm.eachaddr_slots = s->elems_total;
      break;
    // Only parm_dbfcache gets here; the map keeps its location and no pointer.
    default: dbparm.dbfcache_loc = loc; break;
  }
  return true;
}

// Second pass: a parameter at its stored place in the image.
bool Resolve_stored(db_stream* s) {
  // False without a fault means the parameter has no stored place in this image; false through
  // Outside ends in a fault. Addresses are used as they stand, because Image_relocate has already
  // moved them.
  const int32_t pnum = s->pnum_acc;
  if (Is_attribute(pnum) || pnum < PNUM_FIRST || pnum > PNUM_LAST) return false;
  const int32_t row = row_of_pnum[pnum - PNUM_FIRST];
  if (row < 0) return false;
  const uint8_t is = Dbm_is(row);
  if (is & (IS_NOSTORE | IS_EMPTY)) return false;
  const int32_t esize = Dbm_esize(row);
  if (esize < 1) return Outside(s);
  if (!(is & IS_EACHROW)) return Place(s, static_cast<uint32_t>(Dbm_addr(row)), esize);
  // Here the row's address leads to a table of 32-bit locations, one for each first index, with
  // per elements behind each. The stream may carry fewer than rows * per elements but not more.
  const int32_t rows = Dbm_dim(row, 0), per = Dbm_dim(row, 1);
  const uint8_t* table = Db_loc_ptr(static_cast<uint32_t>(Dbm_addr(row)), 4u * rows);
  if (!table || s->elems_total > rows * per) return Outside(s);
  for (int32_t r = 0; r < rows; ++r) {
    // Every row is checked before any value is stored. A zero location marks a row without storage
    // and is let through.
    const uint32_t p = static_cast<uint32_t>(Le_get(table + 4 * r, 4, false));
    if (p && !Db_loc_ptr(p, static_cast<uint32_t>(per * esize))) return Outside(s);
  }
  s->row_table = table;
  s->rows = rows;
  s->row_elems = per;
  s->store_esize = esize;
  return true;
}

// Zero means no location and must stay zero. The sum is unsigned, so a negative move works by
// wrapping: 8192 moved by -256 gives 7936.
void Move(uint8_t* p, int32_t by) {
  const uint32_t v = static_cast<uint32_t>(Le_get(p, 4, false));
  if (v) Le_put(p, 4, static_cast<int32_t>(v + static_cast<uint32_t>(by)));
}

}  // namespace

bool Image_usable() { return dbparm.count != 0; }
bool Image_map_built() { return dbparm.bNewDB != 0; }
int32_t Image_rows() { return dbparm.count; }
int32_t Image_row_pnum(int32_t row) { return row >= 0 && row < dbparm.count ? Dbm_number(row) : 0; }
bool Image_row_empty(int32_t row) {
  return row < 0 || row >= dbparm.count || (Dbm_is(row) & IS_EMPTY);
}
uint8_t Image_scheme() { return Sram_db_scheme(); }

// The entry for pidx lies one further on in quik_prl. The mask keeps the low 16 bits, so the
// result is never negative.
int32_t Image_prl(int32_t pidx) { return Db_raw_get(quik_prl, pidx + 1) & 0xFFFF; }

bool Image_read_text(int32_t pnum, char* out, int size) {
  const parm_def* d = Db_parm_def(pnum);
  uint8_t elem[64] = {};
  if (!d || d->dtype != DT_STRING || size < 1 || d->esize > static_cast<int>(sizeof elem) - 1 ||
      Db_image_read(elem, pnum, 0, d->esize) == elem)
    return false;
  // The last byte copied is overwritten by the terminator: a 20-byte element read into 8 bytes
  // gives at most 7 characters.
  const int n = d->esize < size ? d->esize : size;
  std::memcpy(out, elem, static_cast<size_t>(n));
  out[n - 1] = 0;
  return true;
}

uint8_t* Image_at(uint32_t location, uint32_t size) { return Db_loc_ptr(location, size); }

bool Image_source(int32_t row, int32_t pidx, stream_src* out) {
  if (row < 0 || row >= dbparm.count || pidx < 0 || pidx >= parm_count) return false;
  std::memset(out, 0, sizeof *out);
  const uint8_t is = Dbm_is(row);
  out->dtype = is & IS_DTYPE;
  out->esize = Dbm_esize(row);
  // An empty row yields only its type and element size; bounds and ndims stay 0.
  if (is & IS_EMPTY) {
    out->empty = 1;
    return true;
  }
  for (int k = 0; k < 3; ++k) out->bounds[k] = Dbm_dim(row, k);
  if (is & IS_NOSTORE) {
    // Runtime rows live in the dictionary's home, in its shape.
    const parm_def& d = parm_defs[pidx];
    for (int k = 0; k < 3; ++k) out->bounds[k] = k < d.ndims ? dim_defs[d.dims[k]].bound : 1;
    out->esize = d.esize;
    out->dtype = d.dtype;
    out->value = Db_elem_ptr(&d, 0);
  } else if (is & IS_EACHROW) {
    // Row storage is always reported as two dimensions, even with bounds of 1, and value stays
    // null because elements are reached through the table.
    out->bounds[2] = 1;
    out->row_table = Db_loc_ptr(static_cast<uint32_t>(Dbm_addr(row)),
                                4u * static_cast<uint32_t>(out->bounds[0]));
    out->ndims = 2;
    if (!out->row_table) out->empty = 1;
    return true;
  } else {
    // The first factor is widened, so the whole product is 64-bit. A size or place outside the
    // image makes the source empty instead of failing the call.
    const uint64_t size =
        static_cast<uint64_t>(out->esize) * out->bounds[0] * out->bounds[1] * out->bounds[2];
    out->value = size <= 0xFFFFFFFFu
                     ? Db_loc_ptr(static_cast<uint32_t>(Dbm_addr(row)), static_cast<uint32_t>(size))
                     : nullptr;
    if (!out->value) out->empty = 1;
  }
  // The last index with a bound of 2 or more decides: 5,1,1 gives 1 dimension, 1,4,1 gives 2 and
  // 1,1,1 gives 0.
  out->ndims = out->bounds[2] >= 2 ? 3 : out->bounds[1] >= 2 ? 2 : out->bounds[0] >= 2 ? 1 : 0;
  return true;
}

void Stream_header_reset(db_stream* s) {
  const int mode = s->load_mode;
  // The second pass of a restore must keep the header and map that the first pass built.
  if (mode == LOAD_STAMPED || mode == LOAD_LOADABLE || (mode == LOAD_IMAGE && s->image_pass))
    return;
  const db_header_src src = {mode, s->version, s->version_code, s->scheme};
  Db_init_header(&src, true);
  if (mode == LOAD_IMAGE) std::memset(&dbparm, 0, sizeof dbparm);
}

bool Image_resolve(db_stream* s) {
  if (!s->image_pass) return Is_attribute(s->pnum_acc) && Resolve_attribute(s);
  return Resolve_stored(s);
}

bool Image_relocate(db_stream* s) {
  const int32_t count = dbparm.count;
  // Ten rows are the least a map can have: addresses, count and the eight attribute arrays.
  if (count < 10 || count < Sram_parm_pidx() + 8 || !dbparm.addr || !dbparm.number ||
      !dbparm.dim1 || !dbparm.dim2 || !dbparm.dim3 || !dbparm.is || !dbparm.esize)
    return false;
  const int32_t by = s->relocation;
  uint64_t flash_end = 0;
  // For lower versions the stored addresses are left unmoved and flash_end stays 0.
  if (s->version >= 2080) {
    for (int32_t r = 0; r < count; ++r) {
      const uint8_t is = Dbm_is(r);
      const uint32_t a = static_cast<uint32_t>(Dbm_addr(r));
      if ((is & IS_NOSTORE) || a == 0) continue;
      if ((is & IS_HEAP) && !(is & IS_EACHROW) && (is & IS_EMPTY)) continue;
      Dbm_set_addr(r, static_cast<int32_t>(a + static_cast<uint32_t>(by)));
      if (is & IS_FLASH) {
        // The variable a still holds the address from before the move, so the relocation is added
        // again here.
        const uint64_t end =
            static_cast<uint64_t>(a + static_cast<uint32_t>(by)) +
            static_cast<uint64_t>(Dbm_esize(r)) * Dbm_dim(r, 0) * Dbm_dim(r, 1) * Dbm_dim(r, 2);
        if (end > flash_end) flash_end = end;
      }
    }
    // These slots hold locations themselves and need the same move as the row addresses; at most
    // 300 are touched.
    const int32_t slots = dbparm.eachaddr_slots < 300 ? dbparm.eachaddr_slots : 300;
    for (int32_t i = 0; dbparm.eachaddr && i < slots; ++i) Move(dbparm.eachaddr + 4 * i, by);
    if (Sram_u8(ATOM_U) != 0)
      for (uint32_t off : {static_cast<uint32_t>(ATOM_A), static_cast<uint32_t>(ATOM_DST),
                           static_cast<uint32_t>(ATOM_SRC), static_cast<uint32_t>(ATOM_NEXT_DST),
                           static_cast<uint32_t>(ATOM_NEXT_SRC)})
        Move(Sram() + off, by);
  }
  // The last row is taken to end the stored data. At address 1000, with 3-byte elements and bounds
  // 7,1,1, it ends at 1021, so data_end is 1024.
  const int32_t last = count - 1;
  const uint32_t data_end = Round4(static_cast<uint64_t>(static_cast<uint32_t>(Dbm_addr(last))) +
                                   static_cast<uint64_t>(Dbm_esize(last)) * Dbm_dim(last, 0) *
                                       Dbm_dim(last, 1) * Dbm_dim(last, 2));
  Sram_set_u32(SRAM_DBHEAP, data_end);
  if (Sram_flash_db() != 0) {
    // The flash part is measured from DB_FMEM_LOC to the highest end found above, and the heap
    // starts behind it: data_end 1024 and a flash size of 1004 put the heap at 2028.
    const uint32_t flash_size = flash_end > DB_FMEM_LOC ? Round4(flash_end - DB_FMEM_LOC) : 0;
    Sram_set_u32(SRAM_FLASH_DB, data_end);
    Sram_set_u32(SRAM_DBHEAP, data_end + flash_size);
  }
  // An image that does not pass its check after the move is not restored.
  Db_check_image();
  if (!dbparm.count) {
    s->fault = DB_LDFMT;
    return false;
  }
  // Rows by number for the parameters that follow.
  std::memset(row_of_pnum, 0xFF, sizeof row_of_pnum);
  // Going downwards lets the lowest row win when a number occurs twice. Numbers not found keep -1
  // from the fill, which Resolve_stored takes as absent.
  for (int32_t r = dbparm.count - 1; r >= 0; --r) {
    const int32_t p = Dbm_number(r);
    if (p >= PNUM_FIRST && p <= PNUM_LAST) row_of_pnum[p - PNUM_FIRST] = static_cast<int16_t>(r);
  }
  return true;
}

int Stream_end_processing(db_stream* s) {
  const int mode = s->load_mode;
  int result = DB_AOK;
  if (mode == LOAD_IMAGE) {
    // The restore filled the working copy in memory; this writes it through to flash.
    if (dbparm.fm_db_size > 0)
      if (const uint8_t* work = Db_loc_ptr(DB_FMEM_LOC, static_cast<uint32_t>(dbparm.fm_db_size)))
        Fmem_put(work, 0, static_cast<uint32_t>(dbparm.fm_db_size));
    return result;
  }
  // A whole load brings the per-row arrays to this program's rows; once that
  // is done the image is as sound as it was before.
  if (mode == LOAD_BACKUP || mode == LOAD_ALL) {
    const uint32_t signature = Sram_signature();
    Db_remap_param_arrays(mode == LOAD_BACKUP ? "RV" : "", true);
    Sram_set_signature(signature);
  }
  if ((mode == LOAD_BACKUP || mode == LOAD_LOADABLE) && Is_role_unit())
    for (int32_t p = 0; p < parm_count && p < STREAM_MAX_ROWS; ++p)
      if (db_load_marks[p]) Db_count_change(parm_defs[p].pnum);
  if (mode == LOAD_STAMPED) return result;
  // The map must exist before the loop, which reads rows by dictionary index and so relies on
  // image rows and dictionary being in the same order.
  if (!ok_to_access_db) Db_build_memory_map();
  for (int32_t p = 0; p < parm_count && p < STREAM_MAX_ROWS; ++p) {
    const parm_def& d = parm_defs[p];
    if (!(d.flags_b & (FB_HEAP | FB_FLASH))) continue;
    // A loadable going into a running database touches only the parameters it carried; otherwise
    // every heap and flash parameter is gone through.
    if (mode == LOAD_LOADABLE && ok_to_access_db && !db_load_marks[p]) continue;
    if (d.flags_b & FB_HEAP) {
      // A failure does not stop the loop, and later successes do not clear it.
      if (Db_heap_post(p) != DB_AOK) result = DB_BYTES;
      continue;
    }
    int32_t bounds[3] = {1, 1, 1};
    const uint8_t is = Dbm_is(p);
    if (Db_heap_is_default(bounds, 0, p)) {
      Dbm_set_is(p, is | IS_EMPTY);
    } else {
      Fmem_mark_dirty(p);
      // The journal entry is added only when a row goes from empty to filled, and before the flag
      // is cleared.
      if (is & IS_EMPTY) {
        Fmem_journal_add(p, ok_to_access_db != 0);
        Dbm_set_is(p, static_cast<uint8_t>(is & ~IS_EMPTY));
      }
    }
  }
  Fmem_post(ok_to_access_db != 0);
  return result;
}

void Db_set_load_info(const char* name, const char* description) {
  // Str_copy_mb fills each field to its end with NULs.
  Str_copy_mb(reinterpret_cast<char*>(Sram() + SRAM_LDFNAME), name ? name : "", 8);
  Str_copy_mb(reinterpret_cast<char*>(Sram() + SRAM_LDFDESC), description ? description : "", 30);
}

// The battery memory, the flash working copy, the homes of every value and
// the memory map.
size_t Db_snapshot_size() { return 256 + db_image_size + sizeof dbparm; }

// The buffer must hold Db_snapshot_size() bytes. The map copied behind the region contains host
// pointers, so a snapshot is good only within the run that took it.
void Db_snapshot_take(uint8_t* out) {
  std::memcpy(out, db_region, 256 + db_image_size);
  std::memcpy(out + 256 + db_image_size, &dbparm, sizeof dbparm);
}

// db_image_size must be what it was when the snapshot was taken, since it gives the place of the
// map in the buffer.
void Db_snapshot_restore(const uint8_t* in) {
  std::memcpy(db_region, in, 256 + db_image_size);
  std::memcpy(&dbparm, in + 256 + db_image_size, sizeof dbparm);
}
