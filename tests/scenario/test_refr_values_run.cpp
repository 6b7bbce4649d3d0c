// The refrigeration value screens seen from outside: the rack overview
// names the device under the cursor and shows its state.
#include <fstream>
#include <string>

#include "Database/pnums.h"
#include "mon_changes.h"
#include "winqx_run.h"

namespace {

class Refr_values_run : public Screen_run {
 protected:
  static std::string Row(const std::string& out, int r) {
    char head[8];
    snprintf(head, sizeof head, "\n%02d|", r);
    const size_t at = out.rfind(head);
    return at == std::string::npos ? "" : out.substr(at + 4, out.find('|', at + 4) - at - 4);
  }
  // One rack with one suction group of two compressors, the first running.
  static std::string Rack() {
    return Put(syst_auth_level, "1", "1") + Put(refr_rack_exists, "1", "1") +
           Put(refr_num_of_sctn_grps_per_rack, "1", "1") + Put(refr_sctn_grp_index, "1 1", "1") +
           Put(refr_num_of_racks, "", "1") + Put(rfcp_num_of_comp, "1", "2") +
           Put(rfcp_status, "1 1", "3");
  }
};

// Main menu, Refrigeration, Suction, the group, its overview entry.
TEST_F(Refr_values_run, OverviewShowsTheCompressorUnderTheCursor) {
  int code;
  const std::string out =
      Run(Rack() + "KEY ENTER; KEY RIGHT ENTER; KEY ENTER; KEY ENTER; SCREEN DUMP o; LOGOFF", &code,
          "--virtual-clock");
  EXPECT_EQ(code, 0) << out;
  ASSERT_EQ(Row(out, 0).substr(0, 7), "01-0801") << out;
  EXPECT_NE(Row(out, 20).find("Compressor"), std::string::npos) << out;
  EXPECT_EQ(Row(out, 21).substr(18, 2), "On") << out;
}

// The group's float: one rack, one group, nothing asks for a lower suction.
TEST_F(Refr_values_run, FloatScreenShowsAllSatisfied) {
  int code;
  const std::string out = Run(
      Rack() +
          "KEY ENTER; KEY RIGHT ENTER; KEY ENTER; KEY DOWN DOWN DOWN ENTER; SCREEN DUMP f; LOGOFF",
      &code, "--virtual-clock");
  EXPECT_EQ(code, 0) << out;
  ASSERT_EQ(Row(out, 0).substr(0, 7), "01-0262") << out;
  EXPECT_NE(Row(out, 1).find("Float up (all satisfied)"), std::string::npos) << out;
}

// The compressor's drive OK at 50 % of 3600 RPM at full speed.
TEST_F(Refr_values_run, DriveStatusShowsSpeedAndRpm) {
  int code;
  const std::string out =
      Run(Rack() + Put(rfcp_inv_cntl_type, "1 1", "1") + Put(rfcp_rpm_at_max, "1 1", "3600") +
              Put(rfcp_algo_inv_status, "1 1", "1") + Put(rfcp_algo_inv_pct, "1 1", "50.0") +
              "KEY ENTER; KEY RIGHT ENTER; KEY ENTER; KEY DOWN ENTER; SCREEN DUMP d; LOGOFF",
          &code, "--virtual-clock");
  EXPECT_EQ(code, 0) << out;
  ASSERT_EQ(Row(out, 0).substr(0, 7), "01-0116") << out;
  EXPECT_NE(Row(out, 4).find("50.0%  1800 RPM"), std::string::npos) << out;
}

// The rack screen's entries of the group: its drive page, its overview and
// its suction float (the cursor starts on the group's name).
TEST_F(Refr_values_run, RackScreenEntersTheGroupsPages) {
  int code;
  const std::string drive =
      Put(rfcp_inv_cntl_type, "1 1", "1") + Put(rfcp_rpm_at_max, "1 1", "3600") +
      Put(rfcp_algo_inv_status, "1 1", "1") + Put(rfcp_algo_inv_pct, "1 1", "50.0");
  const std::string out =
      Run(Rack() + drive +
              "KEY ENTER; KEY ENTER; KEY DOWN DOWN ENTER; SCREEN DUMP d; KEY ESC; "
              "KEY RIGHT RIGHT ENTER; SCREEN DUMP f; KEY ESC; "
              "KEY UP ENTER; SCREEN DUMP o; LOGOFF",
          &code, "--virtual-clock");
  EXPECT_EQ(code, 0) << out;
  const size_t d = out.find("\n00|01-0116");
  ASSERT_NE(d, std::string::npos) << out;
  EXPECT_NE(out.find("50.0%  1800 RPM", d), std::string::npos) << out;
  const size_t f = out.find("\n00|01-0262", d);
  ASSERT_NE(f, std::string::npos) << out;
  EXPECT_NE(out.find("Float up (all satisfied)", f), std::string::npos) << out;
  ASSERT_EQ(Row(out, 0).substr(0, 7), "01-0801") << out;
  EXPECT_EQ(Row(out, 21).substr(18, 2), "On") << out;
}

}  // namespace
