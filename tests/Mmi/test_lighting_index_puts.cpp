// Puts that store a chosen entry's index: lighting list lines, panel circuit
// zones and overrides by panel kind, user inputs; panel names and the
// lighting schedule count.
#include <string>

#include "Database/dimkinds.h"
#include "Mmi/act/lighting_index_puts.h"
#include "Mmi/draw/redraw.h"
#include "tests/Mmi/scr_fn_env.h"

namespace {

class LightingIndexPuts : public ScrFnTest {
 protected:
  void SetUp() override {
    ScrFnTest::SetUp();
    lcd_state.refresh_mode = 0;
  }
};

TEST_F(LightingIndexPuts, TheirIdsRunTheirOwnFunctions) {
  for (int id : {PUF_Set_lighting_zone, PUF_Set_lighting_zone_from_list, PUF_Save_lite_index,
                 PUF_Set_light_panel_override, PUF_Set_light_panel_name, PUF_Set_num_lite_scheds,
                 PUF_Save_user_index, PUF_Save_index})
    EXPECT_FALSE(Is_stand_in(id)) << id;
}

TEST_F(LightingIndexPuts, AZoneLineNamesTheZoneOfItsRowOnThePage) {
  const struct {
    int page, per_page, o, zone;
  } cases[] = {{3, 10, 4, 24}, {1, 15, 1, 1}, {2, 15, 15, 30}};
  for (const auto& c : cases) {
    Page(c.page, c.per_page);
    fld.o = static_cast<uint16_t>(c.o);
    edit_state.cur_dim[DK_LZ] = 0;
    Set_lighting_zone(0);
    EXPECT_EQ(edit_state.cur_dim[DK_LZ], c.zone) << c.page << " " << c.o;
  }
}

TEST_F(LightingIndexPuts, AZoneListLineTakesItsZoneFromTheList) {
  for (int r = 1; r <= 12; r++) Db_raw_put(list_arg1, 40 + r, r);
  Page(2, 5);
  fld.o = 3;  // row 8
  Set_lighting_zone_from_list(0);
  EXPECT_EQ(edit_state.cur_dim[DK_LZ], 48);
}

TEST_F(LightingIndexPuts, CircuitZonesAndOverridesGoToThePanelKindShown) {
  edit_state.cur_dim[DK_LP] = 2;
  edit_state.cur_dim[DK_CH] = 3;
  const struct {
    int kind;
    int32_t zone_pnum, ovr_pnum, panel;
  } cases[] = {{7, lite_powerlink_zone, lite_powerlink_ovr, 2},
               {5, lite_cutler_zone, lite_cutler_ovr, 3}};
  for (const auto& c : cases) {
    SCOPED_TRACE(c.kind);
    Db_raw_put(list_arg2, c.kind, 1);
    // Zone of circuit 14: row 4 of page 2, ten a page.
    Page(2, 10);
    fld.o = 4;
    edit_state.edit_val_buf.value = 6;
    lcd_state.refresh_mode = 0;
    Save_lite_index(0);
    EXPECT_EQ(Db_getval(c.zone_pnum, c.panel, 14), 6);
    EXPECT_EQ(lcd_state.refresh_mode, 4);
    // Override: the page counted from the list's own first page.
    Page(3, 10, 1);
    fld.o = 2;  // circuit 12
    edit_state.fld_val_buf.value = 1;
    lcd_state.refresh_mode = 0;
    Set_light_panel_override(0);
    EXPECT_EQ(Db_getval(c.ovr_pnum, c.panel, 12), 1);
    EXPECT_EQ(lcd_state.refresh_mode, 0);
  }
  // A row past the panel's 42 circuits changes nothing.
  Page(5, 10);
  fld.o = 5;
  edit_state.edit_val_buf.value = 9;
  Save_lite_index(0);
  for (int32_t r = 1; r <= 42; r++) EXPECT_NE(Db_getval(lite_cutler_zone, 3, r), 9) << r;
}

// The chosen index goes to the field's bnum with the context; on a generic
// device's line to the slot of the parameter listed at the line's row.
TEST_F(LightingIndexPuts, AnIndexGoesToTheFieldsBnumWithTheContext) {
  edit_state.cur_dim[DK_OCTL] = 3;
  edit_state.cur_dim[DK_SG] = 2;
  edit_state.cur_dim[DK_CT] = 4;
  Db_raw_put(octl_generic_num_param_list, 7, 3);  // row 3 lists parameter slot 7
  const struct {
    int32_t bnum, o, value;
    int32_t pnum, i1, i2;  // where it lands (0: nowhere)
  } cases[] = {
      {octl_generic_value, 3, 12, octl_generic_value, 3, 7},
      {rfct_alarm_override_oi_bpidx, 1, 9, rfct_alarm_override_oi_bpidx, 2, 4},
      {0, 1, 5, 0, 0, 0},
  };
  for (const auto& c : cases) {
    fld.bnum = c.bnum;
    fld.o = c.o;
    edit_state.fld_val_buf.value = c.value;
    lcd_state.refresh_mode = 0;
    Call_put_func(PUF_Save_index);
    if (c.pnum) {
      EXPECT_EQ(Db_getval(c.pnum, c.i1, c.i2), c.value) << c.bnum;
      EXPECT_EQ(lcd_state.refresh_mode, 4) << c.bnum;
    } else {
      EXPECT_EQ(lcd_state.refresh_mode, 0);
    }
  }
}

TEST_F(LightingIndexPuts, NoLightingSchedulesIsRefused) {
  fld.pnum = lite_num_of_scheds;
  edit_state.cur_dim[DK_LZ] = 2;
  edit_state.fld_val_buf.kind = KIND_INT;
  Db_raw_put(lite_num_of_scheds, 3, 2);
  edit_state.fld_val_buf.value = 0;
  Set_num_lite_scheds(0);
  EXPECT_EQ(Db_getval(lite_num_of_scheds, 2), 3);
  EXPECT_EQ(lcd_state.refresh_mode, 4);
  edit_state.fld_val_buf.value = 5;
  Set_num_lite_scheds(0);
  EXPECT_EQ(Db_getval(lite_num_of_scheds, 2), 5);
}

TEST_F(LightingIndexPuts, AUserInputStoresThePointChosen) {
  fld.o = 4;
  edit_state.fld_val_buf.value = 3;
  Save_user_index(0);
  EXPECT_EQ(Db_getval(mis_ucs_bp_index, 4), 3);
  EXPECT_EQ(lcd_state.refresh_mode, 4);
}

TEST_F(LightingIndexPuts, APanelNameGoesToTheBoardPointOfItsLine) {
  Db_raw_put(list_mmi_bp, 2, 1);
  Db_raw_put(list_mmi_bp, 9, 2);
  Db_raw_put(list_mmi_bp, 12, 3);
  fld.o = 2;
  std::snprintf(edit_state.fld_val_buf.text, sizeof edit_state.fld_val_buf.text, "Sales floor");
  Set_light_panel_name(0);
  char name[32] = "";
  Db_gets(name, octl_name, IDX_BPINDEX, 12);
  EXPECT_STREQ(name, "Sales floor");
}

}  // namespace
