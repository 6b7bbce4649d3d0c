// Temperatures drawn by the engine on a unit that shows °C: a circuit's
// defrost termination, an air handler's high-supply lock-out and a cooling
// stage's deadband are kept in tenths of °F and shown converted, an absolute
// temperature with the 32° offset, a difference without.
#include <functional>
#include <string>

#include "Database/dimkinds.h"
#include "Mmi/edit/edit_state.h"
#include "tests/Mmi/mmi_env.h"

namespace {

class DisplayUnits : public MmiTest {
 protected:
  void SetUp() override {
    MmiTest::SetUp();
    Db_raw_put(refr_rack_exists, 1, 1);
    Db_raw_put(refr_num_of_racks, 1);
    Db_raw_put(refr_num_of_sctn_grps_per_rack, 1, 1);
    Db_raw_put(refr_sctn_grp_index, 1, 1, 1);
    Db_raw_put(rfct_num_of_circuits, 1, 1);
    Db_raw_put(hvac_num_of_ahu, 1);
    Db_raw_put(hvcl_num_of_cool_stages, 2, 1);
    for (int32_t& d : edit_state.cur_dim) d = 1;
  }
};

TEST_F(DisplayUnits, ATemperatureShowsInTheDisplaysUnit) {
  const struct {
    int32_t screen;
    std::function<void()> setup;
    int row;
    const char *fahrenheit, *celsius;
  } cases[] = {
      {10211,
       [] {
         Db_raw_put(rfct_defr_type, 1, 1, 1);
         Db_raw_put(rfct_defr_temp_term_sp, 500, 1, 1);
       },
       18, "50.0", "10.0"},
      {21003,
       [] {
         Db_raw_put(hvac_high_supply_lockout, 1, 1);
         Db_raw_put(hvac_high_supply_setpoint, 1500, 1);
       },
       14, "150.0", "65.6"},
      {20102, [] { Db_raw_put(hvcl_target_deadband, 36, 1); }, 12, "3.6", "2.0"},
  };
  for (const auto& c : cases) {
    for (const int unit : {3, 4}) {
      SetUp();
      Db_raw_put(syst_mmiunits_temp, unit);
      c.setup();
      Go(c.screen);
      const std::string row = Row(c.row);
      const std::string want = std::string(" ") + (unit == 3 ? c.fahrenheit : c.celsius);
      EXPECT_NE(row.find(want), std::string::npos) << c.screen << " in " << unit << ": " << row;
    }
  }
}

}  // namespace
