// Rows of parallel-column tables in one call.
#include "Database/engine/db_row.h"

#include "Database/engine/db.h"
#include "Database/engine/dict.h"
#include "Database/engine/index_codes.h"

// Reads or writes one row across several parameters, with one engine call per column and a single
// trace line for the whole row. Put_col and Get_col raise this flag around their engine call so
// that columns are not traced separately. A failing column does not stop the others; the first
// error becomes the row's result. The device calls also fit the index list to each column's own
// dimensions.
bool db_untraced_call = false;

namespace {

void Row_args(db_arg* a, int32_t row, bool every_sub, int* n) {
  a[0] = db_arg(row);
  *n = 1;
  if (every_sub) a[(*n)++] = db_arg(static_cast<int32_t>(IDX_ALL));
}

// The float put of a put code, for a column written in tenths.
int Float_op(int op) { return op == OP_GL_PUTVAL ? OP_GL_PUTFVAL : OP_PUTFVAL; }

// One column's put, untraced; the engine's result.
int Put_col(int op, const db_row_col& c, const db_arg* a, int na) {
  // Set again for each column, because Db_put_engine clears it on entry.
  db_untraced_call = true;
  int r;
  if (c.tenths) {
    // A tenths column's value is given in tenths: 215 is put as 21.5. Get_col returns whole units,
    // so a value read as 20 must be scaled to 200 before it is written back.
    float f = static_cast<float>(c.value) / 10.0f;
    r = Db_put_engine(Float_op(op), FORM_FLOAT, &f, c.pnum, a, na);
  } else {
    int32_t v = c.value;
    r = Db_put_engine(op, FORM_INT, &v, c.pnum, a, na);
  }
  db_untraced_call = false;
  return r;
}

// One column's read, untraced: whole units of a tenths column (0 when it
// cannot be read); the engine's result.
int Get_col(db_row_col& c, const db_arg* a, int na) {
  int32_t v;
  if (const parm_def* d = Db_short_read(c.pnum, a, na, &v)) {  // no trace due
    c.value = d->dtype == DT_TENTHS ? Db_round_units(v) : v;
    return DB_AOK;
  }
  c.value = 0;
  db_untraced_call = true;
  const int r = Db_get_engine(OP_GETVAL, FORM_INT, &c.value, c.pnum, a, na);
  db_untraced_call = false;
  // Zeroed again because a failed read may have left something in the value.
  if (r != DB_AOK) c.value = 0;
  return r;
}

// The device's indexes that column c takes; -1 for a column of no parameter.
int Device_args(const db_row_col& c, const int32_t idx[3], db_arg* a) {
  const int32_t pidx = c.pnum ? Db_pidx(c.pnum) : -1;
  if (pidx < 0) return -1;
  // Columns of one device may differ in depth: a one-index parameter takes only i1. The limit of 3
  // matches the callers' argument arrays.
  const int n = parm_defs[pidx].ndims < 3 ? parm_defs[pidx].ndims : 3;
  for (int k = 0; k < n; ++k) a[k] = db_arg(idx[k]);
  return n;
}

}  // namespace

int Db_put_row(int op, const db_row_col* cols, int n, int32_t row) {
  int res = DB_AOK;
  for (int c = 0; c < n; ++c) {
    db_arg a[2];
    int na;
    Row_args(a, row, cols[c].every_sub, &na);
    const int r = Put_col(op, cols[c], a, na);
    // Columns already written stay written when a later one fails; the row is not undone.
    if (r != DB_AOK && res == DB_AOK) res = r;
  }
  Db_trace_row(op, res, cols, n, row);
  return res;
}

int Gl_put_row(const db_row_col* cols, int n, int32_t row) {
  return Db_put_row(OP_GL_PUTVAL, cols, n, row);
}

int Db_get_row(db_row_col* cols, int n, int32_t row) {
  int res = DB_AOK;
  for (int c = 0; c < n; ++c) {
    db_arg a[2];
    int na;
    Row_args(a, row, false, &na);
    // One value cannot hold every sub-index, so the read takes the first, while a put writes them
    // all.
    if (cols[c].every_sub) a[na++] = db_arg(static_cast<int32_t>(1));
    const int r = Get_col(cols[c], a, na);
    if (r != DB_AOK && res == DB_AOK) res = r;
  }
  Db_trace_row(OP_GETVAL, res, cols, n, row);
  return res;
}

int Db_get_device_row(db_row_col* cols, int n, int i1, int i2, int i3) {
  const int32_t idx[3] = {i1, i2, i3};
  int res = DB_AOK, widest = 0;
  for (int c = 0; c < n; ++c) {
    db_arg a[3];
    const int na = Device_args(cols[c], idx, a);
    // A column of no parameter reads as 0 and does not count as an error.
    const int r = na < 0 ? (cols[c].value = 0, DB_AOK) : Get_col(cols[c], a, na);
    if (r != DB_AOK && res == DB_AOK) res = r;
    // The trace shows as many indexes as the deepest column used.
    if (na > widest) widest = na;
  }
  Db_trace_row_at(OP_GETVAL, res, cols, n, idx, widest);
  return res;
}

int Db_put_device_row(int op, const db_row_col* cols, int n, int i1, int i2, int i3) {
  const int32_t idx[3] = {i1, i2, i3};
  int res = DB_AOK, widest = 0;
  for (int c = 0; c < n; ++c) {
    db_arg a[3];
    const int na = Device_args(cols[c], idx, a);
    // A column of no parameter is skipped and leaves the result untouched.
    if (na < 0) continue;
    const int r = Put_col(op, cols[c], a, na);
    if (r != DB_AOK && res == DB_AOK) res = r;
    if (na > widest) widest = na;
  }
  Db_trace_row_at(op, res, cols, n, idx, widest);
  return res;
}
