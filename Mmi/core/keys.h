// What a key means: function keys, Home, Esc, paging, cursor moves, Enter,
// clicks; and the screen stack through which Enter, PgDn, Esc and Home move.
#pragma once
#include <cstdint>

#include "Mmi/edit/edit_state.h"
#include "Mmi/edit/key_codes.h"
#include "Mmi/objects/screen_rec.h"

void Process_key(int key);
void Process_function_key();
// A refusal that a login may lift: the reason on row 23 and, once the key
// being handled is done, the F2 login dialog (never what the screen's own
// F2 does), which keeps the reason shown.
void Deny_and_ask_login(uint16_t reason);
int Translate_click_key(int key);
void Move_cursor(int direction);
void Enter_key(int run_put, bool put_opened_dialog = false);
void Goto_click_field();
void Show_icon_caption();
void Page_up_down(int dir);
void Home_key();
void Back_out_of_pages();
void Goto_screen(int id);
int Push_screen(int mode);
void Pop_screens(int n);
void Back_to_screen(int id);
bool Is_screen_on_stack(int id);
int Set_stack_callback(void (*fn)(int));
void Go_main_screen();
const screen_rec* Goto_start_screen();
// Shows a screen by id: current_screen, its id and level 5.
void Show_screen(int id);
// Entry v (7 and above) of the start-screen list: the (v - 6)-th suction
// group in rack order; sets the context and returns the overview screen id,
// 0 when there is no such group.
int Start_screen_of_group_entry(int v);
