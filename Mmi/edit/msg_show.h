// The message-line request: row 23 shows a text (a phrase, a formatted
// phrase) until its timeout, the edit ends or the popup closes; the screen
// engine's refresh draws the info texts in its place when it is free.
#pragma once
#include <cstdint>

void Show_msg(const char* text);
void Show_phrase_msg(int phrase);
void Show_phrase_msg_centred(int phrase);
void Show_phrase_msg_phrase(int a, int b);
void Show_phrase_msg_str(int phrase, const char* text);
void Show_phrase_msg_int(int phrase, int n);
void Show_msg_int(const char* format, int n);
// n >= 1: clear after n seconds; 0: clear now; -1 until the edit ends; -2
// while a popup is up.
void Set_msg_timeout(int n);
// Shown after the next refresh pass.
void Queue_msg(const char* text);
// Writes row 23 (the edit highlight over it while an edit runs).
void Put_msg_row(const char* text);
