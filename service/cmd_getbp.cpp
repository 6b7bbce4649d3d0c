// GETBP: the board points of a point type whose tag matches a search text.
// The search format typed on the console is never used as a printf format:
// only its integer conversions are filled, each through a format built here.
#include <cctype>
#include <cstdio>
#include <cstring>
#include <string>

#include "Database/engine/db.h"
#include "Database/engine/dict.h"
#include "service/commands.h"
#include "service/console.h"
#include "service/dim_context.h"
#include "win/msgbox.h"

namespace {

// Fills the integer conversions of a GETBP search format from the numbers;
// every other conversion stays as typed. The result never exceeds size - 1.
void Fill_search_format(char* out, size_t size, const char* fmt, const int32_t* nums, int count) {
  size_t o = 0;
  int next = 0;
  auto put = [&](const char* s, size_t len) {
    for (size_t k = 0; k < len && o + 1 < size; k++) out[o++] = s[k];
  };
  for (const char* p = fmt; *p;) {
    if (*p != '%') {
      put(p++, 1);
      continue;
    }
    if (p[1] == '%') {
      put("%", 1);
      p += 2;
      continue;
    }
    // %[flags][width][.precision][h|l|ll]conversion
    const char* q = p + 1;
    std::string conv = "%";
    while (*q && strchr("-+ 0#", *q)) conv += *q++;
    // Widths and precisions above 100 are refused below; counting stops
    // there, so a long run of digits cannot overflow.
    int width = 0;
    for (; isdigit(static_cast<unsigned char>(*q)); q++)
      if (width <= 100) width = width * 10 + (*q - '0');
    int prec = -1;
    if (*q == '.') {
      prec = 0;
      for (q++; isdigit(static_cast<unsigned char>(*q)); q++)
        if (prec <= 100) prec = prec * 10 + (*q - '0');
    }
    while (*q == 'h' || *q == 'l') q++;
    if (*q && strchr("diuxXo", *q) && width <= 100 && prec <= 100) {
      if (width) conv += std::to_string(width);
      if (prec >= 0) {
        conv += '.';
        conv += std::to_string(prec);
      }
      conv += *q;
      char piece[128];
      int32_t v = next < count ? nums[next] : 0;
      next++;
      int w = snprintf(piece, sizeof piece, conv.c_str(), v);
      if (w > 0) put(piece, std::min(static_cast<size_t>(w), sizeof piece - 1));
      p = q + 1;
    } else {
      put(p++, 1);  // not an integer conversion: the text stays as it is
    }
  }
  out[o] = '\0';
}

}  // namespace

bool Cmd_GETBP(tok_reader* tok) {
  static const char syntax[] =
      "Syntax:  GETBP  node_type  [search_tag_fmt]  [0_to_10_numeric_args..]";
  char word[CMD_WORD_MAX + 1];
  Upper_copy(word, Tok_next(tok), sizeof word);
  uint8_t type = Find_point_type(word);
  if (type >= 17) {
    Msg_box(console_state.console_owner, MB_OK | MB_ICONERROR, "%s", syntax);
    return false;
  }
  std::string fmt = Tok_next(tok);
  std::string rest = fmt.empty() ? "" : Tok_rest_of_line(tok) + fmt.size();
  for (char& c : rest)
    if (c == ',') c = ' ';
  int32_t nums[10];
  int count = 0;
  size_t i = 0;
  while (i < rest.size()) {
    while (i < rest.size() && isspace(static_cast<unsigned char>(rest[i]))) i++;
    size_t b = i;
    while (i < rest.size() && !isspace(static_cast<unsigned char>(rest[i]))) i++;
    if (i == b) break;
    bool bad;
    int32_t v = Parse_int_token(rest.substr(b, i - b).c_str(), &bad);
    if (bad || count == 10) {
      Msg_box(console_state.console_owner, MB_OK | MB_ICONERROR, "%s", syntax);
      return false;
    }
    nums[count++] = v;
  }
  char search[256];
  Fill_search_format(search, sizeof search, fmt.c_str(), nums, count);
  console_state.temp_buf[0] = 0;
  // The search goes as a ready text, with no format.
  int res = Db_getbp(console_state.temp_buf, Pt_of_row(type), nullptr, search);
  int32_t tag_pnum = bptype_defs[type].pnum[1];
  const db_arg args[2] = {db_arg(static_cast<int32_t>(type)),
                          db_arg(reinterpret_cast<const uint8_t*>(search))};
  Db_trace(1, FORM_BYTE, Db_pidx(tag_pnum), res, OP_GETBP, console_state.temp_buf, tag_pnum, args,
           2, "");
  return !Db_trace_is_error(Db_pidx(tag_pnum), res, OP_GETBP);
}
