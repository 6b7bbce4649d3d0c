// Value repair after the image was accepted: every stored element outside
// its dictionary range gets the parameter's default back.
#include <cstdio>
#include <cstring>

#include "Database/engine/db.h"
#include "Database/engine/db_fmem.h"
#include "Database/engine/db_heap.h"
#include "Database/engine/dict.h"
#include "Database/image/db_image.h"
#include "Database/image/db_startup.h"
#include "Database/image/initialisers.h"
#include "flash/fmem.h"
#include "platform/log.h"

namespace {

// A parameter with more bad elements than this gets one errcount line after the first ten.
constexpr int FIX_LINES_MAX = 10;

struct fix_state {
  // Counts parameters, not elements. The two values below are taken only when this goes from 0 to
  // 1, and they become pn1 and v1 in the outcome text.
  int fixed_params = 0;
  int32_t first_pnum = 0;
  int32_t first_value = 0;
};

// One parameter's repairs.
struct param_fix {
  const parm_def* d;
  int bad = 0;
  int32_t first_value = 0;
};

void View(const char* text) {
  if (db_startup_link.view_text) db_startup_link.view_text(text);
}

// Widens an element to 32 bits, with or without sign as its type asks. The copies by memcpy put no
// alignment demand on p.
int32_t Load_elem(const uint8_t* p, const parm_def& d) {
  switch (d.dtype) {
    case DT_U8: return p[0];
    case DT_U16: {
      uint16_t v;
      std::memcpy(&v, p, 2);
      return v;
    }
    case DT_S16: {
      int16_t v;
      std::memcpy(&v, p, 2);
      return v;
    }
    case DT_TENTHS:
      if (d.esize == 2) {
        int16_t v;
        std::memcpy(&v, p, 2);
        return v;
      }
      // A DT_TENTHS element that is not two bytes wide is read as a 32-bit value.
      [[fallthrough]];
    default: {
      int32_t v;
      std::memcpy(&v, p, 4);
      return v;
    }
  }
}

// Uses the same widths as Load_elem. One unsigned 16-bit store serves signed values too: -5 is
// written as 0xFFFB and is read back as -5 for DT_S16.
void Store_elem(uint8_t* p, const parm_def& d, int32_t v) {
  if (d.dtype == DT_U8) p[0] = static_cast<uint8_t>(v);
  else if (d.dtype == DT_S32 || (d.dtype == DT_TENTHS && d.esize != 2)) std::memcpy(p, &v, 4);
  else {
    const uint16_t w = static_cast<uint16_t>(v);
    std::memcpy(p, &w, 2);
  }
}

// Counting goes on after the printing stops, because Db_fix_values needs the full count. The value
// is the one found before the repair, or -1 for a missing terminator.
void Note_bad(param_fix* f, int32_t value, bool no_nul) {
  if (f->bad == 0) f->first_value = value;
  if (++f->bad <= FIX_LINES_MAX) {
    char line[64];
    std::snprintf(line, sizeof line, no_nul ? "FIX p=%d v=%d(no \\0)\n" : "FIX p=%d v=%d\n",
                  f->d->pnum, value);
    View(line);
  }
}

// Checks one element; repairs it (and its RAM-home copy when given).
void Check_elem(uint8_t* p, uint8_t* home, param_fix* f) {
  const parm_def& d = *f->d;
  if (d.dtype < DT_STRING) {
    const int32_t v = Load_elem(p, d);
    // The default is accepted even when it lies outside min..max, so a repaired element passes the
    // next check.
    if (v == d.dflt) return;
    // Types up to DT_U16 compare unsigned, so a bound with its top bit set is a large number there
    // and not a negative one.
    const bool good = d.dtype <= DT_U16
                          ? static_cast<uint32_t>(v) >= static_cast<uint32_t>(d.min) &&
                                static_cast<uint32_t>(v) <= static_cast<uint32_t>(d.max)
                          : v >= d.min && v <= d.max;
    if (good) return;
    Store_elem(p, d, d.dflt);
    if (home) Store_elem(home, d, d.dflt);
    Note_bad(f, v, false);
    return;
  }
  // Texts and records: each character (byte) within the range or the fill.
  const uint8_t fill = static_cast<uint8_t>(d.dflt);
  const int n = d.esize - 1;
  bool repaired = false;
  int32_t first = 0;
  int k = 0;
  for (; k < n; ++k) {
    // A text ends at its first zero and the bytes after it are not looked at. In a record a zero
    // must itself be in range or equal the fill.
    if (d.dtype == DT_STRING && p[k] == 0) break;
    const uint8_t c = p[k];
    if (c == fill || (c >= static_cast<uint32_t>(d.min) && c <= static_cast<uint32_t>(d.max)))
      continue;
    // An element gives one range note however many characters are replaced: bad bytes 7 and 200 in
    // one text give a single line with v=7.
    if (!repaired) first = c;
    repaired = true;
    p[k] = fill;
    if (home) home[k] = fill;
  }
  if (repaired) Note_bad(f, first, false);
  // k reaches n only when no zero was met. With esize 41 that means 40 characters in use, so byte
  // 40 must be the terminator. An element with both faults counts twice.
  if (d.dtype == DT_STRING && k == n && p[n] != 0) {
    p[n] = 0;
    if (home) home[n] = 0;
    Note_bad(f, -1, true);
  }
}

void Check_area(uint8_t* p, int32_t elems, param_fix* f, int32_t pidx, uint32_t loc) {
  const int32_t es = f->d->esize;
  for (int32_t i = 0; i < elems; ++i) {
    // A loc of 0 marks static or flash storage, which has no second copy. The home address is
    // looked up per element because a heap row may be stored with smaller bounds than its home.
    uint8_t* home =
        loc ? Db_image_elem_addr(pidx, pidx, loc + static_cast<uint32_t>(i * es)) : nullptr;
    Check_elem(p + static_cast<size_t>(i) * es, home, f);
  }
}

void Check_heap(int32_t pidx, param_fix* f) {
  const parm_def& d = *f->d;
  const uint8_t is = Dbm_is(pidx);
  if (is & IS_EMPTY) return;
  if (is & IS_EACHROW) {
    // One record holds dimension 2 times dimension 3 elements. A row pointer of 0 means the row
    // has no record, and it is skipped.
    const int32_t per_row = Dbm_dim(pidx, 1) * Dbm_dim(pidx, 2);
    for (int32_t r = Dbm_dim(pidx, 0) - 1; r >= 0; --r) {
      const uint32_t loc = Dbm_row_ptr(pidx, r);
      uint8_t* rec = loc ? Db_loc_ptr(loc, static_cast<uint32_t>(per_row * d.esize)) : nullptr;
      if (rec) Check_area(rec, per_row, f, pidx, loc);
    }
    return;
  }
  const uint32_t loc = static_cast<uint32_t>(Dbm_addr(pidx));
  // The size in use, not the full bounds: 24 bytes of 4-byte elements give 6 checks.
  const int32_t size = dbparm.size[pidx];
  uint8_t* rec = loc && size > 0 ? Db_loc_ptr(loc, static_cast<uint32_t>(size)) : nullptr;
  if (rec) Check_area(rec, size / d.esize, f, pidx, loc);
}

}  // namespace

