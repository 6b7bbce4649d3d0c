// File commands on the tokenizer: TESTFILE counts the logical lines of a file,
// STRIPCOMMENTS copies a file without its comments.
#include <cerrno>
#include <memory>

#include "platform/log.h"
#include "service/commands.h"
#include "service/console.h"
#include "slib/files.h"
#include "win/msgbox.h"

namespace {

// Opens the file named by the next token for a comment-mode reader; -1 (the
// message box shown) when there is none or it cannot be opened.
int Open_source(tok_reader* tok, const char** name) {
  *name = Tok_next(tok);
  int h = (*name)[0] ? File_open(*name, FILE_BINARY | FILE_RDONLY) : -1;
  if (h < 0)
    Msg_box(console_state.console_owner, MB_OK | MB_ICONERROR, "Cannot open source file: %s",
            (*name)[0] ? *name : "(none)");
  return h;
}

}  // namespace

bool Cmd_TESTFILE(tok_reader* tok) {
  const char* name;
  int h = Open_source(tok, &name);
  if (h < 0) return false;
  std::unique_ptr<tok_reader> r(new tok_reader);
  Tok_open(r.get(), h, nullptr);
  r->comments = 1;
  int lines = 0;
  while (Tok_next_line(r.get()) > 0) lines++;
  File_close(h);
  Pc_printf("Number of lines in %s: %d\n", name, lines);
  return true;
}

// The output goes through the replace-file writer: naming the source as the
// output works, and a failure leaves the old output (or none), never half a
// file.
bool Cmd_STRIPCOMMENTS(tok_reader* tok) {
  const char* src;
  int h = Open_source(tok, &src);
  if (h < 0) return false;
  const char* dst = Tok_next(tok);
  replace_file out;
  if (!dst[0] || Replace_open(&out, dst) < 0) {
    Msg_box(console_state.console_owner, MB_OK | MB_ICONERROR,
            "Cannot create output file: %s%s%s%s", dst[0] ? dst : "(none)", dst[0] ? " (" : "",
            dst[0] ? File_why(errno) : "", dst[0] ? ")" : "");
    File_close(h);
    return false;
  }
  std::unique_ptr<tok_reader> r(new tok_reader);
  Tok_open(r.get(), h, nullptr);
  r->comments = 1;
  while (Tok_next_line(r.get()) > 0) {
    Replace_write(&out, r->line, r->line_end);
    Replace_write(&out, "\n", 1);
  }
  File_close(h);
  if (r->too_long) {
    // The tokenizer has logged the line; the rest of the source is unread.
    Replace_abandon(&out);
    return false;
  }
  if (!Replace_commit(&out)) {
    Msg_box(console_state.console_owner, MB_OK | MB_ICONERROR, "Cannot write output file: %s", dst);
    return false;
  }
  Pc_printf("Stripped comments from %s (wrote as %s)\n", src, dst);
  return true;
}
