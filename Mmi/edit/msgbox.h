// The message box drawn over a screen, and the popup list record the field
// editors fill.
#pragma once
#include <cstdint>

#include "Mmi/edit/msgbox_types.h"

void Show_messagebox(int mode, box_answer_fn answer, const char* text, const char* title);
void Draw_messagebox();
// A box with an answer function is open.
bool Box_waits_for_answer();

#include "Mmi/edit/popup_list.h"
