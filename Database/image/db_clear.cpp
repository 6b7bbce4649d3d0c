// Clearing the database, re-mapping the per-parameter arrays when rows move,
// and copying heap parameters into their RAM homes.
#include <cstdio>
#include <cstring>

#include "Database/dimkinds.h"
#include "Database/engine/db.h"
#include "Database/engine/db_heap.h"
#include "Database/engine/index_codes.h"
#include "Database/engine/sram.h"
#include "Database/image/db_image.h"
#include "Database/image/db_startup.h"
#include "Database/image/initialisers.h"
#include "Database/pnums.h"
#include "flash/fmem.h"
#include "slib/db_ready.h"
#include "slib/files.h"
#include "slib/rtim.h"
#include "slib/tasks.h"

namespace {

// Resets the database image, realigns arrays that hold one element per parameter, and unpacks heap
// records into RAM. The work compares two tables: parm_defs, the parameters as this program
// defines them, and dbparm, the rows as they were stored. Each operation holds the database lock
// throughout. Clearing and moving elements mark the image corrupt before changing it, so an
// interruption leaves it recognisable as unfinished; of the functions here, Db_clear alone marks
// it valid again.
bool is_param_array(const parm_def& d) { return d.ndims == 1 && d.dims[0] == DK_PARAM; }

bool usage_in(const parm_def& d, const char* letters) {
  static const char usage[] = "RVHCP";
  // The lowest set bit decides and K stands for none of the five: bits 1 and 2 together give V.
  char u = 'K';
  for (int b = 0; b < 5; ++b)
    if (d.flags_a & (1 << b)) {
      u = usage[b];
      break;
    }
  return std::strchr(letters, u) != nullptr;
}

}  // namespace

void Db_clear(bool full, const char* reason) {
  Db_lock();
  if (reason) Db_set_outcome(reason);
  Sram_set_signature(DB_SIG_CORRUPT);
  Db_init_header(nullptr, full);
  // Set again so that the image counts as corrupt during the fill, whatever the header set-up left
  // in the signature.
  Sram_set_signature(DB_SIG_CORRUPT);
  for (int p = 0; p < parm_count; ++p) {
    const parm_def& d = parm_defs[p];
    // While the database is accessible these parameters survive even a full clear; the next test
    // spares the FA_R ones in a partial clear.
    if (ok_to_access_db && (d.flags_a & FA_H)) continue;
    if (!full && (d.flags_a & FA_R)) continue;
    Db_init_parm(p, 2);
  }
  // The old file is removed before the memory map is built and the heap records are posted. An
  // empty name means there is no file to delete.
  if (Fmem_file()[0]) File_delete(Fmem_file());
  Db_build_memory_map();
  // Initialisers and the kept parameters may leave heap parameters off their
  // defaults: their records are written now, so a restart keeps the values.
  for (int p = 0; p < parm_count; ++p)
    if (parm_defs[p].flags_b & FB_HEAP) Db_heap_post(p);
  // Comes after the defaults, the map and the heap posts, so a valid signature stands for a
  // completed clear.
  Sram_set_signature(DB_SIG_VALID);
  if (full) Read_clock(0);
  if (Is_role_unit()) {
    Update_dst_flag();
    Db_putval(1, alms_db_cleared_flag);
  }
  Db_unlock();
}

