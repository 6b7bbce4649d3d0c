// The service screens' table and the screens 1 and 8..13: main menu, watch
// menu, character set, clear menu, unit reset, view output and commands.
#include "service/svc_screens.h"

#include <cstdio>
#include <cstring>

#include "Database/engine/db.h"
#include "Database/pnums.h"
#include "Mmi/core/mmi_task.h"
#include "Mmi/core/refresh.h"
#include "Mmi/core/screen_state.h"
#include "Mmi/edit/audit_trail.h"
#include "Mmi/edit/edit_state.h"
#include "Mmi/edit/key_codes.h"
#include "service/browse_screens.h"
#include "service/svc_code.h"
#include "service/svc_frame.h"
#include "service/svc_text.h"
#include "slib/charset.h"
#include "slib/tasks.h"
#include "slib/view_buf.h"
#include "win/browse_state.h"

// Zero, with null callbacks, until Init_svc_screens has filled it.
svc_screen svc_screens[SVC_SCREENS];

namespace {

constexpr uint8_t NO = SVC_NO_LINK;
constexpr int PH_AUDIT_CLEARED = 337;

// The screens point into these arrays, so they must live as long as the table. Handlers also index
// them directly, so reordering items means changing the handlers too.
svc_item main_items[8], watch_items[6], charset_items[2], clear_items[12], reset_items[4],
    view_items[6], lxmmi_items[4], browse_items[1], list_items[1];

// Keeps the pointer and not a copy, so the text must outlive the item. The reset screen relies on
// this: rewriting its buffers changes what its items show.
svc_item Text(int8_t target, uint8_t kind, uint8_t row, uint8_t col, uint8_t width,
              const char* text) {
  return svc_item{target, kind, row, col, width, Svc_draw_text, text, 0, {NO, NO, NO, NO}};
}

// The item points at the variable itself, so a handler only has to change the variable for the
// next drawing to show it. The width serves as both item width and number width.
svc_item Value(int8_t target, uint8_t row, uint8_t col, uint8_t width, int32_t* value) {
  return svc_item{target, SVC_ENTRY,       row, col, width, Svc_draw_value, value,
                  width,  {NO, NO, NO, NO}};
}

// Left and Up lead to the previous item, Right and Down to the next, wrapping
// between items first and last.
void Wrap_links(svc_item* items, int first, int last) {
  // For items 1 to 5, item 1 gets 5 as its previous and item 5 gets 1 as its next. A label outside
  // the range keeps SVC_NO_LINK and is not reached by the arrows.
  for (int i = first; i <= last; i++) {
    const uint8_t prev = static_cast<uint8_t>(i == first ? last : i - 1);
    const uint8_t next = static_cast<uint8_t>(i == last ? first : i + 1);
    items[i].links[0] = items[i].links[1] = prev;
    items[i].links[2] = items[i].links[3] = next;
  }
}

svc_screen Screen(uint8_t count, uint8_t current, svc_item* items, void (*draw)(), void (*key)(),
                  void (*mouse)() = nullptr, void (*enter)() = nullptr) {
  return svc_screen{count, current, items, draw, key, mouse, enter, nullptr};
}

// The reset screen's lines: the key handler writes them.
constexpr int RESET_LINE = 48;
// These buffers also hold the screen's state: a filled reset_esc means nothing is chosen yet, and
// after a choice the one line still filled tells which it was.
char reset_f2[RESET_LINE], reset_f3[RESET_LINE], reset_f4[RESET_LINE], reset_esc[RESET_LINE];
// Set by the first drawing after a choice, so that the message is on the page before the reset is
// requested.
bool reset_chosen_shown = false;

void Reset_prompts() {
  // The longest prompt has 46 characters and fits the 48 bytes with its terminator.
  snprintf(reset_f2, sizeof reset_f2, "%s", "Press F2 to reboot Velkor into BootVelkor mode");
  snprintf(reset_f3, sizeof reset_f3, "%s", "Press F3 to reboot Velkor into App mode");
  snprintf(reset_f4, sizeof reset_f4, "%s", "Press F4 to reboot Velkor, normally");
  snprintf(reset_esc, sizeof reset_esc, "%s", "Press ESC to Cancel");
  reset_chosen_shown = false;
}

bool Is_digit(int key) { return key >= '0' && key <= '9'; }

// For items made by Text only: a Value item keeps an int32_t pointer in the same field.
const char* Item_text(const svc_item& it) {
  return it.text ? static_cast<const char*>(it.text) : "";
}

void Global_command(const char* text) { Gl_puts(text, dbsy_simple_global_command); }

}  // namespace

