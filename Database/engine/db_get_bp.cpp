// Db_getbp: the board points of a point type whose tag matches a search text,
// as a counted byte list in display order.
#include <cstdarg>
#include <cstdio>
#include <cstring>
#include <string>
#include <unordered_map>
#include <vector>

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
int32_t address_key(point_type ptype, int32_t code) {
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
};

// The name a point is sorted by among points of equal tag (and key).
void Name_of(int32_t name_pnum, uint8_t b, char* name, int size) {
  name[0] = 0;
  const db_arg ix[2] = {IDX_BPINDEX, b};
  if (Db_getlen_v(FORM_TEXT, name_pnum, ix, 2) <= size)
    Db_get_engine(OP_GETS, FORM_TEXT, name, name_pnum, ix, 2);
  name[size - 1] = 0;
}

// ---- What a search finds depends only on these tables -----------------------
// The allocation (address code) table and the tag table of a point type. A
// copy of both is kept; the generation of a type changes when they no longer
// agree with it, whoever wrote them (puts, loads, restores, raw writes).
struct type_tables {
  bool ready = false;
  const parm_def* alloc = nullptr;
  const parm_def* tag = nullptr;
  size_t alloc_bytes = 0, tag_bytes = 0;
  std::vector<uint8_t> copy;
  uint32_t generation = 0;
};
type_tables tables[17];

size_t Table_bytes(const parm_def* pd, int max_bp) {
  if (!pd) return 0;
  const int32_t n = Db_elem_count(pd) < max_bp ? Db_elem_count(pd) : max_bp;
  return static_cast<size_t>(n) * pd->esize;
}

uint32_t Tables_generation(int ptype, int max_bp) {
  type_tables& t = tables[ptype];
  if (!t.ready) {
    const int32_t a = Db_pidx(bptype_defs[ptype].pnum[0]), g = Db_pidx(bptype_defs[ptype].pnum[1]);
    t.alloc = a >= 0 ? &parm_defs[a] : nullptr;
    t.tag = g >= 0 ? &parm_defs[g] : nullptr;
    t.alloc_bytes = Table_bytes(t.alloc, max_bp);
    t.tag_bytes = Table_bytes(t.tag, max_bp);
    t.ready = true;
  }
  const uint8_t* a = t.alloc ? Db_elem_ptr(t.alloc, 0) : nullptr;
  const uint8_t* g = t.tag ? Db_elem_ptr(t.tag, 0) : nullptr;
  if (t.generation != 0 && std::memcmp(t.copy.data(), a, t.alloc_bytes) == 0 &&
      std::memcmp(t.copy.data() + t.alloc_bytes, g, t.tag_bytes) == 0)
    return t.generation;
  t.copy.resize(t.alloc_bytes + t.tag_bytes);
  if (t.alloc_bytes) std::memcpy(t.copy.data(), a, t.alloc_bytes);
  if (t.tag_bytes) std::memcpy(t.copy.data() + t.alloc_bytes, g, t.tag_bytes);
  return ++t.generation;
}

// Whether part occurs in a tag of at most 17 characters.
bool Tag_has(const char* tag, const char* part, size_t part_len) {
  if (part_len == 0) return true;
  const size_t n = std::strlen(tag);
  for (size_t i = 0; i + part_len <= n; ++i)
    if (tag[i] == part[0] && std::memcmp(tag + i, part, part_len) == 0) return true;
  return false;
}

// The allocated points of a type whose tag matches the search, in
// board-point order.
void Scan(int ptype, const char* search, int max_bp, std::vector<entry>* out) {
  out->clear();
  char text[256];
  std::memcpy(text, search, sizeof text);
  // Parts of the search, split at '|'; a leading '#' keeps configured points only.
  char* p = text;
  bool configured_only = false;
  if (*p == '#') {
    configured_only = true;
    ++p;
  } else if (*p == '|') {
    ++p;
  }
  const char* parts[MAX_PARTS];
  size_t lens[MAX_PARTS];
  int nparts = 0;
  for (char* s = p; *s && nparts < MAX_PARTS;) {
    char* bar = std::strchr(s, '|');
    if (bar) *bar = 0;
    if (*s) {
      lens[nparts] = std::strlen(s);
      parts[nparts++] = s;
    }
    if (!bar) break;
    s = bar + 1;
  }
  const type_tables& t = tables[ptype];
  const parm_def* ad = t.alloc;
  const int32_t allocated = ad ? static_cast<int32_t>(t.alloc_bytes / ad->esize) : 0;
  const parm_def* td = t.tag;
  const int32_t tagged = td ? Db_elem_count(td) : 0;
  for (int32_t b = 1; b <= max_bp && b <= allocated; ++b) {
    const int32_t code = Db_load_int(ad, b - 1) & 0xFFFF;
    if (code == BP_FREE) continue;
    if (configured_only && code == 0) continue;
    entry e;
    std::memset(e.tag, 0, sizeof e.tag);
    if (td && b <= tagged) {
      const int es = td->esize < 17 ? td->esize : 17;
      std::memcpy(e.tag, Db_elem_ptr(td, b - 1), es);
    }
    bool match = nparts == 0;
    for (int i = 0; i < nparts && !match; ++i) match = Tag_has(e.tag, parts[i], lens[i]);
    if (!match) continue;
    e.bp = static_cast<uint8_t>(b);
    e.key = address_key(Pt_of_row(ptype), code);
    out->push_back(e);
  }
}

// Searches already made, by point type and search text, with the generation
// of the type's tables they were made at.
struct found_set {
  uint32_t generation;
  std::vector<entry> found;
  const std::string* key;  // its key in searches
};
std::unordered_map<std::string, found_set> searches;
constexpr size_t MAX_SEARCHES = 4096;

