// The audit trail viewer: paging the view over the ring (Scroll_audit_trail)
// and building its 18 lines (Init_audit_trail), newest entry at the top.
#include "Mmi/act/audit_view.h"

#include <cstdio>
#include <cstring>

#include "Database/engine/db.h"
#include "Database/pnums.h"
#include "Mmi/act/node_requests.h"
#include "Mmi/core/fld_value.h"
#include "Mmi/core/keys.h"
#include "Mmi/core/refresh.h"
#include "Mmi/core/screen_state.h"
#include "Mmi/draw/redraw.h"
#include "Mmi/edit/audit_trail.h"
#include "Mmi/edit/edit_state.h"
#include "Mmi/edit/fld_format.h"
#include "Mmi/mmi_ids.h"
#include "Mmi/objects/moi.h"
#include "Mmi/text/list_phrases.h"
#include "Mmi/text/phrases.h"
#include "slib/datetime.h"
#include "slib/router.h"
#include "slib/tasks.h"

namespace {

constexpr int LINE_WIDTH = 40;
constexpr int SCREEN_LINES = 18;
constexpr int BUTTON_OLDEST_END = 103;
constexpr int UNIT_LIST_TIMEOUT = 180;  // ticks of the screen task's second timer  // the cursor's
                                        // field when viewing from the oldest end

void Read_block(int b, uint8_t out[AUDIT_BLOCK_SIZE]) {
  std::memset(out, 0, AUDIT_BLOCK_SIZE);
  if (b >= 1 && b <= AUDIT_BLOCKS) Db_geta(out, audt_blocks, b);
}

int Next_block(int b) { return b >= AUDIT_BLOCKS ? 1 : b + 1; }

// From entry b, the farthest entry toward the newer (forward) or older end
// whose entries, b's included, still fill at most one screen.
int Span(int b, bool forward) {
  if (!b) return 0;
  int total = Audit_entry_rows(b);
  for (;;) {
    const int n = forward ? Next_audit_entry(b) : Prev_audit_entry(b);
    if (!n) break;
    const int r = Audit_entry_rows(n);
    if (total + r > SCREEN_LINES) break;
    total += r;
    b = n;
  }
  return b;
}

void Set_view(int bnum, int top) {
  Db_putval(bnum, audt_view_bnum);
  Db_putval(top, audt_view_top);
}

int Newest() { return Get_newest_audit_entry(); }
int Oldest() { return Get_oldest_audit_entry(); }
bool Top() { return Db_getval(audt_view_top) != 0; }

// One view line (1..18) of list_view.
void Put_line(int n, const char* text) {
  char t[LINE_WIDTH + 1];  // a longer entry is clipped to the line
  const std::size_t len = strnlen(text, LINE_WIDTH);
  std::memcpy(t, text, len);
  t[len] = '\0';
  Db_puts(t, list_view, n);
}

}  // namespace

void Scroll_audit_trail(int) {
  const int o = edit_state.global_v_fld ? edit_state.global_v_fld->o : 0;
  switch (o) {
    case 101: Set_view(0, 1); break;
    case 102: {  // one screen toward the newest
      int e = Get_audit_view_entry();
      if (!Top()) e = Span(e, true);
      e = Next_audit_entry(e);
      const int v = Span(e, true);
      if (v == 0 || v == Newest()) Set_view(0, 1);
      else if (!Top()) Set_view(e, 0);
      break;
    }
    case 103: {  // one entry toward the newest
      const int e = Next_audit_entry(Get_audit_view_entry());
      const int v = Top() ? e : Span(e, true);
      if (v == 0 || v == Newest()) Set_view(0, 1);
      else Set_view(Top() ? v : e, Top() ? 1 : 0);
      break;
    }
    case 104:
    case 105: {
      const int e = Find_audit_entry(edit_state.edit_val_buf.value);
      if (!e) return;  // not in the ring: the view stays
      if (o == 104) {
        Set_view(e == Newest() ? 0 : e, 1);
      } else {
        const int v = Span(Span(e, true), false);
        Set_view(v == Oldest() ? 0 : v, 0);
      }
      break;
    }
    case 106: {  // one entry toward the oldest
      const int e = Prev_audit_entry(Get_audit_view_entry());
      const int v = Top() ? Span(e, false) : e;
      if (v == 0 || v == Oldest()) Set_view(0, 0);
      else Set_view(Top() ? e : v, Top() ? 1 : 0);
      break;
    }
    case 107: {  // one screen toward the oldest
      int e = Get_audit_view_entry();
      if (Top()) e = Span(e, false);
      e = Prev_audit_entry(e);
      const int v = Span(e, false);
      if (v == 0 || v == Oldest()) Set_view(0, 0);
      else if (Top()) Set_view(e, 1);
      break;
    }
    case 108: Set_view(0, 0); break;
    default: {                         // a user line: its first or last entry
      Call_get_func(GEF_Get_mmi_fld);  // the field's value, as drawn
      int e = Find_audit_entry(edit_state.fld_val_buf.value);
      if (!e) e = Oldest();
      const bool first =
          edit_state.global_v_fld && edit_state.global_v_fld->pnum == audu_first_anum;
      if (first || e == Oldest()) {
        const int v = Span(Span(e, true), false);
        Set_view(v == Oldest() ? 0 : v, 0);
      } else {
        Set_view(e == Newest() ? 0 : e, 1);
      }
      break;
    }
  }
  Raise_refresh(4);
}

