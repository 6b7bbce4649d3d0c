// The single-compressor units seen from outside: a unit configured through
// the pages of its own menu (reached from the rack configuration of a unit
// without racks) controls its compressor, and the unit list shows the units
// in use.
#include <string>

#include "Database/pnums.h"
#include "mon_changes.h"
#include "panel_keys.h"
#include "winqx_run.h"

namespace {

class Single_comp_run : public Panel_run {
 protected:
  // Main menu, Refrigeration (the rack configuration of a unit without
  // racks), Single Compressors, Configuration: unit 1 in use, its output
  // and suction sensor at 01-1, a target of 30.0 and a cut-out of 20.0 (Esc
  // comes back to the line its page was opened from).
  static constexpr const char* kConfigure =
      "KEY ENTER DOWN ENTER DOWN ENTER ENTER \"1\" ENTER; SCREEN DUMP a; "
      "KEY ESC DOWN ENTER \"11\" ENTER RIGHT \"11\" ENTER; SCREEN DUMP b; "
      "KEY ESC DOWN ENTER \"300\" ENTER RIGHT \"200\" ENTER; SCREEN DUMP c; ";
  static bool Has(const std::string& out, const std::string& text) {
    return out.find(text) != std::string::npos;
  }
};

// The values typed are stored for rack 1's suction group and compressor,
// and audited;
// with the suction above the target the compressor comes on within ten
// minutes of the running refrigeration task.
TEST_F(Single_comp_run, UnitConfiguredOnItsPagesRunsItsCompressor) {
  int code;
  const std::string psi = std::to_string(rfsg_sctn_psi);
  const std::string out =
      Run(std::string(kConfigure) + "GET " + std::to_string(dbsy_digi_ro_bdpt_num) + " " +
              std::to_string(rfcp_outp) + " 1 1; GET " + std::to_string(dbsy_anlg_si_bdpt_num) +
              " " + psi + " 1; GETF " + std::to_string(rfsg_target_psi) + " 1; " +
              Put(anlg_current_value, psi + " 1", "40.0") + "MON 1 " + std::to_string(rfcp_status) +
              "; MON 1; STARTR; WAIT 600; " + TO_AUDIT + At(7, 3) + "SCREEN DUMP t; LOGOFF",
          &code, "--virtual-clock");
  EXPECT_EQ(code, 0) << out;
  EXPECT_EQ(Row(out, 0, 0).substr(0, 7), "13-0100") << out;
  EXPECT_EQ(Row(out, 5, 0).substr(0, 19), " Compressor 1    1 ") << out;
  EXPECT_EQ(Row(out, 0, 1).substr(0, 7), "13-0101") << out;
  EXPECT_EQ(Row(out, 5, 1).substr(16, 4), "01-1") << out;
  EXPECT_EQ(Row(out, 0, 2).substr(0, 7), "13-0103") << out;
  EXPECT_TRUE(Has(out, "," + std::to_string(rfcp_outp) + ",1,1) = 301\n")) << out;
  EXPECT_TRUE(Has(out, "," + psi + ",1) = 301\n")) << out;
  EXPECT_TRUE(Has(out, "GETF(" + std::to_string(rfsg_target_psi) + ",1) = 30.0")) << out;
  // The audit trail's entry of the suction sensor: the unit's line as it
  // was, then the address typed.
  EXPECT_EQ(Row(out, 0, 3).substr(0, 7), "05-0201") << out;
  EXPECT_EQ(Row(out, 5, 3).substr(0, 38), "Suction AA     01-1        00-0.0     ") << out;
  EXPECT_EQ(Row(out, 6, 3).substr(27, 4), "01-1") << out;
  const auto seen = Changes(out)["rfcp_status(" + std::to_string(rfcp_status) + ",1,1)"];
  ASSERT_FALSE(seen.empty()) << out;
  EXPECT_EQ(seen.front(), "4") << out;  // off
  EXPECT_EQ(seen.back(), "3") << out;   // on and proven
}

// The unit list shows one line per unit in use: with two of them, two
// lines, and Enter on the second opens its suction status.
TEST_F(Single_comp_run, UnitListShowsTheUnitsInUse) {
  int code;
  const std::string out =
      Run(Put(refr_num_of_sctn_grps_per_rack, "1", "1") +
              Put(refr_num_of_sctn_grps_per_rack, "2", "1") +
              "KEY ENTER DOWN DOWN DOWN DOWN ENTER ENTER; SCREEN DUMP a; KEY DOWN ENTER; "
              "SCREEN DUMP b; LOGOFF",
          &code, "--virtual-clock");
  EXPECT_EQ(code, 0) << out;
  EXPECT_EQ(Row(out, 0, 0).substr(0, 7), "13-0000") << out;
  EXPECT_NE(Row(out, 5, 0).find("psi"), std::string::npos) << out;
  EXPECT_NE(Row(out, 6, 0).find("psi"), std::string::npos) << out;
  EXPECT_EQ(Row(out, 7, 0), std::string(40, ' ')) << out;
  EXPECT_EQ(Row(out, 0, 1).substr(0, 7), "01-0102") << out;
}

}  // namespace
