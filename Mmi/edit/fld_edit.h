// The field editor: keys on the current editable field change the edit copy
// edit_val_buf; Enter commits it through the field's put function.
#pragma once
#include <cstdint>

// The edit state (edit_mode, arrow_keys ...) is in edit_state (Mmi/edit/edit_state.h);
// bDbDirty (Database/db_files.h) is set by every commit but the clock's.

void End_fld_edit();
// A key on an editable field: returns a screen id to go to, else 0.
int Edit_fld_key(int key);
// Commits the edit of the current field.
void Put_fld();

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
