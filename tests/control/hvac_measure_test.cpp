// Measured values of an air handler: combining sensors, the control
// temperatures and their source, sensor alarms, enthalpy, the single-coil
// dewpoints and the high-supply lockout.
#include <cmath>

#include "control/base/psychro.h"
#include "hvac_env.h"

namespace {

using captured::Check;

// Checks how an air handler turns its sensors into the values control works with: return, zone and
// supply temperature, humidity, dewpoint and enthalpy. The measuring functions take no unit
// argument; they work on the one chosen by Unit(1, 1) in SetUp, which must come first. Each test
// maps board points, sets values or error flags, calls the function directly without running the
// message loop, then compares the result with the parameter the function stores. Alarm checks made
// on the way land in captured::checks, which the base class empties before each test.
class HvacMeasure : public HvacTest {
 protected:
  void SetUp() override {
    HvacTest::SetUp();
    Unit(1, 1);
  }
  // Return-air sensors 1..n at board points 1..n: NAN marks a sensor in error.
  void Return_sensors(std::vector<float> v) {
    for (size_t s = 0; s < v.size(); s++) {
      const int b = static_cast<int>(s) + 1;
      Sensor(hvac_return_air_snsr, b, 1, b);
      // Written for good sensors too, because the points keep their error flag from the previous
      // case.
      Set_error(b, std::isnan(v[s]) ? 1 : 0);
      // A sensor in error keeps its old reading, so only the flag can exclude it. In the case with
      // one of two in error, sensor 1 still holds 71.5; counting it would give 67.75 instead of
      // 64.0.
      if (!std::isnan(v[s])) Set_analog(b, v[s]);
    }
  }
};

// Methods 0, 1 and 2 are minimum, maximum and average, and method 4 reads sensor 2 alone. With no
// usable sensor the first three store 800.0, -800.0 or 0.0 and report failure, while a failed
// single sensor or a count of 0 leaves the parameter as it was. The first case maps two sensors
// but counts one, so the lower 60.0 is ignored.
TEST_F(HvacMeasure, CombiningSensors) {
  constexpr float E = NAN;
  struct {
    const char* what;
    int count, method;
    std::vector<float> sensors;
    bool valid;
    float stored;  // the calculated parameter afterwards (preset 12.3)
  } cases[] = {
      {"one sensor, method 0 reads sensor 1", 1, 0, {71.5f, 60.0f}, true, 71.5f},
      {"minimum", 3, 0, {71.5f, 60.0f, 65.0f}, true, 60.0f},
      {"maximum", 3, 1, {71.5f, 60.0f, 65.0f}, true, 71.5f},
      {"average of two, one in error", 2, 2, {E, 64.0f}, true, 64.0f},
      {"average", 2, 2, {70.0f, 65.0f}, true, 67.5f},
      {"minimum, none usable", 2, 0, {E, E}, false, 800.0f},
      {"maximum, none usable", 2, 1, {E, E}, false, -800.0f},
      {"average, none usable", 2, 2, {E, E}, false, 0.0f},
      {"sensor 2 alone", 3, 4, {50.0f, 61.0f, 52.0f}, true, 61.0f},
      {"sensor 2 unusable leaves the value", 3, 4, {50.0f, E, 52.0f}, false, 12.3f},
      {"no sensors", 0, 0, {50.0f}, false, 12.3f},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.what);
    // Preset anew for each case, so a parameter left alone shows as 12.3 and not as the previous
    // case's result.
    Db_putfval(12.3f, hvac_calc_retn_temp, 1);
    Db_putval(c.count, hvac_num_retn_sensors, 1);
    Db_putval(c.method, hvac_retn_cntl_method, 1);
    Return_sensors(c.sensors);
    float v = -1;
    EXPECT_EQ(Hvac_return_temp(&v), c.valid);
    // On failure only the return value and the stored parameter are checked; nothing is expected
    // of v.
    if (c.valid) {
      EXPECT_FLOAT_EQ(v, c.stored);
    }
    EXPECT_NEAR(Db_getfval(hvac_calc_retn_temp, 1), c.stored, 0.01);
  }
}

