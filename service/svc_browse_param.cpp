// Service screens 2..5: the parameter browser's page and list page for the
// browsed number (screens 2, 3) and for the watched one (4, 5). The two pairs
// differ only in the number and the index context they use.
#include <cstdio>

#include "Database/engine/db.h"
#include "Database/image/db_image.h"
#include "Database/pnums.h"
#include "Mmi/core/refresh.h"
#include "Mmi/core/screen_state.h"
#include "Mmi/edit/edit_state.h"
#include "Mmi/edit/key_codes.h"
#include "Mmi/edit/msgbox.h"
#include "Mmi/mmi_ids.h"
#include "Mmi/objects/moi.h"
#include "service/browse_screens.h"
#include "service/browse_view.h"
#include "service/diag_view.h"
#include "service/diag_views.h"
#include "service/listings.h"
#include "service/peek.h"
#include "service/svc_frame.h"
#include "service/svc_text.h"
#include "slib/db_ready.h"
#include "slib/phrase.h"
#include "win/browse_state.h"

namespace {

// Draws the parameter browser and watcher and handles their keys, with one set of routines for
// both pairs of screens. Number(), Context(), Title() and Store() look at svc_state.alts on each
// call, so the shared code follows whichever screen is open. Init_browse_screens must fill
// svc_screens before these screens can be entered. A key then changes the number or an index in
// the context, and the next draw formats a fresh page from them. The draw also leaves the page
// amount in browse_state.alt_pgamt, which Index_key uses as its paging step.
constexpr uint8_t NO = SVC_NO_LINK;
constexpr int PAGE_SIZE = 4026;
constexpr int NUMBER_DIGITS = 4;

// svc_screens keeps pointers to these arrays, so they need static lifetime.
svc_item browse_items[11], watch_items[11], browse_list_items[2], watch_list_items[2];

bool Watching() { return svc_state.alts == 4 || svc_state.alts == 5; }
int32_t* Number() {
  return Watching() ? &screen_state.alt_watch_pnum : &browse_state.alt_browse_pnum;
}
int32_t* Context() { return Watching() ? screen_state.alt_watch_dim : browse_state.alt_browse_dim; }
// The double space makes both titles 12 characters long, so the number field at column 13 fits
// either.
const char* Title() { return Watching() ? "Watch  param" : "Browse param"; }
void Store(int32_t n) { Watching() ? Set_watch_param(n) : Set_browse_param(n); }

// Accepts an index into the memory parameters (1..mem_par_len) or a database number that the image
// really contains.
bool Valid_number(int32_t n) {
  return (n >= 1 && n <= browse_state.mem_par_len) || (n >= PNUM_FIRST && Db_image_find(n) >= 0);
}

// An unacceptable number falls back to BROWSE_PNUM_INITIAL instead of being refused. The database
// element gets 0 for that initial number; without database access only the variable changes.
void Set_param(int32_t* number, int element, int32_t n) {
  *number = Valid_number(n) ? n : BROWSE_PNUM_INITIAL;
  if (ok_to_access_db)
    Db_putval(*number == BROWSE_PNUM_INITIAL ? 0 : *number, syst_backdoor_settings, element);
}

// Items 0..9 form one vertical ring: up from 0 goes to 9 and down from 9 to 0, while left and
// right have no link. Only item 0 has a positive target, the list screen; Svc_enter ignores the
// negative ones.
void Fill_items(svc_item* items, int32_t* number, int8_t list_screen, const char* title) {
  static const uint8_t rows[10] = {0, 1, 2, 3, 1, 2, 3, 1, 0, 4};
  static const uint8_t cols[10] = {13, 13, 13, 13, 21, 21, 21, 32, 5, 0};
  static const uint8_t widths[10] = {4, 4, 4, 4, 4, 4, 4, 8, 7, 31};
  for (int i = 0; i < 10; ++i) {
    const uint8_t up = static_cast<uint8_t>(i == 0 ? 9 : i - 1);
    const uint8_t down = static_cast<uint8_t>(i == 9 ? 0 : i + 1);
    items[i] = svc_item{static_cast<int8_t>(i == 0 ? list_screen : -i),
                        SVC_ENTRY,
                        rows[i],
                        cols[i],
                        widths[i],
                        nullptr,
                        nullptr,
                        0,
                        {NO, up, NO, down}};
  }
  // Only the number has a draw callback, so Svc_draw_items paints just this field while a number
  // is being typed.
  items[0].draw = Svc_draw_number;
  items[0].text = number;
  // Being static, the title can't take the cursor, and a click on it isn't turned into Esc by
  // Svc_mouse.
  items[10] = svc_item{0, SVC_STATIC, 0, 0, 13, nullptr, title, 0, {NO, NO, NO, NO}};
}

void Fill_list_items(svc_item* items, int32_t* number, int8_t page_screen) {
  items[0] =
      svc_item{page_screen, SVC_ENTRY, 0, 13, 4, Svc_draw_number, number, 0, {NO, NO, NO, NO}};
  items[1] = svc_item{0, SVC_STATIC, 0, 0, 13, Svc_draw_text, "List", 0, {NO, NO, NO, NO}};
}

// Screens 2 and 4.
void Page_draw() {
  // With one to three digits typed, or four zeros, there is no number to show yet, so only the
  // entry field is drawn.
  if (svc_state.altf == 0 && Svc_number_partial(NUMBER_DIGITS)) {
    Svc_draw_items();
    return;
  }
  static char page[PAGE_SIZE];
  // A completely typed number is shown in preference to the stored one, but only while the cursor
  // is on the number field. On other items alt_val holds index digits.
  const int32_t n = svc_state.altf == 0 && svc_state.alt_val ? svc_state.alt_val : *Number();
  browse_state.alt_pgamt =
      Browse_param_view(page, svc_state.altf, Title(), n, 24, 40, sizeof page, Context());
  Svc_print_at(0, 0, "%s", page);
  // While the start address of view 1 is edited, the character under the edit cursor is printed
  // again with its own markup. The address always has eight hex digits, hence the 0..7 check on
  // alt_loc.
  if (n == 1 && svc_state.altf == 7 && svc_state.alt_ed) {
    const svc_item& it = svc_screens[svc_state.alts].items[7];
    char start[16];
    snprintf(start, sizeof start, "%08X", diag_views[0].source);
    if (svc_state.alt_loc >= 0 && svc_state.alt_loc < 8)
      Svc_print_at(it.row, it.col + svc_state.alt_loc, "\aU%c\a", start[svc_state.alt_loc]);
  }
}

// Screens 3 and 5.
void List_draw() {
  if (svc_state.altf == 0 && Svc_number_partial(NUMBER_DIGITS)) {
    Svc_draw_items();
    return;
  }
  static char page[PAGE_SIZE];
  const int32_t n = svc_state.altf == 0 && svc_state.alt_val ? svc_state.alt_val : *Number();
  Print_db_table(page, Context(), n, 24, sizeof page);
  Svc_print_at(0, 0, "%s", page);
}

void Clear_typed() { svc_state.alt_val = svc_state.alt_digits = 0; }

constexpr int KEY_F8 = 132;
constexpr int DIR_VIEW = 3;

// Keys other than 1 and 2 leave the box open, and Svc_key goes on sending keys here. The box is
// closed before the deletion is armed.
int Delete_answer(int key) {
  if (key == '1' || key == '2') {
    Show_messagebox(0, nullptr, "", "");
    if (key == '1') Ffs_arm_delete();
  }
  return 0;
}

// F8 on the directory view with a deleting action asks a level-0 user to
// confirm; nothing is deleted without the yes.
void Directory_delete_key() {
  if (*Number() != DIR_VIEW || User_level() != 0) return;
  const int32_t action = Context()[BK_ACT];
  if (action == 2 || action == 3) Svc_ask(Delete_answer, Get_phrase(MPH_Delete_files_confirm));
}

// Keys 17, 18, 22, 24, 28, 29 and digits on an index item.
bool Index_key(int item) {
  const int32_t number = *Number();
  int kind;
  int32_t bound;
  Browse_item_dim(number, item, &kind, &bound);
  int32_t* ctx = Context();
  Init_memory_viewer();
  // The stored index may come from a parameter with other bounds, so it is brought into 1..bound
  // before the key is applied.
  int32_t index = ctx[kind] < 1 ? 1 : ctx[kind] > bound ? bound : ctx[kind];
  const int key = edit_state.key_pressed;
  switch (key) {
    case KEY_PGUP:
      index = index <= browse_state.alt_pgamt ? 1 : index - browse_state.alt_pgamt;
      break;
    case KEY_PGDN:
      index = index + browse_state.alt_pgamt > bound ? bound : index + browse_state.alt_pgamt;
      break;
    case KEY_LEFT:
    case KEY_RCLICK_SHIFT: index = index > 1 ? index - 1 : 1; break;
    case KEY_RIGHT:
    case KEY_RCLICK_CUR: index = index < bound ? index + 1 : bound; break;
    default:
      if (key < '0' || key > '9') return false;
      {
        const int d = key - '0';
        // Digits roll through a window as wide as the bound. With bound 50, keys 3, 7, 4 give 3,
        // 37, 74; the first two become the index and 74 is refused.
        if (bound < 10) svc_state.alt_val = d;
        else if (bound < 100) svc_state.alt_val = (svc_state.alt_val % 10) * 10 + d;
        else if (bound < 1000) svc_state.alt_val = (svc_state.alt_val % 100) * 10 + d;
        else if (bound < 10000) svc_state.alt_val = (svc_state.alt_val % 1000) * 10 + d;
        else svc_state.alt_val = (svc_state.alt_val % 10000) * 10 + d;
        // A refused value stays in alt_val so that typing can go on: after 74, a 2 gives 42, which
        // fits bound 50.
        if (svc_state.alt_val < 1 || svc_state.alt_val > bound) return true;
        index = svc_state.alt_val;
      }
  }
  // After a paging or stepping key the next digit starts a new number.
  if (key < '0' || key > '9') Clear_typed();
  ctx[kind] = index;
  if (number == 1) Peek_index_changed(kind, index);
  return true;
}

}  // namespace

