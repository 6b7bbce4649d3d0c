// Settings of the unit kept in the program's settings file: the factory
// password and the clock offset.
#include <cstdlib>
#include <cstring>
#include <ctime>
#include <string>

#include "Database/engine/db.h"
#include "Database/engine/index_codes.h"
#include "Database/image/db_startup.h"
#include "Database/image/initialisers.h"
#include "Database/pnums.h"
#include "platform/clock.h"
#include "slib/rtim.h"
#include "win/unit_settings.h"
#include "win_test_env.h"

namespace {

class Unit_settings : public Win_test {
 protected:
  void TearDown() override {
    Db_reset_factory_password();
    Clock_set_offset_secs(0);
    Win_test::TearDown();
  }
  // Account 1's password as the database holds it after its initialiser ran.
  static std::string Account1_password() {
    const int32_t pnum = syst_auth_cs_pass;
    EXPECT_GT(pnum, 0);
    Db_fill_all_defaults();
    EXPECT_EQ(Db_putdefault(pnum, IDX_ALL), DB_AOK);
    const parm_def& d = parm_defs[Db_pidx(pnum)];
    const int32_t e = Db_elem_of(&d, 1, 1);
    if (e < 0) return "<outside>";
    const char* p = reinterpret_cast<const char*>(Db_elem_ptr(&d, e));
    return std::string(p, strnlen(p, d.esize));
  }
};

TEST_F(Unit_settings, FactoryPasswordFromTheSettingsFile) {
  // No key: the built-in default.
  Read_unit_settings();
  EXPECT_EQ(Account1_password(), "80731");

  Write_ini("[QX Options]\nFactoryPassword=12345\n");
  Read_unit_settings();
  EXPECT_STREQ(Db_factory_password(), "12345");
  EXPECT_EQ(Account1_password(), "12345");
  EXPECT_EQ(Log_capture_take().find("12345"), std::string::npos);

  // A value that is not five digits is refused without being shown, and the
  // password stays what it was.
  Write_ini("[QX Options]\nFactoryPassword=98a76\n");
  Read_unit_settings();
  const std::string log = Log_capture_take();
  EXPECT_NE(log.find("FactoryPassword"), std::string::npos);
  EXPECT_EQ(log.find("98a76"), std::string::npos) << log;
  EXPECT_EQ(Account1_password(), "12345");
  // Reading never writes the file.
  EXPECT_EQ(Read_ini(), "[QX Options]\nFactoryPassword=98a76\n");
}

TEST_F(Unit_settings, ClockOffsetIsRestoredInTheUnitRoleOnly) {
  struct offset_case {
    const char* value;  // null: no key
    int64_t expect;
    bool logged;
  };
  const offset_case cases[] = {
      {nullptr, 0, false},
      {"3600", 3600, false},
      {"-86400", -86400, false},
      {"4102444799", 4102444799LL, false},
      {"4102444800", 0, true},  // beyond any date the unit can hold
      {"12abc", 0, true},
      {"", 0, false},
      {"99999999999999999999", 0, true},
  };
  for (const offset_case& c : cases) {
    SCOPED_TRACE(c.value ? c.value : "(no key)");
    Clock_set_offset_secs(0);
    const std::string file =
        c.value ? std::string("[QX Options]\nClockOffsetUtc=") + c.value + "\n" : "";
    Write_ini(file);
    Read_unit_settings();
    EXPECT_EQ(Clock_offset_secs(), c.expect);
    EXPECT_EQ(Log_capture_take().find("ClockOffsetUtc") != std::string::npos, c.logged);
    EXPECT_EQ(Read_ini(), file) << "reading never writes the file";
  }
  // The remote window follows the unit's clock: its file key is not used.
  Clock_set_offset_secs(0);
  Write_ini("[QX Options]\nClockOffsetUtc=3600\n");
  unit_type = JX;
  Read_unit_settings();
  EXPECT_EQ(Clock_offset_secs(), 0);
}

TEST_F(Unit_settings, OffsetOverTheHostsLocalTimeIsConvertedOnce) {
  // A host whose local time is UTC - 5 h.
  struct zone_guard {
    const char* old = getenv("TZ");
    const std::string saved = old ? old : "";
    zone_guard() {
      setenv("TZ", "EST5", 1);
      tzset();
    }
    ~zone_guard() {
      if (old) setenv("TZ", saved.c_str(), 1);
      else unsetenv("TZ");
      tzset();
    }
  } zone;
  Clock_use_virtual(false);
  ASSERT_EQ(Host_zone_offset_secs(), -18000);

  Write_ini("[QX Options]\nlfHeight=18\nClockOffset=-600\n");
  Read_unit_settings();
  EXPECT_EQ(Clock_offset_secs(), -18600);
  EXPECT_EQ(Read_ini(), "[QX Options]\nlfHeight=18\nClockOffsetUtc=-18600\n");
  EXPECT_NE(Log_capture_take().find("ClockOffset=-600 converted to ClockOffsetUtc=-18600"),
            std::string::npos);
  // The next start finds the converted key and leaves it as it is.
  Clock_set_offset_secs(0);
  Read_unit_settings();
  EXPECT_EQ(Clock_offset_secs(), -18600);
  EXPECT_EQ(Read_ini(), "[QX Options]\nlfHeight=18\nClockOffsetUtc=-18600\n");

  // With both keys the converted one holds; a damaged old value is ignored.
  Write_ini("[QX Options]\nClockOffset=-600\nClockOffsetUtc=42\n");
  Clock_set_offset_secs(0);
  Read_unit_settings();
  EXPECT_EQ(Clock_offset_secs(), 42);
  Write_ini("[QX Options]\nClockOffset=x\n");
  Clock_set_offset_secs(7);
  Read_unit_settings();
  EXPECT_EQ(Clock_offset_secs(), 7);
  EXPECT_NE(Log_capture_take().find("ClockOffset: not a clock offset"), std::string::npos);
  EXPECT_EQ(Read_ini(), "[QX Options]\nClockOffset=x\n");
}

TEST_F(Unit_settings, ClockOffsetIsSavedAndReadBack) {
  Write_ini("[QX Options]\nlfHeight=18\n");
  Save_clock_offset(-7200);
  EXPECT_EQ(Read_ini(), "[QX Options]\nlfHeight=18\nClockOffsetUtc=-7200\n");
  Save_clock_offset(5000000000LL);  // 64-bit values are kept whole
  EXPECT_NE(Read_ini().find("ClockOffsetUtc=5000000000\n"), std::string::npos);
  Save_clock_offset(90);
  Clock_set_offset_secs(0);
  Read_unit_settings();
  EXPECT_EQ(Clock_offset_secs(), 90);
}

}  // namespace
