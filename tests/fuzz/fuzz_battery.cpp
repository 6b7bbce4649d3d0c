// The battery file as the unit finds it at start-up: any size, any seal, any
// contents. A file that is not sound is set aside and replaced; a sound one is
// taken, placed in memory and sealed again.
#include <sys/mman.h>
#include <unistd.h>

#include <cstdlib>
#include <cstring>
#include <string>
#include <vector>

#include "flash/battery.h"
#include "platform/log.h"
#include "slib/crc32.h"
#include "tests/fuzz/fuzz_env.h"

namespace {

uint8_t* region;

void Put32(uint8_t* p, uint32_t v) {
  for (int i = 0; i < 4; i++) p[i] = static_cast<uint8_t>(v >> (8 * i));
}

}  // namespace

extern "C" int LLVMFuzzerInitialize(int*, char***) {
  Fuzz_dir();
  Log_capture(true);
  region = static_cast<uint8_t*>(
      mmap(nullptr, kBatterySize, PROT_READ | PROT_WRITE, MAP_PRIVATE | MAP_ANONYMOUS, -1, 0));
  if (region == MAP_FAILED) abort();
  return 0;
}

// Input: a flags byte, then the body. Without bit 0 the body is the whole
// file. With it the file has its proper size: the body's first 16 bytes are
// the seal (bit 1: with the magic, size and CRC that fit, keeping the state),
// the rest the start of the megabyte.
extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  if (size < 1 || size > kBatteryFileSize + 64) return 0;
  const uint8_t flags = data[0];
  data++;
  size--;
  const std::string dir = Fuzz_dir() + "/";
  const std::string path = dir + BATTERY_FILE_NAME;
  unlink(path.c_str());
  unlink((path + ".bad").c_str());
  if (!(flags & 1)) {
    Fuzz_file(BATTERY_FILE_NAME, data, size);
  } else {
    std::vector<uint8_t> file(kBatteryFileSize);
    uint8_t* seal = file.data() + kBatterySize;
    memcpy(seal, data, size < kBatterySealSize ? size : kBatterySealSize);
    if (size > kBatterySealSize) {
      const size_t n = size - kBatterySealSize;
      memcpy(file.data(), data + kBatterySealSize, n < kBatterySize ? n : kBatterySize);
    }
    if (flags & 2) {
      memcpy(seal, "QXBB", 4);
      Put32(seal + 8, Crc32(0, file.data(), kBatterySize));
      Put32(seal + 12, kBatterySize);
    }
    Fuzz_file(BATTERY_FILE_NAME, file.data(), file.size());
  }

  const int r = Battery_open(dir.c_str());
  if (r == BATTERY_IN_FILE) {
    if (Battery_map_at(region) != region) abort();
    // The file's first bytes are in memory now; a store reaches the file.
    region[0] ^= 1;
    Battery_close();
  } else if (r != BATTERY_IN_MEMORY && r != BATTERY_NO_ROOM) {
    abort();  // nobody else holds the file
  }
  Log_capture_take();
  return 0;
}
