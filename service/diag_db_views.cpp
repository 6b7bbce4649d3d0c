// Diagnostic views of the stored database: its header, parameter definitions
// and heap; the file store's volume and block views, which this host has not.
#include <cstdarg>
#include <cstdio>
#include <cstring>

#include "Database/engine/dict.h"
#include "Database/engine/sram.h"
#include "Database/image/db_image.h"
#include "service/diag_view.h"
#include "service/peek.h"
#include "service/text_out.h"
#include "slib/charset.h"

namespace {

// Fills view_state.view_text with diagnostic text about the stored database. The header view
// composes a fixed character grid, header fields on the left and dbparm figures on the right, and
// then flattens it into lines. The definitions view renders one stored row per call and marks
// where it departs from the program's dictionary. The heap view works out usage from the heap's
// start, its end and the free totals. The views share the one output buffer, so each call replaces
// the previous text.
constexpr int HDR_LINES = 18, HDR_WIDTH = 160;

// A header text field printed as data: at most n characters, never past it.
int Field_len(uint32_t off, int n) {
  // The fields need not be terminated, so the scan stops after n bytes; the result serves as the
  // precision of a "%.*s".
  return static_cast<int>(
      strnlen(reinterpret_cast<const char*>(Sram() + off), static_cast<size_t>(n)));
}

// Rows hold plain characters without terminators, and the grid keeps its content between calls, so
// it has to be blanked before a view is composed.
char grid[HDR_LINES][HDR_WIDTH];

// The attribute lets the compiler check the arguments against the format: 3 and 4 are the
// positions of the format and of the first variable argument.
void Put(int line, int col, const char* fmt, ...) __attribute__((format(printf, 3, 4)));
void Put(int line, int col, const char* fmt, ...) {
  char t[HDR_WIDTH + 1];
  va_list ap;
  va_start(ap, fmt);
  const int n = vsnprintf(t, sizeof t, fmt, ap);
  va_end(ap);
  // vsnprintf returns the length before truncation, so n may exceed what t holds; the bound on i
  // keeps the read inside t and the bound on col + i clips at the right edge. A negative n copies
  // nothing. Lines count from 1, columns from 0.
  for (int i = 0; i < n && col + i < HDR_WIDTH && i < HDR_WIDTH; ++i)
    grid[line - 1][col + i] = t[i];
}

// Each name is two characters, which the fixed mark columns of the definitions view depend on.
const char* const dtype_names[8] = {"BY", "WO", "FL", "SW", "IN", "ST", "AR", "??"};

}  // namespace

void Not_supported_view(int32_t, int32_t, int32_t) {
  snprintf(view_state.view_text, sizeof view_state.view_text, "Not supported in Windows");
}

