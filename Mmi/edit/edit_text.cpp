// The in-place editors under a cursor: the bit-mask editor, and the text
// editor with the multi-tap keypad of the display language, the digits and
// hex-digit sets, cut, copy and paste.
#include "Mmi/edit/edit_text.h"

#include <cstdio>
#include <cstring>
#include <initializer_list>

#include "Database/engine/db.h"
#include "Mmi/draw/lcd.h"
#include "Mmi/draw/redraw.h"
#include "Mmi/edit/edit_end.h"
#include "Mmi/edit/edit_state.h"
#include "Mmi/edit/editor_keys.h"
#include "Mmi/edit/key_codes.h"
#include "Mmi/edit/keypad_letters.h"
#include "Mmi/edit/keypad_picker.h"
#include "Mmi/edit/popup_list.h"
#include "Mmi/text/phrases.h"
#include "platform/clipboard.h"
#include "slib/charset.h"
#include "slib/phrase.h"

namespace {

constexpr int KEY_CUT = 161, KEY_COPY = 162, KEY_PASTE = 163, KEY_CASE = 255;

int Lang() { return Current_language(); }

// Each language has one bit in the character's mask, so language 2 tests bit 2. The range test
// must come first because the code indexes the table.
bool Printable_in(int code, int lang) {
  if (code < 0 || code > 255) return false;
  return charset_table[code][CS_KIND] == 2 && (charset_table[code][CS_MASK] >> lang & 1);
}

char* Text() { return edit_state.edit_val_buf.text; }
int Width() { return edit_state.global_v_fld ? edit_state.global_v_fld->width : 1; }

// Rebuilds the cell widths and the last non-blank position from the text, and pads the text with
// blanks to the field's end. A width of 2 marks a lead byte, 0 its trail byte and 1 a single
// character. Cursor steps and deletions rely on these widths, so it has to run after each change
// of the text.
void Normalise() {
  char* t = Text();
  edit_state.text_edit.text = t;
  const int last = edit_state.text_edit.last_pos;
  edit_state.text_edit.last_nonblank = 0;
  bool ended = false;
  for (int i = 0; i <= last; i++) {
    uint8_t c = static_cast<uint8_t>(t[i]);
    // Bytes after the terminator are leftovers of an earlier text and become blanks.
    if (c == 0) ended = true;
    if (ended) c = ' ';
    // A pair counts only when both bytes lie inside the field and form a known character;
    // otherwise the lead byte goes through the single-byte test below.
    if (!ended && Is_lead_byte(c) && i < last && t[i + 1] &&
        Code_point_of(c, static_cast<uint8_t>(t[i + 1])) != 0) {
      edit_state.text_edit.cell_width[i] = 2;
      edit_state.text_edit.cell_width[i + 1] = 0;
      edit_state.text_edit.last_nonblank = i;
      i++;
      continue;
    }
    if (charset_table[c][CS_KIND] != 2 && charset_table[c][CS_KIND] != 1) c = ' ';
    t[i] = static_cast<char>(c);
    edit_state.text_edit.cell_width[i] = 1;
    if (c != ' ') edit_state.text_edit.last_nonblank = i;
  }
  t[last + 1] = '\0';
}

// The field's end has to be set before Normalise, which works up to it. Widths are held to 1..40,
// giving an end of 0..39. Switching arrow_keys off keeps the arrows inside the text instead of
// moving between fields.
void Text_edit_start() {
  edit_state.edit_mode = 1;
  edit_state.arrow_keys = 0;
  edit_state.text_edit.cursor = 0;
  const int w = Width();
  edit_state.text_edit.last_pos = (w < 1 ? 1 : w > 40 ? 40 : w) - 1;
  Normalise();
}

// A trail cell, whose stored width is 0, counts as 1 here, so a step is never empty.
int Cell_w(int i) { return edit_state.text_edit.cell_width[i] == 2 ? 2 : 1; }

// Removes the whole character at c and closes the gap. With an end of 9, c at 3 and a double-byte
// character, the five bytes of cells 5 to 9 move to 3 to 7, and cells 8 and 9 become blank.
void Delete_at(int c) {
  char* t = Text();
  const int n = Cell_w(c), last = edit_state.text_edit.last_pos;
  memmove(t + c, t + c + n, static_cast<size_t>(last + 1 - c - n));
  for (int i = last + 1 - n; i <= last; i++) t[i] = ' ';
  Normalise();
}

// Shifts the text from c one cell to the right; the byte in the last cell drops out.
void Insert_blank_at(int c) {
  char* t = Text();
  const int last = edit_state.text_edit.last_pos;
  memmove(t + c + 1, t + c, static_cast<size_t>(last - c));
  t[c] = ' ';
  // A double-byte character cut at the end becomes a blank.
  if (edit_state.text_edit.cell_width[last - 1] == 2) t[last] = ' ';
  Normalise();
  if (edit_state.text_edit.cell_width[last] == 2) Text()[last] = ' ';
  Normalise();
}

// Writes one character at the cursor (a blank when it cannot be shown).
void Text_put_char(int code) {
  char* t = Text();
  const int c = edit_state.text_edit.cursor, last = edit_state.text_edit.last_pos;
  if (code > 255) {
    const uint8_t lead = static_cast<uint8_t>(code >> 8), trail = static_cast<uint8_t>(code);
    if (c < last && Is_lead_byte(lead) && Code_point_of(lead, trail)) {
      // The new character needs two cells. If the cell after a single-byte character is in use,
      // its content is pushed right rather than overwritten; a blank there is simply taken.
      if (edit_state.text_edit.cell_width[c] == 1 && t[c + 1] != ' ') Insert_blank_at(c + 1);
      t[c] = static_cast<char>(lead);
      t[c + 1] = static_cast<char>(trail);
      Normalise();
      return;
    }
    // A pair that is unknown or would start in the last cell is written as a blank.
    code = ' ';
  }
  if (!Printable_in(code, Lang()) && code != ' ') code = ' ';
  // One byte replaces two here, so the rest moves left by one cell and the last cell becomes
  // blank; otherwise a stray trail byte would remain.
  if (edit_state.text_edit.cell_width[c] == 2) {
    memmove(t + c + 1, t + c + 2, static_cast<size_t>(last - c - 1));
    t[last] = ' ';
  }
  t[c] = static_cast<char>(code);
  Normalise();
}

// At the end of the field the cursor stays put, so further typing replaces the last character.
void Advance() {
  if (edit_state.text_edit.cursor + Cell_w(edit_state.text_edit.cursor) <=
      edit_state.text_edit.last_pos)
    edit_state.text_edit.cursor += Cell_w(edit_state.text_edit.cursor);
}

// ---- Keypad ------------------------------------------------------------------

bool Popup_open() { return edit_state.popup_list.kind == 3; }

bool Keypad_find_char(int code);

// A character typed as it is: printable in the language, or one of its
// double-byte characters, and known to the keypad.
bool Typed_char_ok(int key) {
  const bool dbcs = key > 255 && key <= 0xFFFF && Is_lead_byte(static_cast<uint8_t>(key >> 8)) &&
                    Code_point_of(static_cast<uint8_t>(key >> 8), static_cast<uint8_t>(key)) != 0;
  // The keypad search stands last because it also moves the keypad to the character it finds; a
  // code refused before it leaves the keypad as it was.
  return (dbcs || (key < 256 && Printable_in(key, Lang()))) && Keypad_find_char(key);
}

int Row_len(int set, int key) { return static_cast<int>(strlen(Keypad_letters(Lang(), set, key))); }

// Puts the keypad on the given character and tells whether it has it; when the letter search
// fails, the selection is unchanged. A digit selects its own key with position -1, which stands
// for the digit itself: '7' gives key 7, position -1.
bool Keypad_find_char(int code) {
  if (edit_state.keypad_mode == 2) return Picker_find(code);
  if (code >= '0' && code <= '9') {
    edit_state.keypad_key = code - '0';
    edit_state.keypad_pos = -1;
    return true;
  }
  if (code > 255 || edit_state.keypad_mode != 1) return false;
  // The current set is searched first, so a character found in both sets does not switch the page.
  for (int s : {edit_state.keypad_set, 1 - edit_state.keypad_set})
    for (int k = 0; k < 10; k++) {
      const char* p = strchr(Keypad_letters(Lang(), s, k), code);
      // The test of code is needed because strchr finds the terminator when asked for 0.
      if (code && p) {
        edit_state.keypad_set = s;
        edit_state.keypad_key = k;
        edit_state.keypad_pos = static_cast<int>(p - Keypad_letters(Lang(), s, k));
        return true;
      }
    }
  return false;
}

// Returns a double-byte character with its lead byte in the high half, the form Text_put_char
// takes.
int Char_at_cursor() {
  const char* t = Text();
  const int c = edit_state.text_edit.cursor;
  const uint8_t b = static_cast<uint8_t>(t[c]);
  if (edit_state.text_edit.cell_width[c] == 2) return b << 8 | static_cast<uint8_t>(t[c + 1]);
  return b;
}

void Sync_keypad() {
  // A picker row waiting for its column keeps its placeholder.
  if (edit_state.keypad_mode == 2 && edit_state.keypad_pos < 0) return;
  // A character the keypad does not have puts it on the blank instead.
  if (!Keypad_find_char(Char_at_cursor())) Keypad_find_char(' ');
}

// Writes what the keypad selects: the letter at the position, or the key's digit when the position
// is -1 or the row is empty. The cursor does not move, so the next press replaces the same
// character.
void Put_keypad_char() {
  const char* row = Keypad_letters(Lang(), edit_state.keypad_set, edit_state.keypad_key);
  Text_put_char(edit_state.keypad_pos < 0 || !row[0]
                    ? '0' + edit_state.keypad_key
                    : static_cast<uint8_t>(row[edit_state.keypad_pos]));
}

void Keypad_popup_layout() {
  const v_fld* f = edit_state.global_v_fld;
  if (!f) return;
  edit_state.popup_list = popup_list_rec{};
  edit_state.popup_list.kind = 3;
  if (edit_state.keypad_mode == 2) {
    edit_state.popup_list.count = 17;
    edit_state.popup_list.row = 4;
    edit_state.keypad_first_row = 7;
    const bool wide = f->width > 38;
    edit_state.popup_list.col = wide ? 0 : 1;
    edit_state.popup_list.width = wide ? 40 : 38;
    edit_state.popup_list.frame_kind = 3;
    edit_state.popup_list.current = -1;
    return;
  }
  // The popup's place follows the field's row. A field on row 5 gives popup row 5 and first key
  // row 7; one on row 15 gives 4 for both.
  const int r = f->row;
  edit_state.popup_list.count = (r == 1 || r == 11 || r == 12 || r == 22) ? 11 : 12;
  if (r == 1) edit_state.popup_list.row = 2;
  else if (r > 11) edit_state.popup_list.row = r == 12 ? 2 : r - 11;
  else edit_state.popup_list.row = r;
  edit_state.keypad_first_row = r > 11 ? r - 11 : r + 2;
  int longest = 0;
  for (int k = 0; k < 10; k++)
    if (Row_len(0, k) > longest) longest = Row_len(0, k);
  // Wide enough for the field and the longest letter row, at most 40, then shifted left to end
  // within 40 columns. A field at column 30 of width 10 with a longest row of 8 gives width 12,
  // and column 29 becomes 28.
  int w = f->width + 2;
  if (w < longest + 4) w = longest + 4;
  if (w > 40) w = 40;
  int col = f->col - 1;
  if (col < 0) col = 0;
  if (col + w > 40) col = 40 - w;
  edit_state.popup_list.col = col;
  edit_state.popup_list.width = w;
  edit_state.popup_list.frame_kind = 3;
}

// Needs Text_edit_start to have run, since Sync_keypad reads the cursor and cell widths. From
// language 6 on the character picker is used, and it is built before the first search in it.
void Keypad_setup() {
  edit_state.keypad_set = 0;
  edit_state.keypad_mode = Lang() >= 6 ? 2 : 1;
  if (edit_state.keypad_mode == 2) Picker_build(Lang());
  Sync_keypad();
  if (lcd_state.bZovStyle) Keypad_popup_layout();
}

void Keypad_key(int key) {
  if (edit_state.keypad_mode != 1) {
    // The picker sees the key first. A result of 0 or more is a character to write; a negative one
    // lets the key count as typed text.
    const int code = Picker_key(key, Popup_open(), Char_at_cursor());
    if (code >= 0) {
      Text_put_char(code);  // the cursor stays on the chosen character
    } else if (Typed_char_ok(key)) {
      Text_put_char(key);
      Advance();
    }
    return;
  }
  if (key == KEY_PGUP || key == KEY_PGDN || key == KEY_CASE) {
    edit_state.keypad_set = 1 - edit_state.keypad_set;
    const int n = Row_len(edit_state.keypad_set, edit_state.keypad_key);
    // The other set's row may be shorter: position 3 in a row of three letters becomes 2. An empty
    // row gives -1, hence the digit.
    if (edit_state.keypad_pos >= n) edit_state.keypad_pos = n - 1;
    Put_keypad_char();
  } else if (key == KEY_UP) {
    if (edit_state.keypad_pos > 0) {
      edit_state.keypad_pos--;
    } else {
      // Adding 9 modulo 10 steps one key back, so key 0 leads to key 9. The walk enters that row
      // at its last letter; an empty row gives -1 and shows the digit.
      edit_state.keypad_key = (edit_state.keypad_key + 9) % 10;
      edit_state.keypad_pos = Row_len(edit_state.keypad_set, edit_state.keypad_key) - 1;
    }
    Put_keypad_char();
  } else if (key == KEY_DOWN) {
    if (edit_state.keypad_pos >= 0 &&
        edit_state.keypad_pos + 1 < Row_len(edit_state.keypad_set, edit_state.keypad_key)) {
      edit_state.keypad_pos++;
    } else {
      edit_state.keypad_key = (edit_state.keypad_key + 1) % 10;
      edit_state.keypad_pos = Row_len(edit_state.keypad_set, edit_state.keypad_key) > 0 ? 0 : -1;
    }
    Put_keypad_char();
  } else if (key >= '0' && key <= '9' && Popup_open()) {
    // Repeated presses step through letters only while the popup is open. With it closed a digit
    // falls to the branch below and is typed as itself.
    const int k = key - '0', n = Row_len(edit_state.keypad_set, k);
    if (k == edit_state.keypad_key) {
      // Letters in turn, then the digit itself, then the first letter again.
      if (edit_state.keypad_pos < 0) edit_state.keypad_pos = n > 0 ? 0 : -1;
      else edit_state.keypad_pos = edit_state.keypad_pos + 1 < n ? edit_state.keypad_pos + 1 : -1;
    } else {
      edit_state.keypad_key = k;
      edit_state.keypad_pos = n > 0 ? 0 : -1;
    }
    Put_keypad_char();
  } else if (key < 256 && Printable_in(key, Lang()) && Keypad_find_char(key)) {
    Text_put_char(key);
    Advance();
  }
}

// Overwrites from the cursor on, one byte at a time, with at most 40 bytes. Refused characters are
// skipped without leaving a gap, and a single beep at the end reports them.
void Paste() {
  char buf[44];
  const int n = Clipboard_paste_text(buf, 40);
  bool refused = false;
  for (int i = 0; i < n; i++) {
    const uint8_t c = static_cast<uint8_t>(buf[i]);
    if (!Printable_in(c, Lang()) || !Keypad_find_char(c)) {
      refused = true;
      continue;
    }
    Text_put_char(c);
    // Advance cannot leave the last cell, so going on would overwrite it with each further
    // character.
    if (edit_state.text_edit.cursor >= edit_state.text_edit.last_pos) break;
    Advance();
  }
  if (refused) Beep();
}

void Copy_at_cursor() {
  char t[3] = {Text()[edit_state.text_edit.cursor], 0, 0};
  if (edit_state.text_edit.cell_width[edit_state.text_edit.cursor] == 2)
    t[1] = Text()[edit_state.text_edit.cursor + 1];
  Clipboard_copy_text(t);
}

// Turns the click into a cell of the field, or -1 when it lies outside. A click on the second half
// of a double-byte character gives its first cell.
int Clicked_cell() {
  const v_fld* f = edit_state.global_v_fld;
  const int c = edit_state.mmi_click_col - (f ? f->col : 0);
  if (!f || edit_state.mmi_click_row != f->row || c < 0 || c > edit_state.text_edit.last_pos)
    return -1;
  return c > 0 && edit_state.text_edit.cell_width[c] == 0 ? c - 1 : c;
}

// ---- Digits and hex digits ------------------------------------------------------

bool In_set(int c, int set) {
  // Set 1 is the digits and set 2 adds the hex letters; the blank belongs to both, so an emptied
  // cell can be typed into again.
  if (c == ' ' || (c >= '0' && c <= '9')) return true;
  return set == 2 && ((c >= 'A' && c <= 'F') || (c >= 'a' && c <= 'f'));
}

// Moves the cursor to a set character (2 forward, 0 backward); false when none.
bool Text_seek_allowed(int dir, int set) {
  // The current cell is tested first, then the others with wrap-around, each once. In "12:30" a
  // forward search from the colon stops at the 3. With no match the cursor returns to its start.
  const int start = edit_state.text_edit.cursor, last = edit_state.text_edit.last_pos;
  for (int i = 0; i <= last; i++) {
    if (In_set(static_cast<uint8_t>(Text()[edit_state.text_edit.cursor]), set)) return true;
    if (dir == 2)
      edit_state.text_edit.cursor =
          edit_state.text_edit.cursor >= last ? 0 : edit_state.text_edit.cursor + 1;
    else
      edit_state.text_edit.cursor =
          edit_state.text_edit.cursor <= 0 ? last : edit_state.text_edit.cursor - 1;
  }
  edit_state.text_edit.cursor = start;
  return false;
}

int Hex_key(int key) {
  // Lets function keys enter hex letters: KEY_F1 gives A and the keys after it, up to code 4, the
  // letters that follow; 129 and 130 give E and F. Lower-case letters become capitals.
  if (key >= KEY_F1 && key <= 4) return 'A' + key - KEY_F1;
  if (key == 129 || key == 130) return 'E' + key - 129;
  if (key >= 'a' && key <= 'f') return key - 32;
  return key;
}

// Edits digits in place between fixed characters. Nothing shifts: deleting writes a blank, and the
// cursor skips cells outside the set, so separators keep their positions. Returns 0 for a key that
// does not start an edit, 1 once an edit runs.
uint8_t Edit_charset_fld(int key, int set) {
  if (set == 2) key = Hex_key(key);
  if (!edit_state.edit_mode) {
    if (!(In_set(key, set) || key == KEY_PM || key == '+' || key == '-' || key == KEY_BKSP ||
          key == KEY_DEL || key == KEY_RCLICK_SHIFT || key == KEY_RCLICK_CUR))
      return 0;
    Text_edit_start();
    Text_seek_allowed(2, set);
    if (key == KEY_BKSP) {
      edit_state.text_edit.cursor = edit_state.text_edit.last_nonblank;
      Text_seek_allowed(0, set);
      Text()[edit_state.text_edit.cursor] = ' ';
      return 1;
    }
    // A sign key only opens the edit. Other starting keys go on to the switch and act on the first
    // cell of the set.
    if (key == KEY_PM || key == '+' || key == '-') return 1;
  } else if (key == KEY_PM) {
    End_fld_edit();
    return 1;
  }
  // Read only now: the start above sets this field's end (before it, the
  // last edited field's end was left here).
  const int last = edit_state.text_edit.last_pos;
  char* t = Text();
  // A reference to the shared cursor, so the searches called below move c as well.
  int& c = edit_state.text_edit.cursor;
  switch (key) {
    case KEY_LEFT:
      c = c <= 0 ? last : c - 1;
      Text_seek_allowed(0, set);
      break;
    case KEY_RIGHT:
      c = c >= last ? 0 : c + 1;
      Text_seek_allowed(2, set);
      break;
    case KEY_BKSP:
      c = c <= 0 ? last : c - 1;
      if (Text_seek_allowed(0, set)) t[c] = ' ';
      break;
    case KEY_DEL:
      if (In_set(static_cast<uint8_t>(t[c]), set)) t[c] = ' ';
      break;
    case KEY_RCLICK_SHIFT:
    case KEY_RCLICK_CUR: {
      const int cell = Clicked_cell();
      if (cell >= 0) c = cell;
      Text_seek_allowed(2, set);
      break;
    }
    default:
      if (key < 256 && In_set(key, set)) {
        // The cursor can still be on a separator if the field has no cell of the set; then the key
        // changes nothing.
        if (In_set(static_cast<uint8_t>(t[c]), set)) {
          t[c] = static_cast<char>(key);
          c = c >= last ? 0 : c + 1;
          Text_seek_allowed(2, set);
        }
      } else if (key > ' ' && key < 256) {
        // A character outside the set: to its next occurrence.
        for (int i = 1; i <= last; i++) {
          // Wraps past the end: with an end of 9 and the cursor at 8, the cells tried are 9, 0, 1
          // and so on.
          const int p = (c + i) % (last + 1);
          if (static_cast<uint8_t>(t[p]) == key) {
            c = p;
            break;
          }
        }
      }
      break;
  }
  return 1;
}

}  // namespace

