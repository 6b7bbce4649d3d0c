// The request server, black-box: a unit and the front-end stand-in pcfront
// on one settings directory, on the real clock; requests over the PC link
// (function code 880) and, with SIMQuill=1, as the stand-alone request
// server's "Quill Item" pokes.
#include <gtest/gtest.h>

#include <chrono>
#include <fstream>
#include <thread>

#include <sys/stat.h>

#include "qx_test_paths.h"
#include "tests/scenario/winqx_run.h"

namespace {

// Drives two processes through shell commands and judges them by their printed text. Each test
// starts a unit in the background, runs a front-end script to its end, stops the unit and then
// searches both outputs. The two processes and the helpers meet in the fixture's folder, which
// holds the settings, the link directory, unit.out and unit.pid. Settings must be written before
// the unit starts.
class QuillRun : public Winqx_run {
 protected:
  bool Wait_for_file(const std::string& path, int ms) {
    struct stat st;
    for (int waited = 0; waited < ms; waited += 20) {
      if (stat(path.c_str(), &st) == 0) return true;
      std::this_thread::sleep_for(std::chrono::milliseconds(20));
    }
    // One last look, so a file that appears during the final sleep still counts; with ms at 0 this
    // is the only look.
    return stat(path.c_str(), &st) == 0;
  }
  std::string Env() const {
    return "cd '" + dir + "' && env WINQX_CONFIG='" + dir + "' HOME='" + dir + "' ";
  }
  // The unit in the background; its process id in unit.pid.
  void Start_unit() {
    int code = -1;
    // The escaped $! reaches the inner shell, where it is the unit's own process id. The outer
    // redirection and & let Shell_output return while the unit runs on.
    Shell_output(Env() + "sh -c \"'" WINQX_PATH "' --headless --db '" + dir +
                     "' </dev/null >unit.out 2>&1 & echo \\$! >unit.pid; wait\" >/dev/null 2>&1 &",
                 &code);
    ASSERT_TRUE(Wait_for_file(dir + "/ipc/Velkor", 60000)) << Read_file(dir + "/unit.out");
  }
  void Stop_unit() {
    int code = -1;
    const std::string pid = Read_file(dir + "/unit.pid");
    // The newline echo wrote is cut off, since it would end the command before the redirection.
    if (!pid.empty()) Shell_output("kill " + pid.substr(0, pid.find('\n')) + " 2>/dev/null", &code);
  }
  std::string Front(const std::string& options, const std::string& script, int* code) {
    return Shell_output(Env() + "'" PCFRONT_PATH "' " + options + " -e '" + script + "' 2>&1",
                        code);
  }
};

TEST_F(QuillRun, RequestsOverThePcLink) {
  Start_unit();
  int code = -1;
  const std::string out =
      Front("--node 100", "quill 1; quill 2; quill 9 3132333435303031; quit", &code);
  Stop_unit();
  EXPECT_EQ(code, 0) << out;
  EXPECT_NE(out.find(": version<002101> store<"), std::string::npos) << out;
  EXPECT_NE(out.find("quill 2 len="), std::string::npos) << out;
  EXPECT_NE(out.find(": 17 0 0 "), std::string::npos) << out;
  EXPECT_NE(out.find(" On/Off Inputs$Relay Outputs$Sensor Inputs$"), std::string::npos) << out;
  EXPECT_NE(out.find("quill 9 len=18: auth:0000"), std::string::npos) << out;
  // The login's digits are in no line of either side.
  EXPECT_EQ(out.find("3132333435"), std::string::npos) << out;
  // The front end was given hex, the unit gets bytes: 31 to 35 are ASCII 1 to 5, so each output is
  // searched for its own form.
  EXPECT_EQ(Read_file(dir + "/unit.out").find("12345"), std::string::npos);
}

TEST_F(QuillRun, StandAloneRequestServer) {
  // The temporary stream closes at the semicolon, so the settings are on disk before the unit
  // starts.
  std::ofstream(dir + "/TELVIO.INI") << "[Zud AD]\nSIMQuill=1\n";
  Start_unit();
  int code = -1;
  const std::string out = Front("--quill", "quill 1; quill 2; quit", &code);
  Stop_unit();
  EXPECT_EQ(code, 0) << out << Read_file(dir + "/unit.out");
  EXPECT_NE(out.find("quill 1 len="), std::string::npos) << out;
  EXPECT_NE(out.find(": version<002101> store<"), std::string::npos) << out;
  EXPECT_NE(out.find(" On/Off Inputs$Relay Outputs$"), std::string::npos) << out;
  const std::string unit = Read_file(dir + "/unit.out");
  EXPECT_NE(unit.find("Configured for Quill direct to QX DDE\n"), std::string::npos) << unit;
  // Ties the answer to this route: quill 1 carries no data, hence code 1 and length 0.
  EXPECT_NE(unit.find("QX rcvd Quill Code:1 DLen:0"), std::string::npos) << unit;
}

}  // namespace
