// The service screens' framework (see svc_frame.h): mode switching, screen
// and item control, the item draw callbacks, keys and clicks.
#include "service/svc_frame.h"

#include <cstdio>
#include <cstring>

#include "Database/engine/db.h"
#include "Database/pnums.h"
#include "Mmi/core/mmi_task.h"
#include "Mmi/core/msg_line.h"
#include "Mmi/core/refresh.h"
#include "Mmi/core/screen_state.h"
#include "Mmi/draw/lcd.h"
#include "Mmi/draw/lcd_lines.h"
#include "Mmi/edit/edit_state.h"
#include "Mmi/edit/grid.h"
#include "Mmi/edit/key_codes.h"
#include "Mmi/edit/msgbox.h"
#include "Mmi/objects/moi.h"
#include "service/svc_text.h"
#include "service/wren.h"
#include "slib/db_ready.h"
#include "win/browse_state.h"
#include "win/lcd_window.h"
#include "win/options.h"

// Runs the service screens from a table, svc_screens, whose entries supply items and callbacks for
// drawing, keys, mouse, entering and leaving. Svc_mouse first translates a click into a key code;
// Svc_key gives a key to an open box, to the Home and Esc handling or to the screen's handler, and
// then Run_svc_key repaints the page. svc_state holds the current screen, its item and the partly
// typed entry, which changing screen or item clears. Each screen also remembers its own current
// item, so svc_screens[n].current and svc_state.altf have to be changed together.
svc_rec svc_state;

void Svc_state_reset() { svc_state = svc_rec{}; }

namespace {

svc_screen& Cur_screen() { return svc_screens[svc_state.alts < SVC_SCREENS ? svc_state.alts : 0]; }

// The current item of the current screen; null when the cursor stands beyond
// the screen's items (the screen browser walks over the browsed fields).
svc_item* Cur_item() {
  svc_screen& s = Cur_screen();
  return s.items && svc_state.altf < s.count ? &s.items[svc_state.altf] : nullptr;
}

// Uses the item remembered by the screen, not altf, so it also works for a screen that isn't open.
bool Selected(int s, int i) { return s >= 0 && s < SVC_SCREENS && svc_screens[s].current == i; }

const svc_item* Item(int s, int i) {
  if (s < 0 || s >= SVC_SCREENS || !svc_screens[s].items || i < 0 || i >= svc_screens[s].count)
    return nullptr;
  return &svc_screens[s].items[i];
}

// The message line of the normal screens while the service page shows.
msg_line_rec saved_msg_line;

// A box of the service screens is open (Svc_ask).
bool svc_box = false;

}  // namespace

void Toggle_alt_mode() {
  edit_state.grid_loc = -1;
  Update_scroll_bar();
  if (svc_state.alt_lcd_mode == 0) {
    if (edit_state.draw_messagebox) edit_state.erase_messagebox = 1;
    svc_state.alt_lcd_mode = 1;
    lcd_state.mode = 1;
    // Saved before it is blanked, so that the normal screens get their message and its timeout
    // back when the service page closes.
    saved_msg_line = edit_state.msg_line;
    edit_state.msg_line.text[0] = '\0';
    edit_state.msg_line.timeout = 0;
    lcd_state.lcd_cur_page = &lcd_state.lcd_pages[1];
    Clear_cells(0, 0, LCD_COLS, LCD_ROWS, 0);
    Wren_tell_screen();
  } else if (svc_state.alt_lcd_mode == 1) {
    svc_state.alt_lcd_mode = 0;
    lcd_state.mode = 0;
    lcd_state.lcd_cur_page = &lcd_state.lcd_pages[0];
    edit_state.msg_line = saved_msg_line;
  } else {
    // In any mode other than 0 or 1 nothing is switched; a full redraw is requested instead.
    lcd_state.redraw_all = 1;
  }
  Set_alt_colours();
  Redraw_lcd();
}

void Cancel_alt_mode() {
  // Going to screen 1 first lets the open screen's leave callback run while service mode is still
  // on. The cursor is then reset separately, since Svc_goto_screen restores the remembered item.
  Svc_goto_screen(1);
  svc_screens[1].current = 0;
  svc_state.altf = 0;
  Set_watch_option(-1);
  svc_screens[8].current = 1;  // "Off" (item 0 is the screen's title)
  screen_state.back_door_open = 0;
  // Toggling in mode 0 would open the service page instead of closing it.
  if (svc_state.alt_lcd_mode == 1) Toggle_alt_mode();
  Reset_to_main_screen();
}

void Set_watch_option(int w) {
  screen_state.alt_watch_option = w;
  // The settings byte keeps the option's low byte: -1 is 255.
  if (ok_to_access_db) Db_putval(w & 0xFF, syst_backdoor_settings, 3);
}

