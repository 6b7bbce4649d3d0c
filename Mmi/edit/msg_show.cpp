// The message-line request: what an editor, key or screen function shows on
// row 23, and how long it stays.
#include "Mmi/edit/msg_show.h"

#include <cstdio>
#include <cstring>

#include "Database/engine/db.h"
#include "Database/pnums.h"
#include "Mmi/draw/lcd.h"
#include "Mmi/edit/edit_state.h"
#include "Mmi/text/phrase_format.h"
#include "slib/phrase.h"
#include "slib/util.h"

namespace {

// Keeps one text for the message row in edit_state.msg_line and draws it at once. The phrase and
// number variants format their text and end in Show_msg, which either stores and draws it or,
// while an edit or popup holds the row, just draws it over the held text. Set_msg_timeout comes
// after Show_msg, because storing a new text resets the timeout to 0. Queue_msg leaves its text in
// the record without drawing.
constexpr uint8_t SHIFT_MARK = 128;

}  // namespace

void Put_msg_row(const char* text) {
  char line[41];
  Str_pad_copy(line, text, 40);
  if (edit_state.amxshift_pressed) line[39] = static_cast<char>(SHIFT_MARK);
  Put_lcd_text(0, LCD_ROWS - 1, line, 40, ATTR_HIGHLIGHT);
  // The highlight goes on last, since writing the row sets one attribute across its 40 cells.
  if (edit_state.edit_mode && edit_state.msg_line.hl_len)
    Set_lcd_attr(edit_state.msg_line.hl_col, LCD_ROWS - 1, edit_state.msg_line.hl_len,
                 edit_state.msg_line.hl_attr);
}

namespace {

template <class A>
void Show_format(int phrase, A a) {
  char t[128];
  Phrase_format(t, sizeof t, Get_phrase(phrase), a);
  Show_msg(t);
}

bool Is_popup_up() { return edit_state.popup_list.kind != 0; }

}  // namespace

void Show_msg(const char* text) {
  if (!text) text = "";
  // A text held by -2 lasts while a popup is up, one held by -1 while the edit runs. A new text is
  // then drawn but not stored, so the held text and its timeout survive.
  const bool keep =
      edit_state.msg_line.text[0] && ((edit_state.msg_line.timeout == -2 && Is_popup_up()) ||
                                      (edit_state.msg_line.timeout == -1 && edit_state.edit_mode));
  if (keep) {
    uint8_t len = edit_state.msg_line.hl_len, col = edit_state.msg_line.hl_col,
            attr = edit_state.msg_line.hl_attr;
    // The held text's highlight would mark the wrong cells of the new text, so it is swapped for
    // one cell at column 39 during the draw and put back afterwards.
    edit_state.msg_line.hl_len = 1;
    edit_state.msg_line.hl_col = 39;
    edit_state.msg_line.hl_attr = 0;
    Put_msg_row(text);
    edit_state.msg_line.hl_len = len;
    edit_state.msg_line.hl_col = col;
    edit_state.msg_line.hl_attr = attr;
    return;
  }
  edit_state.msg_line.timeout = 0;
  edit_state.msg_line.said++;
  edit_state.msg_line.of_put = 0;
  snprintf(edit_state.msg_line.text, sizeof edit_state.msg_line.text, "%-40.40s", text);
  // The padding turns an empty text into 40 blanks, which would count as a message and keep the
  // row occupied.
  if (!text[0]) edit_state.msg_line.text[0] = '\0';  // free for info texts
  Put_msg_row(text);
}

void Show_phrase_msg(int phrase) { Show_msg(Get_phrase(phrase)); }

void Show_phrase_msg_centred(int phrase) {
  const char* p = Get_phrase(phrase);
  const int len = static_cast<int>(strlen(p));
  char t[64];
  // A 10-character phrase gets 15 blanks in front; from 40 characters on there are none.
  snprintf(t, sizeof t, "%*s%s", len < 40 ? (40 - len) / 2 : 0, "", p);
  Show_msg(t);
}

void Show_phrase_msg_phrase(int a, int b) { Show_format(a, Get_phrase(b)); }
void Show_phrase_msg_str(int phrase, const char* text) { Show_format(phrase, text ? text : ""); }
void Show_phrase_msg_int(int phrase, int n) { Show_format(phrase, n); }

void Show_msg_int(const char* format, int n) {
  char t[128];
  Phrase_format(t, sizeof t, format, n);
  Show_msg(t);
}

void Set_msg_timeout(int n) {
  // The stored value is a point in time, the running second count plus n, not a duration.
  if (n >= 1) edit_state.msg_line.timeout = Db_getval(syst_current_on_sec) + n;
  else if (n == 0) Show_msg("");
  else edit_state.msg_line.timeout = n;
}

void Queue_msg(const char* text) {
  edit_state.msg_line.said++;
  snprintf(edit_state.msg_line.queued, sizeof edit_state.msg_line.queued, "%s", text);
}
