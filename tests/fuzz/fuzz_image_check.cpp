// The check of a stored image that battery memory brings back damaged: a
// freshly cleared image with any bytes changed in its header, its attribute
// arrays or anywhere, then the check (which also runs a pending heap journal
// entry). An image the check accepts as this program's own gets its memory
// map and may have its heap compacted, as GARBAGECOLLECT does.
#include <cstring>
#include <vector>

#include "Database/engine/db_heap.h"
#include "Database/engine/dict.h"
#include "Database/pnums.h"
#include "platform/log.h"
#include "tests/fuzz/fuzz_db.h"
#include "tests/fuzz/fuzz_env.h"

namespace {

struct region {
  uint8_t* at;
  uint32_t size;
};
std::vector<region> regions;

// The image's stored array of a parameter, as many rows as the image has.
region Array_of(int32_t pnum) {
  const parm_def& d = parm_defs[Db_pidx(pnum)];
  return {db_image + d.storage, static_cast<uint32_t>(d.esize) * DB_MAX_ROWS};
}

}  // namespace

extern "C" int LLVMFuzzerInitialize(int*, char***) {
  Fuzz_dir();
  Log_capture(true);
  Fuzz_db_start();
  // 0 the header, 1 the address array, 2 the row count, 3..10 the attribute
  // arrays, 11 the heap, 12 anywhere.
  regions.push_back({Sram(), 256});
  regions.push_back(Array_of(parm_addr));
  regions.push_back({db_image + parm_defs[Db_pidx(parm_count_pnum)].storage, 2});
  for (int32_t p = parm_number; p <= parm_dbfcache; ++p) regions.push_back(Array_of(p));
  regions.push_back({db_image + db_heap_start, DB_IMAGE_SIZE - 256 - db_heap_start});
  regions.push_back({Sram(), DB_IMAGE_SIZE});
  for (region& r : regions) {
    // Never past battery memory.
    const uint32_t room = static_cast<uint32_t>(Sram() + DB_IMAGE_SIZE - r.at);
    if (r.size > room) r.size = room;
  }
  return 0;
}

// Input: a flags byte (bit 0: compact the heap of an accepted image), then
// changes {region, 3-byte offset in it, length, bytes}.
extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  if (size < 1 || size > 100000) return 0;
  const bool compact = data[0] & 1;
  size_t i = 1;
  while (i + 5 <= size) {
    const region& r = regions[data[i] % regions.size()];
    const uint32_t off = (data[i + 1] << 16 | data[i + 2] << 8 | data[i + 3]) % r.size;
    size_t len = data[i + 4];
    i += 5;
    if (len > size - i) len = size - i;
    if (len > r.size - off) len = r.size - off;
    memcpy(r.at + off, data + i, len);
    i += len;
  }

  const int count = Db_check_image();
  if (count < 0 || count > DB_MAX_ROWS) abort();
  if (count > 0 && dbparm.msg[0] == '\0') {
    Db_build_memory_map();
    if (compact) Db_heap_compact();
  }

  Fuzz_db_restore();
  Log_capture_take();
  return 0;
}
