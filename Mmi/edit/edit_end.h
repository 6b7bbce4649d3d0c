// How an edit ends, shared by the editors and their dispatcher: the outcome
// handed back to the screen engine's core, the store of the edit copy and
// the end of an edit.
#pragma once

// What a key on an editable field came to. The editors never run a put
// themselves: they hand the outcome back and the screen engine's core runs
// the field's put (edit_state.edit_put_fn) and ends the edit after it
// (Fld_edit_key, Mmi/core/fld_value.h); a screen to go to is left in
// edit_state.edit_goto_screen.
enum : int {
  EDIT_NONE = 0,     // the key changed the edit copy, moved in it, or was refused
  EDIT_STORED = 1,   // the edit copy is stored in fld_val_buf; its put is to run
  EDIT_RUN_PUT = 2,  // Enter on a field whose put runs without an edit
};

// Ends the edit of the current field: edit mode off, arrows back to moving
// between fields, a message that was for the edit cleared.
void End_fld_edit();
// Stores the edit copy of the current field (edit hook, fld_val_buf, edit
// ended) and sets the outcome EDIT_STORED.
void Store_fld_edit();
