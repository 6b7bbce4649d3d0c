// The flash parameter image by parameter, over the flash layer's blocks and
// journal.
#include "Database/engine/db_fmem.h"

#include "Database/engine/db_map.h"
#include "flash/fmem.h"

namespace {

// The parameter's place in the working copy; false when it has none.
bool flash_span(int32_t pidx, int64_t* rel, int64_t* size) {
  if (!dbparm.bNewDB || dbparm.fm_db_size == 0 || pidx < 0 || pidx >= dbparm.count ||
      !(Dbm_is(pidx) & IS_FLASH))
    return false;
  *rel = static_cast<int64_t>(static_cast<uint32_t>(Dbm_addr(pidx))) - dbparm.fmem_db;
  *size = dbparm.size[pidx];
  return *rel >= 0;
}

}  // namespace

void Fmem_mark_dirty(int32_t pidx) {
  int64_t rel, size;
  Db_lock();
  if (flash_span(pidx, &rel, &size)) Fmem_mark_range(rel, size);
  Db_unlock();
}

void Fmem_journal_add(int32_t pidx, bool defer) {
  int64_t rel, size;
  if (!flash_span(pidx, &rel, &size) || Dbm_esize(pidx) <= 0) return;
  Fmem_journal_add_range(static_cast<uint32_t>(rel), static_cast<uint32_t>(Dbm_esize(pidx)),
                         static_cast<uint32_t>(size / Dbm_esize(pidx)), defer);
}
