// Field values: the dispatchers' id ranges, formatting by token type,
// justification into the field width, paging and the generic getters.
#include <gtest/gtest.h>

#include <cstring>
#include <string>

#include "Database/engine/dict.h"
#include "Database/engine/index_codes.h"
#include "Database/pnums.h"
#include "Mmi/core/engine_reset.h"
#include "Mmi/core/fld_value.h"
#include "Mmi/core/screen_state.h"
#include "Mmi/edit/edit_state.h"
#include "Mmi/edit/screen_objects.h"
#include "Mmi/mmi_ids.h"
#include "Mmi/objects/moi.h"
#include "slib/phrase.h"

namespace {

// Checks how a field's stored value becomes the kind, limits and text that a screen shows, and how
// the dispatchers treat ids outside their own range. The fixture clears the database image, resets
// the screen state and publishes its own field through edit_state.global_v_fld. Tests shape that
// field, call a getter and read the result from edit_state.fld_val_buf, which they all share.
class FldValue : public ::testing::Test {
 protected:
  void SetUp() override {
    Init_moi_names();
    std::memset(db_image, 0, db_image_size);
    // The unit settings must follow the memset, which would wipe them.
    Db_raw_put(syst_mmiunits_pres, 1);
    Db_raw_put(syst_mmiunits_temp, 3);
    Reset_screen_state();
    f = v_fld{};
    f.width = 10;
    edit_state.global_v_fld = &f;
  }
  std::string Shown(int token, int32_t value, int width = 10, int justify = 0) {
    f.token = static_cast<uint8_t>(token);
    f.width = static_cast<uint8_t>(width);
    f.justify = static_cast<uint8_t>(justify);
    // The token and width must be set before this call, and the value after it, since the getter
    // fills the buffer itself.
    Call_get_func(0);
    edit_state.fld_val_buf.value = value;
    Format_fld_value();
    return edit_state.fld_val_buf.text;
  }
  v_fld f;
};

// Visibility falls back to true, whereas the key and put dispatchers answer false for an id that
// is not theirs.
TEST_F(FldValue, ConditionsOutsideTheirRangeCountAsVisible) {
  EXPECT_TRUE(Call_vis_func(0));
  EXPECT_TRUE(Call_vis_func(VIF_yes_func));
  EXPECT_FALSE(Call_vis_func(VIF_no_func));
  EXPECT_TRUE(Call_vis_func(GEF_Get_mmi_fld));  // a value function is no condition
  EXPECT_FALSE(Call_key_func(GEF_Get_mmi_fld, 21));
  EXPECT_FALSE(Call_put_func(0));
}

TEST_F(FldValue, FormatsByTokenType) {
  // A duration is split by decimal digits, not divided by 60: 130 becomes 01:30 and -90 becomes
  // 00:90. Masked text has four stars for both 1234 and -12, so it gives away neither length nor
  // sign.
  struct {
    int token;
    int32_t value;
    const char* text;
  } cases[] = {
      {TKN_DURATION, -90, "-00:90"}, {TKN_DURATION, 130, "+01:30"}, {TKN_MASKED, 1234, "****"},
      {TKN_MASKED, -12, "****"},     {TKN_INT, -42, "-42"},
  };
  for (const auto& c : cases) EXPECT_EQ(Shown(c.token, c.value), c.text) << c.token;
  f.token = TKN_FLOAT;
  Call_get_func(0);
  // 12.25 is exact in binary, a true tie at one decimal, and goes to the even digit: 12.2.
  Set_fld_float(&edit_state.fld_val_buf, 12.25f);
  Format_fld_value();
  EXPECT_STREQ(edit_state.fld_val_buf.text, "12.2");
}

TEST_F(FldValue, StringFieldShowsItsPhraseOnlyWithoutGetFunction) {
  f.token = TKN_STRING;
  f.phrase = 1234;
  f.width = 40;
  Call_get_func(0);
  EXPECT_STREQ(edit_state.fld_val_buf.text, Get_phrase(1234));
  // The phrase is still set, so the empty text proves it is no fallback once a get function is
  // named.
  f.pnum = syst_main_screen;
  Call_get_func(GEF_Get_mmi_fld);
  EXPECT_STREQ(edit_state.fld_val_buf.text, "");
}

TEST_F(FldValue, JustifiesIntoTheWidth) {
  // One trailing blank is dropped before placing, so "Abc" with two blanks keeps one at code 2.
  // Code 7 puts the colon right after the text and cuts the text to make room; code 5 puts it in
  // the last column. Width 0 counts as 1.
  struct {
    const char* text;
    int code, width;
    const char* out;
  } cases[] = {
      {"Abc ", 2, 6, "   Abc"},   {"Abc ", 7, 6, "Abc:  "}, {"Abc ", 6, 6, "Abc..?"},
      {"Abc ", 0, 6, "Abc   "},   {"Abc", 1, 7, "  Abc  "}, {"Abcdefgh", 7, 6, "Abcde:"},
      {"Abcdefgh", 0, 4, "Abcd"}, {"Ab", 5, 4, "Ab :"},     {"Abc", 0, 0, "A"},
      {"Abc  ", 2, 5, " Abc "},
  };
  for (const auto& c : cases) {
    char dst[48];
    Justify_fld_text(dst, c.text, c.code, c.width);
    EXPECT_STREQ(dst, c.out) << c.text << " code " << c.code;
  }
  char wide[48];
  // Width 99 is held to 40 characters, which with the terminator fit the 48-byte buffer.
  Justify_fld_text(wide, std::string(60, 'x').c_str(), 0, 99);
  EXPECT_EQ(strlen(wide), 40u);
}

TEST_F(FldValue, PageIndexResetsAnOffsetBeyondThePage) {
  // The index is page number less 1 less offset. Here that is -1, so both index and offset become
  // 0; page 4 with offset 1 gives 2, and field 2 at five a page is row 2 * 5 + 2 = 12.
  screen_state.page_num = 1;
  screen_state.page_offset = 3;
  EXPECT_EQ(Get_page_index(), 0);
  EXPECT_EQ(screen_state.page_offset, 0);
  screen_state.page_num = 4;
  screen_state.page_offset = 1;
  EXPECT_EQ(Get_page_index(), 2);
  f.o = 2;
  screen_state.flds_per_page = 5;
  EXPECT_EQ(Fld_row(), 12);
  f.o = 0;
  EXPECT_EQ(Fld_row(), 0);  // the context's own index
}

TEST_F(FldValue, FloatAsIntRoundsHalfAwayFromZero) {
  f.pnum = rfsg_current_capacity;
  // The raw value is in tenths: 125 is 12.5 and shows 13, 124 shows 12.
  for (auto [raw, shown] : {std::pair{125, 13}, {-125, -13}, {124, 12}}) {
    Db_raw_put(rfsg_current_capacity, raw);
    Call_get_func(GEF_Get_float_as_int);
    EXPECT_EQ(edit_state.fld_val_buf.kind, KIND_INT);
    EXPECT_EQ(edit_state.fld_val_buf.value, shown) << raw;
  }
  // The limit is scaled and rounded like the value: 2147483647 / 10 goes up to 214748365.
  EXPECT_EQ(edit_state.fld_val_buf.max, 214748365);
}

TEST_F(FldValue, GenericGetterConvertsToDisplayUnits) {
  f.pnum = rfsg_current_capacity;
  f.token = TKN_FLOAT;
  Db_raw_put(rfsg_current_capacity, 125);
  Call_get_func(GEF_Get_mmi_fld);
  EXPECT_EQ(edit_state.fld_val_buf.kind, KIND_FLOAT);
  EXPECT_STREQ(edit_state.fld_val_buf.text, "12.5");
  // The same field and buffer now serve a plain number: the kind must turn back to integer, and 7
  // is shown unscaled.
  f.pnum = syst_main_screen;
  f.token = TKN_INT;
  Db_raw_put(syst_main_screen, 7);
  Call_get_func(GEF_Get_mmi_fld);
  EXPECT_EQ(edit_state.fld_val_buf.kind, KIND_INT);
  EXPECT_STREQ(edit_state.fld_val_buf.text, "7");
  EXPECT_EQ(edit_state.fld_val_buf.min, 0);
}

}  // namespace
