// The screen table listing.
#include <cstdio>

#include "Mmi/objects/moi.h"
#include "Mmi/text/list_phrases.h"
#include "service/listings.h"
#include "service/text_out.h"
#include "slib/datetime.h"

namespace {

// Writes screen table rows as text into a caller's buffer. List_screens first writes either one
// screen's details or a dated heading, depending on mode, then walks the table from the screen
// asked for until the line limit, the buffer or a full round ends it.
constexpr int LINE_ROOM = 41;

const char* Audit_class(const screen_rec* s) {
  static const char* const names[] = {"GEN", "SET", "CFG"};
  return s->auth < 3 ? names[s->auth] : "???";
}

}  // namespace

// Returns the end of the written text, so a caller can append there.
char* List_screens(char* buf, int mode, int32_t snum, uint32_t max_lines, size_t size) {
  if (!buf || size == 0) return buf;
  text_out o{buf, size - 1};
  buf[0] = '\0';
  uint32_t lines = 0;
  if (mode >= 0) {
    o.add("\aH%02d-%04d\a", snum / 10000 % 100, snum % 10000);
  } else {
    date_time dt;
    Get_date_time(&dt);
    o.add("\nVELKOR Screens - %02d/%02d/%02d %02d:%02d", dt.month, dt.day, dt.year, dt.hour,
          dt.minute);
    o.newline();
    lines = 2;
  }
  int start = Find_screen_moi(snum);
  // A negative result holds the complement of a table position: -13 means 12. Only the dated list
  // starts from that neighbour; the detail form stops after its heading.
  if (start < 0 && mode < 0) start = ~start < FIRST_LIS ? ~start : FIRST_SCN;
  const screen_rec* s0 = start >= 0 ? Get_screen_rec(start) : nullptr;
  if (!s0) return buf + o.len;
  if (mode >= 0) {
    char next[16] = "-------";
    if (const screen_rec* n = s0->next_page ? Get_screen_rec(s0->next_page) : nullptr)
      snprintf(next, sizeof next, "%02d-%04d", n->nn, n->nnnn);
    o.add(" F:%-3d V:%-3d Dn:%s Ref:%1d %s", s0->f_count, s0->v_count, next, s0->u,
          Audit_class(s0));
    o.newline();
    char fn[64];
    o.add("En: %.36s", Get_moi_text(fn, sizeof fn, s0->enter_fn));
    o.newline();
    o.add("Ex: %.36s", Get_moi_text(fn, sizeof fn, s0->exit_fn));
    o.newline();
    o.add("________________________________________");
    o.newline();
    // The heading lines count against max_lines: a limit of 10 leaves six rows.
    lines = 4;
  }
  int id = start;
  do {
    // A row takes 40 characters and a line break, hence LINE_ROOM.
    if (lines >= max_lines || o.len + LINE_ROOM >= size) break;
    const screen_rec* s = Get_screen_rec(id);
    o.add("%02d-%04d %-25.25s R%1d %s", s->nn, s->nnnn, s->title ? s->title : "", s->u,
          Audit_class(s));
    o.newline();
    ++lines;
    id = id + 1 < FIRST_LIS ? id + 1 : FIRST_SCN;
  } while (id != start);
  return buf + o.len;
}