// The searches made last, by a hash of the type and text: the control code
// repeats a few hundred searches every pass, found here without making a
// key string. Entries point into searches (its elements stay where they are
// until it is cleared, which clears these too).
struct recent_search {
  uint32_t hash = 0;
  found_set* set = nullptr;
};
recent_search recent[256];

uint32_t Search_hash(int ptype, const char* search, size_t n) {
  uint32_t h = (2166136261u ^ static_cast<uint32_t>(ptype)) * 16777619u;
  for (size_t i = 0; i < n; ++i) h = (h ^ static_cast<uint8_t>(search[i])) * 16777619u;
  return h;
}

// The set of a search made before, or null.
found_set* Recent(uint32_t h, int ptype, const char* search, size_t n) {
  found_set* f = recent[h & 255u].set;
  if (f == nullptr || recent[h & 255u].hash != h) return nullptr;
  const std::string& k = *f->key;
  if (k.size() != n + 1 || k[0] != static_cast<char>(ptype) || std::memcmp(k.data() + 1, search, n))
    return nullptr;
  return f;
}

}  // namespace

uint32_t Db_bp_tables_generation(point_type pt) {
  if (!Pt_is_node_type(pt)) return 0;
  const int32_t ptype = Pt_row(pt);
  return Tables_generation(ptype, bptype_defs[ptype].pclass == PC_NODE ? 120 : 255);
}

int Db_getbp(uint8_t* list, point_type pt, const char* fmt, ...) {
  const int32_t ptype = Pt_row(pt);
  if (list == nullptr) return DB_DIM;
  list[0] = 0;
  int res = DB_AOK;
  char search[256];  // a text: only its terminated part is read
  search[0] = 0;
  if (!Pt_is_node_type(pt)) {
    res = DB_PNUM;
  } else {
    va_list ap;
    va_start(ap, fmt);
    if (fmt == nullptr) {
      // The text as it stands, cut to the buffer.
      const char* s = va_arg(ap, const char*);
      if (s) {
        const size_t n = std::strlen(s);
        const size_t k = n < sizeof search - 1 ? n : sizeof search - 1;
        std::memcpy(search, s, k);
        search[k] = 0;
      }
    } else {
      std::vsnprintf(search, sizeof search, fmt, ap);
    }
    va_end(ap);
    if (std::strlen(search) > MAX_SEARCH) res = DB_DIM;
  }
  const int cls = res == DB_AOK ? bptype_defs[ptype].pclass : int{PC_ANALOG};
  const int32_t name_pnum = cls == PC_DIGITAL ? digi_name : cls == PC_NODE ? octl_name : anlg_name;
  const bool tracing = iPcMon && MonReads;
  if (res == DB_AOK) {
    const int max_bp = cls == PC_NODE ? 120 : 255;
    const uint32_t generation = Tables_generation(ptype, max_bp);
    static std::vector<entry> fresh;
    const std::vector<entry>* found = &fresh;
    if (tracing) {
      // Every name read is traced as the search makes it.
      Scan(ptype, search, max_bp, &fresh);
    } else {
      const size_t len = std::strlen(search);
      const uint32_t h = Search_hash(ptype, search, len);
      found_set* set = Recent(h, ptype, search, len);
      if (set == nullptr) {
        std::string key(1, static_cast<char>(ptype));
        key += search;
        auto it = searches.find(key);
        if (it == searches.end()) {
          if (searches.size() >= MAX_SEARCHES) {
            searches.clear();
            for (recent_search& r : recent) r = recent_search{};
          }
          it = searches.emplace(std::move(key), found_set{0, {}, nullptr}).first;
          it->second.key = &it->first;
        }
        set = &it->second;
        recent[h & 255u] = {h, set};
      }
      if (set->generation != generation) {
        set->generation = generation;
        Scan(ptype, search, max_bp, &set->found);
      }
      found = &set->found;
    }
    const int n = static_cast<int>(found->size());
    // Names are read only where tags (and keys) tie, or all of them, in
    // board-point order, while tracing.
    static char names[255][64];
    static bool named[255];
    for (int i = 0; i < n; ++i) {
      named[i] = tracing;
      if (tracing) Name_of(name_pnum, (*found)[i].bp, names[i], sizeof names[i]);
    }
    auto name = [&](int i) {
      if (!named[i]) Name_of(name_pnum, (*found)[i].bp, names[i], sizeof names[i]);
      named[i] = true;
      return names[i];
    };
    // In place, stable: by address key (dbsy_bp_sort nonzero) or by tag, then
    // name. One point (most searches of the control code) needs no order.
    const bool by_key = n > 1 && Db_raw_get(dbsy_bp_sort) != 0;
    auto goes_before = [&](int x, int y) {
      const entry& a = (*found)[x];
      const entry& b = (*found)[y];
      if (by_key && a.key != b.key) return a.key < b.key;
      const int t = std::strcmp(a.tag, b.tag);
      if (t != 0) return t < 0;
      return std::strcmp(name(x), name(y)) < 0;
    };
    int order[255];
    for (int i = 0; i < n; ++i) order[i] = i;
    for (int i = 1; i < n; ++i) {
      const int x = order[i];
      int j = i;
      for (; j > 0 && goes_before(x, order[j - 1]); --j) order[j] = order[j - 1];
      order[j] = x;
    }
    list[0] = static_cast<uint8_t>(n);
    for (int i = 0; i < n; ++i) list[1 + i] = (*found)[order[i]].bp;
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
    a[1].p = search;
    Db_trace(0, FORM_BYTE, res == DB_PNUM ? -1 : Db_pidx(name_pnum), res, OP_GETBP, list, ptype, a,
             2, "");
  }
  return res;
}
