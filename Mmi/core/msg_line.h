// Row 23 (the message line and the info texts), the top-line message that
// replaces the status line, and the dialog screens shown as framed popups
// over the current screen.
#pragma once
#include <cstdint>

#include "Mmi/edit/edit_state.h"  // the message-line record
#include "Mmi/objects/screen_rec.h"

void Show_msg(const char* text);
void Show_phrase_msg(int phrase);
void Show_phrase_msg_centred(int phrase);
void Show_phrase_msg_phrase(int a, int b);
void Show_phrase_msg_str(int phrase, const char* text);
void Show_phrase_msg_int(int phrase, int n);
void Show_msg_int(const char* format, int n);
void Set_msg_timeout(int n);
void Queue_msg(const char* text);
void Draw_info_line();
// The info text of the rescan progress record, "" when there is none.
const char* Info_text();
// One-second tick: clears the line when its timeout has come.
void Msg_line_tick();

void Open_dialog_screen(const screen_rec* screen, int offset);
void Set_dialog_screen(const screen_rec* screen, int offset);
void Replace_dialog_screen(const screen_rec* screen, int offset);
void Cancel_dialog_screen();
bool Is_grid_edit_screen();
void Layout_dialog();
// The screen number of the open dialog, 0 none.
int32_t Dialog_number();
