// The command runner: command texts into commands, the command word, the
// token parsers and the Esc poll (see console.h).
#include <cctype>
#include <cerrno>
#include <cmath>
#include <cstdlib>
#include <cstring>
#include <memory>
#include <string>

#include "platform/log.h"
#include "service/commands.h"
#include "service/console.h"
#include "service/session.h"
#include "win/msgbox.h"

// Turns text into console commands and tokens into numbers. Run_command_text splits a text into
// lines and passes each line's first token to Run_console_command, which upper-cases it into
// cmd_word, looks it up and runs it. Commands hand their arguments to the token parsers, which
// give 0 and set the bad flag when a token is refused. Esc_pressed names the running command from
// cmd_word, so that buffer is shared state and a nested command overwrites it.
char cmd_word[CMD_WORD_MAX + 1];
host_wnd console_owner = 0;
bool esc_abort = false;
uint8_t temp_buf[TEMP_BUF_SIZE];

// Needs size of at least 1. Null gives an empty string and longer input is cut: "help" with size 4
// becomes "HEL".
void Upper_copy(char* out, const char* in, int size) {
  int n = 0;
  if (in)
    for (; n < size - 1 && in[n]; n++)
      out[n] = static_cast<char>(toupper(static_cast<unsigned char>(in[n])));
  out[n] = '\0';
}

// Edits text in place, so it must be writable. A null text counts as success, and the first
// failing command stops the lines after it.
bool Run_command_text(host_wnd owner, char* text) {
  console_owner = owner;
  if (!text) return true;
  char* w = text;
  // w never gets ahead of p, so the text can shrink within its own buffer: "CLS;VARS\r\n" becomes
  // "CLS\nVARS\n".
  for (char* p = text; *p; p++) {
    if (*p == '\r') continue;
    *w++ = (*p == ';') ? '\n' : *p;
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
      // ">CLS" runs from the shortened token, "> CLS" needs the next token, and a bare ">" is
      // skipped.
      if (tok->token[0] == '\0') {
        if (Tok_next(tok.get())[0] == '\0') continue;
      }
    }
    if (!Run_console_command(nullptr, tok.get())) return false;
  }
  return true;
}

// With a word given, tok is ignored. Otherwise tok must stand on the command word, with the
// arguments still unread behind it.
bool Run_console_command(const char* word, tok_reader* tok) {
  std::unique_ptr<tok_reader> empty;
  if (word || !tok) {
    // Menu items run argument-less commands by word; give them an empty line.
    empty.reset(new tok_reader);
    Tok_open(empty.get(), -1, "");
    Tok_next_line(empty.get());
    tok = empty.get();
  }
  Upper_copy(cmd_word, word ? word : tok->token, sizeof cmd_word);

  const console_command* cmd = Find_console_command(cmd_word);
  if (!cmd) {
    Msg_box(console_owner, MB_OK | MB_ICONERROR, "Unknown command: %s", cmd_word);
    return false;
  }
  return cmd->run(tok);
}

// Messages are pumped first so that a key pressed while the command runs is recorded before the
// test. The key is not cleared here.
bool Esc_pressed() {
  Pump_messages();
  if (session_key != SESSION_KEY_ESC) return false;
  Pc_printf("Aborted %s (user hit ESC)\n", cmd_word);
  esc_abort = true;
  return true;
}

namespace {

// Tells a written zero from a zero left by a failed or underflowed conversion. "000" passes, and
// so does ".0" with allow_point; "." and "-0" do not.
bool All_zeros(const char* t, bool allow_point) {
  if (!*t) return false;
  int points = 0;
  bool digit = false;
  for (; *t; t++) {
    if (*t == '0') digit = true;
    else if (allow_point && *t == '.' && ++points == 1) continue;
    else return false;
  }
  return digit;
}

}  // namespace

int32_t Parse_int_token(const char* text, bool* bad) {
  bool b = true;
  long long v = 0;
  if (text && *text && !isspace(static_cast<unsigned char>(*text))) {
    char* end = nullptr;
    // strtoll sets errno only on failure, so an old ERANGE would refuse a good number.
    errno = 0;
    v = strtoll(text, &end, 10);
    b = end == text || *end != '\0' || errno == ERANGE || v < INT32_MIN || v > INT32_MAX ||
        (v == 0 && !All_zeros(text, false));
  }
  if (b) v = 0;
  if (bad) *bad = b;
  return static_cast<int32_t>(v);
}

uint32_t Parse_uint_token(const char* text, bool* bad) {
  bool b = true;
  unsigned long long v = 0;
  // strtoull accepts a minus sign and wraps the value, so "-1" has to be refused beforehand.
  if (text && *text && *text != '-' && !isspace(static_cast<unsigned char>(*text))) {
    char* end = nullptr;
    errno = 0;
    v = strtoull(text, &end, 10);
    b = end == text || *end != '\0' || errno == ERANGE || v > UINT32_MAX ||
        (v == 0 && !All_zeros(text, false));
  }
  if (b) v = 0;
  if (bad) *bad = b;
  return static_cast<uint32_t>(v);
}

namespace {

// A plain decimal real with nothing after it: no blanks before it, no
// hexadecimal form, finite.
bool Plain_real(const char* text, double* v) {
  if (!*text || isspace(static_cast<unsigned char>(*text)) || strpbrk(text, "xX")) return false;
  char* end = nullptr;
  *v = strtod(text, &end);
  return end != text && *end == '\0' && std::isfinite(*v);
}

}  // namespace

float Parse_real_token(const char* text, bool* bad) {
  bool b = true;
  double v = 0;
  if (text && *text) {
    if (Plain_real(text, &v)) {
      // "1e-400" underflows to 0 but is not written as zero, so it is refused.
      b = v == 0 && !All_zeros(text, true);
    } else if (const char* slash = strchr(text, '/')) {
      // A fraction: the part before the first "/" by the same rules, the
      // divisor a plain real other than 0.
      std::string num(text, static_cast<size_t>(slash - text));
      bool bad_num = false;
      // The numerator holds no slash, so this recursion goes one level deep. "3/4" gives 0.75;
      // "1/2/4" fails because "2/4" is no plain real.
      double n = Parse_real_token(num.c_str(), &bad_num);
      double d = 0;
      if (!bad_num && Plain_real(slash + 1, &d) && d != 0) {
        v = n / d;
        b = v == 0 && !All_zeros(text, true);
      }
    }
    // The bound lies just under the largest float, so the cast below stays finite.
    if (!std::isfinite(v) || std::fabs(v) > 3.4e38) b = true;
  }
  if (b) v = 0;
  if (bad) *bad = b;
  return static_cast<float>(v);
}
