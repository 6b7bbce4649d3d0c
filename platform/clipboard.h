// The host's clipboard and beep. Headless, the clipboard is a buffer of this
// process and a beep is counted and logged.
#pragma once
#include <cstddef>

constexpr size_t CLIPBOARD_MAX = 2000;

void Clipboard_copy_text(const char* text);
// Copies at most max characters into buf (NUL added; buf holds max + 1);
// returns the length.
int Clipboard_paste_text(char* buf, int max);
void Beep();
// The sound of a message box by its icon class; headless it is only counted
// (the box itself is shown).
void Message_beep(unsigned icon);
int Beep_count();
