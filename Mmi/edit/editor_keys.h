// The editors' keys, one function a kind of field: each takes a key on the
// field being edited and returns 0 when the key was refused.
#pragma once
#include <cstdint>

// Number editors (value kinds 0x1xx and 0x2xx).
uint8_t Edit_int_fld(int key);
uint8_t Edit_float_fld(int key);
uint8_t Edit_float_fld_wide(int key);
bool Num_edit_key_ok(int key);
// Enter on a number being edited: 1 when its value lies within the field's
// limits (or is its parameter's default); else the edit ends, the message
// line says the limits and edit_refused is set, and 0.
int Commit_number();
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
