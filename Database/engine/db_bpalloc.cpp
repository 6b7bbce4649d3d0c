// Board-point allocation and freeing: a map element written with BP_ALLOC takes
// the first free board point of its class, one written with BP_FREE gives its
// board point back. The owner record of the point names the map element, and
// dbsy_nclass_ntype is kept right here at once, so the next allocation never
// hands out a point that is already taken (the address-code hook's rebuild of
// the tables comes later and finds them the same).
#include <cstring>

#include "Database/engine/index_codes.h"
#include "Database/pnums.h"

namespace {

constexpr int TAG_SIZE = 17;

const int32_t owner_pnums[3][4] = {
    {boot_anlg_pnum, boot_anlg_dim1, boot_anlg_dim2, boot_anlg_dim3},
    {boot_digi_pnum, boot_digi_dim1, boot_digi_dim2, boot_digi_dim3},
    {boot_octl_pnum, boot_octl_dim1, boot_octl_dim2, boot_octl_dim3},
};

// Board points of a class: 255 analog and digital, 120 node.
int32_t class_max(int cls) { return cls == PC_NODE ? 120 : 255; }

// A put into the element of board point b of a parameter indexed by board
// point (through IDX_BPINDEX when it is a board-point parameter).
int put_at_bp(int32_t pnum, int32_t b, int form, const void* value) {
  const int32_t pidx = Db_pidx(pnum);
  if (pidx < 0) return DB_PNUM;
  const int op = form == FORM_TEXT ? OP_PUTS : OP_PUTI;
  if (parm_defs[pidx].index_mode == IM_BOARDPOINT) {
    const db_arg a[2] = {IDX_BPINDEX, b};
    return Db_put_engine(op, form, value, pnum, a, 2);
  }
  const db_arg a[1] = {b};
  return Db_put_engine(op, form, value, pnum, a, 1);
}

int put_int_at_bp(int32_t pnum, int32_t b, int32_t v) { return put_at_bp(pnum, b, FORM_INT, &v); }

void set_owner(int cls, int32_t b, const int32_t rec[4]) {
  for (int i = 0; i < 4; ++i) put_int_at_bp(owner_pnums[cls][i], b, rec[i]);
}

void set_class_type(int cls, int32_t b, point_type type) {
  Db_raw_put(dbsy_nclass_ntype, Pt_row(type), cls + 1, b);
}

// The type a board point of a class is allocated as, PT_NONE when it is free.
point_type class_type(int cls, int32_t b) {
  return Pt_of_row(Db_raw_get(dbsy_nclass_ntype, cls + 1, b) & 0xFF);
}

int free_bp(const parm_def* md, int32_t elem, int32_t* dctx) {
  const int32_t b = Db_load_int(md, elem);
  if (b == 0) return DB_AOK;
  const point_type t = md->ptype;
  const int cls = md->pclass;
  if (!Pt_is_node_type(t) || cls > PC_NODE) return DB_BPPNUM;
  int r = Db_putval(BP_FREE, bptype_defs[Pt_row(t)].pnum[0], IDX_BPINDEX, b);
  if (r != DB_AOK) return r;
  r = Db_putval(0, md->pnum, IDX_CTX, static_cast<const int32_t*>(dctx));
  const int32_t none[4] = {0, 0, 0, 0};
  set_owner(cls, b, none);
  set_class_type(cls, b, PT_NONE);
  return r;
}

int alloc_bp(const parm_def* md, int32_t elem, const int32_t* ix1, int32_t* dctx) {
  if (Db_load_int(md, elem) != 0) return DB_AOK;  // already holds a board point
  const point_type t = md->ptype;
  const int cls = md->pclass;
  if (!Pt_is_node_type(t) || cls > PC_NODE) return DB_BPPNUM;
  const bptype_def& bt = bptype_defs[Pt_row(t)];
  int32_t b = 0;
  for (int32_t j = 1; j <= class_max(cls); ++j) {
    if (class_type(cls, j) == PT_NONE) {
      b = j;
      break;
    }
  }
  if (b == 0) {
    int32_t v = Db_raw_get(erro_bp_alloc);
    if (v / 10000 != cls) v = cls * 10000;
    Db_raw_put(erro_bp_alloc, v + 1);
    return DB_BPALLO;
  }
  int r = Db_putval(0, bt.pnum[0], IDX_BPINDEX, b);
  if (r != DB_AOK) return r;
  set_class_type(cls, b, t);
  r = Db_putval(b, md->pnum, IDX_CTX, static_cast<const int32_t*>(dctx));
  if (r != DB_AOK) {  // the map element refused it: the point stays free
    Db_putval(BP_FREE, bt.pnum[0], IDX_BPINDEX, b);
    set_class_type(cls, b, PT_NONE);
    return r;
  }
  int32_t rec[4] = {md->pnum, 0, 0, 0};
  for (int d = 0; d < md->ndims && d < 3; ++d) rec[d + 1] = ix1[d];
  set_owner(cls, b, rec);
  char tag[64] = {};
  Db_element_name(tag, TAG_SIZE, md->pnum, rec[1], rec[2], rec[3]);
  put_at_bp(bt.pnum[1], b, FORM_TEXT, tag);
  return r;
}

}  // namespace

int Db_bp_map_special(int, int32_t value, int32_t map_pidx, int32_t elem, const int32_t* ix1,
                      int32_t* dctx) {
  const parm_def* md = &parm_defs[map_pidx];
  return value == BP_ALLOC ? alloc_bp(md, elem, ix1, dctx) : free_bp(md, elem, dctx);
}

void Db_bp_map_adopt(int32_t map_pidx, const int32_t* ix1, int32_t old_b, int32_t new_b) {
  const parm_def* md = &parm_defs[map_pidx];
  const point_type t = md->ptype;
  const int cls = md->pclass;
  if (!Pt_is_node_type(t) || cls > PC_NODE || old_b == new_b) return;
  const bptype_def& bt = bptype_defs[Pt_row(t)];
  int32_t rec[4] = {md->pnum, 0, 0, 0};
  for (int d = 0; d < md->ndims && d < 3; ++d) rec[d + 1] = ix1[d];
  const auto owned_here = [&](int32_t b) {
    for (int i = 0; i < 4; ++i)
      if (Db_raw_get(owner_pnums[cls][i], b) != rec[i]) return false;
    return true;
  };
  const auto in_class = [&](int32_t b) { return b >= 1 && b <= class_max(cls); };
  // The element lets go of its old point: the start-up would give it back.
  if (in_class(old_b) && owned_here(old_b)) {
    const int32_t none[4] = {0, 0, 0, 0};
    set_owner(cls, old_b, none);
  }
  if (!in_class(new_b)) return;
  // A point allocated as another type keeps its owner.
  const point_type type = class_type(cls, new_b);
  if (type != PT_NONE && type != t) return;
  if (Db_raw_get(bt.pnum[0], new_b) == BP_FREE) {
    if (Db_putval(0, bt.pnum[0], IDX_BPINDEX, new_b) != DB_AOK) return;
    set_class_type(cls, new_b, t);
  }
  if (owned_here(new_b)) return;
  set_owner(cls, new_b, rec);
  char tag[64] = {};
  Db_element_name(tag, TAG_SIZE, md->pnum, rec[1], rec[2], rec[3]);
  put_at_bp(bt.pnum[1], new_b, FORM_TEXT, tag);
}
