// The field-node table generator refuses point tables that disagree with the
// parameter dictionary, so such a source fails the build. Each case copies the
// sources, changes one line and runs the generator's check.
#include <gtest/gtest.h>

#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <string>
#include <vector>

#include "qx_test_paths.h"
#include "tests/gen_many.h"
#include "tests/test_dir.h"

namespace fs = std::filesystem;

namespace {

// Runs the generator script with --check on private copies of the .tbl sources and judges it by
// exit status and messages. The fixture builds a fresh copy in the temporary directory. The test
// first shows that this untouched copy passes, then clones it for each case, spoils one string in
// the clone and hands the clones to Run_generator_many. Verdicts come back through a check.log in
// each copy, so the directory must live until the last expectation. The sources under kRoot are
// only read.
const fs::path kRoot = fs::path(QX_SOURCE_DIR);

class GenOctl : public ::testing::Test {
 protected:
  void SetUp() override {
    dir_ = fs::temp_directory_path() /
           ("qx_gen_octl_" + std::to_string(::testing::UnitTest::GetInstance()->random_seed()) +
            "_" + ::testing::UnitTest::GetInstance()->current_test_info()->name());
    // fs::copy without an overwrite option throws on a file that already exists, so whatever an
    // earlier run left under this name must go first.
    fs::remove_all(dir_);
    fs::create_directories(dir_ / "devices");
    fs::copy(kRoot / "Database" / "parms", dir_ / "parms", fs::copy_options::recursive);
    for (const char* f : {"octl_types.tbl", "octl_points.tbl", "octl_init.tbl"})
      fs::copy(kRoot / "devices" / f, dir_ / "devices" / f);
  }
  void TearDown() override { fs::remove_all(dir_); }

  // The generator's check of the copy in dir, its messages into dir/check.log.
  static std::string Check_command(const fs::path& dir) {
    // The quotes keep a path with blanks in one argument. 2>&1 has to follow the redirect to the
    // log, or the error output would miss it.
    return "'" + std::string(QX_PYTHON) + "' '" + (kRoot / "tools" / "gen_octl.py").string() +
           "' --check --src '" + (dir / "devices").string() + "' --parms '" +
           (dir / "parms").string() + "' > '" + (dir / "check.log").string() + "' 2>&1";
  }
  int Check(std::string* out) {
    // system returns once the generator has ended, so the log is complete when read. The result is
    // a wait status, not a plain exit code; compare it with 0 only.
    const int rc = std::system(Check_command(dir_).c_str());
    *out = Read_file(dir_ / "check.log");
    return rc;
  }
  fs::path dir_;
};

TEST_F(GenOctl, RefusesTablesThatDisagreeWithTheDictionary) {
  // from is replaced at its first occurrence only. A leading \n or the surrounding | ties it to a
  // row start or a whole field.
  struct Case {
    const char* what;
    fs::path file;
    const char* from;
    const char* to;
    const char* message;
  } cases[] = {
      {"an id marked - has a row", "parms/wkzmx.tbl", "\n6019|",
       "\n6010|wkzmx_x|u8|-|-|-|-|0|C|l|-|-|-|-|-|-|-|-|-|\n6019|",
       "marked -, but 6010 is defined"},
      {"a plain id's row is missing", "parms/wkzmx.tbl", "\n6009|wkzmx_plugged_drain|",
       "\n6255|wkzmx_plugged_drain|", "work parameter 6009 (wkzmx_plugged_drain) is not defined"},
      {"a plain id's row is named otherwise", "devices/octl_points.tbl",
       "ZMX|9|wkzmx_plugged_drain|", "ZMX|9|wkzmx_drain|",
       "parameter 6009 is wkzmx_plugged_drain, not wkzmx_drain"},
      {"an explicit parameter does not exist", "devices/octl_points.tbl", "|rfzmx_mop_cntl|*|",
       "|rfzmx_mop_control|*|", "explicit parameter rfzmx_mop_control is not in the dictionary"},
      {"an SV setting is defined", "parms/solvo.tbl", "5546|solvo_upload_flag|",
       "9501|solvo_upload_flag|", "9501 is defined"},
      {"a count that is not the table's", "devices/octl_types.tbl", "|6254|rfzmx_addr|-|255|",
       "|6254|rfzmx_addr|-|254|", "ZMX has 255 points, the type says 254"},
      {"a function code by its number", "devices/octl_types.tbl", "|Mirex|FC_ZMX|", "|Mirex|255|",
       "function code '255' is no FC_ name of slib/func_codes.h"},
      {"a function code no name covers", "devices/octl_types.tbl", "|RTC|FC_RT|", "|RTC|FC_RTC|",
       "function code 'FC_RTC' is no FC_ name"},
  };
  std::string out;
  // The unspoiled copy must pass, or a failure in a case below would prove nothing.
  ASSERT_EQ(Check(&out), 0) << out;
  // These totals change when a type or point is added to the tables.
  EXPECT_NE(out.find("17 types, 611 points"), std::string::npos) << out;
  // Each case on its own copy; one generator process checks them all.
  std::vector<Gen_run> runs;
  const size_t n = std::size(cases);
  for (size_t i = 0; i < n; ++i) {
    // The clones lie beside parms and devices, not inside them, so no clone copies another.
    const fs::path copy = dir_ / "cases" / std::to_string(i);
    fs::create_directories(copy);
    fs::copy(dir_ / "parms", copy / "parms", fs::copy_options::recursive);
    fs::copy(dir_ / "devices", copy / "devices", fs::copy_options::recursive);
    std::string text = Read_file(copy / cases[i].file);
    const size_t at = text.find(cases[i].from);
    // A pattern that is gone from the sources stops the test here; otherwise the clone would stay
    // unchanged.
    ASSERT_NE(at, std::string::npos) << cases[i].from;
    text.replace(at, std::string(cases[i].from).size(), cases[i].to);
    Write_file(copy / cases[i].file, text);
    runs.push_back(
        {(copy / "check.log").string(),
         {"--check", "--src", (copy / "devices").string(), "--parms", (copy / "parms").string()}});
  }
  const std::vector<int> codes = Run_generator_many((kRoot / "tools" / "gen_octl.py").string(),
                                                    runs, (dir_ / "cases.lst").string());
  for (size_t i = 0; i < n; ++i) {
    const Case& c = cases[i];
    out = Read_file(dir_ / "cases" / std::to_string(i) / "check.log");
    // A non-zero code alone could come from any other failure; the message ties it to the spoiled
    // line.
    EXPECT_NE(codes[i], 0) << c.what;
    EXPECT_NE(out.find(c.message), std::string::npos) << c.what << ": " << out;
  }
}

}  // namespace
