// The diagnostic view's output buffer: what the service views and the
// database's value repair write for the console to show.
#pragma once

constexpr int VIEW_BUF_SIZE = 20000;

// Row 0 appends the formatted text; any other row starts the buffer afresh
// with it. Text beyond the buffer's room is dropped.
void View_printf(int row, int column, const char* fmt, ...) __attribute__((format(printf, 3, 4)));
// The buffer's text, and emptying it.
const char* View_text();
void View_clear();
