// Values of the network screens: node rows of the duplicate list, the
// communication status rows and the online state of listed board points.
#include "Database/engine/db.h"
#include "Database/engine/dim_sizes.h"
#include "Database/pnums.h"
#include "Mmi/core/scr_fn.h"
#include "Mmi/core/screen_state.h"
#include "Mmi/get/network_rows.h"
#include "Mmi/mmi_ids.h"
#include "slib/phrase.h"

namespace {

constexpr int DUP_ROWS_PER_PAGE = 12;

// Element e of a list parameter (element 0 holds the count).
int32_t List_elem(int32_t pnum, int32_t e) { return e < 0 ? 0 : Db_getval(pnum, e + 1); }

bool On_screen(int32_t number) { return Screen_number(edit_state.current_screen) == number; }

}  // namespace

// Twelve duplicates a page, whatever flds_per_page holds.
void Get_duplicate_data(int) {
  edit_state.fld_val_buf.kind = KIND_TEXT;
  const int row = Get_page_index() * DUP_ROWS_PER_PAGE + Fld_o() - 1;
  if (row < 0 || row >= screen_state.numDupes || row >= DIM_OCTL) {
    Set_fld_text("");
    return;
  }
  char t[NET_ROW_SIZE];
  Format_node_row(t, sizeof t, row, screen_state.dup_node_list);
  Set_fld_text(t);
}

void Get_node_comm_status(int) {
  edit_state.fld_val_buf.kind = KIND_TEXT;
  const v_fld* f = edit_state.global_v_fld;
  if (!f) return;
  const int r = f->o + Get_page_index() * screen_state.flds_per_page - 1;
  char t[64];
  Format_node_comm_status(t, sizeof t, screen_state.lists.bdpt_list,
                          screen_state.lists.bdpt_list_len, On_screen(SCR_08_0250), f->width, f->o,
                          r);
  Set_fld_text(t);
}

void Get_online_status(int) {
  edit_state.fld_val_buf.kind = KIND_TEXT;
  const v_fld* f = edit_state.global_v_fld;
  if (!f) return;
  const int32_t row = Fld_row();
  const int t = On_screen(SCR_08_0225) ? List_elem(list_nodetype, row) : f->bnum;
  if (t < 0 || t > 16) {
    Set_fld_text(Get_phrase(FPH_Error_1210));
    return;
  }
  char text[NET_ROW_SIZE];
  Format_point_online_status(text, sizeof text, t, List_elem(list_mmi_bp, row));
  Set_fld_text(text);
}
