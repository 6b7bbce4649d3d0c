// The cross-reference generators' C scanner on any source text: the bytes are
// written to a file and scanned with the parameter listing's rules and with
// the phrase listing's, the words that look like numbers or accessor names
// taken as objects; then every reference's record text is made again from
// its parts.
#include <unistd.h>

#include <cstdint>
#include <cstdlib>
#include <string>

#include "service/xref_c_scan.h"
#include "slib/files.h"

namespace {

char path[] = "/tmp/qx_fuzz_xref_XXXXXX";

int Lookup(const std::string& word, int* form, void*) {
  if (word.size() == 4 && word.find_first_not_of("0123456789") == std::string::npos) {
    *form = XREF_FORM_NUMBER;
    return std::atoi(word.c_str()) % 97;
  }
  if (word.rfind("da_", 0) == 0) {
    *form = XREF_FORM_ACCESSOR;
    return static_cast<int>(word.size() % 97);
  }
  return -1;
}

bool Emit(const xref_ref& r, void*) {
  if (r.text.size() > XREF_TEXT_AREA || r.object < 0) abort();
  return true;
}

}  // namespace

extern "C" int LLVMFuzzerInitialize(int*, char***) {
  const int fd = mkstemp(path);
  if (fd < 0) abort();
  close(fd);
  return 0;
}

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  const int w = File_open_trunc(path, FILE_WRONLY);
  if (w < 0) abort();
  if (size && File_write(w, data, static_cast<int>(size)) != static_cast<int>(size)) abort();
  File_close(w);
  for (bool full : {true, false}) {
    const int h = File_open(path, FILE_RDONLY);
    if (h < 0) abort();
    const xref_c_rules rules{full, 27, full ? 33u : 41u, Lookup, Emit, nullptr};
    Xref_scan_c(h, rules);
    File_close(h);
  }
  const std::string line(reinterpret_cast<const char*>(data), size < 400 ? size : 400);
  const size_t start = size ? data[0] % (line.size() + 1) : 0;
  const size_t end = start + (size > 1 ? data[1] % 8 : 0);
  if (Xref_record_text("call(.. ", line, start, end < line.size() ? end : line.size()).size() >
      XREF_TEXT_AREA)
    abort();
  return 0;
}
