// The view output buffer's commands: VIEW shows it, VIEWNUM and VIEWSTR write
// a number or a text into it at a row and column.
#include <cstring>
#include <string>

#include "platform/log.h"
#include "service/commands.h"
#include "service/console.h"
#include "slib/view_buf.h"
#include "win/msgbox.h"

namespace {

// '_' stands for a blank and '|' for a line break in typed texts.
std::string Unescape_view_text(const char* in) {
  std::string s = in;
  for (char& c : s) {
    if (c == '_') c = ' ';
    else if (c == '|') c = '\n';
  }
  return s;
}

}  // namespace

// A typed format is passed to printf only when it holds exactly one
// conversion, of one of the given letters, with nothing but flags, width and
// precision before it; "%%" is allowed anywhere.
bool View_format_ok(const char* fmt, const char* conversions) {
  int found = 0;
  for (const char* p = fmt; *p; p++) {
    if (*p != '%') continue;
    p++;
    if (*p == '%') continue;
    while (*p && strchr("-+ #0", *p)) p++;
    while (*p >= '0' && *p <= '9') p++;
    if (*p == '.') {
      p++;
      while (*p >= '0' && *p <= '9') p++;
    }
    if (!*p || !strchr(conversions, *p)) return false;
    found++;
  }
  return found == 1;
}

bool Cmd_VIEW(tok_reader* tok) {
  bool bad;
  int offset = Parse_int_token(Tok_next(tok), &bad);
  if (bad || offset < 0) offset = 0;
  const char* dashes = "-------------------------------------\n";
  Pc_printf("%s", dashes);
  Pc_printf("View Buffer, starting at offset %d\n", offset);
  Pc_printf("len      = %d\nstrlen() = %d\n", alt_view_len, static_cast<int>(strlen(alt_view_buf)));
  Pc_printf("%s", dashes);
  if (offset < alt_view_len) {
    const char* text = alt_view_buf + offset;
    Pc_printf("%s", text);
    // The closing line starts a line of its own.
    if (text[strlen(text) - 1] != '\n') Pc_printf("\n");
  }
  Pc_printf("%s", dashes);
  return true;
}

namespace {

// Row, column and format of VIEWNUM and VIEWSTR; false (usage box shown) when
// the row or column is not a number or the format is not one of the command's.
bool View_args(tok_reader* tok, const char* usage, const char* conversions, int* row, int* col,
               std::string* fmt) {
  bool bad_row, bad_col;
  *row = Parse_int_token(Tok_next(tok), &bad_row);
  *col = Parse_int_token(Tok_next(tok), &bad_col);
  *fmt = Unescape_view_text(Tok_next(tok));
  if (bad_row || bad_col || !View_format_ok(fmt->c_str(), conversions)) {
    Msg_box(console_state.console_owner, MB_OK | MB_ICONERROR, "%s", usage);
    return false;
  }
  return true;
}

}  // namespace

bool Cmd_VIEWNUM(tok_reader* tok) {
  const char* usage = "VIEWNUM row col fmtstr [int] ('_'=>' ', '|'=>'\\n')";
  int row, col;
  std::string fmt;
  if (!View_args(tok, usage, "diuxXoc", &row, &col, &fmt)) return false;
  const char* t = Tok_next(tok);
  bool bad = false;
  const int32_t value = t[0] ? Parse_int_token(t, &bad) : 0;
  if (bad) {
    Msg_box(console_state.console_owner, MB_OK | MB_ICONERROR, "%s", usage);
    return false;
  }
#pragma GCC diagnostic push
#pragma GCC diagnostic ignored "-Wformat-nonliteral"
  View_printf(row, col, fmt.c_str(), value);  // checked by View_format_ok
#pragma GCC diagnostic pop
  return true;
}

bool Cmd_VIEWSTR(tok_reader* tok) {
  int row, col;
  std::string fmt;
  if (!View_args(tok, "VIEWSTR row col fmtstr [str] ('_'=>' ', '|'=>'\\n')", "s", &row, &col, &fmt))
    return false;
  const std::string text = Unescape_view_text(Tok_next(tok));
#pragma GCC diagnostic push
#pragma GCC diagnostic ignored "-Wformat-nonliteral"
  View_printf(row, col, fmt.c_str(), text.c_str());  // checked by View_format_ok
#pragma GCC diagnostic pop
  return true;
}