// Elements 1 and 4 of syst_backdoor_settings belong to these two numbers; Set_browse_screen and
// Set_watch_option write elements 2 and 3.
void Set_browse_param(int32_t n) { Set_param(&browse_state.alt_browse_pnum, 1, n); }
void Set_watch_param(int32_t n) { Set_param(&screen_state.alt_watch_pnum, 4, n); }

void Init_browse_screens() {
  Fill_items(browse_items, &browse_state.alt_browse_pnum, 3, "Browse param");
  Fill_items(watch_items, &screen_state.alt_watch_pnum, 5, "Watch  param");
  Fill_list_items(browse_list_items, &browse_state.alt_browse_pnum, 2);
  Fill_list_items(watch_list_items, &screen_state.alt_watch_pnum, 4);
  svc_screens[2] =
      svc_screen{11, 0, browse_items, Browse_draw, Browse_key, nullptr, Browse_enter, nullptr};
  svc_screens[3] = svc_screen{
      2, 0, browse_list_items, Browse_list_draw, Browse_list_key, nullptr, nullptr, nullptr};
  svc_screens[4] =
      svc_screen{11, 0, watch_items, Watch_draw, Watch_key, nullptr, Watch_enter, nullptr};
  svc_screens[5] = svc_screen{2,       0,       watch_list_items, Watch_list_draw, Watch_list_key,
                              nullptr, nullptr, nullptr};
}

