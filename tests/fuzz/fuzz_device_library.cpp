// The device library's files and the user file, on any bytes: the device list
// file, the basic-info scan of an emergency file and a user file laid over a
// loaded description. Whatever the file, results are the documented codes,
// the library stays within its 400 entries and the slot's counts and texts
// stay within their arrays.
#include <cstdio>
#include <cstdlib>
#include <cstring>

#include "Database/hooks/hooks.h"
#include "Database/pnums.h"
#include "devices/device_library.h"
#include "devices/device_load.h"
#include "devices/device_parse.h"
#include "devices/device_slot.h"
#include "devices/device_userfile.h"
#include "flash/flash_files.h"
#include "platform/log.h"
#include "tests/fuzz/fuzz_db.h"
#include "tests/fuzz/fuzz_device_slot.h"
#include "tests/fuzz/fuzz_env.h"

namespace {

const char description[] =
    "<EDF_FILE_VERSION> Revision: 1.0 \n<EDF_FILE_LAYOUT_TYPE> 1\n<BASE_DESCRIPTION_START>\n"
    "<GROUPTEXT_SECTION_START>\n1,\n1,0,Main,,,,,,,\n<GROUPTEXT_SECTION_END>\n"
    "<PARAMETER_SECTION_START>\n2,\n1,4,0,0,0,10,0,x,I,-5,-40,50,0,255,W,Temp,,,,,,,\n"
    "2,1,6,3,0,11,0,x,F,2.35,0,10,1,2,R,Frac,,,,,,,\n<PARAMETER_SECTION_END>\n"
    "<ALARM_SECTION_START>\n1,\n1,0,Alarm one,,,,,,,\n<ALARM_SECTION_END>\n"
    "<DYN_LIST_START>\n1,\n3,0,Modes,2,Off,0,On,1,\n<DYN_LIST_END>\n"
    "<DEVICE_SPECIFIC_START>\n<0000_MAIN_SWITCH> 1\n<DEVICE_SPECIFIC_END>\n"
    "<BASE_DESCRIPTION_END>\n<EDF_EOF>\n";

bool Write(const char* name, const uint8_t* data, size_t size) {
  FILE* f = std::fopen(name, "wb");
  if (!f) return false;
  std::fwrite(data, 1, size, f);
  std::fclose(f);
  return true;
}

}  // namespace

extern "C" int LLVMFuzzerInitialize(int*, char***) {
  std::snprintf(szDbPath, sizeof szDbPath, "%s/", Fuzz_dir().c_str());
  Log_capture(true);
  Fuzz_db_start();
  Device_desc_install();
  Write("dev.edf", reinterpret_cast<const uint8_t*>(description), sizeof description - 1);
  Db_puts("dev.edf", octl_generic_filename, 1);
  Db_puts("DEV_010x", octl_generic_device_id, 1);
  if (Load_device_description(0) != LOAD_DONE) abort();
  return 0;
}

// Input: flags (file kind 0-1, language 2-4, library count 5-6), then the
// file's bytes.
extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  if (size < 1 || size > 600000) return 0;
  const uint8_t flags = data[0];
  sram_language = static_cast<uint8_t>((flags >> 2) & 7);
  static const int32_t counts[] = {0, 1, 395, 400};
  Db_putval(counts[(flags >> 5) & 3], octl_generic_devlist_num);
  switch (flags & 3) {
    case 0: {
      if (!Write("device.lst", data + 1, size - 1)) return 0;
      const int r = Load_device_list();
      if (r < DL_READ || r > DL_BAD_LAYOUT) abort();
      std::remove("device.lst");
      break;
    }
    case 1: {
      if (!Write("x.emf", data + 1, size - 1)) return 0;
      Load_emf_files();
      std::remove("x.emf");
      break;
    }
    default: {
      if (!Write("site.udf", data + 1, size - 1)) return 0;
      const int r = Load_udf_file(0, "site.udf");
      if (r != UDF_APPLIED && r != UDF_UNREADABLE && r != UDF_REJECTED) abort();
      if ((r == UDF_APPLIED) != (Db_getval(syst_file_err, 3) == 0)) abort();
      Check_device_slot(device_slots[0]);
      if (device_slots[0].param_count != 2 || device_slots[0].alarm_count != 1) abort();
      std::remove("site.udf");
      break;
    }
  }
  const int32_t n = Db_getval(octl_generic_devlist_num);
  if (n < 0 || n > DEVLIST_MAX) abort();
  Log_capture_take();
  return 0;
}
