// Values of the board-point row table's rows.
#include "Database/engine/db.h"
#include "Database/engine/index_codes.h"
#include "Mmi/core/scr_fn.h"
#include "Mmi/core/screen_state.h"

// The text of a row read through the field's parameter: the row's number
// field first (a map for a relative parameter 0..4), then the saved context
// for a context row or the row's own three indices.
namespace {

void Bdpt_row_text(int32_t pnum) {
  edit_state.fld_val_buf.kind = 0;
  const v_fld* f = edit_state.global_v_fld;
  const int32_t r = Fld_row() - 1;
  if (!f || r < 0 || r >= screen_state.lists.bdpt_list_len) {
    Set_fld_text("");
    return;
  }
  const bdpt_row& b = screen_state.lists.bdpt_list[r];
  const int32_t n = static_cast<int32_t>(b.pnum);
  char t[48] = "";
  if (b.row_kind) Db_gets(t, pnum, n, IDX_CTX, screen_state.local_dim);
  else Db_gets(t, pnum, n, b.idx1, b.idx2, b.idx3);
  Set_fld_text(t);
}

}  // namespace

void Get_bdpt_name(int) {
  const v_fld* f = edit_state.global_v_fld;
  Bdpt_row_text(f ? f->pnum : 0);
}
// The same through relative parameter 3: the name of the row's point type.
void Get_evap_name(int) { Bdpt_row_text(3); }
