// The board-point address editor: digits read by the I/O type, the type
// keys and their message, the legacy module form and calculated points.
#include <gtest/gtest.h>

#include <cstring>
#include <string>

#include "Database/dimkinds.h"
#include "Database/engine/bp_addr.h"
#include "Database/engine/db.h"
#include "Database/engine/dict.h"
#include "Database/engine/index_codes.h"
#include "Database/pnums.h"
#include "Mmi/core/engine_reset.h"
#include "Mmi/core/fld_value.h"
#include "Mmi/core/msg_line.h"
#include "Mmi/core/screen_state.h"
#include "Mmi/edit/edit_bdpt.h"
#include "Mmi/edit/edit_list.h"
#include "Mmi/edit/edit_state.h"
#include "Mmi/edit/fld_edit.h"
#include "Mmi/edit/popup_list.h"
#include "Mmi/edit/screen_objects.h"
#include "Mmi/mmi_ids.h"
#include "Mmi/objects/moi.h"
#include "slib/phrase.h"

namespace {

constexpr int CTRL_RIGHT = 14;

class EditBdpt : public ::testing::Test {
 protected:
  void SetUp() override {
    Init_moi_names();
    std::memset(db_image, 0, db_image_size);
    Reset_screen_state();
    f = v_fld{};
    f.token = TKN_BDPT;
    f.row = 6;
    f.col = 20;
    f.width = 8;
    f.pnum = dbsy_digi_ro_bdpt_num;  // a relay output: no calculated points
    f.o = 1;
    f.puf = PUF_Put_mmi_fld;
    edit_state.global_v_fld = &f;
    Start(0);
  }
  void Start(int32_t code) {
    End_fld_edit();
    edit_state.popup_list.kind = 0;
    edit_state.edit_val_buf = fld_val_rec{};
    edit_state.edit_val_buf.kind = KIND_INT;
    edit_state.edit_val_buf.value = code;
  }
  void Type(const std::string& keys) {
    for (char c : keys) Fld_edit_key(static_cast<unsigned char>(c));
  }
  v_fld f;
};

struct digits_case {
  int iotyp;
  int legacy;
  const char* keys;  // typed after the type keys
  int type_keys[2];  // sent first (0 none)
  const char* text;
  bool valid;
  int iotyp_after;
};

TEST_F(EditBdpt, DigitsAreReadByTheIoType) {
  const digits_case cases[] = {
      {0, 0, "125", {0, 0}, "12-5", true, 0},
      {0, 0, "1254321", {0, 0}, "32-1", true, 0},  // the last three stay
      {0, 0, "120", {0, 0}, "01-2.", false, 20},   // a '0' after "12": node, board
      {20, 0, "1213", {0, 0}, "12-1.3", true, 20},
      {20, 0, "10", {0, 0}, "10- .", false, 20},
      {20, 0, "100", {0, 0}, "00-0.0", false, 20},  // a second '0' in a row clears
      {21, 0, "123", {0, 0}, "012:3", true, 21},
      {21, 0, "12345", {CTRL_RIGHT, 0}, "123:45", false, 21},  // five digits in the two-digit form
      {0, 0, "125", {3, 0}, "012:5", true, 21},                // F3 keeps the digits
      {0, 1, "2031", {0, 0}, "203-1", true, 0},                // module 2, node 3, point 1
      {0, 1, "7031", {0, 0}, "703-1", false, 0},               // module 7 does not exist
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.keys);
    Db_raw_put(dbsy_bp_iotyp, c.iotyp);
    Db_raw_put(bxio_legacy_iotype, c.legacy);
    Start(0);
    Fld_edit_key(c.keys[0]);  // the first digit starts the edit
    for (int k : c.type_keys)
      if (k) Fld_edit_key(k);
    Type(c.keys + 1);
    EXPECT_STREQ(edit_state.edit_val_buf.text, c.text);
    EXPECT_EQ(edit_state.edit_val_buf.value != 0, c.valid) << edit_state.edit_val_buf.value;
    EXPECT_EQ(Db_getval(dbsy_bp_iotyp), c.iotyp_after);
  }
  // The legacy address is the module's node byte with the point.
  Db_raw_put(bxio_legacy_iotype, 1);
  Db_raw_put(dbsy_bp_iotyp, 0);
  Start(0);
  Type("2031");
  bp_addr a{};
  ASSERT_TRUE(Db_bp_from_code(&a, PT_RO, edit_state.edit_val_buf.value));
  EXPECT_EQ(a.node, 16 + 3);
  EXPECT_EQ(a.point, 1);
}

