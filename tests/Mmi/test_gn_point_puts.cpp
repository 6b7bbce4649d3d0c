// The puts of generic devices' imported and monitor points, the lighting
// panel type and the rescan statistics.
#include <cstring>

#include "Database/dimkinds.h"
#include "Database/engine/bp_addr.h"
#include "Database/engine/dict.h"
#include "Mmi/edit/fld_val.h"
#include "tests/Mmi/scr_fn_env.h"

namespace {

// Each test fills the point tables or lists, picks a row through the field's occurrence, runs a
// put by its id and reads the database back. Two global pointers to watch are the field and the
// current screen: the screen is a member of this fixture, so it must be detached before the
// fixture goes.
class GnPointPuts : public ScrFnTest {
 protected:
  void SetUp() override {
    ScrFnTest::SetUp();
    // Old point addresses would make a put find allocations that the test didn't set up, so they
    // all start at the default.
    Db_putdefault(dbsy_octl_gn_bdpt_num, IDX_BPINDEX, IDX_ALL);
  }
  // The list of points is shifted by one against the field, so occurrence 2 reads element 3.
  void Row(int o, int32_t bp) {
    fld.o = static_cast<uint16_t>(o);
    Db_putval(bp, list_mmi_bp, o + 1);
  }
  void Value(int32_t v) {
    edit_state.fld_val_buf.kind = KIND_INT;
    edit_state.fld_val_buf.value = v;
  }
  void TearDown() override {
    // The pointer refers to the member shown and would dangle once the test object is destroyed.
    edit_state.current_screen = nullptr;
    ScrFnTest::TearDown();
  }
  void On(int32_t number) {
    shown = screen_rec{};
    // The number is split at the last four digits: 110802 becomes 11 and 802.
    shown.nn = static_cast<uint8_t>(number / 10000);
    shown.nnnn = static_cast<uint16_t>(number % 10000);
    edit_state.current_screen = &shown;
  }
  screen_rec shown{};
};

TEST_F(GnPointPuts, TheirIdsRunTheirOwnFunctions) {
  for (int id : {PUF_Create_generic_bdpt, PUF_Put_si_import_point_name,
                 PUF_Put_oi_import_point_name, PUF_Set_monitor_bdpt, PUF_Set_monitor_gparm_point,
                 PUF_Save_light_panel_type, PUF_Clear_PI_device_lost_stats,
                 PUF_Set_Ombra200_rscn_chan_select, PUF_Set_CLKOUT, PUF_Show_usb_dlg})
    EXPECT_FALSE(Is_stand_in(id)) << id;
}

TEST_F(GnPointPuts, TheSamePanelTypeChangesNothing) {
  Row(1, 2);
  fld.pnum = lite_cutlr_siem_type;
  Db_raw_put(lite_cutlr_siem_type, 3, 2);
  // Mode 0 shows whether the put asks for a redraw. Entering the stored 3 again leaves it at 0;
  // the new value 5 is stored and sets it to 4.
  lcd_state.refresh_mode = 0;
  Value(3);
  Call_put_func(PUF_Save_light_panel_type);
  EXPECT_EQ(lcd_state.refresh_mode, 0);
  Value(5);
  Call_put_func(PUF_Save_light_panel_type);
  EXPECT_EQ(Db_getval(lite_cutlr_siem_type, 2), 5);
  EXPECT_EQ(lcd_state.refresh_mode, 4);
}

TEST_F(GnPointPuts, LostStatisticsAreClearedForEveryNode) {
  // The first node, one in the middle and node 120 are sampled, with both counters of each.
  for (int n : {1, 60, 120}) {
    Db_raw_put(rscn_ip_udp_lost, 9, n, 1);
    Db_raw_put(rscn_ip_udp_lost, 9, n, 2);
  }
  Call_put_func(PUF_Clear_PI_device_lost_stats);
  for (int n : {1, 60, 120}) {
    EXPECT_EQ(Db_getval(rscn_ip_udp_lost, n, 1), 0) << n;
    EXPECT_EQ(Db_getval(rscn_ip_udp_lost, n, 2), 0) << n;
  }
}

// Row o of the list lies in database row o of list_arg2; a row beyond the
// list is no row.
TEST_F(GnPointPuts, AChannelToggleInvertsOnlyItsOwnRow) {
  // The list has three rows. Occurrence 2 flips between 1 and 0 while its neighbours stay 0, and
  // occurrence 4 lies past the end and must not write.
  Db_putval(3, list_count);
  Db_putval(1, list_arg2, 2);
  fld.o = 2;
  Call_put_func(PUF_Set_Ombra200_rscn_chan_select);
  EXPECT_EQ(Db_getval(list_arg2, 2), 0);
  Call_put_func(PUF_Set_Ombra200_rscn_chan_select);
  EXPECT_EQ(Db_getval(list_arg2, 2), 1);
  EXPECT_EQ(Db_getval(list_arg2, 1), 0);
  EXPECT_EQ(Db_getval(list_arg2, 3), 0);
  fld.o = 4;
  Call_put_func(PUF_Set_Ombra200_rscn_chan_select);
  EXPECT_EQ(Db_getval(list_arg2, 4), 0);
}

TEST_F(GnPointPuts, TypeChoicesOfImportedInputsStoreTheirSensorTypes) {
  constexpr int NODE = 4, BP = 12;
  edit_state.cur_dim[DK_OCTL] = NODE;
  fld.o = 2;
  // The same point is bound to input 2 of both kinds, so the screen alone decides whether the
  // analog or the digital type is stored.
  Db_raw_put(octl_generic_si_bdpt, BP, NODE, 2);
  Db_raw_put(octl_generic_oi_bdpt, BP, NODE, 2);
  // On the analog screen the choice is a list position that is translated, as 2 to 6 or 7 to 24.
  // On the digital screen 12 is stored as it is.
  struct {
    int32_t screen, choice, pnum, stored;
  } cases[] = {{110802, 1, anlg_value_type, 1},  {110802, 2, anlg_value_type, 6},
               {110802, 3, anlg_value_type, 25}, {110802, 4, anlg_value_type, 29},
               {110802, 7, anlg_value_type, 24}, {110803, 12, digi_value_type, 12}};
  for (const auto& c : cases) {
    On(c.screen);
    Value(c.choice);
    Call_put_func(PUF_Put_gn_bp_type);
    EXPECT_EQ(Db_getval(c.pnum, IDX_BPINDEX, BP), c.stored) << c.screen << " " << c.choice;
  }
}

TEST_F(GnPointPuts, AMonitorInputFreesTheOldAllocationOfItsBoard) {
  constexpr int GN_NODE = 3, CTL = 5, BP = 20;
  // The link is set in both directions, from the node to address 5 and from address 5 back to the
  // node, so that the put can get from a point's address to the node that owns the allocation.
  Db_raw_put(dbsy_octl_gn_bdpt_num, CTL, GN_NODE);  // the generic node answers at address 5
  Db_raw_put(bptype_defs[16].pnum[4], GN_NODE, CTL);
  // A board holds eight points and board 10 is the first, so the node's point is (board - 10) * 8
  // + point: board 11 point 2 gives 8 + 2 = 10.
  struct {
    int board, point, freed;  // freed: the node's point whose allocation goes
  } cases[] = {{10, 2, 2}, {11, 1, 9}, {11, 2, 10}};
  for (const auto& c : cases) {
    bp_addr a{};
    ASSERT_TRUE(Db_bp_from_parts(&a, PT_OI, CTL, c.board, c.point)) << c.board << " " << c.point;
    Db_raw_put(dbsy_digi_oi_bdpt_num, a.code, BP);
    // All ten allocations are filled, so that freeing a wrong one shows as well as missing the
    // right one.
    for (int p = 1; p <= 10; p++) Db_raw_put(octl_monitor_oi_bdpt_alloc, 7, GN_NODE, p);
    Row(2, BP);
    Value(0);
    Call_put_func(PUF_Set_monitor_bdpt);
    for (int p = 1; p <= 10; p++)
      EXPECT_EQ(Db_getval(octl_monitor_oi_bdpt_alloc, GN_NODE, p), p == c.freed ? 0 : 7)
          << c.board << "." << c.point << " point " << p;
  }
}

}  // namespace
