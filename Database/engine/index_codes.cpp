// Index arguments into elements: relative numbers, board-point addressing
// modes, contexts, ranges; and the n-th rack / suction group of a context.
#include "Database/engine/index_codes.h"

#include <cstring>

#include "Database/engine/map_point.h"

#include "Database/dimkinds.h"
#include "Database/pnums.h"

int32_t Db_elem_count(const parm_def* pd) {
  int32_t c = 1;
  for (int d = 0; d < pd->ndims; ++d) c *= dim_defs[pd->dims[d]].bound;
  return c;
}

int32_t Db_elem_of(const parm_def* pd, int32_t i1, int32_t i2, int32_t i3) {
  const int32_t ix[3] = {i1, i2, i3};
  int32_t e = 0;
  for (int d = 0; d < pd->ndims; ++d) {
    const int32_t b = dim_defs[pd->dims[d]].bound;
    if (ix[d] < 1 || ix[d] > b) return -1;
    e = e * b + (ix[d] - 1);
  }
  return e;
}

int32_t Db_raw_get(int32_t pnum, int32_t i1, int32_t i2, int32_t i3) {
  const int32_t pidx = Db_pidx(pnum);
  if (pidx < 0) return 0;
  const parm_def* pd = &parm_defs[pidx];
  const int32_t e = Db_elem_of(pd, i1, i2, i3);
  return e < 0 ? 0 : Db_load_int(pd, e);
}

void Db_raw_put(int32_t pnum, int32_t v, int32_t i1, int32_t i2, int32_t i3) {
  const int32_t pidx = Db_pidx(pnum);
  if (pidx < 0) return;
  const parm_def* pd = &parm_defs[pidx];
  const int32_t e = Db_elem_of(pd, i1, i2, i3);
  if (e >= 0) Db_store_int(pd, e, v);
}

namespace {

void reset(db_res* r, int32_t pnum, const db_arg* a, int n) {
  r->pnum = pnum;
  r->pidx = -1;
  r->first = n > 0 ? a[0].v : 0;
  r->apidx = -1;
  r->mode = AM_PLAIN;
  r->nd = 0;
  r->count = 0;
  r->bp_first = -1;
  r->bp_bound = 0;
  r->blist = nullptr;
  r->ilist = nullptr;
  for (int d = 0; d < 3; ++d) {
    r->lo[d] = r->hi[d] = r->bound[d] = 1;
    r->reached[d] = 0;
  }
}

// Relative pnum 0..4: the k-th pnum of the point type named by the first index
// (a node type, PT_OI .. PT_GN, or the pnum of a parameter of such a type).
int32_t relative_pnum(int32_t k, int32_t first) {
  point_type t = PT_NONE;
  if (first >= 0 && first < NUM_BPTYPES) {
    t = Pt_of_row(first);
  } else if (first >= NUM_BPTYPES) {
    const int32_t pi = Db_pidx(first);
    if (pi >= 0) t = parm_defs[pi].ptype;
  }
  return Pt_is_node_type(t) ? bptype_defs[Pt_row(t)].pnum[k] : -1;
}

// Dimensions of the addressed parameter from args[pos..].
int resolve_dims(db_res* r, const db_arg* a, int n, int pos) {
  const parm_def* ad = &parm_defs[r->apidx];
  r->nd = ad->ndims;
  for (int d = 0; d < r->nd; ++d) r->bound[d] = dim_defs[ad->dims[d]].bound;
  if (r->nd == 0) {
    r->count = 1;
    return DB_AOK;
  }
  if (pos < n && (a[pos].v == IDX_CTX || a[pos].v == IDX_CTX_NTH) && a[pos].p == nullptr) {
    const bool nth_code = a[pos].v == IDX_CTX_NTH;
    ++pos;
    if (pos >= n || a[pos].p == nullptr) return DB_DIM;
    const int32_t* ctx = static_cast<const int32_t*>(a[pos].p);
    ++pos;
    int32_t nth = 0;
    if (nth_code) {
      if (pos >= n) return DB_DIM;
      nth = a[pos++].v;
    }
    for (int d = 0; d < r->nd; ++d) {
      int32_t v = ctx[ad->dims[d]];
      if (nth_code && nth >= 1 && d == r->nd - 1) v = Db_xlat_pattern_index(ad->dims[d], ctx, nth);
      r->reached[d] = v;
      if (v < 1 || v > r->bound[d]) return DB_DIM;
      r->lo[d] = r->hi[d] = v;
    }
    r->count = 1;
    return DB_AOK;
  }
  int32_t count = 1;
  for (int d = 0; d < r->nd; ++d) {
    if (pos >= n) return DB_DIM;  // fewer indices than dimensions
    const int32_t v = a[pos++].v;
    if (v == IDX_RANGE) {
      if (pos + 2 > n) return DB_DIM;
      const int32_t x = a[pos].v, y = a[pos + 1].v;
      pos += 2;
      r->reached[d] = x;
      if (x < 1 || y < x || y > r->bound[d]) return DB_DIM;
      r->lo[d] = x;
      r->hi[d] = y;
    } else if (v == IDX_ALL) {
      r->reached[d] = 1;
      r->lo[d] = 1;
      r->hi[d] = r->bound[d];
    } else {
      r->reached[d] = v;
      if (v < 1 || v > r->bound[d]) return DB_DIM;
      r->lo[d] = r->hi[d] = v;
    }
    count *= r->hi[d] - r->lo[d] + 1;
  }
  r->count = count;
  return DB_AOK;
}

}  // namespace

