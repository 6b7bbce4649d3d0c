// The link to the PC front end, black-box: a unit and the front-end stand-in
// pcfront on one settings directory, on the real clock. The front end finds
// the unit, the unit connects back, frames and items go both ways, and the
// unit ends cleanly when the front end goes away.
#include <gtest/gtest.h>

#include <chrono>
#include <thread>

#include <sys/stat.h>

#include "qx_test_paths.h"
#include "tests/scenario/winqx_run.h"

namespace {

class PcLink : public Winqx_run {
 protected:
  bool Wait_for_file(const std::string& path, int ms) {
    struct stat st;
    for (int waited = 0; waited < ms; waited += 20) {
      if (stat(path.c_str(), &st) == 0) return true;
      std::this_thread::sleep_for(std::chrono::milliseconds(20));
    }
    return stat(path.c_str(), &st) == 0;
  }
  std::string Env() const {
    return "cd '" + dir + "' && env WINQX_CONFIG='" + dir + "' HOME='" + dir + "' ";
  }
  // The unit in the background with the environment env, until its front end
  // goes or 60 s passed, once its link directory is there. Its output goes to
  // unit.out; the exit code is written aside and renamed, since the
  // redirection creates the file before the code is in it.
  void Start_unit(const std::string& env, const std::string& commands, const std::string& ipc_dir) {
    int code = -1;
    Shell_output(env + "sh -c \"'" WINQX_PATH "' --headless --run-for 60 --db '" + dir + "' '" +
                     commands +
                     "' </dev/null >unit.out 2>&1; echo \\$? >unit.rc.part; mv unit.rc.part "
                     "unit.rc\" >/dev/null 2>&1 &",
                 &code);
    ASSERT_TRUE(Wait_for_file(ipc_dir + "/Velkor", 60000)) << Read_file(dir + "/unit.out");
  }
  // The unit's output once it ended, its exit code in *code (-1 when it did not end).
  std::string Unit_end(int* code) {
    *code = -1;
    if (Wait_for_file(dir + "/unit.rc", 60000)) *code = std::stoi(Read_file(dir + "/unit.rc"));
    return Read_file(dir + "/unit.out");
  }
  std::string Front(const std::string& env, const std::string& args, int* code) {
    return Shell_output(env + "'" PCFRONT_PATH "' " + args + " 2>&1", code);
  }
};

TEST_F(PcLink, FrontEndTalksToTheUnitAndItsEndClosesTheUnit) {
  int code = -1;
  // The unit, in the background, until the front end goes away.
  // The exit code is written aside and renamed: the redirection creates the
  // file before the code is in it, and the wait below looks for the file.
  Shell_output(Env() + "sh -c \"'" WINQX_PATH "' --headless --db '" + dir +
                   "' </dev/null >unit.out 2>&1; echo \\$? >unit.rc.part; mv unit.rc.part "
                   "unit.rc\" >/dev/null 2>&1 &",
               &code);
  ASSERT_TRUE(Wait_for_file(dir + "/ipc/Velkor", 60000)) << Read_file(dir + "/unit.out");
  struct stat st;
  ASSERT_EQ(stat((dir + "/ipc").c_str(), &st), 0);
  EXPECT_EQ(st.st_mode & 0777, 0700u);

  const std::string script =
      "send 809 0 0 \"\" 0.210; expect 809 rc=82 10; poke Connect 00; poke Unit 010201; "
      "poke Corda 00010203040506070809; wait 1; quit";
  const std::string front =
      Shell_output(Env() + "'" PCFRONT_PATH "' --node 100 -e '" + script + "' 2>&1", &code);
  EXPECT_EQ(code, 0) << front;
  EXPECT_NE(front.find("<- fc=809 rc=82 tr=0 s=0.210 r=100.200 len=0"), std::string::npos) << front;

  ASSERT_TRUE(Wait_for_file(dir + "/unit.rc", 60000));
  EXPECT_EQ(Read_file(dir + "/unit.rc"), "0\n");
  const std::string unit = Read_file(dir + "/unit.out");
  for (const char* line : {
           "QX to JX started HCONV:",
           " ITER:0\n",
           "*** Testing Printer ",
           "UnHandled OR Bad INDEX (6): Connect\n",
           "Connected TO: 1  Talk TO: 2  VIA:Ethernet port 1\n",
           "Bad frame dropped: 10 bytes\n",
           "TELVIO Server has disconnected from QX. HCONV:",
       }) {
    EXPECT_NE(unit.find(line), std::string::npos) << line << "\n" << unit;
  }
  // The front end's end is no fault: nothing is poked to it once gone.
  EXPECT_EQ(unit.find("ShutdownAJXconv"), std::string::npos) << unit;
  EXPECT_EQ(unit.find("DDE Error"), std::string::npos) << unit;
}

TEST_F(PcLink, CommandsAfterTheFrontEndEndedDoNotRun) {
  // The front end comes and goes while the unit waits; what the command text
  // holds after the wait neither runs nor decides the exit code.
  Start_unit(Env(), "WAIT 60; PUT 99999 = 1; SAVERAM", dir + "/ipc");
  int code = -1;
  const std::string front =
      Front(Env(), "--node 100 -e 'send 809 0 0 \"\" 0.210; expect 809 rc=82 10; quit'", &code);
  EXPECT_EQ(code, 0) << front;
  const std::string unit = Unit_end(&code);
  EXPECT_EQ(code, 0) << unit;
  EXPECT_EQ(unit.find("ERROR("), std::string::npos) << unit;
  struct stat st;
  EXPECT_NE(stat((dir + "/WINQX.RAM").c_str(), &st), 0) << unit;
}

TEST_F(PcLink, FirstStartWithAnEmptyHomeMakesTheSettingsDirectoryThenTheLink) {
  // No settings directory yet: it is made (0700) before the link directory
  // inside it, and the front end finds the unit there.
  const std::string home = dir + "/home";
  ASSERT_EQ(mkdir(home.c_str(), 0755), 0);
  const std::string env = "cd '" + dir + "' && env -u WINQX_CONFIG -u XDG_CONFIG_HOME -u " +
                          "WINQX_IPC_DIR HOME='" + home + "' ";
  const std::string settings = home + "/.config/winqx";
  Start_unit(env, "", settings + "/ipc");
  for (const std::string& d : {settings, settings + "/ipc"}) {
    struct stat st;
    ASSERT_EQ(stat(d.c_str(), &st), 0) << d;
    EXPECT_EQ(st.st_mode & 0777, 0700u) << d;
  }
  int code = -1;
  const std::string front = Front(env, "-e 'connect; quit'", &code);
  EXPECT_EQ(code, 0) << front;
  EXPECT_NE(front.find("node 100 (unit 0 answers)\n"), std::string::npos) << front;
  EXPECT_NE(front.find("connected: entry 2, "), std::string::npos) << front;
  const std::string unit = Unit_end(&code);
  EXPECT_EQ(code, 0) << unit;
  EXPECT_EQ(unit.find("IPC"), std::string::npos) << unit;
  EXPECT_EQ(unit.find("DDE server"), std::string::npos) << unit;
}

TEST_F(PcLink, FrontEndWithoutANodeTakesTheNodeItsUnitAnswers) {
  // A unit at address 3 answers PC node 103 only: found so without --node;
  // a node it does not answer times out as such, not as a refusal.
  Start_unit(Env(), "PUT 4806 1 = 3", dir + "/ipc");
  int code = -1;
  std::string front = Front(Env(), "-e 'connect; quit'", &code);
  EXPECT_EQ(code, 0) << front;
  EXPECT_NE(front.find("node 103 (unit 3 answers)\n"), std::string::npos) << front;
  EXPECT_NE(front.find("-> fc=821 rc=2 tr=0 s=103.200 r=3.200 "), std::string::npos) << front;
  EXPECT_NE(front.find("connected: entry 2, "), std::string::npos) << front;
  std::string unit = Unit_end(&code);
  EXPECT_EQ(code, 0) << unit;
  EXPECT_EQ(unit.find("Bad frame"), std::string::npos) << unit;

  std::remove((dir + "/unit.rc").c_str());
  Start_unit(Env(), "", dir + "/ipc");
  front = Front(Env(), "--node 104 -e 'connect; quit'", &code);
  EXPECT_EQ(code, 1) << front;
  EXPECT_NE(front.find("connect: no answer\n"), std::string::npos) << front;
  EXPECT_EQ(front.find("refused"), std::string::npos) << front;
  Unit_end(&code);
}

TEST_F(PcLink, RunWithoutAFrontEndSaysNothingOfTheLink) {
  int code = -1;
  const std::string out = Run("LOGOFF", &code, "--virtual-clock");
  EXPECT_EQ(code, 0);
  EXPECT_EQ(out.find("IPC"), std::string::npos) << out;
  EXPECT_EQ(out.find("DdeClient"), std::string::npos) << out;
  EXPECT_EQ(out.find("QX to JX"), std::string::npos) << out;
  struct stat st;
  ASSERT_EQ(stat((dir + "/ipc").c_str(), &st), 0);
  EXPECT_EQ(st.st_mode & 0777, 0700u);
  // A directory open to others is refused with one line; the unit runs on.
  chmod((dir + "/ipc").c_str(), 0755);
  const std::string refused = Run("LOGOFF", &code, "--virtual-clock");
  EXPECT_EQ(code, 0);
  EXPECT_NE(refused.find("IPC: link directory " + dir + "/ipc refused: open to group or other"),
            std::string::npos)
      << refused;
}

}  // namespace