void Browse_draw() { Page_draw(); }
void Watch_draw() { Page_draw(); }
void Browse_list_draw() { List_draw(); }
void Watch_list_draw() { List_draw(); }
void Browse_enter() { Browse_param_limits(); }
void Watch_enter() { Browse_param_limits(); }

void Browse_key() {
  int32_t* number = Number();
  if (edit_state.key_pressed == KEY_F8) {
    Directory_delete_key();
    return;
  }
  // Browse_pnum_key works on the number in place; Store then validates the result and writes it to
  // the database.
  if (svc_state.altf == 0) {
    Browse_pnum_key(number, false);
    Store(*number);
    return;
  }
  const int key = edit_state.key_pressed;
  // A jump to another item ends editing first, otherwise the block below would be skipped and the
  // cursor would stay.
  if (key == KEY_GOTO) svc_state.alt_ed = 0;
  if (!svc_state.alt_ed) {
    if (key == KEY_PM || key == '+' || key == '-') {
      // With digits pending, a sign key only drops them; with none it goes on to the item's own
      // handler.
      if (svc_state.alt_val != 0) {
        Clear_typed();
        return;
      }
    } else if (key == KEY_ENTER) {
      Clear_typed();
      return;
    } else if (key == KEY_UP || key == KEY_DOWN || key == KEY_GOTO) {
      Svc_move_cursor();
      return;
    }
  }
  // Items 1..3 are the indexes of the browsed parameter. Items 4..9 take keys only for number 1,
  // the memory view, whose fields are edited through Svc_edit_digits.
  if (svc_state.altf >= 1 && svc_state.altf <= 3) Index_key(svc_state.altf);
  else if (svc_state.altf >= 4 && svc_state.altf <= 9 && *number == 1)
    Peek_key(svc_state.altf, key, &svc_state.alt_val, Svc_edit_digits);
}

void Watch_key() { Browse_key(); }

void Browse_list_key() {
  int32_t* number = Number();
  Browse_pnum_key(number, true);
  Store(*number);
}

void Watch_list_key() { Browse_list_key(); }
