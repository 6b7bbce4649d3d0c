// Key input from a terminal: while attached, the terminal is in raw mode (no
// echo, no line editing; Ctrl-C still stops the program) and the message
// loop's idle wait reads it. Every key becomes a message to one window, as a
// keyboard would send it: HM_CHAR for a typed character, HM_KEYDOWN with a
// key code below for the keys that type nothing, and HM_INPUT_END once the
// terminal has no more input (hung up, or closed).
#pragma once
#include <cstddef>
#include <cstdint>

#include "platform/loop.h"

// Key codes of HM_KEYDOWN (the values of the classic window system).
enum : uint32_t {
  KEY_BACK = 0x08,
  KEY_TAB = 0x09,
  KEY_RETURN = 0x0D,
  KEY_ESCAPE = 0x1B,
  KEY_LEFT = 0x25,
  KEY_UP = 0x26,
  KEY_RIGHT = 0x27,
  KEY_DOWN = 0x28,
  KEY_DELETE = 0x2E,
};
constexpr uint32_t HM_INPUT_END = HM_USER + 0x7F00;

// Bytes from a terminal into keys. An Esc byte starts a sequence (CSI
// "Esc [" or SS3 "Esc O") or, when nothing follows in time, is the Esc key.
// Enter is a carriage return or a line feed; a line feed right after a
// carriage return belongs to it.
struct key_decoder {
  unsigned char seq[16];
  int len = 0;
  bool after_cr = false;
};
struct key_event {
  uint32_t msg;  // HM_CHAR or HM_KEYDOWN
  uint32_t code;
};
// Feeds one byte; the keys it completes (0..2) in out. Unknown sequences give
// nothing.
int Key_decode(key_decoder* d, unsigned char byte, key_event out[2]);
// Ends a sequence that nothing followed in time: a lone Esc is the Esc key
// (1); anything else is dropped (0).
int Key_decode_timeout(key_decoder* d, key_event out[2]);

// Attaches the terminal on fd to the window; false (nothing changed) when fd
// is not a terminal or the program is not in its foreground. The terminal's settings are restored
// by detach and at exit.
bool Terminal_attach(int fd, host_wnd target);
void Terminal_detach();
bool Terminal_attached();
// Called before each wait for input (a console puts its input line back).
void Terminal_set_before_wait(void (*hook)());
// Writes our own text (prompts, echo) to the terminal as it is (standard
// output while none is attached).
void Terminal_write(const char* text, size_t len);