void Init_svc_screens() {
  // A second run would put each screen's current item back to its start, losing the place the
  // screen reopens on.
  static bool done = false;
  if (done) return;
  done = true;
  static const char* const main_texts[8] = {"Browse param...",  "Browse screen...", "Watch...",
                                            "Character Set...", "Clear...",         "Reset unit...",
                                            "View Output",      "Commands..."};
  // Runs parallel to main_texts: entry 1, "Browse screen...", opens screen 6. The two arrays must
  // be changed together.
  static const int8_t main_targets[8] = {2, 6, 8, 9, 10, 11, 12, 13};
  for (int i = 0; i < 8; i++)
    main_items[i] = Text(main_targets[i], SVC_MENU, static_cast<uint8_t>(i), 0, 16, main_texts[i]);
  Wrap_links(main_items, 0, 7);
  svc_screens[1] = Screen(8, 0, main_items, Svc_draw_items, Svc_main_key);
  Init_browse_screens();

  browse_items[0] =
      svc_item{7, SVC_ENTRY,       0, 0, 7, Svc_draw_screen_id, &browse_state.alt_browse_snum,
               0, {NO, NO, NO, NO}};
  // The count of 1 covers the screen number alone; the browsed screen's fields are extra cursor
  // positions handled by the browser's own key and mouse functions.
  svc_screens[6] = Screen(1, 0, browse_items, Screen_browse_draw, Screen_browse_key,
                          Screen_browse_mouse, Screen_browse_enter);
  // The same number field with another target, so Enter switches between browser (6) and list (7)
  // while both show the one stored number.
  list_items[0] = browse_items[0];
  list_items[0].target = 6;
  svc_screens[7] = Screen(1, 0, list_items, Screen_list_draw, Screen_list_key);

  static const char* const watch_texts[5] = {"Off", "Screen Number", "Screen Info", "Errors",
                                             "Parameter..."};
  // Each target doubles as the value given to Set_watch_option. The negative ones are selectors,
  // while 4 is also the screen that Enter opens.
  static const int8_t watch_targets[5] = {-1, -2, -3, -4, 4};
  watch_items[0] = Text(0, SVC_STATIC, 0, 0, 6, "Watch:");
  for (int i = 0; i < 5; i++)
    watch_items[i + 1] =
        Text(watch_targets[i], SVC_MENU, static_cast<uint8_t>(i), 7, 13, watch_texts[i]);
  Wrap_links(watch_items, 1, 5);
  // Starts on item 1, as item 0 is the label.
  svc_screens[8] =
      Screen(6, 1, watch_items, Svc_draw_items, Watch_menu_key, nullptr, Watch_menu_enter);

  charset_items[0] = Text(0, SVC_STATIC, 0, 0, 15, "Character code:");
  charset_items[1] = Value(0, 0, 16, 3, &svc_state.charset_code);
  svc_screens[9] = Screen(2, 1, charset_items, Charset_draw, Charset_key);

  static const char* const clear_texts[8] = {
      "Output...",           "Error Log...",    "Latest Error", "Database...",
      "<QX Reset> Stats...", "Buffer Stats...", "Modem Log",    "Audit Trail..."};
  clear_items[0] = Text(0, SVC_STATIC, 0, 0, 6, "Clear:");
  // Item i + 1 gets selector -1 - i, so "Output..." is item 1 with -1 and "Audit Trail..." is item
  // 8 with -8. Clear_menu_key and Clear_confirmed switch on these values, so inserting a text
  // shifts the meaning of those after it.
  for (int i = 0; i < 8; i++)
    clear_items[i + 1] =
        Text(static_cast<int8_t>(-1 - i), SVC_MENU, static_cast<uint8_t>(i), 8, 19, clear_texts[i]);
  Wrap_links(clear_items, 1, 8);
  // Clear_menu_draw takes the rows of its question and answers from items 9 to 11, so moving them
  // here moves the output.
  clear_items[9] = Text(0, SVC_STATIC, 11, 0, 40, "");   // the question line
  clear_items[10] = Text(0, SVC_STATIC, 13, 0, 40, "");  // the answer lines
  clear_items[11] = Text(0, SVC_STATIC, 13, 0, 40, "");
  svc_screens[10] =
      Screen(12, 1, clear_items, Clear_menu_draw, Clear_menu_key, nullptr, Clear_menu_enter);

  // Fills the buffers before the screen can be drawn, since the items below only point at them.
  Reset_prompts();
  reset_items[0] = Text(0, SVC_STATIC, 2, 0, 40, reset_f2);
  reset_items[1] = Text(0, SVC_STATIC, 4, 0, 40, reset_f3);
  reset_items[2] = Text(0, SVC_STATIC, 6, 0, 40, reset_f4);
  reset_items[3] = Text(0, SVC_STATIC, 8, 0, 40, reset_esc);
  svc_screens[11] = Screen(4, 0, reset_items, Reset_unit_draw, Reset_unit_key);

  static const char rule[] = "________________________________________";
  view_items[0] = Text(0, SVC_STATIC, 0, 0, 11, "View Output");
  view_items[1] = Text(0, SVC_STATIC, 0, 19, 4, "Row:");
  view_items[2] = Text(0, SVC_STATIC, 0, 31, 4, "Col:");
  view_items[3] = Text(0, SVC_STATIC, 1, 0, 40, rule);
  view_items[4] = Value(-1, 0, 23, 5, &svc_state.alt_view_toprow);
  view_items[5] = Value(-2, 0, 35, 5, &svc_state.alt_view_leftcol);
  // Only Left and Right are linked. Up and Down keep SVC_NO_LINK because View_output_key gives
  // them their own meaning in each field.
  view_items[4].links[0] = view_items[4].links[2] = 5;
  view_items[5].links[0] = view_items[5].links[2] = 4;
  svc_screens[12] = Screen(6, 4, view_items, View_output_draw, View_output_key);

  lxmmi_items[0] = Text(-1, SVC_MENU, 0, 0, 19, "Enable LXMMI...");
  lxmmi_items[1] = Text(-2, SVC_MENU, 1, 0, 19, "Disable LXMMI...");
  // With two items, any arrow leads to the other one.
  for (int l = 0; l < 4; l++) lxmmi_items[0].links[l] = 1, lxmmi_items[1].links[l] = 0;
  lxmmi_items[2] = Text(0, SVC_STATIC, 10, 0, 40, "");  // the code line
  lxmmi_items[3] = Text(0, SVC_STATIC, 11, 0, 40, "");  // the result line, not counted
  svc_screens[13] =
      Screen(3, 0, lxmmi_items, Lxmmi_menu_draw, Lxmmi_menu_key, nullptr, Lxmmi_menu_enter);
}

