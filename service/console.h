// The console: command texts run command by command (";" and line breaks
// separate them), the command word, the owner of every message box a command
// shows, the Esc poll of long commands, the token parsers and the scratch
// buffer the commands share.
#pragma once
#include <cstdint>

#include "platform/loop.h"
#include "slib/tok_parse.h"
#include "slib/tok_reader.h"

constexpr int CMD_WORD_MAX = 50;
constexpr int TEMP_BUF_SIZE = 65536;
constexpr int LISTING_MAX = 10000;  // rendered listings are limited to this many characters

// The console's record; Console_state_reset puts it back.
struct console_rec {
  char cmd_word[CMD_WORD_MAX + 1] = {};
  host_wnd console_owner = 0;  // the window that owns the commands' boxes
  bool esc_abort = false;
  // Scratch buffer of the console commands: the read and write engines'
  // value buffer, node message bodies, rendered listings.
  uint8_t temp_buf[TEMP_BUF_SIZE] = {};
  // The test timer of STARTTIMER (-1 none) and its period.
  int test_timer_id = -1;
  int32_t test_timer_period = 0;
};
extern console_rec console_state;
void Console_state_reset();

// Runs every command of text (changed in place: ";" become line breaks,
// carriage returns go). True when all ran; false at the first failure or
// over-long line, after which the rest is not run.
bool Run_command_text(host_wnd owner, char* text);
// Runs one command: `word` when given (menu items; no arguments), else the
// current token of the tokenizer with its arguments on the same line.
bool Run_console_command(const char* word, tok_reader* tok);
// Dispatches waiting window messages; true (and esc_abort set) once Esc was
// pressed in the session window.
bool Esc_pressed();

// Upper-cased copy of a token, cut to size - 1 characters.
void Upper_copy(char* out, const char* in, int size);