int Db_resolve(db_res* r, int32_t pnum, const db_arg* a, int n) {
  reset(r, pnum, a, n);
  if (pnum >= 0 && pnum <= 4) {
    if (n < 1) return DB_PNUM;
    pnum = relative_pnum(pnum, a[0].v);
    if (pnum <= 0) return DB_PNUM;
    r->pnum = pnum;
  }
  const int32_t pidx = Db_pidx(pnum);
  if (pidx < 0) return DB_PNUM;
  r->pidx = pidx;
  r->apidx = pidx;
  const parm_def* pd = &parm_defs[pidx];
  if (pd->index_mode != IM_BOARDPOINT) return resolve_dims(r, a, n, 0);

  r->bp_bound = dim_defs[pd->dims[0]].bound;
  if (n < 1) return DB_DIM;
  const int32_t f = a[0].v;
  int pos = 1;
  if (f >= 0 && f < NUM_BPTYPES) {
    r->mode = AM_BYTYPE;
    const int32_t ip = bptype_defs[f].pnum[4];
    const int32_t ipi = ip ? Db_pidx(ip) : -1;
    if (ipi < 0) return DB_BPPNUM;
    r->apidx = ipi;
    return resolve_dims(r, a, n, pos);
  }
  if (f == IDX_BPINDEX) {
    r->mode = AM_BPINDEX;
    if (pos >= n) return DB_DIM;
    const int32_t k = a[pos++].v;
    if (k == IDX_RANGE) {
      if (pos + 2 > n) return DB_DIM;
      const int64_t x = a[pos].v, cnt = int64_t{a[pos + 1].v} - x + 1;
      r->reached[0] = a[pos].v;
      if (x < 1 || cnt < 1 || x + cnt - 1 > r->bp_bound) return DB_DIM;
      r->bp_first = static_cast<int32_t>(x);
      r->count = static_cast<int32_t>(cnt);
    } else if (k == IDX_ALL) {
      r->bp_first = 1;
      r->count = r->bp_bound;
    } else {
      r->reached[0] = k;
      r->bp_first = k;  // checked per element
      r->count = 1;
    }
    return DB_AOK;
  }
  if (f == IDX_BPLIST) {
    r->mode = AM_BPLIST;
    if (pos >= n || a[pos].p == nullptr) return DB_DIM;
    const uint8_t* l = static_cast<const uint8_t*>(a[pos].p);
    r->count = l[0];
    r->blist = l + 1;
    return DB_AOK;
  }
  if (f == IDX_BPILIST) {
    r->mode = AM_BPILIST;
    if (pos >= n) return DB_DIM;
    const int32_t c = a[pos++].v;
    if (c < 0 || c > n - pos) return DB_DIM;  // the list must lie within the arguments
    r->count = c;
    r->ilist = a + pos;
    return DB_AOK;
  }
  // Map mode: a map parameter of the same class (and type, unless any type).
  const int32_t mi = Db_pidx(f);
  if (mi < 0) return DB_BPPNUM;
  const parm_def* md = &parm_defs[mi];
  if (md->index_mode != IM_MAP || md->pclass != pd->pclass ||
      (pd->ptype != PT_NONE && md->ptype != pd->ptype))
    return DB_BPPNUM;
  r->mode = AM_MAP;
  r->apidx = mi;
  return resolve_dims(r, a, n, pos);
}

