// The field editor: keys on the current editable field change the edit copy
// edit_val_buf; Enter commits it through the field's put function.
#pragma once
#include <cstdint>

#include "Mmi/edit/edit_end.h"
#include "Mmi/edit/editor_keys.h"

// The edit state (edit_mode, arrow_keys ...) is in edit_state (Mmi/edit/edit_state.h);
// bDbDirty (Database/db_files.h) is set by every commit but the clock's.

// A key on an editable field: returns the outcome (EDIT_..., edit_end.h).
int Edit_fld_key(int key);