// The order matters: leave runs while alts still names the old screen, and enter runs once the new
// screen, its remembered item and the cleared entry are in place. Numbers outside 1..SVC_SCREENS-1
// are ignored.
void Svc_goto_screen(int n) {
  if (n <= 0 || n >= SVC_SCREENS) return;
  svc_state.prior_alts = svc_state.alts;
  if (Cur_screen().leave) Cur_screen().leave();
  svc_state.alts = static_cast<uint8_t>(n);
  svc_state.altf = svc_screens[n].current;
  svc_state.alt_digits = svc_state.alt_val = svc_state.alt_ed = 0;
  if (svc_screens[n].enter) svc_screens[n].enter();
}

bool Svc_move_cursor() {
  svc_screen& s = Cur_screen();
  const int key = edit_state.key_pressed;
  int next;
  if (key == KEY_GOTO) {
    next = screen_state.goto_location;
  } else if (key >= KEY_LEFT && key <= KEY_DOWN) {
    const svc_item* cur = Cur_item();
    if (!cur) return false;
    // The arrow key's distance from KEY_LEFT is the index into the item's links, so the links must
    // be stored in key code order.
    const int link = key - KEY_LEFT;
    next = cur->links[link];
    // Static items are passed over along the same link, at most once round.
    for (int steps = 0; next < s.count && s.items[next].kind == SVC_STATIC &&
                        next != svc_state.altf && steps < s.count;
         steps++)
      next = s.items[next].links[link];
    // Covers a missing link, a jump beyond the items and a walk that found nothing but static
    // items; the cursor and the typed entry then stay as they were.
    if (next >= s.count || s.items[next].kind == SVC_STATIC) return false;
  } else {
    return false;
  }
  s.current = static_cast<uint8_t>(next);
  svc_state.altf = static_cast<uint8_t>(next);
  svc_state.alt_digits = svc_state.alt_val = svc_state.alt_ed = 0;
  return true;
}

// True means that the key was Enter, even when the item has no screen to go to.
bool Svc_enter() {
  if (edit_state.key_pressed != KEY_ENTER) return false;
  const svc_item* cur = Cur_item();
  if (cur && cur->target > 0) Svc_goto_screen(cur->target);
  return true;
}

void Svc_draw_items() {
  const int n = svc_state.alts;
  const svc_screen& s = svc_screens[n < SVC_SCREENS ? n : 0];
  for (int i = 0; s.items && i < s.count; i++)
    if (s.items[i].draw) s.items[i].draw(n, i);
}

// Zero counts as unfinished even with all digits typed. For n = 4, "12" is partial, "0012" is
// complete and "0000" is still partial.
bool Svc_number_partial(int n) {
  return svc_state.alt_digits > 0 && (svc_state.alt_digits < n || svc_state.alt_val == 0);
}

// Changes the items in the screen table itself, so the lock outlasts the current visit. Cursor
// keys and clicks then reach item 0 only.
void Svc_lock_items() {
  svc_screen& s = Cur_screen();
  if (!s.items || s.count == 0) return;
  for (int i = 0; i < s.count; i++) s.items[i].kind = SVC_STATIC;
  s.items[0].kind = SVC_ENTRY;
}

void Svc_add_digit(int digit, int k) {
  int32_t mod = 1;
  for (int i = 1; i < k; i++) mod *= 10;
  // Keeps the last k digits: with k = 4, typing 5 after 1234 gives 234 * 10 + 5 = 2345. The digit
  // count stops at k.
  svc_state.alt_val = (svc_state.alt_val % mod) * 10 + digit;
  if (svc_state.alt_digits < k) svc_state.alt_digits++;
}

void Svc_draw_text(int s, int i) {
  const svc_item* it = Item(s, i);
  if (!it) return;
  const char* text = it->text ? static_cast<const char*>(it->text) : "";
  Svc_print_at(it->row, it->col, Selected(s, i) ? "\aH%s\a" : "%s", text);
}

void Svc_draw_value(int s, int i) {
  const svc_item* it = Item(s, i);
  if (!it || !it->text) return;
  // For value items the text pointer must refer to an int32_t, not to characters.
  const int32_t v = *static_cast<const int32_t*>(it->text);
  Svc_print_at(it->row, it->col, Selected(s, i) ? "\aH%*d\a" : "%*d",
               static_cast<int>(it->value_width), v);
}

// A partial entry shows while the item is the one being typed into.
static bool Typing_into(int s, int i, int digits) {
  return s == svc_state.alts && i == svc_state.altf &&
         ((svc_state.alt_digits >= 1 && svc_state.alt_digits < digits) ||
          (svc_state.alt_digits >= digits && svc_state.alt_val == 0));
}

void Svc_draw_number(int s, int i) {
  const svc_item* it = Item(s, i);
  if (!it || !it->text) return;
  if (Typing_into(s, i, 4)) {
    const int d = svc_state.alt_digits < 4 ? static_cast<int>(svc_state.alt_digits) : 4;
    // Leading zeros show as typed, right-aligned in four columns: keys 0, 1, 2 appear as " 012".
    Svc_print_at(it->row, it->col, "\aH%*s%0*d\a", 4 - d, "", d,
                 static_cast<int>(svc_state.alt_val));
    return;
  }
  const int32_t v = *static_cast<const int32_t*>(it->text);
  Svc_print_at(it->row, it->col, Selected(s, i) ? "\aH%04d\a" : "%04d", static_cast<int>(v));
}