// Both tables must be in ascending parameter number, as the passes below merge them. Parameters
// whose usage letter is in letters keep their elements where they are.
void Db_remap_param_arrays(const char* letters, bool skip_parm_names) {
  Db_lock();
  // Taken before the program's own count is stored below, since the merge needs the old number of
  // rows.
  const int32_t stored = dbparm.count;
  auto stored_pnum = [](int j) { return Dbm_number(j); };
  // Rows stored as this program has them move nowhere: nothing to walk.
  bool same_rows = stored == parm_count;
  for (int j = 0; same_rows && j < stored; ++j) same_rows = stored_pnum(j) == parm_defs[j].pnum;
  for (int a = 0; a < parm_count && !same_rows; ++a) {
    const parm_def& d = parm_defs[a];
    // The parameter numbers are not moved here; the attribute loop below writes them afresh.
    if (!is_param_array(d) || d.pnum == parm_number || usage_in(d, letters)) continue;
    if (skip_parm_names && std::strncmp(Db_parm_name(a), "parm_", 5) == 0) continue;
    const int32_t n = static_cast<int32_t>(Db_parm_elems(d));
    uint8_t* base = db_image + d.storage;
    auto copy = [&](int to, int from) {
      Sram_set_signature(DB_SIG_CORRUPT);
      std::memmove(base + static_cast<size_t>(to) * d.esize,
                   base + static_cast<size_t>(from) * d.esize, d.esize);
    };
    auto dflt = [&](int i) {
      Sram_set_signature(DB_SIG_CORRUPT);
      Db_putdefault(d.pnum, i + 1);
    };
    // Rows that moved down, then rows that moved up; added rows get defaults.
    for (int i = 0, j = 0; i < parm_count && j < stored && i < n && j < n;) {
      const int32_t sp = stored_pnum(j), pp = parm_defs[i].pnum;
      if (sp == pp) {
        if (i < j) copy(i, j);
        ++i;
        ++j;
      } else if (sp < pp) {
        ++j;
      } else {
        if (i < j) dflt(i);
        ++i;
      }
    }
    // Going downwards protects the sources of upward moves. Stored 10, 30 against program 10, 20,
    // 30 copies element 1 to 2, then gives element 1 its default.
    for (int i = parm_count - 1, j = stored - 1; i >= 0 && j >= 0;) {
      // Rows beyond the array's own bound have no element, so they are passed over on either side.
      if (i >= n || j >= n) {
        i -= i >= n;
        j -= j >= n;
        continue;
      }
      const int32_t sp = stored_pnum(j), pp = parm_defs[i].pnum;
      if (sp == pp) {
        if (j < i) copy(i, j);
        --i;
        --j;
      } else if (sp > pp) {
        --j;
      } else {
        if (j < i) dflt(i);
        --i;
      }
    }
    // With fewer parameters than before, the elements left over at the end return to their
    // defaults.
    for (int i = parm_count; i < stored && i < n; ++i) dflt(i);
  }
  // The attribute rows themselves describe this program's layout now; each
  // attribute array found once, its elements written as Db_raw_put would.
  Db_raw_put(parm_count_pnum, parm_count);
  struct attribute {
    const parm_def* d;
    int32_t n;
  };
  auto attribute_of = [](int32_t pnum) {
    const parm_def* d = Db_parm_def(pnum);
    return attribute{d, d && d->ndims == 1 ? Db_elem_count(d) : 0};
  };
  const attribute number = attribute_of(parm_number), is_of = attribute_of(parm_is),
                  esize = attribute_of(parm_esize);
  const attribute dims[3] = {attribute_of(parm_dim1), attribute_of(parm_dim2),
                             attribute_of(parm_dim3)};
  // A row outside an attribute array reads as 0 and writes to it are dropped. An old element size
  // of 0 then marks a backed parameter as empty below.
  auto get = [](const attribute& a, int i) { return i < a.n ? Db_load_int(a.d, i) : 0; };
  auto put = [](const attribute& a, int i, int32_t v) {
    if (i < a.n) Db_store_int(a.d, i, v);
  };
  for (int i = 0; i < parm_count; ++i) {
    const parm_def& d = parm_defs[i];
    put(number, i, d.pnum);
    // The old type and size must be read before they are overwritten, because they tell whether a
    // record exists.
    const int32_t old_is = get(is_of, i);
    const int32_t old_es = get(esize, i);
    uint8_t is = d.dtype;
    if (d.flags_a & FA_R) is |= IS_NOSTORE;
    else if (d.flags_b & FB_EACHROW) is |= IS_HEAP | IS_EACHROW;
    else if (d.flags_b & FB_HEAP) is |= IS_HEAP;
    else if (d.flags_b & FB_FLASH) is |= IS_FLASH;
    const bool backed = is & (IS_HEAP | IS_FLASH);
    if (backed && ((old_is & IS_EMPTY) || old_es == 0)) is |= IS_EMPTY;
    put(is_of, i, is);
    const bool heap_rows = (is & IS_HEAP) && !(is & IS_EACHROW);
    for (int k = 0; k < 3; ++k) {
      const int32_t bound = k < d.ndims ? dim_defs[d.dims[k]].bound : 1;
      // A heap parameter kept as one record retains its stored bounds, which describe how that
      // record is laid out; an empty one gets 1 in each dimension. All others take the program's
      // bounds.
      if (!heap_rows) put(dims[k], i, bound);
      else if (is & IS_EMPTY) put(dims[k], i, 1);
    }
    put(esize, i, d.esize);
  }
  Db_unlock();
}

