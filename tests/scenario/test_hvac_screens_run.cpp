// The HVAC screens seen from outside: the main menu's HVAC entry lists the
// air handlers, Enter on one shows its cooling status, and PgDn follows the
// unit's chain of status pages.
#include <fstream>
#include <string>

#include "Database/pnums.h"
#include "mon_changes.h"
#include "winqx_run.h"

namespace {

class Hvac_screens_run : public Winqx_run {
 protected:
  void SetUp() override {
    Winqx_run::SetUp();
    std::ofstream(dir + "/TELVIO.INI") << "[Zud AD]\nWatchOption=-3\n";
  }
  // Row r of the display dump number which (0 the first).
  static std::string Row(const std::string& out, int r, int which = 0) {
    char head[8];
    snprintf(head, sizeof head, "\n%02d|", r);
    size_t at = out.find(head);
    for (int i = 0; i < which && at != std::string::npos; i++) at = out.find(head, at + 1);
    return at == std::string::npos ? "" : out.substr(at + 4, out.find('|', at + 4) - at - 4);
  }
  // One air handler named AHU-1 of the control method given.
  static std::string Unit(const char* method) {
    return Put(hvac_num_of_ahu, "", "1") + "PUTS " + std::to_string(hvac_unit_name) +
           " 1 = AHU-1; " + Put(hvac_cntl_mthd, "1", method);
  }
};

// Main menu, the HVAC icon, the first unit, PgDn.
TEST_F(Hvac_screens_run, CoolingStatusLeadsToTheUnitsNextPage) {
  struct {
    const char* method;
    const char* next;
  } cases[] = {{"0", "02-0201"}, {"4", "02-0101"}};
  for (const auto& c : cases) {
    int code;
    const std::string out = Run(Unit(c.method) + Put(hvht_aux_type, "1", "1") +
                                    "KEY RIGHT ENTER ENTER PGDN; SCREEN DUMP h; LOGOFF",
                                &code, "--virtual-clock");
    EXPECT_EQ(code, 0) << out;
    EXPECT_EQ(Row(out, 0).substr(0, 7), c.next) << c.method << out;
  }
}

TEST_F(Hvac_screens_run, UnitListShowsNameStateAndTemperature) {
  int code;
  const std::string out =
      Run(Unit("0") + Put(hvac_status, "1", "4") + Put(hvac_calc_cool_temp, "1", "72.0") +
              "KEY RIGHT ENTER; SCREEN DUMP a; LOGOFF",
          &code, "--virtual-clock");
  EXPECT_EQ(code, 0) << out;
  ASSERT_EQ(Row(out, 0).substr(0, 7), "02-0001") << out;
  const std::string line = Row(out, 5);
  EXPECT_NE(line.find("AHU-1"), std::string::npos) << out;
  EXPECT_NE(line.find("System Satisfied"), std::string::npos) << out;
  EXPECT_NE(line.find("72.0°F"), std::string::npos) << out;
}

}  // namespace
