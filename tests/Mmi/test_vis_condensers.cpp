// Conditions of condensers, heat reclaim and subcooling, and the page chains
// of the condenser status pages.
#include "tests/Mmi/scr_fn_env.h"

#include "Database/dimkinds.h"
#include "Mmi/core/key_steps.h"
#include "control/refr/refr_countdowns.h"

namespace {

// Decides which condenser, heat reclaim and split valve fields should show, by writing parameters
// of rack 1 and air handler 1 and comparing what Vis answers with tables of expected results. The
// conditions take their context from globals: the selections in edit_state.cur_dim, the current
// screen and the row in fld.o, so each test sets what it needs before it calls Vis. Some
// conditions also write edit_state.scr_hdr.next_page as a side effect. The chain tests preset that
// link to 6400, so that a cleared, a replaced and an untouched link can be told apart.
class VisCondensers : public ScrFnTest {
 protected:
  void SetUp() override {
    // The base set-up runs first, so the two selections below stand whatever it does to
    // edit_state.
    ScrFnTest::SetUp();
    edit_state.cur_dim[DK_RK] = 1;
    edit_state.cur_dim[DK_AH] = 1;
  }
  // The global pointer refers to a member of this fixture and must not outlive it.
  void TearDown() override { edit_state.current_screen = nullptr; }
  // Shows screen NN-NNNN as the current screen (its header only).
  void On(int32_t number) {
    // The whole record is reset, so nothing of the screen shown before is carried over.
    shown = screen_rec{};
    // The number splits before its last four digits: 10313 gives nn 1 and nnnn 313.
    shown.nn = static_cast<uint8_t>(number / 10000);
    shown.nnnn = static_cast<uint16_t>(number % 10000);
    edit_state.current_screen = &shown;
  }
  // Writes element 1, the rack that SetUp selects; a change of one index needs the same change of
  // the other.
  void Rk(int32_t p, int32_t v) { Db_raw_put(p, v, 1); }
  screen_rec shown{};
};

TEST_F(VisCondensers, FanRowsByScreenAndPairing) {
  struct {
    int32_t screen;
    // A last_row of 0 means that no row shows. The air handler's size 2 gives 8 rows and size 1
    // gives 6, while paired rack fans are halved and rounded down: 7 fans give 3 rows.
    int hvac_size, fans, paired, last_row;
  } cases[] = {
      {20703, 2, 0, 0, 8}, {20703, 1, 0, 0, 6}, {20703, 0, 12, 0, 0},  // the air handler's size
      {20704, 2, 0, 0, 8}, {10301, 2, 6, 1, 3}, {10301, 0, 6, 0, 6},   // the rack's fans
      {10301, 0, 7, 1, 3},
  };
  for (const auto& c : cases) {
    On(c.screen);
    Db_raw_put(hvac_num_cond_fans, c.hvac_size, 1);
    Rk(rfcd_num_of_fans, c.fans);
    Rk(rfcd_air_paired_fans, c.paired);
    // The rows run past 8, the largest count expected, so each case also proves where the list
    // ends.
    for (int row = 1; row <= 12; row++) {
      fld.o = static_cast<uint16_t>(row);
      EXPECT_EQ(Vis(VIF_Number_of_condensers), row <= c.last_row) << c.screen << " row " << row;
    }
  }
}

TEST_F(VisCondensers, AutoRotationNeedsTwoFansOrTwoPairs) {
  struct {
    int fans, paired;
    // Pairs are whole: 3 paired fans make one pair and cannot rotate, 4 make two and can.
    bool ok;
  } cases[] = {{1, 0, false}, {2, 0, true}, {3, 1, false}, {4, 1, true}};
  for (const auto& c : cases) {
    Rk(rfcd_num_of_fans, c.fans);
    Rk(rfcd_air_paired_fans, c.paired);
    EXPECT_EQ(Vis(VIF_Auto_rotate_fans_ok), c.ok) << c.fans << c.paired;
  }
}

// A water-cooled condenser has no target, drive or saturated/average fields,
// but cut-in/cut-out still applies.
TEST_F(VisCondensers, FieldsByCondenserKind) {
  struct {
    int style;
    // Style 0 answers false to not_wc just as style 3 does, so that condition asks for style 1 or
    // 2 and is not a plain test against 3.
    bool target, fan_inv, sat_or_avg, cico, not_wc;
  } cases[] = {{0, false, false, true, false, false},
               {1, true, true, true, true, true},
               {2, true, true, true, true, true},
               {3, false, false, false, true, false}};
  // Drive type and sensor stay fixed at values that let the fields show for styles 1 and 2, which
  // leaves the style to decide.
  Rk(rfcd_inv_cntl_type, 1);
  Rk(rfcd_cntl_sensor_type, 3);
  for (const auto& c : cases) {
    Rk(rfcd_cond_style, c.style);
    Rk(rfcd_cntl_mthd, 2);
    EXPECT_EQ(Vis(VIF_Ctrl_method_target), c.target) << c.style;
    EXPECT_EQ(Vis(VIF_Fan_inverter_ctrl), c.fan_inv) << c.style;
    EXPECT_EQ(Vis(VIF_Cond_ctrl_sens_sat_cond_or_avg), c.sat_or_avg) << c.style;
    EXPECT_EQ(Vis(VIF_Condenser_but_not_WC), c.not_wc) << c.style;
    // The target is checked under method 2 and cut-in/cut-out under method 1, so the method is
    // written twice in each pass.
    Rk(rfcd_cntl_mthd, 1);
    EXPECT_EQ(Vis(VIF_Ctrl_method_cutin_cutout), c.cico) << c.style;
  }
}

TEST_F(VisCondensers, SplitValveRowsFollowTheMethod) {
  Rk(rfcd_cond_style, 1);
  Rk(rfcd_air_split_valve_enabl, 1);
  struct {
    // From method 1 on, the rows are one more than the method number: method 2 shows rows 1 to 3.
    int method, last_row;
  } cases[] = {{0, 0}, {1, 2}, {2, 3}, {3, 4}};
  for (const auto& c : cases) {
    Rk(rfcd_split_method, c.method);
    for (int row = 1; row <= 4; row++) {
      fld.o = static_cast<uint16_t>(row);
      EXPECT_EQ(Vis(VIF_Split_valve_via_override), row <= c.last_row) << c.method << "/" << row;
      EXPECT_EQ(Vis(VIF_Split_valve_via_override_amb), row <= c.last_row) << c.method << "/" << row;
      // The psi form stays hidden for each method and row here, because the split sensor is set
      // only after the loop.
      EXPECT_FALSE(Vis(VIF_Split_valve_via_override_psi));
    }
  }
  // Method 3 is still in force from the last pass, so row 1 lies within its four rows and the
  // sensor alone turns the psi form on.
  Rk(rfcd_split_sensor, 1);
  fld.o = 1;
  EXPECT_TRUE(Vis(VIF_Split_valve_via_override_psi));
  EXPECT_FALSE(Vis(VIF_Split_ambient));
}

TEST_F(VisCondensers, TargetsByControlSensor) {
  Rk(rfcd_cond_style, 2);
  Rk(rfcd_enable_hotgas_target, 1);
  Rk(rfcd_enable_htrclm_target, 1);
  for (int sensor = 0; sensor <= 4; sensor++) {
    Rk(rfcd_cntl_sensor_type, sensor);
    // Sensors 1 and 4 select the psi fields, and 0, 2 and 3 the tmp fields, so one of each pair
    // shows and never both.
    const bool psi = sensor == 1 || sensor == 4;
    EXPECT_EQ(Vis(VIF_Config_condenser_hot_gas_target_psi), psi) << sensor;
    EXPECT_EQ(Vis(VIF_Config_condenser_hot_gas_target_tmp), !psi) << sensor;
    EXPECT_EQ(Vis(VIF_Config_condenser_hr_target_psi), psi) << sensor;
    EXPECT_EQ(Vis(VIF_Config_condenser_hr_target_tmp), !psi) << sensor;
  }
  // Both target switches are still on; style 3 hides the target regardless.
  Rk(rfcd_cond_style, 3);
  EXPECT_FALSE(Vis(VIF_Config_condenser_hot_gas_target));
}

TEST_F(VisCondensers, HeatReclaimStagesAreTheRows) {
  Rk(rfhr_cntl_enabl, 1);
  // Stage 3 gets type 5 below just like stage 1, but lies beyond the count of 2, so row 3 must
  // answer false throughout.
  Rk(rfhr_num_of_stages, 2);
  Db_raw_put(rfhr_type, 5, 1, 1);
  Db_raw_put(rfhr_type, 4, 1, 2);
  Db_raw_put(rfhr_type, 5, 1, 3);
  Db_raw_put(rfhr_use_htrm_status, 1, 1, 2);
  struct {
    int row;
    bool hvac, network, hotwater;
  } cases[] = {{1, false, false, true}, {2, true, true, false}, {3, false, false, false}};
  for (const auto& c : cases) {
    fld.o = static_cast<uint16_t>(c.row);
    EXPECT_EQ(Vis(VIF_Heat_reclaim_type_HVAC), c.hvac) << c.row;
    EXPECT_EQ(Vis(VIF_Heat_reclaim_type_HVAC_and_network), c.network) << c.row;
    EXPECT_EQ(Vis(VIF_Heat_reclaim_type_hotwater), c.hotwater) << c.row;
  }
  // The liquid-level lockout with a level sensor, under both names.
  Rk(rfhr_shut_low_liq_lvl_enabl, 1);
  for (int type : {0, 1}) {
    Rk(rfsu_mntr_liq_lvl_type, type);
    EXPECT_EQ(Vis(VIF_Lockout_liq_sens_and_reclaim_on), type == 0);
    EXPECT_EQ(Vis(VIF_Heat_reclaim_on_and_liq_sensor), type == 0);
  }
}

TEST_F(VisCondensers, ReclaimMinimumOffCountdown) {
  refr_cd.rack[1].t[CD_RK_RECLAIM_MIN_OFF] = 30;
  EXPECT_TRUE(Vis(VIF_Heat_reclaim_in_min_off));
  refr_cd.rack[1].t[CD_RK_RECLAIM_MIN_OFF] = 0;
  EXPECT_FALSE(Vis(VIF_Heat_reclaim_in_min_off));
  // This value is not zero and still counts as not running, so a plain test for non-zero would
  // fail here.
  refr_cd.rack[1].t[CD_RK_RECLAIM_MIN_OFF] = 0xFFFF;
  EXPECT_FALSE(Vis(VIF_Heat_reclaim_in_min_off));
  edit_state.cur_dim[DK_RK] = 0;  // no rack: nothing to ask
  EXPECT_FALSE(Vis(VIF_Heat_reclaim_in_min_off));
}

// The chain of the condenser status pages, from each page of it.
TEST_F(VisCondensers, StatusPageChains) {
  struct {
    const char* what;
    int32_t screen;
    // The columns fan and pump hold the fan and pump being viewed. Pump 1 of 2 links back to 10315
    // for the second pump; pump 2 goes on to 10322 with louvers, or ends the chain without them.
    int style, sensor, drive, fan_style, pumps, louvers, fan, pump;
    int32_t next;  // 0: cleared
  } cases[] = {
      {"average", 10313, 2, 3, 0, 0, 0, 0, 0, 0, 10307},
      {"status, drive", 10313, 2, 1, 2, 0, 0, 0, 0, 0, 10324},
      {"status, fans", 10313, 2, 1, 0, 0, 0, 0, 0, 0, 10314},
      {"air-cooled, drive", 10307, 1, 3, 2, 0, 0, 0, 0, 0, 10324},
      {"air-cooled", 10307, 1, 3, 0, 0, 0, 0, 0, 0, 0},
      {"multi-fan, pumps", 10307, 2, 3, 0, 1, 1, 0, 0, 0, 10315},
      {"multi-fan, louvers", 10307, 2, 3, 0, 1, 0, 1, 0, 0, 10322},
      {"multi-fan, nothing", 10307, 2, 3, 0, 1, 0, 0, 0, 0, 0},
      {"single fan", 10307, 2, 3, 0, 0, 0, 0, 0, 0, 10314},
      {"drive, multi-fan", 10324, 2, 3, 2, 1, 0, 0, 0, 0, 10315},
      {"drive, multi-fan air", 10324, 1, 3, 2, 1, 0, 0, 0, 0, 0},
      {"drive, fan", 10324, 2, 3, 2, 2, 0, 0, 0, 0, 10314},
      {"two-speed fan 1", 10314, 2, 3, 0, 2, 1, 0, 1, 0, 10314},
      {"two-speed fan 2", 10314, 2, 3, 0, 2, 1, 0, 2, 0, 10315},
      {"fan, louvers", 10314, 2, 3, 0, 0, 0, 1, 1, 0, 10322},
      {"pump 1 of 2", 10315, 2, 3, 0, 1, 2, 1, 0, 1, 10315},
      {"pump 2 of 2", 10315, 2, 3, 0, 1, 2, 1, 0, 2, 10322},
      {"pump 2, no louvers", 10315, 2, 3, 0, 1, 2, 0, 0, 2, 0},
      {"one pump", 10315, 2, 3, 0, 1, 1, 0, 0, 1, 0},
  };
  for (const auto& c : cases) {
    On(c.screen);
    Rk(rfcd_cond_style, c.style);
    Rk(rfcd_cntl_sensor_type, c.sensor);
    Rk(rfcd_inv_cntl_type, c.drive);
    Rk(rfcd_fan_style, c.fan_style);
    Rk(rfcd_evap_num_of_pumps, c.pumps);
    Rk(rfcd_evap_louver_cntl_enabl, c.louvers);
    edit_state.cur_dim[DK_FN] = c.fan;
    edit_state.cur_dim[DK_PP] = c.pump;
    // The preset is renewed in each pass, otherwise a 0 left by one case could pass for a link
    // cleared by the next.
    edit_state.scr_hdr.next_page = 6400;
    // The answer tells whether a page follows, and the same call writes the link, so it has to run
    // before next_page is read.
    EXPECT_EQ(Vis(VIF_Evap_cond_status_page_down), c.next != 0) << c.what;
    EXPECT_EQ(edit_state.scr_hdr.next_page, c.next ? Screen_moi(c.next) : 0) << c.what;
  }
  On(10102);  // not a page of the chain
  edit_state.scr_hdr.next_page = 6400;
  EXPECT_TRUE(Vis(VIF_Evap_cond_status_page_down));
  EXPECT_EQ(edit_state.scr_hdr.next_page, 6400);
}

TEST_F(VisCondensers, MainStatusPageChainsByAverageDriveAndPumps) {
  struct {
    const char* what;
    // The first match wins in the order average, drive 2, pumps, louvers. Drive 2 with one pump
    // and louvers gives 10324; two pumps with louvers and no drive give 10315.
    int style, sensor, drive, pumps, louvers;
    bool average;
    int32_t next;  // -1: unchanged
  } cases[] = {
      {"evaporative, average", 2, 3, 0, 0, 0, true, 10307},
      {"evaporative, drive", 2, 1, 2, 1, 1, false, 10324},
      {"evaporative, pumps", 2, 1, 0, 2, 1, false, 10315},
      {"evaporative, louvers", 2, 1, 0, 0, 1, false, 10322},
      {"evaporative, nothing", 2, 1, 0, 0, 0, false, 0},
      {"air-cooled, average", 1, 3, 2, 0, 0, true, 10307},
      {"air-cooled, drive", 1, 1, 2, 0, 0, false, 10324},
      {"air-cooled", 1, 1, 1, 0, 0, false, 0},
      {"water-cooled", 3, 3, 2, 0, 0, false, -1},
  };
  On(10301);
  for (const auto& c : cases) {
    Rk(rfcd_cond_style, c.style);
    Rk(rfcd_cntl_sensor_type, c.sensor);
    Rk(rfcd_inv_cntl_type, c.drive);
    Rk(rfcd_evap_num_of_pumps, c.pumps);
    Rk(rfcd_evap_louver_cntl_enabl, c.louvers);
    edit_state.scr_hdr.next_page = 6400;
    EXPECT_EQ(Vis(VIF_Condenser_by_average), c.average) << c.what;
    // A next of -1 expects the preset to survive, 0 a cleared link, and a screen number its
    // Screen_moi value.
    const int want = c.next < 0 ? 6400 : c.next ? Screen_moi(c.next) : 0;
    EXPECT_EQ(edit_state.scr_hdr.next_page, want) << c.what;
    // Called through its negation the chain is set all the same.
    edit_state.scr_hdr.next_page = 6400;
    // The link was preset again just above, since the value left by the first call would satisfy
    // the next check by itself.
    EXPECT_EQ(Vis(VIF_Condenser_not_average), !c.average) << c.what;
    EXPECT_EQ(edit_state.scr_hdr.next_page, want) << c.what;
  }
  // Elsewhere the link is left alone.
  On(10102);
  // These values send 10301 to 10307 in the table; on another page the answer is still true but no
  // link is written.
  Rk(rfcd_cond_style, 2);
  Rk(rfcd_cntl_sensor_type, 3);
  edit_state.scr_hdr.next_page = 6400;
  EXPECT_TRUE(Vis(VIF_Condenser_by_average));
  EXPECT_EQ(edit_state.scr_hdr.next_page, 6400);
}

TEST_F(VisCondensers, AirCooledStatusPageChainsToTheDrive) {
  On(10307);
  Rk(rfcd_cond_style, 1);
  for (int drive : {0, 1, 2}) {
    Rk(rfcd_inv_cntl_type, drive);
    edit_state.scr_hdr.next_page = 6400;
    EXPECT_EQ(Vis(VIF_Halvo_fan_control), drive == 2);
    EXPECT_EQ(edit_state.scr_hdr.next_page, drive == 2 ? Screen_moi(10324) : 0);
  }
  Rk(rfcd_cond_style, 2);  // the evaporative chain is another condition's
  edit_state.scr_hdr.next_page = 6400;
  // The drive is still 2 from the last pass, so the answer stays true while the link keeps its
  // preset.
  EXPECT_TRUE(Vis(VIF_Halvo_fan_control));
  EXPECT_EQ(edit_state.scr_hdr.next_page, 6400);
}

TEST_F(VisCondensers, PumpsFansAndAverageSensors) {
  Rk(rfcd_cond_style, 2);
  Rk(rfcd_evap_num_of_pumps, 2);
  fld.o = 2;
  EXPECT_TRUE(Vis(VIF_Number_of_water_pumps));
  EXPECT_TRUE(Vis(VIF_Have_multiple_water_pumps));
  fld.o = 3;
  // Row 2 was the last of two pumps, and row 3 is past the count.
  EXPECT_FALSE(Vis(VIF_Number_of_water_pumps));
  // The pump count is still 2, so the style alone removes the pumps here.
  Rk(rfcd_cond_style, 1);
  EXPECT_FALSE(Vis(VIF_Have_water_pumps));
  struct {
    int fans, fan_style;
    // No fans at all do not count as even, and fan style 2 is refused even with 4 fans.
    bool even;
  } cases[] = {{0, 0, false}, {4, 0, true}, {3, 1, false}, {4, 2, false}, {6, 1, true}};
  for (const auto& c : cases) {
    Rk(rfcd_num_of_fans, c.fans);
    Rk(rfcd_fan_style, c.fan_style);
    EXPECT_EQ(Vis(VIF_Even_fans), c.even) << c.fans << "/" << c.fan_style;
  }
  Rk(rfcd_avg_cond_num, 2);
  Db_raw_put(rfcd_avg_cond_exclude, 1, 1, 2);
  // Sensor 3 is marked excluded as well, so its false answer below comes from the count of 2 and
  // not from a missing mark.
  Db_raw_put(rfcd_avg_cond_exclude, 1, 1, 3);
  fld.o = 2;
  EXPECT_TRUE(Vis(VIF_Cond_avg_sensor_excluded));
  fld.o = 3;  // beyond the sensors averaged
  EXPECT_FALSE(Vis(VIF_Cond_avg_sensor_excluded));
}

}  // namespace
