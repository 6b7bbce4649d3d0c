// The building of the memory map over the stored attribute arrays, and the
// header initialisation.
#include <bit>
#include <cstring>

#include "Database/engine/db_heap.h"
#include "Database/engine/index_codes.h"
#include "Database/engine/sram.h"
#include "Database/image/db_image.h"
#include "Database/pnums.h"
#include "flash/fmem.h"
#include "slib/tasks.h"

namespace {

// The place comes from the dictionary and not from the stored addresses, so it is right only for
// an image that matches the program. pnum must be in the dictionary.
uint8_t* own_array(int32_t pnum) { return db_image + parm_defs[Db_pidx(pnum)].storage; }

// Dimensions a parameter does not have count as 1, so they drop out of size and index products.
int32_t dict_bound(const parm_def& d, int k) { return k < d.ndims ? dim_defs[d.dims[k]].bound : 1; }

}  // namespace

void Db_scan_fcache(bool full) {
  uint8_t* start = nullptr;
  uint8_t* limit = nullptr;
  const int32_t pidx = Sram_parm_pidx();
  if (full) dbparm.dbfcache_loc = Db_loc(parm_defs[Db_pidx(parm_dbfcache)].storage);
  const uint32_t loc = dbparm.dbfcache_loc;
  if (loc != 0) {
    // The stored size is the bound of parm_dbfcache: row parm_pidx + 7.
    int32_t len = DB_FCACHE_SIZE;
    // Without full the length is the stored one, usable only once the dimension array is set and
    // the row is plausible. Otherwise it is 0, both bounds stay null and the journal is set to
    // none.
    if (!full) len = (dbparm.dim1 && pidx >= 2 && pidx <= 3500) ? Dbm_dim(pidx + 7, 0) : 0;
    if (len > 0) {
      start = Db_loc_ptr(loc, static_cast<uint32_t>(len));
      if (start) limit = start + len;
    }
  }
  Db_lock();
  Fmem_set_journal(start, limit);
  Db_unlock();
}

