/*
 * Holds the record the editors share and the link tables the host installs, with small queries on
 * them for unit texts, field counts, user level and the open dialog.
 */
#include "Mmi/edit/edit_state.h"

#include <cstdio>
#include "Database/engine/db.h"
#include "Database/pnums.h"
#include "Mmi/edit/core_link.h"
#include "Mmi/mmi_ids.h"
#include "Mmi/objects/moi.h"
#include "Mmi/text/list_phrases.h"

edit_state_rec edit_state;
mmi_links mmi_link;
edit_core_links edit_core_link;

char* Get_units_text(char* dst, int code) {
  dst[0] = '\0';
  if (code == 1) code = Db_getval(syst_mmiunits_pres);
  if (code == 3) code = Db_getval(syst_mmiunits_temp);
  // The range test comes after the substitution, so a unit parameter outside 1..22 also gives an
  // empty text.
  if (code < 1 || code > 22) return dst;
  snprintf(dst, 41, "%s", Get_list_phrase(LIS_UNITS, code));
  return dst;
}

int Num_v_flds() { return edit_state.n_v; }
int Num_f_flds() { return edit_state.n_f; }

int User_level() {
  const int conn = mmi_link.uconn ? mmi_link.uconn() : 0;
  return Db_getval(syst_auth_level, conn + 1);
}

int32_t Dialog_number() { return Screen_number(edit_state.dialog_screen); }

bool Is_grid_edit_screen() {
  const int32_t n = Dialog_number();
  return n >= SCR_99_1000 && n <= SCR_99_1008;
}