TEST_F(EditBdpt, TheSwitchToAModuleAddressShowsTheTypesWithF2Highlighted) {
  Type("120");
  EXPECT_EQ(Db_getval(dbsy_bp_iotyp), 20);
  EXPECT_STREQ(edit_state.msg_line.text, "I/O:  F2=RivoCM  F3=Controller  F4=Pemvo");
  EXPECT_EQ(edit_state.msg_line.hl_col, 6);
  EXPECT_EQ(edit_state.msg_line.hl_len, 9);
  EXPECT_EQ(edit_state.msg_line.hl_attr, 15);
  // F4 goes back and moves the highlight onto its entry.
  Fld_edit_key(4);
  EXPECT_EQ(Db_getval(dbsy_bp_iotyp), 0);
  EXPECT_EQ(edit_state.msg_line.hl_col, 32);
  EXPECT_EQ(edit_state.msg_line.hl_len, 8);
  Fld_edit_key(3);
  EXPECT_EQ(edit_state.msg_line.hl_col, 17);
  EXPECT_EQ(edit_state.msg_line.hl_len, 13);
  EXPECT_EQ(edit_state.msg_line.timeout, -1);  // until the edit ends
}

TEST_F(EditBdpt, AStoredAddressResumesAsItsDigitsAndDeleteStoresZero) {
  f.pnum = rfsg_float_on_bdpt;  // an input that takes no calculated point here
  f.o = 0;
  bp_addr a{};
  ASSERT_TRUE(Db_bp_from_parts(&a, PT_SI, 12, 0, 5));
  Db_putval(a.code, rfsg_float_on_bdpt, 1);
  ASSERT_EQ(Db_getval(rfsg_float_on_bdpt, 1), a.code);
  Start(a.code);
  Fld_edit_key(26);  // Backspace: "12" is left
  EXPECT_STREQ(edit_state.edit_val_buf.text, "01-2");
  Type("7");
  EXPECT_STREQ(edit_state.edit_val_buf.text, "12-7");
  Fld_edit_key(176);
  Fld_edit_key(21);
  EXPECT_EQ(edit_state.edit_mode, 0);
  EXPECT_EQ(Db_getval(rfsg_float_on_bdpt, 1), 0);
  // A point not allocated is not edited at all.
  Start(BP_FREE);
  Fld_edit_key('1');
  EXPECT_EQ(edit_state.edit_mode, 0);
}

TEST_F(EditBdpt, ACalculatedPointIsChosenInAPopup) {
  f.pnum = rfzmx_suction_bdpt;  // pressure input: points of units 5
  Db_raw_put(cal_formula_units, 5, 3);
  Db_raw_put(cal_formula_units, 6, 4);  // other units
  Db_raw_put(cal_formula_units, 5, 7);
  Db_raw_put(cal_formula_units, 5, 9);
  Db_raw_put(dbsy_cal_bp_index, 12, 9);  // already on a board point
  Start(65007);
  Fld_edit_key(20);
  EXPECT_EQ(edit_state.bdpt_edit.calpt_mode, 1);
  ASSERT_EQ(edit_state.popup_list.kind, 1);
  ASSERT_EQ(edit_state.popup_list.count, 2);
  EXPECT_EQ(edit_state.popup_list.current, 1);
  EXPECT_STREQ(edit_state.popup_list.text[0], "Ca-03");
  EXPECT_STREQ(edit_state.edit_val_buf.text, "Ca-07");
  EXPECT_EQ(edit_state.popup_list.marker[1], '>');
  Fld_edit_key(25);  // wraps to the first
  EXPECT_EQ(edit_state.edit_val_buf.value, 65003);
  // Right runs the line's goto: the point's detail screen.
  EXPECT_EQ(Fld_edit_key(24), Find_screen_moi(110502));
  EXPECT_EQ(edit_state.cur_dim[DK_CALPT], 3);
  // +/- again: back to digits, the popup closes.
  Fld_edit_key(20);
  EXPECT_EQ(edit_state.bdpt_edit.calpt_mode, 0);
  EXPECT_EQ(edit_state.popup_list.kind, 0);
  // A digit as the first key drops the calculated point.
  Start(65007);
  Fld_edit_key('5');
  EXPECT_EQ(edit_state.bdpt_edit.calpt_mode, 0);
  EXPECT_EQ(edit_state.popup_list.kind, 0);
  EXPECT_NE(edit_state.edit_val_buf.value, 65007);
}

}  // namespace
