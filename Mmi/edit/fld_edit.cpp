// The field editor's dispatch: a key goes to the editor of the field's token
// type (field_editors.h); Enter commits the edit copy, or asks for the put of
// a field that runs without an edit.
#include "Mmi/edit/fld_edit.h"

#include "Mmi/draw/redraw.h"
#include "Mmi/edit/edit_state.h"
#include "Mmi/edit/field_editors.h"
#include "Mmi/mmi_ids.h"

namespace {

constexpr int KEY_DBCS = 160;

}  // namespace

int Edit_fld_key(int key) {
  edit_state.edit_goto_screen = 0;
  edit_state.edit_outcome = EDIT_NONE;
  edit_state.edit_refused = 0;
  Raise_refresh(2);
  v_fld* f = edit_state.global_v_fld;
  if (!f) return 0;
  const field_editor& editor = Field_editor(f->token);
  if (key == 21) {
    if (edit_state.edit_mode && editor.commit && !editor.commit()) return 0;
    if (edit_state.edit_mode) {
      Store_fld_edit();
    } else if (f->puf > PUF_Run_always_aaa && f->puf < PUF_Run_always_zzz) {
      edit_state.edit_outcome = EDIT_RUN_PUT;
      edit_state.edit_put_fn = f->puf;
    }
  } else {
    if (key == KEY_DBCS) key = edit_state.mmicode_key;
    editor.key(key);
  }
  // A stored edit or a put to run ends after its put, which the core runs.
  if (edit_state.edit_mode == 0 && edit_state.edit_outcome == EDIT_NONE) End_fld_edit();
  return edit_state.edit_outcome;
}
