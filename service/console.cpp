// The command runner: command texts into commands, the command word, the
// token parsers and the Esc poll (see console.h).
#include <cctype>
#include <cstring>
#include <memory>

#include "platform/log.h"
#include "platform/loop.h"
#include "service/commands.h"
#include "service/console.h"
#include "service/session.h"
#include "win/msgbox.h"

console_rec console_state;

void Console_state_reset() { console_state = console_rec{}; }

void Upper_copy(char* out, const char* in, int size) {
  int n = 0;
  if (in)
    for (; n < size - 1 && in[n]; n++)
      out[n] = static_cast<char>(toupper(static_cast<unsigned char>(in[n])));
  out[n] = '\0';
}

bool Run_command_text(host_wnd owner, char* text) {
  console_state.console_owner = owner;
  if (!text) return true;
  // ";" ends a command, except inside a comment: a "//" outside quotes runs
  // to the end of its line and a "/* */" to its close, as the tokenizer
  // reads them. Quotes are tracked within a command only.
  char* w = text;
  bool in_sq = false, in_dq = false, line_comment = false, block_comment = false;
  char prev = '\0';
  for (char* p = text; *p; prev = *p++) {
    const char c = *p;
    if (c == '\r') continue;
    if (line_comment) {
      line_comment = c != '\n';
    } else if (block_comment) {
      if (c == '*' && p[1] == '/') {
        block_comment = false;
        *w++ = *p++;
      }
    } else if (c == ';' || c == '\n') {
      in_sq = in_dq = false;
      *w++ = '\n';
      continue;
    } else if (!in_sq && !in_dq && c == '/' && (p[1] == '/' || p[1] == '*')) {
      (p[1] == '/' ? line_comment : block_comment) = true;
      *w++ = *p++;
    } else if ((c == '\'' || c == '"') && prev != '\\') {
      if (c == '\'' && !in_dq) in_sq = !in_sq;
      else if (c == '"' && !in_sq) in_dq = !in_dq;
    }
    *w++ = *p;
  }
  *w = '\0';

  std::unique_ptr<tok_reader> tok(new tok_reader);
  Tok_open(tok.get(), -1, text);
  tok->comments = 1;
  while (Tok_next_line(tok.get()) > 0) {
    const char* first = Tok_next(tok.get());
    if (first[0] == '\0') continue;
    if (first[0] == '>') {
      // The session window echoes commands behind ">"; a pasted echo line runs.
      tok->token++;
      tok->tok_start++;
      if (tok->token[0] == '\0') {
        if (Tok_next(tok.get())[0] == '\0') continue;
      }
    }
    if (!Run_console_command(nullptr, tok.get()) || tok->too_long) return false;
    // LOGOFF, or the other side ending the link while a command waited:
    // the program is going, and the rest of the text is not run.
    if (Quit_requested()) return true;
  }
  // An over-long line ends the text: what follows it is not run, and the
  // text has failed.
  return !tok->too_long;
}

bool Run_console_command(const char* word, tok_reader* tok) {
  std::unique_ptr<tok_reader> empty;
  if (word || !tok) {
    // Menu items run argument-less commands by word; give them an empty line.
    empty.reset(new tok_reader);
    Tok_open(empty.get(), -1, "");
    Tok_next_line(empty.get());
    tok = empty.get();
  }
  Upper_copy(console_state.cmd_word, word ? word : tok->token, sizeof console_state.cmd_word);

  const console_command* cmd = Find_console_command(console_state.cmd_word);
  if (!cmd) {
    Msg_box(console_state.console_owner, MB_OK | MB_ICONERROR, "Unknown command: %s",
            console_state.cmd_word);
    return false;
  }
  return cmd->run(tok);
}

bool Esc_pressed() {
  Pump_messages();
  if (session_state.session_key != SESSION_KEY_ESC) return false;
  Pc_printf("Aborted %s (user hit ESC)\n", console_state.cmd_word);
  console_state.esc_abort = true;
  return true;
}
