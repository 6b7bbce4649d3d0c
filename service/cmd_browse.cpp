// The parameter browser's console commands: BROWSEPARAM prints the browser's
// page in listing form, LISTPARAM and LISTSCREEN the parameter and screen
// tables from the browsers' numbers, PVAL appends the pages of parameters to
// a file.
#include <cctype>
#include <cerrno>
#include <cstdio>
#include <cstring>
#include <memory>
#include <string>
#include <vector>

#include "Database/engine/dict.h"
#include "platform/log.h"
#include "service/browse_view.h"
#include "service/commands.h"
#include "service/console.h"
#include "service/listings.h"
#include "slib/files.h"
#include "win/browse_state.h"
#include "win/msgbox.h"

namespace {

// The console's listings: at most this many lines, this wide, in this buffer.
constexpr uint32_t LIST_LINES = 10000;
constexpr uint32_t LIST_WIDTH = 4000;
constexpr uint32_t LIST_SIZE = 1048576;
constexpr int PRINT_PIECE = 2000;

// The buffer is allocated on the first call and kept until the program ends. All commands here
// share it, so each new listing overwrites the last one: a caller must print or copy the text
// before rendering again.
char* Listing_buf() {
  static std::unique_ptr<char[]> buf(new char[LIST_SIZE]);
  return buf.get();
}

void Print_in_pieces(const char* text) {
  // A text of 4500 characters goes out as 2000, 2000 and 500. Passing it as an argument of "%.*s"
  // also keeps percent signs in the page from being read as formats.
  for (size_t n = strlen(text), at = 0; at < n; at += PRINT_PIECE)
    Pc_printf("%.*s", PRINT_PIECE, text + at);
  Pc_printf("\n");
}

bool Pval_syntax() {
  Msg_box(console_state.console_owner, MB_OK | MB_ICONERROR,
          "Syntax:  PVAL  param_range  [hdr_cols]  [outfile]\n"
          "  param_range:  \"nnnn\" or \"nnnn-nnnn\" or pnumfile\n"
          "  (pnumfile contains parameter numbers, one per row)\n"
          "  hdr_cols:     row 1 cols to show (0-40; default=40)\n"
          "  outfile:      default is \"./pval.txt\"\n"
          "  (dumped text is appended if outfile already exists)");
  return false;
}

// The upper length limit is what keeps the callers' atoi in range: nine digits give at most
// 999999999, which fits an int32_t.
bool All_digits(const char* t, size_t min_len, size_t max_len) {
  const size_t n = strlen(t);
  if (n < min_len || n > max_len) return false;
  for (size_t i = 0; i < n; ++i)
    if (!isdigit(static_cast<unsigned char>(t[i]))) return false;
  return true;
}

// The first token of every non-empty line of a pnum file; false when the
// file cannot be opened.
bool Read_pnum_file(const char* name, std::vector<int32_t>* out) {
  const int h = File_open(name, FILE_BINARY | FILE_RDONLY);
  if (h < 0) return false;
  std::unique_ptr<tok_reader> r(new tok_reader);
  Tok_open(r.get(), h, nullptr);
  r->comments = 1;
  while (Tok_next_line(r.get()) > 0) {
    const char* t = Tok_next(r.get());
    bool bad = false;
    // A line without a token, or whose token does not parse, is skipped without a message. The
    // numbers are not range-checked here; Cmd_PVAL passes over those that Db_pidx does not find.
    const int32_t n = t[0] ? Parse_int_token(t, &bad) : 0;
    if (t[0] && !bad) out->push_back(n);
  }
  File_close(h);
  return true;
}

}  // namespace

bool Cmd_BROWSEPARAM(tok_reader*) {
  char* buf = Listing_buf();
  Browse_param_view(buf, -1, "Browse param", browse_state.alt_browse_pnum, LIST_LINES, LIST_WIDTH,
                    LIST_SIZE, browse_state.alt_browse_dim);
  Print_in_pieces(buf);
  return true;
}

bool Cmd_LISTPARAM(tok_reader*) {
  char* buf = Listing_buf();
  Print_db_table(buf, nullptr, browse_state.alt_browse_pnum, LIST_LINES, LIST_SIZE);
  Print_in_pieces(buf);
  return true;
}

bool Cmd_LISTSCREEN(tok_reader*) {
  char* buf = Listing_buf();
  List_screens(buf, -1, browse_state.alt_browse_snum, LIST_LINES, LIST_SIZE);
  Print_in_pieces(buf);
  return true;
}