// The second argument selects cooling (1) or heating (0), each with its own method, stored
// temperature and source. Zone sensors come first as source 2, return air is the fallback.
TEST_F(HvacMeasure, ControlTemperatureSource) {
  Db_putval(2, hvac_num_zone_sensors, 1);
  Db_putval(2, hvac_cool_cntl_method, 1);  // average for cooling
  Db_putval(0, hvac_heat_cntl_method, 1);  // minimum for heating
  Sensor(hvac_zone_temp, 1, 1, 1);
  Sensor(hvac_zone_temp, 2, 1, 2);
  Set_analog(1, 70.0f);
  Set_analog(2, 74.0f);
  Return_sensors({});
  // Mapped by hand at board point 3, since Return_sensors would start at point 1, which already
  // carries a zone sensor.
  Sensor(hvac_return_air_snsr, 3, 1, 1);
  Set_analog(3, 78.0f);
  Db_putval(1, hvac_num_retn_sensors, 1);
  float v;
  ASSERT_TRUE(Hvac_control_temp(&v, 1));
  // The average of 70.0 and 74.0; heating takes the minimum, 70.0, from the same two sensors.
  EXPECT_FLOAT_EQ(v, 72.0f);
  EXPECT_EQ(Db_getval(hvac_calc_cool_cntl, 1), 2);
  ASSERT_TRUE(Hvac_control_temp(&v, 0));
  EXPECT_FLOAT_EQ(Db_getfval(hvac_calc_heat_temp, 1), 70.0f);
  EXPECT_EQ(Db_getval(hvac_calc_heat_cntl, 1), 2);
  // Zone sensors unusable, return air usable: source 1.
  Set_error(1, 1);
  Set_error(2, 1);
  // Both zone sensors have to fail before return air is used; one good sensor would still give a
  // zone value.
  ASSERT_TRUE(Hvac_control_temp(&v, 1));
  EXPECT_FLOAT_EQ(Db_getfval(hvac_calc_cool_temp, 1), 78.0f);
  EXPECT_EQ(Db_getval(hvac_calc_cool_cntl, 1), 1);
  // Nothing usable: 0.0 and source 0.
  Set_error(3, 1);
  EXPECT_FALSE(Hvac_control_temp(&v, 1));
  EXPECT_FLOAT_EQ(Db_getfval(hvac_calc_cool_temp, 1), 0.0f);
  EXPECT_EQ(Db_getval(hvac_calc_cool_cntl, 1), 0);
}

// Cooling also works out the inside enthalpy from the humidity.
TEST_F(HvacMeasure, EnthalpyAndZoneAlarms) {
  EXPECT_NEAR(Calc_enthalpy(75.0f, 50.0f), 28.2f, 0.1f);
  // 29.0 and 141.0 degrees and a negative humidity are outside the range the function accepts, and
  // it answers exactly 0.0.
  EXPECT_EQ(Calc_enthalpy(29.0f, 50.0f), 0.0f);
  EXPECT_EQ(Calc_enthalpy(141.0f, 50.0f), 0.0f);
  EXPECT_EQ(Calc_enthalpy(75.0f, -1.0f), 0.0f);

  Db_putval(1, hvac_num_zone_sensors, 1);
  Sensor(hvac_zone_temp, 1, 1, 1);
  Set_analog(1, 75.0f);
  Db_putval(1, hvac_num_humi_sensors);
  Sensor(glob_inside_humidity, 2, 1);
  Set_analog(2, 50.0f);
  float v;
  ASSERT_TRUE(Hvac_control_temp(&v, 1));
  EXPECT_NEAR(Db_getfval(hvac_inside_enthalpy, 1), 28.2f, 0.1f);
  // Comparing the whole list also proves that no other check was made, and that the low check
  // comes before the high one.
  EXPECT_EQ(captured::checks, (std::vector<Check>{{alm_type::AH_LO_ZONE_TEMP, 1, 1, 75.0},
                                                  {alm_type::AH_HI_ZONE_TEMP, 1, 1, 75.0}}));
}

