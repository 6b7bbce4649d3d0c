// The field editor's state as the rest of the engine sees it. The editors
// themselves come later; until then no key edits a field.
#pragma once
#include <cstdint>

extern int32_t edit_mode;   // 0 none, 1 an edit runs, 255 while its put runs
extern int32_t arrow_keys;  // 1: the arrow keys move between fields
extern uint16_t edit_goto_screen;
extern uint16_t mmicode_key;  // display code that key 160 stands for

void End_fld_edit();
// A key on an editable field: returns a screen id to go to, else 0.
int Edit_fld_key(int key);
