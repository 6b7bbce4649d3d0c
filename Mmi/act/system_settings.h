// System setting puts and the row stores of the list screens that other puts
// share.
#pragma once
#include <cstdint>

// The answer of the fall-back question of Set_system_time (a key code;
// '1' before, '2' after the fall-back, '3' cancel; others keep the box).
int Set_system_time_answer(int key);
// Sends screen_state.pending_system_time (seconds zeroed) to the clock task,
// marked as after the fall-back when asked, and writes its date in the audit
// style into text (DATE_TEXT_SIZE bytes).
void Send_pending_system_time(bool after_fall_back, char* text);
// The settings file's code of display language v (0..7).
int Language_file_code(int v);

// Stores into pnum for row `row` (0-based) of bdpt_list: a context row through
// local_dim, an explicit row by its three indices; rows outside the table
// store nothing.
void Put_bdpt_text(const char* text, int row, int32_t pnum);
void Put_bdpt_float(float value, int row, int32_t pnum);
void Put_list_row_int(int32_t value, int row, int32_t pnum);
