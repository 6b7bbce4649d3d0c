// The list choice editors and the popup list's geometry and drawing.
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
#include "Mmi/edit/edit_list.h"
#include "Mmi/edit/edit_state.h"
#include "Mmi/edit/fld_edit.h"
#include "Mmi/edit/popup_list.h"
#include "Mmi/edit/screen_objects.h"
#include "Mmi/mmi_ids.h"
#include "Mmi/objects/moi.h"
#include "slib/phrase.h"

namespace {

// Drives the list choice editor with key codes through Fld_edit_key, and checks the popup's
// placement by calling Popup_list_geometry on its own records. The field f is an Off/On list
// stored in syst_enter_nav. Keys change only the copy in edit_val_buf until a commit writes it to
// the database, so the tests load that copy by hand, as no screen is drawn. Since edit_state and
// the database image are global, SetUp clears both and ends an edit left open by an earlier test.
class EditList : public ::testing::Test {
 protected:
  void SetUp() override {
    Init_moi_names();
    std::memset(db_image, 0, db_image_size);
    Reset_screen_state();
    f = v_fld{};
    f.token = TKN_LIST;
    f.row = 5;
    f.col = 10;
    f.width = 8;
    f.pnum = syst_enter_nav;
    f.puf = PUF_Put_mmi_fld;
    f.phrase = LIS_ENTER_NAV;
    edit_state.global_v_fld = &f;
    End_fld_edit();
    edit_state.edit_val_buf = fld_val_rec{};
    edit_state.edit_val_buf.kind = KIND_INT;
  }
  v_fld f;
};

TEST_F(EditList, DeleteCommitsTheOffChoiceAtOnce) {
  Db_putval(1, syst_enter_nav);
  edit_state.edit_val_buf.value = 1;
  Fld_edit_key(176);
  EXPECT_EQ(Db_getval(syst_enter_nav), 0);
  EXPECT_EQ(edit_state.edit_mode, 0);
  // '1' finds no insert choice: nothing happens.
  Db_putval(1, syst_enter_nav);
  // Delete has left the off choice in the copy, so both the database and the copy go back to 1
  // before the next key.
  edit_state.edit_val_buf.value = 1;
  Fld_edit_key('1');
  EXPECT_EQ(Db_getval(syst_enter_nav), 1);
  EXPECT_EQ(edit_state.popup_list.kind, 0);
}

TEST_F(EditList, ArrowsWrapAndThePlusMinusKeyTwiceStoresNothing) {
  Db_putval(0, syst_enter_nav);
  Fld_edit_key(20);
  EXPECT_EQ(edit_state.edit_mode, 1);
  EXPECT_EQ(edit_state.popup_list.kind, 1);
  EXPECT_EQ(edit_state.popup_list.count, 2);
  EXPECT_STREQ(edit_state.edit_val_buf.text, Get_phrase(FPH_Off));
  Fld_edit_key(25);
  EXPECT_EQ(edit_state.edit_val_buf.value, 1);
  Fld_edit_key(25);  // past the last: the first
  EXPECT_EQ(edit_state.edit_val_buf.value, 0);
  Fld_edit_key(23);  // before the first: the last
  EXPECT_EQ(edit_state.edit_val_buf.value, 1);
  EXPECT_STREQ(edit_state.edit_val_buf.text, Get_phrase(FPH_On));
  // The copy holds 1 at this point, yet the database still reads 0 afterwards: the second press
  // ends the edit without a commit.
  Fld_edit_key(20);
  EXPECT_EQ(edit_state.edit_mode, 0);
  EXPECT_EQ(Db_getval(syst_enter_nav), 0);
  // The next draw closes the popup and takes a fresh copy; Enter commits.
  edit_state.popup_list.kind = 0;
  edit_state.edit_val_buf.value = 0;
  Fld_edit_key(20);
  Fld_edit_key(25);
  Fld_edit_key(21);
  EXPECT_EQ(Db_getval(syst_enter_nav), 1);
}

TEST_F(EditList, AnalogSensorListOffersTheUserConversions) {
  f.phrase = LIS_ANALOG_SENSOR;
  f.width = 16;
  Db_putval(2, mis_conv_count);
  Db_puts("Flow", mis_conv_name, 2);
  edit_state.edit_val_buf.value = 1;
  Fld_edit_key(20);
  // Starting from value 1, 49 presses reach 50, the second user conversion and the last entry; one
  // more press wraps to 1.
  for (int i = 0; i < 49; i++) Fld_edit_key(25);
  EXPECT_EQ(edit_state.edit_val_buf.value, 50);
  EXPECT_STREQ(edit_state.edit_val_buf.text, "Flow");
  EXPECT_NE(
      std::string(edit_state.popup_list.help_text[edit_state.popup_list.current]).find("Flow"),
      std::string::npos);
  Fld_edit_key(25);
  EXPECT_EQ(edit_state.edit_val_buf.value, 1);
}

TEST_F(EditList, GeometryKeepsTheCurrentItemBesideTheField) {
  // The first shown row plus the current item's place in the window gives the field's row. With 30
  // entries and 25 current, the window holds items 21 to 29 from row 1, so item 25 is at row 1 + 4
  // = 5. With 40 entries and the first current at row 20, only three lines are shown and the rest
  // are marked as below.
  struct {
    int row, total, current, first, shown_row, count;
    bool above, below;
  } cases[] = {
      {5, 30, 25, 21, 1, 9, true, false},  // upper limit row 1
      {5, 3, 1, 0, 4, 3, false, false},
      {20, 40, 0, 0, 20, 3, false, true},
  };
  for (const auto& c : cases) {
    popup_list_rec p{};
    Popup_list_geometry(&p, 10, c.row, 8, c.total, c.current, 0);
    EXPECT_EQ(p.kind, 1);
    EXPECT_EQ(p.item[0], c.first) << c.total;
    EXPECT_EQ(p.row, c.shown_row) << c.total;
    EXPECT_EQ(p.count, c.count) << c.total;
    EXPECT_EQ(p.more_above, c.above) << c.total;
    EXPECT_EQ(p.more_below, c.below) << c.total;
    EXPECT_EQ(p.item[p.current], c.current);
  }
  popup_list_rec p{};
  p.kind = 1;
  Popup_list_geometry(&p, 36, 5, 8, 3, 0, 0);
  EXPECT_EQ(p.col, 32);  // moved left to fit
  // Items count from 0, so 3 is one past the end of a three-entry list. The record was open from
  // the call before, so the call itself has to close it.
  Popup_list_geometry(&p, 10, 5, 8, 3, 3, 0);
  EXPECT_EQ(p.kind, 0);  // current outside the list
  Popup_list_geometry(&p, 10, 5, 2, 3, 1, 0);
  EXPECT_EQ(p.frame_kind, 0);
}

}  // namespace