int32_t Db_res_bpidx(const db_res* r, int32_t k, int32_t elem) {
  switch (r->mode) {
    case AM_BYTYPE:
    case AM_MAP: return Db_load_int(&parm_defs[r->apidx], elem);
    case AM_BPINDEX: return r->bp_first + k;
    case AM_BPLIST: return r->blist[k];
    case AM_BPILIST: return r->ilist[k].v;
    default: return 0;
  }
}

int Db_check_bp(const db_res* r, int32_t b, const int32_t* idx0, point_type* ptype) {
  const parm_def* pd = &parm_defs[r->pidx];
  point_type t = pd->ptype;
  if (r->mode == AM_BYTYPE) t = Pt_of_row(r->first);  // 0 .. NUM_BPTYPES - 1 (Db_resolve)
  else if (r->mode == AM_MAP) t = parm_defs[r->apidx].ptype;
  *ptype = PT_NONE;
  if (b < 1 || b > r->bp_bound) return r->mode == AM_BYTYPE ? DB_BPCNFG : DB_BPALLO;
  point_type et = t;
  if (r->mode == AM_BYTYPE || r->mode == AM_MAP) {
    if (t == PT_RCO || t == PT_CTL) {
      // The device point gives the board's type: points 1..28, 8 of each of
      // the first types in the order of their rows.
      const int32_t dp = idx0[2] + 1;
      et = dp >= 1 && dp <= 28 ? Pt_of_row((dp - 1) / 8) : PT_NONE;
    } else if (t == PT_CAL) {
      et = Pt_of_row(Db_raw_get(dbsy_cal_node_type, idx0[0] + 1) & 0xFF);
    } else if (!Pt_is_node_type(t)) {
      et = PT_NONE;
    }
    if (et != PT_NONE) {
      if (!Pt_is_node_type(et) || bptype_defs[Pt_row(et)].pclass != pd->pclass ||
          (pd->ptype != PT_NONE && et != pd->ptype))
        return DB_BPPNUM;
    }
  }
  *ptype = et;
  return DB_AOK;
}

namespace {

// What Db_map_bp checks of a parameter and a map number depends on the
// dictionary alone (it does not change while the program runs): made once
// per pair, with what the look-up then needs of the map (its short-way entry:
// place, load kind and bounds of its elements; its dimension kinds and point
// type) and the bound of the parameter's board-point index, so that a
// look-up reads this record and the map's element but not the map's
// dictionary record (most maps are read a few times a pass, so their records
// are seldom in the cache); mq null when the pair is not of the form.
struct map_pair {
  int32_t pidx = -1, map = 0;
  const db_quick* mq = nullptr;
  uint8_t nd = 0;
  uint8_t dims[3] = {};
  point_type ptype = PT_NONE;
  int32_t bp_bound = 0;
};
map_pair map_pairs[1024];

const map_pair& Map_of_pair(int32_t pidx, int32_t map) {
  // Multiplied by a large odd number: its top bits mix both numbers, so the
  // pairs a pass uses seldom share a slot.
  const uint32_t mixed =
      (static_cast<uint32_t>(pidx) * 31u + static_cast<uint32_t>(map)) * 2654435761u;
  map_pair& m = map_pairs[mixed >> 22];
  if (m.pidx == pidx && m.map == map) return m;
  const parm_def* pd = &parm_defs[pidx];
  const parm_def* md = nullptr;
  // Point types, index codes and relative numbers lie outside the numbers.
  const int32_t mi = pd->index_mode == IM_BOARDPOINT ? Db_pidx(map) : -1;
  if (mi >= 0) {
    const parm_def* c = &parm_defs[mi];
    const point_type t = c->ptype;
    // Map elements are whole numbers of the widths the short way loads.
    const db_quick* q = &db_quick_tab[map - PNUM_FIRST];
    if (c->index_mode == IM_MAP && c->pclass == pd->pclass && c->ndims <= 3 && Pt_is_node_type(t) &&
        bptype_defs[Pt_row(t)].pclass == pd->pclass && (pd->ptype == PT_NONE || t == pd->ptype) &&
        q->pidx == mi && c->dtype <= DT_S32)
      md = c;
  }
  m = map_pair{};
  m.pidx = pidx;
  m.map = map;
  if (md != nullptr) {
    m.mq = &db_quick_tab[map - PNUM_FIRST];
    m.nd = md->ndims;
    for (int d = 0; d < md->ndims; ++d) m.dims[d] = md->dims[d];
    m.ptype = md->ptype;
    m.bp_bound = dim_defs[pd->dims[0]].bound;
  }
  return m;
}

}  // namespace

