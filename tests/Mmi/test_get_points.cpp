// Point values of the list and service rows, node addresses and names of
// list rows, and the board-point conditions of the service screens.
#include <cstring>

#include "Database/dimkinds.h"
#include "Database/engine/bp_addr.h"
#include "Database/engine/units_display.h"
#include "tests/Mmi/scr_fn_env.h"

namespace {

// Exercises screen field functions and visibility conditions by id, against point values written
// straight into the database. A test usually ties a board point to a list row or parameter, picks
// the row with fld.o, then calls Get or Vis and checks the text, the number left in
// edit_state.fld_val_buf or a change to fld. Since fld, edit_state and the database carry over
// between calls within a test, the order of the writes matters.
class PointRows : public ScrFnTest {
 protected:
  // The defaults cover the whole index of types 0 to 16, so a board point stays unallocated until
  // the test places it.
  void SetUp() override {
    ScrFnTest::SetUp();
    for (int t = 0; t <= 16; t++) Db_putdefault(bptype_defs[t].pnum[0], IDX_BPINDEX, IDX_ALL);
  }
  // Writes both directions of the mapping, which must agree: Board_point(1, 4, 3, 1) stores 200 +
  // 100 + 3 = 303 at board point 4, and 4 under 3, 1. Codes stay distinct only while n is below
  // 100.
  static void Board_point(int t, int bp, int n, int p) {
    Db_raw_put(bptype_defs[t].pnum[0], 200 + 100 * p + n, bp);
    Db_raw_put(bptype_defs[t].pnum[4], bp, n, p);
  }
  // Row element r of list_mmi_bp (element 0 is the count).
  static void Listed(int r, int bp) { Db_raw_put(list_mmi_bp, bp, r + 1); }
  // A sensor type whose values are shown in units code u.
  static int Type_with_units(int bp, int u) {
    // Each candidate type is really written to the point before its units are looked up, so on
    // success the matching type is already in place and the caller writes nothing more. A result
    // of 0 means no match and leaves type 48 behind, hence the ASSERT_NE in the callers.
    for (int t = 1; t <= 48; t++) {
      Db_raw_put(anlg_value_type, t, bp);
      if (Db_units_of(nullptr, anlg_current_value, IDX_BPINDEX, bp) == u) return t;
    }
    return 0;
  }
};

TEST_F(PointRows, DigitalListValueByOverride) {
  Board_point(1, 4, 3, 1);
  Listed(1, 4);
  fld.o = 1;
  fld.bnum = 1;
  struct {
    int value, override_status, rco, bxi, legacy;
    const char* text;
  } cases[] = {
      {1, 2, 0, 0, 0, "On   M"}, {0, 0, 0, 0, 0, "Off   "}, {1, 1, 0, 0, 0, "On   L"},
      {0, 3, 0, 0, 0, "Off  S"}, {1, 0, 6, 0, 0, "On   R"}, {0, 0, 7, 0, 0, "Off  R"},
      {1, 2, 0, 5, 1, "Remote"}, {1, 2, 0, 5, 0, "On   M"},
  };
  // Every pass rewrites all five inputs, so no case inherits an override from the one before. The
  // last two cases differ only in the legacy flag, which alone turns "On   M" into "Remote".
  for (auto& c : cases) {
    Db_raw_put(digi_current_value, c.value, 4);
    Db_raw_put(digi_override_status, c.override_status, 4);
    Db_raw_put(digi_rco_ro_override_status, c.rco, 4);
    Db_raw_put(digi_bxi_ro_override_status, c.bxi, 4);
    Db_raw_put(bxio_legacy_iotype, c.legacy);
    EXPECT_EQ(Get(GEF_Get_M_digital_value), c.text) << c.value << "/" << c.override_status;
  }
  Listed(1, 9);  // free
  EXPECT_EQ(Get(GEF_Get_M_digital_value), "*    ");
}

TEST_F(PointRows, AnalogListValuePpmAndUnallocated) {
  Board_point(2, 5, 3, 2);
  Listed(1, 5);
  fld.o = 1;
  fld.bnum = 2;
  ASSERT_NE(Type_with_units(5, 6), 0);
  Db_raw_put(anlg_current_value, 123, 5);  // 12.3 ppm
  EXPECT_EQ(Get(GEF_Get_M_analog_value), "  123ppm  ");
  Db_raw_put(anlg_override_status, 2, 5);
  EXPECT_EQ(Get(GEF_Get_M_analog_value), "  123ppm M");  // shorter than 9: a blank first
  // The override stays on point 5; the row now names point 6, which was never placed, so neither
  // value nor override mark shows.
  Listed(1, 6);
  EXPECT_EQ(Get(GEF_Get_M_analog_value), "*      ");
}

TEST_F(PointRows, ServiceRowAnalogValueUnitsAndLightLevels) {
  Board_point(2, 5, 3, 2);
  Db_raw_put(list_bpindex, 5, 2);  // row 0 of the service list
  fld.o = 1;
  fld.bnum = 1;
  ASSERT_NE(Type_with_units(5, 6), 0);
  Db_raw_put(anlg_current_value, 412, 5);
  EXPECT_EQ(Get(GEF_Get_analog_value), "412ppm");
  // Replaces the type found above. The stored 505 is in tenths and prints as 50.5, while
  // lite_photo_display_type picks the suffix: 0 gives %, 1 gives fc.
  Db_raw_put(anlg_value_type, 13, 5);
  Db_raw_put(anlg_current_value, 505, 5);
  Db_raw_put(lite_photo_display_type, 0);
  EXPECT_EQ(Get(GEF_Get_analog_value), " 50.5%");
  Db_raw_put(lite_photo_display_type, 1);
  EXPECT_EQ(Get(GEF_Get_analog_value), " 50.5fc");
}

TEST_F(PointRows, ServiceRowRelayOverridesAndCursor) {
  Board_point(1, 4, 3, 1);
  Db_raw_put(list_count, 1);
  Db_raw_put(list_bpindex, 4, 2);
  fld.o = 1;
  fld.bnum = 1;
  fld.N = 1;
  Db_raw_put(bxio_legacy_iotype, 1);
  Db_raw_put(digi_override_status, 2, 4);
  Db_raw_put(digi_bxi_ro_override_status, 5, 4);
  EXPECT_EQ(Get(GEF_Get_digital_auto_man), "Remote");
  EXPECT_EQ(fld.N, 0);
  // The remote case has just cleared fld.N, so it must be set again to show that a local override
  // leaves it alone. The status 5 written above is still there; only the legacy flag changes the
  // outcome.
  fld.N = 1;
  Db_raw_put(bxio_legacy_iotype, 0);
  Db_raw_put(digi_override_status, 1, 4);
  Db_raw_put(digi_current_value, 1, 4);
  EXPECT_EQ(Get(GEF_Get_digital_auto_man), "On (Locked)");
  EXPECT_EQ(edit_state.fld_val_buf.value, 4);
  EXPECT_EQ(fld.N, 1);
}

TEST_F(PointRows, CircuitRowNameAndAddress) {
  Db_raw_put(list_type, 1, 2);  // row 1 is a circuit row
  Db_raw_put(list_rack, 2, 2);
  Db_raw_put(list_circ, 7, 2);
  fld.o = 1;
  fld.pnum = dbsy_anlg_si_bdpt_num;
  // Nothing is mapped for rack 2, circuit 7 yet, so the name fails, although the address call
  // still yields circuit 7.
  EXPECT_EQ(Get(GEF_Get_octl_name_via_list_mmi_bp), "err");
  Get(GEF_Get_octl_addr_via_list_mmi_bp);
  EXPECT_EQ(edit_state.fld_val_buf.value, 7);
  Db_raw_put(rfct_clean_oi, 3, 2, 7);
  Db_puts("Clean 7", digi_name, IDX_BPINDEX, 3);
  EXPECT_EQ(Get(GEF_Get_octl_name_via_list_mmi_bp), "Clean 7");
}

TEST_F(PointRows, NavigationButtonOnlyOnANode) {
  fld.pnum = rfct_mon_defr_oi;
  fld.phrase = FPH_On;
  fld.N = 1;
  edit_state.cur_dim[DK_SG] = 1;
  edit_state.cur_dim[DK_CT] = 2;
  EXPECT_EQ(Get(GEF_Set_octl_nav_via_cur_dim), "On");
  EXPECT_EQ(fld.N, 0);
  // fld.N is 0 from the first call, so the 1 expected below can only come from the function
  // itself, once the parameter at 1, 2 names a placed point.
  Board_point(0, 6, 12, 3);
  Db_raw_put(rfct_mon_defr_oi, 6, 1, 2);
  Get(GEF_Set_octl_nav_via_cur_dim);
  EXPECT_EQ(fld.N, 1);
}

TEST_F(PointRows, LightPanelNodeCountAndNodesAvailable) {
  Db_raw_put(dbsy_board_count, 2, 8);
  Db_raw_put(dbsy_board_count, 1, 15);
  // The total adds the board counts at indexes 8 and 15: 2 + 1 = 3.
  Get(GEF_Get_light_panel_node_count);
  EXPECT_EQ(edit_state.fld_val_buf.value, 3);
  Db_raw_put(ndb_no_nodes, 20);
  fld.o = 2;
  Get(GEF_Get_nodes_available);
  EXPECT_EQ(edit_state.fld_val_buf.value, 100);
}

TEST_F(PointRows, ReferencedPointNameNarrowAndWide) {
  fld.bnum = rfct_alarm_override_oi_bpidx;
  fld.pnum = digi_name;
  fld.width = 20;
  EXPECT_EQ(Get(GEF_Get_existing_board_name), "Not configured");
  fld.width = 24;
  EXPECT_EQ(Get(GEF_Get_existing_board_name), "       Not configured");
  Board_point(0, 6, 12, 3);
  Db_puts("Door", digi_name, IDX_BPINDEX, 6);
  Db_raw_put(rfct_alarm_override_oi_bpidx, 6, 1, 1);
  // At width 24 the text is preceded by seven blanks, which substr(7) skips; fld_val_buf.value
  // carries the board point number beside the name.
  const std::string t = Get(GEF_Get_existing_board_name);
  EXPECT_EQ(t.substr(7), "Door");
  EXPECT_EQ(edit_state.fld_val_buf.value, 6);
}

TEST_F(PointRows, AnalogManualConditionsOnRowTable) {
  Board_point(2, 5, 3, 2);
  screen_state.lists.bdpt_list_len = 1;
  screen_state.lists.bdpt_list[0] = bdpt_row{};
  screen_state.lists.bdpt_list[0].pnum = rfct_case_temp;
  screen_state.lists.bdpt_list[0].idx1 = 1;
  screen_state.lists.bdpt_list[0].idx2 = 1;
  screen_state.lists.bdpt_list[0].idx3 = 1;
  // The row's idx1 to idx3 select this element of rfct_case_temp, and the 5 stored there leads to
  // the point whose override is tested.
  Db_raw_put(rfct_case_temp, 5, 1, 1, 1);
  Page(1, 8);
  fld.o = 1;
  EXPECT_FALSE(Vis(VIF_Anal_man));
  EXPECT_TRUE(Vis(VIF_Anal_man_not));
  Db_raw_put(anlg_override_status, 2, 5);
  EXPECT_TRUE(Vis(VIF_Anal_man));
  EXPECT_FALSE(Vis(VIF_Anal_man_not));
  // The two conditions are not plain opposites: a row past the end of the list makes both false,
  // so neither can be derived by negating the other.
  fld.o = 2;  // no row
  EXPECT_FALSE(Vis(VIF_Anal_man));
  EXPECT_FALSE(Vis(VIF_Anal_man_not));
}

TEST_F(PointRows, NoIdLeftOnTheStandIn) {
  // The loop covers whatever ids lie between its two ends, so an id inserted in that range is
  // checked too, and reordering the enumeration changes what is covered.
  for (int id = GEF_Get_nodes_available; id <= GEF_Get_user_point_value; id++)
    EXPECT_FALSE(Is_stand_in(id)) << id;
  for (int id = GEF_Get_octl_addr_via_bdpt_list; id <= GEF_Set_octl_nav_via_cur_dim; id++)
    EXPECT_FALSE(Is_stand_in(id)) << id;
  for (int id : {GEF_Get_light_panel_node_count, GEF_Get_analog_value, GEF_Get_analog_raw_input,
                 GEF_Get_analog_offset, GEF_Get_suct_target_as_temp, VIF_Anal_man, VIF_Anal_man_not,
                 VIF_Mis_vo_digi_override})
    EXPECT_FALSE(Is_stand_in(id)) << id;
}

}  // namespace
