// Db_getbp: the board points of a point type whose tag matches a search text,
// as a counted byte list in display order.
#include <cstdarg>
#include <cstdio>
#include <cstring>

#include "Database/engine/bp_addr.h"
#include "Database/engine/index_codes.h"
#include "Database/pnums.h"
#include "slib/monitor.h"

namespace {

constexpr int MAX_SEARCH = 100;
constexpr int MAX_PARTS = 50;

// Sort key of an address code: sort order of its decoded address kind (9 for
// kinds beyond the table), node, board, point; 99,999,999 for an unconfigured
// point.
int32_t address_key(int ptype, int32_t code) {
  if (code == 0) return 99999999;
  bp_addr a;
  Db_bp_from_code(&a, ptype, code);  // an invalid code decodes to kind 0xFF, parts 0
  const int32_t order = a.kind < NUM_BPTYPES ? bptype_defs[a.kind].sort_order : 9;
  return order * 10000000 + a.node * 10000 + a.board * 100 + a.point;
}

struct entry {
  uint8_t bp;
  int32_t key;
  char tag[18];
  char name[64];
};

bool before(const entry& a, const entry& b, bool by_key) {
  if (by_key && a.key != b.key) return a.key < b.key;
  const int t = std::strcmp(a.tag, b.tag);
  if (t != 0) return t < 0;
  return std::strcmp(a.name, b.name) < 0;
}

}  // namespace

int Db_getbp(uint8_t* list, int32_t ptype, const char* fmt, ...) {
  if (list == nullptr) return DB_DIM;
  list[0] = 0;
  int res = DB_AOK;
  char search[256] = "";
  if (ptype < 0 || ptype > 16) {
    res = DB_PNUM;
  } else {
    va_list ap;
    va_start(ap, fmt);
    if (fmt == nullptr) {
      const char* s = va_arg(ap, const char*);
      std::snprintf(search, sizeof search, "%s", s ? s : "");
    } else {
      std::vsnprintf(search, sizeof search, fmt, ap);
    }
    va_end(ap);
    if (std::strlen(search) > MAX_SEARCH) res = DB_DIM;
  }
  const int cls = res == DB_AOK ? bptype_defs[ptype].pclass : int{PC_ANALOG};
  const int32_t name_pnum = cls == PC_DIGITAL ? digi_name : cls == PC_NODE ? octl_name : anlg_name;
  char shown[256];
  std::memcpy(shown, search, sizeof shown);
  if (res == DB_AOK) {
    // Parts of the search, split at '|'; a leading '#' keeps configured points only.
    char* p = search;
    bool configured_only = false;
    if (*p == '#') {
      configured_only = true;
      ++p;
    } else if (*p == '|') {
      ++p;
    }
    const char* parts[MAX_PARTS];
    int nparts = 0;
    for (char* s = p; *s && nparts < MAX_PARTS;) {
      char* bar = std::strchr(s, '|');
      if (bar) *bar = 0;
      if (*s) parts[nparts++] = s;
      if (!bar) break;
      s = bar + 1;
    }
    const int32_t tag_pidx = Db_pidx(bptype_defs[ptype].pnum[1]);
    const int max_bp = cls == PC_NODE ? 120 : 255;
    static entry found[255];
    int n = 0;
    for (int32_t b = 1; b <= max_bp; ++b) {
      int32_t code;
      if (!Db_bp_allocated(ptype, b, &code)) continue;
      if (configured_only && code == 0) continue;
      entry& e = found[n];
      std::memset(e.tag, 0, sizeof e.tag);
      if (tag_pidx >= 0) {
        const parm_def* td = &parm_defs[tag_pidx];
        if (b <= Db_elem_count(td)) {
          const int es = td->esize < 17 ? td->esize : 17;
          std::memcpy(e.tag, Db_elem_ptr(td, b - 1), es);
        }
      }
      bool match = nparts == 0;
      for (int i = 0; i < nparts && !match; ++i) match = std::strstr(e.tag, parts[i]) != nullptr;
      if (!match) continue;
      e.bp = static_cast<uint8_t>(b);
      e.key = address_key(ptype, code);
      e.name[0] = 0;
      const db_arg ix[2] = {IDX_BPINDEX, b};
      if (Db_getlen_v(FORM_TEXT, name_pnum, ix, 2) <= static_cast<int32_t>(sizeof e.name))
        Db_get_engine(OP_GETS, FORM_TEXT, e.name, name_pnum, ix, 2);
      e.name[sizeof e.name - 1] = 0;
      ++n;
    }
    // In place, stable: by address key (dbsy_bp_sort nonzero) or by tag, then name.
    const bool by_key = Db_raw_get(dbsy_bp_sort) != 0;
    for (int i = 1; i < n; ++i) {
      const entry e = found[i];
      int j = i;
      for (; j > 0 && before(e, found[j - 1], by_key); --j) found[j] = found[j - 1];
      found[j] = e;
    }
    list[0] = static_cast<uint8_t>(n);
    for (int i = 0; i < n; ++i) list[1 + i] = found[i].bp;
  }
  // An unknown point type is recorded as a number of its own; a search that is
  // too long against the type's tag parameter.
  if (res == DB_PNUM) {
    Db_note_error(ptype, ptype, res, OP_GETBP, 0, 0, 0);
  } else if (res != DB_AOK) {
    const int32_t tag_pidx = Db_pidx(bptype_defs[ptype].pnum[1]);
    Db_note_error(tag_pidx, tag_pidx, res, OP_GETBP, 0, 0, 0);
  }
  if (iPcMon && MonReads) {
    db_arg a[2];
    a[0].v = ptype;
    a[1].p = shown;
    Db_trace(0, FORM_BYTE, res == DB_PNUM ? -1 : Db_pidx(name_pnum), res, OP_GETBP, list, ptype, a,
             2, "");
  }
  return res;
}