// Writes one character per bit, the lowest bit leftmost, with '-' for a clear one. Value 5 at
// width 4 gives "1-3-" without a template; positions after the ninth show '*'.
void Onoff_str_text(char* dst, int32_t value, int width, const char* templ) {
  if (width > 32) width = 32;
  if (width > 43) width = 43;
  int printable = 0;
  for (const char* c = templ ? templ : ""; *c; c++)
    if (charset_table[static_cast<uint8_t>(*c)][CS_KIND] == 2) printable++;
  // The template is used only if it has exactly one printable character for each position.
  const bool own = templ && printable == width && static_cast<int>(strlen(templ)) == width;
  int j = 0;
  for (; j < width; j++) {
    if (!(value >> j & 1)) dst[j] = '-';
    else dst[j] = own ? templ[j] : static_cast<char>(j < 9 ? '1' + j : '*');
  }
  dst[j] = '\0';
}

uint8_t Edit_bitmask_fld(int key) {
  const v_fld* f = edit_state.global_v_fld;
  if (!f) return 0;
  static char templ[44];
  const bool sign = key == KEY_PM || key == '+' || key == '-';
  const bool rclick = key == KEY_RCLICK_SHIFT || key == KEY_RCLICK_CUR;
  if (!edit_state.edit_mode) {
    if (!sign && !rclick) return 0;
    const char* ph = f->phrase ? Get_phrase(f->phrase) : "";
    // A value of -1 has every bit set, so the template holds the character each position shows
    // when on. It is static because later keys of the same edit toggle with it.
    Onoff_str_text(templ, -1, f->width, ph);
    Clock_edit_start();
    if (rclick) {
      const int c = edit_state.mmi_click_col - f->col;
      if (c >= 1 && c <= edit_state.text_edit.last_pos) edit_state.text_edit.cursor = c;
    }
  } else {
    char* t = Text();
    int& c = edit_state.text_edit.cursor;
    auto toggle = [&] { t[c] = t[c] == '-' ? templ[c] : '-'; };
    if (sign) {
      End_fld_edit();
      return 1;
    }
    if (key == KEY_LEFT && c > 0) c--;
    else if (key == KEY_RIGHT && c < edit_state.text_edit.last_pos) c++;
    else if (key == KEY_UP || key == KEY_DOWN) toggle();
    else if (rclick) {
      const int cell = edit_state.mmi_click_col - f->col;
      // A click on the cursor's own cell toggles the bit; elsewhere in the field it only moves the
      // cursor.
      if (cell == c) toggle();
      else if (cell >= 0 && cell <= edit_state.text_edit.last_pos) c = cell;
    }
  }
  // The value is rebuilt from the text after each key: "1-3-" gives 1 + 4 = 5. The limit of 32
  // keeps the shift within the value's bits.
  int32_t v = 0;
  for (int i = 0; i <= edit_state.text_edit.last_pos && i < 32; i++)
    if (Text()[i] != '-') v |= int32_t{1} << i;
  edit_state.edit_val_buf.value = v;
  return 1;
}

