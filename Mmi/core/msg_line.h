// Row 23 (the message line and the info texts), the top-line message that
// replaces the status line, and the dialog screens shown as framed popups
// over the current screen.
#pragma once
#include <cstdint>

#include "Mmi/edit/edit_state.h"  // the message-line record
#include "Mmi/edit/msg_show.h"
#include "Mmi/objects/screen_rec.h"

void Draw_info_line();
// The info text of the rescan progress record, "" when there is none.
const char* Info_text();
// One-second tick: clears the line when its timeout has come.
void Msg_line_tick();

void Open_dialog_screen(const screen_rec* screen, int offset);
void Set_dialog_screen(const screen_rec* screen, int offset);
void Replace_dialog_screen(const screen_rec* screen, int offset);
void Cancel_dialog_screen();
void Layout_dialog();
// Stops the timer that closes a dialog by itself.
void Stop_close_dialog_timer();
