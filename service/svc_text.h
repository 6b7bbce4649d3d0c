// The service screens' text printer and its markup.
#pragma once
#include <cstddef>

// Longest formatted text; a format of exactly "%s" takes its argument as it
// is, of any length.
constexpr int SVC_PRINT_MAX = 2048;

// Formats like printf and draws the result from (row, col) with the markup:
// LF starts the next row at the starting column; BEL opens a marked run with
// a code letter ('1'..'5' boxed attributes 19..23, 'B' boxed 0, 'H' the
// highlight 18, 'U' underlined 10, 'I' / 'i' an icon by image number, other
// letters attribute 0) and a second BEL closes it. Every line of a run takes
// the width of its first line. Rows from 24 on and cells outside the 40
// columns are not drawn; a negative column scrolls the text left.
void Svc_print_at(int row, int col, const char* fmt, ...) __attribute__((format(printf, 3, 4)));
// Svc_print_at of a text that is not a format.
void Svc_draw_markup(int row, int col, const char* text);

// Copies src_len bytes of src into dst as markup text: NUL, BEL and LF become
// the boxed letters '0', 'a' and 'n' ("\aB%c\a"); stops before a byte that
// would not fit; dst ends with NUL. Returns the length written.
int Svc_escape_text(char* dst, size_t dst_size, const char* src, int src_len);
