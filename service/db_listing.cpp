// The parameter table listing and its dimension text.
#include <cstdio>
#include <cstring>

#include "Database/engine/db.h"
#include "Database/engine/dict.h"
#include "Database/engine/vkinds.h"
#include "Database/image/db_image.h"
#include "service/browse_view.h"
#include "service/listings.h"
#include "service/text_out.h"
#include "slib/datetime.h"

namespace {

// Renders pages of the stored parameter table as text in a caller's buffer. A page opens with a
// four-line header on one parameter, or with a dated title, and then lists rows from a requested
// number on, wrapping from the last row to the first. Two sources are joined: the program's
// dictionary, indexed by pidx, and the stored image, indexed by row. Dictionary sizes and
// dimension names are used only when both agree on data type and element size; otherwise the
// stored figures are shown.
constexpr int LINE_ROOM = 41;  // a listing stops this close to the end of its buffer

bool Matches(int32_t pidx, int32_t row) {
  // The range tests come first so that neither array is read with a negative or overlarge index.
  return pidx >= 0 && row >= 0 && row < dbparm.count &&
         (Dbm_is(row) & IS_DTYPE) == parm_defs[pidx].dtype &&
         Dbm_esize(row) == parm_defs[pidx].esize;
}

// The image row of pnum, or of the first parameter after it (0 past the last).
int32_t Row_from(int32_t pnum) {
  for (int32_t r = 0; r < dbparm.count; ++r)
    if (Dbm_number(r) >= pnum) return r;
  // Starting again at row 0 is harmless to the listing, which wraps anyway; an empty table also
  // ends here, so the caller tests the count before using the row.
  return 0;
}

void Type_name(char* out, size_t n, int32_t pidx) {
  // A negative index means the dictionary has no such parameter, and parm_defs must not be read
  // with it.
  if (pidx < 0) {
    snprintf(out, n, "?????");
    return;
  }
  const parm_def& d = parm_defs[pidx];
  // Strings and arrays carry their element size in the name: an esize of 16 gives STR_16 or
  // ARR_16.
  if (d.vkind == VK_STRING) snprintf(out, n, "STR_%d", d.esize);
  else if (d.vkind == VK_ARRAY) snprintf(out, n, "ARR_%d", d.esize);
  else snprintf(out, n, "%.7s", vkind_defs[d.vkind].name);
}

// The list page's header of one parameter.
void Param_header(text_out* o, int32_t* ctx, int32_t pnum) {
  const int32_t pidx = Db_pidx(pnum);
  const int32_t row = Db_image_find(pnum);
  char type[16];
  Type_name(type, sizeof type, pidx);
  o->add("List %7s \aH%04d\a ", type, pnum);
  const int32_t u = Db_parm_info(4, pnum), m = Db_parm_info(5, pnum);
  const char uc = u > 0 ? static_cast<char>(u) : '?';
  // Both forms are four characters wide, "(R) " or "(RW)", so what follows stays in its column.
  if (m <= 0 || m == ' ') o->add("(%c) ", uc);
  else o->add("(%c%c)", uc, static_cast<char>(m));
  if (row >= 0 && row < dbparm.count) {
    // On a match the size is element size times element count, so 4 bytes by 10 elements prints
    // Sz000040; otherwise the size recorded with the stored row is used.
    const int32_t size =
        Matches(pidx, row)
            ? parm_defs[pidx].esize * static_cast<int32_t>(Db_parm_elems(parm_defs[pidx]))
            : dbparm.full[row];
    o->add(" Sz%06d", size);
    if (Dbm_is(row) & (IS_HEAP | IS_EACHROW)) o->add(" (%06d)", dbparm.size[row]);
  }
  o->newline();
  char dims[96];
  Db_table_line(dims, sizeof dims, pidx, row);
  o->add("Dims: %s", dims);
  o->newline();
  char watch[64];
  Watch_text(watch, pnum, 45, ctx);
  // The first four characters of the watch text are dropped; the length test keeps the pointer
  // inside a shorter string.
  o->add("%s", strlen(watch) > 4 ? watch + 4 : "");
  o->newline();
  o->add("________________________________________");
  o->newline();
}

void Dated_title(text_out* o, const char* what) {
  date_time dt;
  Get_date_time(&dt);
  o->add("\nVELKOR %s - %02d/%02d/%02d %02d:%02d", what, dt.month, dt.day, dt.year, dt.hour,
         dt.minute);
  o->newline();
}

}  // namespace

void Db_table_line(char* out, size_t out_size, int32_t pidx, int32_t row) {
  text_out o{out, out_size - 1};
  out[0] = '\0';
  if (Matches(pidx, row)) {
    const parm_def& d = parm_defs[pidx];
    for (int k = 0; k < d.ndims && k < 3; ++k)
      o.add(" %s (%d)", dim_defs[d.dims[k]].name, dim_defs[d.dims[k]].bound);
    if (d.ndims == 0) o.add("(none)");
    return;
  }
  // Without a match there are no names to print, only stored bounds with trailing ones left off:
  // 5,1,1 prints " 5", 1,3,1 prints " 1 3", and 1,1,1 or a row outside the table prints "(none)".
  const bool stored = row >= 0 && row < dbparm.count;
  const int32_t b1 = stored ? Dbm_dim(row, 0) : 0, b2 = stored ? Dbm_dim(row, 1) : 0,
                b3 = stored ? Dbm_dim(row, 2) : 0;
  if (b3 > 1) o.add(" %d %d %d", b1, b2, b3);
  else if (b2 > 1) o.add(" %d %d", b1, b2);
  else if (b1 > 1) o.add(" %d", b1);
  else o.add("(none)");
}

char* Print_db_table(char* buf, int32_t* ctx, int32_t pnum, uint32_t max_lines, size_t size) {
  if (!buf || size == 0) return buf;
  text_out o{buf, size - 1};
  buf[0] = '\0';
  if (ctx) Param_header(&o, ctx, pnum);
  else Dated_title(&o, "Database Table");
  if (dbparm.count == 0) return buf + o.len;
  // Lines already used by the heading count against max_lines: with a limit of 20, the parameter
  // header leaves 16 rows and the title 18.
  uint32_t lines = ctx ? 4 : 2;
  const int32_t start = Row_from(pnum);
  int32_t r = start;
  do {
    if (lines >= max_lines || o.len + LINE_ROOM >= size) break;
    const int32_t n = Dbm_number(r);
    char name[64] = "";
    Db_parm_info(14, n, name, sizeof name);
    o.add("%04d %-30.30s", n, name);
    if (!ctx) {
      char dims[96];
      Db_table_line(dims, sizeof dims, Db_pidx(n), r);
      o.add("   %s", dims);
    }
    o.newline();
    ++lines;
    // The wrap brings r back to start after one full round, so no row is listed twice; the test
    // sits at the bottom because r equals start on entry.
    r = r + 1 < dbparm.count ? r + 1 : 0;
  } while (r != start);
  return buf + o.len;
}
