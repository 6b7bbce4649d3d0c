// Who may act over the link, black-box on the real clock: a unit, the
// front-end stand-in pcfront and a second process of the same user speaking
// the link's socket records. Frames claiming another unit or another
// process's node, writes above the sender's login, the request server's
// reads of secrets and its logins are each refused with one log line and
// change nothing; the upload and the global puts never carry a secret.
#include <gtest/gtest.h>

#include <cstdio>
#include <fstream>
#include <string>
#include <vector>

#include "qx_test_paths.h"
#include "tests/scenario/link_run.h"

namespace {

class LinkAccessRun : public Link_run {};

// A frame from sender node 1..9 was taken as a peer unit's at level 0: a
// clear wiped the database and a remote put planted a supervisor code.
TEST_F(LinkAccessRun, FramesOfAUnitNotInThePeerListAreDropped) {
  Start_unit(Accounts() + "PUT 1002 = 3");
  const std::string clear = Hex(Frame(825, 1, 200, 2, {}));
  const std::string plant = Hex(Frame(828, 1, 200, 0, Put_body(4814, 1, 1, 2468)));
  const std::string level = Hex(Frame(828, 1, 200, 0, Put_body(4903, 1, 1, 5)));
  const std::string out =
      Front("--node 100", "wait 1; poke Corda " + clear + "; poke Corda " + plant +
                              "; poke Corda " + level +
                              "; wait 2; connect; read 1002; login 2468 1; login 13579 1; "
                              "read 4903 1; quit");
  const std::string unit = Unit_log();
  EXPECT_NE(out.find("\n1002 = 3\n"), std::string::npos) << out;  // not cleared
  // The planted code opens nothing; the supervisor's is as it was.
  EXPECT_EQ(Count(out, "login: result "), 2) << out;
  EXPECT_EQ(Count(out, "login: result 0"), 1) << out;
  EXPECT_EQ(out.find("login: result 0"), out.rfind("login: result ")) << out;
  EXPECT_NE(out.find("\n4903 = 0\n"), std::string::npos) << out;
  EXPECT_EQ(unit.find("DB cleared"), std::string::npos) << unit;
  EXPECT_EQ(Count(unit, "Bad frame dropped: fc=825 claims peer node 1\n"), 1) << unit;
  EXPECT_EQ(Count(unit, "Bad frame dropped: fc=828 claims peer node 1\n"), 2) << unit;
}

// A PC that never logged in wrote account levels, level permissions,
// account lists, the manual-defrost switch and set points, and set the
// unit's clock.
TEST_F(LinkAccessRun, APcThatNeverLoggedInChangesNothing) {
  Start_unit(Accounts() + "PUT 1002 = 3; PUT 1306 1 1 = 35");
  const std::string out =
      Front("--node 100",
            std::string("wait 1; quill 39; connect; write 4903 1 = 5; write 4915 1 = 7; "
                        "write 4827 1 2 = 5; write 4810 = 1; write 1002 = 1; write 1306 1 1 = 40; "
                        "glput 4903 1 = 6; glput 1306 1 1 = 41; send 790 2 0 ") +
                CLOCK_2001 +
                " 0.207; wait 2; login 13579 1; read 4903 1; read 4915 1; read 4827 1 2; "
                "read 4810; read 1002; read 1306 1 1; quill 39; quit");
  const std::string unit = Unit_log();
  for (const char* pnum : {"4903", "4915", "4827", "4810", "1002", "1306"}) {
    SCOPED_TRACE(pnum);
    EXPECT_NE(out.find(std::string("write ") + pnum + ": result 20 (refused: needs level "),
              std::string::npos)
        << out;
    EXPECT_EQ(Count(unit, std::string("refused: parameter ") + pnum + " needs level "),
              1 + (std::string(pnum) == "4903" || std::string(pnum) == "1306"))
        << unit;
  }
  // Account 1 keeps level 0 and level 1 every right, as a new database has
  // (read by the supervisor: accounts and levels are read at level 0 only).
  EXPECT_NE(out.find("\n4903 = 0\n"), std::string::npos) << out;
  EXPECT_NE(out.find("\n4915 = 16777215\n"), std::string::npos) << out;
  EXPECT_NE(out.find("\n4827 = 0\n"), std::string::npos) << out;
  EXPECT_NE(out.find("\n4810 = 0\n"), std::string::npos) << out;
  EXPECT_NE(out.find("\n1002 = 3\n"), std::string::npos) << out;
  EXPECT_NE(out.find("\n1306 = 35\n"), std::string::npos) << out;
  EXPECT_EQ(Count(unit, "refused: setting the clock needs level 0 or 1 (level 7)\n"), 1) << unit;
  // The clock (sub-code 39: seconds since 1970, big-endian) went on as it
  // was, not to 2001.
  std::vector<long> clock;
  for (size_t at = out.find("quill 39 len=5: hex="); at != std::string::npos;
       at = out.find("quill 39 len=5: hex=", at + 1))
    clock.push_back(strtol(out.substr(at + 20, 8).c_str(), nullptr, 16));
  ASSERT_EQ(clock.size(), 2u) << out;
  EXPECT_GE(clock[1], clock[0]);
  EXPECT_LT(clock[1] - clock[0], 60);
}

// Sub-code 25 answered the raw value of any parameter, the access codes
// included, to a requester without a session.
TEST_F(LinkAccessRun, TheRequestServerAnswersZeroForASecret) {
  Start_unit(Accounts());
  // {unit 0, 0, selector 0, spec 1 (pnum 4814 [1]), its answer, spec 2}.
  const std::string ask =
      "000000"
      "12CE010000"
      "000000000000"
      "0000000000";
  const std::string out = Front("--node 100", "wait 1; quill 25 " + ask + "; quit");
  const std::string unit = Unit_log();
  EXPECT_NE(out.find("quill 25 len=25: hex=000000"
                     "12CE010000"
                     "000000000000"),
            std::string::npos)
      << out;
  EXPECT_EQ(out.find("3513"), std::string::npos) << out;  // 13579
  EXPECT_EQ(Count(unit, "Quill: sub-code 25: parameter 4814 is a secret, answered 0\n"), 1) << unit;
}

// The upload carried the access codes in clear, and a changed code went to
// every PC as a global put.
TEST_F(LinkAccessRun, NeitherTheUploadNorAGlobalPutCarriesASecret) {
  Start_unit("PUT 4814 1 = 31337; WAIT 4; GLPUT 4814 1 = 2222; GLPUT 1002 = 4");
  const std::string out =
      Front("--node 100 --save s.bin", "connect; expect 824 \"1002 = 4\" 20; wait 1; quit");
  Unit_log();
  EXPECT_NE(out.find("connected: entry 2, "), std::string::npos) << out;
  const std::string stream = Read_file(dir + "/s.bin");
  ASSERT_GT(stream.size(), 528u);
  for (const std::string& bytes : {std::string("\x7A\x69"), std::string("\x69\x7A")})
    EXPECT_EQ(stream.find(bytes), std::string::npos);
  EXPECT_EQ(out.find("4814"), std::string::npos) << out;
  EXPECT_EQ(out.find("2222"), std::string::npos) << out;
}

// A staged download of the unit's own upload: the upload carries the access
// codes, accounts and levels as zeros, which took the place of the unit's
// own, so that the factory code no longer logged in anywhere. The unit keeps
// its own, says so in one line, and the factory code logs in on the link and
// at the keypad.
TEST_F(LinkAccessRun, StagingTheUnitsOwnUploadKeepsItsCodes) {
  // Nobody at the keypad: the factory account is free for the link.
  Start_unit("PUT 1002 = 3; PUT 4828 1 = 7");
  const std::string staged =
      Front("--node 100 --save up.bin", "connect; login 80731 50; stage up.bin; end; wait 5; quit");
  const std::string unit = Unit_log();
  EXPECT_NE(staged.find("staged: "), std::string::npos) << staged;
  EXPECT_NE(unit.find("DB Loaded (PCFRONT"), std::string::npos) << unit;
  EXPECT_EQ(Count(unit, "the unit keeps its own (syst_auth_codes, syst_acct_codes"), 1) << unit;
  // The unit again on the loaded database, nobody at its keypad.
  std::remove((dir + "/unit.rc").c_str());
  Start_unit("PUT 4828 1 = 7");
  const std::string out = Front("--node 100", "connect; login 80731 50; read 1002; quit");
  Unit_log();
  EXPECT_NE(out.find("login: result 0"), std::string::npos) << out;
  EXPECT_NE(out.find("\n1002 = 3\n"), std::string::npos) << out;
  int code = -1;
  const std::string panel = Run(
      "PUT 4828 1 = 7; KEY ESC; KEY F2 \"80731\" ENTER \"50\" ENTER; WAIT 2; GET 4828 1; LOGOFF",
      &code, "--virtual-clock");
  EXPECT_EQ(code, 0) << panel;
  EXPECT_NE(panel.find("GETI(4828,1) = 0\n"), std::string::npos) << panel;
}

// A request-server login without a PC-link connection was neither counted
// nor locked out: seven wrong codes, then the right one, logged in.
TEST_F(LinkAccessRun, RequestServerLoginsAreCountedPerNode) {
  Start_unit(Accounts());
  std::string script = "wait 1; ";
  for (int k = 0; k < 7; ++k) script += "quill 9 3133333333303031; ";  // 13333, account 1
  script += "quill 9 3133353739303031; quit";                          // 13579, account 1
  const std::string out = Front("--node 120", script);
  const std::string unit = Unit_log();
  EXPECT_EQ(Count(out, "quill 9 len=18: auth:0000"), 8) << out;
  EXPECT_EQ(out.find("auth:0101"), std::string::npos) << out;
  EXPECT_EQ(Count(unit, "Logins of node 120 refused for 300 s after 5 failures\n"), 1) << unit;
  EXPECT_EQ(unit.find("13579"), std::string::npos);
}

// The stand-alone request server's item: the same count, for its node 110.
TEST_F(LinkAccessRun, RequestServerItemLoginsAreCountedToo) {
  std::ofstream(dir + "/TELVIO.INI") << "[Zud AD]\nSIMQuill=1\n";
  Start_unit(Accounts());
  std::string script = "wait 1; ";
  for (int k = 0; k < 7; ++k) script += "quill 9 3133333333303031; ";
  script += "quill 9 3133353739303031; quit";
  const std::string out = Front("--quill", script);
  // With its own request server the unit does not end with the front end.
  Stop_unit();
  const std::string unit = Unit_log();
  EXPECT_EQ(Count(out, "quill 9 len=18: auth:0000"), 8) << out;
  EXPECT_EQ(Count(unit, "Logins of node 110 refused for 300 s after 5 failures\n"), 1) << unit;
}

// A second process sending as node 100 beside a logged-in pcfront of node
// 100 wrote a secret.
TEST_F(LinkAccessRun, ASecondProcessCannotBorrowALoggedInNode) {
  Start_unit(Accounts());
  int code = -1;
  Shell_output(Env() + "'" PCFRONT_PATH
                       "' --node 100 -e 'wait 1; connect; login 13579 1; wait 4; "
                       "login 9999 1; login 13579 1; quit' >front.out 2>&1 &",
               &code);
  ASSERT_TRUE(Wait_for(dir + "/front.out", "login: result 0", 60000))
      << Read_file(dir + "/front.out");
  Intruder intruder(dir + "/ipc/Velkor");
  ASSERT_TRUE(intruder.accepted());
  EXPECT_EQ(intruder.Poke(Frame(828, 100, 200, 0, Put_body(4814, 1, 1, 9999))), IPC_REC_NACK);
  const std::string unit = Unit_log();
  const std::string out = Read_file(dir + "/front.out");
  EXPECT_EQ(Count(unit, "Bad frame dropped: fc=828 claims node 100 of another conversation\n"), 1)
      << unit;
  // The code is as it was: 9999 opens nothing, 13579 still does.
  EXPECT_EQ(Count(out, "login: result "), 3) << out;
  EXPECT_EQ(Count(out, "login: result 0"), 2) << out;
}

// A login at level 3 (Refrig Set) changes a refrigeration set point, not an
// account level nor an HVAC configuration parameter (the account level is
// read back by the supervisor: only level 0 reads it).
TEST_F(LinkAccessRun, RefrigSetWritesSetPointsOnly) {
  Start_unit(Accounts() + "PUT 1306 1 1 = 35");
  const std::string out =
      Front("--node 100",
            "wait 1; connect; login 4321 9; write 1306 1 1 = 30; write 4903 1 = 5; "
            "write 3502 1 = 1; read 1306 1 1; read 3502 1; login 13579 1; read 4903 1; quit");
  const std::string unit = Unit_log();
  EXPECT_NE(out.find("write 1306: result 0"), std::string::npos) << out;
  EXPECT_NE(out.find("\n1306 = 30\n"), std::string::npos) << out;
  EXPECT_NE(out.find("write 4903: result 20 (refused: needs level 0)\n"), std::string::npos) << out;
  EXPECT_NE(out.find("write 3502: result 20 (refused: needs level 0, 1 or 4)\n"), std::string::npos)
      << out;
  EXPECT_NE(out.find("\n4903 = 0\n"), std::string::npos) << out;
  EXPECT_NE(out.find("\n3502 = 0\n"), std::string::npos) << out;
  EXPECT_EQ(Count(unit, "refused: parameter 4903 needs level 0 (level 3)\n"), 1) << unit;
  EXPECT_EQ(Count(unit, "refused: parameter 3502 needs level 0, 1 or 4 (level 3)\n"), 1) << unit;
}

}  // namespace