// ---- Main menu --------------------------------------------------------------

void Svc_main_key() {
  // Enter is tried only for a key that did not move the cursor.
  if (!Svc_move_cursor()) Svc_enter();
}

// ---- Watch menu -------------------------------------------------------------

void Watch_menu_key() {
  if (Svc_move_cursor()) {
    // Moving the cursor sets the option at once, with no Enter needed: item 3 gives -3 and item 5
    // gives 4. The bound keeps the index inside the item table.
    if (svc_state.altf < svc_screens[8].count) Set_watch_option(watch_items[svc_state.altf].target);
    return;
  }
  // Matters for "Parameter...", whose positive target is a screen to open.
  Svc_enter();
}

void Watch_menu_enter() {
  // The reverse of the targets set up in Init_svc_screens: option -3 puts the cursor on item 3 and
  // 4 on item 5. Other values fall back to "Off".
  int item = 1;  // "Off"
  switch (screen_state.alt_watch_option) {
    case 4: item = 5; break;
    case -4: item = 4; break;
    case -3: item = 3; break;
    case -2: item = 2; break;
    default: break;
  }
  svc_screens[8].current = static_cast<uint8_t>(item);
  svc_state.altf = static_cast<uint8_t>(item);
}

// ---- Character set ----------------------------------------------------------

