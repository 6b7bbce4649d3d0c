// Row 23 (the message line and the info texts), the top-line message that
// replaces the status line, and the dialog screens shown as framed popups
// over the current screen.
#pragma once
#include <cstdint>

#include "Mmi/objects/screen_rec.h"

struct msg_line_rec {
  char text[41];    // empty first character: no message
  char queued[41];  // shown after the next refresh pass
  int32_t timeout;  // > 0 clear at that on-second; 0 none; -1 until the edit ends; -2 while a popup
                    // is up
  uint8_t hl_len, hl_col, hl_attr;  // edit highlight of row 23
};
extern msg_line_rec msg_line;
extern char top_line_msg[41];
extern uint8_t amxshift_pressed;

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

// Dialogs.
extern const screen_rec* dialog_screen;
extern const screen_rec* prev_dialog_screen;
extern int dialog_offset, prev_dialog_offset;
extern int dlg_save_location;  // -1 none
extern int dlg_f_fld_offset, dlg_v_fld_offset;
extern int dlg_x, dlg_y, dlg_w, dlg_h;
extern uint8_t dlg_grid;
// The grid's current cell, for the grid edit dialogs (set by the grid).
struct grid_cell_rec {
  int row, col, width;
};
extern grid_cell_rec grid_edit_cell;

void Open_dialog_screen(const screen_rec* screen, int offset);
void Set_dialog_screen(const screen_rec* screen, int offset);
void Replace_dialog_screen(const screen_rec* screen, int offset);
void Cancel_dialog_screen();
bool Is_grid_edit_screen();
void Layout_dialog();
// The screen number of the open dialog, 0 none.
int32_t Dialog_number();
