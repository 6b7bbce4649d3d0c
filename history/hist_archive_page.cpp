// Archiving a full page and the queue of pages to start after the slot (see
// hist.h).
#include "Database/engine/db.h"
#include "Database/engine/dim_sizes.h"
#include "Database/pnums.h"
#include "flash/hist_files.h"
#include "history/hist.h"

hist_new_page_entry hist_new_page_queue[DIM_LDP];
int hist_new_page_count = 0;

namespace {
constexpr int ARCHIVE_ATTEMPTS = 50;
}

void Hist_archive_page(int i, int32_t t, int32_t value, int dtype) {
  const uint8_t* page = Hist_page_of(i);
  if (!page) return;
  const int32_t last_page = ARC_PAGE_FIRST - 1 + hist_files_state.hist_archive_pages;
  int32_t j = Db_getval(hist_sram_next_pgnum);
  if (j > last_page || j < ARC_PAGE_FIRST) j = ARC_PAGE_FIRST;
  uint16_t older = static_cast<uint16_t>(Db_getval(hist_sram_previous_page, i + 1));
  for (int attempt = 0; attempt < ARCHIVE_ATTEMPTS; ++attempt) {
    if (Arcpage_put(page, j) == HIST_PAGE_SIZE) {
      older = static_cast<uint16_t>(j);
      Db_putval(j >= last_page ? ARC_PAGE_FIRST : j + 1, hist_sram_next_pgnum);
      break;
    }
    j = j >= last_page ? ARC_PAGE_FIRST : j + 1;
  }
  // A page that could not be written is lost; the chain skips it.
  if (hist_new_page_count < DIM_LDP)
    hist_new_page_queue[hist_new_page_count++] = {static_cast<uint16_t>(i), older, value, t,
                                                  static_cast<uint8_t>(dtype)};
}
