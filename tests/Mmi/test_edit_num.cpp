// The field editor's number editors, the commit and its dispatch.
#include <gtest/gtest.h>

#include <cstring>
#include <string>
#include <vector>

#include "Database/engine/db.h"
#include "Database/engine/dict.h"
#include "Database/engine/index_codes.h"
#include "Database/engine/put_origin.h"
#include "Database/hooks/hooks.h"
#include "Database/image/db_files.h"
#include "Database/pnums.h"
#include "Mmi/core/engine_reset.h"
#include "Mmi/core/fld_value.h"
#include "Mmi/core/screen_state.h"
#include "Mmi/edit/edit_state.h"
#include "Mmi/edit/fld_edit.h"
#include "Mmi/edit/msg_show.h"
#include "Mmi/edit/screen_objects.h"
#include "Mmi/mmi_ids.h"
#include "Mmi/objects/moi.h"
#include "slib/phrase.h"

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

// A field that stores into its own parameter and whose value function gives
// no upper limit is typed within the parameter's range, in the display's
// units; a typed value the limits change says them on the message line.
TEST_F(EditNum, AFieldWithoutLimitsIsTypedWithinItsParametersRange) {
  struct {
    int32_t pnum;
    int puf;
    bool tenths;
    int unit_temp;
    std::initializer_list<int> keys;
    Texts shown;
    const char* msg;  // the message line after the keys ("" none)
  } cases[] = {
      // 0..60: "80" keeps its newest digit, as typing past a limit does.
      {hvht_predelay_interval,
       PUF_Put_mmi_fld,
       false,
       3,
       {'8', '0', '0'},
       {"8", "0", "0"},
       "Limits 0..60"},
      {hvht_predelay_interval, PUF_Save_and_force, false, 3, {'4', '5'}, {"4", "45"}, ""},
      // A first digit above a one-digit limit is dropped too: the line says why.
      {hvcl_num_of_cool_stages, PUF_Put_mmi_fld, false, 3, {'9'}, {"0"}, "Limits 0..6"},
      // A put of its own: only the field's width holds the typing.
      {hvht_predelay_interval,
       PUF_Put_analog_offset,
       false,
       3,
       {'8', '0', '0'},
       {"8", "80", "800"},
       ""},
      // -99.0..150.0 in tenths: 160.0 keeps its newest digits.
      {rfct_target_temp,
       PUF_Put_mmi_fld,
       true,
       3,
       {'1', '6', '0', '0'},
       {"0.1", "1.6", "16.0", "60.0"},
       "Limits -99.0..150.0"},
      // 0..100.0 degrees F is -17.8..37.8 degrees C.
      {rail_dew_spoint,
       PUF_Put_mmi_fld,
       true,
       4,
       {'3', '7', '9'},
       {"0.3", "3.7", "7.9"},
       "Limits -17.8..37.8"},
  };
  for (const auto& c : cases) {
    Db_raw_put(syst_mmiunits_temp, c.unit_temp);
    Set_msg_timeout(0);
    f.pnum = static_cast<uint16_t>(c.pnum);
    f.puf = static_cast<uint16_t>(c.puf);
    if (c.tenths) Float_field(6, FLD_MIN_PRESET, 0.0f);
    else Int_field(5, 0, FLD_MAX_PRESET, 0);
    EXPECT_EQ(Type(c.keys), c.shown) << c.pnum;
    EXPECT_EQ(std::string(edit_state.msg_line.text).substr(0, strlen(c.msg)), c.msg) << c.pnum;
    if (!*c.msg) {
      EXPECT_EQ(edit_state.msg_line.text[0], '\0') << c.pnum;
    }
    End_fld_edit();
    EXPECT_EQ(edit_state.msg_line.text[0], '\0') << "the limits stay until the edit ends";
  }
}