namespace {

// Codes the display shows as themselves (the boxed escapes included).
bool Shown_code(int code) { return charset_table[code & 0xFF][CS_KIND] <= 2; }

}  // namespace

// Draws a grid of 16 by 16 codes from row 2 on, two columns per code. Code 65 is r = 4, k = 1 and
// lands on row 6, column 8.
void Charset_draw() {
  Svc_draw_items();
  for (int r = 0; r < 16; r++) {
    Svc_print_at(2 + r, 0, "%2d:   ", r * 16);
    for (int k = 0; k < 16; k++) {
      const int code = r * 16 + k;
      // Positions are absolute, so a skipped code leaves a gap and the others keep their places.
      if (!Shown_code(code)) continue;
      const char c = static_cast<char>(code);
      char esc[8];
      // Escaped so that a code with a meaning in the markup is printed as a character and not
      // acted on.
      Svc_escape_text(esc, sizeof esc, &c, 1);
      Svc_print_at(2 + r, 6 + 2 * k, "%s ", esc);
    }
  }
  if (!Shown_code(svc_state.charset_code)) return;
  char row[40];
  // Rows 19 to 23, below the grid, are filled with the selected code to show how it joins with
  // itself.
  memset(row, static_cast<char>(svc_state.charset_code), sizeof row);
  char esc[4 * 40 + 1];
  Svc_escape_text(esc, sizeof esc, row, 40);
  for (int r = 19; r <= 23; r++) Svc_print_at(r, 0, "%s", esc);
}

void Charset_key() {
  const int key = edit_state.key_pressed;
  if (key == KEY_LEFT || key == KEY_UP || key == KEY_RCLICK_SHIFT) {
    // Adding 255 and masking steps back by one without going negative: 0 becomes 255.
    svc_state.charset_code = (svc_state.charset_code + 255) & 0xFF;
    svc_state.alt_digits = svc_state.alt_val = 0;
  } else if (key == KEY_RIGHT || key == KEY_DOWN || key == KEY_RCLICK_CUR) {
    svc_state.charset_code = (svc_state.charset_code + 1) & 0xFF;
    svc_state.alt_digits = svc_state.alt_val = 0;
  } else if (Is_digit(key)) {
    // Keeps the last three digits typed. Typing 2, 5, 6 gives 2, 25 and 256; the last is above
    // 255, so the selected code stays 25.
    svc_state.alt_val = (svc_state.alt_val % 100) * 10 + (key - '0');
    if (svc_state.alt_val <= 0xFF) svc_state.charset_code = svc_state.alt_val;
  }
}

// ---- Clear menu -------------------------------------------------------------

void Clear_menu_enter() { svc_state.clear_state = -1; }

