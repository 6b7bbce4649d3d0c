// The text tokenizer (see tok_reader.h).
#include "slib/tok_reader.h"

#include <cstring>

#include "platform/log.h"
#include "slib/files.h"

namespace {

// Turns a byte stream into logical lines and those into tokens, all inside the caller's
// tok_reader. Tok_next_line pulls characters through Get and Peek, which call Tok_fill when rbuf
// is used up, and Tok_next copies tokens one after another into tokbuf. Earlier tokens of a line
// stay readable until Tok_next_line or Tok_open resets tok_free. Tok_open comes first and sets
// default separators and comment mode, so a caller changes those after it.
constexpr int END = -1;

int Get(tok_reader* r) {
  if (r->rpos >= r->rlen) {
    Tok_fill(r);
    if (r->rlen == 0) return END;
  }
  return static_cast<unsigned char>(r->rbuf[r->rpos++]);
}

int Peek(tok_reader* r) {
  if (r->rpos >= r->rlen) {
    Tok_fill(r);
    if (r->rlen == 0) return END;
  }
  return static_cast<unsigned char>(r->rbuf[r->rpos]);
}

// strchr also finds a set's closing NUL, so without the first test the end of a text would count
// as a member and the scan over blanks in Tok_match_words would run past it.
bool In_set(const char* set, char c) { return c != '\0' && strchr(set, c) != nullptr; }

}  // namespace

void Tok_open(tok_reader* r, int handle, const char* text) {
  r->handle = handle;
  r->text = handle < 0 ? (text ? text : "") : nullptr;
  r->line_number = 0;
  r->rpos = r->rlen = 0;
  r->line_mem[0] = r->line_mem[1] = '\0';
  r->line = r->line_mem + 1;
  r->tok_start = r->tok_pos = r->line_end = 0;
  r->tokbuf[0] = '\0';
  r->token = r->tokbuf;
  r->tok_free = 0;
  strcpy(r->whitespace, " \t\n\r\v\f");
  r->special[0] = '\0';
  r->comments = 0;
  r->too_long = 0;
  r->line_comment = 0;
  Tok_fill(r);
}

void Tok_fill(tok_reader* r) {
  int n = 0;
  if (r->handle >= 0) {
    const int got = File_read(r->handle, r->rbuf, TOK_BUF_SIZE);
    n = got > 0 ? got : 0;
  } else if (r->text) {
    n = static_cast<int>(strnlen(r->text, TOK_BUF_SIZE));
    memcpy(r->rbuf, r->text, static_cast<size_t>(n));
    r->text += n;
  }
  r->rbuf[n] = r->rbuf[n + 1] = '\0';
  r->rlen = n;
  r->rpos = 0;
}

int Tok_next_line(tok_reader* r) {
  r->line[0] = '\0';
  r->tok_start = r->tok_pos = r->line_end = 0;
  r->tok_free = 0;
  r->token = r->tokbuf;
  r->tokbuf[0] = '\0';
  r->too_long = 0;
  r->line_comment = 0;
  if (Peek(r) == END) return 0;

  int len = 0, phys = 1;
  bool too_long = false, in_sq = false, in_dq = false;
  char* line = r->line;
  for (;;) {
    int c = Get(r);
    if (c == END) break;
    // Dropped before the backslash test, so a backslash, CR and LF still continue the line.
    if (c == '\r') continue;
    if (c == '\n') {
      if (len > 0 && line[len - 1] == '\\') {
        len--;
        phys++;
        continue;
      }
      break;
    }
    if (r->comments && !in_sq && !in_dq && c == '/') {
      int n = Peek(r);
      if (n == '/') {
        // Line comment: to the line feed; a backslash before it continues the
        // comment on the next line.
        r->line_comment = 1;
        int prev = 0;
        for (;;) {
          int d = Get(r);
          if (d == END) break;
          if (d == '\r') continue;
          if (d == '\n') {
            if (prev == '\\') {
              phys++;
              prev = 0;
              continue;
            }
            break;
          }
          prev = d;
        }
        break;
      }
      if (n == '*') {
        // Takes the star here so that it cannot also close the comment: a slash right after it
        // leaves the comment open.
        Get(r);
        int prev = 0;
        for (;;) {
          int d = Get(r);
          if (d == END) break;
          // Line feeds inside the comment count but do not end the line, so the text on both sides
          // of it joins up without a space.
          if (d == '\n') phys++;
          if (prev == '*' && d == '/') break;
          prev = d;
        }
        continue;
      }
    }
    if (r->comments && (c == '\'' || c == '"') && !(len > 0 && line[len - 1] == '\\')) {
      if (c == '\'' && !in_dq) in_sq = !in_sq;
      else if (c == '"' && !in_sq) in_dq = !in_dq;
    }
    // Extra characters are dropped but reading goes on to the end of the line, so the next call
    // does not start in the middle of it.
    if (len >= TOK_LINE_MAX) {
      too_long = true;
      continue;
    }
    line[len++] = static_cast<char>(c);
  }
  r->too_long = too_long;
  if (too_long) {
    Log_printf("ERROR: Input Line is too long\n");
    line[0] = '\0';
    return 0;
  }
  line[len] = '\0';
  r->line_end = len;
  r->line_number += phys;
  return phys;
}