// The lock has a band: 151.0 does not set it and 151.1 does, then it holds at 149.0 and ends at
// 148.9. Heating status 13 is that of a stage held by this lock.
TEST_F(HvacMeasure, HighSupplyLockout) {
  Db_putval(1, hvac_num_supp_sensors, 1);
  Sensor(hvac_supply_air_snsr, 1, 1, 1);
  Db_putval(1, hvac_high_supply_lockout, 1);
  struct {
    int tenths, heat_status;
    bool locked;
  } cases[] = {{1510, 4, false},  {1511, 4, true},  {1490, 13, true},
               {1489, 13, false}, {1600, 13, true}, {1489, 4, false}};
  for (const auto& c : cases) {
    SCOPED_TRACE(c.tenths);
    Set_analog(1, c.tenths / 10.0f);
    Db_putval(c.heat_status, hvac_heat_status, 1, 1);
    float v;
    EXPECT_TRUE(Hvac_supply_temp(&v));
    EXPECT_EQ(hvac_state.hvac_units[1].high_supply_lock != 0, c.locked);
  }
  // The alarm check is made with the measured temperature even when the unit is not locked, here
  // 148.9 from the last row.
  EXPECT_EQ(captured::checks.back(), (Check{alm_type::AH_HI_SUPPLY_TEMP, 1, 1, 148.9}));
  Db_putval(0, hvac_high_supply_lockout, 1);
  // Well above the 151.1 that locked before, so only the disabled lockout can keep the lock off.
  Set_analog(1, 160.0f);
  float v;
  Hvac_supply_temp(&v);
  EXPECT_EQ(hvac_state.hvac_units[1].high_supply_lock, 0);
}

// Method 2 combines the humidity sensors with the count of dewpoint sensors.
TEST_F(HvacMeasure, HumidityByDehumidifyMethod) {
  Sensor(glob_inside_humidity, 1, 1);
  Sensor(glob_inside_humidity, 2, 2);
  Set_analog(1, 40.0f);
  Set_analog(2, 60.0f);
  Sensor(hvdh_outside_humidity, 3);
  Set_analog(3, 85.0f);
  Sensor(hvdh_outside_dewpoint, 4);
  Set_analog(4, 55.0f);
  Db_putval(2, hvac_num_humi_sensors);
  Db_putval(1, hvac_num_dept_sensors);
  Db_putval(1, hvac_humi_cntl_method);         // maximum
  Db_putval(0, hvac_calc_dept_use_humi_sens);  // minimum
  Sensor(glob_dewpoint_sensor, 5, 1);
  Set_analog(5, 48.0f);
  // Method 0 gives the maximum of 40.0 and 60.0, method 1 the minimum. Method 2 has a dewpoint
  // sensor count of 1, so only humidity sensor 1 is read, again 40.0. Methods 3 and 4 return the
  // outside reading from both functions.
  struct {
    int method;
    float humidity, dewpoint;
  } cases[] = {{0, 60.0f, 48.0f},
               {1, 40.0f, 48.0f},
               {2, 40.0f, 48.0f},
               {3, 85.0f, 85.0f},
               {4, 55.0f, 55.0f}};
  for (const auto& c : cases) {
    SCOPED_TRACE(c.method);
    Db_putval(c.method, hvdh_cntl_mthd, 1);
    float v = 0;
    ASSERT_TRUE(Hvac_humidity(&v));
    EXPECT_FLOAT_EQ(v, c.humidity);
    ASSERT_TRUE(Hvac_dewpoint(&v));
    EXPECT_FLOAT_EQ(v, c.dewpoint);
    // The dewpoint is stored for the zone under every method, including those that take an outside
    // sensor.
    EXPECT_FLOAT_EQ(Db_getfval(hvac_calc_dewpoint_zone, 1), c.dewpoint);
  }
}

TEST_F(HvacMeasure, SingleCoilDewpoints) {
  Sensor(hvac_entering_air_temp, 1, 1);
  Sensor(hvac_entering_air_hum, 2, 1);
  Set_analog(1, 80.0f);
  Set_analog(2, 50.0f);
  Hvac_sc4_dewpoints();  // own control of method 1: nothing
  EXPECT_EQ(Db_getfval(hvac_calc_dewpoint_entering, 1), 0.0f);
  // Changing the parameter is enough: the function sees the new method without the unit being
  // selected again.
  Db_putval(3, hvac_cntl_mthd, 1);
  Hvac_sc4_dewpoints();
  EXPECT_NEAR(Db_getfval(hvac_calc_dewpoint_entering, 1), Calc_dewpoint(80.0f, 50.0f), 0.05f);
}

}  // namespace
