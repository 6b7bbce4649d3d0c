// The link to the PC front end, black-box: a unit and the front-end stand-in
// pcfront on one settings directory, on the real clock. The front end finds
// the unit, the unit connects back, frames and items go both ways, and the
// unit ends cleanly when the front end goes away.
#include <gtest/gtest.h>

#include <chrono>
#include <thread>

#include <sys/stat.h>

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
  ASSERT_TRUE(Wait_for_file(dir + "/ipc/Velkor", 20000)) << Read_file(dir + "/unit.out");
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

  ASSERT_TRUE(Wait_for_file(dir + "/unit.rc", 20000));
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
           "DdeClientTransaction ShutdownAJXconv ERROR\n",
       }) {
    EXPECT_NE(unit.find(line), std::string::npos) << line << "\n" << unit;
  }
}

TEST_F(PcLink, CommandsAfterTheFrontEndEndedDoNotRun) {
  // The front end comes and goes while the unit waits; what the command text
  // holds after the wait neither runs nor decides the exit code.
  int code = -1;
  Shell_output(Env() + "sh -c \"'" WINQX_PATH "' --headless --db '" + dir +
                   "' 'WAIT 60; PUT 99999 = 1; SAVERAM' </dev/null >unit.out 2>&1; echo \\$? "
                   ">unit.rc.part; mv unit.rc.part unit.rc\" >/dev/null 2>&1 &",
               &code);
  ASSERT_TRUE(Wait_for_file(dir + "/ipc/Velkor", 20000)) << Read_file(dir + "/unit.out");
  const std::string front =
      Shell_output(Env() + "'" PCFRONT_PATH
                           "' --node 100 -e 'send 809 0 0 \"\" 0.210; expect 809 rc=82 10; "
                           "quit' 2>&1",
                   &code);
  EXPECT_EQ(code, 0) << front;
  ASSERT_TRUE(Wait_for_file(dir + "/unit.rc", 20000));
  const std::string unit = Read_file(dir + "/unit.out");
  EXPECT_EQ(Read_file(dir + "/unit.rc"), "0\n") << unit;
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
  int code = -1;
  Shell_output(env + "sh -c \"'" WINQX_PATH "' --headless --run-for 60 --db '" + dir +
                   "' </dev/null >unit.out 2>&1; echo \\$? >unit.rc.part; mv unit.rc.part "
                   "unit.rc\" >/dev/null 2>&1 &",
               &code);
  const std::string settings = home + "/.config/winqx";
  ASSERT_TRUE(Wait_for_file(settings + "/ipc/Velkor", 20000)) << Read_file(dir + "/unit.out");
  for (const std::string& d : {settings, settings + "/ipc"}) {
    struct stat st;
    ASSERT_EQ(stat(d.c_str(), &st), 0) << d;
    EXPECT_EQ(st.st_mode & 0777, 0700u) << d;
  }
  const std::string front =
      Shell_output(env + "'" PCFRONT_PATH
                         "' --node 100 -e 'send 809 0 0 \"\" 0.210; expect 809 rc=82 10; "
                         "quit' 2>&1",
                   &code);
  EXPECT_EQ(code, 0) << front;
  ASSERT_TRUE(Wait_for_file(dir + "/unit.rc", 20000));
  const std::string unit = Read_file(dir + "/unit.out");
  EXPECT_EQ(Read_file(dir + "/unit.rc"), "0\n") << unit;
  EXPECT_EQ(unit.find("IPC"), std::string::npos) << unit;
  EXPECT_EQ(unit.find("DDE server"), std::string::npos) << unit;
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
