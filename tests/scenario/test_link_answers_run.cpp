// What the unit answers when it refuses, black-box on the real clock: a
// login says why it was refused, a run or file command gets its end at once
// with the reason (instead of nothing until the PC gives up), and a refusal
// for the sender's level has a code of its own with the levels that may.
// A window's plain start and end, and the front end's going away, say nothing
// that looks like a fault.
#include <gtest/gtest.h>

#include <string>

#include "qx_test_paths.h"
#include "tests/scenario/link_run.h"

namespace {

class LinkAnswersRun : public Link_run {};

// pcfront said only "result 6" for a wrong code, a lock-out and another
// user.
TEST_F(LinkAnswersRun, ALoginSaysWhyItWasRefused) {
  Start_unit(Accounts());
  const std::string out = Front("--node 100",
                                "wait 1; connect; login 9999 1; login 13579 77; login 1111 1; "
                                "login 2222 1; login 3333 1; login 13579 1; quit");
  // The front end quits at once: what the unit still sends it finds nobody,
  // which is no fault.
  const std::string unit = Unit_log();
  EXPECT_EQ(unit.find("ERROR"), std::string::npos) << unit;
  struct row {
    const char* line;
    int times;
  } rows[] = {
      {"login: result 21 (wrong code)\n", 4},
      {"login: result 23 (unknown account)\n", 1},
      {"login: result 22 (locked out)\n", 1},
      {"login: result 0\n", 0},
  };
  for (const row& r : rows) EXPECT_EQ(Count(out, r.line), r.times) << r.line << out;
}

// A run command refused for its level got no answer: the PC waited 10 s for
// an end marker that never came.
TEST_F(LinkAnswersRun, ARefusedRunCommandEndsAtOnceWithTheReason) {
  Start_unit(Accounts());
  const std::string out = Front("--node 100",
                                "wait 1; runqx READHIST 1; connect; runqx READHIST 1; "
                                "write 4903 1 = 5; quit");
  const std::string unit = Unit_log();
  EXPECT_NE(out.find("runqx end: refused: no connection.\n"), std::string::npos) << out;
  EXPECT_NE(out.find("runqx end: refused: needs level 0..6.\n"), std::string::npos) << out;
  EXPECT_EQ(out.find("runqx: no end marker"), std::string::npos) << out;
  EXPECT_NE(out.find("write 4903: result 20 (refused: needs level 0)\n"), std::string::npos) << out;
  EXPECT_EQ(Count(unit, "fc=826 from 100.200 (link 1) refused: "), 2) << unit;
}

// A file command refused for its level: the window hears why and ends the
// command at once.
TEST_F(LinkAnswersRun, ARefusedFileCommandEndsAtOnceWithTheReason) {
  Start_unit("PUT 1010 = 4444");
  Front_behind("--node 105", "wait 30; quit", "front.out");
  ASSERT_TRUE(Wait_for(dir + "/front.out", "connected: Velkor", 60000))
      << Read_file(dir + "/front.out");
  int code = -1;
  Shell_output("mkdir -p '" + dir + "/j' && cd '" + dir + "/j' && env WINQX_CONFIG='" + dir +
                   "/j' HOME='" + dir + "/j' WINQX_IPC_DIR='" + dir +
                   "/ipc' '" WINQX_PATH "' --headless --db '" + dir +
                   "/j' JX.0.0.E 'WAIT 6; FILECMD DIR; WAIT 3; LOGOFF' >../window.out 2>&1",
               &code);
  const std::string window = Read_file(dir + "/window.out");
  EXPECT_EQ(code, 0) << window;
  EXPECT_NE(window.find("The unit refused the file command: refused: needs level 0..6\n"),
            std::string::npos)
      << window;
  EXPECT_NE(window.find("Operation failed   code 12\n"), std::string::npos) << window;
}

// A logged-out window's start logged refused global puts of 4813, 4870 and
// 4909 on the unit and "UNKNOWN WRITE FNC CODE (32776)" in the window; the
// front end's going away made the unit log a failed "Closing Window" poke
// and a DDE error.
TEST_F(LinkAnswersRun, AWindowsStartAndTheFrontEndsEndSayNoFault) {
  Start_unit("PUT 1010 = 4444");
  Front_behind("--node 105", "wait 14; quit", "front.out");
  ASSERT_TRUE(Wait_for(dir + "/front.out", "connected: Velkor", 20000))
      << Read_file(dir + "/front.out");
  int code = -1;
  Shell_output("mkdir -p '" + dir + "/j' && cd '" + dir + "/j' && env WINQX_CONFIG='" + dir +
                   "/j' HOME='" + dir + "/j' WINQX_IPC_DIR='" + dir +
                   "/ipc' '" WINQX_PATH "' --headless --db '" + dir +
                   "/j' JX.0.0.E 'WAIT 6; GET 1010; LOGOFF' >../window.out 2>&1",
               &code);
  const std::string window = Read_file(dir + "/window.out");
  EXPECT_EQ(code, 0) << window;
  EXPECT_NE(window.find("GETI(1010) = 4444"), std::string::npos) << window;
  const std::string unit = Unit_log();
  EXPECT_EQ(Read_file(dir + "/unit.rc"), "0\n") << unit;
  EXPECT_NE(unit.find("TELVIO Server has disconnected"), std::string::npos) << unit;
  for (const char* fault : {"refused", "ERROR", "Error", "UNKNOWN"}) {
    EXPECT_EQ(window.find(fault), std::string::npos) << fault << "\n" << window;
    EXPECT_EQ(unit.find(fault), std::string::npos) << fault << "\n" << unit;
  }
}

}  // namespace
