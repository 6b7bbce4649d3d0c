// Shutdown checks of the air handlers and the output step that switches a
// unit that is down off.
#include "hvac_env.h"

namespace {

using captured::Check;

class HvacShutdown : public HvacTest {
 protected:
  static constexpr int FIRE = 21, FAN = 1, STAGE = 2;
  void Two_units() {
    Unit(2, 1, 2);
    Unit(1, 0, 2);
    Input(hvac_mntr_fire, FIRE);
    for (int u = 1; u <= 2; u++) Db_putval(1, hvfn_shtdwn_on_fire_alarm, u);
    Db_putval(1, syst_hvac_algo_interval);
  }
};

// The fire input is checked once per run for unit 1, while every unit with
// the shutdown set goes down with its outputs off, and back when it clears.
TEST_F(HvacShutdown, FireShutsEveryUnitDown) {
  Two_units();
  Relay(hvfn_outp, FAN, 2);
  Relay(hvcl_cool_stages_outp, STAGE, 2, 1);
  Db_putval(1, hvcl_num_of_cool_stages, 2);
  Run_control();
  Set_digital(FIRE, 1);
  Set_digital(FAN, 1);
  Set_digital(STAGE, 1);
  Db_putval(7, hvac_fan_status, 2);
  Run_seconds(1);
  EXPECT_EQ(Checks(alm_type::AH_FIRE), 1);
  EXPECT_EQ(captured::checks[0], (Check{alm_type::AH_FIRE, 1, 0, 1}));
  for (int u = 1; u <= 2; u++) EXPECT_EQ(Db_getval(hvac_status, u), 0) << u;
  EXPECT_EQ(Digital(FAN), 0);
  EXPECT_EQ(Digital(STAGE), 0);
  EXPECT_EQ(Db_getval(hvac_fan_status, 2), 2);
  EXPECT_EQ(Db_getval(hvac_cool_status, 2, 1), 8);

  Set_digital(FIRE, 0);
  captured::checks.clear();
  Run_seconds(1);
  EXPECT_EQ(Checks(alm_type::AH_FIRE), 1);
  for (int u = 1; u <= 2; u++) EXPECT_EQ(Db_getval(hvac_status, u), 4) << u;
}

TEST_F(HvacShutdown, ShutdownWithoutItsSettingOnlyChecksTheAlarm) {
  Unit(1, 1);
  Input(hvac_mntr_smoke, 22, 1);
  Input(hvac_mntr_phloss, 23, 1);
  Set_digital(22, 1);
  Set_digital(23, 1);
  Db_putval(0, hvac_shtdwn_phloss_enabl, 1);
  EXPECT_FALSE(Hvac_shutdowns());
  EXPECT_EQ(Db_getval(hvac_status, 1), 0);  // untouched (never started)
  EXPECT_EQ(captured::checks, (std::vector<Check>{{alm_type::AH_SMOKE, 1, 0, 1},
                                                  {alm_type::AH_PHASE_LOSS, 1, 0, 1}}));
  // Later checks overwrite earlier ones: smoke, then phase loss.
  Db_putval(1, hvfn_shtdwn_on_smoke_detect, 1);
  Db_putval(1, hvac_shtdwn_phloss_enabl, 1);
  EXPECT_TRUE(Hvac_shutdowns());
  EXPECT_EQ(Db_getval(hvac_status, 1), 2);
}

TEST_F(HvacShutdown, DemandLimit) {
  struct {
    int dlim_unit, step, level, emergency_level, before, after;
  } cases[] = {
      {0, 0x83, 11, 3, 4, 3},  // emergency step 3 against its level 3: shed
      {0, 0x83, 11, 4, 4, 4},  // level 4: not shed
      {0, 0x83, 2, 4, 3, 4},   // a shed that no longer applies clears
      {0, 5, 5, 11, 4, 3},     // normal step at its level
      {4, 5, 5, 11, 4, 3},     // demand unit 4 reads step 5
      {10, 0x7F, 1, 1, 4, 4},  // "None" never sheds
      {10, 0, 11, 11, 3, 3},   // ... and never clears an earlier shed
  };
  Unit(1, 1);
  for (const auto& c : cases) {
    SCOPED_TRACE(c.dlim_unit * 1000 + c.step);
    Db_putval(c.dlim_unit, hvac_demand_limit_unit, 1);
    for (int i = 1; i <= 10; i++) Db_putval(0, dlim_current_step, i);
    if (c.dlim_unit < 10) Db_putval(c.step, dlim_current_step, c.dlim_unit + 1);
    Db_putval(c.level, hvac_demand_limit_level, 1);
    Db_putval(c.emergency_level, hvac_demand_limit_emer_level, 1);
    Db_putval(c.before, hvac_status, 1);
    EXPECT_EQ(Hvac_shutdowns(), c.dlim_unit < 10 && c.after == 3);
    EXPECT_EQ(Db_getval(hvac_status, 1), c.after);
  }
}

TEST_F(HvacShutdown, GasValveClosesWhenTheUnitGoesDown) {
  Unit(1, 1);
  Input(hvac_mntr_digi_input, 24, 1);
  Db_putval(1, hvfn_shtdwn_on_digi_input, 1);
  Db_putval(2, hvht_aux_type, 1);
  Relay(hvht_gas_valve, 3, 1);
  Set_digital(24, 1);
  Set_digital(3, 1);
  Db_putval(7, hvac_aux_heat_status, 1, 1);
  hvac_state.in_building_hours = true;
  Hvac_unit_stages();
  EXPECT_EQ(Db_getval(hvac_status, 1), 21);
  EXPECT_EQ(Digital(3), 0);
  EXPECT_EQ(Db_getval(hvac_aux_heat_status, 1, 1), 4);
  EXPECT_EQ(Count("Hvac_cooling"), 0);  // the sequence ends at the shutdown
}

}  // namespace