// pidx counts in the program's table and row in the stored one; the two can differ for the same
// parameter.
void Db_heap_to_home(int32_t pidx, int32_t row) {
  if (pidx < 0 || pidx >= parm_count || !(parm_defs[pidx].flags_b & FB_HEAP)) return;
  const parm_def& d = parm_defs[pidx];
  Db_lock();
  uint8_t* home = db_image + d.storage;
  const int32_t full = static_cast<int32_t>(d.esize * Db_parm_elems(d));
  // The parameter's own default element.
  uint8_t dflt[64] = {};
  if (d.dtype >= DT_STRING) {
    // Strings and later types repeat the low byte of the default, and a string also ends in NUL.
    // Numbers are laid out low byte first, so 0x0102 in two bytes becomes 02 01.
    std::memset(dflt, d.dflt & 0xFF, d.esize);
    if (d.dtype == DT_STRING) dflt[d.esize - 1] = 0;
  } else {
    for (int i = 0; i < d.esize && i < 4; ++i) dflt[i] = static_cast<uint8_t>(d.dflt >> (8 * i));
  }
  // The home is filled first, so whatever the record does not cover holds defaults.
  for (int32_t off = 0; off + d.esize <= full; off += d.esize)
    std::memcpy(home + off, dflt, d.esize);
  const uint8_t is = row >= 0 && row < dbparm.count ? Dbm_is(row) : 0;
  // A row that is absent, empty, not on the heap, or of another type or element size is not
  // copied, and the defaults stand.
  if (row < 0 || row >= dbparm.count || (is & IS_DTYPE) != d.dtype || Dbm_esize(row) != d.esize ||
      Dbm_addr(row) == 0 || (is & (IS_EMPTY | IS_NOSTORE | IS_FLASH)) || !(is & IS_HEAP)) {
    Db_unlock();
    return;
  }
  const int32_t es = d.esize;
  int32_t b[3], s[3];
  for (int k = 0; k < 3; ++k) {
    b[k] = k < d.ndims ? dim_defs[d.dims[k]].bound : 1;
    s[k] = Dbm_dim(row, k);
  }
  for (int32_t i = 0; i < s[0] && i < b[0]; ++i) {
    const uint8_t* rec = nullptr;
    size_t rec_off = 0;
    if (is & IS_EACHROW) {
      // Each row has its own record here, so the offset stays 0; a row without a pointer keeps its
      // defaults.
      const uint32_t p = Dbm_row_ptr(row, i);
      rec = p ? Db_loc_ptr(p, static_cast<uint32_t>(es * s[1] * s[2])) : nullptr;
    } else {
      rec = Db_loc_ptr(static_cast<uint32_t>(Dbm_addr(row)),
                       static_cast<uint32_t>(es * s[0] * s[1] * s[2]));
      rec_off = static_cast<size_t>(i) * s[1] * s[2] * es;
    }
    if (!rec) continue;
    for (int32_t j = 0; j < s[1] && j < b[1]; ++j) {
      const int32_t k = s[2] < b[2] ? s[2] : b[2];
      // Source and target use their own bounds. With stored bounds 4, 5, 2 and home bounds 4, 5,
      // 3, i = 1 and j = 2 copy two elements from element 14 to element 21, and the third keeps
      // its default.
      std::memcpy(home + ((static_cast<size_t>(i) * b[1] + j) * b[2]) * es,
                  rec + rec_off + static_cast<size_t>(j) * s[2] * es, static_cast<size_t>(k) * es);
    }
  }
  Db_unlock();
}