// Needs the map from Db_build_memory_map, since dictionary indexes are used as row numbers. The
// outcome is written only when something was repaired and must have room for DB_OUTCOME_MAX + 1
// bytes.
void Db_fix_values(char* outcome) {
  Db_lock();
  Db_heap_compact();
  fix_state st;
  for (int32_t p = 0; p < parm_count; ++p) {
    const parm_def& d = parm_defs[p];
    param_fix f{&d};
    const int32_t elems = static_cast<int32_t>(Db_parm_elems(d));
    // These parameters are set up anew instead of being checked, and they do not enter the FIX
    // totals.
    if (d.flags_a & FA_R) {
      Db_init_parm(p, 2);
      Db_count_change(d.pnum);
      continue;
    }
    if (d.flags_b & FB_HEAP) {
      Db_heap_to_home(p, p);
      Check_heap(p, &f);
    } else if (d.flags_b & FB_FLASH) {
      if (Dbm_is(p) & IS_EMPTY) continue;
      int32_t bounds[3] = {1, 1, 1};
      if (Db_heap_is_default(bounds, 0, p)) Dbm_set_is(p, Dbm_is(p) | IS_EMPTY);
      else Check_area(db_image + d.storage, elems, &f, p, 0);
    } else {
      Check_area(db_image + d.storage, elems, &f, p, 0);
    }
    if (f.bad == 0) continue;
    if (f.bad > FIX_LINES_MAX) {
      char line[64];
      std::snprintf(line, sizeof line, "FIX p=%d errcount=%d\n", d.pnum, f.bad);
      View(line);
    }
    if (st.fixed_params++ == 0) {
      st.first_pnum = d.pnum;
      st.first_value = f.first_value;
    }
    Db_count_change(d.pnum);
    // The repair changed only the working copy in db_image, so the parameter is marked before the
    // Fmem_post that follows the loop.
    if (d.flags_b & FB_FLASH) Fmem_mark_dirty(p);
  }
  Fmem_post(false);
  Db_unlock();
  if (st.fixed_params) {
    std::snprintf(outcome, DB_OUTCOME_MAX + 1, "FIX n=%d pn1=%d v1=%d", st.fixed_params,
                  st.first_pnum, st.first_value);
    Log_printf("%s\n", outcome);
  }
}
