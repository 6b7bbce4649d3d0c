// The check of a stored image against the program's dictionary. Every
// location taken from the image is checked before it is used, so a damaged
// image gives a message and never a read or write outside battery memory.
#include <cstdarg>
#include <cstdint>
#include <cstdio>
#include <cstring>

#include "Database/engine/db_heap.h"
#include "Database/engine/sram.h"
#include "Database/image/db_image.h"
#include "Database/pnums.h"
#include "flash/fmem.h"

namespace {

// Translated arrays of an old-layout image (offsets instead of locations).
uint8_t old_addr[4 * DB_OLD_MAX_ROWS];
// dbparm.is points here after old_layout, so the array must outlive the check. The next old image
// overwrites it.
uint8_t old_is[DB_OLD_MAX_ROWS];

// Returns false so that a check can leave with "return fail(...)". compare and compare_layout
// ignore the result: for them a non-empty dbparm.msg is the whole answer. Long messages are cut to
// the buffer.
bool fail(const char* fmt, ...) {
  va_list ap;
  va_start(ap, fmt);
  std::vsnprintf(dbparm.msg, sizeof dbparm.msg, fmt, ap);
  va_end(ap);
  return false;
}

// Gives 0 for a location that cannot be reached. In current_layout a zero base or count address is
// then refused by the tests on it.
int32_t s32_at(uint32_t loc) {
  const uint8_t* p = Db_loc_ptr(loc, 4);
  int32_t v = 0;
  if (p) std::memcpy(&v, p, 4);
  return v;
}

// An array of n elements of esize bytes at loc, inside battery memory.
uint8_t* array_at(uint32_t loc, int n, int esize) {
  return Db_loc_ptr(loc, static_cast<uint32_t>(n * esize));
}

// Both ends are excluded. The 64-bit arguments let unsigned locations and negative offsets be
// compared without wrapping.
bool between(int64_t x, int64_t lo, int64_t hi) { return x > lo && x < hi; }

// Carries the findings of the layout step to the later steps. The attribute arrays must lie
// strictly between count_loc and last.
struct check_state {
  int32_t pidx;
  uint32_t count_loc;
  uint32_t last;
  uint32_t number_loc;
};

// Step 4: the arrays of an image written by this layout.
bool current_layout(check_state* st) {
  const uint32_t smem = DB_SMEM_LOC;
  const int32_t pidx = st->pidx;
  uint32_t loc[8];
  // Eight rows in fixed order from parm_pidx: number, dim1, dim2, dim3, is, esize, eachaddr and
  // dbfcache. They are read before the row count is known, so none is used until it has been
  // checked.
  for (int k = 0; k < 8; ++k) loc[k] = static_cast<uint32_t>(s32_at(smem + 4u * (pidx + k)));
  const int32_t a0 = s32_at(smem);
  // Row 0 describes the address array itself, so its entry must hold the array's own location.
  if (static_cast<uint32_t>(a0) != smem) return fail("bad p1000 addr: %d", a0);
  const uint32_t cl = static_cast<uint32_t>(s32_at(smem + 4));
  // The count must lie behind the smallest possible address array. With pidx 2 that is 4 * 9 + 8 =
  // 44 bytes, or 11 entries, which agrees with the minimum of pidx + 9 rows tested next.
  if (cl < smem + 4u * (pidx + 7) + 8 || cl > smem + 14000 || !Db_loc_ptr(cl, 2))
    return fail("bad p1001 addr: %d", static_cast<int32_t>(cl));
  uint16_t count;
  std::memcpy(&count, Db_loc_ptr(cl, 2), 2);
  if (count < pidx + 9 || count > DB_MAX_ROWS) return fail("bad parm_count: %d", count);
  // Sram_size includes the header that precedes smem, so the header size is taken off to get the
  // end of the memory.
  const int64_t end = static_cast<int64_t>(smem) - Sram_hdr_size() + Sram_size();
  const uint32_t last = static_cast<uint32_t>(s32_at(smem + 4u * (count - 1)));
  if (!(last > cl && last < end && last < DB_IMAGE_END))
    return fail("bad p9899 addr: %d", static_cast<int32_t>(last));
  dbparm.addr = array_at(smem, count, 4);
  dbparm.count = count;
  st->count_loc = cl;
  st->last = last;
  st->number_loc = loc[0];
  if (!between(loc[0], cl, last) || !array_at(loc[0], count, 2))
    return fail("bad p4780 addr: %d", static_cast<int32_t>(loc[0]));
  if (!between(loc[4], cl, last) || !array_at(loc[4], count, 1))
    return fail("bad p4784 addr: %d", static_cast<int32_t>(loc[4]));
  // Set before the tests below, which fetch row numbers through dbparm.
  dbparm.number = array_at(loc[0], count, 2);
  if (!between(loc[6], cl, last) || Dbm_number(pidx + 6) != 4786)
    return fail("bad p4786: %d,%d", static_cast<int32_t>(loc[6]), Dbm_number(pidx + 6));
  if (!between(loc[7], cl, last) || Dbm_number(pidx + 7) != 4787)
    return fail("bad p4787: %d,%d", static_cast<int32_t>(loc[7]), Dbm_number(pidx + 7));
  // The dimension and element-size arrays are not tested here. attribute_rows does that before any
  // dimension is read.
  dbparm.dim1 = array_at(loc[1], count, 2);
  dbparm.dim2 = array_at(loc[2], count, 2);
  dbparm.dim3 = array_at(loc[3], count, 2);
  dbparm.is = array_at(loc[4], count, 1);
  dbparm.esize = array_at(loc[5], count, 1);
  dbparm.eachaddr_loc = loc[6];
  dbparm.dbfcache_loc = loc[7];
  return true;
}

// Step 5: an old static image keeps offsets from the base (-1 for none) and
// only the data type in its class bytes; both are translated into arrays of
// our own.
bool old_layout(check_state* st) {
  const uint32_t smem = DB_SMEM_LOC;
  const int32_t pidx = st->pidx;
  // Such an image has neither a flash copy nor a heap, so both locations go to the end. The
  // journal area is cleared so that the journal steps in check find no leftover entry.
  Sram_set_u32(SRAM_FLASH_DB, DB_IMAGE_END);
  Sram_set_u32(SRAM_DBHEAP, DB_IMAGE_END);
  std::memset(Sram() + SRAM_ATOMIC, 0, ATOM_END - SRAM_ATOMIC);
  Sram_set_text(SRAM_RESERVED_TEXT, 41, "");
  const int32_t a0 = s32_at(smem);
  // The address array starts at the base, so its own offset is 0, where the current layout holds a
  // full location.
  if (a0 != 0) return fail("bad p1000 offset: %d", a0);
  const int32_t co = s32_at(smem + 4);
  // With pidx 2 the lower limit is 4 * 7 + 8 = 36 bytes, or nine entries, the same as the minimum
  // of pidx + 7 rows.
  if (co < 4 * (pidx + 5) + 8 || co > 14000) return fail("bad p1001 offset: %d", co);
  uint16_t count;
  std::memcpy(&count, Db_loc_ptr(smem + static_cast<uint32_t>(co), 2), 2);
  // The translated arrays hold 3300 rows: a larger old image is refused.
  if (count < pidx + 7 || count > DB_OLD_MAX_ROWS) return fail("bad parm_count: %d", count);
  const int32_t last = s32_at(smem + 4u * (count - 1));
  if (!(last > co && static_cast<int64_t>(smem) + last < DB_IMAGE_END))
    return fail("bad p9899 offset: %d", last);
  int32_t off[6];
  for (int k = 0; k < 6; ++k) off[k] = s32_at(smem + 4u * (pidx + k));
  if (!between(off[4], co, last) || !array_at(smem + static_cast<uint32_t>(off[4]), count, 1))
    return fail("bad p4784 offset: %d", off[4]);
  const uint8_t* cls = array_at(smem + static_cast<uint32_t>(off[4]), count, 1);
  // Offset 400 becomes smem + 400. Offset -1 becomes address 0 together with IS_NOSTORE, which
  // meets the rule in rows_check that an address is 0 exactly when the row has no storage.
  for (int r = 0; r < count; ++r) {
    const int32_t o = s32_at(smem + 4u * r);
    const int32_t loc = o == -1 ? 0 : static_cast<int32_t>(smem) + o;
    std::memcpy(old_addr + 4 * r, &loc, 4);
    old_is[r] = static_cast<uint8_t>((cls[r] & IS_DTYPE) | (o == -1 ? IS_NOSTORE : 0));
  }
  // From here on the row accessors see an old image in the same form as a current one, so the
  // later steps need no second version.
  dbparm.addr = old_addr;
  dbparm.is = old_is;
  dbparm.count = count;
  st->count_loc = smem + static_cast<uint32_t>(co);
  st->last = smem + static_cast<uint32_t>(last);
  const uint32_t nl = smem + static_cast<uint32_t>(off[0]);
  if (!between(nl, st->count_loc, st->last) || !array_at(nl, count, 2))
    return fail("bad p4780 addr: %d", static_cast<int32_t>(nl));
  st->number_loc = nl;
  dbparm.number = array_at(nl, count, 2);
  uint8_t** arrays[4] = {&dbparm.dim1, &dbparm.dim2, &dbparm.dim3, &dbparm.esize};
  const int widths[4] = {2, 2, 2, 1};
  for (int k = 0; k < 4; ++k) {
    // k of 0 to 2 picks off[1] to off[3], and k of 3 picks off[5]. off[4], the class array, was
    // translated above and is passed over.
    const uint32_t l = smem + static_cast<uint32_t>(off[k + 1 + (k == 3)]);
    *arrays[k] = array_at(l, count, widths[k]);
  }
  return true;
}

// Step 6: rows parm_pidx .. + 5 are parm_number .. parm_esize.
bool attribute_rows(const check_state& st) {
  // Runs for both layouts. Each array must have the expected parameter number, lie in the
  // attribute region and have room for one entry per row, because rows_check indexes them without
  // further tests.
  for (int k = 0; k < 6; ++k) {
    const int row = st.pidx + k;
    const uint32_t loc = static_cast<uint32_t>(Dbm_addr(row));
    const int32_t num = Dbm_number(row);
    static const int widths[6] = {2, 2, 2, 2, 1, 1};
    if (num != 4780 + k || !between(loc, st.count_loc, st.last) ||
        !array_at(loc, dbparm.count, widths[k]))
      return fail("bad p%d: %d,%d", 4780 + k, static_cast<int32_t>(loc), num);
  }
  return true;
}

// A byte with none of the three class bits is static. More than one, such as IS_HEAP with
// IS_FLASH, is refused. Only heap and flash rows can be empty, and only heap rows can be each-row.
bool bad_is(uint8_t b) {
  const int classes = !!(b & IS_HEAP) + !!(b & IS_FLASH) + !!(b & IS_NOSTORE);
  return (b & IS_DTYPE) > 6 || ((b & IS_EMPTY) && !(b & (IS_HEAP | IS_FLASH))) ||
         ((b & IS_EACHROW) && !(b & IS_HEAP)) || classes > 1;
}

// Texts take at most 41 bytes, or more where this program's own dictionary
// has a longer one (its images must pass).
int max_text_esize() {
  // Worked out on the first call and kept for later ones.
  static const int max = [] {
    int m = 41;
    for (int i = 0; i < parm_count; ++i)
      if (parm_defs[i].dtype == DT_STRING && parm_defs[i].esize > m) m = parm_defs[i].esize;
    return m;
  }();
  return max;
}

// The type has already been limited to 6 by bad_is. A text needs two bytes at least, one character
// and its terminator.
bool esize_fits(int dtype, int es) {
  switch (dtype) {
    case DT_U8: return es == 1;
    case DT_U16:
    case DT_S16: return es == 2;
    case DT_TENTHS: return es >= 2 && es <= 4;
    case DT_S32: return es == 4;
    case DT_STRING: return es >= 2 && es <= max_text_esize();
    default: return es >= 1 && es <= 63;
  }
}

// Step 10: every row.
bool rows_check(bool* has_flash, int64_t* flash_used) {
  // Three cursors give the place where the next static row, flash row and each-row pointer table
  // may start. The sums are 64 bits wide, so an oversized row shows up as too large instead of
  // wrapping into range.
  const int64_t smem = DB_SMEM_LOC, dbheap = Sram_dbheap(), heap_end = dbparm.heap_end;
  int64_t next_s = smem, next_f = 0, next_e = dbparm.eachaddr_loc;
  for (int r = 0; r < dbparm.count; ++r) {
    const int64_t a = static_cast<uint32_t>(Dbm_addr(r));
    const int32_t p = Dbm_number(r);
    const uint8_t b = Dbm_is(r);
    if (p < 1000 || p > 9899) return fail("bad pnum[%d]: %d", r, p);
    if (bad_is(b)) return fail("bad is: p%d = %d", p, b);
    // Rows that own no bytes must have address 0, and others must not. An empty each-row row still
    // owns its pointer table, and an empty flash row keeps its place.
    const bool none = (b & IS_NOSTORE) || ((b & IS_EMPTY) && (b & IS_HEAP) && !(b & IS_EACHROW));
    if ((a == 0) != none) return fail("bad is/addr %d: %d/%d", p, b, static_cast<int32_t>(a));
    const int32_t es = Dbm_esize(r);
    if (!esize_fits(b & IS_DTYPE, es)) return fail("bad esize: p%d = %d", p, es);
    // These limits also keep the product below within 64 bits.
    const int32_t d1 = Dbm_dim(r, 0), d2 = Dbm_dim(r, 1), d3 = Dbm_dim(r, 2);
    if (d1 < 1 || d1 > 9999 || d2 < 1 || d2 > 9999 || d3 < 1 || d3 > 9999)
      return fail("bad dim: p%d = %d,%d,%d", p, d1, d2, d3);
    const int64_t bytes = static_cast<int64_t>(es) * d1 * d2 * d3;
    if (b & IS_NOSTORE) continue;
    if (b & IS_FLASH) {
      // The first flash row sets the base against which all flash use is measured.
      if (!*has_flash) {
        dbparm.fmem_db = static_cast<uint32_t>(a);
        next_f = a;
        *has_flash = true;
      }
      // Rows follow each other in order with at most 3 bytes of padding. If the last one ended at
      // 1001, this one may start at 1001 to 1004. Less is an overlap, more is a gap, and the sign
      // in the message tells which.
      if (a < next_f)
        return fail("F%d loc%c%d: %d", p, '<', static_cast<int32_t>(next_f),
                    static_cast<int32_t>(a));
      if (a > next_f + 3)
        return fail("F%d loc%c%d: %d", p, '>', static_cast<int32_t>(next_f + 3),
                    static_cast<int32_t>(a));
      next_f = a + bytes;
      *flash_used = next_f - dbparm.fmem_db;
      if (*flash_used > static_cast<int64_t>(DB_FMEM_MAX))
        return fail("F%d>end: %d>%d", p, static_cast<int32_t>(*flash_used - 1), 0x1FFFF);
    } else if (b & IS_EACHROW) {
      // Pointer tables are packed without padding, 4 bytes per row: a table of 5 rows moves the
      // cursor by 20.
      if (a != next_e || !Db_loc_ptr(static_cast<uint32_t>(a), 4u * d1))
        return fail("E%d loc!=%d: %d", p, static_cast<int32_t>(next_e), static_cast<int32_t>(a));
      next_e += 4 * d1;
      const int64_t rec = static_cast<int64_t>(es) * d2;
      for (int i = d1 - 1; i >= 0; --i) {
        uint32_t ptr;
        std::memcpy(&ptr, Db_loc_ptr(static_cast<uint32_t>(a) + 4u * i, 4), 4);
        // This row has no record yet, so there is nothing to bound.
        if (ptr == 0) continue;
        if (ptr < dbheap)
          return fail("E%d[%d]%c%d:%d", p, i, '<', static_cast<int32_t>(dbheap),
                      static_cast<int32_t>(ptr));
        if (ptr >= heap_end)
          return fail("E%d[%d]%c%d:%d", p, i, '>', static_cast<int32_t>(heap_end - 1),
                      static_cast<int32_t>(ptr));
        // The start may be inside the heap while the record runs past its end.
        if (ptr + rec > heap_end)
          return fail("E%dr>end: %d>%d", p, static_cast<int32_t>(ptr + rec - 1),
                      static_cast<int32_t>(heap_end - 1));
      }
    } else if (b & IS_HEAP) {
      // An empty heap row, already accepted by the address rule above.
      if (a == 0) continue;
      if (a < dbheap)
        return fail("M%d loc%c%d: %d", p, '<', static_cast<int32_t>(dbheap),
                    static_cast<int32_t>(a));
      if (a >= heap_end)
        return fail("M%d loc%c%d: %d", p, '>', static_cast<int32_t>(heap_end - 1),
                    static_cast<int32_t>(a));
      if (a + bytes > heap_end)
        return fail("M%d>end: %d>%d", p, static_cast<int32_t>(a + bytes - 1),
                    static_cast<int32_t>(heap_end - 1));
    } else {
      if (a < next_s)
        return fail("S%d loc%c%d: %d", p, '<', static_cast<int32_t>(next_s),
                    static_cast<int32_t>(a));
      if (a > next_s + 3)
        return fail("S%d loc%c%d: %d", p, '>', static_cast<int32_t>(next_s + 3),
                    static_cast<int32_t>(a));
      next_s = a + bytes;
      // Static rows must end at or before the start of the heap.
      if (next_s > dbheap)
        return fail("S%d>end: %d>%d", p, static_cast<int32_t>(next_s - 1),
                    static_cast<int32_t>(dbheap - 1));
    }
  }
  // One slot per row over all tables: tables of 5 and 3 rows take 32 bytes and give 8 slots.
  dbparm.eachaddr_slots = static_cast<int32_t>((next_e - dbparm.eachaddr_loc) / 4);
  return true;
}

// full is the size at the stored bounds. size is what one piece of storage holds: a single record
// for an each-row row, 0 for an empty heap row, otherwise the same as full.
void fill_row_sizes() {
  for (int r = 0; r < dbparm.count; ++r) {
    const uint8_t b = Dbm_is(r);
    const int32_t es = Dbm_esize(r);
    // Rows without storage were not bounded by a location: keep within 32 bits.
    const int64_t full = static_cast<int64_t>(es) * Dbm_dim(r, 0) * Dbm_dim(r, 1) * Dbm_dim(r, 2);
    dbparm.full[r] = full > INT32_MAX ? INT32_MAX : static_cast<int32_t>(full);
    if (!(b & IS_HEAP)) dbparm.size[r] = dbparm.full[r];
    else if (b & IS_EACHROW) dbparm.size[r] = es * Dbm_dim(r, 1);
    else dbparm.size[r] = (b & IS_EMPTY) ? 0 : dbparm.full[r];
    // Looked up by number, because the rows of an older image need not line up with the
    // dictionary. A number unknown to the program gets 0.
    const parm_def* d = Db_parm_def(Dbm_number(r));
    dbparm.dflt[r] = d ? d->dflt : 0;
  }
}

char prog_letter(const parm_def& d) {
  return (d.flags_b & FB_FLASH) ? 'F' : (d.flags_b & FB_HEAP) ? 'M' : 'S';
}
bool prog_heap_rows(const parm_def& d) {
  return (d.flags_b & FB_HEAP) && !(d.flags_b & FB_EACHROW);
}
bool stored_heap_rows(uint8_t b) { return (b & IS_HEAP) && !(b & IS_EACHROW); }

// Step 13: the stored rows and the dictionary side by side. Heap rows that
// are not each-row may come and go without a conversion.
void compare() {
  // A merge of two lists in ascending number order. It stops at the first difference, whose
  // message is left in dbparm.msg.
  int row = 0, pidx = 0;
  const int n = dbparm.count;
  for (;;) {
    // Skipping on one side can allow more skipping on the other. With stored heap row 2100 and
    // dictionary heap entries 2050 and 2200, the first pass drops 2050, and only then is 2100
    // below the next entry and dropped too. So it repeats until the dictionary side stands still.
    for (bool moved = true; moved;) {
      moved = false;
      // 10000 stands for the end of a list. It is above 9899, the highest number rows_check
      // accepts.
      const int32_t ppn = pidx < parm_count ? parm_defs[pidx].pnum : 10000;
      while (row < n && ((Dbm_is(row) & IS_NOSTORE) ||
                         (stored_heap_rows(Dbm_is(row)) && Dbm_number(row) < ppn)))
        ++row;
      const int32_t spn = row < n ? Dbm_number(row) : 10000;
      while (pidx < parm_count &&
             ((parm_defs[pidx].flags_a & FA_R) ||
              (prog_heap_rows(parm_defs[pidx]) && parm_defs[pidx].pnum < spn))) {
        ++pidx;
        moved = true;
      }
    }
    if (row >= n && pidx >= parm_count) return;
    if (row >= n) {
      fail("p%d added to %c Memory", parm_defs[pidx].pnum, prog_letter(parm_defs[pidx]));
      return;
    }
    const uint8_t b = Dbm_is(row);
    const int32_t spn = Dbm_number(row);
    // The smaller number is the one missing on the other side: a smaller stored number was removed
    // from the program, a larger one means the program has added an entry.
    if (pidx >= parm_count || spn < parm_defs[pidx].pnum) {
      fail("p%d removed from %c Memory", spn, Dbm_letter(b));
      return;
    }
    const parm_def& d = parm_defs[pidx];
    if (spn > d.pnum) {
      fail("p%d added to %c Memory", d.pnum, prog_letter(d));
      return;
    }
    const char sl = Dbm_letter(b), pl = prog_letter(d);
    if (sl != pl) {
      fail("p%d Memory change %c=>%c", spn, sl, pl);
      return;
    }
    if (!!(b & IS_EACHROW) != !!(d.flags_b & FB_EACHROW)) {
      fail("p%d is.eachrow change", spn);
      return;
    }
    const int32_t stored_loc = Dbm_addr(row), dict_loc = static_cast<int32_t>(Db_loc(d.storage));
    // Heap storage can lie anywhere in the heap, so only static and flash locations must agree.
    if (pl != 'M' && stored_loc != dict_loc) {
      fail("%c%d loc %d=>%d", pl, spn, stored_loc, dict_loc);
      return;
    }
    if ((b & IS_DTYPE) != d.dtype) {
      fail("p%d dtype %d=>%d", spn, b & IS_DTYPE, d.dtype);
      return;
    }
    if (Dbm_esize(row) != d.esize) {
      fail("p%d esize %d=>%d", spn, Dbm_esize(row), d.esize);
      return;
    }
    for (int k = 0; k < 3; ++k) {
      const int32_t s = Dbm_dim(row, k);
      const int32_t p = k < d.ndims ? dim_defs[d.dims[k]].bound : 1;
      // A heap row may be stored with smaller bounds than the dictionary's: 3 against 5 passes, 6
      // against 5 is reported. Other rows must match exactly, as their bounds fix the layout.
      if (stored_heap_rows(b) ? s > p : s != p) {
        fail("p%d dim%d %d=>%d", spn, k + 1, s, p);
        return;
      }
    }
    ++row;
    ++pidx;
  }
}

void compare_layout() {
  // Reached only when the rows agree, and looks at the placement of whole areas. The journal size
  // is compared only when a journal was found.
  const int32_t start = Db_heap_start_loc();
  if (dbparm.smem_db != DB_SMEM_LOC) {
    fail("smem.db 0x%X=>0x%X", dbparm.smem_db, DB_SMEM_LOC);
  } else if (dbparm.fmem_db != DB_FMEM_LOC) {
    fail("fmem.db 0x%X=>0x%X", dbparm.fmem_db, DB_FMEM_LOC);
  } else if (Fmem_journal_limit() != nullptr &&
             Fmem_journal_limit() - Fmem_journal_start() != DB_FCACHE_SIZE) {
    fail("fcache sz %d=>%d", static_cast<int32_t>(Fmem_journal_limit() - Fmem_journal_start()),
         DB_FCACHE_SIZE);
  } else if (Sram_db_scheme() != 0) {
    fail("scheme %d=>%d", Sram_db_scheme(), 0);
  } else if (static_cast<int32_t>(Sram_flash_db()) != start ||
             static_cast<int32_t>(Sram_dbheap()) != start) {
    fail("Flash DB file=>SRAM / DB Heap moved");
  }
}

bool check() {
  const uint32_t sig = Sram_signature();
  if (sig != DB_SIG_STAGED && sig != DB_SIG_UPGRADING && sig != DB_SIG_LOADING &&
      sig != DB_SIG_VALID)
    return fail("bad sram.signature: %d", static_cast<int32_t>(sig));
  const int32_t version = Sram_version();
  if (version < 1079 || version > 99999) return fail("bad version: %d", version);
  check_state st = {};
  st.pidx = Sram_parm_pidx();
  // Rows 0 and 1 are the address array and the row count, so the attribute rows cannot start
  // before row 2.
  if (st.pidx < 2 || st.pidx > 3499) return fail("bad parm_pidx: %d", st.pidx);
  if (Sram_hdr_size() < 256) return fail("bad hdr_size: %d", Sram_hdr_size());
  dbparm.smem_db = DB_SMEM_LOC;
  dbparm.fmem_db = DB_FMEM_LOC;
  // From version 2080 on, the image holds locations; before that it holds offsets.
  if (version >= 2080 ? !current_layout(&st) : !old_layout(&st)) return false;
  if (!attribute_rows(st)) return false;
  // old_layout leaves this 0, so an old image has no journal to test.
  if (dbparm.dbfcache_loc != 0) {
    const int32_t len = Dbm_dim(st.pidx + 7, 0);
    const int64_t limit = static_cast<int64_t>(dbparm.dbfcache_loc) + len;
    if (len < 1000 || limit >= st.last)
      return fail("bad dbfcache.end: %d", static_cast<int32_t>(limit));
  }
  // Must come after the layout step, because it takes the stored length from the dimension array.
  Db_scan_fcache(false);
  const int64_t heap_end = static_cast<int64_t>(DB_SMEM_LOC) - 256 + Sram_size();
  // The limited value is stored first. The unlimited one is judged only after the pending journal
  // entry has run.
  dbparm.heap_end =
      heap_end > DB_IMAGE_END || heap_end < 0 ? DB_IMAGE_END : static_cast<uint32_t>(heap_end);
  int op = 0;
  if (!Db_heap_journal_valid(&op)) return fail("bad atomic: %d", op);
  // Finishes an interrupted heap operation before rows_check, so the rows are judged in their
  // final state.
  Db_heap_apply_pending();
  if (heap_end < Sram_dbheap() || heap_end > DB_IMAGE_END)
    return fail("bad heap end: %d", static_cast<int32_t>(heap_end));
  bool has_flash = false;
  int64_t flash_used = 0;
  if (!rows_check(&has_flash, &flash_used)) return false;
  if (!has_flash) {
    dbparm.fmem_db = DB_FMEM_LOC;
    dbparm.fm_db_size = dbparm.f_sect_cnt = 0;
  } else {
    // Rounded up to 4 bytes and then to whole 1024-byte sectors: 2050 bytes become 2052 and take 3
    // sectors.
    dbparm.fm_db_size = static_cast<int32_t>((flash_used + 3) & ~3);
    dbparm.f_sect_cnt = (dbparm.fm_db_size + 1023) / 1024;
  }
  const uint32_t flash_db = Sram_flash_db();
  // A flash copy kept in battery memory must end exactly where the heap starts. A location of 0
  // means there is none.
  if (flash_db != 0 && flash_db + static_cast<uint32_t>(dbparm.fm_db_size) != Sram_dbheap())
    return fail("fend!=heap: %d,%d", static_cast<int32_t>(flash_db + dbparm.fm_db_size),
                static_cast<int32_t>(Sram_dbheap()));
  return true;
}

}  // namespace

// Clearing dbparm empties the message, which is how a match is reported. A failed check also drops
// the count and the journal bounds, so later code does not walk rows that were refused; the
// message stays for the caller.
int Db_check_image() {
  Db_lock();
  std::memset(&dbparm, 0, sizeof dbparm);
  Fmem_set_working(nullptr, 0);
  Db_install_image_hooks();
  if (check()) {
    // Done before the comparison, so an image that differs from the program still has its sizes
    // filled and its rows can be read by number.
    fill_row_sizes();
    compare();
    // Only for matching rows, as a second message would replace the first difference.
    if (dbparm.msg[0] == 0) compare_layout();
  } else {
    dbparm.count = 0;
    Fmem_set_journal(nullptr, nullptr);
  }
  Db_unlock();
  return dbparm.count;
}
