// Resolution of a parameter number and its index arguments into the elements a
// database call visits, shared by the get and put engines, the trace and the
// index iterators; the rack-pattern lookups behind IDX_CTX_NTH; and raw element
// access for the database's own bookkeeping (no conversion, no hooks).
#pragma once
#include <cstdint>
#include <cstring>
#include "Database/engine/db.h"
#include "Database/engine/dict.h"

// Number of elements of a parameter (product of its bounds).
int32_t Db_elem_count(const parm_def* pd);
// Linear element number of one-based indices under the parameter's bounds; -1
// when an index is outside its bound (indices beyond ndims are ignored).
int32_t Db_elem_of(const parm_def* pd, int32_t i1, int32_t i2 = 1, int32_t i3 = 1);
// Raw read and write by pnum and one-based indices; 0 / nothing when the
// parameter is unknown or an index is outside its bound.
int32_t Db_raw_get(int32_t pnum, int32_t i1 = 1, int32_t i2 = 1, int32_t i3 = 1);
void Db_raw_put(int32_t pnum, int32_t v, int32_t i1 = 1, int32_t i2 = 1, int32_t i3 = 1);

// ---- Resolution -------------------------------------------------------------
enum : uint8_t {
  AM_PLAIN = 0,  // the parameter itself, plain indices
  AM_BYTYPE,     // board-point parameter through a point type's index parameter
  AM_MAP,        // board-point parameter through a map parameter
  AM_BPINDEX,    // board points a .. a + count - 1
  AM_BPLIST,     // board points of a counted byte list
  AM_BPILIST,    // board points listed in the arguments
};

struct db_res {
  int32_t pnum;   // resolved number (relative numbers replaced)
  int32_t pidx;   // the parameter, or negative
  int32_t first;  // first index argument (point type or map pnum)
  int32_t apidx;  // parameter whose indices are resolved (itself, index or map parameter)
  uint8_t mode;
  uint8_t nd;     // dimensions of the addressed parameter
  int32_t lo[3];  // one-based ranges per dimension of the addressed parameter
  int32_t hi[3];
  int32_t bound[3];      // dictionary bounds of the addressed parameter (1 beyond nd)
  int32_t count;         // elements visited
  int32_t bp_first;      // AM_BPINDEX: first board point; -1 when a single k is checked per element
  int32_t bp_bound;      // bound of the board-point parameter's dimension
  const uint8_t* blist;  // AM_BPLIST: the entries (after the count byte)
  const db_arg* ilist;   // AM_BPILIST: the entries
  int32_t reached[3];    // one-based indices read so far (error record)
};

// Resolves pnum and args; returns 0 or a result code (2, 3, 10). r is filled
// as far as resolution got, so the error record can report it.
int Db_resolve(db_res* r, int32_t pnum, const db_arg* args, int nargs);

// Linear element number of one-based indices cur under the resolved bounds.
inline int32_t Db_res_linear(const db_res& r, const int32_t* cur) {
  int32_t e = 0;
  for (int d = 0; d < r.nd; ++d) e = e * r.bound[d] + (cur[d] - 1);
  return e;
}
// Steps cur to the next index vector within the resolved ranges (last index fastest).
inline void Db_res_advance(const db_res& r, int32_t* cur) {
  for (int d = r.nd - 1; d >= 0; --d) {
    if (cur[d] < r.hi[d]) {
      ++cur[d];
      return;
    }
    cur[d] = r.lo[d];
  }
}
// The indices an engine records for a failing element: the board point b in the
// board-point-list modes, otherwise the element's one-based indices cur.
inline void Db_res_error_index(const db_res& r, int32_t b, const int32_t* cur, int32_t* ix) {
  if (r.mode == AM_BPINDEX || r.mode == AM_BPLIST || r.mode == AM_BPILIST) {
    ix[0] = b;
    ix[1] = ix[2] = 0;
  } else {
    for (int d = 0; d < 3; ++d) ix[d] = d < r.nd ? cur[d] : 0;
  }
}

