// The lines of the text viewer: the title line with the file's name and
// date, and the window of 20 lines from the first line and column shown.
#include <cstdio>
#include <cstring>

#include "Database/engine/db.h"
#include "Database/pnums.h"
#include "Mmi/core/key_steps.h"
#include "Mmi/core/msg_line.h"
#include "Mmi/core/scr_fn.h"
#include "Mmi/mmi_ids.h"
#include "slib/datetime.h"
#include "slib/files.h"
#include "slib/phrase.h"
#include "slib/util.h"

namespace {

// Fills one field of the text viewer each time Get_txview_line runs. That function empties the
// field, then uses the field's offset to choose the work: offset 0 gives the title, and others
// give a line of text through Window_line. Both paths read the position and the line index from
// screen_state.txview and leave them unchanged. The title path also writes the row and column
// ranges to the message line.
bool Line_end(char c) { return c == '\n' || c == '\0'; }

void Window_line(int32_t o, int width) {
  const txview_rec& t = screen_state.txview;
  const int32_t n = o + t.first_line;  // one-based line number
  if (!t.text || !t.line_start || n < 1 || n > t.lines) return;
  int32_t pos = t.line_start[n - 1];
  if (pos < 0 || pos >= t.length) return;
  int32_t col = 0;
  // Walks whole characters from the line start, because only that shows whether first_col falls
  // inside a double-byte one. A line that ends before first_col leaves the row blank.
  while (col < t.first_col) {
    if (pos >= t.length || Line_end(t.text[pos])) return;
    const int step = Is_mb_lead(static_cast<uint8_t>(t.text[pos])) ? 2 : 1;
    pos += step;
    col += step;
  }
  char out[48];
  int k = 0, used = 0;
  // With first_col 5 and a double-byte character in columns 4 and 5, the walk stops at column 6,
  // so a blank stands in for column 5.
  if (col > t.first_col) {  // a double-byte character cut in half
    out[k++] = ' ';
    used = 1;
  }
  // The limit of 44 leaves room for a last two-byte character and the NUL within the 48 bytes.
  while (pos < t.length && !Line_end(t.text[pos]) && used < width && k < 44) {
    const int step = Is_mb_lead(static_cast<uint8_t>(t.text[pos])) ? 2 : 1;
    if (used + step > width || pos + step > t.length) break;  // never half a character
    for (int i = 0; i < step; i++) out[k++] = t.text[pos++];
    used += step;
  }
  out[k] = '\0';
  Set_fld_text(out);
}

// Picks a date style that fits the free columns: 21 free gives style 18, 12 free gives 81, and
// below 10 there is no date.
int Date_style(int free) {
  if (free >= 22) return 20;
  if (free >= 20) return 18;
  if (free == 19) return 17;
  if (free == 18) return 16;
  if (free == 17) return 15;
  if (free >= 10) return 81;
  return 0;
}

void Title_line(int width) {
  const txview_rec& t = screen_state.txview;
  const char* name = t.path ? t.path : "";
  if (strncmp(name, "/User/", 6) == 0) name += 6;
  const int len = static_cast<int>(strlen(name));
  // Drops the front of a long path so that its end stays visible: 50 characters in a width of 40
  // lose the first 10.
  if (len > width) name += len - width;
  char text[96];
  snprintf(text, sizeof text, "%s", name);
  const int shown = static_cast<int>(strlen(text));
  const int style = Date_style(width - shown);
  const uint32_t mtime = t.path && t.path[0] ? File_mtime_local(t.path) : 0;
  if (style && mtime) {
    date_time dt{};
    Date_of_secs(&dt, mtime);
    char d[DATE_TEXT_SIZE];
    Format_date_time(d, &dt, style, Db_getval(syst_mmiunits_date), Db_getval(syst_mmiunits_time));
    const int gap = width - shown - static_cast<int>(strlen(d));
    // The gap pushes the date to the right edge; if the date is too long for the space, the name
    // stands alone.
    if (gap >= 0)
      snprintf(text + shown, sizeof text - static_cast<size_t>(shown), "%*s%s", gap, "", d);
  }
  Set_fld_text(text);
  char msg[96], size[24];
  const int m =
      snprintf(msg, sizeof msg, "%s %d-%d, %s %d-%d", Get_phrase(FPH_Row), t.first_line + 1,
               t.first_line + 20, Get_phrase(FPH_Col), t.first_col + 1, t.first_col + 40);
  const int s = snprintf(size, sizeof size, "%d,%d", t.lines, t.columns);
  const int max_len = static_cast<int>(strlen(Get_phrase(FPH_Max)));
  // The padding brings the message to 39 columns: with m 20, max_len 3 and s 6 it is 9 wide. If
  // that doesn't fit, the word for the maximum is dropped and the sizes alone end at column 40.
  if (m >= 0 && m + 1 + max_len + 1 + s <= 39)
    snprintf(msg + m, sizeof msg - static_cast<size_t>(m), "%*c%s %s", 39 - m - max_len - 1 - s,
             ' ', Get_phrase(FPH_Max), size);
  else if (m >= 0 && m + 1 + s <= 40)
    snprintf(msg + m, sizeof msg - static_cast<size_t>(m), "%*c%s", 40 - m - s, ' ', size);
  Show_msg(msg);
}

}  // namespace

void Get_txview_line(int) {
  const int width = edit_state.global_v_fld ? edit_state.global_v_fld->width : 40;
  // Must come first, since Window_line returns without setting any text for rows that have nothing
  // to show.
  Set_fld_text("");
  if (Fld_o() == 0) Title_line(width);
  else Window_line(Fld_o(), width);
}
