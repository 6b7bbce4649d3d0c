// The character picker of the languages without multi-tap letters: every
// character the language can show, in pages of 14 x 14, chosen by two keys
// (row, then column) or stepped with the arrow keys.
#include "Mmi/edit/keypad_picker.h"
#include "Mmi/edit/edit_state.h"
#include "Mmi/edit/msg_show.h"

#include <cstring>

#include "Mmi/edit/edit_state.h"
#include "Mmi/objects/moi_tables.h"
#include "slib/charset.h"

namespace {

// Lays the codes of a language out in one flat array of whole pages and turns keys into moves over
// it. Picker_build fills the array and has to run before the others; Picker_find and Picker_key
// then move the page, row and column kept in edit_state, and Picker_current_code reads the code
// there. A character takes two keys: the first sets the row and leaves the column at -1, the
// second sets the column.
constexpr int KEY_CASE = 255;

int Index() {
  return edit_state.keypad_set * PICKER_PAGE + edit_state.keypad_key * PICKER_COLS +
         edit_state.keypad_pos;
}

int Code_at(int page, int row, int col) {
  // Page 1, row 2, column 3 is 196 + 28 + 3 = 227. An unset column or an index past the array
  // gives 0, a blank.
  const int i = page * PICKER_PAGE + row * PICKER_COLS + col;
  return col >= 0 && i >= 0 && i < PICKER_MAX_CODES ? edit_state.keypad_codes[i] : 0;
}

// The other case of a letter A..Z / a..z, 0 for any other code.
int Other_case(int code) {
  if (code >= 'A' && code <= 'Z') return code + 32;
  if (code >= 'a' && code <= 'z') return code - 32;
  return 0;
}

int Digit_of(int key) {
  if (key >= '0' && key <= '9') return key - '0';
  if (key >= 1 && key <= 4) return 9 + key;  // F1..F4: rows and columns 10..13
  return -1;
}

}  // namespace

void Picker_build(int lang) {
  int n = 0;
  for (int b = 0x20; b < 256 && n < PICKER_MAX_CODES; b++)
    if (charset_table[b][CS_KIND] == 2 && (charset_table[b][CS_MASK] >> lang & 1))
      edit_state.keypad_codes[n++] = static_cast<uint16_t>(b);
  for (uint16_t cp : dbcs_code_points) {
    // Code points without a two-byte display code in this language are skipped.
    uint8_t out[2];
    if (n < PICKER_MAX_CODES && Display_code_of(cp, lang, out) == 2)
      edit_state.keypad_codes[n++] = static_cast<uint16_t>(out[0] << 8 | out[1]);
  }
  edit_state.keypad_ncodes = n;
  edit_state.keypad_last_page = n > 0 ? (n - 1) / PICKER_PAGE : 0;
  // The rest of the last page is zeroed so that no codes of an earlier build show there: 197 codes
  // make two pages, and cells 197 to 391 become 0.
  const int end = (edit_state.keypad_last_page + 1) * PICKER_PAGE;
  for (int i = n; i < end && i < PICKER_MAX_CODES; i++) edit_state.keypad_codes[i] = 0;
}

bool Picker_find(int code) {
  if (code == 0) return false;
  for (int k = 0; k < edit_state.keypad_ncodes; k++)
    if (edit_state.keypad_codes[k] == code) {
      // Code number 211 lands on page 1, row 1, column 1. When nothing matches, the position stays
      // as it was.
      edit_state.keypad_set = k / PICKER_PAGE;
      edit_state.keypad_key = k % PICKER_PAGE / PICKER_COLS;
      edit_state.keypad_pos = k % PICKER_PAGE % PICKER_COLS;
      return true;
    }
  return false;
}

int Picker_key(int key, bool popup_open, int under_cursor) {
  if (key == KEY_CASE) {
    const int other = Other_case(under_cursor);
    return other && Picker_find(other) ? other : -1;
  }
  if (key == KEY_PGUP || key == KEY_PGDN) {
    const int pages = edit_state.keypad_last_page + 1;
    // Adding pages - 1 steps back without going negative: of 3 pages, page 0 goes to (0 + 2) % 3 =
    // 2.
    edit_state.keypad_set = (edit_state.keypad_set + (key == KEY_PGUP ? pages - 1 : 1)) % pages;
    return Code_at(edit_state.keypad_set, edit_state.keypad_key,
                   edit_state.keypad_pos < 0 ? 0 : edit_state.keypad_pos);
  }
  if (key == KEY_UP || key == KEY_DOWN) {
    if (edit_state.keypad_pos < 0) edit_state.keypad_pos = 0;
    int i = edit_state.keypad_key * PICKER_COLS + edit_state.keypad_pos;
    // Up and down step one cell along the row, not a whole row, and wrap within the page: from row
    // 0, column 0, up leads to row 13, column 13.
    i = (i + (key == KEY_UP ? PICKER_PAGE - 1 : 1)) % PICKER_PAGE;
    edit_state.keypad_key = i / PICKER_COLS;
    edit_state.keypad_pos = i % PICKER_COLS;
    return Code_at(edit_state.keypad_set, edit_state.keypad_key, edit_state.keypad_pos);
  }
  // Digits and F1 to F4 choose characters while the popup is open; paging and arrows work without
  // it.
  const int d = popup_open ? Digit_of(key) : -1;
  if (d < 0) return -1;
  if (edit_state.keypad_pos >= 0) {
    // A new row; the key stands at the cursor until its column is chosen.
    edit_state.keypad_key = d;
    edit_state.keypad_pos = -1;
    return d >= 10 ? ' ' : key;
  }
  // Second key: "3" and then F2 give row 3, column 11, cell 53 of the page.
  edit_state.keypad_pos = d;
  return Code_at(edit_state.keypad_set, edit_state.keypad_key, edit_state.keypad_pos);
}

int Picker_current_code() {
  return edit_state.keypad_pos < 0 ? 0 : edit_state.keypad_codes[Index()];
}
