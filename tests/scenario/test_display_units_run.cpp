// Temperatures and pressures seen from outside on a unit that shows °C or
// bar: a circuit's target and range are drawn in the display's units on its
// pages, and what is typed there is stored in the unit's own (tenths of °F,
// psi): an absolute temperature with the 32° offset, a difference without.
#include <string>

#include "Database/pnums.h"
#include "mon_changes.h"
#include "panel_keys.h"
#include "winqx_run.h"

namespace {

class Display_units_run : public Panel_run {
 protected:
  // One rack of one suction group with an air-cooled condenser and a circuit
  // of the unit's own outputs; a user of level 2 (Refrig All) logged in.
  static std::string Store() {
    return Put(refr_rack_exists, "1", "1") + Put(refr_num_of_racks, "", "1") +
           Put(refr_num_of_sctn_grps_per_rack, "1", "1") + Put(refr_sctn_grp_index, "1 1", "1") +
           Put(rfcp_num_of_comp, "1", "2") + Put(rfct_num_of_circuits, "1", "1") +
           Put(rfct_type, "1 1", "0") + Put(rfcd_cond_style, "1", "1") +
           Put(rfcd_num_of_fans, "1", "2") + Logged_in(2);
  }
  void Fresh() {
    Remove_test_dir(dir);
    SetUp();
  }
};

// Esc (the first key only wakes the panel), the refrigeration menu,
// "Circuits" (01-0201) and the circuit's status (01-0209).
const std::string TO_CIRCUIT = "KEY ESC; KEY ENTER; " + At(3, 31) + At(3, 1);

std::string Getf(int32_t pnum) { return "GETF " + std::to_string(pnum) + " 1 1; "; }
std::string Got(int32_t pnum, const char* v) {
  return "GETF(" + std::to_string(pnum) + ",1,1) = " + v + "\n";
}

// The circuit's status page (01-0209) and its case's (01-0222) show the
// target of 38.5 °F as 3.6 °C; typed on its settings (01-0211), 3.0 °C is
// stored as 37.4 °F and a range of 1.0 K as 1.8 °F, and the page then shows
// what was typed. The same in °F stores what is typed.
TEST_F(Display_units_run, ACircuitsTargetIsShownAndTypedInTheDisplaysUnits) {
  const struct {
    const char* unit;  // syst_mmiunits_temp
    const char *shown, *target, *range, *shown_after;
  } cases[] = {
      {"4", "3.6", "37.4", "1.8", "3.0"},
      {"3", "38.5", "3.0", "1.0", "3.0"},
  };
  for (const auto& c : cases) {
    Fresh();
    const std::string out = Run_ok(
        Store() + Put(syst_mmiunits_temp, "", c.unit) + Put(rfct_target_temp, "1 1", "38.5") +
        TO_CIRCUIT + "SCREEN DUMP a; " + At(9, 2) + "SCREEN DUMP b; KEY ESC; WAIT 1; " + At(7, 2) +
        "KEY RCLICK:5:30; KEY \"3.0\"; KEY ENTER; WAIT 1; KEY RCLICK:15:30; KEY \"1.0\"; "
        "KEY ENTER; WAIT 1; SCREEN DUMP c; " +
        Getf(rfct_target_temp) + Getf(rfct_temp_range) + "LOGOFF");
    ASSERT_EQ(Row(out, 0).substr(0, 7), "01-0209") << out;
    EXPECT_NE(Row(out, 5).find(std::string(" ") + c.shown + " "), std::string::npos) << out;
    ASSERT_EQ(Row(out, 0, 1).substr(0, 7), "01-0222") << out;
    EXPECT_NE(Row(out, 6, 1).find(std::string(" ") + c.shown), std::string::npos) << out;
    ASSERT_EQ(Row(out, 0, 2).substr(0, 7), "01-0211") << out;
    EXPECT_NE(Row(out, 5, 2).find(std::string(" ") + c.shown_after), std::string::npos) << out;
    EXPECT_NE(out.find(Got(rfct_target_temp, c.target)), std::string::npos) << c.unit << out;
    EXPECT_NE(out.find(Got(rfct_temp_range, c.range)), std::string::npos) << c.unit << out;
  }
}

// The condenser's status (01-0301) shows its discharge target of 145.0 psi as
// 10.0 bar; typed on its settings (01-0303), 12.0 bar is stored as 174.0 psi.
// The same in psi stores what is typed.
TEST_F(Display_units_run, ADischargeTargetIsShownAndTypedInTheDisplaysUnits) {
  const struct {
    const char* unit;  // syst_mmiunits_pres
    const char *shown, *target;
  } cases[] = {
      {"2", "10.0 Bar", "174.0"},
      {"1", "145.0 psi", "12.0"},
  };
  const std::string get = "GETF " + std::to_string(rfcd_target_dsch_psi_sp) + " 1; ";
  const std::string got = "GETF(" + std::to_string(rfcd_target_dsch_psi_sp) + ",1) = ";
  for (const auto& c : cases) {
    Fresh();
    const std::string out = Run_ok(
        Store() + Put(syst_mmiunits_pres, "", c.unit) + Put(rfcd_target_dsch_psi_sp, "1", "145.0") +
        "KEY ESC; KEY ENTER; " + At(3, 4) + At(17, 2) + "SCREEN DUMP a; " + At(19, 2) +
        "KEY RCLICK:3:30; KEY \"12.0\"; KEY ENTER; WAIT 1; SCREEN DUMP b; " + get + "LOGOFF");
    ASSERT_EQ(Row(out, 0).substr(0, 7), "01-0301") << out;
    EXPECT_NE(Row(out, 15).find(c.shown), std::string::npos) << out;
    ASSERT_EQ(Row(out, 0, 1).substr(0, 7), "01-0303") << out;
    EXPECT_NE(Row(out, 3, 1).find("12.0"), std::string::npos) << out;
    EXPECT_NE(out.find(got + c.target + "\n"), std::string::npos) << c.unit << out;
  }
}

}  // namespace
