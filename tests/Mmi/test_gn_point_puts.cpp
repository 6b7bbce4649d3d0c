// The puts of generic devices' imported and monitor points, the lighting
// panel type and the rescan statistics.
#include <cstring>

#include "Database/dimkinds.h"
#include "Database/engine/bp_addr.h"
#include "Mmi/edit/fld_val.h"
#include "tests/Mmi/scr_fn_env.h"

namespace {

class GnPointPuts : public ScrFnTest {
 protected:
  void SetUp() override {
    ScrFnTest::SetUp();
    Db_putdefault(dbsy_octl_gn_bdpt_num, IDX_BPINDEX, IDX_ALL);
  }
  void Row(int o, int32_t bp) {
    fld.o = static_cast<uint16_t>(o);
    Db_putval(bp, list_mmi_bp, o + 1);
  }
  void Value(int32_t v) {
    edit_state.fld_val_buf.kind = KIND_INT;
    edit_state.fld_val_buf.value = v;
  }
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

TEST_F(GnPointPuts, AChannelToggleInvertsOnlyItsOwnRow) {
  Db_putval(1, list_arg2, 3);
  fld.o = 2;
  Call_put_func(PUF_Set_Ombra200_rscn_chan_select);
  EXPECT_EQ(Db_getval(list_arg2, 3), 0);
  Call_put_func(PUF_Set_Ombra200_rscn_chan_select);
  EXPECT_EQ(Db_getval(list_arg2, 3), 1);
  EXPECT_EQ(Db_getval(list_arg2, 2), 0);
}

}  // namespace