int32_t Db_map_bp(int32_t pidx, const db_arg* a, int n, int32_t idx0[3], point_type* ptype) {
  // Index codes (IDX_BPINDEX ...) and point types lie outside the numbers: such
  // calls take no slot of the pairs.
  if (n < 2 || n > 4 || a[0].p != nullptr || a[0].v < PNUM_FIRST || a[0].v > PNUM_LAST) return 0;
  const bool by_ctx = a[1].v == IDX_CTX && a[1].p == nullptr;
  if (by_ctx && (n != 3 || a[2].p == nullptr)) return 0;
  const map_pair& m = Map_of_pair(pidx, a[0].v);
  // Plain indices: exactly one for each of the map's dimensions.
  if (m.mq == nullptr || (!by_ctx && n != 1 + m.nd)) return 0;
  const db_quick* q = m.mq;
  const int32_t* ctx = by_ctx ? static_cast<const int32_t*>(a[2].p) : nullptr;
  uint32_t e = 0;
  idx0[0] = idx0[1] = idx0[2] = 0;
  for (int d = 0; d < m.nd; ++d) {
    const int32_t bound = q->bound[d];
    const int32_t v = ctx ? ctx[m.dims[d]] : a[1 + d].v;
    if (v < 1 || v > bound) return 0;
    idx0[d] = v - 1;
    e = e * static_cast<uint32_t>(bound) + static_cast<uint32_t>(v - 1);
  }
  const int32_t b = Db_quick_load(q, static_cast<int32_t>(e));
  *ptype = m.ptype;
  if (b < 1 || b > m.bp_bound) return 0;
  return b;
}

int32_t Db_ctx_map_bp(int32_t pidx, const db_arg* a, int n, int32_t idx0[3], point_type* ptype) {
  if (n != 3 || a[1].v != IDX_CTX || a[1].p != nullptr || a[2].p == nullptr) return 0;
  return Db_map_bp(pidx, a, n, idx0, ptype);
}

namespace {

// The allocation table of each point type: where its elements lie, their
// width and count, looked up once: the dictionary does not change while the
// program runs, and the tables do not move. An element's allocation code is
// its low 16 bits (a table of texts or records reads 0).
struct alloc_table {
  const uint8_t* at = nullptr;
  int32_t count = 0;
  uint8_t esize = 0;
  uint8_t width = 0;  // bytes of the code read: 1, 2 (the low 16 bits), 0 not numeric
};
alloc_table alloc_tables[Pt_row(PT_GN) + 1];
bool alloc_tables_ready = false;

void Find_alloc_tables() {
  for (int p = 0; Pt_is_node_type(Pt_of_row(p)); ++p) {
    const int32_t pi = Db_pidx(bptype_defs[p].pnum[0]);
    if (pi < 0) continue;
    const parm_def* pd = &parm_defs[pi];
    alloc_table& t = alloc_tables[p];
    t.at = Db_elem_ptr(pd, 0);
    t.count = Db_elem_count(pd);
    t.esize = pd->esize;
    t.width = pd->dtype > DT_S32 ? 0 : pd->esize == 1 ? 1 : 2;
  }
  alloc_tables_ready = true;
}

}  // namespace