// An element access to parameter pidx for one engine call: the caller's buffer
// data, idx0 receiving each element's indices from 0, the dictionary's default
// and limits; no hooks, no second copy, nothing tracked until the engine says.
inline void Db_access_init(elem_access* ea, int32_t pidx, uint8_t* data, const int32_t* idx0,
                           put_ctx* ctx, int op, uint8_t lang) {
  const parm_def* pd = &parm_defs[pidx];
  ea->base = Db_elem_ptr(pd, 0);
  ea->data = data;
  ea->elem = 0;
  ea->ordinal = 0;
  ea->pidx = pidx;
  ea->idx = idx0;
  ea->dflt = pd->dflt;
  ea->min = pd->min;
  ea->max = pd->max;
  ea->ctx = ctx;
  ea->track = 0;
  ea->changed = 0;
  ea->store = nullptr;
  ea->store_src = nullptr;
  ea->glput = 0;
  ea->has_put_hook = 0;
  ea->has_get_hook = 0;
  ea->op = static_cast<uint8_t>(op);
  ea->lang = lang;
  ea->put_hook = nullptr;
  ea->get_hook = nullptr;
}

// Board point of visited element number k (0-based) in the board-point modes:
// for AM_BYTYPE / AM_MAP the value of the map or index element `elem`.
int32_t Db_res_bpidx(const db_res* r, int32_t k, int32_t elem);
// Checks board point b for the parameter (step 5 of the resolution): 0, or
// 8 / 9 (out of bound, by mode) or 10 (point type of another class or type).
// *ptype receives the point type the board point is taken for (PT_NONE unknown).
int Db_check_bp(const db_res* r, int32_t b, const int32_t* idx0, point_type* ptype);
// The one board point that a map address (map pnum, IDX_CTX, context)
// reaches for board-point parameter pidx, with the checks Db_resolve and
// Db_check_bp make of it: the board point, the map element's zero-based
// indices in idx0 and the point type in *ptype; 0 when the address has
// another form or a check fails (the engines then take the call the whole
// way, which reports it). Most point reads and writes of the control code are
// of this form. When only the map's element fails (it names no board point of
// the parameter) *ptype is set all the same: the address is of this form and
// reaches one element that holds no point.
int32_t Db_ctx_map_bp(int32_t pidx, const db_arg* a, int n, int32_t idx0[3], point_type* ptype);
// Whether board point b of a point type is allocated (its address code is not
// BP_FREE); *code receives the address code.
bool Db_bp_allocated(point_type ptype, int32_t b, int32_t* code);

// ---- Rack patterns ----------------------------------------------------------
int32_t Db_xlat_pattern_index(int kind, const int32_t* ctx, int32_t n);
int32_t Db_nth_rack(const int32_t* ctx, int32_t n);
int32_t Db_nth_sg_of_rack(const int32_t* ctx, int32_t n);
void Db_ctx_rack_of_sg(put_ctx* ctx);
void Db_ctx_sg_ct_of_sc(put_ctx* ctx);

// ---- Shared by the handlers and engines -------------------------------------
// Whether a whole number fits the caller's integer form (byte, word, signed
// word); the other forms take any value.
inline bool Db_fits_form(int32_t v, int form) {
  switch (form) {
    case FORM_BYTE: return v >= 0 && v <= 0xFF;
    case FORM_WORD: return v >= 0 && v <= 0xFFFF;
    case FORM_SWORD: return v >= -32768 && v <= 32767;
    default: return true;
  }
}
// The automatic display name of an element of a NAME parameter, built by the
// text hook of the parameter that owns it (for a board point, its owner record).
// Writes at most 15 characters and a NUL into out (16 bytes); returns false
// when there is no owner with a text hook (out then holds "?").
bool Db_auto_name(int32_t pidx, int32_t elem, const int32_t* idx0, uint8_t lang, char* out);
// Counts one change of a parameter in quik_prc (unit role, stamped, below 0xFFFF).
void Db_count_parm_change(int32_t pidx);
// Records a failed engine call: 2 with the pnum, 10 with the first index
// argument, others with the one-based indices ix of the failing element.
void Db_note_engine_error(const db_res& r, int32_t pnum, int res, int op, const int32_t* ix);
// Writes BP_ALLOC or BP_FREE into element elem of a map parameter (the put
// engine's board-point allocation); dctx holds the element's indices.
int Db_bp_map_special(int op, int32_t value, int32_t map_pidx, int32_t elem, const int32_t* ix1,
                      int32_t* dctx);
// A board point written into a map element as a plain number (not through
// BP_ALLOC or BP_FREE) becomes the element's own: the maps are rebuilt from
// the ownership tables at every start, so the old point's record that names
// the element is cleared and the new point's names it (a free point is
// allocated as the map's type; a point allocated as another type keeps its
// owner). ix1: the element's one-based indices.
void Db_bp_map_adopt(int32_t map_pidx, const int32_t* ix1, int32_t old_b, int32_t new_b);
