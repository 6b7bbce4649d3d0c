// The duration, clock, bit-mask and text editors.
#include <gtest/gtest.h>

#include <cstring>
#include <string>

#include "Database/engine/db.h"
#include "Database/engine/dict.h"
#include "Database/engine/index_codes.h"
#include "Database/pnums.h"
#include "Mmi/core/engine_reset.h"
#include "Mmi/core/fld_value.h"
#include "Mmi/core/msg_line.h"
#include "Mmi/core/screen_state.h"
#include "Mmi/edit/edit_state.h"
#include "Mmi/edit/edit_text.h"
#include "Mmi/edit/fld_edit.h"
#include "Mmi/edit/keypad_picker.h"
#include "Mmi/edit/popup_list.h"
#include "Mmi/edit/screen_objects.h"
#include "Mmi/mmi_ids.h"
#include "Mmi/objects/moi.h"
#include "platform/clipboard.h"
#include "slib/charset.h"
#include "slib/phrase.h"

namespace {

// Edits one field through Fld_edit_key and checks the text, value and cursor that edit_state holds
// afterwards. Field() loads the edit buffer and ends any edit in progress, so the next key meets a
// fresh field; Keys() sends key codes one at a time. The clock and date layouts come from settings
// in the database image, so a test that depends on one stores it before it calls Field().
class EditText : public ::testing::Test {
 protected:
  void SetUp() override {
    Init_moi_names();
    std::memset(db_image, 0, db_image_size);
    Reset_screen_state();
    f = v_fld{};
    // The editor reaches its field through this pointer, so f must be filled in before a key is
    // sent.
    edit_state.global_v_fld = &f;
    End_fld_edit();
  }
  void Field(int token, int width, const char* text, int32_t value = 0, int32_t min = 0,
             int32_t kind = KIND_TEXT) {
    f.token = static_cast<uint8_t>(token);
    f.width = static_cast<uint8_t>(width);
    // The whole record is replaced, so nothing of an earlier field in the same test, such as its
    // limit or text, is carried into this one.
    edit_state.edit_val_buf = fld_val_rec{};
    edit_state.edit_val_buf.kind = kind;
    edit_state.edit_val_buf.min = min;
    edit_state.edit_val_buf.value = value;
    std::strcpy(edit_state.edit_val_buf.text, text);
    End_fld_edit();
  }
  void Keys(std::initializer_list<int> keys) {
    for (int k : keys) Fld_edit_key(k);
  }
  v_fld f;
};

TEST_F(EditText, Durations) {
  // Values are hours times 100 plus minutes. Digits enter from the right and push the others left:
  // 1, 9, 9 gives 0001, 0019, 0199, so 99 minutes are accepted, and after 12345 only the last four
  // digits remain. Key 26 shifts right (0130 to 0013), key 20 changes the sign and key 176 clears.
  struct {
    const char* text;
    int32_t value, min;
    std::initializer_list<int> keys;
    const char* shown;
    int32_t result;
  } cases[] = {
      {"+01:30", 130, -9999, {26}, "+00:13", 13},
      {"+00:00", 0, 0, {49, 57, 57}, "+01:99", 199},
      {"+00:00", 0, -9999, {49, 50, 51, 52, 53}, "+23:45", 2345},
      {"+01:30", 130, -9999, {20}, "-01:30", -130},
      {"+01:30", 130, -9999, {176}, "+00:00", 0},
  };
  for (const auto& c : cases) {
    Field(TKN_DURATION, 6, c.text, c.value, c.min, KIND_INT);
    Keys(c.keys);
    EXPECT_STREQ(edit_state.edit_val_buf.text, c.shown) << c.text;
    EXPECT_EQ(edit_state.edit_val_buf.value, c.result) << c.text;
  }
  // The same text with a minimum of 0 leaves no room for a negative value, so '-' does not even
  // start an edit.
  Field(TKN_DURATION, 6, "+01:30", 130, 0, KIND_INT);
  Fld_edit_key('-');
  EXPECT_EQ(edit_state.edit_mode, 0);
}

TEST_F(EditText, ClockDigitsByPosition) {
  // 24-hour: '2' starts, '4' in the hour's units is refused, '3' taken.
  Db_putval(1, syst_mmiunits_time);
  Field(TKN_TIME, 5, "10:00", 1000);
  Keys({'2', '4'});
  EXPECT_STREQ(edit_state.edit_val_buf.text, "20:00");
  Keys({'3'});
  EXPECT_STREQ(edit_state.edit_val_buf.text, "23:00");
  EXPECT_EQ(edit_state.text_edit.cursor, 3);  // over the separator
  // '6' cannot be the tens of minutes and leaves the cursor in place, so '5' and '9' complete
  // 23:59.
  Keys({'6', '5', '9'});
  EXPECT_EQ(edit_state.edit_val_buf.value, 2359);
  // 12-hour texts with their letter.
  Db_putval(0, syst_mmiunits_time);
  // Hour 12 counts as 0 before P adds 1200: 12:10 P is 10 + 1200 = 1210, 12:10 A is just 10, and
  // 11:45 P is 1145 + 1200 = 2345.
  struct {
    const char* text;
    int32_t value;
  } twelve[] = {{"11:45 P", 2345}, {"12:10 P", 1210}, {"12:10 A", 10}};
  for (const auto& c : twelve) {
    Field(TKN_TIME, 8, c.text);
    Keys({20, 22});  // start, then a no-change key to take the value
    EXPECT_EQ(edit_state.edit_val_buf.value, c.value) << c.text;
  }
  // Day first: '3' then '2' in the first field refused; Up on '0' wraps to '3'.
  Db_putval(2, syst_mmiunits_date);
  Db_putval(1, syst_mmiunits_time);
  Field(TKN_TIME, 14, "01/02/26 10:00", 0);
  // 31/02 may stand in the text: a digit is checked against its own two-digit field here, not
  // against the month.
  Keys({20, 51, 50});
  EXPECT_STREQ(edit_state.edit_val_buf.text, "31/02/26 10:00");
  Field(TKN_TIME, 14, "01/02/26 10:00", 0);
  Keys({20, 23});
  EXPECT_EQ(edit_state.edit_val_buf.text[0], '3');
}

TEST_F(EditText, DateTheMonthDoesNotHaveIsNotCommitted) {
  Db_putval(0, syst_mmiunits_date);
  Db_putval(1, syst_mmiunits_time);
  Field(TKN_TIME, 14, "02/28/26 10:00", 0);
  f.pnum = syst_software_time;
  f.puf = PUF_Put_mmi_fld;
  // Two steps right carry the cursor past the slash to the day, where '3' and '0' replace 28.
  Keys({20, 24, 24, 51, 48});  // 02/30/26
  EXPECT_STREQ(edit_state.edit_val_buf.text, "02/30/26 10:00");
  // An impossible date gives no new seconds, so the value stays at what it was when the edit
  // began.
  EXPECT_EQ(static_cast<uint32_t>(edit_state.edit_val_buf.value), edit_state.clock_edit_start_secs);
  // Key 21 tries to commit: the edit stays open with a message, and the database keeps the 0 that
  // SetUp left.
  Fld_edit_key(21);
  EXPECT_EQ(edit_state.edit_mode, 1);
  EXPECT_EQ(std::string(edit_state.msg_line.text).find("That month has no such day"), 0u);
  EXPECT_EQ(Db_getval(syst_software_time), 0);
  // A seconds value 10 wide takes no edit.
  Field(TKN_TIME, 10, "12/14/2026", 0);
  Fld_edit_key(20);
  EXPECT_EQ(edit_state.edit_mode, 0);
}

TEST_F(EditText, BitMask) {
  char t[44];
  // The value 5 is bits 0 and 2, shown in the first and third cells. Five letters are too few for
  // eight cells, so cell numbers appear; with all eight letters given, the letters do.
  Onoff_str_text(t, 5, 8, "ABCDE");
  EXPECT_STREQ(t, "1-3-----");
  Onoff_str_text(t, 5, 8, "ABCDEFGH");
  EXPECT_STREQ(t, "A-C-----");
  Field(TKN_ONOFF_STR, 8, "1-3-----", 5);
  Keys({20, 24, 24, 23});
  EXPECT_EQ(edit_state.edit_val_buf.value, 1);  // Up on cell 2 clears bit 2
  EXPECT_STREQ(edit_state.edit_val_buf.text, "1-------");
  // Down on the same cell sets bit 2 again, 1 + 4 = 5; the next key 20 then closes the edit it had
  // opened.
  Keys({25});
  EXPECT_EQ(edit_state.edit_val_buf.value, 5);
  Keys({20});
  EXPECT_EQ(edit_state.edit_mode, 0);
}

TEST_F(EditText, TextCursorInsertAndMultiTap) {
  Field(TKN_STRING, 6, "ABC");
  Keys({20, 22});
  EXPECT_EQ(edit_state.text_edit.cursor, 3);
  // From cell 3 of 6 the cursor goes 4, 5, 0, 1. Insert then puts a blank at cell 1 and moves BC
  // right.
  Keys({24, 24, 24, 24, 177});  // wraps to cell 0, on to cell 1, Insert
  EXPECT_STREQ(edit_state.edit_val_buf.text, "A BC  ");
  // With the keypad open, key 2 steps through its letters and its digit.
  Field(TKN_STRING, 6, "");
  Keys({20, 15});
  EXPECT_EQ(edit_state.popup_list.kind, 3);
  std::string seen;
  // The key has four choices, so the fifth press returns to 'A'. The cursor must not advance
  // between presses, or cell 0 would stop changing.
  for (int i = 0; i < 5; i++) {
    Fld_edit_key('2');
    seen += edit_state.edit_val_buf.text[0];
  }
  EXPECT_EQ(seen, "ABC2A");
  Fld_edit_key(18);
  EXPECT_EQ(edit_state.edit_val_buf.text[0], 'a');
}

TEST_F(EditText, ChineseTextIsChosenInThePicker) {
  const uint8_t lang = sram_language;
  // With this language key 15 opens the paged character picker in place of the multi-tap letters.
  sram_language = 6;
  Field(TKN_STRING, 6, "");
  Keys({20, 15});
  ASSERT_EQ(edit_state.keypad_mode, 2);
  ASSERT_EQ(edit_state.popup_list.kind, 3);
  EXPECT_EQ(edit_state.popup_list.row, 4);
  EXPECT_EQ(edit_state.popup_list.width, 38);
  // Single bytes first, in byte order, then the double-byte characters.
  EXPECT_EQ(edit_state.keypad_codes[0], ' ');
  EXPECT_LT(edit_state.keypad_codes[0], edit_state.keypad_codes[1]);
  EXPECT_GT(edit_state.keypad_codes[edit_state.keypad_ncodes - 1], 0xFF);
  // Pages count from 0, and taking one off the count keeps an exactly full page from adding
  // another: PICKER_PAGE codes give page 0, one more gives page 1.
  EXPECT_EQ(edit_state.keypad_last_page, (edit_state.keypad_ncodes - 1) / PICKER_PAGE);
  // The blank under the cursor is at row 0, column 0: '1' chooses row 1 and
  // stands at the cursor, '2' then chooses column 2.
  Fld_edit_key('1');
  // A position of -1 marks a half-made choice: the row is known, the column is not.
  EXPECT_EQ(edit_state.keypad_pos, -1);
  EXPECT_EQ(edit_state.edit_val_buf.text[0], '1');
  Fld_edit_key('2');
  const int code = edit_state.keypad_codes[PICKER_COLS + 2];
  EXPECT_EQ(static_cast<uint8_t>(edit_state.edit_val_buf.text[0]), code);
  EXPECT_EQ(edit_state.text_edit.cursor, 0);
  // Down steps to the next column; PgDn to the same place on the next page.
  Fld_edit_key(25);
  EXPECT_EQ(static_cast<uint8_t>(edit_state.edit_val_buf.text[0]),
            edit_state.keypad_codes[PICKER_COLS + 3]);
  Fld_edit_key(18);
  const int next = edit_state.keypad_codes[PICKER_PAGE + PICKER_COLS + 3];
  // The two byte checks below hold only for a double-byte code, which is stored high byte first
  // and makes its cell 2 wide.
  ASSERT_GT(next, 0xFF);
  EXPECT_EQ(static_cast<uint8_t>(edit_state.edit_val_buf.text[0]), next >> 8);
  EXPECT_EQ(static_cast<uint8_t>(edit_state.edit_val_buf.text[1]), next & 0xFF);
  EXPECT_EQ(edit_state.text_edit.cell_width[0], 2);
  sram_language = lang;
}

TEST_F(EditText, PasteTakesWhatTheKeypadKnowsAndBeepsOtherwise) {
  Field(TKN_STRING, 6, "");
  Clipboard_copy_text("AB");
  // The counter runs on across calls, so the test compares differences.
  const int beeps = Beep_count();
  Fld_edit_key(163);
  EXPECT_STREQ(edit_state.edit_val_buf.text, "AB    ");
  EXPECT_EQ(Beep_count(), beeps);
  // The second paste continues at the cursor behind AB. '!' is dropped with one beep, and D still
  // goes in.
  Clipboard_copy_text("C!D");
  Fld_edit_key(163);
  EXPECT_STREQ(edit_state.edit_val_buf.text, "ABCD  ");
  EXPECT_EQ(Beep_count(), beeps + 1);
}

TEST_F(EditText, DigitSetSkipsSeparators) {
  Field(TKN_STRING, 15, "192.168.001.002", 0, 0, 1);
  Keys({50});  // first digit
  EXPECT_STREQ(edit_state.edit_val_buf.text, "292.168.001.002");
  // '.' brings the cursor to the dot at cell 3 without changing the text; one step right reaches
  // cell 4, where '5' turns 168 into 568.
  Keys({'.'});
  EXPECT_EQ(edit_state.text_edit.cursor, 3);
  Keys({24, 53});
  EXPECT_STREQ(edit_state.edit_val_buf.text, "292.568.001.002");
}

}  // namespace
