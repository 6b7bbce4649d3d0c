// The database start-up, least form (see db_startup.h).
#include "Database/db_startup.h"

#include <strings.h>

#include "Database/db.h"
#include "Database/db_links.h"
#include "Database/db_ready.h"
#include "Database/dict.h"
#include "slib/kernel.h"
#include "slib/rtim.h"

namespace {

bool started = false;

// The kernel's parameters by name, resolved once.
int32_t kernel_pnums[KP_COUNT];
bool kernel_pnums_known = false;

void Resolve_kernel_pnums() {
  if (kernel_pnums_known) return;
  for (int kp = 0; kp < KP_COUNT; ++kp) {
    kernel_pnums[kp] = 0;
    for (int p = 0; p < parm_count; ++p) {
      if (strcasecmp(Db_parm_name(p), kernel_parm_names[kp]) == 0) {
        kernel_pnums[kp] = parm_defs[p].pnum;
        break;
      }
    }
  }
  kernel_pnums_known = true;
}

// The kernel passes 0 for an unused index; a parameter takes as many indices
// as it has dimensions.
int Kernel_args(int32_t pnum, int i1, int i2, db_arg args[2]) {
  const parm_def* d = Db_parm_def(pnum);
  const int n = d ? (d->ndims < 2 ? d->ndims : 2) : 0;
  args[0] = db_arg(i1);
  args[1] = db_arg(i2);
  return n;
}

int32_t Kernel_get(int kp, int i1, int i2) {
  if (kp < 0 || kp >= KP_COUNT || kernel_pnums[kp] == 0) return 0;
  db_arg args[2];
  const int n = Kernel_args(kernel_pnums[kp], i1, i2, args);
  return Db_getval_v(kernel_pnums[kp], args, n);
}

void Kernel_put(int kp, int i1, int i2, int32_t value) {
  if (kp < 0 || kp >= KP_COUNT || kernel_pnums[kp] == 0) return;
  db_arg args[2];
  const int n = Kernel_args(kernel_pnums[kp], i1, i2, args);
  Db_putval_v(OP_PUTVAL, value, kernel_pnums[kp], args, n);
}

void Kernel_gl_put(int kp, int i1, int i2, int32_t value) {
  if (kp < 0 || kp >= KP_COUNT || kernel_pnums[kp] == 0) return;
  db_arg args[2];
  const int n = Kernel_args(kernel_pnums[kp], i1, i2, args);
  Db_putval_v(OP_GL_PUTVAL, value, kernel_pnums[kp], args, n);
}

const kernel_db_access kernel_access = {Kernel_get, Kernel_put, Kernel_gl_put};

}  // namespace

void Db_fill_all_defaults() {
  for (int p = 0; p < parm_count; ++p) {
    const parm_def& d = parm_defs[p];
    Db_fill_default(db_image + d.storage, 0, p, static_cast<int32_t>(Db_parm_elems(d)), FORM_RAW);
  }
}

int Db_startup() {
  Db_lock();
  Resolve_kernel_pnums();
  Kernel_db_install(&kernel_access);
  Db_install_links();
  int path = DB_START_NORMAL;
  if (!started) {
    Db_fill_all_defaults();
    started = true;
    path = DB_START_CLEAR;
  }
  ok_to_access_db = 1;
  if (path == DB_START_CLEAR) {
    // As after every clear: the clock parameters and the daylight-saving flag
    // are current again at once.
    Read_clock(0);
    if (Is_role_unit()) Update_dst_flag();
  }
  Save_buffer_stats();
  Db_unlock();
  return path;
}

void Db_startup_reset() { started = false; }