// Starts from a cleared dbparm and replaces whatever Db_check_image left there. Afterwards a row
// number and a dictionary index are the same thing, which Db_fix_values and Db_image_find rely on.
void Db_build_memory_map() {
  Db_lock();
  std::memset(&dbparm, 0, sizeof dbparm);
  dbparm.smem_db = DB_SMEM_LOC;
  dbparm.fmem_db = DB_FMEM_LOC;
  dbparm.addr = own_array(parm_addr);
  dbparm.number = own_array(parm_number);
  dbparm.dim1 = own_array(parm_dim1);
  dbparm.dim2 = own_array(parm_dim2);
  dbparm.dim3 = own_array(parm_dim3);
  dbparm.is = own_array(parm_is);
  dbparm.esize = own_array(parm_esize);
  dbparm.eachaddr = own_array(parm_eachaddr);
  dbparm.eachaddr_loc = Db_loc(parm_defs[Db_pidx(parm_eachaddr)].storage);
  dbparm.eachaddr_slots = static_cast<int32_t>(Db_parm_elems(parm_defs[Db_pidx(parm_eachaddr)]));
  uint16_t stored16;
  std::memcpy(&stored16, own_array(parm_count_pnum), 2);
  const int32_t stored = stored16;
  // Held to the dictionary size, because the loop below indexes parm_defs and the rows together.
  dbparm.count = static_cast<uint16_t>(stored < parm_count ? stored : parm_count);
  Db_scan_fcache(true);
  // Flash rows of this program's layout take the working copy's first bytes.
  dbparm.fm_db_size = static_cast<int32_t>((db_flash_size + 3) & ~3u);
  dbparm.f_sect_cnt = (dbparm.fm_db_size + 1023) / 1024;
  dbparm.heap_end = DB_SMEM_LOC - 256 + static_cast<uint32_t>(Sram_size());
  if (dbparm.heap_end > DB_IMAGE_END || Sram_size() <= 0) dbparm.heap_end = DB_IMAGE_END;
  const uint32_t dbheap = Sram_dbheap();
  uint32_t mark = dbheap;
  int64_t used = 0;
  // mark follows the highest end in use and used sums the bytes. With a heap from 1000 to 2000, 40
  // bytes at 1000 and 20 at 1100 give mark 1120 and used 60: free_size is 880, while free_tot is
  // 940 because it includes the gap.
  auto account = [&](uint32_t loc, int32_t bytes) {
    used += bytes;
    if (loc >= mark) mark = loc + static_cast<uint32_t>(bytes);
  };
  for (int i = 0; i < parm_count; ++i) {
    const parm_def& d = parm_defs[i];
    dbparm.full[i] = static_cast<int32_t>(d.esize * Db_parm_elems(d));
    dbparm.dflt[i] = d.dflt;
    // Dictionary entries beyond the stored count have no row to read, so they are taken as having
    // no storage.
    const uint8_t is = i < dbparm.count ? Dbm_is(i) : IS_NOSTORE;
    if (!(is & IS_HEAP)) {
      dbparm.size[i] = dbparm.full[i];
    } else if (is & IS_EACHROW) {
      // The size of one record. Only rows with a record add to the heap use.
      dbparm.size[i] = d.esize * dict_bound(d, 1);
      for (int r = 0; r < Dbm_dim(i, 0); ++r)
        if (const uint32_t p = Dbm_row_ptr(i, r)) account(p, dbparm.size[i]);
    } else if (is & IS_EMPTY) {
      dbparm.size[i] = 0;
    } else {
      // Uses the stored bounds, since a heap block may be smaller than the dictionary allows.
      dbparm.size[i] = Dbm_esize(i) * Dbm_dim(i, 0) * Dbm_dim(i, 1) * Dbm_dim(i, 2);
      account(static_cast<uint32_t>(Dbm_addr(i)), dbparm.size[i]);
    }
  }
  dbparm.free_addr = mark;
  dbparm.free_size = static_cast<int32_t>(static_cast<int64_t>(dbparm.heap_end) - mark);
  // A mark past the heap end would give a negative size, so the free block is then empty and sits
  // at the end.
  if (dbparm.free_size < 0) {
    dbparm.free_addr = dbparm.heap_end;
    dbparm.free_size = 0;
  }
  const int64_t tot = static_cast<int64_t>(dbparm.heap_end) - dbheap - used;
  dbparm.free_tot = tot > 0 ? static_cast<int32_t>(tot) : 0;
  Fmem_set_working(db_image + (DB_FMEM_LOC - DB_SMEM_LOC),
                   static_cast<uint32_t>(dbparm.fm_db_size));
  const uint32_t flash_db = Sram_flash_db();
  Fmem_set_persistent(flash_db ? Db_loc_ptr(flash_db, static_cast<uint32_t>(dbparm.fm_db_size))
                               : nullptr);
  Db_install_image_hooks();
  // Tells Db_image_find to use the dictionary index instead of searching the stored numbers.
  dbparm.bNewDB = 1;
  Db_unlock();
}

void Db_init_header(const db_header_src* src, bool full) {
  Sram_set_u32(SRAM_HDR_SIZE, 256);
  Sram_set_u32(SRAM_UNUSED, 0);
  // With both locations equal, the flash copy in battery memory has no length and the heap starts
  // at its first possible place.
  if (full) {
    std::memset(Sram() + SRAM_ATOMIC, 0, ATOM_END - SRAM_ATOMIC);
    Fmem_clear_dirty();
    Sram_set_u32(SRAM_FLASH_DB, Db_heap_start_loc());
    Sram_set_u32(SRAM_DBHEAP, Db_heap_start_loc());
  }
  const int mode = src ? src->mode : -1;
  // A stream of one object brings its own versions, and parm_pidx is left as it was. In other
  // cases the header takes the program's version and attribute row.
  if (mode == 5) {
    Sram_set_version(src->version);
    Sram_set_u32(SRAM_VER_EXT, static_cast<uint32_t>(src->ver_ext));
    Sram_set_db_scheme(src->db_scheme);
  } else {
    db_version v;
    Db_version_decode(&v, DB_VERSION, -1);
    Sram_set_version(DB_VERSION);
    Sram_set_u32(SRAM_VER_EXT, static_cast<uint32_t>(v.full));
    Sram_set_db_scheme(0);
    Sram_set_parm_pidx(Db_pidx(parm_number));
  }
  // Modes 0 to 2 leave before the signature is written, so the image is not declared valid here.
  if (mode >= 0 && mode <= 2) return;
  Sram_set_signature(DB_SIG_VALID);
  // Only a unit started without a stream keeps these texts.
  if (src || !Is_role_unit()) {
    Sram_set_text(SRAM_RESERVED_TEXT, 41, "");
    Sram_set_text(SRAM_BOOTUP_MSG, 36, "");
    Sram_set_text(SRAM_PREV_MSG, 36, "");
  }
  if (full) {
    Sram_set_text(SRAM_LDFNAME, 9, "");
    Sram_set_text(SRAM_LDFDESC, 31, "");
  }
}

