// The field editor: keys on the current editable field change the edit copy
// edit_val_buf; Enter commits it through the field's put function.
#pragma once
#include <cstdint>

// The edit state (edit_mode, arrow_keys ...) is in edit_state (Mmi/edit/edit_state.h);
// bDbDirty (Database/db_files.h) is set by every commit but the clock's.

void End_fld_edit();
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
// A key on an editable field: returns the outcome.
int Edit_fld_key(int key);
// Stores the edit copy of the current field (edit hook, fld_val_buf, edit
// ended) and sets the outcome EDIT_STORED.
void Store_fld_edit();

// Number editors (value kinds 0x1xx and 0x2xx): 0 when the key was refused.
uint8_t Edit_int_fld(int key);
uint8_t Edit_float_fld(int key);
uint8_t Edit_float_fld_wide(int key);
bool Num_edit_key_ok(int key);
// The values a number of n characters can show, bounded by the limit.
int32_t Width_min_limit(int n, int32_t limit);
int32_t Width_max_limit(int n, int32_t limit);
// Edit hook of the dotted address fields edited as digits.
void Ip_addr_edit_hook(int phase);

// The other editors, by token type.
uint8_t Edit_list_fld(int key);
uint8_t Edit_dynlist_fld(int key);
uint8_t Edit_bdpt_fld(int key);
uint8_t Edit_clock_fld(int key);
uint8_t Edit_duration_fld(int key);
uint8_t Edit_bitmask_fld(int key);
uint8_t Edit_text_fld(int key);
