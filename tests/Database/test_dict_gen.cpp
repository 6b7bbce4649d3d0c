// The dictionary generator refuses a faulty definition source, so such a
// source fails the build. Each case copies the source and breaks it; the
// generator checks the copies.
#include <gtest/gtest.h>

#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <string>
#include <vector>

#include "Database/engine/dict.h"
#include "Database/pnums.h"
#include "qx_test_paths.h"
#include "tests/gen_many.h"
#include "tests/test_dir.h"

namespace fs = std::filesystem;

namespace {

const fs::path kSource = fs::path(QX_SOURCE_DIR) / "Database" / "parms";
const fs::path kGenerator = fs::path(QX_SOURCE_DIR) / "tools" / "gen_dict.py";

class GenDict : public ::testing::Test {
 protected:
  void SetUp() override {
    dir_ = fs::temp_directory_path() /
           ("qx_gen_dict_" + std::to_string(::testing::UnitTest::GetInstance()->random_seed()) +
            "_" + ::testing::UnitTest::GetInstance()->current_test_info()->name());
    fs::remove_all(dir_);
    fs::copy(kSource, dir_, fs::copy_options::recursive);
  }
  void TearDown() override { fs::remove_all(dir_); }

  // The generator's check of the source in src, its messages into log.
  static std::string Check_command(const fs::path& src, const fs::path& log) {
    return "'" + std::string(QX_PYTHON) + "' '" + kGenerator.string() + "' --check --src '" +
           src.string() + "' > '" + log.string() + "' 2>&1";
  }
  // Exit status of the generator's check and its messages.
  int Check(std::string* out = nullptr) {
    fs::path log = dir_ / "check.log";
    int rc = std::system(Check_command(dir_, log).c_str());
    if (out) *out = Read_file(log);
    return rc;
  }
  fs::path dir_;
};

TEST_F(GenDict, AcceptsTheSourceAndReports) {
  std::string out;
  ASSERT_EQ(Check(&out), 0) << out;
  EXPECT_NE(out.find("parameters"), std::string::npos) << out;
  EXPECT_NE(out.find("with stated numbers"), std::string::npos) << out;
  EXPECT_NE(out.find("values chosen"), std::string::npos) << out;
}

TEST_F(GenDict, RefusesFaultySources) {
  struct Case {
    const char* what;
    const char* line;     // appended to refr.tbl
    const char* message;  // part of the error
  } cases[] = {
      {"number twice", "1002|refr_other_name|u8|-|-|-|-|-|C|l|-|-|-|-|-|-|-|-|-|", "already used"},
      {"name twice", "9898|refr_rack_exists|u8|-|-|-|-|-|C|l|-|-|-|-|-|-|-|-|-|", "already used"},
      {"unknown dimension kind", "9898|refr_new_one|u8|-|RACKS|-|-|-|C|l|-|-|-|-|-|-|-|-|-|",
       "unknown dimension kind"},
      {"undefined number used", "1020|refr_new_one|u8|-|-|-|-|-|C|l|-|-|-|-|-|-|-|-|-|",
       "must stay undefined"},
      {"number out of range", "9900|refr_new_one|u8|-|-|-|-|-|C|l|-|-|-|-|-|-|-|-|-|", "outside"},
      {"default outside the type", "9898|refr_new_one|u8|-|-|-|-|300|C|l|-|-|-|-|-|-|-|-|-|",
       "does not fit"},
      {"kind of another type", "9898|refr_new_one|u8|-|-|-|-|-|C|l|F2PSI|-|-|-|-|-|-|-|-|",
       "value kind"},
      {"short row", "9898|refr_new_one|u8", "fields"},
      {"text longer than the hook context",
       "9898|refr_new_one|string|65|-|-|-|-|C|l|-|-|-|-|-|-|-|-|-|", "at most 64 bytes"},
      {"wide map elements", "9898|refr_new_one|u16|-|RK|-|-|-|CB|l|-|map|SI|A|-|-|-|-|-|",
       "hold u8"},
      // A temperature shown as stored: °F on a unit that shows °C.
      {"temperature with a plain kind",
       "9898|refr_new_temp|tenths|2|-|-|-|-|C|l|FLOAT2|-|-|-|-|-|-|-|-|",
       "refr_new_temp is a temperature (units.def:"},
      {"temperature of a plain type", "9898|refr_new_temp|s16|-|-|-|-|-|C|l|-|-|-|-|-|-|-|-|-|",
       "give it F2DEGF (a tenths type)"},
      // A difference converted as a temperature would show 17.8° too low in °C.
      {"difference with an absolute kind",
       "9898|refr_new_temp_offset|tenths|2|-|-|-|-|C|l|F2DEGF|-|-|-|-|-|-|-|-|",
       "converts it as a temperature"},
      {"pressure as a percentage", "9898|refr_new_psi|tenths|2|-|-|-|-|C|l|F2PCT|-|-|-|-|-|-|-|-|",
       "holds another unit; give it F2PSI"},
      // The tables name a row's point type: a row of no name has none to give.
      {"point type of no name", "9898|refr_new_one|u8|-|-|-|-|-|C|l|-|-|17|-|-|-|-|-|-|",
       "point type 17 has no name in bptypes.def"},
      {"point type past the rows", "9898|refr_new_one|u8|-|-|-|-|-|C|l|-|-|23|-|-|-|-|-|-|",
       "point type 23 outside 0..22"},
  };
  // One generator process checks each case, made in the one copy of the
  // source and put back after its run.
  std::vector<Gen_run> runs;
  const size_t n = std::size(cases);
  for (size_t i = 0; i < n; ++i)
    runs.push_back(
        {(dir_ / ("case" + std::to_string(i) + ".log")).string(),
         {"--check", "--src", dir_.string()},
         {"--edit", (dir_ / "refr.tbl").string(), "", cases[i].line + std::string("\n")}});
  const std::vector<int> codes =
      Run_generator_many(kGenerator.string(), runs, (dir_ / "cases.lst").string());
  for (size_t i = 0; i < n; ++i) {
    const Case& c = cases[i];
    const std::string out = Read_file(runs[i].log);
    EXPECT_NE(codes[i], 0) << c.what;
    EXPECT_NE(out.find(c.message), std::string::npos) << c.what << ": " << out;
    EXPECT_NE(out.find("refr.tbl:"), std::string::npos) << c.what << ": " << out;
  }
}

// Record layouts: a field beyond a row's element, an unknown type, a record
// nobody takes or split in two, a bit field outside its bytes, a row naming no
// record. Each names the line at fault.
TEST_F(GenDict, RefusesFaultyRecords) {
  struct Case {
    const char* file;  // appended to
    const char* line;
    const char* message;  // part of the error
  } cases[] = {
      {"records.def", "octl_rtc_current_value3|1|u8|BYTE|-|-|-|-",
       "field 6 of record octl_rtc_current_value3 (bytes 9..9) is beyond the 9 bytes of "
       "octl_rtc_current_value3"},
      {"records.def", "octl_rtc_current_value3|1|u24|BYTE|-|-|-|-", "unknown field type 'u24'"},
      {"records.def", "spare_record|1|u8|BYTE|-|-|-|-", "record spare_record is taken by no"},
      {"records.def", "refr_suct_dewpt|1|u8|BYTE|-|-|-|-", "refr_suct_dewpt are not together"},
      {"records.def", "octl_rtc_current_value3|1|u8|BOOL|-|0|0x100|8", "outside the field"},
      {"refr.tbl", "9898|refr_new_one|struct|8|-|-|-|-|C|l|-|-|-|-|-|-|-|desc:sd_nothing|-|",
       "descriptor sd_nothing is no record"},
      // The units of temperatures and pressures, and the plain kinds kept.
      {"units.def", "refr_no_such_* | temp", "rule 'refr_no_such_*' matches no parameter"},
      {"units.def", "rfct_temp_range | kelvin", "unknown unit 'kelvin'"},
      {"units.def", "rfzmx_antisw_cyc_time_sp | temp",
       "rfzmx_antisw_cyc_time_sp is a temperature (units.def:"},
      {"plain-units.lst", "rfct_target_temp  shown as stored",
       "rfct_target_temp is no temperature or pressure with a plain kind any more"},
      {"plain-units.lst", "refr_no_such_temp  a reason",
       "expected a parameter's name and the reason"},
  };
  std::vector<Gen_run> runs;
  const size_t n = std::size(cases);
  for (size_t i = 0; i < n; ++i)
    runs.push_back(
        {(dir_ / ("record" + std::to_string(i) + ".log")).string(),
         {"--check", "--src", dir_.string()},
         {"--edit", (dir_ / cases[i].file).string(), "", cases[i].line + std::string("\n")}});
  const std::vector<int> codes =
      Run_generator_many(kGenerator.string(), runs, (dir_ / "records.lst").string());
  for (size_t i = 0; i < n; ++i) {
    const Case& c = cases[i];
    const std::string out = Read_file(runs[i].log);
    EXPECT_NE(codes[i], 0) << c.line;
    EXPECT_NE(out.find(c.message), std::string::npos) << c.line << ": " << out;
    EXPECT_NE(out.find(std::string(c.file) + ":"), std::string::npos) << c.line << ": " << out;
  }
}

// A run the generator refuses (here its arguments) is reported with its code
// and message, and the runs after it still run. A case's change of the
// sources (a line replaced across a line end, a file removed) holds for its
// run only; a change whose text or file is missing is refused unrun.
TEST_F(GenDict, ManyRunsGoOnAfterARefusedOne) {
  const std::string tables = Read_file(dir_ / "refr.tbl");
  const std::string src = dir_.string();
  const std::vector<Gen_run> runs = {
      {(dir_ / "a.log").string(), {"--check", "--src", (dir_ / "no_such_dir").string()}, {}},
      {(dir_ / "b.log").string(), {"--no-such-option"}, {}},
      {(dir_ / "c.log").string(), {"--check", "--src", src}, {}},
      {(dir_ / "d.log").string(),
       {"--check", "--src", src},
       {"--edit", src + "/refr.tbl", "\n1002|",
        "\n1002|refr_twice|u8|-|-|-|-|-|C|l|-|-|-|-|-|-|-|-|-|\n1002|"}},
      {(dir_ / "e.log").string(), {"--check", "--src", src}, {"--remove", src + "/access.def"}},
      {(dir_ / "f.log").string(),
       {"--check", "--src", src},
       {"--edit", src + "/refr.tbl", "no such\\text", "x"}},
      {(dir_ / "g.log").string(), {"--check", "--src", src}, {"--remove", src + "/no_such.def"}},
      {(dir_ / "h.log").string(), {"--check", "--src", src}, {}},
  };
  const std::vector<int> codes =
      Run_generator_many(kGenerator.string(), runs, (dir_ / "runs.lst").string());
  ASSERT_EQ(codes.size(), runs.size());
  EXPECT_NE(codes[0], 0);
  EXPECT_NE(Read_file(dir_ / "a.log").find("gen_dict: error"), std::string::npos);
  EXPECT_NE(codes[1], 0);
  EXPECT_NE(Read_file(dir_ / "b.log").find("usage: "), std::string::npos);
  EXPECT_EQ(codes[2], 0) << Read_file(dir_ / "c.log");
  EXPECT_NE(Read_file(dir_ / "c.log").find("parameters"), std::string::npos);
  EXPECT_NE(codes[3], 0);
  EXPECT_NE(Read_file(dir_ / "d.log").find("already used"), std::string::npos)
      << Read_file(dir_ / "d.log");
  EXPECT_NE(codes[4], 0);
  EXPECT_NE(Read_file(dir_ / "e.log").find("access.def"), std::string::npos)
      << Read_file(dir_ / "e.log");
  EXPECT_EQ(codes[5], 2);
  EXPECT_NE(Read_file(dir_ / "f.log").find("does not hold 'no such\\\\text'"), std::string::npos)
      << Read_file(dir_ / "f.log");
  EXPECT_EQ(codes[6], 2);
  EXPECT_NE(Read_file(dir_ / "g.log").find("no_such.def"), std::string::npos)
      << Read_file(dir_ / "g.log");
  EXPECT_EQ(codes[7], 0) << Read_file(dir_ / "h.log");
  EXPECT_EQ(Read_file(dir_ / "refr.tbl"), tables);
  EXPECT_TRUE(fs::exists(dir_ / "access.def"));
}

TEST_F(GenDict, RefusesFaultyAccessRules) {
  const std::string rules = Read_file(dir_ / "access.def");
  const std::string catch_all = "\n*                       | OC\n";
  ASSERT_NE(rules.find(catch_all), std::string::npos);
  std::string no_catch_all = rules;
  no_catch_all.replace(no_catch_all.find(catch_all), catch_all.size(), "\n");
  struct Case {
    const char* what;
    std::string text;     // access.def
    const char* message;  // part of the error
  } cases[] = {
      {"unknown class", rules + "refr_* | XX\n", "unknown write class 'XX'"},
      {"three fields", rules + "refr_* | RC | x\n", "expected 2 fields"},
      {"a rule for nothing", rules + "nothing_* | OC\n", "rule 'nothing_*' matches no parameter"},
      {"a parameter without a rule", no_catch_all, "matches no rule of access.def"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    Write_file(dir_ / "access.def", c.text);
    std::string out;
    EXPECT_NE(Check(&out), 0);
    EXPECT_NE(out.find(c.message), std::string::npos) << out;
  }
}

// The compiled column: the last matching rule's class.
TEST(WriteLevels, FollowTheRulesOfTheSource) {
  struct row {
    int32_t pnum;
    uint8_t levels;
  } rows[] = {
      {rfct_target_temp, 0x0F},         // refrigeration setting: 0..3
      {refr_num_of_sctn_groups, 0x07},  // refrigeration configuration: 0, 1, 2
      {hvcl_target, 0x33},              // HVAC setting: 0, 1, 4, 5
      {hvac_ahu_exists, 0x13},          // HVAC configuration: 0, 1, 4
      {acfg_setpoint, 0x17},            // another configuration: 0, 1, 2, 4
      {syst_auth_cs_level, 0x01},       // security: 0
      {syst_allow_unauth_man_defr, 0x01},
      {ethe_peer_ipaddresses, 0x03},  // the network identity: 0, 1
  };
  for (const row& r : rows) {
    const parm_def* d = Db_parm_def(r.pnum);
    ASSERT_NE(d, nullptr) << r.pnum;
    EXPECT_EQ(d->write_levels, r.levels) << r.pnum;
    EXPECT_EQ(d->write_levels & 0x80, 0) << "level 7 never writes";
  }
}

TEST_F(GenDict, RefusesAMissingStatedNumber) {
  // Drop the row of a stated number (refr_rack_exists, 1012).
  std::string text = Read_file(dir_ / "refr.tbl");
  size_t at = text.find("\n1012|");
  ASSERT_NE(at, std::string::npos);
  size_t end = text.find('\n', at + 1);
  text.erase(at, end - at);
  Write_file(dir_ / "refr.tbl", text);
  std::string out;
  EXPECT_NE(Check(&out), 0);
  EXPECT_NE(out.find("stated number 1012"), std::string::npos) << out;
}

TEST_F(GenDict, RefusesAStatedNumberUnderAnotherName) {
  std::string text = Read_file(dir_ / "refr.tbl");
  size_t at = text.find("|refr_rack_exists|");
  ASSERT_NE(at, std::string::npos);
  text.replace(at, 18, "|refr_rack_exist|");
  Write_file(dir_ / "refr.tbl", text);
  std::string out;
  EXPECT_NE(Check(&out), 0);
  EXPECT_NE(out.find("stated number 1012 is refr_rack_exists"), std::string::npos) << out;
}

}  // namespace