bool Cmd_PVAL(tok_reader* tok) {
  // A copy, because the token is still needed as a file name after further Tok_next calls.
  const std::string typed = Tok_next(tok);
  char range[TOK_BUF_SIZE];
  Upper_copy(range, typed.c_str(), sizeof range);
  std::vector<int32_t> pnums;
  if (!range[0]) return Pval_syntax();
  bool from_file = false;
  int32_t first = 0, last = 0;
  // Up to nine digits count as a number, so 12345 is refused by the range check below instead of
  // being tried as a pnum file.
  if (All_digits(range, 1, 9)) {
    first = last = atoi(range);
  } else if (strlen(range) == 9 && range[4] == '-') {
    range[4] = '\0';
    if (!All_digits(range, 4, 4) || !All_digits(range + 5, 4, 4)) return Pval_syntax();
    first = atoi(range);
    last = atoi(range + 5);
  } else {
    from_file = true;
  }
  std::string cols_tok = Tok_next(tok);
  int hdr_cols = 40;
  std::string outfile = "./pval.txt";
  // In "PVAL 1000 20 out.txt" the 20 sets hdr_cols and the next token becomes the file name; in
  // "PVAL 1000 out.txt" the token already read is the file name. Values from 41 to 99 act like 40,
  // as the first line is cut only below 40.
  if (All_digits(cols_tok.c_str(), 1, 2)) {
    hdr_cols = atoi(cols_tok.c_str());
    cols_tok = Tok_next(tok);
  }
  if (!cols_tok.empty()) {
    if (All_digits(cols_tok.c_str(), 4, 4)) return Pval_syntax();  // a parameter number
    outfile = cols_tok;
  }
  if (Tok_next(tok)[0]) return Pval_syntax();
  if (from_file) {
    // File names keep their case on this host.
    if (!Read_pnum_file(typed.c_str(), &pnums)) {
      Msg_box(console_state.console_owner, MB_OK | MB_ICONERROR, "Cannot open pnumfile: %s",
              typed.c_str());
      return false;
    }
  } else {
    if (first < PNUM_FIRST || last > 9999 || first > last) return Pval_syntax();
    for (int32_t n = first; n <= last; ++n) pnums.push_back(n);
  }
  // Opened only after the arguments and the pnum file have been accepted, so a refused command
  // does not create an output file.
  const int f = File_open(outfile.c_str(), FILE_WRONLY | FILE_CREAT | FILE_APPEND);
  if (f < 0) {
    Msg_box(console_state.console_owner, MB_OK | MB_ICONERROR,
            "Cannot open or create outfile: %s (%s)", outfile.c_str(), File_why(errno));
    return false;
  }
  char* buf = Listing_buf();
  static int32_t ones[BROWSE_DIM_ENTRIES];
  int count = 0;
  bool ok = true;
  std::string page;
  for (int32_t n : pnums) {
    if (Db_pidx(n) < 0) continue;
    // The renderer takes the index context as writable, so it is set back to 1 before every page
    // and no page depends on the one before.
    for (int32_t& x : ones) x = 1;
    Browse_param_view(buf, -1, "Param:", n, LIST_LINES, LIST_WIDTH, LIST_SIZE, ones);
    const char* nl = strchr(buf, '\n');
    const size_t first_len = nl ? static_cast<size_t>(nl - buf) : strlen(buf);
    // Only the first line is cut. With hdr_cols 20 and a first line of 60 characters, characters
    // 20 to 59 are dropped and the text goes on from the newline at buf + first_len.
    if (hdr_cols < 40 && first_len > static_cast<size_t>(hdr_cols))
      page.assign(buf, static_cast<size_t>(hdr_cols)).append(buf + first_len);
    else page.assign(buf);
    const size_t len = strlen(buf);
    // Pages are separated by an empty line: a page without a final newline gets two, one ending in
    // a single newline gets one more, and one ending in two gets none.
    const bool one = len > 0 && buf[len - 1] == '\n', two = one && len > 1 && buf[len - 2] == '\n';
    page += two ? "" : one ? "\n" : "\n\n";
    const int size = static_cast<int>(page.size());
    // A short write counts as a failure. Pages appended before it stay in the file.
    if (File_write(f, page.data(), size) != size) {
      ok = false;
      break;
    }
    ++count;
  }
  // File_close stands first in the expression so that the file is closed even when a write has
  // failed; an error on closing fails the command too.
  ok = File_close(f) == 0 && ok;
  if (!ok) {
    Msg_box(console_state.console_owner, MB_OK | MB_ICONERROR, "Cannot write outfile: %s",
            outfile.c_str());
    return false;
  }
  Pc_printf("values for %d parameter%s appended to %s\n", count, count == 1 ? "" : "s",
            outfile.c_str());
  return true;
}
