// The character picker of text entry for Chinese and Japanese: the codes the
// language can show (single bytes first, then double-byte codes as lead << 8
// | trail) in pages of 14 rows of 14. keypad_set is the page, keypad_key the
// row and keypad_pos the column (-1 while only the row is chosen).
#pragma once
#include <cstdint>

#include "Mmi/edit/keypad_picker_types.h"

void Picker_build(int lang);
// Moves the picker onto a code; false when the picker does not hold it.
bool Picker_find(int code);
// A key in the picker: the code to write at the cursor (0 a blank), -1 when
// the key is not the picker's.
int Picker_key(int key, bool popup_open, int under_cursor);
// The code at the picker's row and column, 0 while no column is chosen.
int Picker_current_code();
