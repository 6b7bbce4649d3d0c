// Conditions of air handlers and rooftop controllers, and the page chains of
// the HVAC status, settings and schedule pages.
#include "tests/Mmi/scr_fn_env.h"

#include "Database/dimkinds.h"
#include "Database/hooks/rtc_si.h"
#include "Mmi/core/key_steps.h"

namespace {

// Fixture for asking single conditions about one air handler. A test writes settings for unit 1
// with Ah, may pick the current screen with On, then calls Vis for a condition id, or Rows to ask
// it for eight rows at once. Some conditions also change edit_state.scr_hdr.next_page, so a test
// that checks the link has to set it again before each call that may have cleared it.
class VisAirHandlers : public ScrFnTest {
 protected:
  void SetUp() override {
    ScrFnTest::SetUp();
    // The context unit must be the same unit 1 that both Ah overloads write, or the conditions
    // would read settings the test never made.
    edit_state.cur_dim[DK_AH] = 1;
    edit_state.scr_hdr.next_page = 77;  // a link the chains overwrite or clear
  }
  // On points current_screen at the member shown, which dies with the fixture, so the pointer must
  // not outlive the test.
  void TearDown() override { edit_state.current_screen = nullptr; }
  void On(int32_t number) {
    shown = screen_rec{};
    // The decimal screen number splits at its last four digits: 20101 gives 2 and 101.
    shown.nn = static_cast<uint8_t>(number / 10000);
    shown.nnnn = static_cast<uint16_t>(number % 10000);
    edit_state.current_screen = &shown;
  }
  void Ah(int32_t p, int32_t v) { Db_raw_put(p, v, 1); }
  // The index comes before the value here, the reverse of Db_raw_put: Ah(rtc_si_config, 3, 2)
  // stores 2 for input 3 of unit 1.
  void Ah(int32_t p, int32_t k, int32_t v) { Db_raw_put(p, v, 1, k); }
  // The rows 1..8 a condition shows, as a bit set (bit r for row r).
  unsigned Rows(int id) {
    unsigned s = 0;
    // The loop leaves fld.o at 8, so a test that calls Vis for a given row after Rows has to set
    // fld.o again.
    for (int row = 1; row <= 8; row++) {
      fld.o = static_cast<uint16_t>(row);
      if (Vis(id)) s |= 1u << row;
    }
    return s;
  }
  // Bits 1..n, with bit 0 clear because rows count from 1: Upto(2) is 8 - 2 = 6, bits 1 and 2. The
  // guard matters for a negative n, where the subtraction would wrap to a mask full of ones.
  static unsigned Upto(int n) { return n <= 0 ? 0 : ((1u << (n + 1)) - 2); }
  int32_t Next_page() const { return edit_state.scr_hdr.next_page; }
  screen_rec shown{};
};

TEST_F(VisAirHandlers, CoolingStageRowsByKind) {
  // less_oa expects the stages minus the preconditioning coils: 6 - 2 leaves rows 1..4, and 2 - 3
  // leaves none. For the SC4 it follows the configured single stage, although the cooling column
  // shows four rows.
  struct {
    int method, stages, precond;
    unsigned cooling, not_sc4, less_oa;
  } cases[] = {
      {3, 1, 0, Upto(4), 0, Upto(1)},        // an SC4 with one stage shows four
      {3, 0, 0, 0, 0, 0},                    // none without stages
      {0, 2, 0, Upto(2), Upto(2), Upto(2)},  // an air handler its own count
      {0, 2, 3, Upto(2), Upto(2), 0},        // more coils than stages: no row
      {0, 6, 2, Upto(6), Upto(6), Upto(4)},
  };
  for (const auto& c : cases) {
    Ah(hvac_cntl_mthd, c.method);
    Ah(hvcl_num_of_cool_stages, c.stages);
    Ah(hvcl_num_precond_coils, c.precond);
    EXPECT_EQ(Rows(VIF_Number_of_cooling_stages), c.cooling) << c.method << "/" << c.stages;
    EXPECT_EQ(Rows(VIF_Number_of_cooling_stages_not_SC4), c.not_sc4) << c.method;
    EXPECT_EQ(Rows(VIF_Number_of_cool_stages_less_OA), c.less_oa) << c.stages << "/" << c.precond;
  }
}

TEST_F(VisAirHandlers, DewpointMethods) {
  Ah(hvdh_type, 1);
  // Methods 1 and 3 calculate the dewpoint, 2 and 4 are dewpoint only, and 0 is humidity. The
  // negated condition is therefore true for 0, 2 and 4, not just for the dewpoint-only pair.
  for (int m = 0; m <= 4; m++) {
    Ah(hvdh_cntl_mthd, m);
    EXPECT_EQ(Vis(VIF_Control_dewpoint_only), m == 2 || m == 4) << m;
    EXPECT_EQ(Vis(VIF_Control_calc_dewpoint), m == 1 || m == 3) << m;
    EXPECT_EQ(Vis(VIF_Control_calc_dewpoint_not), m != 1 && m != 3) << m;
    EXPECT_EQ(Vis(VIF_Control_humidity), m == 0) << m;
    EXPECT_EQ(Vis(VIF_Control_dewpoint), m != 0) << m;
  }
  Ah(hvdh_type, 0);  // no dehumidification: none of them
  // Method 2 satisfied this condition inside the loop, so only the type of 0 can make it false
  // now.
  Ah(hvdh_cntl_mthd, 2);
  EXPECT_FALSE(Vis(VIF_Control_dewpoint_only));
}

TEST_F(VisAirHandlers, RooftopStageRowsTakeTheCo2AndNightModeOutputs) {
  Ah(hvac_cntl_mthd, 2);
  Ah(hvcl_num_of_cool_stages, 2);
  Ah(hvht_num_of_aux_heat_stages, 1);
  EXPECT_EQ(Rows(VIF_RTC_cool_stage_used), Upto(2));
  EXPECT_EQ(Rows(VIF_RTC_heat_stage_used), Upto(1));
  // The CO2 output takes cooling row 3, which directly follows the two real stages, so the rows
  // stay contiguous.
  Ah(rtc_dmpr_cool3_is_co2_out, 1);
  Ah(rtc_dmpr_use_night_mode, 1);
  EXPECT_EQ(Rows(VIF_RTC_cool_stage_used), Upto(3));
  // Night mode takes heating row 3 while only one stage exists, so row 2 stays a gap: bits 1 and
  // 3, a mask of 10. The shift binds tighter than the bitwise or.
  EXPECT_EQ(Rows(VIF_RTC_heat_stage_used), Upto(1) | 1u << 3);
}

TEST_F(VisAirHandlers, DehumidificationAndThePageLink) {
  // The stage count matters for method 3 alone: method 1 with two stages and type 0 is still
  // unused. The other kinds go by the type, even with no stages.
  struct {
    int method, type, stages;
    bool used;
  } cases[] = {
      {0, 0, 0, false}, {1, 0, 2, false}, {3, 0, 2, true},  // an SC4 by its stages
      {3, 0, 0, false}, {0, 1, 0, true},  {0, 2, 0, true},
  };
  for (const auto& c : cases) {
    // A false answer clears the link, so it is set anew for each case; otherwise a true case after
    // a false one would find 0 instead of 77.
    edit_state.scr_hdr.next_page = 77;
    Ah(hvac_cntl_mthd, c.method);
    Ah(hvdh_type, c.type);
    Ah(hvdh_num_stages, c.stages);
    EXPECT_EQ(Vis(VIF_Use_dehumidification), c.used) << c.method << "/" << c.type;
    EXPECT_EQ(Next_page(), c.used ? 77 : 0) << c.method << "/" << c.type;
  }
  // Conditions built on it clear the link too.
  edit_state.scr_hdr.next_page = 77;
  Ah(hvac_cntl_mthd, 0);
  Ah(hvdh_type, 0);
  // Night setback is switched on, so the false answer below comes from the missing
  // dehumidification and not from the setback switch.
  Ah(hvdh_nsetbk_enable, 1);
  EXPECT_FALSE(Vis(VIF_Night_setback_4_dehum));
  EXPECT_EQ(Next_page(), 0);
}

TEST_F(VisAirHandlers, HeatKinds) {
  struct {
    int aux_type, aux_stages;
    bool range, staging_stage, use_heat;
  } cases[] = {
      {1, 0, false, false, true}, {1, 1, true, true, true},   // staging: one stage
      {3, 1, false, false, true}, {3, 2, true, false, true},  // gas and staging: two
      {2, 2, false, false, true}, {0, 2, false, false, false},
  };
  // The stage condition is asked for row 1. Type 3 with two stages has a range to show, yet its
  // row 1 is not a staging stage.
  fld.o = 1;
  for (const auto& c : cases) {
    Ah(hvht_aux_type, c.aux_type);
    Ah(hvht_num_of_aux_heat_stages, c.aux_stages);
    EXPECT_EQ(Vis(VIF_Aux_heat_show_range), c.range) << c.aux_type << "/" << c.aux_stages;
    EXPECT_EQ(Vis(VIF_Have_staging_heat_type_stage), c.staging_stage) << c.aux_type;
    EXPECT_EQ(Vis(VIF_Use_heat), c.use_heat) << c.aux_type;
  }
  // Auxiliary heat by kind: a rooftop controller by its stages only.
  struct {
    // Neither answer implies the other: method 4 has auxiliary but not "any" heating, while method
    // 1 with type 0 has "any" but not auxiliary. Method 2 ignores the type: type 1 without stages
    // is false, type 0 with two stages is true.
    int method, aux_type, aux_stages;
    bool aux, any;
  } kinds[] = {{0, 1, 0, true, true},  {1, 0, 3, false, true}, {2, 1, 0, false, true},
               {2, 0, 2, true, true},  {7, 1, 2, false, true}, {4, 1, 2, true, false},
               {3, 1, 0, false, false}};
  for (const auto& k : kinds) {
    Ah(hvac_cntl_mthd, k.method);
    Ah(hvht_aux_type, k.aux_type);
    Ah(hvht_num_of_aux_heat_stages, k.aux_stages);
    EXPECT_EQ(Vis(VIF_Have_aux_heating), k.aux) << k.method;
    EXPECT_EQ(Vis(VIF_Have_any_heating), k.any) << k.method;
  }
}

TEST_F(VisAirHandlers, FreezeProtectionOfAnSc4NeedsItsCoilSensor) {
  Ah(hvcl_num_of_cool_stages, 2);
  Ah(hvcl_frzprot_cntl_type, 1);
  fld.o = 1;
  Ah(hvac_cntl_mthd, 0);
  EXPECT_TRUE(Vis(VIF_Freeze_prot_is_sensor));
  // Only the method changes between the two checks, so the sensor answer depends on the controller
  // kind as well as on the freeze protection type.
  Ah(hvac_cntl_mthd, 3);  // no board point for the coil temperature
  EXPECT_FALSE(Vis(VIF_Freeze_prot_is_sensor));
  Ah(hvcl_frzprot_cntl_type, 2);
  EXPECT_TRUE(Vis(VIF_Freeze_prot_is_on_off));
  // and the cooling page hides its stages
  On(20101);
  EXPECT_FALSE(Vis(VIF_Number_of_cooling_stages_not_zero));
  // The unit's settings are the same as for the screen before; only current_screen differs, so
  // this condition depends on where it is asked.
  On(20102);
  EXPECT_TRUE(Vis(VIF_Number_of_cooling_stages_not_zero));
}

// The lockout settings stand beside their switches, which a rooftop
// controller's damper shows.
TEST_F(VisAirHandlers, DamperLockoutBitsNeedTheRooftopDamper) {
  // 0x0D is binary 1101: bits 0, 2 and 3 are set and bit 1, humidity, is clear. The ids below
  // stand in bit order, which is why the last loop expects all but index 1.
  Ah(hvdm_amb_lockout_enable, 0x0D);  // temperature, dewpoint, CO2
  const int ids[] = {VIF_Rtc_damper_temp_lockout_enab, VIF_Rtc_damper_humid_lockout_enab,
                     VIF_Rtc_damper_dewpt_lockout_enab, VIF_Rtc_damper_co2_temp_lockout_enab};
  for (int i = 0; i < 4; i++) EXPECT_FALSE(Vis(ids[i])) << i;
  // An enabled damper is not enough by itself; the lockouts appear only once the method is 2 as
  // well.
  Ah(hvdm_damper_enabled, 1);
  for (int i = 0; i < 4; i++) EXPECT_FALSE(Vis(ids[i])) << i;
  Ah(hvac_cntl_mthd, 2);
  for (int i = 0; i < 4; i++) EXPECT_EQ(Vis(ids[i]), i != 1) << i;
}

TEST_F(VisAirHandlers, NightSetbackScheduleListsStopPaging) {
  struct {
    int id, p;
  } lists[] = {{VIF_Have_cooling_night_sb_scheds, hvcl_nsetbk_num_of_scheds},
               {VIF_Have_heating_night_sb_scheds, hvht_nsetbk_num_of_scheds},
               {VIF_Have_dehum_night_sb_scheds, hvdh_nsetbk_num_of_scheds}};
  for (const auto& l : lists) {
    // The link is set before the count of 2 is tried, so 77 afterwards shows that a non-empty list
    // leaves paging alone, and 0 after the second call that an empty one ends it.
    edit_state.scr_hdr.next_page = 77;
    Ah(l.p, 2);
    EXPECT_TRUE(Vis(l.id));
    EXPECT_EQ(Next_page(), 77);
    Ah(l.p, 0);
    EXPECT_FALSE(Vis(l.id));
    EXPECT_EQ(Next_page(), 0);
  }
  // A rooftop controller has no dehumidify schedules.
  edit_state.scr_hdr.next_page = 77;
  Ah(hvac_cntl_mthd, 2);
  // The loop left this count at 0. It is raised to 2 again so that the method, not an empty list,
  // is what hides the schedules.
  Ah(hvdh_nsetbk_num_of_scheds, 2);
  EXPECT_FALSE(Vis(VIF_Have_dehum_night_sb_scheds));
  EXPECT_EQ(Next_page(), 0);
}

// ---- the page chains -------------------------------------------------------------
class VisHvacChains : public VisAirHandlers {
 protected:
  // The page a chain member leads to (NN * 10000 + NNNN), 0 when cleared.
  int32_t After(int id) {
    // Starting from a nonzero link lets a cleared one be told from one never touched, and keeps
    // the result of an earlier call from being read again.
    edit_state.scr_hdr.next_page = 77;
    const bool shown = Vis(id);
    const int next = edit_state.scr_hdr.next_page;
    // A chain member must report shown exactly when it leaves a link, so every use of After checks
    // this agreement too.
    EXPECT_EQ(shown, next != 0) << id;
    // The link is not itself a screen number; the screen record it selects is turned into one, so
    // the tables can hold numbers such as 20201. A cleared link is returned as 0 without a lookup.
    return next ? Screen_number(Get_screen_rec(next)) : 0;
  }
};

TEST_F(VisHvacChains, CoolingStatusLeadsToTheUnitsNextPage) {
  // Most rows switch on a single feature to show where it leads. The last two switch on nearly
  // everything and still expect 0, since their methods have no chain.
  struct {
    const char* what;
    int method, aux_type, reclaim, dehum, analog, damper, fans;
    int32_t next;
  } cases[] = {
      {"AHU with auxiliary heat", 0, 1, 0, 0, 0, 0, 0, 20201},
      {"AHU with heat reclaim only", 0, 0, 2, 0, 0, 0, 0, 20204},
      {"AHU with a desiccant wheel only", 0, 0, 0, 2, 0, 0, 0, 20311},
      {"RTU dehumidifying by cooling", 1, 0, 0, 1, 0, 0, 0, 20301},
      {"AHU with nothing", 0, 0, 0, 0, 0, 0, 0, 20401},
      {"RTC with analog control", 2, 0, 0, 0, 1, 0, 0, 20231},
      {"RTC dehumidifying", 2, 0, 0, 1, 0, 0, 0, 20331},
      {"RTC with a damper", 2, 0, 0, 0, 0, 1, 0, 20304},
      {"RTC bare", 2, 0, 0, 0, 0, 0, 0, 20303},
      {"SC4 with reclaim", 3, 0, 1, 0, 0, 0, 0, 20706},
      {"SC4 with a condenser", 3, 0, 0, 0, 0, 0, 1, 20703},
      {"SC4 bare", 3, 0, 0, 0, 0, 0, 0, 20401},
      {"CT-65", 4, 1, 1, 1, 0, 1, 1, 0},
      {"generic", 7, 1, 1, 1, 0, 1, 1, 0},
  };
  for (const auto& c : cases) {
    Ah(hvac_cntl_mthd, c.method);
    Ah(hvht_aux_type, c.aux_type);
    Ah(hvht_num_of_htrm_stages, c.reclaim);
    Ah(hvdh_type, c.dehum);
    // This setting is written without a unit index, so it cannot go through Ah.
    Db_raw_put(rtc_temp_cntl, c.analog);
    Ah(hvdm_damper_enabled, c.damper);
    Ah(hvac_num_cond_fans, c.fans);
    EXPECT_EQ(After(VIF_Page_down_cooling), c.next) << c.what;
  }
}

TEST_F(VisHvacChains, EveryMemberEndsTheChainAboveMethodThree) {
  const int chain[] = {VIF_Page_down_cooling,           VIF_Page_down_heating,
                       VIF_Page_down_heatrclm,          VIF_Page_down_dehum,
                       VIF_Page_down_cooling_settings,  VIF_Page_down_heating_settings,
                       VIF_Page_down_heatrclm_settings, VIF_Page_down_dehum_settings,
                       VIF_Page_down_damper_schedule,   VIF_Page_down_cooling_schedule,
                       VIF_Page_down_heating_schedule};
  // These settings give the chain pages to lead to at lower methods; auxiliary heat alone takes
  // method 0 from cooling to 20201. With them on, a 0 below must come from the method.
  Ah(hvht_aux_type, 1);
  Ah(hvht_num_of_htrm_stages, 1);
  Ah(hvdh_type, 1);
  Ah(hvac_num_cond_fans, 1);
  Ah(hvcl_nsetbk_enable, 1);
  Ah(hvht_nsetbk_enable, 1);
  Ah(hvdh_nsetbk_enable, 1);
  for (int m = 4; m <= 7; m++) {
    Ah(hvac_cntl_mthd, m);
    for (int id : chain) EXPECT_EQ(After(id), 0) << m << " " << id;
  }
}

TEST_F(VisHvacChains, LaterPagesAndSettings) {
  // The rows also fix the order of pages. An air handler with both reclaim and dehumidification
  // goes from heating to reclaim, 20204, and only from there to dehumidification, 20301.
  struct {
    int id, method, reclaim, dehum, damper, fans;
    int32_t next;
  } cases[] = {
      {VIF_Page_down_heating, 0, 1, 1, 0, 0, 20204},
      {VIF_Page_down_heating, 1, 0, 2, 0, 0, 20311},
      {VIF_Page_down_heating, 2, 0, 0, 1, 0, 20304},
      {VIF_Page_down_heating, 3, 0, 0, 0, 1, 20703},
      {VIF_Page_down_heatrclm, 0, 1, 1, 0, 0, 20301},
      {VIF_Page_down_heatrclm, 2, 1, 1, 0, 0, 0},
      {VIF_Page_down_dehum, 1, 0, 1, 0, 0, 20401},
      {VIF_Page_down_dehum, 3, 0, 1, 0, 0, 20401},
      {VIF_Page_down_cooling_settings, 0, 1, 0, 0, 0, 20205},
      {VIF_Page_down_cooling_settings, 0, 0, 0, 0, 0, 0},
      {VIF_Page_down_cooling_settings, 3, 0, 0, 0, 1, 20705},
      {VIF_Page_down_heating_settings, 2, 0, 1, 0, 0, 20332},
      {VIF_Page_down_heatrclm_settings, 1, 0, 1, 0, 0, 20302},
      {VIF_Page_down_heatrclm_settings, 2, 0, 1, 0, 0, 0},
      {VIF_Page_down_dehum_settings, 3, 0, 0, 0, 2, 20705},
  };
  for (const auto& c : cases) {
    Ah(hvac_cntl_mthd, c.method);
    Ah(hvht_num_of_htrm_stages, c.reclaim);
    Ah(hvdh_type, c.dehum);
    Ah(hvdm_damper_enabled, c.damper);
    Ah(hvac_num_cond_fans, c.fans);
    EXPECT_EQ(After(c.id), c.next) << c.id << " method " << c.method;
  }
}

TEST_F(VisHvacChains, ScheduleChainSkipsPagesWithoutNightSetback) {
  // Dehumidification and auxiliary heat are both configured, so the night setback switches alone
  // decide which schedule pages are skipped.
  Ah(hvdh_type, 1);
  Ah(hvht_aux_type, 1);
  // Each member looks only at the pages after its own: from cooling, rows one and two both lead to
  // 20203 whatever the cooling switch says. With heating off as well, all three go straight to
  // 20708, and with cooling alone the chain ends after the cooling page.
  struct {
    int cool, heat, dehum;
    int32_t from_damper, from_cooling, from_heating;
  } cases[] = {{1, 1, 1, 20103, 20203, 20708},
               {0, 1, 1, 20203, 20203, 20708},
               {0, 0, 1, 20708, 20708, 20708},
               {1, 0, 0, 20103, 0, 0}};
  for (const auto& c : cases) {
    Ah(hvcl_nsetbk_enable, c.cool);
    Ah(hvht_nsetbk_enable, c.heat);
    Ah(hvdh_nsetbk_enable, c.dehum);
    EXPECT_EQ(After(VIF_Page_down_damper_schedule), c.from_damper);
    EXPECT_EQ(After(VIF_Page_down_cooling_schedule), c.from_cooling);
    EXPECT_EQ(After(VIF_Page_down_heating_schedule), c.from_heating);
  }
}

// ---- rooftop controllers ---------------------------------------------------------
TEST_F(VisAirHandlers, SensorInputsAreFoundByType) {
  // All eight inputs lose their type first, so that the searches below can find only the inputs
  // this test sets.
  for (int k = 1; k <= 8; k++) Ah(Rtc_si_type_cfg_pnum(k), 0);
  Ah(Rtc_si_type_cfg_pnum(3), 3);  // zone 1 temperature on input 3
  EXPECT_FALSE(Vis(VIF_RTC_zone1_temp_config));
  Ah(rtc_si_config, 3, 2);  // received from another point counts
  EXPECT_TRUE(Vis(VIF_RTC_zone1_temp_config));
  // Two inputs of one type: the lower counts.
  Ah(Rtc_si_type_cfg_pnum(1), 3);
  // Input 3 still has the same type and a configuration of 2, but input 1 is found first and its 0
  // decides.
  Ah(rtc_si_config, 1, 0);
  EXPECT_FALSE(Vis(VIF_RTC_zone1_temp_config));
  // Outside dewpoint from outside humidity and ambient temperature.
  Ah(Rtc_si_type_cfg_pnum(5), 8);
  Ah(rtc_si_config, 5, 1);
  // Outside humidity on input 5 is only half of what the dewpoint needs; the condition turns true
  // once input 6 supplies the ambient temperature.
  EXPECT_FALSE(Vis(VIF_RTC_outside_dewpt_config));
  Ah(Rtc_si_type_cfg_pnum(6), 5);
  Ah(rtc_si_config, 6, 1);
  EXPECT_TRUE(Vis(VIF_RTC_outside_dewpt_config));
}

TEST_F(VisAirHandlers, ZoneTwoHumidityGivesWayToCo2AndSetpointAdjustment) {
  for (int k = 1; k <= 8; k++) Ah(Rtc_si_type_cfg_pnum(k), 0);
  Ah(Rtc_si_type_cfg_pnum(2), 7);
  Ah(rtc_si_config, 2, 1);
  EXPECT_TRUE(Vis(VIF_RTC_zone2_humid_config));
  Ah(rtc_target_adjust_input, 2);
  EXPECT_FALSE(Vis(VIF_RTC_zone2_humid_config));
  // The adjustment is taken back so that the next false answer is due to CO2 control alone: the
  // damper enabled with method 3.
  Ah(rtc_target_adjust_input, 0);
  Ah(hvdm_damper_enabled, 1);
  Ah(hvdm_cntl_mthd, 3);
  EXPECT_FALSE(Vis(VIF_RTC_zone2_humid_config));
  EXPECT_TRUE(Vis(VIF_RTC_SI2_and_CO2));
  EXPECT_FALSE(Vis(VIF_RTC_SI2_and_Zone_Humid));
}

TEST_F(VisAirHandlers, Co2ConfigAndItsTwinAgreeEverywhere) {
  // All 16 combinations are tried. Five are true, all with the damper enabled: method 3 with
  // either override value, and methods 0 to 2 with the override on.
  for (int damper = 0; damper <= 1; damper++)
    for (int method = 0; method <= 3; method++)
      for (int override = 0; override <= 1; override++) {
        Ah(hvdm_damper_enabled, damper);
        Ah(hvdm_cntl_mthd, method);
        Ah(hvdm_co2_override, override);
        EXPECT_EQ(Vis(VIF_RTC_CO2_config), Vis(VIF_RTC_CO2_config_or_override));
        EXPECT_EQ(Vis(VIF_RTC_CO2_config), damper && (method == 3 || override));
      }
}

TEST_F(VisAirHandlers, RooftopAlarmTypesWithoutTime) {
  Db_raw_put(list_count, 1);
  Db_raw_put(list_enable, 1, 1);
  fld.o = 1;
  // The types sit on the edges of the ranges: 85 needs a time and 86 does not, 93 does not and 94
  // does, and 113 and 114 differ likewise.
  struct {
    int type;
    bool time;
  } cases[] = {{85, true},   {86, false}, {93, false},  {94, true},   {110, false},
               {113, false}, {114, true}, {116, false}, {117, false}, {164, false}};
  for (const auto& c : cases) {
    Db_raw_put(list_lkup, c.type, 1);
    EXPECT_EQ(Vis(VIF_Alarm_list_rtc_time_required), c.time) << c.type;
  }
}

TEST_F(VisAirHandlers, SensorInputAutoModeByTypeBit) {
  for (int k = 1; k <= 8; k++) Ah(Rtc_si_type_cfg_pnum(k), 0);
  Ah(Rtc_si_type_cfg_pnum(1), 9);  // CO2: bit 10 of the second word
  Ah(Rtc_si_type_cfg_pnum(2), 1);  // return: bit 7 of the first
  // The right bit in the wrong word: input 1 stays automatic until bit 10 is set in the second
  // word. A set bit means the input is not automatic.
  Db_raw_put(wkrt_mode_params1, 1 << 10);
  fld.o = 1;
  EXPECT_TRUE(Vis(VIF_RTC_SI_in_auto_mode));
  Db_raw_put(wkrt_mode_params2, 1 << 10);
  EXPECT_FALSE(Vis(VIF_RTC_SI_in_auto_mode));
  fld.o = 2;
  EXPECT_TRUE(Vis(VIF_RTC_SI_in_auto_mode));
  // The whole word is replaced, so bit 10 goes and bit 7 comes, which takes input 2 out of
  // automatic.
  Db_raw_put(wkrt_mode_params1, 1 << 7);
  EXPECT_FALSE(Vis(VIF_RTC_SI_in_auto_mode));
  fld.o = 9;  // outside the slots: automatic
  EXPECT_TRUE(Vis(VIF_RTC_SI_in_auto_mode));
}

}  // namespace
