// A remote window's logout reaches its unit, black-box on the real clock: a
// unit, the front-end stand-in pcfront and a remote window of unit 0 that
// logs in and out by keys soon after it starts. When the unit's own commands
// go on, a while later, the unit's entry of the window reads logged out (7),
// one line said so, no login failed, and the unit's keypad logs in while the
// window is still connected.
#include <gtest/gtest.h>

#include <string>

#include "qx_test_paths.h"
#include "tests/scenario/link_run.h"

namespace {

// Console commands as they go into a shell's double-quoted text.
std::string Quoted(std::string commands) {
  for (size_t at = commands.find('"'); at != std::string::npos; at = commands.find('"', at + 2))
    commands.insert(at, "\\");
  return commands;
}

class WindowLogoutRun : public Link_run {
 protected:
  void TearDown() override {
    Stop_unit();
    Link_run::TearDown();
  }
  // A remote window of unit 0 (node 100) in folder j with its own settings;
  // its output in window.out.
  void Start_window(const std::string& commands) {
    int code = -1;
    Shell_output("mkdir -p '" + dir + "/j' && cd '" + dir + "/j' && env WINQX_CONFIG='" + dir +
                     "/j' HOME='" + dir + "/j' WINQX_IPC_DIR='" + dir +
                     "/ipc' sh -c \"'" WINQX_PATH "' --headless --db '" + dir + "/j' JX.0.0.E '" +
                     commands + "' </dev/null >../window.out 2>&1\" >/dev/null 2>&1 &",
                 &code);
  }
};

TEST_F(WindowLogoutRun, AWindowsLogOutReachesTheUnitAndTheKeypadLogsIn) {
  // The unit's keypad tries once the window is done (its login and logout
  // take a few seconds after its start).
  Start_unit(Accounts() +
             Quoted("WAIT 40; GET 4828 2; KEY ESC; KEY F2 \"13579\" ENTER \"1\" ENTER; WAIT 2; "
                    "GET 4828 1; LOGOFF"));
  Front_behind("--node 105", "wait 120; quit", "front.out");
  ASSERT_TRUE(Wait_for(dir + "/front.out", "connected: Velkor", 60000))
      << Read_file(dir + "/front.out");
  Start_window(
      Quoted("WAIT 6; KEY ESC; KEY F2 \"13579\" ENTER \"1\" ENTER; WAIT 3; GET 4828 2; "
             "KEY F2 DOWN DOWN DOWN ENTER; WAIT 3; GET 4828 2; WAIT 60; LOGOFF"));
  const std::string unit = Unit_log();
  const std::string window = Read_file(dir + "/window.out");
  // The window was logged in, then out.
  const size_t in = window.find("GETI(4828,2) = 0\n");
  EXPECT_NE(in, std::string::npos) << window;
  EXPECT_NE(window.find("GETI(4828,2) = 7\n", in), std::string::npos) << window;
  EXPECT_NE(unit.find("GETI(4828,2) = 7\n"), std::string::npos) << unit;
  EXPECT_NE(unit.find("GETI(4828,1) = 0\n"), std::string::npos) << unit;
  EXPECT_EQ(Count(unit, "DBIF: fc=828 from 100.201 (link 1): connection 2 logged out\n"), 1)
      << unit;
  EXPECT_EQ(unit.find("refused"), std::string::npos) << unit;
}

}  // namespace
