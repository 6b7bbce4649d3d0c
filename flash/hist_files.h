// The history files: current-history sectors in current.hst, archive pages in
// arcdata.hst with their 16-byte heads in archead.hst and in the head table
// in memory, a cache of archive pages, and the three handles kept open for
// writing. What the sectors and pages hold is the history logging's.
#pragma once
#include <cstdint>

constexpr int HIST_SECTOR_FIRST = 2;
constexpr int HIST_SECTOR_LAST = 50;
constexpr int HIST_SECTOR_SIZE = 16384;
constexpr int ARC_PAGE_FIRST = 2001;  // archive pages 2001 .. 2000 + count
constexpr int ARC_PAGE_SIZE = 512;
constexpr int ARC_HEAD_SIZE = 16;
constexpr int ARC_HEADS_MAX = 16000;
constexpr int ARC_CACHE_SLOTS = 32;  // page n lives in slot n % 32

struct arc_page_cache {
  uint16_t tag[ARC_CACHE_SLOTS];  // page held by the slot, 0 empty
  uint8_t page[ARC_CACHE_SLOTS][ARC_PAGE_SIZE];
};

// The history files' record; Hist_files_reset closes the kept handles and
// puts it back as at start.
struct hist_files_rec {
  // The head table, the copy of archead.hst (filled by the history start-up).
  uint8_t hist_archead[ARC_HEADS_MAX * ARC_HEAD_SIZE];
  // Number of archive pages; 0 until the history logging sets it.
  int32_t hist_archive_pages;
  arc_page_cache arc_cache;
  // Kept open for writing by the puts; -1 while closed (File_close_handle).
  int curhist_handle;
  int arcdata_handle;
  int archead_handle;
  // Bytes written to current.hst, arcdata.hst and archead.hst since the
  // start (a statistic).
  long hist_file_bytes[3];
};
extern hist_files_rec hist_files_state;
void Hist_files_reset();

// Sector 2..50, offset + length <= 16384. The length, or 0 (logged).
uint16_t Curhist_get(void* buffer, int sector, int offset, int length);
uint16_t Curhist_put(const void* buffer, int sector, int offset, int length);
// The page's 16-byte head from the table: 16, or 0 (logged).
int Archead_get(void* buffer, int page);
// buffer[0..511] the page, buffer[512..527] its head: 528, or 0 (logged,
// except for a page beyond the end of the file).
int Arcpage_get(void* buffer, int page);
// Writes the page: first its head cleared (file and table), then the 512
// bytes, then the new head, each on disk before the next; 528 or 0.
int Arcpage_put(const void* buffer, int page);
// A write that fails (a full disk, a file that is not one) is logged with its
// cause when it is the first of a row; the next failures are only counted,
// and the first write that works again logs "History files written again
// after N failed writes". Init_flash_files forgets a row.
void Hist_files_forget_failures();
// Writes of the history files reach the disk before the next step (the
// default); crash tests in one process may turn it off, the order of the
// writes stays.
extern bool hist_files_durable;
// Flushes the file of a kept handle when the writes are durable; 0 or -1.
int Hist_file_sync(int handle);
// Empties every cache slot.
void Arc_cache_clear();
// Closes the three kept handles.
void Hist_files_close();