void Sram_hdr_view(int32_t, int32_t, int32_t) {
  memset(grid, ' ', sizeof grid);
  Put(1, 0, "signature %d", static_cast<int32_t>(Sram_u32(SRAM_SIGNATURE)));
  Put(2, 0, "version   %d", static_cast<int32_t>(Sram_u32(SRAM_VERSION)));
  Put(3, 0, "ver_ext   %d", static_cast<int32_t>(Sram_u32(SRAM_VER_EXT)));
  Put(4, 0, "db_scheme %d", Sram_u8(SRAM_DB_SCHEME));
  Put(5, 0, "flash_db x%08X", Sram_u32(SRAM_FLASH_DB));
  Put(6, 0, "dbheap   x%08X", Sram_u32(SRAM_DBHEAP));
  Put(7, 0, "hdr_size  %d", static_cast<int32_t>(Sram_u32(SRAM_HDR_SIZE)));
  Put(8, 0, "size      %d", static_cast<int32_t>(Sram_u32(SRAM_SIZE)));
  Put(9, 0, "parm_pidx %d", Sram_u16(SRAM_PARM_PIDX));
  Put(10, 0, "lang_id   %d", Sram_u8(SRAM_LANG_ID));
  Put(11, 0, "unused   x%08X", Sram_u32(SRAM_UNUSED));
  Put(13, 0, "ldfname %.*s", Field_len(SRAM_LDFNAME, 8),
      reinterpret_cast<const char*>(Sram() + SRAM_LDFNAME));
  Put(14, 0, "ldfdesc %.*s", Field_len(SRAM_LDFDESC, 30),
      reinterpret_cast<const char*>(Sram() + SRAM_LDFDESC));
  Put(15, 0, "atomic u=%d s=%d p=%d r=%d a=%08Xx", Sram_u8(ATOM_U), Sram_u8(ATOM_S),
      static_cast<int16_t>(Sram_u16(ATOM_P)), static_cast<int16_t>(Sram_u16(ATOM_R)),
      Sram_u32(ATOM_A));
  Put(16, 0, "%.*s", Field_len(SRAM_RESERVED_TEXT, 40),
      reinterpret_cast<const char*>(Sram() + SRAM_RESERVED_TEXT));
  Put(17, 0, "boot:%.*s", Field_len(SRAM_BOOTUP_MSG, 35),
      reinterpret_cast<const char*>(Sram() + SRAM_BOOTUP_MSG));
  Put(18, 0, "prev:%.*s", Field_len(SRAM_PREV_MSG, 35),
      reinterpret_cast<const char*>(Sram() + SRAM_PREV_MSG));
  Put(1, 19, "| bNewDB,cnt %d,%d", dbparm.bNewDB, dbparm.count);
  Put(2, 19, "| smem_db   x%08X", dbparm.smem_db);
  Put(3, 19, "| fmem_db   x%08X", dbparm.fmem_db);
  Put(4, 19, "| f_sect_cnt %d", dbparm.f_sect_cnt);
  Put(5, 19, "| fm_db_size %d", dbparm.fm_db_size);
  Put(6, 19, "| heap_end  x%08X", dbparm.heap_end);
  Put(7, 19, "| free_addr x%08X", dbparm.free_addr);
  Put(8, 19, "| free_size  %d", dbparm.free_size);
  Put(9, 19, "| free_tot   %d", dbparm.free_tot);
  char* p = view_state.view_text;
  for (auto& line : grid) {
    for (char c : line) {
      // Characters of other kinds become blanks, so control bytes in stored text cannot upset the
      // line layout. The result takes 18 lines of 161 characters and a terminator, 2899 bytes,
      // which view_text must hold.
      const int kind = charset_table[static_cast<uint8_t>(c)][CS_KIND];
      *p++ = kind == 1 || kind == 2 ? c : ' ';
    }
    *p++ = '\n';
  }
  *p = '\0';
}