// Enter stores a value within the field's limits or the parameter's default;
// a value below a lower limit above zero (typing does not hold to one) is
// refused with the limits on the message line, and nothing is stored.
TEST_F(EditNum, EnterRefusesAValueBelowTheLowerLimit) {
  f.puf = PUF_Put_mmi_fld;
  struct {
    int32_t pnum;
    std::initializer_list<int> digits;
    int32_t stored;
    const char* msg;
  } cases[] = {
      {dlim_restart_under_pct, {'5'}, 80, "Refused: outside 10..100"},
      {dlim_restart_under_pct, {'4', '5'}, 45, ""},
      {comm_uart_baud, {'3'}, 7, "Refused: outside 6..7"},
      {comm_uart_baud, {'0'}, 0, ""},  // the default, which the database takes
  };
  for (const auto& c : cases) {
    Db_raw_put(dlim_restart_under_pct, 80);
    Db_raw_put(dlim_shed_over_pct, 90);
    Db_raw_put(comm_uart_baud, 7);
    Set_msg_timeout(0);
    f.pnum = static_cast<uint16_t>(c.pnum);
    Int_field(4, 0, FLD_MAX_PRESET, Db_getval(c.pnum));
    Type(c.digits);
    Fld_edit_key(21);
    EXPECT_EQ(Db_getval(c.pnum), c.stored) << c.pnum;
    EXPECT_EQ(edit_state.edit_mode, 0);
    EXPECT_EQ(edit_state.edit_refused, *c.msg != '\0') << c.pnum;
    EXPECT_EQ(std::string(edit_state.msg_line.text).substr(0, strlen(c.msg)), c.msg) << c.pnum;
  }
}

// A put the database refuses says why: the rule of a hook, or the range of
// the parameter for a value outside it that the field's own limits let by.
TEST_F(EditNum, ARefusedPutSaysWhyOnTheMessageLine) {
  f.puf = PUF_Put_mmi_fld;
  struct {
    int32_t pnum;
    int32_t max;  // the value function's upper limit
    std::initializer_list<int> digits;
    const char* msg;
  } cases[] = {
      {dlim_shed_over_pct, FLD_MAX_PRESET, {'5', '0'}, "Refused: shed must be above restore"},
      {dlim_restart_under_pct, FLD_MAX_PRESET, {'9', '5'}, "Refused: restore must be below shed"},
      {dlim_restart_under_pct, 999, {'2', '0', '0'}, "Refused: outside 10..100"},
  };
  for (const auto& c : cases) {
    Db_raw_put(dlim_restart_under_pct, 80);
    Db_raw_put(dlim_shed_over_pct, 90);
    Set_msg_timeout(0);
    f.pnum = static_cast<uint16_t>(c.pnum);
    Int_field(4, 0, c.max, Db_getval(c.pnum));
    Type(c.digits);
    Fld_edit_key(21);
    EXPECT_EQ(Db_getval(dlim_restart_under_pct), 80) << c.msg;
    EXPECT_EQ(Db_getval(dlim_shed_over_pct), 90) << c.msg;
    EXPECT_TRUE(edit_state.edit_refused) << c.msg;
    EXPECT_STREQ(std::string(edit_state.msg_line.text).substr(0, strlen(c.msg)).c_str(), c.msg);
  }
}

// The puts of an edit by keys are the user's: a reminder the database gives
// the user who made a change reaches the panel.
TEST_F(EditNum, AnEditByKeysIsTheUsersEdit) {
  std::vector<int> boxes;
  static std::vector<int>* shown;
  shown = &boxes;
  const hook_links saved = hook_link;
  hook_link.show_box = [](int phrase) { shown->push_back(phrase); };
  f.pnum = syst_hol_config;
  f.puf = PUF_Put_mmi_fld;
  f.o = 2;  // holiday 2
  Int_field(1, 0, FLD_MAX_PRESET, 0);
  Type({'1'});
  Fld_edit_key(21);
  hook_link = saved;
  EXPECT_EQ(Db_getval(syst_hol_config, 2), 1);
  EXPECT_EQ(boxes.size(), 1u);
  EXPECT_EQ(db_put_origin.kind, ORIGIN_PROGRAM) << "the program's own puts after it";
}

// What a put said stays until the next put: one that says nothing clears it,
// one that says it again keeps it.
TEST_F(EditNum, APutsMessageLastsUntilTheNextPut) {
  auto Put_saying = [](const char* text) {
    const refusal_watch w = Watch_refusals();
    if (text) Show_msg(text);
    Show_watched_refusal(w);
    std::string t = edit_state.msg_line.text;
    return t.erase(t.find_last_not_of(' ') + 1);
  };
  EXPECT_EQ(Put_saying("Operation Failed"), "Operation Failed");
  EXPECT_EQ(Put_saying("Operation Failed"), "Operation Failed");
  EXPECT_EQ(Put_saying(nullptr), "");
  // A message that no put gave stays.
  Show_msg("Wait...");
  EXPECT_EQ(Put_saying(nullptr), "Wait...");
}

}  // namespace