const char* Tok_next(tok_reader* r) {
  const char* line = r->line;
  int pos = r->tok_pos;
  while (pos < r->line_end && In_set(r->whitespace, line[pos])) pos++;
  r->tok_start = pos;
  if (pos >= r->line_end) {
    r->tok_pos = pos;
    r->token = r->tokbuf + r->tok_free;
    if (r->tok_free < TOK_BUF_SIZE) r->tokbuf[r->tok_free] = '\0';
    else r->token = const_cast<char*>("");
    return r->token;
  }
  // Asks for room for the whole rest of the line, so the copy below needs no check of its own.
  // One-character tokens take two bytes with their NUL: 5000 special characters in a row stop
  // after 3096, with 1905 bytes needed and 1904 left.
  if (r->line_end - pos + 1 > TOK_BUF_SIZE - r->tok_free) {
    Log_printf("ERROR: Input Line is too long\n");
    r->too_long = 1;
    r->line_end = pos;
    r->tok_pos = pos;
    r->token = const_cast<char*>("");
    return r->token;
  }
  int end = pos;
  if (In_set(r->special, line[pos])) {
    end = pos + 1;
  } else {
    bool in_sq = false, in_dq = false;
    while (end < r->line_end) {
      char c = line[end];
      bool escaped = end > pos && line[end - 1] == '\\';
      // A closing quote only ends the protection, not the token: "a b"c is one token, and an
      // unclosed quote runs to the end of the line.
      if (!in_sq && !in_dq && (In_set(r->whitespace, c) || In_set(r->special, c))) break;
      if (c == '\'' && !in_dq && !escaped) in_sq = !in_sq;
      else if (c == '"' && !in_sq && !escaped) in_dq = !in_dq;
      end++;
    }
  }
  char* out = r->tokbuf + r->tok_free;
  memcpy(out, line + pos, static_cast<size_t>(end - pos));
  out[end - pos] = '\0';
  r->tok_free += end - pos + 1;
  r->token = out;
  r->tok_pos = end;
  return out;
}

bool Tok_match_words(tok_reader* r, const char* words) {
  // Kept to restore the position on a mismatch. Later tokens are copied from free_at upwards, so
  // the current token's text is still intact then.
  const int start = r->tok_start, pos = r->tok_pos, free_at = r->tok_free;
  char* token = r->token;
  const char* w = words ? words : "";
  for (;;) {
    while (In_set(r->whitespace, *w)) w++;
    if (!*w) return true;
    // The token must be the whole next word: what follows it in the words
    // ends a token too (also right after a special character).
    const size_t n = strlen(r->token);
    // An empty token at the end of the line would match any word, hence n > 0.
    bool whole = n > 0 && strncmp(w, r->token, n) == 0;
    if (whole) {
      const char next = w[n];
      whole = next == '\0' || In_set(r->whitespace, next) || In_set(r->special, next) ||
              In_set(r->special, r->token[n - 1]);
    }
    if (!whole) {
      r->tok_start = start;
      r->tok_pos = pos;
      r->tok_free = free_at;
      r->token = token;
      return false;
    }
    w += n;
    Tok_next(r);
  }
}

int Tok_count_lines_until(tok_reader* r, const char* words) {
  int lines = 0;
  for (;;) {
    const int n = Tok_next_line(r);
    if (n == 0) return 0;
    lines += n;
    // Tok_match_words begins at the current token, so the first one has to be read here. On a
    // match the count includes the matching line.
    Tok_next(r);
    if (Tok_match_words(r, words)) return lines;
  }
}
