// Hooks of the lighting panels, meters and demand limit, and of the leak
// detectors, rail heaters, multi-purpose points, conversions and overrides.
#include <string>

#include "Database/hooks/hooks.h"
#include "Mmi/edit/screen_objects.h"
#include "Mmi/objects/moi.h"
#include "Mmi/text/phrases.h"
#include "hooks_fixture.h"

namespace {

// Changes a count, a type or a limit of some equipment and checks what follows from it: points
// allotted or freed, names and defaults filled in, or the put refused. Earlier state is mostly
// laid down with Db_raw_put, and the change under test then goes through Db_putval. For point
// parameters, Db_raw_get tells whether a point is held, with 0 meaning none. The fixture sets up
// the names and the phrase lookup before each test, on top of the rack fixture.
class EquipmentHooks : public RackHookTest {
 protected:
  void SetUp() override {
    RackHookTest::SetUp();
    Init_moi_names();
    hook_link.phrase_in_lang = Get_phrase_in_lang;
  }
  // The second index defaults to 1 for texts that have one index, such as a detector name; zone
  // names pass both.
  static std::string Str(int32_t pnum, int32_t i, int32_t j = 1) {
    char s[32] = {};
    Db_gets(s, pnum, i, j);
    return s;
  }
};

TEST_F(EquipmentHooks, ZonesLeaveAPanelKindThatIsGone) {
  Db_putval(2, lite_num_of_panels);
  Db_putval(1, lite_num_of_cutlers);
  // Zones 1 and 30 are of the panel kind (0) and zone 2 is of the cutler kind (2). Removing all
  // panels turns just the first two into kind 1; zone 2 follows when the cutlers go.
  for (int32_t z : {1, 30}) Db_raw_put(lite_zone_type, 0, z);
  Db_raw_put(lite_zone_type, 2, 2);
  ASSERT_EQ(Db_putval(0, lite_num_of_panels), DB_AOK);
  EXPECT_EQ(Db_getval(lite_zone_type, 1), 1);
  EXPECT_EQ(Db_getval(lite_zone_type, 30), 1);  // the last zone too
  EXPECT_EQ(Db_getval(lite_zone_type, 2), 2);
  EXPECT_EQ(Db_raw_get(lite_panel_addr, 1), 0);
  ASSERT_EQ(Db_putval(0, lite_num_of_cutlers), DB_AOK);
  EXPECT_EQ(Db_getval(lite_zone_type, 2), 1);
}

TEST_F(EquipmentHooks, LimitsOfRelaysAndSteps) {
  Db_raw_put(lite_num_of_relays, 3, 5);
  // Relays kept on may equal the number of relays but not exceed it: with 3 relays, 4 is refused
  // and 3 is taken.
  EXPECT_EQ(Db_putval(4, lite_keep_on_num, 5), DB_VAL);
  EXPECT_EQ(Db_putval(3, lite_keep_on_num, 5), DB_AOK);
  Db_putval(3, dlim_normal_num_of_steps);
  Db_putval(6, dlim_emergency_num_of_steps);
  struct step_case {
    int32_t element, value;
    bool refused;
  };
  // Elements 1 and 2 are bounded by the 3 normal steps, elements 3 and 4 by the 6 emergency steps.
  // So 5 is refused for element 1 but taken for element 3.
  for (const step_case& k : {step_case{2, 4, true},
                             {2, 3, false},
                             {4, 6, false},
                             {4, 7, true},
                             {1, 5, true},
                             {3, 5, false}}) {
    // Starts each case from 0, so that a value accepted earlier for the same element cannot affect
    // it.
    Db_raw_put(dlim_soft_start_step, 0, k.element);
    EXPECT_EQ(Db_putval(k.value, dlim_soft_start_step, k.element), k.refused ? DB_VAL : DB_AOK)
        << k.element << " " << k.value;
  }
}

// Demand limiting reads a meter the unit has, sheds above the share of the
// limit it restores below, and keeps both shares within the limit.
TEST_F(EquipmentHooks, DemandLimitTakesAMeterThereIsAndSharesInOrder) {
  ASSERT_EQ(Db_putval(2, emon_num_of_meters), DB_AOK);
  Db_raw_put(dlim_shed_over_pct, 90);
  Db_raw_put(dlim_restart_under_pct, 80);
  // The order of the rows matters, since accepted values stay. Shedding at 80 is refused because
  // it equals the restart share; once 85 is accepted, a restart share of 85 is refused in turn.
  // Meter 3 is refused with two meters, while 0 is accepted.
  struct {
    int32_t pnum, value;
    int result;
  } cases[] = {
      {dlim_use_emon, 3, DB_VAL},           {dlim_use_emon, 2, DB_AOK},
      {dlim_use_emon, 0, DB_AOK},           {dlim_shed_over_pct, 255, DB_VAL},
      {dlim_shed_over_pct, 80, DB_VAL},     {dlim_shed_over_pct, 85, DB_AOK},
      {dlim_restart_under_pct, 85, DB_VAL}, {dlim_restart_under_pct, 5, DB_VAL},
      {dlim_restart_under_pct, 70, DB_AOK},
  };
  for (const auto& c : cases)
    EXPECT_EQ(Db_putval(c.value, c.pnum), c.result) << c.pnum << " " << c.value;
  EXPECT_EQ(Db_getval(dlim_shed_over_pct), 85);
  EXPECT_EQ(Db_getval(dlim_restart_under_pct), 70);
  // A stored setting read back at a start is taken as it is.
  EXPECT_EQ(Db_forceval(60, dlim_shed_over_pct), DB_AOK);
}

TEST_F(EquipmentHooks, AMeterTypeSwapsItsInput) {
  ASSERT_EQ(Db_putval(2, emon_num_of_meters), DB_AOK);
  ASSERT_NE(Db_raw_get(emon_addr, 2), 0);
  ASSERT_NE(Db_raw_get(emon_pulse_input, 2), 0);
  EXPECT_EQ(Db_getval(0, emon_addr, 2), 2);  // node address = meter number
  // Type 4 gives up the pulse input and takes a kW input instead; the node address stays.
  ASSERT_EQ(Db_putval(4, emon_is_an_emon, 2), DB_AOK);
  EXPECT_EQ(Db_raw_get(emon_pulse_input, 2), 0);
  EXPECT_NE(Db_raw_get(emon_bxi_kw_input, 2), 0);
  EXPECT_NE(Db_raw_get(emon_addr, 2), 0);
  // A meter without any node keeps its points.
  Db_putval(BP_FREE, emon_addr, 1);
  // Makes sure the input is still held after the address was freed, so that the check after the
  // type change means something.
  ASSERT_NE(Db_raw_get(emon_pulse_input, 1), 0);
  ASSERT_EQ(Db_putval(4, emon_is_an_emon, 1), DB_AOK);
  EXPECT_NE(Db_raw_get(emon_pulse_input, 1), 0);
  EXPECT_EQ(Db_raw_get(emon_bxi_kw_input, 1), 0);
}

TEST_F(EquipmentHooks, NewLeakDetectorsAreNamedWithOneInput) {
  // The count is stored raw, which names nothing. The put of 4 then fills in detectors 3 and 4,
  // and detector 2 keeps its empty name.
  Db_raw_put(glob_leak_number_of_detectors, 2);
  ASSERT_EQ(Db_putval(4, glob_leak_number_of_detectors), DB_AOK);
  for (int32_t d : {3, 4}) {
    EXPECT_EQ(Str(glob_leak_name, d), "Leak " + std::to_string(d));
    EXPECT_EQ(Str(glob_zone_name, d, 1), "Zone 1");
    EXPECT_EQ(Str(glob_zone_name, d, 16), "Zone 16");
    EXPECT_NE(Db_raw_get(glob_leak_detect, d), 0);
  }
  EXPECT_EQ(Str(glob_leak_name, 2), "");
  // Type 1 to type 2: two zone inputs go, one sensor input comes.
  Db_raw_put(glob_leak_type, 1, 3);
  // Gives detector 3 the inputs of type 1 by hand: the sensor input it got when it was added goes,
  // and the two zone inputs come.
  Db_putval(BP_FREE, glob_leak_detect, 3);
  Db_putval(BP_ALLOC, glob_leak_yoko_zone, 3);
  Db_putval(BP_ALLOC, glob_leak_yoko_ppm, 3);
  ASSERT_EQ(Db_putval(2, glob_leak_type, 3), DB_AOK);
  EXPECT_EQ(Db_raw_get(glob_leak_yoko_zone, 3), 0);
  EXPECT_EQ(Db_raw_get(glob_leak_yoko_ppm, 3), 0);
  EXPECT_EQ(Db_getval(glob_leak_scale, 3), 3000);
  EXPECT_NE(Db_raw_get(glob_leak_detect, 3), 0);
  // Above the count the change only frees.
  Db_raw_put(glob_leak_type, 1, 9);
  Db_putval(BP_ALLOC, glob_leak_yoko_zone, 9);
  ASSERT_EQ(Db_putval(2, glob_leak_type, 9), DB_AOK);
  EXPECT_EQ(Db_raw_get(glob_leak_yoko_zone, 9), 0);
  EXPECT_EQ(Db_raw_get(glob_leak_detect, 9), 0);
  EXPECT_NE(Db_getval(glob_leak_scale, 9), 3000);
}

TEST_F(EquipmentHooks, RailRelaysStartFromTheFirstOnesSettings) {
  ASSERT_EQ(Db_putval(1, rail_relay_count), DB_AOK);
  // The first relay also brings the shared humidity and temperature inputs, but no dewpoint input.
  // Its defaults are 45 degrees at 0 percent and 25 degrees at 100 percent.
  EXPECT_NE(Db_raw_get(rail_humidity), 0);
  EXPECT_NE(Db_raw_get(rail_temperature), 0);
  EXPECT_EQ(Db_raw_get(rail_dewpoint), 0);
  EXPECT_FLOAT_EQ(Db_getfval(rail_dew_spoint, 1), 45.0f);
  EXPECT_EQ(Db_getval(rail_duty_cycle, 1), 0);
  EXPECT_FLOAT_EQ(Db_getfval(rail_dew_spoint2, 1), 25.0f);
  EXPECT_EQ(Db_getval(rail_duty_cycle2, 1), 100);
  // 50 differs from the default of 45, so finding it on relay 2 proves a copy from relay 1 and not
  // a fresh default.
  Db_putfval(50.0f, rail_dew_spoint, 1);
  ASSERT_EQ(Db_putval(2, rail_relay_count), DB_AOK);
  EXPECT_FLOAT_EQ(Db_getfval(rail_dew_spoint, 2), 50.0f);
  EXPECT_EQ(Db_getval(rail_duty_cycle2, 2), 100);
  EXPECT_NE(Db_raw_get(rail_heat_relay, 2), 0);
  // With no relay left, the shared inputs are freed along with the relay outputs.
  ASSERT_EQ(Db_putval(0, rail_relay_count), DB_AOK);
  EXPECT_EQ(Db_raw_get(rail_humidity), 0);
  EXPECT_EQ(Db_raw_get(rail_heat_relay, 1), 0);
}

TEST_F(EquipmentHooks, FewerRelaysFreeAndZeroTheirSettings) {
  ASSERT_EQ(Db_putval(5, mis_ro_count), DB_AOK);
  for (int32_t e = 1; e <= 5; ++e) {
    Db_raw_put(mis_ro_predelay, 7, e);
    Db_raw_put(mis_ro_min_ontime, 9, e);
  }
  ASSERT_EQ(Db_putval(3, mis_ro_count), DB_AOK);
  for (int32_t e = 1; e <= 5; ++e) {
    // Relays 1 to 3 keep their point and the values 7 and 9; relays 4 and 5 lose the point and
    // read 0 for both.
    EXPECT_EQ(Db_raw_get(mis_ro, e) != 0, e <= 3) << e;
    EXPECT_EQ(Db_getval(mis_ro_predelay, e), e <= 3 ? 7 : 0) << e;
    EXPECT_EQ(Db_getval(mis_ro_min_ontime, e), e <= 3 ? 9 : 0) << e;
  }
}

TEST_F(EquipmentHooks, AllZonesSelectsTheConfiguredOnes) {
  Db_raw_put(lite_num_of_zones, 12);
  // Zones 13 and 20 lie beyond the 12 configured ones and start out different, which shows that
  // selecting all zones neither sets nor clears them.
  Db_raw_put(movr_zones_selected, 0, 2, 13);
  Db_raw_put(movr_zones_selected, 1, 2, 20);
  ASSERT_EQ(Db_putval(1, movr_all_zones_enable, 2), DB_AOK);
  for (int32_t z = 1; z <= 12; ++z) EXPECT_EQ(Db_getval(movr_zones_selected, 2, z), 1) << z;
  EXPECT_EQ(Db_getval(movr_zones_selected, 2, 13), 0);
  EXPECT_EQ(Db_getval(movr_zones_selected, 2, 20), 1);
  EXPECT_EQ(Db_getval(movr_zones_selected, 1, 1), 0);
  ASSERT_EQ(Db_putval(3, movr_number_of_overrides), DB_AOK);
  EXPECT_EQ(Str(movr_name, 3), "Override 3");
  EXPECT_NE(Db_raw_get(movr_oi_index, 3), 0);
}

TEST_F(EquipmentHooks, ConversionsKeepStoredUnits) {
  // Units 2 and 4 are refused as stored units.
  for (int32_t u : {2, 4}) EXPECT_EQ(Db_putval(u, mis_conv_dbunits, 1), DB_VAL) << u;
  // Display in bar: limits of a psi conversion become degrees F ones through
  // the display value.
  Db_putval(2, syst_mmiunits_pres);
  Db_raw_put(mis_conv_dbunits, 1, 2);
  Db_putfval(29.0f, mis_conv_max_value, 2);
  ASSERT_EQ(Db_putval(3, mis_conv_dbunits, 2), DB_AOK);
  // 29 psi times 0.06895 is 1.9995 bar, hence the tolerance around 2.
  EXPECT_NEAR(Db_getfval(mis_conv_max_value, 2), 2.0f, 0.05f);  // 29 psi = 2 bar, kept as 2 F
}

}  // namespace
