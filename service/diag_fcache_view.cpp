// Diagnostic view of the flash change cache: the journal of changes to flash
// parameters that lies in battery memory between two posts, its first and
// last record, and the state of the flash working copy's sectors.
#include <sys/stat.h>

#include <cstdio>
#include <cstring>

#include "Database/image/db_image.h"
#include "flash/fmem.h"
#include "service/diag_view.h"
#include "service/diag_views.h"
#include "service/text_out.h"
#include "slib/files.h"

namespace {

uint32_t Le32(const uint8_t* p) {
  return p[0] | p[1] << 8 | p[2] << 16 | static_cast<uint32_t>(p[3]) << 24;
}

// One record: kind from the top bits of its fourth byte, the element size
// from the low six, the 24-bit offset from the first three; the value
// follows, then (all kinds but the first) a 32-bit count.
void Entry_line(text_out& t, const char* label, const uint8_t* rec) {
  static const char* const kinds[4] = {"SOLO", "SAME", "BUMP", "????"};
  const int kind = rec[3] >> 6;
  const int esize = rec[3] & 0x3F;
  const int32_t offset = static_cast<int32_t>(rec[0] | rec[1] << 8 | rec[2] << 16);
  const uint8_t* value = rec + 4;
  char data[16];
  if (esize == 0) {
    snprintf(data, sizeof data, "BAD ESIZE");
  } else if (esize == 1 || esize == 2 || esize == 4) {
    uint32_t v = 0;
    for (int i = 0; i < esize; ++i) v |= static_cast<uint32_t>(value[i]) << (8 * i);
    snprintf(data, sizeof data, "%11d", static_cast<int32_t>(v));
  } else {
    // Stored bytes are data: printable ones as they are, others as dots.
    data[0] = ' ';
    int n = 0;
    for (; n < esize && n < 10; ++n)
      data[1 + n] = value[n] >= 0x20 && value[n] < 0x7F ? static_cast<char>(value[n]) : '.';
    data[1 + n] = '\0';
  }
  const int32_t count =
      kind == 0 ? 1
                : static_cast<int32_t>(Le32(value + ((static_cast<uint32_t>(esize) + 3) & ~3u)));
  t.add("%-6.6s%-4.4s%6d%7d%-11.11s%6d\n", label, kinds[kind], esize, offset, data, count);
}

}  // namespace

void Flash_cache_view(int32_t, int32_t, int32_t) {
  const uint8_t* start = Fmem_journal_start();
  if (dbparm.count == 0 || dbparm.dbfcache_loc == 0 || !start) {
    snprintf(view_state.view_text, sizeof view_state.view_text, "DB Flash Cache is invalid");
    return;
  }
  text_out t{view_state.view_text, VIEW_TEXT_SIZE};
  const uint32_t base = dbparm.dbfcache_loc;
  const auto loc = [&](const uint8_t* p) { return base + static_cast<uint32_t>(p - start); };
  const auto dist = [&](const uint8_t* p) { return static_cast<int32_t>(p - start); };
  const uint8_t* last = Fmem_journal_last();
  const uint8_t* next = Fmem_journal_write_pos();
  const uint8_t* post = Fmem_journal_post_mark();
  const uint8_t* end = Fmem_journal_limit();
  t.add("addr 0x%08X\n", base);
  if (last) t.add("prev 0x%08X (%d)\n", loc(last), dist(last));
  else t.add("prev 0x%08X\n", 0u);
  t.add("next 0x%08X (%d)\n", loc(next), dist(next));
  t.add("post 0x%08X (%d)\n", loc(post), dist(post));
  t.add("end  0x%08X (%d)\n\n", loc(end), dist(end));
  t.add("entry fcc  esize offset       data count\n");
  t.add("----- ---- ----- ------ ---------- -----\n");
  if (!last) {
    t.add("(no entries)\n\n");
  } else {
    Entry_line(t, "First", start);
    if (last == start) t.add("(only 1 entry)\n");
    else Entry_line(t, "Final", last);
  }
  const uint8_t* in_image = Fmem_persistent();
  t.add("Flash DB %-4s size:  %8d", in_image ? "SRAM" : "File", dbparm.fm_db_size);
  if (in_image) {
    t.add("\n");
  } else {
    struct stat st;
    const char* file = Fmem_file();
    const long size = file[0] && File_stat(file, &st) == 0 ? static_cast<long>(st.st_size) : -1;
    t.add(" (%ld)\n", size);
  }
  int dirty = 0;
  for (int b = 0; b < dbparm.f_sect_cnt && b < FMEM_BLOCKS; ++b) dirty += Fmem_dirty(b) != 0;
  t.add("size  per  fmem sector: %5d\n", static_cast<int>(FMEM_BLOCK_SIZE));
  t.add("number of  fmem sectors:%5d\n", dbparm.f_sect_cnt);
  t.add("number of dirty sectors:%5d\n", dirty);
  t.add("current fmem_dirt_level:%5d", static_cast<int>(Fmem_dirty_level()));
}
