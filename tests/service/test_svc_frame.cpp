// The service screens' framework: cursor walks, Esc and Home, the mouse, the
// line editor and the partial number display.
#include <cstring>
#include <string>

#include "Database/pnums.h"
#include "Mmi/core/screen_state.h"
#include "Mmi/edit/edit_state.h"
#include "slib/db_ready.h"
#include "tests/service/svc_test_env.h"

namespace {

using Svc_frame = Svc_test;

// Marks a link slot that leads nowhere.
constexpr uint8_t NO = SVC_NO_LINK;

// A screen of the test's own in the empty slot 2: items L, R, U, D links.
struct test_screen {
  // The screen table keeps a pointer to this array, so a test_screen must stay alive while slot 2
  // is in use. There is room for four items and the constructor does not check the count.
  svc_item items[4];
  svc_screen saved;
  explicit test_screen(std::initializer_list<svc_item> list) {
    int i = 0;
    for (const svc_item& it : list) items[i++] = it;
    // The copy has to be taken before the slot is overwritten, because the destructor puts this
    // copy back.
    saved = svc_screens[2];
    svc_screens[2] =
        svc_screen{static_cast<uint8_t>(i), 0, items, nullptr, nullptr, nullptr, nullptr, nullptr};
    // The framework acts on the screen in alts and the item in altf, so both are aimed at item 0
    // of slot 2. The destructor restores the slot but neither of these; the next user sets them
    // itself.
    svc_state.alts = 2;
    svc_state.altf = 0;
  }
  ~test_screen() { svc_screens[2] = saved; }
};

svc_item Item(uint8_t kind, uint8_t row, uint8_t col, uint8_t width,
              std::initializer_list<uint8_t> links) {
  // Every slot begins as NO, so a case lists links only as far as it needs them. The walks below
  // use index 1 for Up, 2 for Right and 3 for Down. At most four links fit.
  svc_item it{0, kind, row, col, width, nullptr, nullptr, 0, {NO, NO, NO, NO}};
  int i = 0;
  for (uint8_t l : links) it.links[i++] = l;
  return it;
}

// altf is the live item, and the screen's own current is the item it remembers. Esc from a
// subscreen brings back the remembered item, here 3, while Home goes to the menu and sets both to
// 0.
TEST_F(Svc_frame, EscAndHomeReturnToTheMenuItemThatLedAway) {
  Keys({KEY_DOWN, KEY_DOWN, KEY_DOWN, KEY_ENTER});  // "Character Set..."
  EXPECT_EQ(svc_state.alts, 9);
  Keys({KEY_ESC});
  EXPECT_EQ(svc_state.alts, 1);
  EXPECT_EQ(svc_state.altf, 3);
  // On the menu there is no screen to return from, so Esc moves the cursor to the first item
  // instead.
  Keys({KEY_ESC});  // a second Esc on the menu itself
  EXPECT_EQ(svc_state.altf, 0);
  Keys({KEY_DOWN, KEY_DOWN, KEY_ENTER, KEY_HOME});
  EXPECT_EQ(svc_state.alts, 1);
  EXPECT_EQ(svc_state.altf, 0);
  EXPECT_EQ(svc_screens[1].current, 0);
}

TEST_F(Svc_frame, CursorWalksFollowLinksOverStaticItemsAndWrap) {
  Keys({KEY_UP});  // from the first item up to the last
  EXPECT_EQ(svc_state.altf, 7);
  Keys({KEY_DOWN});
  EXPECT_EQ(svc_state.altf, 0);
  Keys({KEY_LEFT, KEY_RIGHT, KEY_RIGHT});
  EXPECT_EQ(svc_state.altf, 1);

  struct walk_case {
    const char* name;
    std::initializer_list<svc_item> items;
    int key;
    bool moved;
    int to;
  };
  // Items of kind 0 are static: the walk passes through them by the same link and stops at the
  // first item of another kind. In the ring case Down goes 0, 1, 2, 1 and never meets item 0
  // again, so a walk that waited for its starting item would not end. A failed walk leaves altf
  // where it was.
  const walk_case cases[] = {
      {"through statics to none",
       {Item(2, 0, 0, 3, {NO, NO, 1, NO}), Item(0, 0, 5, 3, {NO, NO, 2, NO}),
        Item(0, 0, 9, 3, {NO, NO, NO, NO})},
       KEY_RIGHT,
       false,
       0},
      {"through statics to an item",
       {Item(2, 0, 0, 3, {NO, NO, 1, NO}), Item(0, 0, 5, 3, {NO, NO, 2, NO}),
        Item(1, 0, 9, 3, {NO, NO, NO, NO})},
       KEY_RIGHT,
       true,
       2},
      {"statics in a ring end after one round",
       {Item(2, 0, 0, 3, {NO, NO, NO, 1}), Item(0, 1, 0, 3, {NO, NO, NO, 2}),
        Item(0, 2, 0, 3, {NO, NO, NO, 1})},
       KEY_DOWN,
       false,
       0},
      {"a link beyond the items", {Item(2, 0, 0, 3, {NO, 9, NO, NO})}, KEY_UP, false, 0},
      {"another key", {Item(2, 0, 0, 3, {1, 1, 1, 1}), Item(1, 1, 0, 3, {})}, 'x', false, 0},
  };
  for (const walk_case& c : cases) {
    SCOPED_TRACE(c.name);
    // A new screen for each case also sets altf back to 0, so every walk starts from item 0.
    test_screen t(c.items);
    // Svc_move_cursor takes no argument; it reads the key from here.
    edit_state.key_pressed = static_cast<uint8_t>(c.key);
    EXPECT_EQ(Svc_move_cursor(), c.moved);
    EXPECT_EQ(svc_state.altf, c.to);
  }
}

TEST_F(Svc_frame, ClicksBecomeServiceKeys) {
  struct click_case {
    int screen, current, row, col, key;
    int want;
    int target;  // goto_location for 27
  };
  // The entry field of screen 9 covers columns 16 to 18 of row 0. A click inside it becomes one of
  // the two edit keys, and adding 128 to either click code gives KEY_RCLICK_SHIFT. A result of 0
  // means that the click is dropped, and a key that is no click comes back unchanged.
  const click_case cases[] = {
      {9, 1, 0, 17, KEY_CLICK, KEY_RCLICK_SHIFT, -1},  // entry field: edit at the cell
      {9, 1, 0, 16, KEY_RCLICK, KEY_RCLICK_CUR, -1},   // second button
      {9, 1, 0, 18, KEY_RCLICK + 128, KEY_RCLICK_SHIFT, -1},
      {9, 1, 0, 18, KEY_CLICK + 128, KEY_RCLICK_SHIFT, -1},
      {9, 1, 2, 30, KEY_CLICK, KEY_ESC, -1},  // rows 0..3 off any item
      {9, 1, 3, 0, KEY_RCLICK, KEY_ESC, -1},
      {9, 1, 4, 30, KEY_CLICK, 0, -1},         // elsewhere: ignored
      {9, 1, 0, 3, KEY_CLICK, 0, -1},          // on the static title
      {1, 0, 0, 5, KEY_CLICK, KEY_ENTER, -1},  // the current menu item
      {1, 0, 5, 2, KEY_CLICK, KEY_GOTO, 5},    // another item is selected
      {1, 0, 5, 2, 'x', 'x', -1},              // not a click
  };
  for (const click_case& c : cases) {
    SCOPED_TRACE(testing::Message() << c.screen << " " << c.row << ":" << c.col << " " << c.key);
    svc_state.alts = static_cast<uint8_t>(c.screen);
    svc_state.altf = static_cast<uint8_t>(c.current);
    edit_state.mmi_click_row = c.row;
    edit_state.mmi_click_col = c.col;
    // With -1 here, the check below passes only if Svc_mouse itself stored the item.
    screen_state.goto_location = -1;
    EXPECT_EQ(Svc_mouse(c.key), c.want);
    if (c.target >= 0) {
      EXPECT_EQ(screen_state.goto_location, c.target);
    }
  }
}

TEST_F(Svc_frame, LineEditor) {
  // One entry field of 5 cells at column 10; allowed "0123456789", fill '_'.
  test_screen t({Item(2, 0, 10, 5, {})});
  // The order of this string is the order of stepping: Down takes the next character, Up the one
  // before, and both wrap. A character not in the string counts as the first, so Down on 'x' gives
  // '1' and Up gives '9'.
  const char* A = "0123456789";
  struct edit_case {
    const char* name;
    const char* before;
    int ed, loc;  // alt_ed, alt_loc before
    int key, click_col;
    bool used;
    const char* after;
    int ed_after, loc_after;
  };
  // A click at column 12 means position 2, as the field starts at column 10. Positions are held
  // between 0 and the end of the text, or the last cell when the field is full: column 14 on "12"
  // gives 2, column 18 on "12345" gives 4 and column 8 gives 0. A digit typed while not editing
  // ignores the old alt_loc, writes at position 0 and cuts the text to the five cells.
  const edit_case cases[] = {
      {"Up on the first gives the last", "0123", 1, 0, KEY_UP, 0, true, "9123", 1, 0},
      {"Down on the last gives the first", "9", 1, 0, KEY_DOWN, 0, true, "0", 1, 0},
      {"Down outside A counts from the first", "x2", 1, 0, KEY_DOWN, 0, true, "12", 1, 0},
      {"Up outside A gives the last", "x2", 1, 0, KEY_UP, 0, true, "92", 1, 0},
      {"Down after the text", "12", 1, 2, KEY_DOWN, 0, true, "121", 1, 2},
      {"Backspace shifts left and fills", "12345", 1, 2, KEY_BKSP, 0, true, "1345_", 1, 1},
      {"Backspace at 0 does nothing", "12345", 1, 0, KEY_BKSP, 0, true, "12345", 1, 0},
      {"Delete shifts onto the position", "12345", 1, 1, KEY_DEL, 0, true, "1345_", 1, 1},
      {"a digit replaces and moves on", "12345", 1, 1, '7', 0, true, "17345", 1, 2},
      {"a digit on the last cell stays", "12345", 1, 4, '7', 0, true, "12347", 1, 4},
      {"Left stops at 0", "12", 1, 0, KEY_LEFT, 0, true, "12", 1, 0},
      {"Right fills an empty cell", "12", 1, 2, KEY_RIGHT, 0, true, "12_", 1, 3},
      {"Right stops on the last cell", "12345", 1, 4, KEY_RIGHT, 0, true, "12345", 1, 4},
      {"a digit starts editing", "555555", 0, 3, '8', 0, true, "85555", 1, 1},
      {"another key while not editing", "12", 0, 0, 'x', 0, false, "12", 0, 0},
      {"another key while editing", "12", 1, 1, 'x', 0, false, "12", 1, 1},
      {"+/- switches editing off", "12", 1, 1, KEY_PM, 0, true, "12", 0, 0},
      {"Enter while editing ends it", "12", 1, 1, KEY_ENTER, 0, true, "12", 0, 0},
      {"a click edits at the cell", "12345", 0, 0, KEY_RCLICK_CUR, 12, true, "12345", 1, 2},
      {"a second click at the cell steps it", "12345", 1, 2, KEY_RCLICK_CUR, 12, true, "12445", 1,
       2},
      {"a left click there steps it back", "12345", 1, 2, KEY_RCLICK_SHIFT, 12, true, "12245", 1,
       2},
      {"a click beyond the text", "12", 0, 0, KEY_RCLICK_CUR, 14, true, "12", 1, 2},
      {"a click beyond a full field", "12345", 0, 0, KEY_RCLICK_SHIFT, 18, true, "12345", 1, 4},
      {"a click left of the field", "12345", 0, 0, KEY_RCLICK_SHIFT, 8, true, "12345", 1, 0},
  };
  for (const edit_case& c : cases) {
    SCOPED_TRACE(c.name);
    char buf[16] = {};
    snprintf(buf, sizeof buf, "%s", c.before);
    svc_state.alt_ed = c.ed;
    svc_state.alt_loc = c.loc;
    edit_state.mmi_click_col = c.click_col;
    // The result says whether the editor used the key. An unused key must leave text, mode and
    // position alone, so that the caller can still act on it.
    EXPECT_EQ(Svc_edit_digits(c.key, buf, A, '_'), c.used);
    EXPECT_STREQ(buf, c.after);
    EXPECT_EQ(svc_state.alt_ed, c.ed_after);
    EXPECT_EQ(svc_state.alt_loc, c.loc_after);
  }
}

TEST_F(Svc_frame, PartialNumbersShowTheDigitsTyped) {
  struct partial_case {
    int digits, val, n;
    bool partial;
  };
  // A number is partial once something is typed and either digits are still wanted or the value is
  // 0. Six digits making 12 are complete, six zeros are not, and with no digit typed nothing is
  // partial.
  const partial_case cases[] = {{0, 0, 6, false}, {3, 12, 6, true}, {6, 12, 6, false},
                                {6, 0, 6, true},  {7, 0, 6, true},  {4, 1234, 4, false}};
  for (const partial_case& c : cases) {
    svc_state.alt_digits = c.digits;
    svc_state.alt_val = c.val;
    EXPECT_EQ(Svc_number_partial(c.n), c.partial) << c.digits << " " << c.val;
  }
  svc_state.alts = 6;
  svc_state.altf = 0;
  svc_state.alt_digits = 3;
  svc_state.alt_val = 12;
  // Three digits with the value 12 were typed as 012, so the leading zero is shown and the dash
  // follows the second digit: "01-2".
  Svc_draw_screen_id(6, 0);
  EXPECT_EQ(Row(0).substr(0, 7), "01-2   ");
  EXPECT_EQ(Attr(0, 0), 18);
  svc_state.alt_digits = svc_state.alt_val = 0;
  // With nothing typed the browsed number is drawn in full: 20015 is 2 * 10000 + 15, hence
  // "02-0015".
  browse_state.alt_browse_snum = 20015;
  Svc_draw_screen_id(6, 0);
  EXPECT_EQ(Row(0).substr(0, 7), "02-0015");
}

TEST_F(Svc_frame, WatchOptionAndBrowsedScreenAreKeptInTheDatabase) {
  const uint8_t saved = ok_to_access_db;
  // The flag is shared by the whole program and is put back at the end. The EXPECT checks do not
  // leave the test early, so that line is reached.
  ok_to_access_db = 1;
  Set_watch_option(4);
  EXPECT_EQ(screen_state.alt_watch_option, 4);
  EXPECT_EQ(Db_getval(syst_backdoor_settings, 3), 4);
  Set_watch_option(-3);
  // A negative option is stored as a byte: -3 becomes 256 - 3 = 253.
  EXPECT_EQ(Db_getval(syst_backdoor_settings, 3), 253);
  // An unknown number falls back to screen 1 for browsing, while the database gets 0 and not 1.
  Set_browse_screen(999999);  // no such screen
  EXPECT_EQ(browse_state.alt_browse_snum, 1);
  EXPECT_EQ(Db_getval(syst_backdoor_settings, 2), 0);
  // Screen numbers run above 65535 (12-0502).
  for (int32_t screen : {10201, 120502}) {
    // Cut to 16 bits, 120502 would come back as 54966.
    Set_browse_screen(screen);
    EXPECT_EQ(browse_state.alt_browse_snum, screen);
    EXPECT_EQ(Db_getval(syst_backdoor_settings, 2), screen);
  }
  ok_to_access_db = saved;
}

}  // namespace
