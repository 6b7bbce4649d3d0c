// The end of an edit and the store of the edit copy.
#include "Mmi/edit/edit_end.h"

#include <cstring>

#include "Mmi/edit/edit_state.h"
#include "Mmi/edit/msg_show.h"
#include "Mmi/mmi_ids.h"

namespace {

// Finishes an edit in one of two ways. End_fld_edit only resets edit mode, arrow keys and message
// line; Store_fld_edit first copies edit_val_buf to fld_val_buf, then ends the edit and leaves the
// outcome and put function for the caller to run.
void Strip_trailing_blanks(char* t) {
  for (size_t n = strlen(t); n > 0 && t[n - 1] == ' '; n--) t[n - 1] = '\0';
}

}  // namespace

void End_fld_edit() {
  edit_state.edit_mode = 0;
  edit_state.arrow_keys = 1;
  const v_fld* f = edit_state.global_v_fld;
  if (edit_state.msg_line.text[0] &&
      (edit_state.msg_line.timeout == -1 || (f && f->phrase == LIS_DASH_X_D_N)))
    Set_msg_timeout(0);
  edit_state.msg_line.hl_col = 1;
  edit_state.msg_line.hl_len = 39;
  edit_state.msg_line.hl_attr = 0;
}

void Store_fld_edit() {
  // Runs before the copy, so changes it makes to the edit copy are stored too.
  if (edit_state.edit_val_buf.edit_hook) edit_state.edit_val_buf.edit_hook(1);
  edit_state.fld_val_buf = edit_state.edit_val_buf;
  v_fld* f = edit_state.global_v_fld;
  if (f && f->token == TKN_STRING) Strip_trailing_blanks(edit_state.fld_val_buf.text);
  End_fld_edit();
  edit_state.edit_outcome = EDIT_STORED;
  edit_state.edit_put_fn = f ? f->puf : 0;
}
