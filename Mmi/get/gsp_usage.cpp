// The use of a global schedule group by name, as its detail page shows it.
#include <cstdio>

#include "Database/engine/db.h"
#include "Database/pnums.h"
#include "Mmi/core/scr_fn.h"
#include "Mmi/edit/edit_state.h"
#include "Mmi/mmi_ids.h"
#include "slib/phrase.h"

void Get_gsp_usage_name(int) {
  static const int names[] = {FPH_Misc_usage, FPH_Case_Lighting, FPH_Night_Setback,
                              FPH_Shutdown,   FPH_Defrost,       FPH_Coord_Defrost};
  const int32_t u = Db_getval(gsp_usage, IDX_CTX, edit_state.cur_dim);
  edit_state.fld_val_buf.kind = KIND_TEXT;
  if (u >= 0 && u < static_cast<int32_t>(sizeof names / sizeof names[0])) {
    Set_fld_text(Get_phrase(names[u]));
    return;
  }
  // A value from outside the list (a damaged setting) shows as its number.
  char t[12];
  std::snprintf(t, sizeof t, "%d", static_cast<int>(u));
  Set_fld_text(t);
}