bool Db_bp_allocated(point_type pt, int32_t b, int32_t* code) {
  *code = BP_FREE;
  if (!Pt_is_node_type(pt)) return false;
  if (!alloc_tables_ready) Find_alloc_tables();
  const alloc_table& t = alloc_tables[Pt_row(pt)];
  if (!t.at || b < 1 || b > t.count) return false;
  const uint8_t* p = t.at + static_cast<uint32_t>(b - 1) * t.esize;
  if (t.width == 1) {
    *code = *p;
  } else if (t.width == 2) {
    // The low 16 bits of the element (little-endian).
    uint16_t w;
    std::memcpy(&w, p, 2);
    *code = w;
  } else {
    *code = 0;
  }
  return *code != BP_FREE;
}

// ---- Rack patterns ----------------------------------------------------------

int32_t Db_xlat_pattern_index(int kind, const int32_t* ctx, int32_t n) {
  if (kind == DK_RK) return Db_nth_rack(ctx, n);
  if (kind == DK_SG) return Db_nth_sg_of_rack(ctx, n);
  return n;
}

int32_t Db_nth_rack(const int32_t*, int32_t n) {
  if (n <= 0) return 0;
  const int32_t pi = Db_pidx(refr_rack_exists);
  if (pi < 0) return 0;
  const parm_def* pd = &parm_defs[pi];
  const int32_t racks = Db_elem_count(pd);
  for (int32_t rk = 1; rk <= racks; ++rk)
    if (Db_load_int(pd, rk - 1) != 0 && --n == 0) return rk;
  return 0;
}

int32_t Db_nth_sg_of_rack(const int32_t* ctx, int32_t n) {
  // Out-of-range racks or entries give 0, which the caller reports as DIM.
  return Db_raw_get(refr_sctn_grp_index, ctx[DK_RK], n);
}

void Db_ctx_rack_of_sg(put_ctx* ctx) {
  if (ctx == nullptr || ctx->dim_ctx == nullptr) return;
  int32_t* dc = ctx->dim_ctx;
  const int32_t sg = dc[DK_SG];
  dc[DK_RK] = 0;
  const int32_t pi = Db_pidx(refr_sctn_grp_index);
  if (pi < 0 || sg < 1) return;
  const parm_def* pd = &parm_defs[pi];
  const int32_t racks = dim_defs[pd->dims[0]].bound;
  const int32_t entries = pd->ndims > 1 ? dim_defs[pd->dims[1]].bound : 1;
  for (int32_t rk = 1; rk <= racks; ++rk)
    for (int32_t e = 1; e <= entries; ++e)
      if (Db_load_int(pd, (rk - 1) * entries + (e - 1)) == sg) {
        dc[DK_RK] = rk;
        return;
      }
}

void Db_ctx_sg_ct_of_sc(put_ctx* ctx) {
  if (ctx == nullptr || ctx->dim_ctx == nullptr) return;
  int32_t* dc = ctx->dim_ctx;
  const int32_t sc = dc[DK_SC];
  const int32_t pi = Db_pidx(rfct_subc_index);
  if (pi >= 0 && sc >= 1) {
    const parm_def* pd = &parm_defs[pi];
    const int32_t groups = dim_defs[pd->dims[0]].bound;
    const int32_t circuits = pd->ndims > 1 ? dim_defs[pd->dims[1]].bound : 1;
    for (int32_t sg = 1; sg <= groups; ++sg)
      for (int32_t ct = 1; ct <= circuits; ++ct)
        if (Db_load_int(pd, (sg - 1) * circuits + (ct - 1)) == sc) {
          dc[DK_CT] = ct;
          dc[DK_SG] = sg;
          Db_ctx_rack_of_sg(ctx);
          return;
        }
  }
  dc[DK_CT] = 0;
  dc[DK_SG] = 0;
  dc[DK_RK] = 0;
}
