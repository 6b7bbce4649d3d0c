// Loading a description slot from a file of any bytes, in either form (the
// tagged .edf or the older .gdf), in any display language, for a slot whose
// id does or does not match a modification block. Whatever the file, the
// slot's counts stay within their arrays and its texts stay terminated.
#include <cstdio>
#include <cstdlib>
#include <cstring>

#include "Database/pnums.h"
#include "devices/device_load.h"
#include "devices/device_parse.h"
#include "devices/device_slot.h"
#include "flash/flash_files.h"
#include "platform/log.h"
#include "tests/fuzz/fuzz_db.h"
#include "tests/fuzz/fuzz_device_slot.h"
#include "tests/fuzz/fuzz_env.h"

namespace {

const char* const forms[] = {"", "<GDF>\n", "<EDF_FILE_VERSION>\n", "<GDF> <EDF_FILE_VERSION>\n"};
// The file as written; the slot names it in lower case (looked up either way).
const char* const files[] = {"dev.edf", "DEV.EDF"};
const char* const ids[] = {"DEV_010x", "OTHER_010x"};
const int slots[] = {0, 4, 9, 2};

}  // namespace

extern "C" int LLVMFuzzerInitialize(int*, char***) {
  std::snprintf(szDbPath, sizeof szDbPath, "%s/", Fuzz_dir().c_str());
  Log_capture(true);  // "LONG TEXT!" and the view lines
  Fuzz_db_start();
  return 0;
}

// Input: flags (form prefix 0-1, language 2-4, file name's case 5, slot 6-7),
// the slot's id (bit 0), then the file's bytes.
extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  if (size < 2 || size > 600000) return 0;
  const uint8_t flags = data[0];
  const char* form = forms[flags & 3];
  const char* file = files[(flags >> 5) & 1];
  const int slot = slots[flags >> 6];
  FILE* f = std::fopen(file, "wb");
  if (!f) return 0;
  std::fputs(form, f);
  if (size > 2) std::fwrite(data + 2, 1, size - 2, f);
  std::fclose(f);

  sram_language = static_cast<uint8_t>((flags >> 2) & 7);
  Db_puts("dev.edf", octl_generic_filename, slot + 1);
  Db_puts(ids[data[1] & 1], octl_generic_device_id, slot + 1);
  Clear_device_slot(slot);
  const int r = Load_device_description(slot);
  if (r != LOAD_DONE && r != LOAD_UNREADABLE && r != LOAD_UNKNOWN_FORM && r != LOAD_BAD_GDF)
    abort();
  const device_desc_slot& s = device_slots[slot];
  if ((r == LOAD_DONE) != (s.loaded == 1)) abort();
  if ((r == LOAD_DONE) != (Db_getval(syst_file_err, 2) == 0)) abort();
  Check_device_slot(s);
  if (r == LOAD_DONE && Load_device_description(slot) != LOAD_DONE) abort();
  Clear_device_slot(slot);
  std::remove(file);
  device_text_end = nullptr;
  Log_capture_take();
  return 0;
}
