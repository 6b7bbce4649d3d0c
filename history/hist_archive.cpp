// The archive page count (see hist_archive.h).
#include "history/hist_archive.h"

#include "Database/engine/db.h"
#include "Database/pnums.h"
#include "flash/hist_files.h"

// Derives the page count from the size of the head table and sends a stored next page past the
// last one back to the first.
void Hist_archive_count() {
  hist_files_state.hist_archive_pages = sizeof hist_files_state.hist_archead / ARC_HEAD_SIZE;
  if (Db_getval(hist_sram_next_pgnum) > ARC_PAGE_FIRST - 1 + hist_files_state.hist_archive_pages)
    Db_putval(ARC_PAGE_FIRST, hist_sram_next_pgnum);
}

void Hist_archive_count_wrap() { Hist_archive_count(); }