void Parm_defs_view(int32_t, int32_t r, int32_t) {
  if (dbparm.count == 0) {
    snprintf(view_state.view_text, sizeof view_state.view_text, "%.160s", dbparm.msg);
    view_state.view_stop = true;
    return;
  }
  // r counts from 1 while rows count from 0; a value outside the table gives an empty text.
  if (r < 1 || r > dbparm.count) {
    view_state.view_text[0] = '\0';
    return;
  }
  const int row = r - 1;
  const int32_t pnum = Dbm_number(row);
  const int32_t pidx = Db_pidx(pnum);
  const parm_def* d = pidx >= 0 ? &parm_defs[pidx] : nullptr;
  const uint8_t is = Dbm_is(row);
  const uint32_t addr = static_cast<uint32_t>(Dbm_addr(row));
  const bool heap = is & IS_HEAP, each = is & IS_EACHROW, flash = is & IS_FLASH;
  // The dictionary marks a parameter runtime-only by giving it no storage.
  const bool dict_runtime = d && !(d->flags_b & (FB_SIMPLE_BBM | FB_HEAP | FB_FLASH | FB_EACHROW));
  char storage[16];
  // The order of the tests matters, since a row can carry several flags: no storage wins over
  // heap, and an unplaced heap row is caught before its zero address could be printed. Each branch
  // yields nine characters, eight for the address and one for the class, so later columns stay
  // put.
  if (is & IS_NOSTORE) {
    if (dict_runtime) snprintf(storage, sizeof storage, "%08Xr", addr);
    else snprintf(storage, sizeof storage, "--------r");
  } else if (heap && addr == 0) {
    snprintf(storage, sizeof storage, "--------%c", each ? 'e' : 'm');
  } else if (flash) {
    // Only the low 28 bits are shown, to leave room for the dash: 0x12345678 prints as
    // "-2345678f".
    if (addr) snprintf(storage, sizeof storage, "-%07Xf", addr & 0xFFFFFFF);
    else snprintf(storage, sizeof storage, "--------f");
  } else if (each && !heap) {
    snprintf(storage, sizeof storage, "%08Xf", addr);
  } else if (heap) {
    snprintf(storage, sizeof storage, "%08X%c", addr, each ? 'e' : 'm');
  } else {
    snprintf(storage, sizeof storage, "%08X ", addr);
  }
  const int dt = is & IS_DTYPE;
  char line[64];
  snprintf(line, sizeof line, " %.4d %.9s %s %.2d %.4d %.4d %.3d", pnum, storage, dtype_names[dt],
           Dbm_esize(row), Dbm_dim(row, 0), Dbm_dim(row, 1), Dbm_dim(row, 2));
  // Marks where the stored definition differs from the program's.
  bool any = false, plus = false;
  // A mark overwrites the blank in front of the field that differs; the length test keeps it
  // inside the line.
  auto mark = [&](int col, bool differs, bool smaller_heap = false) {
    if (!differs || col >= static_cast<int>(strlen(line))) return;
    line[col] = smaller_heap ? '+' : '*';
    any = true;
    plus = plus || smaller_heap;
  };
  if (!d) {
    // A parameter unknown to the dictionary has nothing to compare with, so all six fields are
    // marked.
    for (int col : {5, 15, 18, 21, 26, 31}) mark(col, true);
  } else {
    // The flag bits are turned into bool before comparing, because a masked bit need not have the
    // value 1.
    mark(5, heap != bool(d->flags_b & FB_HEAP) || each != bool(d->flags_b & FB_EACHROW) ||
                flash != bool(d->flags_b & FB_FLASH));
    mark(15, dt != d->dtype);
    mark(18, Dbm_esize(row) != d->esize);
    for (int k = 0; k < 3; ++k) {
      // Dimensions the dictionary does not define count as 1. For a wanted bound of 10 in a heap
      // row, a stored 8 is marked "+" and a stored 12 "*"; outside the heap both get "*".
      const int32_t want = k < d->ndims ? dim_defs[d->dims[k]].bound : 1;
      const int32_t got = Dbm_dim(row, k);
      mark(21 + 5 * k, got != want, heap && got < want);
    }
  }
  // Column 0 sums up the row: one "+" among the fields is enough to make it "+", even beside "*"
  // marks.
  if (any) line[0] = plus ? '+' : '*';
  snprintf(view_state.view_text, sizeof view_state.view_text, "%s", line);
}

void Db_heap_view(int32_t, int32_t, int32_t) {
  const uint32_t heap = Sram_u32(SRAM_DBHEAP);
  // This also guards the subtraction below, which is unsigned and would wrap if the heap began
  // past its end.
  if (heap == 0 || heap >= dbparm.heap_end) {
    snprintf(view_state.view_text, sizeof view_state.view_text, "DB Heap is invalid");
    return;
  }
  const int32_t cap = static_cast<int32_t>(dbparm.heap_end - heap);
  // Used bytes are what remains of the capacity after all free bytes: 10000 with 3000 free gives
  // 7000. The offset is counted from 256 bytes below DB_SMEM_LOC.
  snprintf(view_state.view_text, sizeof view_state.view_text,
           "DB Heap address:   0x%08X\noffset within SRAM:  %8d\n\nDB Heap capacity:    %8d\n"
           "bytes being used:    %8d\nbytes available:     %8d\nfree block at end:   %8d",
           heap, static_cast<int32_t>(heap - (DB_SMEM_LOC - 256)), cap, cap - dbparm.free_tot,
           dbparm.free_tot, dbparm.free_size);
}
