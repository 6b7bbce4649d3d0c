// The readers of device files on any bytes: UTF-8 conversion, back to UTF-8,
// tokens, tags and comma fields. The text is given without a NUL after it, so
// a reader that looks past its range end is caught.
#include <cstdlib>
#include <cstring>
#include <vector>

#include "devices/tagged_text.h"
#include "devices/text_utf8.h"
#include "platform/log.h"

namespace {

void Check_out(const char* out, int max) {
  if (strnlen(out, static_cast<size_t>(max) + 1) > static_cast<size_t>(max)) abort();
}

void In_range(const char* p, const char* start, const char* end) {
  if (p && (p < start || p > end)) abort();
}

}  // namespace

extern "C" int LLVMFuzzerInitialize(int*, char***) {
  Log_capture(true);  // keep "LONG TEXT!" lines off the output
  return 0;
}

// Input: a byte giving the field maximum, then the text (UTF-8 or display set).
extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  if (size < 2 || size > 100000) return 0;
  const int max = data[0] % 64;
  const int n = static_cast<int>(size - 1);

  std::vector<char> conv(data + 1, data + size);
  const int cap = n / 2 + 1;
  std::vector<char> c2(conv);
  const int m = Utf8_to_internal(c2.data(), n, cap);
  if (m < 0 || m > cap || m > n) abort();
  std::vector<char> back(static_cast<size_t>(2 * n + 8), '\0');
  memcpy(back.data(), conv.data(), static_cast<size_t>(n));
  const int k = Convert_text_to_utf8(back.data(), n, static_cast<int>(back.size()));
  if (k < 0 || k >= static_cast<int>(back.size())) abort();

  // Exactly n bytes: nothing after the range.
  std::vector<char> text(data + 1, data + size);
  const char* s = text.data();
  const char* end = s + n;
  std::vector<char> out(static_cast<size_t>(max) + 1);
  for (const char* p = s; p;) {
    const char* q = Get_next_token(out.data(), p, end, max);
    In_range(q, s, end);
    if (q) Check_out(out.data(), max), p = q;
    else p = Skip_token(Skip_blanks(p, end) ? Skip_blanks(p, end) : end, end);
    In_range(p, s, end);
  }
  for (const char* p = s; p;) {
    const char* q = Get_tag_value_text(out.data(), p, end, max);
    In_range(q, s, end);
    if (q) Check_out(out.data(), max);
    p = q;
  }
  static const char* const tags[] = {"<", "<EDF_EOF>", ",", "\x01"};
  for (const char* tag : tags) {
    In_range(Get_tag_text(out.data(), s, end, max, tag), s, end);
    In_range(Find_tag_value(s, end, tag), s, end);
  }
  In_range(Find_char_after(s, end, ','), s, end);
  In_range(Replace_char(text.data(), text.data() + n, ',', ';'), s, end);
  Log_capture_take();
  return 0;
}
