// Parameter access of the clock task (see rtim_db.h).
#include "slib/rtim_db.h"

#include <cstring>

#include "Database/db.h"
#include "Database/dict.h"

namespace rtim_db {

namespace {

// Builds the argument list for n one-based indices; -1 when the row has
// another shape.
int Args(int32_t pnum, int n, const int32_t idx[2], db_arg out[3]) {
  const parm_def* d = pnum > 0 ? Db_parm_def(pnum) : nullptr;
  if (!d || d->ndims != n || d->dtype > DT_S32) return -1;
  if (n == 0) return 0;
  if (d->index_mode == IM_BOARDPOINT) {
    if (n != 1) return -1;
    out[0] = db_arg(IDX_BPINDEX);
    out[1] = db_arg(idx[0]);
    return 2;
  }
  for (int i = 0; i < n; ++i) out[i] = db_arg(idx[i]);
  return n;
}

int32_t Get_n(int32_t pnum, int n, int i1, int i2) {
  const int32_t idx[2] = {i1, i2};
  db_arg a[3];
  const int k = Args(pnum, n, idx, a);
  return k < 0 ? 0 : Db_getval_v(pnum, a, k);
}

void Put_n(int op, int32_t pnum, int32_t value, int n, int i1, int i2) {
  const int32_t idx[2] = {i1, i2};
  db_arg a[3];
  const int k = Args(pnum, n, idx, a);
  if (k >= 0) Db_putval_v(op, value, pnum, a, k);
}

}  // namespace

int32_t Pnum(const char* name) {
  if (!name) return 0;
  for (int p = 0; p < parm_count; ++p)
    if (strcmp(Db_parm_name(p), name) == 0) return parm_defs[p].pnum;
  return 0;
}

bool Has(int32_t pnum, int n) {
  const parm_def* d = pnum > 0 ? Db_parm_def(pnum) : nullptr;
  return d && d->ndims == n;
}

int32_t Get(int32_t pnum) { return Get_n(pnum, 0, 0, 0); }
int32_t Get(int32_t pnum, int i1) { return Get_n(pnum, 1, i1, 0); }
int32_t Get(int32_t pnum, int i1, int i2) { return Get_n(pnum, 2, i1, i2); }
void Put(int32_t pnum, int32_t value) { Put_n(OP_PUTVAL, pnum, value, 0, 0, 0); }
void Put(int32_t pnum, int32_t value, int i1) { Put_n(OP_PUTVAL, pnum, value, 1, i1, 0); }
void Put(int32_t pnum, int32_t value, int i1, int i2) { Put_n(OP_PUTVAL, pnum, value, 2, i1, i2); }
void Gl_put(int32_t pnum, int32_t value, int i1) { Put_n(OP_GL_PUTVAL, pnum, value, 1, i1, 0); }

void Add(int32_t pnum, int32_t delta, int i1, int i2) {
  const int n = i2 ? 2 : 1;
  Put_n(OP_PUTVAL, pnum, Get_n(pnum, n, i1, i2) + delta, n, i1, i2);
}

void Clear_all(int32_t pnum) {
  const parm_def* d = pnum > 0 ? Db_parm_def(pnum) : nullptr;
  if (!d) return;
  memset(db_image + d->storage, 0, static_cast<size_t>(Db_parm_elems(*d)) * d->esize);
}

}  // namespace rtim_db