void Svc_draw_screen_id(int s, int i) {
  const svc_item* it = Item(s, i);
  if (!it || !it->text) return;
  char t[24];
  bool hl = Selected(s, i);
  if (Typing_into(s, i, 6)) {
    const int d = svc_state.alt_digits < 6 ? static_cast<int>(svc_state.alt_digits) : 6;
    // The trailing blank matters after one digit: "1 " puts the terminator at t[2], so t + 2 below
    // is an empty string and not a position past the end. Digits 1, 2, 3 are shown as "12-3".
    snprintf(t, sizeof t, "%0*d ", d, static_cast<int>(svc_state.alt_val));
    hl = true;
  } else {
    snprintf(t, sizeof t, "%06d", static_cast<int>(*static_cast<const int32_t*>(it->text)));
  }
  // Splits the number after its second digit: 12345 becomes "012345" and prints as "01-2345".
  Svc_print_at(it->row, it->col, hl ? "\aH%c%c-%-4.4s\a" : "%c%c-%-4.4s", t[0], t[1], t + 2);
}

void Svc_ask(int (*answer)(int key), const char* text) {
  svc_box = true;
  Show_messagebox(-1, answer, text, "");
}

void Svc_key(int key) {
  edit_state.key_pressed = static_cast<uint8_t>(key);
  if (key == 0) return;
  // While a box waits, it gets every nonzero key, Home and Esc included.
  if (svc_box && Box_waits_for_answer()) {
    edit_state.msgbox.answer(key);
    // Asked again because the answer callback may have closed the box; if it still waits, the next
    // key goes there too.
    svc_box = Box_waits_for_answer();
    if (svc_state.alt_lcd_mode == 1) Run_svc_key();
    return;
  }
  svc_box = false;
  if (key == KEY_HOME || key == KEY_ESC) {
    // Read before the switch, which overwrites alts. Esc from another screen returns to the item
    // remembered on screen 1; Home, or Esc on screen 1 itself, goes to its first item.
    const int left = svc_state.alts;
    Svc_goto_screen(1);
    if (key == KEY_HOME || left == 1) {
      svc_screens[1].current = 0;
      svc_state.altf = 0;
      svc_state.alt_digits = svc_state.alt_val = svc_state.alt_ed = 0;
    }
  } else if (Cur_screen().key) {
    Cur_screen().key();
  }
  // The key handler may have closed service mode, and then the service page must not be painted
  // over the normal screen.
  if (svc_state.alt_lcd_mode == 1) Run_svc_key();
}

void Run_svc_key() {
  Clear_lcd();
  if (Cur_screen().draw) Cur_screen().draw();
  // Drawn after the screen so that the box lies on top of it.
  if (svc_box && Box_waits_for_answer()) Draw_messagebox();
  Flush_lcd();
}

int Svc_mouse(int key) {
  if (key != KEY_CLICK && key != KEY_RCLICK && key != KEY_CLICK + 128 && key != KEY_RCLICK + 128)
    return key;
  svc_screen& s = Cur_screen();
  int result = 0;
  if (s.mouse) {
    svc_state.svc_mouse_key = static_cast<uint8_t>(key);
    s.mouse();
    // The mouse callback answers by replacing svc_mouse_key. If it leaves the click code there,
    // the last line turns it into 0.
    result = svc_state.svc_mouse_key;
  } else {
    const int row = edit_state.mmi_click_row, col = edit_state.mmi_click_col;
    auto covers = [&](const svc_item& it) {
      return row == it.row && col >= it.col && col < it.col + it.width;
    };
    const svc_item* cur = Cur_item();
    if (cur && covers(*cur)) {
      // A click on the item that already has the cursor acts on it: a plain click edits an entry
      // field or presses Enter on other kinds.
      if (key == KEY_RCLICK) result = KEY_RCLICK_CUR;
      else if (key == KEY_RCLICK + 128) result = KEY_RCLICK_SHIFT;
      else result = cur->kind == SVC_ENTRY ? KEY_RCLICK_SHIFT : KEY_ENTER;
    } else {
      bool static_hit = false;
      for (int i = 0; s.items && i < s.count; i++) {
        if (!covers(s.items[i])) continue;
        if (s.items[i].kind == SVC_STATIC) {
          // The search goes on after a static item, because a selectable one later in the list may
          // cover the same cell.
          static_hit = true;
          continue;
        }
        screen_state.goto_location = i;
        result = KEY_GOTO;
        break;
      }
      // A click on an empty spot in rows 0..3 works as Esc; on a label or further down it does
      // nothing.
      if (!result && !static_hit && row <= 3) result = KEY_ESC;
    }
  }
  return result == key ? 0 : result;
}

// A number without a screen falls back to 1, and 1 is stored as 0 in the settings.
void Set_browse_screen(int32_t n) {
  browse_state.alt_browse_snum = Find_screen_moi(n) > 0 ? n : 1;
  if (ok_to_access_db)
    Db_putval(browse_state.alt_browse_snum == 1 ? 0 : browse_state.alt_browse_snum,
              syst_backdoor_settings, 2);
}
