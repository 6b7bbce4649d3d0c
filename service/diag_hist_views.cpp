// Diagnostic views of the history logging: the display slots' page heads,
// the backup heaps, the bytes of the pages and the page heads.
#include <cstdio>
#include <cstring>

#include "Database/engine/dim_sizes.h"
#include "flash/hist_files.h"
#include "history/hist.h"
#include "history/hist_backup.h"
#include "history/hist_bytes.h"
#include "history/hist_disp.h"
#include "history/hist_sram.h"
#include "service/diag_view.h"
#include "service/diag_views.h"
#include "service/text_out.h"
#include "slib/datetime.h"

namespace {

// "mm/dd/yy hh:mm:ss"; false for a time of 0, -1 or one beyond the calendar.
bool Date_text(char* out, size_t size, int32_t t) {
  // On false, out is left unwritten, so callers must supply their own text or print none.
  if (t == 0 || t == -1) return false;
  date_time d;
  Date_of_secs(&d, static_cast<uint32_t>(t));
  if (d.month == 0) return false;
  snprintf(out, size, "%02d/%02d/%02d %02d:%02d:%02d", d.month, d.day, d.year, d.hour, d.minute,
           d.second);
  return true;
}

// Memory pages are 1..600 (MILLE 1); archive page k x 1000 + p for MILLE k.
int Page_number(int32_t mille, int32_t p) { return mille <= 1 ? p : mille * 1000 + p; }
bool Page_exists(int32_t mille, int page) {
  // Page numbers start at 1 here; archive pages run without gaps from ARC_PAGE_FIRST, so with 10
  // of them the last is ARC_PAGE_FIRST + 9.
  if (mille <= 1) return page >= 1 && page <= DIM_LDP;
  return page >= ARC_PAGE_FIRST && page < ARC_PAGE_FIRST + hist_files_state.hist_archive_pages;
}
// The 528 bytes of a page; zeros when it cannot be read.
void Load_page(uint8_t* buf, int32_t mille, int page) {
  if (mille <= 1) {
    // Pages are numbered from 1 but looked up from 0.
    const uint8_t* p = Hist_page_of(page - 1);
    if (p) memcpy(buf, p, HIST_PAGE_SIZE);
    else memset(buf, 0, HIST_PAGE_SIZE);
  } else if (Arcpage_get(buf, page) != HIST_PAGE_SIZE) {
    // A short read may have filled part of the buffer, so all of it is cleared rather than shown
    // half valid.
    memset(buf, 0, HIST_PAGE_SIZE);
  }
}

constexpr int PAGES_SHOWN = 16, HEADS_SHOWN = 5, BYTES_SHOWN = 7;

}  // namespace

void Hist_slot_view(int32_t g, int32_t r, int32_t) {
  const hist_slot_head h = Hist_slot_head(g - 1);
  static const char* const tags[3] = {"Ret", "Beg", "End"};
  // Rows outside 1 to 3 are pulled to the nearest one, so 0 shows the first and 9 the third.
  const int row = r < 1 ? 1 : r > 3 ? 3 : r;
  const int32_t t = row == 1 ? h.stamp : row == 2 ? h.first : h.last;
  char date[32];
  const bool ok = Date_text(date, sizeof date, t);
  // The dashes are as wide as a printed date, which keeps the text after them in place.
  if (!ok) snprintf(date, sizeof date, "-----------------");
  switch (row) {
    case 1:
      // Without a valid stamp the label changes from DP to LDP; both formats take the same
      // arguments and have the same width.
      snprintf(view_state.view_text, sizeof view_state.view_text,
               ok ? "Ret %s  DP:%5d" : "Ret %s LDP:%5d", date, h.point);
      break;
    case 2:
      snprintf(view_state.view_text, sizeof view_state.view_text, "%s %s Rate:%4d", tags[1], date,
               h.rate);
      break;
    default:
      snprintf(view_state.view_text, sizeof view_state.view_text, "%s %s Status:%2d", tags[2], date,
               h.state);
      break;
  }
}