uint8_t Edit_text_fld(int key) {
  const int set = edit_state.edit_val_buf.kind & 0xFFFF;
  if (set == 1 || set == 2) return Edit_charset_fld(key, set);
  const bool sign = key == KEY_PM || key == '+' || key == '-';
  if (!edit_state.edit_mode) {
    // Without an edit running, copy takes the whole field and returns 0, so no edit starts.
    if (key == KEY_COPY) {
      Clipboard_copy_text(Text());
      return 0;
    }
    const bool start = sign || key == KEY_BKSP || key == KEY_RCLICK_SHIFT ||
                       key == KEY_RCLICK_CUR || key == KEY_DEL || key == KEY_INS ||
                       key == KEY_CASE || key == KEY_CUT || key == KEY_PASTE ||
                       (key < 256 && Printable_in(key, Lang())) || (key > 255 && key <= 0xFFFF);
    if (!start) return 0;
    // Cut and paste as the first key act on the whole field. The text has to be emptied before
    // Text_edit_start, which turns everything after the terminator into blanks.
    if (key == KEY_CUT) {
      Clipboard_copy_text(Text());
      Text()[0] = '\0';
    }
    if (key == KEY_PASTE) Text()[0] = '\0';
    Text_edit_start();
    Keypad_setup();
    // Cut is finished here; in the switch below it would copy the now blank cell over the text
    // just put on the clipboard.
    if (sign || key == KEY_CUT) return 1;
    if (key == KEY_BKSP) {
      edit_state.text_edit.cursor = edit_state.text_edit.last_nonblank;
      Delete_at(edit_state.text_edit.cursor);
      Sync_keypad();
      return 1;
    }
  }
  int& c = edit_state.text_edit.cursor;
  switch (key) {
    case KEY_HOME:
      // The popup can be toggled only outside bZovStyle, where Keypad_setup already shows it at
      // the start.
      if (!lcd_state.bZovStyle) {
        if (Popup_open()) {
          edit_state.popup_list = popup_list_rec{};
          Raise_refresh(4);
        } else {
          Keypad_popup_layout();
        }
      }
      break;
    case KEY_PM: End_fld_edit(); return 1;
    case KEY_LEFT:
      // From the first cell, left jumps behind the last character, ready to append: "ABC" in a
      // wider field gives cell 3. In a full field it stops on the last character.
      if (c == 0) {
        const int ln = edit_state.text_edit.last_nonblank;
        const bool blank = Text()[ln] == ' ';
        c = blank || ln + Cell_w(ln) > edit_state.text_edit.last_pos ? ln : ln + Cell_w(ln);
      } else {
        c--;
        // Landing on a trail byte, the cursor takes one more step to the lead byte.
        if (c > 0 && edit_state.text_edit.cell_width[c] == 0) c--;
      }
      break;
    case KEY_RIGHT:
      c += Cell_w(c);
      if (c > edit_state.text_edit.last_pos) c = 0;
      break;
    case KEY_BKSP:
      if (c > 0) {
        c--;
        if (c > 0 && edit_state.text_edit.cell_width[c] == 0) c--;
        Delete_at(c);
      }
      break;
    case KEY_DEL: Delete_at(c); break;
    case KEY_INS: Insert_blank_at(c); break;
    case KEY_RCLICK_SHIFT:
    case KEY_RCLICK_CUR: {
      const int cell = Clicked_cell();
      if (cell >= 0) c = cell;
      break;
    }
    case KEY_CUT:
      Copy_at_cursor();
      Delete_at(c);
      break;
    case KEY_COPY: Copy_at_cursor(); break;
    case KEY_PASTE: Paste(); break;
    default: Keypad_key(key); break;
  }
  // The cursor or the character under it may have changed, so the keypad is set to match before
  // the next key.
  Sync_keypad();
  return 1;
}