namespace {

// Keys that flip the Yes/No answer. The range test needs the four arrow codes to be consecutive.
bool Toggle_key(int key) {
  return key == KEY_PM || (key >= KEY_LEFT && key <= KEY_DOWN) || key == KEY_RCLICK_SHIFT ||
         key == KEY_RCLICK_CUR || key == '+' || key == '-';
}

// Yes on the confirmation of the current item.
void Clear_confirmed() {
  // Leaves the outcome in alt_val for state 12: 1 is cleared, 0 not cleared, -1 not authorized.
  // Selectors -3 and -7 do not come here, as Clear_menu_key carries them out without a question.
  switch (clear_items[svc_state.altf].target) {
    case -1: View_printf(-1, -1, "%s", ""); break;
    case -2: Global_command("DBINIT erro_"); break;
    case -4:
      // The database needs a code as well as the Yes, so this goes to state 11 with an empty entry
      // instead of to the result.
      svc_state.clear_state = 11;
      svc_state.alt_val = 0;
      return;
    case -5: Global_command("DBINIT rese_"); break;
    case -6: Global_command("DBINIT info_"); break;
    case -8:
      // Only level 0 may clear the audit trail, and the entry about it is written after the
      // command so that it follows the clearing.
      if (User_level() == 0) {
        Global_command("CLEARAUDITTRAIL");
        Audit_phrase(PH_AUDIT_CLEARED, 0, nullptr);
      } else {
        svc_state.alt_val = -1;
        svc_state.clear_state = 12;
        return;
      }
      break;
    default: break;
  }
  svc_state.clear_state = 12;
  svc_state.alt_val = 1;
}

}  // namespace

void Clear_menu_key() {
  // The states run from menu (-1) to question (10), for the database on to code entry (11), then
  // to the result (12) and back to the menu. alt_val is reused in each: the answer, the typed
  // code, the outcome.
  const int key = edit_state.key_pressed;
  switch (svc_state.clear_state) {
    case -1:
      if (Svc_move_cursor() || key != KEY_ENTER || svc_state.altf < 1 || svc_state.altf > 8) return;
      // The two items without dots in their text act immediately and stay in the menu.
      if (clear_items[svc_state.altf].target == -3) {
        Global_command("DBINIT erro_latest_");
      } else if (clear_items[svc_state.altf].target == -7) {
        Global_command("DBINIT comm_modem_cur");
        Global_command("DBINIT comm_modem_msg");
      } else {
        svc_state.clear_state = 10;
        // The question starts on No, so pressing Enter twice clears nothing.
        svc_state.alt_val = 0;
      }
      return;
    case 10:
      if (Toggle_key(key)) svc_state.alt_val = svc_state.alt_val ? 0 : 1;
      else if (key == KEY_ENTER && svc_state.alt_val == 0) svc_state.clear_state = -1;
      else if (key == KEY_ENTER && svc_state.altf >= 1 && svc_state.altf <= 8) Clear_confirmed();
      return;
    case 11:
      if (Is_digit(key)) {
        // Keeps the last five digits: after 12345, a 6 gives 23456.
        svc_state.alt_val = (svc_state.alt_val % 10000) * 10 + (key - '0');
      } else if (key == KEY_ENTER) {
        const int32_t code = Clear_db_code_setting();
        // A negative setting matches no entry, so the database cannot be cleared from here then.
        if (code >= 0 && svc_state.alt_val == code) {
          // The menu state and the reset cause are set before the request, while the database is
          // still there to take the value.
          svc_state.clear_state = -1;
          Db_putval(13, rese_last_reset_cause);
          Request_clear_database();
          return;
        }
        // Zero makes state 12 report that nothing was cleared.
        svc_state.alt_val = 0;
        svc_state.clear_state = 12;
      }
      return;
    case 12:
      if (key == KEY_ENTER) svc_state.clear_state = -1;
      return;
    default: return;
  }
}

void Clear_menu_draw() {
  Svc_draw_items();
  if (svc_state.clear_state == -1 || svc_state.altf < 1 || svc_state.altf > 8) return;
  const svc_item& it = clear_items[svc_state.altf];
  const char* text = Item_text(it);
  // Redraws the chosen item with an arrow in the two columns before it, so it stays marked while
  // the question is open.
  Svc_print_at(it.row, it.col - 2, "->%s", text);
  const int q = clear_items[9].row, a1 = clear_items[10].row, a2 = clear_items[11].row;
  if (svc_state.clear_state == 12 && svc_state.alt_val < 0) {
    Svc_print_at(q, 0, "%s", "Not authorized (must be Supervisor)");
  } else {
    Svc_print_at(q, 0, "OK to Clear %s", text);
    // "OK to Clear " has 12 characters, so 9 puts the question mark over the three dots that end
    // each text getting here. "Output..." has 9 characters, which gives column 18, right after
    // "Output".
    const int col = static_cast<int>(strlen(text)) + 9;
    if (svc_state.clear_state == 10)
      Svc_print_at(q, col, "? %s%s", svc_state.alt_val ? "\aHYes" : "\aHNo ", "\a");
    else Svc_print_at(q, col, "? %s", "Yes");
  }
  if (svc_state.clear_state == 11)
    Svc_print_at(a1, 0, "Enter authorization code: \aH%5d\a", svc_state.alt_val);
  if (svc_state.clear_state == 12)
    Svc_print_at(a2, 0, "%s",
                 svc_state.alt_val > 0 ? "\aHCleared -- hit enter to continue...\a"
                                       : "\aHNOT Cleared -- hit enter to continue...\a");
}

