// The history files as the unit's start-up finds them: the archive pair
// (arcdata.hst, archead.hst) and its check, an older single-file archive
// (archive.hst) to import, the heaps of current.hst, and the battery records
// that lead into them (the heap directory, the pending journal entry, the
// ring, the points' states and page links), any bytes of any size. What the
// start-up cannot take is said and set aside; nothing it does may crash,
// read out of bounds or hang.
#include <cstring>
#include <string>

#include "Database/engine/db.h"
#include "Database/pnums.h"
#include "flash/flash_files.h"
#include "flash/hist_files.h"
#include "history/hist.h"
#include "history/hist_archive.h"
#include "history/hist_bytes.h"
#include "history/hist_install.h"
#include "history/hist_journal.h"
#include "history/hist_ldp.h"
#include "history/hist_sram.h"
#include "platform/log.h"
#include "slib/files.h"
#include "tests/fuzz/fuzz_db.h"
#include "tests/fuzz/fuzz_env.h"

namespace {

constexpr int POINTS = 6;               // logged points the records speak of
constexpr size_t FILE_MAX = 64 * 1024;  // bytes of one file at most
constexpr int RECORD_BYTES = 8 + 2 + 2 * POINTS + HIST_JOURNAL_SIZE;

// The next n bytes of the input (fewer at its end).
struct reader {
  const uint8_t* p;
  size_t left;
  std::string Take(size_t n) {
    n = n < left ? n : left;
    std::string s(reinterpret_cast<const char*>(p), n);
    p += n;
    left -= n;
    return s;
  }
  size_t Length() {
    const std::string b = Take(2);
    const size_t n =
        b.size() == 2 ? static_cast<uint8_t>(b[0]) | static_cast<uint8_t>(b[1]) << 8 : 0;
    return n < FILE_MAX ? n : FILE_MAX;
  }
};

void File_or_none(const char* name, const std::string& bytes, bool present) {
  const std::string path = Fuzz_dir() + "/" + name;
  remove(path.c_str());
  remove((path + ".bad").c_str());
  if (present) Fuzz_file(name, reinterpret_cast<const uint8_t*>(bytes.data()), bytes.size());
}

// The battery records from 8 bytes of heap directory choice, 2 of the next
// page, 2 per point of its previous page and a journal entry.
void Records(const std::string& r, const std::string& ring) {
  std::string b = r;
  b.resize(RECORD_BYTES, '\0');
  const uint8_t* u = reinterpret_cast<const uint8_t*>(b.data());
  // Up to four heaps in use, chained from the ring, with bounds and links
  // from the input.
  hist_heap_entry ring_entry{Heap_bounds(0, static_cast<int>(ring.size())), 1, 0};
  for (int k = 0; k < 4; k++) {
    const int h = 2 + u[2 * k] % (HIST_HEAP_ENTRIES - 1);
    if (u[2 * k + 1] == 0) continue;
    const hist_heap_entry e{Heap_bounds(u[2 * k + 1] & 7, u[2 * k + 1] * 64),
                            static_cast<uint16_t>(k + 1),
                            static_cast<uint16_t>(u[(2 * k + 2) % 8] % (HIST_HEAP_ENTRIES + 2))};
    Hist_set_heap_entry(h - 1, e);
    if (k == 0) ring_entry.older = static_cast<uint16_t>(h);
  }
  Hist_sram_write(Hist_sram_ring(), ring.data(), static_cast<int>(ring.size()));
  Hist_set_heap_entry(0, ring_entry);
  Db_putval(Le_get16(u + 8), hist_sram_next_pgnum);
  for (int p = 1; p <= POINTS; p++) Hist_set_previous_page(p, Le_get16(u + 8 + 2 * p));
  std::memcpy(Hist_sram_atomic(), u + 10 + 2 * POINTS, HIST_JOURNAL_SIZE);
}

}  // namespace

extern "C" int LLVMFuzzerInitialize(int*, char***) {
  const std::string& dir = Fuzz_dir();
  snprintf(szDbPath, sizeof szDbPath, "%s/", dir.c_str());
  Log_capture(true);
  Fuzz_db_start();
  Hist_install_task();
  hist_files_durable = false;  // one process: the order of the writes is what counts
  return 0;
}

// Input: a flags byte (bit 0: archive.hst instead of the pair, bits 1..3:
// arcdata.hst, archead.hst, current.hst present), then the lengths (u16
// each) and bytes of arcdata.hst or archive.hst, archead.hst, current.hst and
// the ring, then the battery records (see Records).
extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  if (size < 1 || size > 4 * FILE_MAX) return 0;
  reader in{data + 1, size - 1};
  const uint8_t flags = data[0];
  const size_t arc_len = in.Length(), head_len = in.Length(), cur_len = in.Length();
  const size_t ring_len = in.Length() % (HIST_RING_SIZE - HIST_RING_RESERVE);
  const std::string arc = in.Take(arc_len), head = in.Take(head_len), cur = in.Take(cur_len);
  const std::string ring = in.Take(ring_len), records = in.Take(RECORD_BYTES);

  const bool import = flags & 1;
  File_or_none("archive.hst", arc, import);
  File_or_none("arcdata.hst", arc, !import && (flags & 2));
  File_or_none("archead.hst", head, flags & 4);
  File_or_none("current.hst", cur, flags & 8);

  unit_type = QX;
  Init_flash_files();
  Flash_storage_started();
  Hist_archive_count();
  // A running history of some points, cleared once, as a unit leaves it.
  for (int p = 1; p <= POINTS; p++) {
    Db_putval(1700000000 - p, hist_ldp_create_time, p);
    Db_putval(1, hist_ldp_samp_rate, p);
    Db_putval(HDT_S32, hist_ldp_data_type, p);
  }
  Db_putval(POINTS, hist_num_of_ldps);
  Db_putval(HIST_STATE_RUNNING, hist_state);
  Db_putval(1700000000, hist_clear_time);
  Records(records, ring);
  Hist_startup();

  // Back to the state of the start for the next input.
  Hist_files_close();
  std::memset(hist_dram_page, 0, sizeof hist_dram_page);
  std::memset(hist_files_state.hist_archead, 0, sizeof hist_files_state.hist_archead);
  Arc_cache_clear();
  hist_new_page_count = 0;
  flash_files_state.storage_ready = 0;
  Fuzz_db_restore();
  Log_capture_take();
  return 0;
}
