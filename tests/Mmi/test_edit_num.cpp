// The field editor's number editors, the commit and its dispatch.
#include <gtest/gtest.h>

#include <cstring>
#include <string>
#include <vector>

#include "Database/engine/db.h"
#include "Database/engine/dict.h"
#include "Database/engine/index_codes.h"
#include "Database/image/db_files.h"
#include "Database/pnums.h"
#include "Mmi/core/engine_reset.h"
#include "Mmi/core/fld_value.h"
#include "Mmi/core/screen_state.h"
#include "Mmi/edit/edit_state.h"
#include "Mmi/edit/fld_edit.h"
#include "Mmi/edit/screen_objects.h"
#include "Mmi/mmi_ids.h"
#include "Mmi/objects/moi.h"

namespace {

class EditNum : public ::testing::Test {
 protected:
  void SetUp() override {
    Init_moi_names();
    std::memset(db_image, 0, db_image_size);
    Db_raw_put(syst_mmiunits_pres, 1);
    Db_raw_put(syst_mmiunits_temp, 3);
    Reset_screen_state();
    f = v_fld{};
    edit_state.global_v_fld = &f;
  }
  void Int_field(int width, int32_t min, int32_t max, int32_t value, int token = TKN_INT) {
    f.token = static_cast<uint8_t>(token);
    f.width = static_cast<uint8_t>(width);
    edit_state.edit_val_buf = fld_val_rec{};
    edit_state.edit_val_buf.kind = KIND_INT;
    edit_state.edit_val_buf.min = min;
    edit_state.edit_val_buf.max = max;
    edit_state.edit_val_buf.value = value;
    End_fld_edit();
  }
  void Float_field(int width, int32_t min, float value) {
    f.token = TKN_FLOAT;
    f.width = static_cast<uint8_t>(width);
    edit_state.edit_val_buf = fld_val_rec{};
    edit_state.edit_val_buf.kind = KIND_FLOAT;
    edit_state.edit_val_buf.min = min;
    edit_state.edit_val_buf.max = FLD_MAX_PRESET;
    Set_fld_float(&edit_state.edit_val_buf, value);
    End_fld_edit();
  }
  // The texts shown after each key.
  std::vector<std::string> Type(std::initializer_list<int> keys) {
    std::vector<std::string> shown;
    for (int k : keys) {
      Fld_edit_key(k);
      shown.push_back(edit_state.edit_val_buf.text);
    }
    return shown;
  }
  v_fld f;
};

using Texts = std::vector<std::string>;

TEST_F(EditNum, IntegerTypingKeepsTheNewestDigitsWithinWidthAndLimits) {
  Int_field(3, 0, 9999, 0);
  EXPECT_EQ(Type({'1', '2', '3', '4'}), (Texts{"1", "12", "123", "234"}));
  EXPECT_EQ(edit_state.edit_val_buf.value, 234);
  EXPECT_EQ(edit_state.edit_mode, 1);
  // The lower limit is not enforced while typing; the upper drops the older digit.
  Int_field(2, 10, 50, 20);
  EXPECT_EQ(Type({'5', '7'}), (Texts{"5", "7"}));
  Int_field(2, 10, 50, 20);
  EXPECT_EQ(Type({'5', '0'}), (Texts{"5", "50"}));
  EXPECT_EQ(edit_state.edit_val_buf.value, 50);
}

TEST_F(EditNum, IntegerSignsBackspaceAndDelete) {
  struct {
    int32_t min, value;
    std::initializer_list<int> keys;
    const char* text;
    int32_t result;
  } cases[] = {
      {-100, 0, {'-', '5'}, "-5", -5}, {-100, 0, {'-', '5', 20}, "5", 5}, {-100, -7, {26}, "-0", 0},
      {0, 123, {176}, "0", 0},         {0, 123, {26}, "12", 12},
  };
  for (const auto& c : cases) {
    Int_field(4, c.min, 999, c.value);
    for (int k : c.keys) Fld_edit_key(k);
    EXPECT_STREQ(edit_state.edit_val_buf.text, c.text) << c.text;
    EXPECT_EQ(edit_state.edit_val_buf.value, c.result) << c.text;
  }
  // With a lower limit of 0 the sign keys are refused and start nothing.
  for (int k : {45, 43, 20}) {
    Int_field(4, 0, 999, 12);
    std::strcpy(edit_state.edit_val_buf.text, "12");
    Fld_edit_key(k);
    EXPECT_EQ(edit_state.edit_mode, 0) << k;
    EXPECT_STREQ(edit_state.edit_val_buf.text, "12");
  }
}

TEST_F(EditNum, ElevenWideMinimumTurnsIntoTheTopLimit) {
  Int_field(11, INT32_MIN, INT32_MAX, INT32_MIN);
  Fld_edit_key(26);  // Backspace: "-214748364"
  for (int k : {'8'}) Fld_edit_key(k);
  EXPECT_EQ(edit_state.edit_val_buf.value, INT32_MIN);
  Fld_edit_key(20);
  EXPECT_STREQ(edit_state.edit_val_buf.text, "2147483647");
  EXPECT_EQ(edit_state.edit_val_buf.value, INT32_MAX);
}

TEST_F(EditNum, MaskedFieldShowsStars) {
  Int_field(4, 0, 9999, 0, TKN_MASKED);
  EXPECT_EQ(Type({'4', '2'}), (Texts{"*", "**"}));
  EXPECT_EQ(edit_state.edit_val_buf.value, 42);
}

TEST_F(EditNum, WidthLimits) {
  struct {
    int n;
    int32_t lo, hi;
  } cases[] = {{0, 0, 0},
               {1, 0, 9},
               {2, -9, 99},
               {9, -99999999, 999999999},
               {10, -999999999, INT32_MAX},
               {11, INT32_MIN, INT32_MAX}};
  for (const auto& c : cases) {
    EXPECT_EQ(Width_min_limit(c.n, INT32_MIN), c.lo) << c.n;
    EXPECT_EQ(Width_max_limit(c.n, INT32_MAX), c.hi) << c.n;
  }
  EXPECT_EQ(Width_max_limit(3, 50), 50);
  EXPECT_EQ(Width_min_limit(3, -5), -5);
}

TEST_F(EditNum, OneDecimalTypesTenths) {
  Float_field(5, 0, 0.0f);
  EXPECT_EQ(Type({'1', '2', '5'}), (Texts{"0.1", "1.2", "12.5"}));
  EXPECT_FLOAT_EQ(Fld_float(edit_state.edit_val_buf), 12.5f);
  EXPECT_EQ(Edit_float_fld('.'), 0);
  EXPECT_STREQ(edit_state.edit_val_buf.text, "12.5");
  // Four digits of room: the fifth drops the oldest.
  EXPECT_EQ(Type({'9', '8'}), (Texts{"125.9", "259.8"}));
  // The value starts rounded half away from zero.
  struct {
    float start;
    const char* after_bksp;
  } cases[] = {{3.26f, "0.3"}, {-0.04f, "0.0"}, {-1.25f, "-0.1"}};
  for (const auto& c : cases) {
    Float_field(6, -32768, c.start);
    Fld_edit_key(26);
    EXPECT_STREQ(edit_state.edit_val_buf.text, c.after_bksp) << c.start;
  }
}

TEST_F(EditNum, IpAddressSpreadsAndJoins) {
  std::strcpy(edit_state.edit_val_buf.text, "10.1.2.3");
  Ip_addr_edit_hook(-1);
  EXPECT_STREQ(edit_state.edit_val_buf.text, "10 .1  .2  .3  ");
  std::strcpy(edit_state.edit_val_buf.text, "010.001.000.005");
  Ip_addr_edit_hook(1);
  EXPECT_STREQ(edit_state.edit_val_buf.text, "10.1.0.5       ");
  std::strcpy(edit_state.edit_val_buf.text, "   .   .   .   ");
  Ip_addr_edit_hook(1);
  EXPECT_STREQ(edit_state.edit_val_buf.text, "0.0.0.0        ");
}

TEST_F(EditNum, EnterCommitsThroughThePutFunction) {
  f.token = TKN_STRING;
  f.width = 15;
  f.pnum = syst_store_name;
  f.puf = PUF_Put_mmi_fld;
  edit_state.edit_val_buf = fld_val_rec{};
  std::strcpy(edit_state.edit_val_buf.text, "abc   ");
  edit_state.edit_mode = 1;
  bDbDirty = 0;
  Fld_edit_key(21);
  char t[20] = {};
  Db_gets(t, syst_store_name);
  EXPECT_STREQ(t, "abc");
  EXPECT_EQ(bDbDirty, 1);
  EXPECT_EQ(edit_state.edit_mode, 0);
  // Without an edit Enter stores nothing.
  std::strcpy(edit_state.edit_val_buf.text, "xyz");
  Fld_edit_key(21);
  Db_gets(t, syst_store_name);
  EXPECT_STREQ(t, "abc");
  // The clock's put leaves the database clean.
  f.puf = PUF_Set_system_time;
  bDbDirty = 0;
  edit_state.edit_mode = 1;
  Fld_edit_key(21);
  EXPECT_EQ(bDbDirty, 0);
}

TEST_F(EditNum, IntegerCommitStoresTheClampedValue) {
  f.token = TKN_INT;
  f.width = 3;
  f.pnum = syst_display_idle_timeout;
  f.puf = PUF_Put_mmi_fld;
  Int_field(3, 0, FLD_MAX_PRESET, 0);
  for (int k : {49, 50, 51, 52, 21}) Fld_edit_key(k);
  EXPECT_EQ(Db_getval(syst_display_idle_timeout), 234);
}

}  // namespace