void Db_init_change_stamps() {
  // Stamps that are already set stay untouched. A stamped parameter at 0 gets the current level,
  // and one without FB_STAMP is cleared. The arrays count from 1, so dictionary entry 0 uses
  // element 1.
  const int32_t level = Db_raw_get(quik_rl_QX);
  for (int i = 0; i < parm_count; ++i) {
    const int32_t prl = Db_raw_get(quik_prl, i + 1);
    if ((parm_defs[i].flags_b & FB_STAMP) && prl == 0) {
      Db_raw_put(quik_prl, level, i + 1);
      Db_raw_put(quik_prc, 1, i + 1);
    } else if (!(parm_defs[i].flags_b & FB_STAMP) && prl != 0) {
      Db_raw_put(quik_prl, 0, i + 1);
      Db_raw_put(quik_prc, 0, i + 1);
    }
  }
}

void Db_load_flash_area() {
  if (dbparm.fm_db_size == 0) return;
  Db_lock();
  uint8_t* work = db_image + (DB_FMEM_LOC - DB_SMEM_LOC);
  // Rows skipped below then read as zero and not as old contents.
  std::memset(work, 0, static_cast<size_t>(dbparm.fm_db_size));
  for (int r = 0; r < dbparm.count; ++r) {
    const uint8_t is = Dbm_is(r);
    if (!(is & IS_FLASH) || (is & IS_EMPTY)) continue;
    const int64_t rel = static_cast<int64_t>(static_cast<uint32_t>(Dbm_addr(r))) - dbparm.fmem_db;
    // The same offset serves the source and the working copy, so a row outside the area is skipped
    // before any copy.
    if (rel < 0 || rel + dbparm.size[r] > dbparm.fm_db_size) continue;
    Fmem_get(work + rel, static_cast<uint32_t>(rel), static_cast<uint32_t>(dbparm.size[r]));
  }
  // Must follow the copy: replayed first, the journalled changes would be overwritten by the older
  // persistent values.
  Fmem_journal_scan(true);
  Db_unlock();
}

int32_t Db_image_find(int32_t pnum) {
  // Otherwise a linear search that relies on ascending numbers. A miss returns -1 - r, where r is
  // the insert position: looking for 1002 among 1000, 1001 and 1003 gives -3.
  if (dbparm.bNewDB) return Db_pidx(pnum);
  int32_t r = 0;
  while (r < dbparm.count && Dbm_number(r) < pnum) ++r;
  if (r < dbparm.count && Dbm_number(r) == pnum) return r;
  return -1 - r;
}

const void* Db_image_read(void* dest, int32_t pnum, int32_t elem, int32_t esize) {
  // Goes from the end, so the last row with the number decides. A row of another class or element
  // size, or an element outside the row, leaves dest as the caller filled it.
  for (int r = dbparm.count - 1; r >= 0; --r) {
    if (Dbm_number(r) != pnum) continue;
    const uint8_t is = Dbm_is(r);
    if ((is & (IS_EACHROW | IS_HEAP | IS_FLASH | IS_NOSTORE)) || Dbm_esize(r) != esize ||
        elem < 0 || static_cast<int64_t>(elem + 1) * esize > dbparm.full[r])
      return dest;
    const uint8_t* src =
        Db_loc_ptr(static_cast<uint32_t>(Dbm_addr(r)) + static_cast<uint32_t>(elem * esize),
                   static_cast<uint32_t>(esize));
    if (!src) return dest;
    std::memcpy(dest, src, static_cast<size_t>(esize));
    return src;
  }
  return dest;
}