// ---- Reset ------------------------------------------------------------------

void Reset_unit_key() {
  // A QX unit takes no choice, so reset_esc stays filled and Reset_unit_draw never gets as far as
  // the request.
  if (unit_type == QX) return;
  const int key = edit_state.key_pressed;
  char* line = nullptr;
  const char* text = nullptr;
  if (key == 2) line = reset_f2, text = "Resetting Velkor into BootVelkor mode...";
  else if (key == 3) line = reset_f3, text = "Resetting Velkor into App mode...";
  else if (key == 4) line = reset_f4, text = "Resetting Velkor normally...";
  if (!line) return;
  // The lines must be emptied before the message is written, as line points at one of them. The
  // draw function then finds one filled line and an empty reset_esc.
  reset_f2[0] = reset_f3[0] = reset_f4[0] = reset_esc[0] = '\0';
  snprintf(line, RESET_LINE, "%s", text);
  reset_chosen_shown = false;
}

void Reset_unit_draw() {
  if (unit_type == QX) {
    reset_f2[0] = reset_f4[0] = '\0';
    snprintf(reset_f3, sizeof reset_f3, "%s", "Reset Unit is not applicable in Sim Velkor");
  }
  Svc_draw_items();
  // Still the prompts: nothing has been chosen.
  if (reset_esc[0]) return;
  // The first drawing after a choice shows it; the next one asks for it.
  if (!reset_chosen_shown) {
    reset_chosen_shown = true;
    return;
  }
  // Must be read before Reset_prompts, which fills the lines again and so wipes out the choice.
  const int arg = reset_f3[0] ? 'A' : reset_f2[0] ? 'B' : 0;
  Reset_prompts();
  Request_hardware_reset(arg);
}

// ---- View output ------------------------------------------------------------

void View_output_draw() {
  Svc_draw_items();
  const char* p = alt_view_buf;
  // Skips alt_view_toprow - 1 newlines: 3 skips two lines. If the text has no further newline,
  // nothing is drawn below the header.
  for (int32_t line = 1; line < svc_state.alt_view_toprow && *p; line++) {
    p = strchr(p, '\n');
    if (!p) return;
    p++;
  }
  // With alt_view_leftcol at 41 the text starts at column -40, so its 41st character falls on
  // column 0.
  Svc_print_at(2, 1 - static_cast<int>(svc_state.alt_view_leftcol), "%s", p);
}

namespace {

// The limits match the five-digit fields, and the lower one keeps rows and columns counted from 1.
int32_t Bounded(int32_t v) { return v < 1 ? 1 : v > 99999 ? 99999 : v; }

}  // namespace

