// A PC's session with a unit, black-box on the real clock: the front-end
// stand-in connects and takes the upload, logs in (Refrig All), reads and
// writes a parameter, hears the unit's global put and sends one of its own,
// while the unit's command line puts and reads the same parameter. The front
// end stays until the unit has logged off: a unit whose front end ends runs
// no more commands.
#include <gtest/gtest.h>

#include <chrono>
#include <thread>

#include <sys/stat.h>

#include "qx_test_paths.h"
#include "tests/scenario/winqx_run.h"

namespace {

class PcSession : public Winqx_run {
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

TEST_F(PcSession, ReadsWritesAndGlobalPutsGoBothWays) {
  int code = -1;
  // The global puts received are logged (MonGlPut).
  Write_file(dir + "/TELVIO.INI", "[Zud AD]\nMonGlPut=1\n");
  // The exit code is written aside and renamed: the redirection creates the
  // file before the code is in it, and the wait below looks for the file.
  Shell_output(Env() + "sh -c \"'" WINQX_PATH "' --headless --db '" + dir +
                   "' 'PUT 4814 3 = 4321; PUT 4827 3 1 = 9; PUT 4828 1 = 7; PUT 1002 = 2; WAIT 8; "
                   "GET 1002; GLPUT 1002 = 4; WAIT 6; GET 1002; LOGOFF' "
                   "</dev/null >unit.out 2>&1; echo \\$? >unit.rc.part; mv unit.rc.part unit.rc\" "
                   ">/dev/null 2>&1 &",
               &code);
  ASSERT_TRUE(Wait_for_file(dir + "/ipc/Velkor", 60000)) << Read_file(dir + "/unit.out");
  // Real-clock margins for a loaded machine: the write must land within the
  // unit's first WAIT however slow the upload, the expect ends as soon as the
  // put arrives, and the front end stays until the unit has logged off.
  const std::string script =
      "connect; login 4321 9; read 1002; write 1002 = 3; expect 824 \"1002 = 4\" 15; "
      "glput 1002 = 5; wait 8; quit";
  const std::string front = Shell_output(
      Env() + "'" PCFRONT_PATH "' --node 100 --save upload.bin -e '" + script + "' 2>&1", &code);
  EXPECT_EQ(code, 0) << front;
  EXPECT_NE(front.find("connected: entry 2, "), std::string::npos) << front;
  EXPECT_NE(front.find("\n1002 = 2\n"), std::string::npos) << front;
  EXPECT_NE(front.find("write 1002: result 0"), std::string::npos) << front;
  struct stat st;
  ASSERT_EQ(stat((dir + "/upload.bin").c_str(), &st), 0);
  EXPECT_GT(st.st_size, 528);

  ASSERT_TRUE(Wait_for_file(dir + "/unit.rc", 60000));
  EXPECT_EQ(Read_file(dir + "/unit.rc"), "0\n");
  const std::string unit = Read_file(dir + "/unit.out");
  const size_t first = unit.find("GETI(1002) = 3");
  ASSERT_NE(first, std::string::npos) << unit;
  EXPECT_NE(unit.find("GETI(1002) = 5", first), std::string::npos) << unit;
  EXPECT_NE(unit.find("**** GLPUT received "), std::string::npos) << unit;
}

}  // namespace