void Db_mark_staged() { Sram_set_signature(DB_SIG_STAGED); }

uint8_t* Db_image_elem_addr(int32_t pidx, int32_t row, uint32_t loc) {
  if (pidx < 0 || pidx >= parm_count || row < 0 || row >= dbparm.count || loc == 0 ||
      !dbparm.number)
    return nullptr;
  const uint8_t is = Dbm_is(row);
  const uint32_t base = static_cast<uint32_t>(Dbm_addr(row));
  if ((is & IS_EMPTY) || !(is & IS_HEAP) || base == 0) return nullptr;
  const parm_def& d = parm_defs[pidx];
  const int32_t es = Dbm_esize(row);
  // Equal element sizes are needed, as the same size is used to divide the stored offset and to
  // step through the home copy.
  if (es <= 0 || es != d.esize) return nullptr;
  uint8_t* home = db_image + d.storage;
  const int32_t b1 = dict_bound(d, 0), b2 = dict_bound(d, 1), b3 = dict_bound(d, 2);
  if (!(is & IS_EACHROW)) {
    const int64_t off = static_cast<int64_t>(loc) - base;
    if (off < 0 || off % es != 0 || off >= dbparm.size[row]) return nullptr;
    const int64_t n = off / es;
    const int64_t d2 = Dbm_dim(row, 1), d3 = Dbm_dim(row, 2);
    if (d2 <= 0 || d3 <= 0) return nullptr;
    // Splits the flat index by the stored bounds and rebuilds it with the current ones. For stored
    // 2 x 3 x 4, element 17 is i 1, j 1, k 1; with current bounds 5 and 6 for the last two it
    // becomes (1 * 5 + 1) * 6 + 1 = 37.
    const int64_t i = n / (d2 * d3), j = (n % (d2 * d3)) / d3, k = n % d3;
    if (i >= b1 || j >= b2 || k >= b3) return nullptr;
    return home + ((i * b2 + j) * b3 + k) * es;
  }
  const int32_t d2 = Dbm_dim(row, 1);
  // Records lie anywhere in the heap, so each row pointer is tried until one record contains loc.
  // Element 1 of row 2, with a current second bound of 4, is home element 2 * 4 + 1 = 9.
  for (int r = 0; r < Dbm_dim(row, 0); ++r) {
    const uint32_t p = Dbm_row_ptr(row, r);
    const int64_t off = static_cast<int64_t>(loc) - p;
    if (p == 0 || off < 0 || off >= static_cast<int64_t>(d2) * es) continue;
    if (off % es != 0 || r >= b1 || off / es >= b2) return nullptr;
    return home + (static_cast<int64_t>(r) * b2 + off / es) * es;
  }
  return nullptr;
}

namespace {

// The versions stored in the image report their first bound through this.
int32_t stored_dim1_of(int32_t pnum) {
  // Gives -1 both when no image is accepted and when the row is absent, since Db_image_find
  // returns a negative number for a miss.
  if (dbparm.count == 0) return -1;
  const int32_t row = Db_image_find(pnum);
  return row >= 0 && row < dbparm.count ? Dbm_dim(row, 0) : -1;
}

void move_for_fmem(uint8_t* dst, const uint8_t* src, uint32_t n) { Db_heap_copy(dst, src, n); }

const fmem_env db_fmem_env = {&Db_lock, &Db_unlock, &move_for_fmem};

}  // namespace

// Called by the check and by the map building. db_fmem_env has static lifetime, so the pointer
// handed over stays valid.
void Db_install_image_hooks() {
  Fmem_install(&db_fmem_env);
  db_stored_dim1_of = &stored_dim1_of;
}
