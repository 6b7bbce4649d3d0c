// The host's clipboard and beep. Headless, the clipboard is a buffer of this
// process and a beep is counted and logged.
#pragma once
#include <cstddef>
#include <string>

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

// An interactive host's clipboard (UTF-8 text) and sound; null restores the
// in-process clipboard and the counted beep.
struct clipboard_peer {
  void (*copy)(const char* utf8);
  std::string (*paste)();
  void (*beep)();
};
void Clipboard_set_peer(const clipboard_peer* peer);
// The display's text to and from UTF-8 for the host's clipboard (installed
// by the shell): to_utf8 takes n bytes; from_utf8 gives at most max bytes.
struct clipboard_charset {
  std::string (*to_utf8)(const char* text, int n);
  std::string (*from_utf8)(const std::string& utf8, int max);
};
void Clipboard_set_charset(const clipboard_charset* cs);
