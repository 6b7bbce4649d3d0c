/*
 * Gives alarm code one three-index call for reading and writing parameters of different dimension
 * counts. Both directions let the parameter's own definition decide how many indices reach the
 * database engine.
 */
#include "alarms/alarm_db.h"

#include "Database/engine/db.h"
#include "Database/engine/dict.h"
#include "Database/engine/dim_sizes.h"
#include "Database/pnums.h"
#include "slib/datetime.h"

namespace {

// Returns the dimension count, or -1 for a zero or unknown pnum, which callers turn into DB_PNUM.
// With two dimensions, (4, 7, 9) passes on 4 and 7, and 9 is ignored.
int Args_of(int32_t pnum, int i1, int i2, int i3, db_arg* args) {
  const int32_t pidx = pnum ? Db_pidx(pnum) : -1;
  if (pidx < 0) return -1;
  const int n = parm_defs[pidx].ndims;
  const int idx[3] = {i1, i2, i3};
  for (int k = 0; k < n && k < 3; ++k) args[k] = db_arg(idx[k]);
  return n;
}

}  // namespace

int Alarm_parm_get(int32_t pnum, int i1, int i2, int i3, int32_t* value) {
  db_arg args[3];
  const int n = Args_of(pnum, i1, i2, i3, args);
  if (n < 0) return DB_PNUM;
  return Db_get_engine(OP_GETI, FORM_INT, value, pnum, args, n);
}

int32_t Alarm_parm_val(int32_t pnum, int i1, int i2, int i3, int32_t dflt) {
  int32_t v = 0;
  return Alarm_parm_get(pnum, i1, i2, i3, &v) == DB_AOK ? v : dflt;
}

int Alarm_parm_put(int32_t pnum, int i1, int i2, int i3, int32_t value) {
  db_arg args[3];
  const int n = Args_of(pnum, i1, i2, i3, args);
  if (n < 0) return DB_PNUM;
  return Db_putval_v(OP_GL_PUTVAL, value, pnum, args, n);
}

int32_t Alarm_now() { return static_cast<int32_t>(Secs_of_date(nullptr)); }

// The range test runs first, so boot_octl_pnum is not read for a node outside 1..DIM_OCTL.
bool Node_owned_by(int node, int32_t owner) {
  return node >= 1 && node <= DIM_OCTL && Db_getval(boot_octl_pnum, node) == owner;
}
