// Start_database (see db_start.h).
#include "win/db_start.h"

#include "Database/db.h"
#include "Database/db_ready.h"
#include "Database/dict.h"

void Start_database() {
  // No stored image is read yet: every element takes its default.
  for (int32_t i = 0; i < parm_count; i++) {
    const parm_def& d = parm_defs[i];
    Db_fill_default(db_image + d.storage, 0, i, static_cast<int32_t>(Db_parm_elems(d)), FORM_RAW);
  }
  ok_to_access_db = 1;
}
