// The database start-up, least form (see db_startup.h).
#include "Database/db_startup.h"

#include "Database/db.h"
#include "Database/db_links.h"
#include "Database/dict.h"
#include "slib/db_ready.h"
#include "slib/kernel.h"
#include "slib/rtim.h"

namespace {
bool started = false;
}  // namespace

void Db_fill_all_defaults() {
  for (int p = 0; p < parm_count; ++p) {
    const parm_def& d = parm_defs[p];
    Db_fill_default(db_image + d.storage, 0, p, static_cast<int32_t>(Db_parm_elems(d)), FORM_RAW);
  }
}

int Db_startup() {
  Db_lock();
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
