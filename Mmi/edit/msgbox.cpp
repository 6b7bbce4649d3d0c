// The message box: a framed, centred text over the screen that closes after
// a number of draws or when its answer function says so.
#include "Mmi/edit/msgbox.h"

#include <cstdio>
#include <cstring>

#include "Mmi/draw/lcd.h"
#include "Mmi/draw/lcd_lines.h"
#include "Mmi/edit/audit_trail.h"
#include "Mmi/edit/edit_state.h"

namespace {

// The box's rectangle without its corner cells when it is wider than 2.
void Clear_box(int attr) {
  const msgbox_rec& b = edit_state.msgbox;
  if (b.width > 2) {
    // The top and bottom rows are cleared one cell in from either side, the rows between at full
    // width.
    Clear_cells(b.left + 1, b.top, b.width - 2, 1, attr);
    Clear_cells(b.left, b.top + 1, b.width, b.height - 2, attr);
    Clear_cells(b.left + 1, b.top + b.height - 1, b.width - 2, 1, attr);
  } else {
    Clear_cells(b.left, b.top, b.width, b.height, attr);
  }
}

}  // namespace

// Both tests are needed: a box that closes by its draw count keeps its answer function in the
// record.
bool Box_waits_for_answer() { return edit_state.draw_messagebox && edit_state.msgbox.answer; }

void Show_messagebox(int mode, box_answer_fn answer, const char* text, const char* title) {
  edit_state.msgbox.answer = answer;
  // Mode 0 asks for the box to be erased; other modes become the number of draws, a negative one
  // meaning no limit.
  if (mode == 0) {
    edit_state.erase_messagebox = 1;
    edit_state.audit_mode = 0;
    return;
  }
  // The old box has to be cleared before the new size overwrites its rectangle.
  if (edit_state.draw_messagebox) Clear_box(0);
  edit_state.draw_messagebox = 1;
  edit_state.msgbox.draws_left = mode;
  snprintf(edit_state.msgbox.text, sizeof edit_state.msgbox.text, "%s", text ? text : "");
  snprintf(edit_state.msgbox.title, sizeof edit_state.msgbox.title, "%s", title ? title : "");
  // Starting at 1 gives an empty text a box of 3 by 3. "Save?\nYes" counts 2 lines and 5
  // characters: width 7, height 4, left 16, top 10.
  int lines = 1, longest = 1, cur = 0;
  for (const char* p = edit_state.msgbox.text; *p; p++) {
    if (*p == '\n') {
      lines++;
      cur = 0;
    } else if (++cur > longest) {
      longest = cur;
    }
  }
  // Kept on the display: at most 38 characters and 22 lines show.
  if (longest > 38) longest = 38;
  if (lines > 22) lines = 22;
  edit_state.msgbox.width = longest + 2;
  edit_state.msgbox.height = lines + 2;
  edit_state.msgbox.left = (38 - longest) / 2;
  edit_state.msgbox.top = (22 - lines) / 2;
  if (edit_state.msgbox.left < 0) edit_state.msgbox.left = 0;
  if (edit_state.msgbox.top < 0) edit_state.msgbox.top = 0;
  // This draw counts too, so mode 1 is used up here.
  Draw_messagebox();
}

void Draw_messagebox() {
  msgbox_rec& b = edit_state.msgbox;
  // A negative count moves away from 0, so the close below is not reached.
  b.draws_left--;
  Clear_box(ATTR_BOX);
  Draw_cell_box(b.left, b.top, b.width, b.height, 2, b.title[0] ? 1 : 0, 3);
  int row = b.top + 1;
  const char* p = b.text;
  // Stops before the bottom frame row, dropping further lines; long lines are cut to the inner
  // width.
  while (row < b.top + b.height - 1) {
    const char* e = strchr(p, '\n');
    const int len = e ? static_cast<int>(e - p) : static_cast<int>(strlen(p));
    Put_lcd_text(b.left + 1, row++, p, len < b.width - 2 ? len : b.width - 2, ATTR_BOX);
    if (!e) break;
    p = e + 1;
  }
  if (b.title[0]) {
    const int tl = static_cast<int>(strlen(b.title));
    // The title row is padded across the inner width: width 20 and a 6-character title give 6
    // blanks in front, and 18 cells are drawn over the top frame.
    int lp = (b.width - tl - 2) / 2;
    if (lp < 0) lp = 0;
    int rp = b.width - lp - tl;
    if (rp < 0) rp = 0;
    char t[96];
    snprintf(t, sizeof t, "%*s%s%*s", lp, "", b.title, rp, "");
    if (b.width > 2) Put_lcd_text(b.left + 1, b.top, t, b.width - 2, ATTR_HIGHLIGHT);
  }
  if (b.draws_left == 0) {
    edit_state.draw_messagebox = 0;
    edit_state.erase_messagebox = 1;
    edit_state.audit_mode = 0;
  }
}
