// Rows of parallel-column tables in one call.
#include "Database/engine/db_row.h"

#include "Database/engine/db.h"
#include "Database/engine/index_codes.h"

bool db_untraced_call = false;

namespace {

void Row_args(db_arg* a, int32_t row, bool every_sub, int* n) {
  a[0] = db_arg(row);
  *n = 1;
  if (every_sub) a[(*n)++] = db_arg(static_cast<int32_t>(IDX_ALL));
}

}  // namespace

int Db_put_row(int op, const db_row_col* cols, int n, int32_t row) {
  int res = DB_AOK;
  for (int c = 0; c < n; ++c) {
    db_arg a[2];
    int na;
    Row_args(a, row, cols[c].every_sub, &na);
    db_untraced_call = true;
    const int r = Db_put_engine(op, FORM_INT, &cols[c].value, cols[c].pnum, a, na);
    db_untraced_call = false;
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
    if (cols[c].every_sub) a[na++] = db_arg(static_cast<int32_t>(1));
    int32_t v;
    if (const parm_def* d = Db_short_read(cols[c].pnum, a, na, &v)) {  // no trace due
      cols[c].value = d->dtype == DT_TENTHS ? Db_round_units(v) : v;
      continue;
    }
    cols[c].value = 0;
    db_untraced_call = true;
    const int r = Db_get_engine(OP_GETVAL, FORM_INT, &cols[c].value, cols[c].pnum, a, na);
    db_untraced_call = false;
    if (r != DB_AOK) {
      cols[c].value = 0;
      if (res == DB_AOK) res = r;
    }
  }
  Db_trace_row(OP_GETVAL, res, cols, n, row);
  return res;
}
