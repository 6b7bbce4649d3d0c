// Initialisers of the database's own bookkeeping: the per-parameter attribute
// arrays indexed by PARAM (pidx + 1) and the change stamps.
#include "Database/image/db_image.h"
#include "Database/image/init_helpers.h"
#include "Database/image/initialisers.h"
#include "Database/pnums.h"
#include "slib/datetime.h"
#include "slib/tasks.h"

namespace {

// The described parameter of a PARAM element, null beyond the dictionary.
const parm_def* described(const put_ctx* c) {
  const int32_t k = Init_ix(c, 0);
  return k >= 1 && k <= parm_count ? &parm_defs[k - 1] : nullptr;
}

int32_t bound_of(const parm_def* p, int d) { return d < p->ndims ? dim_defs[p->dims[d]].bound : 1; }

}  // namespace

// Where each parameter lives in the image: its location (the image's base
// plus its offset). A row-stored heap parameter is found through its block of
// row pointers in parm_eachaddr; other heap rows start without a record.
int Init_parm_addr(put_ctx* c) {
  const parm_def* p = described(c);
  if (!p || (p->flags_a & FA_R)) return 0;
  if (!(p->flags_b & FB_HEAP)) {
    c->val.i = static_cast<int32_t>(Db_loc(p->storage));
  } else if (p->flags_b & FB_EACHROW) {
    const parm_def* rows = Db_parm_def(parm_eachaddr);
    if (!rows) return 0;
    int64_t before = 0;
    for (const parm_def* q = parm_defs; q < p; ++q)
      if ((q->flags_b & FB_EACHROW) && !(q->flags_a & FA_R)) before += bound_of(q, 0);
    c->val.i = static_cast<int32_t>(Db_loc(rows->storage) + 4 * before);
  }
  return 0;
}

int Init_parm_count(put_ctx* c) {
  c->val.i = parm_count;
  return 0;
}

int Init_parm_number(put_ctx* c) {
  if (const parm_def* p = described(c)) c->val.i = p->pnum;
  return 0;
}

// The stored bounds: the dictionary's, 1, 1, 1 for a heap parameter without
// a record (each-row ones keep the dictionary's).
namespace {
void stored_bound(put_ctx* c, int d) {
  const parm_def* p = described(c);
  if (!p) return;
  const bool heap_rows =
      (p->flags_b & FB_HEAP) && !(p->flags_b & FB_EACHROW) && !(p->flags_a & FA_R);
  c->val.i = heap_rows ? 1 : bound_of(p, d);
}
}  // namespace

int Init_parm_dim1(put_ctx* c) {
  stored_bound(c, 0);
  return 0;
}

int Init_parm_dim2(put_ctx* c) {
  stored_bound(c, 1);
  return 0;
}

int Init_parm_dim3(put_ctx* c) {
  stored_bound(c, 2);
  return 0;
}

// The stored attribute byte: the data type, and the storage class above it;
// heap and flash rows start empty.
int Init_parm_is(put_ctx* c) {
  const parm_def* p = described(c);
  if (!p) return 0;
  int32_t v = p->dtype & 7;
  if (p->flags_a & FA_R) v |= 0x40;
  else if (p->flags_b & FB_EACHROW) v += 0x98;
  else if (p->flags_b & FB_HEAP) v += 0x90;
  else if (p->flags_b & FB_FLASH) v += 0xA0;
  c->val.i = v;
  return 0;
}

int Init_parm_esize(put_ctx* c) {
  if (const parm_def* p = described(c)) c->val.i = p->esize;
  return 0;
}

bool Init_from_dictionary_only(init_fn f) {
  return f == Init_parm_addr || f == Init_parm_count || f == Init_parm_number ||
         f == Init_parm_dim1 || f == Init_parm_dim2 || f == Init_parm_dim3 || f == Init_parm_is ||
         f == Init_parm_esize;
}

int Init_quik_prl(put_ctx* c) {
  const parm_def* p = described(c);
  if (p && unit_type == QX && (p->flags_b & FB_STAMP)) c->val.i = 1;
  return 0;
}

int Init_quik_new_db_time(put_ctx* c) {
  c->val.i = static_cast<int32_t>(Secs_of_date(nullptr));
  return 0;
}

int Init_quik_QX_neuron_id(put_ctx* c) {
  if (unit_type == QX) c->val.i = unit_type;
  return 0;
}

// "ZZ" and six base-36 digits of six bytes that all hold the role's number in
// the unit role and 0 otherwise.
int Init_quik_sQX_fname8(put_ctx* c) {
  if (Init_ix(c, 0) != 1) return 0;
  static const char digits[] = "0123456789ABCDEFGHIJKLMNOPQRSTUVWXYZ";
  const int b = unit_type == QX ? unit_type : 0;
  char text[9] = "ZZ";
  for (int i = 0; i < 6; ++i) text[2 + i] = digits[b % 36];
  text[8] = 0;
  Init_text(c, text);
  return 0;
}