void Hist_heap_view(int32_t heap, int32_t point, int32_t hundreds) {
  text_out t{view_state.view_text, VIEW_TEXT_SIZE};
  // Out-of-range selections fall back to 1, which also keeps the lookups by heap and point inside
  // their arrays.
  if (heap < 1 || heap > HIST_HEAP_ENTRIES) heap = 1;
  if (point < 1 || point > DIM_LDP) point = 1;
  if (hundreds < 1 || hundreds > 6) hundreds = 1;
  const hist_heap_entry ent = Hist_heap_entry(heap - 1);
  const char* kind = heap == 1 ? "SRAM" : "Flash";
  if (ent.bounds == 0) {
    t.add("\n%s heap %d is not used", kind, static_cast<int>(heap));
    return;
  }
  const uint8_t* bytes = Hist_sram_ring();
  if (heap > 1) {
    const int len = Heap_end(ent);
    // A flash heap is copied into the first DRAM heap buffer, whose previous content is lost. It
    // must start at offset 0, fit one sector and be read in full; the SRAM heap is examined in
    // place.
    uint8_t* buf = hist_dram_heap[0];
    if (Heap_start(ent) != 0 || len <= 0 || len > HIST_SECTOR_SIZE ||
        Curhist_get(buf, heap, 0, len) != len) {
      t.add("\n***** ERROR *****\nCannot read Flash heap %d, len=%d", static_cast<int>(heap), len);
      return;
    }
    bytes = buf;
  }
  static hist_heap_check c;
  char error[128];
  const int rc = Hist_check_heap(&c, heap, bytes, error, sizeof error);
  // These figures are printed before rc is looked at, so a heap that fails the check still shows
  // them above its error text.
  t.add("heap   :  this =    %02d   prev    =    %02d\n", c.this_heap, c.prev_heap);
  t.add("datagap:  data = %05d   gap     = %05d\n", c.data, c.gap);
  t.add("counts :  LDP  =   %03d   updates = %05d\n", c.points, c.updates);
  t.add("LDP's  :  1st  =   %03d   final   =   %03d\n", c.first_point, c.last_point);
  const bool in_heap = c.point_loc[point] >= 0;
  if (in_heap)
    t.add("LDP %03d:  loc  = %05d   idx,len %03d,%03d\n\n", static_cast<int>(point),
          c.point_loc[point], c.point_start[point], c.point_len[point]);
  else t.add("LDP %03d: (not in heap)\n\n", static_cast<int>(point));
  if (rc < 0) {
    t.add("***** ERROR *****\n%s", error);
    return;
  }
  if (!in_heap) return;
  // A window of 100 page positions; the point's record covers idx .. idx + len - 1.
  const int size = heap == 1 ? HIST_RING_SIZE : HIST_SECTOR_SIZE;
  const int idx = c.point_start[point], len = c.point_len[point];
  const int data_at = c.point_loc[point] + HIST_REC_HEAD;
  // The window starts at the hundred that holds idx and moves on with hundreds: idx 250 gives 200
  // for 1 and 400 for 3, while 5 would give 600 and is cut to 500.
  int m = (idx / 100 + hundreds - 1) * 100;
  if (m > 500) m = 500;
  for (int k = 0; k < 10; ++k) t.add(" %03d", m + k);
  t.add("\n");
  for (int k = 0; k < 10; ++k) t.add(" ___");
  for (int o = m; o < m + 100 && o < HIST_PAGE_DATA; ++o) {
    if ((o - m) % 10 == 0) t.add("\n");
    // Position idx maps to the first data byte after the record head. The modulo lets a record run
    // over the end of the heap: a location of size + 3 reads byte 3. Positions the record does not
    // cover print as dots.
    if (o >= idx && o < idx + len) t.add(" %3d", bytes[(data_at + o - idx) % size]);
    else t.add("   .");
  }
}

void Hist_pages_view(int32_t mille, int32_t p, int32_t col) {
  text_out t{view_state.view_text, VIEW_TEXT_SIZE};
  // col counts page bytes from 1, hence the - 1 when a byte is fetched. Headings and rows share
  // the same bound, so near the end of the page both show fewer columns.
  if (col < 1) col = 1;
  t.add(" Page  LDP ");
  for (int k = 0; k < BYTES_SHOWN && col + k <= HIST_PAGE_SIZE; ++k) t.add("%4d", col + k);
  t.add("\n_____ ____");
  for (int k = 0; k < BYTES_SHOWN && col + k <= HIST_PAGE_SIZE; ++k) t.add(" ___");
  t.add("\n");
  static uint8_t page[HIST_PAGE_SIZE];
  for (int k = 0; k < PAGES_SHOWN; ++k) {
    const int n = Page_number(mille, p + k);
    // The list ends at the first number out of range instead of skipping it, so a memory listing
    // from page 0 shows headings only.
    if (!Page_exists(mille, n)) break;
    Load_page(page, mille, n);
    hist_page_head h;
    Hist_head_load(&h, page);
    // A point of 0 prints as 0, yet the page's bytes are still shown.
    if (h.point) t.add("%5d %4d ", n, h.point);
    else t.add("%5d    0 ", n);
    for (int b = 0; b < BYTES_SHOWN && col + b <= HIST_PAGE_SIZE; ++b)
      t.add("%4d", page[col + b - 1]);
    t.add("\n");
  }
}

void Hist_heads_view(int32_t mille, int32_t p, int32_t) {
  text_out t{view_state.view_text, VIEW_TEXT_SIZE};
  t.add(" Page  LDP PrevPg      Timestamp\n_____ ____ ______  _____________________\n");
  static uint8_t page[HIST_PAGE_SIZE];
  for (int k = 0; k < HEADS_SHOWN; ++k) {
    const int n = Page_number(mille, p + k);
    if (!Page_exists(mille, n)) break;
    Load_page(page, mille, n);
    hist_page_head h;
    Hist_head_load(&h, page);
    char date[32];
    t.add("%5d ", n);
    // The creation time is taken from the head's serial field; when it is no valid date, the label
    // stands alone.
    if (h.point && Date_text(date, sizeof date, h.serial))
      t.add("%4d  %5d  Cre %s\n", h.point, h.older, date);
    else if (h.point) t.add("%4d  %5d  Cre\n", h.point, h.older);
    else t.add("   0      0  Cre\n");
    // Nineteen blanks match the width of the page, point and previous-page columns, so Beg and End
    // line up under Cre. Each time is tested by itself, so one may be blank while the other is
    // shown.
    if (Date_text(date, sizeof date, h.first_time)) t.add("%19sBeg %s\n", "", date);
    else t.add("%19sBeg\n", "");
    if (Date_text(date, sizeof date, h.last_time)) t.add("%19sEnd %s\n", "", date);
    else t.add("%19sEnd\n", "");
  }
}
