// The screen task seen from outside: start-up, the start screen, the status
// line by the settings file, keys from the console and live values.
#include <fstream>
#include <regex>
#include <string>

#include "Database/pnums.h"
#include "winqx_run.h"

namespace {

class Screen_task : public Winqx_run {
 protected:
  // Opens the file anew, so each call replaces all settings of the call before. The stream is a
  // temporary that closes at the end of the statement, so the text is on file before the next Run
  // starts.
  void Settings(const std::string& text) {
    std::ofstream(dir + "/TELVIO.INI") << "[Zud AD]\n" << text;
  }
  // The way v is written picks the command: "12.5" has a point and goes as PUTFVAL, "1" goes as
  // PUT. A value meant for PUTFVAL must keep its point, "32.0" and not "32". An empty idx leaves
  // the index out.
  static std::string Put(int32_t pnum, const std::string& idx, const std::string& v) {
    return (v.find('.') != std::string::npos ? "PUTFVAL " : "PUT ") + std::to_string(pnum) +
           (idx.empty() ? "" : " " + idx) + " = " + v + "; ";
  }
  // One rack with one suction group, its suction temperature input at 32.0 F
  // (reached through its map: the rack's layout allocates points of its own).
  static std::string Rack() {
    // The parameter's number and its index 1 together index both the map entry and the value, so
    // one string serves the last two Puts.
    const std::string bp = std::to_string(rfsg_current_sctn_temp) + " 1";
    return Put(refr_num_of_sctn_grps_per_rack, "1", "1") + "PUTS " + std::to_string(rfsg_name) +
           " 1 = LowTemp; " + Put(rfsg_mntr_sctn_temp_enabl, "1", "1") +
           Put(rfsg_current_sctn_temp, "1", "65535") + Put(dbsy_anlg_si_bdpt_num, bp, "301") +
           Put(anlg_current_value, bp, "32.0");
  }
};

TEST_F(Screen_task, StartsOnTheMainMenuAndLogsTheBootTime) {
  int code;
  Settings("WatchOption=-3\n");
  std::string out = Run("SCREEN DUMP d; LOGOFF", &code, "--virtual-clock");
  EXPECT_EQ(code, 0) << out;
  EXPECT_TRUE(std::regex_search(
      out,
      std::regex(
          "Bootup time:  [01][0-9]/[0-3][0-9]/20[0-9][0-9]  [0-2][0-9]:[0-5][0-9]:[0-5][0-9]\n")))
      << out;
  EXPECT_EQ(Row(out, 0).substr(0, 18), "00-0001G Main Menu");
  Settings("WatchOption=-2\n");
  // The put outlives its run: the next one finds it at start-up and opens on 00-0003 instead of
  // the main menu.
  out = Run("PUT " + std::to_string(syst_auth_view_enable) + " = 1; LOGOFF", &code,
            "--virtual-clock");
  out = Run("SCREEN DUMP d; LOGOFF", &code, "--virtual-clock");
  EXPECT_EQ(Row(out, 0).substr(13, 13), "00-0003 (GEN)") << out;
  Settings("WatchOption=-4\n");
  out = Run("SCREEN DUMP d; LOGOFF", &code, "--virtual-clock");
  EXPECT_EQ(Row(out, 0).substr(0, 16), "No errors lately") << out;
}

// The capacity is put after the keys have opened the page, so 12.5 shows only if the open page
// follows the database; each WAIT 2 leaves time for that before the dump.
TEST_F(Screen_task, StatusScreenFollowsLiveValuesAndDisplayUnits) {
  int code;
  const std::string out =
      Run(Rack() + "KEY ENTER RIGHT ENTER ENTER; " + Put(rfsg_current_capacity, "1", "12.5") +
              "WAIT 2; SCREEN DUMP a; PUT 4802 = 4; WAIT 2; SCREEN DUMP b; LOGOFF",
          &code, "--virtual-clock");
  EXPECT_EQ(code, 0) << out;
  EXPECT_EQ(Row(out, 2), "                LowTemp                 ") << out;
  EXPECT_EQ(Row(out, 3), " Suction Capacity             12.5      ");
  EXPECT_EQ(Row(out, 5), " Suction Temp                 32.0      ");
  // The same input after the change of units: 32.0 F is (32 - 32) * 5 / 9 = 0.0 C.
  EXPECT_EQ(Row(out, 5, 1), " Suction Temp                  0.0      ");
}

TEST_F(Screen_task, KeyTokensAndTheirRefusal) {
  int code;
  std::string out =
      Run("KEY 25 \"1\" click:10:5 shift-rclick:0:0 SHOME PM; LOGOFF", &code, "--virtual-clock");
  EXPECT_EQ(code, 0) << out;
  // Each token gets a run of its own, because a refusal is also checked by the exit code. Rows
  // count from 0 to 23, so click:24:0 is one row below the screen.
  for (const char* bad : {"KEY F10", "KEY 256", "KEY click:24:0", "KEY \"\xe3\x81\x82\"", "KEY"}) {
    out = Run(std::string(bad) + "; LOGOFF", &code, "--virtual-clock");
    EXPECT_EQ(code, 1) << bad;
    EXPECT_NE(out.find("ERROR: KEY"), std::string::npos) << bad << out;
  }
  out = Run("WAIT x; LOGOFF", &code, "--virtual-clock");
  EXPECT_EQ(code, 1);
  EXPECT_NE(out.find("ERROR: WAIT x"), std::string::npos) << out;
}

}  // namespace
