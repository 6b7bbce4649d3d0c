// The phrase-file loader on any file, whole or as a text update. Every run
// starts from the built-in table; afterwards every phrase must still be a
// NUL-terminated text inside the blocks or the store.
#include <cstdlib>
#include <cstring>
#include <vector>

#include "Mmi/edit/screen_objects.h"
#include "Mmi/objects/moi.h"
#include "Mmi/text/phrase_load.h"
#include "Mmi/text/phrases.h"
#include "tests/fuzz/fuzz_env.h"

namespace {
std::vector<const char*> built;
char* store_start = nullptr;
}  // namespace

extern "C" int LLVMFuzzerInitialize(int*, char***) {
  Fuzz_dir();
  Init_moi_names();
  built.assign(mo_phrase, mo_phrase + NUM_LANGS * NUM_PHRASES);
  store_start = phrase_store.mo_bufloc;
  return 0;
}

// Input: a flags byte (bit 0: a whole phrase file), then the file.
extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  if (size < 1 || size > 200000) return 0;
  const std::string path = Fuzz_file("phrases.tbl", data + 1, size - 1);
  const int rc = Load_phrases(path.c_str(), data[0] & 1);
  if (rc < -1 || rc > 1) abort();
  for (int i = 0; i < NUM_LANGS * NUM_PHRASES; ++i)
    if (mo_phrase[i] == nullptr || strlen(mo_phrase[i]) > 100000) abort();
  if (phrase_store.mo_bufloc > phrase_store.mo_bufend) abort();
  std::copy(built.begin(), built.end(), mo_phrase);
  phrase_store.mo_bufloc = store_start;
  return 0;
}
