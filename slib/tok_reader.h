// The buffered text tokenizer: reads logical lines from a file handle or a
// text in memory (a backslash at the end of a line continues it; with comment
// mode on, "//" and "/* */" comments go and quotes are tracked), then splits a
// line into tokens separated by the whitespace set. A token that begins with a
// quote runs to the matching quote, quotes included.
#pragma once
#include <cstdint>

constexpr int TOK_BUF_SIZE = 8096;
constexpr int TOK_LINE_MAX = 8095;
constexpr int TOK_SET_SIZE = 32;

struct tok_reader {
  int handle;           // file, or -1 for a text in memory
  const char* text;     // rest of the text in memory
  int32_t line_number;  // physical lines consumed
  char rbuf[TOK_BUF_SIZE + 2];
  int rpos;
  int rlen;
  char line_mem[TOK_LINE_MAX + 2];  // line_mem[0] stays NUL: the line is preceded by one
  char* line;                       // line_mem + 1
  int tok_start;                    // start of the current token in the line
  int tok_pos;                      // position after it
  int line_end;
  char tokbuf[TOK_BUF_SIZE];
  char* token;   // current token
  int tok_free;  // next free place in tokbuf
  char whitespace[TOK_SET_SIZE];
  char special[TOK_SET_SIZE];
  uint8_t comments;  // comment mode
  uint8_t too_long;  // the last Tok_next_line stopped at an over-long line (or its tokens overran)
  uint8_t line_comment;  // the last line ended in a "//" comment (dropped)
};

void Tok_open(tok_reader* r, int handle, const char* text);
void Tok_fill(tok_reader* r);
// Physical lines consumed (>= 1); 0 at the end of the input or on a line over
// TOK_LINE_MAX characters (logged).
int Tok_next_line(tok_reader* r);
// The next token of the line; the empty text at its end.
const char* Tok_next(tok_reader* r);
// Whether the current token and the ones after it equal the words of a
// whitespace-separated text (then the token after them is current); on a
// mismatch the token position is as before.
bool Tok_match_words(tok_reader* r, const char* words);
// Reads logical lines until one whose first tokens are the words; the
// physical lines consumed, 0 at the end of the input.
int Tok_count_lines_until(tok_reader* r, const char* words);
// The rest of the current line from the start of the last token read.
inline const char* Tok_rest_of_line(const tok_reader* r) { return r->line + r->tok_start; }
