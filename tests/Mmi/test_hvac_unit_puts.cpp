// Puts of the air-handler configuration pages and the energy-meter setup:
// the HVAC controller's setpoint distances, sensor-count and stage limits,
// the precooling coils' targets and the meter chosen for demand limiting.
#include <string>

#include "Database/dimkinds.h"
#include "Mmi/core/screen_state.h"
#include "Mmi/edit/edit_state.h"
#include "Mmi/mmi_ids.h"
#include "tests/Mmi/put_fn_env.h"

// Checks that put functions accept, adjust or refuse an edited value according to the other
// settings stored beside it. A test stores the surrounding values, prepares an edit with Edit or
// Edit_float, calls the put function and reads the database back. SetUp selects air handler 1, and
// the meter tests choose their meter through cur_dim[DK_EM]. The put functions are declared here
// by hand, so their parameter lists must match the definitions or the program will not link.
void Zevoz_setpoint_limiting(int);
void Put_num_of_dewpoint_sensors(int);
void Put_cool_target(int);
void Put_emon_selected_for_demand(int);
void Put_ZEVOZ_channel_type(int);
void Put_CT_sets(int);

namespace {

class HvacUnitPuts : public PutFnTest {
 protected:
  void SetUp() override {
    PutFnTest::SetUp();
    edit_state.cur_dim[DK_AH] = 1;
  }
  static float Sp(int k) { return Db_getfval(hvac_ct_occupied_setpoint, 1, k); }
  // Elements 2, 4 and 5 hold the cooling, heat reclaim and heating setpoints, the same numbers the
  // cases use as the edited element.
  static void Sps(float cool, float hr, float heat) {
    Db_putfval(cool, hvac_ct_occupied_setpoint, 1, 2);
    Db_putfval(hr, hvac_ct_occupied_setpoint, 1, 4);
    Db_putfval(heat, hvac_ct_occupied_setpoint, 1, 5);
  }
  static void Stages(int cool, int hr, int heat) {
    Db_raw_put(hvcl_num_of_cool_stages, cool, 1);
    Db_raw_put(hvht_num_of_htrm_stages, hr, 1);
    Db_raw_put(hvht_num_of_aux_heat_stages, heat, 1);
  }
};

// Cooling stays at least 2 above heating, with reclaim at least 1 from both. Cooling 70 over
// heating 69 is refused, but over 68 it fits once reclaim drops to 69. Without stages, heating 75
// pushes reclaim to 76 and cooling to 77. Heating 148 takes cooling to 150, while 149 would need
// 151 and is ignored.
TEST_F(HvacUnitPuts, SetpointsKeepTheirDistances) {
  struct Case {
    const char* what;
    int cool, hr, heat;  // stages
    float s2, s4, s5;    // before
    int o;
    float v;
    float e2, e4, e5;  // after
  };
  const Case cases[] = {
      {"cooling 70 over heating 69 refused", 0, 0, 1, 75, 70, 69, 2, 70, 75, 70, 69},
      {"cooling 70 over heating 68 lowers heat reclaim", 0, 0, 1, 75, 70, 68, 2, 70, 70, 69, 68},
      {"no stages: heating 75 raises cooling and reclaim", 0, 0, 0, 76, 70, 60, 5, 75, 77, 76, 75},
      {"heating 149 ignored", 0, 0, 0, 76, 70, 60, 5, 149, 76, 70, 60},
      {"heating 148 by the rules", 0, 0, 0, 76, 70, 60, 5, 148, 150, 149, 148},
      {"reclaim between cooling and heating", 1, 1, 1, 75, 70, 65, 4, 72, 75, 72, 65},
      {"reclaim too close to cooling", 1, 1, 1, 75, 70, 65, 4, 74.5f, 75, 70, 65},
      {"cooling below -38 ignored", 0, 0, 0, 75, 70, 65, 2, -39, 75, 70, 65},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    Stages(c.cool, c.hr, c.heat);
    // An accepted edit can move the other two setpoints, so all three are set again for each case.
    Sps(c.s2, c.s4, c.s5);
    Edit_float(hvac_ct_occupied_setpoint, c.o, c.v);
    Zevoz_setpoint_limiting(0);
    EXPECT_FLOAT_EQ(Sp(2), c.e2);
    EXPECT_FLOAT_EQ(Sp(4), c.e4);
    EXPECT_FLOAT_EQ(Sp(5), c.e5);
  }
}

// With 3 humidity sensors, 3 dewpoint sensors would make 6, and the count stays 0 instead of being
// cut to 2. An entry of 2 makes exactly 5 and is kept.
TEST_F(HvacUnitPuts, HumidityAndDewpointSensorsShareFiveInputs) {
  Db_raw_put(hvac_num_humi_sensors, 3);
  Edit(hvac_num_dept_sensors, 0, 3);
  Put_num_of_dewpoint_sensors(0);
  EXPECT_EQ(Db_getval(hvac_num_dept_sensors), 0);
  Edit(hvac_num_dept_sensors, 0, 2);
  Put_num_of_dewpoint_sensors(0);
  EXPECT_EQ(Db_getval(hvac_num_dept_sensors), 2);
}

// With 4 stages and one coil, editing stage 4 copies 52.0 to the coil, while editing stage 3
// changes only that stage.
TEST_F(HvacUnitPuts, PrecoolingCoilTakesTheLastStagesTarget) {
  Db_raw_put(hvcl_num_of_cool_stages, 4, 1);
  Db_raw_put(hvcl_num_precond_coils, 1, 1);
  Edit_float(hvcl_target, 4, 52.0f);
  Put_cool_target(0);
  EXPECT_FLOAT_EQ(Db_getfval(hvcl_precond1_enable_tmp, 1), 52.0f);
  // The put function also writes the coil's parameter, yet the field must still name the one being
  // edited.
  EXPECT_EQ(fld.pnum, hvcl_target);
  Edit_float(hvcl_target, 3, 71.0f);
  Put_cool_target(0);
  EXPECT_FLOAT_EQ(Db_getfval(hvcl_target, 1, 3), 71.0f);
  EXPECT_FLOAT_EQ(Db_getfval(hvcl_precond1_enable_tmp, 1), 52.0f);
}

// The type goes to the channel that serves the input function; a function
// without a channel changes nothing.
TEST_F(HvacUnitPuts, ChannelTypeGoesToTheFunctionsChannel) {
  Db_raw_put(hvac_ct_chan_for_cfg_type, 4, 1, 3);
  Edit(hvac_ct_channel_type, 3, 2);
  Put_ZEVOZ_channel_type(0);
  EXPECT_EQ(Db_getval(hvac_ct_channel_type, 1, 4), 2);
  Edit(hvac_ct_channel_type, 2, 1);
  Put_ZEVOZ_channel_type(0);
  // Looking at all ten channels also shows that the refused type was not stored under the
  // function's own number, 2.
  for (int ch = 1; ch <= 10; ch++)
    EXPECT_EQ(Db_getval(hvac_ct_channel_type, 1, ch), ch == 4 ? 2 : 0) << ch;
}

// A yes is stored as the number of the selected meter, so entering 1 on meter 7 stores 7; entering
// 0 stores 0.
TEST_F(HvacUnitPuts, DemandLimitingNamesTheMeter) {
  Db_raw_put(emon_num_of_meters, 7);
  edit_state.cur_dim[DK_EM] = 7;
  Edit(dlim_use_emon, 0, 1);
  Put_emon_selected_for_demand(0);
  EXPECT_EQ(Db_getval(dlim_use_emon), 7);
  Edit(dlim_use_emon, 0, 0);
  Put_emon_selected_for_demand(0);
  EXPECT_EQ(Db_getval(dlim_use_emon), 0);
}

// An entry of 3 is stored as 2, and the warning text appears in the message box.
TEST_F(HvacUnitPuts, MeterSettingsWarn) {
  edit_state.cur_dim[DK_EM] = 2;
  Edit(emon_num_of_ct_sets, 0, 3);
  Put_CT_sets(0);
  EXPECT_EQ(Db_getval(emon_num_of_ct_sets, 2), 2);
  EXPECT_NE(std::string(edit_state.msgbox.text).find("WARNING: If the values entered"),
            std::string::npos);
}

}  // namespace
