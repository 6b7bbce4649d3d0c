// Settings files and the stored image file WINQX.RAM as found in the database
// directory: the soundness check of their contents (also with a check trailer
// that matches, which the fuzzer cannot forge), and the whole load of a file
// from disk. Every run starts from the same cleared database.
#include <cstring>
#include <string>
#include <vector>

#include "Database/image/db_stream.h"
#include "flash/flash_files.h"
#include "platform/log.h"
#include "slib/crc32.h"
#include "tests/fuzz/fuzz_db.h"
#include "tests/fuzz/fuzz_env.h"
#include "win/msgbox.h"
#include "win/settings.h"
#include "win/sqx_files.h"

namespace {}  // namespace

extern "C" int LLVMFuzzerInitialize(int*, char***) {
  snprintf(szDbPath, sizeof szDbPath, "%s/", Fuzz_dir().c_str());
  Msg_box_set_print(false);
  Log_capture(true);
  Fuzz_db_start();
  return 0;
}

// Input: a flags byte (bit 0: the file is WINQX.RAM, bit 1: load it from
// disk), then the file.
extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  if (size < 1 || size > (8u << 20)) return 0;
  const bool ram = data[0] & 1, load = data[0] & 2;
  data++;
  size--;
  Sqx_file_sound(data, size, false);
  Sqx_file_sound(data, size, true);
  // The same file with a check trailer that matches what it holds.
  std::vector<uint8_t> sealed(data, data + size);
  if (size >= 8 && memcmp(data + size - 8, "QXCK", 4) == 0) {
    const uint32_t crc = Crc32(0, data, size - 8);
    for (int i = 0; i < 4; ++i) sealed[size - 4 + i] = static_cast<uint8_t>(crc >> (24 - 8 * i));
    Sqx_file_sound(sealed.data(), size, true);
  }

  if (load) {
    const char* name = ram ? RAM_FILE_NAME : "FUZZ.SQX";
    Fuzz_file(name, sealed.data(), sealed.size());
    uint8_t header[16];
    db_version version{};
    Load_sqx_file(name, header, &version, ram ? LOAD_IMAGE : LOAD_ALL);
    Fuzz_db_restore();
    Reset_ini_settings();
  }
  Msg_box_reset();
  Log_capture_take();
  return 0;
}
