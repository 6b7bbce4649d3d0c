// The view output buffer: diagnostic text any part of the system writes with
// View_printf, shown by the "View Output" service screen and the console's
// VIEW. Kept in the kernel layer so that every layer can write to it.
#pragma once

constexpr int VIEW_BUF_MAX = 20000;    // usable characters
constexpr int VIEW_FORMAT_MAX = 2000;  // a formatted text stays below this

extern char alt_view_buf[VIEW_BUF_MAX + 1];  // lines separated by LF, NUL-terminated
extern int alt_view_len;                     // characters in use

// Writes formatted text at row and col (both counted from 1):
// - row 0 and col 0: appended at the end;
// - row n > 0: at line n (missing lines are appended as empty ones); col c
//   moves over c - 1 characters of the line, inserting blanks where the line
//   is shorter; the text overwrites the line up to its LF, and the rest of a
//   text line is inserted before it; an LF of the text goes on at column c of
//   the next line;
// - row -n and col -c: line n is cut after c - 1 characters (filled up with
//   blanks), everything after is dropped, then the text is written there.
// Other combinations write nothing. A format of exactly "%s" takes its
// argument unformatted. The buffer never grows beyond VIEW_BUF_MAX.
void View_printf(int row, int col, const char* fmt, ...) __attribute__((format(printf, 3, 4)));
