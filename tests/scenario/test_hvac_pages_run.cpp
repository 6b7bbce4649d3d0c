// The pages of the air handlers seen from outside: settings edited through
// the keys at the HVAC settings level are stored and audited, lines follow
// the unit's configuration, and on a store of two air handlers and a rooftop
// controller each unit's status pages show what GET reads.
#include <string>

#include "Database/pnums.h"
#include "mon_changes.h"
#include "rtc_run.h"

namespace {

class Hvac_pages_run : public Rtc_run {
 protected:
  // Air handler a, named, of the control method given.
  static std::string Unit(int a, const std::string& name, int method) {
    const std::string ah = std::to_string(a);
    return "PUTS " + std::to_string(hvac_unit_name) + " " + ah + " = " + name + "; " +
           Put(hvac_cntl_mthd, ah, std::to_string(method)) + Put(hvac_ahu_exists, ah, "1");
  }
  // Logged in at level 4, the level that may change HVAC settings.
  static std::string Level4() { return Put(syst_auth_level, "1", "4"); }
  static std::string Get(int32_t p, const std::string& ix) {
    return "GET " + std::to_string(p) + " " + ix + "; ";
  }
  static bool Has(const std::string& out, const std::string& text) {
    return out.find(text) != std::string::npos;
  }
  // From the HVAC menu with the cursor on its first unit: the audit trail.
  static constexpr const char* kAuditTrail =
      "KEY HOME HOME DOWN RIGHT ENTER ENTER PREV DOWN DOWN DOWN DOWN ENTER; SCREEN DUMP t; ";
};

// HVAC, Settings of an air handler: stage 1's target, typed at level 4, is
// stored and the audit trail names the unit, the line and both values.
TEST_F(Hvac_pages_run, CoolingTargetIsStoredAndAudited) {
  int code;
  const std::string out = Run(
      Put(hvac_num_of_ahu, "", "1") + Unit(1, "AHU-1", 0) + Put(hvcl_num_of_cool_stages, "1", "2") +
          Level4() + "KEY RIGHT ENTER RIGHT DOWN ENTER \"72.5\" ENTER; SCREEN DUMP a; GETF " +
          std::to_string(hvcl_target) + " 1 1; " + kAuditTrail + "LOGOFF",
      &code, "--virtual-clock");
  EXPECT_EQ(code, 0) << out;
  EXPECT_EQ(Row(out, 0).substr(0, 7), "02-0102") << out;
  EXPECT_EQ(Row(out, 5).substr(0, 20), " Stage 1        72.5") << out;
  EXPECT_TRUE(Has(out, "GETF(" + std::to_string(hvcl_target) + ",1,1) = 72.5")) << out;
  EXPECT_EQ(Row(out, 0, 1).substr(0, 7), "05-0201") << out;
  EXPECT_EQ(Row(out, 5, 1).substr(0, 5), "AHU-1") << out;
  EXPECT_EQ(Row(out, 6, 1).substr(0, 20), "Stage 1        74.0 ") << out;
  EXPECT_EQ(Row(out, 7, 1).substr(0, 20), "               72.5 ") << out;
}

// The lines of the cooling settings that depend on the configuration: the
// ambient lockout with its lockout on, the night setback offset with night
// setback, the precooling coil labelled as such.
TEST_F(Hvac_pages_run, CoolingSettingsLinesFollowTheConfiguration) {
  struct {
    std::string setup;
    int row;
    const char* text;
    bool shown;
  } cases[] = {
      {"", 15, " Ambient Lockout", false},
      {Put(hvcl_amb_lockout_enable, "1", "1"), 15, " Ambient Lockout", true},
      {"", 17, " Setback Offset", false},
      {Put(hvcl_nsetbk_enable, "1", "1"), 17, " Setback Offset", true},
      {Put(hvcl_num_of_cool_stages, "1", "3") + Put(hvcl_num_precond_coils, "1", "1"), 7, "  OA",
       true},
  };
  for (const auto& c : cases) {
    int code;
    const std::string out = Run(Put(hvac_num_of_ahu, "", "1") + Unit(1, "AHU-1", 0) +
                                    Put(hvcl_num_of_cool_stages, "1", "2") + c.setup +
                                    "KEY RIGHT ENTER RIGHT DOWN ENTER; SCREEN DUMP a; LOGOFF",
                                &code, "--virtual-clock");
    EXPECT_EQ(code, 0) << out;
    EXPECT_EQ(Row(out, 0).substr(0, 7), "02-0102") << out;
    EXPECT_EQ(Row(out, c.row).rfind(c.text, 0) == 0, c.shown) << c.text << out;
  }
}

// A single-coil unit's settings: the smart coil's constant, typed on its
// cooling settings page, is stored.
TEST_F(Hvac_pages_run, SingleCoilConstantIsStored) {
  int code;
  const std::string out =
      Run(Put(hvac_num_of_ahu, "", "1") + Unit(1, "SC-1", 3) +
              Put(hvcl_num_of_cool_stages, "1", "1") + Level4() +
              "KEY RIGHT ENTER RIGHT DOWN ENTER DOWN DOWN DOWN DOWN DOWN DOWN DOWN DOWN DOWN "
              "\"125\" ENTER; SCREEN DUMP a; GETF " +
              std::to_string(hvac_smart_coil_constant) + " 1; LOGOFF",
          &code, "--virtual-clock");
  EXPECT_EQ(code, 0) << out;
  EXPECT_EQ(Row(out, 0).substr(0, 7), "02-0710") << out;
  EXPECT_EQ(Row(out, 8).substr(0, 8), " Stage 4") << out;  // any stage counts as four
  EXPECT_EQ(Row(out, 15).substr(34, 5), " 12.5") << out;
  EXPECT_TRUE(Has(out, "GETF(" + std::to_string(hvac_smart_coil_constant) + ",1) = 12.5")) << out;
}

// The condenser fans of a single-coil unit: six or eight lines by its size.
TEST_F(Hvac_pages_run, SingleCoilCondenserShowsItsFans) {
  for (const auto& [size, fans] : {std::pair{"1", 6}, std::pair{"2", 8}}) {
    int code;
    const std::string out = Run(Put(hvac_num_of_ahu, "", "1") + Unit(1, "SC-1", 3) +
                                    Put(hvac_num_cond_fans, "1", size) +
                                    "KEY RIGHT ENTER RIGHT ENTER PGDN PGDN; SCREEN DUMP a; LOGOFF",
                                &code, "--virtual-clock");
    EXPECT_EQ(code, 0) << out;
    EXPECT_EQ(Row(out, 0).substr(0, 7), "02-0704") << out;
    EXPECT_EQ(Row(out, 4 + fans).substr(0, 6), " Fan " + std::to_string(fans)) << out;
    EXPECT_EQ(Row(out, 5 + fans), std::string(40, ' ')) << out;
  }
}

// The configuration summary: a unit's control method chosen from its list
// at the configuration level is stored for that unit. The cursor starts on
// the number of air handlers.
TEST_F(Hvac_pages_run, ControlMethodChosenOnTheSummary) {
  int code;
  const std::string out =
      Run(Put(hvac_num_of_ahu, "", "2") + Unit(1, "AHU-1", 0) + Unit(2, "AHU-2", 0) + Level4() +
              "KEY DOWN RIGHT ENTER DOWN DOWN DOWN DOWN DOWN DOWN DOWN DOWN DOWN DOWN DOWN ENTER "
              "DOWN DOWN RIGHT PM DOWN ENTER; SCREEN DUMP a; " +
              Get(hvac_cntl_mthd, "1") + Get(hvac_cntl_mthd, "2") + "LOGOFF",
          &code, "--virtual-clock");
  EXPECT_EQ(code, 0) << out;
  EXPECT_EQ(Row(out, 0).substr(0, 7), "02-0002") << out;
  EXPECT_EQ(Row(out, 6).substr(11, 4), "RTU ") << out;
  EXPECT_TRUE(Has(out, "(" + std::to_string(hvac_cntl_mthd) + ",1) = 0")) << out;
  EXPECT_TRUE(Has(out, "(" + std::to_string(hvac_cntl_mthd) + ",2) = 1")) << out;
}

// A store of two air handlers, the first heating in two auxiliary stages,
// the second dehumidifying by cooling, and a rooftop controller at node 7.
class Hvac_store_run : public Hvac_pages_run {
 protected:
  static std::string Store() {
    return Put(hvac_num_of_ahu, "", "3") + Unit(1, "HEAT-1", 0) +
           Put(hvcl_num_of_cool_stages, "1", "2") + Put(hvht_aux_type, "1", "1") +
           Put(hvht_num_of_aux_heat_stages, "1", "2") + Unit(2, "DRY-2", 0) +
           Put(hvcl_num_of_cool_stages, "2", "2") + Put(hvdh_type, "2", "1") + Unit(3, "RTU-3", 2) +
           Put(rtc_addr, "3", "65535") + Put(dbsy_octl_rt_bdpt_num, "BPINDEX 1", "7") +
           Put(rtc_ro_config, "3 3", "1") + Put(hvcl_num_of_cool_stages, "3", "2") + Level4();
  }
};

// Each unit's status pages from its line of the HVAC menu and PgDn: the
// heating unit's cooling page, then its heating page; the other unit goes
// from cooling to dehumidification, with no heating page. The stage states
// are those GET reads in the same run.
TEST_F(Hvac_store_run, StatusPagesShowWhatGetReads) {
  int code;
  const std::string states =
      "WAIT 3; STOPH; " + Put(hvac_cool_status, "1 2", "5") + Put(hvac_aux_heat_status, "1 1", "7");
  std::string out =
      Run(Store() + states + "KEY RIGHT ENTER ENTER; SCREEN DUMP a; KEY PGDN; " +
              "SCREEN DUMP b; " + Get(hvac_cool_status, "1 2") + Get(hvac_aux_heat_status, "1 1") +
              "GETF " + std::to_string(hvht_aux_target) + " 1 1; LOGOFF",
          &code, "--virtual-clock");
  EXPECT_EQ(code, 0) << out;
  EXPECT_EQ(Row(out, 0, 0).substr(0, 7), "02-0101") << out;
  EXPECT_NE(Row(out, 2, 0).find("HEAT-1"), std::string::npos) << out;
  EXPECT_EQ(Row(out, 6, 0).substr(0, 28), " Stage 2       74.0 On      ") << out;
  EXPECT_TRUE(Has(out, "(" + std::to_string(hvac_cool_status) + ",1,2) = 5\n")) << out;
  EXPECT_EQ(Row(out, 0, 1).substr(0, 7), "02-0201") << out;
  EXPECT_EQ(Row(out, 5, 1).substr(0, 28), " Stage 1       69.0 On      ") << out;
  EXPECT_TRUE(Has(out, "(" + std::to_string(hvac_aux_heat_status) + ",1,1) = 7\n")) << out;
  EXPECT_TRUE(Has(out, "GETF(" + std::to_string(hvht_aux_target) + ",1,1) = 69.0")) << out;

  out = Run(Store() +
                "KEY RIGHT ENTER DOWN ENTER; SCREEN DUMP c; KEY PGDN; SCREEN DUMP d; KEY PGDN; "
                "SCREEN DUMP e; KEY PGDN; SCREEN DUMP f; LOGOFF",
            &code, "--virtual-clock");
  EXPECT_EQ(code, 0) << out;
  EXPECT_EQ(Row(out, 0, 0).substr(0, 7), "02-0101") << out;
  EXPECT_NE(Row(out, 2, 0).find("DRY-2"), std::string::npos) << out;
  EXPECT_EQ(Row(out, 0, 1).substr(0, 7), "02-0301") << out;  // no heating page
  // Its sensors, then the second sensor page: a unit with dehumidification
  // keeps the sensors page's link.
  EXPECT_EQ(Row(out, 0, 2).substr(0, 7), "02-0401") << out;
  EXPECT_EQ(Row(out, 0, 3).substr(0, 7), "02-0402") << out;
}

// HVAC menu, the rooftop unit, Service, Relay Outputs: relay 3 (cooling 1)
// set to Manual Off at level 4 reaches the controller's node (its mode word
// and the relay's manual state) and shows as Manual Off.
TEST_F(Hvac_store_run, RooftopRelayManualOffReachesTheNode) {
  int code;
  const std::string out = Run(Store() +
                                  "KEY RIGHT ENTER DOWN DOWN RIGHT DOWN DOWN DOWN ENTER ENTER; "
                                  "WAIT 2; KEY DOWN PM DOWN DOWN ENTER; WAIT 3; SCREEN DUMP a; "
                                  "LOGOFF",
                              &code, "--virtual-clock");
  EXPECT_EQ(code, 0) << out;
  EXPECT_EQ(Row(out, 0).substr(0, 7), "02-0137") << out;
  EXPECT_NE(Row(out, 2).find("RTU-3"), std::string::npos) << out;
  EXPECT_EQ(Row(out, 6).substr(14, 10), "Manual Off") << out;
  EXPECT_EQ(Point(71), 4);  // relay 3's bit in the second mode word
  EXPECT_EQ(Point(88), 0);  // its manual state: off
}

// The rooftop unit's on/off input 1 set to Manual Off at level 4 reaches
// the controller: its bit in the first mode word and its manual state.
TEST_F(Hvac_store_run, RooftopInputManualOffReachesTheNode) {
  int code;
  const std::string out =
      Run(Store() + Put(rtc_oi_config, "3 1", "1") +
              "KEY RIGHT ENTER DOWN DOWN RIGHT DOWN DOWN DOWN ENTER DOWN ENTER; WAIT 2; "
              "KEY PM DOWN DOWN ENTER; WAIT 3; SCREEN DUMP a; LOGOFF",
          &code, "--virtual-clock");
  EXPECT_EQ(code, 0) << out;
  EXPECT_EQ(Row(out, 0).substr(0, 7), "02-0138") << out;
  EXPECT_EQ(Row(out, 4).substr(14, 10), "Manual Off") << out;
  EXPECT_EQ(Point(70), 0x100);  // input 1's bit
  EXPECT_EQ(Point(80), 0);      // its manual state: off
}

// The status page of the second unit starts on its History line: the graph
// is loaded with that unit's logged zone temperature (not the first unit's),
// and the graph's "Display Points" opens the air handlers' configuration.
TEST_F(Hvac_store_run, StatusHistoryLoadsTheUnitsOwnPoints) {
  std::string logged = Put(hist_num_of_ldps, "", "2");
  for (int r = 1; r <= 2; r++) {
    const std::string at = std::to_string(r);
    logged += Put(hist_ldp_create_time, at, "1000") + Put(hist_ldp_node_type, at, "255") +
              Put(hist_ldp_param_num, at, std::to_string(hvac_zone_temp)) + "PUTA " +
              std::to_string(hist_ldp_param_args) + " " + at + " = " + at + " 0 0; ";
  }
  int code;
  const std::string out =
      Run(Store() + logged + "KEY RIGHT ENTER DOWN ENTER; WAIT 1; " + Get(hist_disp_dp, "1 1") +
              Get(hist_disp_dp, "2 1") +
              "KEY ENTER; WAIT 1; SCREEN DUMP g; KEY RCLICK:22:26; KEY ENTER; WAIT 1; "
              "SCREEN DUMP p; LOGOFF",
          &code, "--virtual-clock");
  EXPECT_EQ(code, 0) << out;
  EXPECT_TRUE(Has(out, "(" + std::to_string(hist_disp_dp) + ",1,1) = 2\n")) << out;
  EXPECT_TRUE(Has(out, "(" + std::to_string(hist_disp_dp) + ",2,1) = 0\n")) << out;
  EXPECT_EQ(Row(out, 0, 0).substr(0, 7), "10-0502") << out;
  EXPECT_EQ(Row(out, 0, 1).substr(0, 7), "09-0902") << out;
}

}  // namespace