void Run_always_scroll_audit_trail(int id) { Scroll_audit_trail(id); }

int Format_audit_entry_lines(int e, int n) {
  uint8_t blk[AUDIT_BLOCK_SIZE];
  Read_block(e, blk);
  if (n > 16 || n < 1 || blk[0] != 0xFF) return 0;
  const int lang = Current_language();
  char t[LINE_WIDTH * 2];
  char when[DATE_TEXT_SIZE];
  Format_audit_time(when, blk + 3, 15);
  const char* origin = Get_list_phrase_in_lang(LIS_AUDIT_ORIGIN, blk[10], lang);
  std::snprintf(t, sizeof t, "%05d       %-15.15s %-7.7s %d-%02d", Get_audit_number(blk), when,
                origin ? origin : "", blk[8], blk[9]);
  Put_line(n, t);
  // The entry's text bytes, up to the next entry.
  uint8_t text[AUDIT_LANGS * 300];
  int len = 0;
  for (int b = Next_block(e), k = 0; k < AUDIT_BLOCKS && len + AUDIT_BLOCK_SIZE <= (int)sizeof text;
       ++k, b = Next_block(b)) {
    Read_block(b, blk);
    if (blk[0] == 0xFF) break;
    std::memcpy(text + len, blk, AUDIT_BLOCK_SIZE);
    len += AUDIT_BLOCK_SIZE;
    if (std::memchr(blk, 0, AUDIT_BLOCK_SIZE)) break;
  }
  // The section of the display language, else the first.
  int i = 0;
  if (lang != 0) {
    for (int k = 0; k < len && text[k] != 0 && text[k] != 0xFF; ++k)
      if (text[k] == 32 - lang) {
        i = k + 1;
        break;
      }
  }
  int line = n + 1;
  char cur[LINE_WIDTH + 1];
  int col = 0;
  auto end_line = [&]() {
    if (col == 0) return true;  // an empty line is skipped
    if (line > 16) return false;
    cur[col] = 0;
    Put_line(line++, cur);
    col = 0;
    return true;
  };
  for (; i < len; ++i) {
    const uint8_t c = text[i];
    if (c == 0 || c == 0xFF || (c >= 26 && c <= 31)) break;
    if (c == 1) {
      if (!end_line()) return 0;
    } else if (c <= 25) {
      for (int s = 0; s < c && col < LINE_WIDTH; ++s) cur[col++] = ' ';
    } else if (col < LINE_WIDTH) {
      cur[col++] = static_cast<char>(c);
    }
  }
  if (!end_line()) return 0;
  char rule[LINE_WIDTH + 1];
  std::memset(rule, '_', LINE_WIDTH);
  rule[LINE_WIDTH] = 0;
  Put_line(line++, rule);
  return line - n;
}

void Init_audit_trail(int) {
  // A remote window whose unit keeps the ring asks the unit for it once.
  if (unit_type == JX && Db_getval(audt_is_here) == 0) {
    if (screen_state.previous_screen == edit_state.current_screen) return;
    for (int n = 1; n <= SCREEN_LINES; ++n) Put_line(n, "");
    const uint16_t parms[2] = {static_cast<uint16_t>(audt_blocks),
                               static_cast<uint16_t>(audt_is_here)};
    uint8_t body[sizeof parms];
    std::memcpy(body, parms, sizeof body);  // host order: the link swaps by function code
    Request_unit_list(body, sizeof body, this_QX_addr, UNIT_LIST_TIMEOUT);
    return;
  }
  int start = Get_audit_view_entry();
  int stop = 0;
  if (!Top() && start) {
    stop = start;  // the walk ends once the view's own entry is shown
    start = Span(start, true);
  }
  int n = 1;
  for (int e = start; e && n <= 16;) {
    const int used = Format_audit_entry_lines(e, n);
    if (!used) break;
    n += used;
    if (e == stop) break;
    e = Prev_audit_entry(e);
  }
  for (; n <= SCREEN_LINES; ++n) Put_line(n, "");
  if (!Top()) {
    for (int i = Num_v_flds() - 1; i >= 0; --i)
      if (edit_state.v_flds[i].o == BUTTON_OLDEST_END) {
        edit_state.pending_location = static_cast<uint8_t>(i);
        Set_location(i);
        break;
      }
  }
}
