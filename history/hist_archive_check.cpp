// The archive check of the start-up (see hist_archive.h). The page writer
// clears a page's head, writes the 512 bytes, then the new head, each on disk
// before the next; so a stop can leave at most one trailing head with no page
// (cleared), never a page without its head slot, never a head over bytes that
// were not written. Anything else was done to the files from outside.
#include <algorithm>
#include <cstdio>
#include <cstring>
#include <string>
#include <vector>

#include "Database/engine/db.h"
#include "Database/engine/dim_sizes.h"
#include "Database/pnums.h"
#include "flash/flash_files.h"
#include "flash/hist_files.h"
#include "history/hist.h"
#include "history/hist_archive.h"
#include "history/hist_bytes.h"
#include "history/hist_sram.h"
#include "platform/log.h"
#include "slib/files.h"

namespace {

const uint8_t* Head(int index) { return hist_files_state.hist_archead + index * ARC_HEAD_SIZE; }

bool Head_empty(int index) {
  const uint8_t* h = Head(index);
  return std::all_of(h, h + ARC_HEAD_SIZE, [](uint8_t b) { return b == 0; });
}

// A head the page writer can have written: empty, or a point 1..600 whose
// older link is none or another archive page.
bool Head_valid(int index) {
  if (Head_empty(index)) return true;
  // The head's point and older link (bytes 12 and 14, see hist_page_head).
  const uint16_t point = Le_get16(Head(index) + 12), older = Le_get16(Head(index) + 14);
  if (point < 1 || point > DIM_LDP) return false;
  if (older == 0) return true;
  return older >= ARC_PAGE_FIRST && older < ARC_PAGE_FIRST + ARC_HEADS_MAX;
}

// The first page whose head names a point but whose bytes are all zero; -1
// for none (or when the file cannot be read: then say so in why).
int First_zero_page(int pages, bool* unreadable) {
  *unreadable = false;
  const int h = File_open(flash_files_state.arcdata_fname, FILE_BINARY | FILE_RDONLY);
  if (h < 0) {
    *unreadable = true;
    return -1;
  }
  constexpr int CHUNK = 64;
  std::vector<uint8_t> buf(CHUNK * ARC_PAGE_SIZE);
  int found = -1;
  for (int first = 0; first < pages && found < 0; first += CHUNK) {
    const int n = std::min(CHUNK, pages - first);
    if (File_read(h, buf.data(), n * ARC_PAGE_SIZE) != n * ARC_PAGE_SIZE) {
      *unreadable = true;
      break;
    }
    for (int k = 0; k < n && found < 0; ++k) {
      if (Head_empty(first + k)) continue;
      const uint8_t* p = buf.data() + k * ARC_PAGE_SIZE;
      if (std::all_of(p, p + ARC_PAGE_SIZE, [](uint8_t b) { return b == 0; })) found = first + k;
    }
  }
  File_close(h);
  return found;
}

// The pages the database refers to: the last page written and each point's
// newest archived page.
std::vector<int> Referenced_pages() {
  std::vector<int> pages;
  const int32_t next = Db_getval(hist_sram_next_pgnum);
  if (next > ARC_PAGE_FIRST && next <= ARC_PAGE_FIRST + ARC_HEADS_MAX) pages.push_back(next - 1);
  for (int p = 1; p <= DIM_LDP; ++p) {
    const int32_t older = Db_getval(hist_sram_previous_page, p);
    if (older != 0) pages.push_back(older);
  }
  return pages;
}

}  // namespace

bool Hist_archive_sound(long data_size, long head_size, char* why, size_t why_size) {
  if (head_size % ARC_HEAD_SIZE != 0) {
    std::snprintf(why, why_size, "archead.hst has %ld bytes, not whole heads", head_size);
    return false;
  }
  if (data_size % ARC_PAGE_SIZE != 0) {
    std::snprintf(why, why_size, "arcdata.hst has %ld bytes, not whole pages", data_size);
    return false;
  }
  const long heads = head_size / ARC_HEAD_SIZE, pages = data_size / ARC_PAGE_SIZE;
  if (heads > ARC_HEADS_MAX || pages > ARC_HEADS_MAX) {
    std::snprintf(why, why_size, "%ld pages and %ld heads, more than %d", pages, heads,
                  ARC_HEADS_MAX);
    return false;
  }
  // Heads past the pages: only cleared ones, of writes that stopped.
  bool heads_fit = pages <= heads;
  for (long k = pages; k < heads && heads_fit; ++k) heads_fit = Head_empty(static_cast<int>(k));
  if (!heads_fit) {
    std::snprintf(why, why_size, "arcdata.hst holds %ld pages but archead.hst %ld heads", pages,
                  heads);
    return false;
  }
  for (long k = 0; k < heads; ++k) {
    if (!Head_valid(static_cast<int>(k))) {
      std::snprintf(why, why_size, "the head of page %ld is not one the unit writes",
                    ARC_PAGE_FIRST + k);
      return false;
    }
  }
  bool unreadable = false;
  const int zero = First_zero_page(static_cast<int>(std::min(pages, heads)), &unreadable);
  if (unreadable) {
    std::snprintf(why, why_size, "arcdata.hst cannot be read");
    return false;
  }
  if (zero >= 0) {
    std::snprintf(why, why_size, "page %d has a head but its bytes are zero",
                  ARC_PAGE_FIRST + zero);
    return false;
  }
  // What the database refers to must be there; when none of it holds a
  // page, the heads were wiped.
  const std::vector<int> refs = Referenced_pages();
  bool any_page = false;
  for (int page : refs) {
    if (page < ARC_PAGE_FIRST || page >= ARC_PAGE_FIRST + heads) {
      std::snprintf(why, why_size, "page %d is in use but the archive has %ld pages", page, heads);
      return false;
    }
    if (!Head_empty(page - ARC_PAGE_FIRST)) any_page = true;
  }
  if (!refs.empty() && !any_page) {
    std::snprintf(why, why_size, "the heads of the pages in use are empty");
    return false;
  }
  return true;
}

bool Hist_archive_referenced() { return !Referenced_pages().empty(); }

void Hist_archive_set_aside(const char* why) {
  std::string kept;
  for (const char* name : {flash_files_state.arcdata_fname, flash_files_state.archead_fname}) {
    long size = 0;
    uint32_t t = 0;
    if (File_size_time(name, &t, &size) == 0) continue;
    char bad[FLASH_NAME_SIZE + 8];
    std::snprintf(bad, sizeof bad, "%s.bad", name);
    if (File_rename(name, bad) != 0) {
      File_delete(name);
      continue;
    }
    kept += kept.empty() ? " kept as " : " and ";
    kept += bad;
  }
  Log_printf("Bad history archive: %s;%s%s a new archive starts\n", why, kept.c_str(),
             kept.empty() ? "" : ",");
  for (const char* name : {flash_files_state.arcdata_fname, flash_files_state.archead_fname}) {
    const int h = File_open_trunc(name, FILE_BINARY | FILE_RDWR);
    if (h >= 0) File_close(h);
  }
  std::memset(hist_files_state.hist_archead, 0, sizeof hist_files_state.hist_archead);
  Arc_cache_clear();
  Db_putval(ARC_PAGE_FIRST, hist_sram_next_pgnum);
  for (int p = 1; p <= DIM_LDP; ++p)
    if (Db_getval(hist_sram_previous_page, p) != 0) Hist_set_previous_page(p, 0);
}
