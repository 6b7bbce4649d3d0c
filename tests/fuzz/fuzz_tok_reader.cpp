// The text tokenizer on any text, from memory and from a file: logical lines,
// comments, quotes, tokens, word matches and the line counter of block
// searches. Nothing it hands out may lie outside its buffers.
#include <fcntl.h>
#include <unistd.h>

#include <cstdlib>
#include <cstring>
#include <memory>
#include <string>

#include "slib/tok_reader.h"
#include "tests/fuzz/fuzz_env.h"

namespace {

void Check_line(const tok_reader* r) {
  if (r->line_end < 0 || r->line_end > TOK_LINE_MAX || r->line[r->line_end] != '\0') abort();
  if (r->tok_start < 0 || r->tok_start > r->line_end) abort();
}

void Check_token(const tok_reader* r, const char* t) {
  Check_line(r);
  if (strlen(t) > static_cast<size_t>(r->line_end)) abort();
  if (r->tok_free < 0 || r->tok_free > TOK_BUF_SIZE) abort();
  (void)strlen(Tok_rest_of_line(r));
}

}  // namespace

extern "C" int LLVMFuzzerInitialize(int*, char***) {
  Fuzz_dir();
  return 0;
}

// Input: a flags byte (bit 0 comment mode, bit 1 read from a file, bit 2 "|"
// and "=" as special characters, bit 3 count lines up to "END DEVICE"), the
// words to match up to the first NUL, then the text.
extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  if (size < 1 || size > 100000) return 0;
  const uint8_t flags = data[0];
  const char* rest = reinterpret_cast<const char*>(data + 1);
  const size_t rest_n = size - 1;
  const size_t words_n = strnlen(rest, rest_n);
  const std::string words(rest, words_n);
  const char* body = rest + (words_n < rest_n ? words_n + 1 : rest_n);
  const size_t body_n = rest_n - static_cast<size_t>(body - rest);

  int fd = -1;
  std::string text;
  if (flags & 2) {
    std::string path = Fuzz_file("tok.txt", reinterpret_cast<const uint8_t*>(body), body_n);
    fd = open(path.c_str(), O_RDONLY);
    if (fd < 0) abort();
  } else {
    text.assign(body, body_n);  // up to its first NUL, as a text in memory ends
  }
  std::unique_ptr<tok_reader> r(new tok_reader);
  Tok_open(r.get(), fd, fd < 0 ? text.c_str() : nullptr);
  r->comments = flags & 1;
  if (flags & 4) strcpy(r->special, "|=");

  if (flags & 8) {
    int lines = Tok_count_lines_until(r.get(), "END DEVICE");
    if (lines < 0) abort();
    Check_line(r.get());
  }
  for (int guard = 0; guard < 100000 && Tok_next_line(r.get()) > 0; guard++) {
    Check_line(r.get());
    for (;;) {
      const char* t = Tok_next(r.get());
      Check_token(r.get(), t);
      if (!t[0]) break;
      if (Tok_match_words(r.get(), words.c_str())) Check_token(r.get(), r->token);
    }
  }
  if (fd >= 0) close(fd);
  return 0;
}
