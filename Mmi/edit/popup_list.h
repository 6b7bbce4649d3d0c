// The popup list beside an edited field (or in the selection dialog), and
// the keypad popup of text entry.
#pragma once
#include <cstdint>

#include "Mmi/edit/popup_list_types.h"

// Goto functions per shown line (a screen id, 0 none) and their arguments.
void Clear_popup_lines();

// The shown part of a list of total items with the current one at the given
// row; bad input clears the record (kind 0).
void Popup_list_geometry(popup_list_rec* p, int col, int row, int width, int total, int current,
                         int help);
void Draw_popup_list(const popup_list_rec* p);