void View_output_key() {
  const int key = edit_state.key_pressed;
  if (Is_digit(key)) {
    svc_state.alt_val = (svc_state.alt_val % 10000) * 10 + (key - '0');
    // A leading zero changes nothing, which keeps the position at 1 or above without calling
    // Bounded.
    if (svc_state.alt_val > 0) {
      if (svc_state.altf == 4) svc_state.alt_view_toprow = svc_state.alt_val;
      else if (svc_state.altf == 5) svc_state.alt_view_leftcol = svc_state.alt_val;
    }
    return;
  }
  if (key == KEY_GOTO) {
    Svc_move_cursor();
  } else if (svc_state.altf == 4) {
    switch (key) {
      // 22 is the number of text lines on a page, rows 2 to 23, so pages follow each other without
      // overlap.
      case KEY_PGUP: svc_state.alt_view_toprow = Bounded(svc_state.alt_view_toprow - 22); break;
      case KEY_PGDN: svc_state.alt_view_toprow = Bounded(svc_state.alt_view_toprow + 22); break;
      case KEY_UP:
      case KEY_RCLICK_SHIFT:
        svc_state.alt_view_toprow = Bounded(svc_state.alt_view_toprow - 1);
        break;
      case KEY_DOWN:
      case KEY_RCLICK_CUR:
        svc_state.alt_view_toprow = Bounded(svc_state.alt_view_toprow + 1);
        break;
      case KEY_LEFT:
      // Rows scroll with Up and Down, which leaves Left and Right free to change to the column
      // field.
      case KEY_RIGHT: Svc_move_cursor(); break;
      default: break;
    }
  } else if (svc_state.altf == 5) {
    switch (key) {
      case KEY_PGUP: svc_state.alt_view_leftcol = Bounded(svc_state.alt_view_leftcol - 40); break;
      case KEY_PGDN: svc_state.alt_view_leftcol = Bounded(svc_state.alt_view_leftcol + 40); break;
      case KEY_LEFT:
      case KEY_RCLICK_SHIFT:
        svc_state.alt_view_leftcol = Bounded(svc_state.alt_view_leftcol - 1);
        break;
      case KEY_RIGHT:
      case KEY_RCLICK_CUR:
        svc_state.alt_view_leftcol = Bounded(svc_state.alt_view_leftcol + 1);
        break;
      case KEY_UP:
      case KEY_DOWN:
        // Here Left and Right scroll, so Up and Down lead back to the row field; it has no such
        // link and is set directly, in both the kept and the live cursor.
        svc_screens[12].current = 4;
        svc_state.altf = 4;
        break;
      default: break;
    }
  }
  // Any key other than a digit ends the number, so the next digit starts a new one.
  svc_state.alt_digits = svc_state.alt_val = 0;
}

// ---- Commands ---------------------------------------------------------------

void Lxmmi_menu_enter() { svc_state.lxmmi_state = -1; }

void Lxmmi_menu_key() {
  const int key = edit_state.key_pressed;
  // From the menu (-1), selector -1 goes to code entry (2) and selector -2 straight to the result
  // (3), where Enter leads back to the menu.
  switch (svc_state.lxmmi_state) {
    case -1:
      if (Svc_move_cursor() || key != KEY_ENTER || svc_state.altf > 1) return;
      if (lxmmi_items[svc_state.altf].target == -2) {
        svc_state.lxmmi_state = 3;
      } else {
        svc_state.lxmmi_state = 2;
        svc_state.alt_val = 0;
      }
      return;
    case 2:
      if (Is_digit(key)) {
        svc_state.alt_val = (svc_state.alt_val % 10000) * 10 + (key - '0');
      } else if (key == KEY_ENTER) {
        svc_state.alt_val = -1;
        svc_state.lxmmi_state = 3;
      }
      return;
    case 3:
      if (key == KEY_ENTER) svc_state.lxmmi_state = -1;
      return;
    default: return;
  }
}

void Lxmmi_menu_draw() {
  Svc_draw_items();
  // Beyond the menu state, altf must be one of the two menu items, because it indexes the item
  // whose text is redrawn.
  if (svc_state.lxmmi_state == -1 || svc_state.altf > 1) return;
  const svc_item& it = lxmmi_items[svc_state.altf];
  Svc_print_at(it.row, it.col - 2, "->%s", Item_text(it));
  if (svc_state.lxmmi_state == 2)
    Svc_print_at(lxmmi_items[2].row, 0, "Enter authorization code: \aH%5d\a", svc_state.alt_val);
  if (svc_state.lxmmi_state == 3)
    Svc_print_at(lxmmi_items[3].row, 0, "%s", "\aHNOT Enabled -- hit enter to continue...\a");
}
