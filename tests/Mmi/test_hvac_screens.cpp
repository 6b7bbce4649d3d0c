// The HVAC service and overview screens drawn by the engine: the rooftop
// controller's sensor page leaves the air handler's offsets alone however
// long it is shown, and the CT controller's overview shows its outputs by
// group.
#include "tests/Mmi/mmi_env.h"

#include "Database/dimkinds.h"
#include "Database/hooks/rtc_si.h"

namespace {

class HvacScreens : public MmiTest {
 protected:
  static constexpr int BP = 7;
  void SetUp() override {
    MmiTest::SetUp();
    edit_state.cur_dim[DK_AH] = 1;
    Db_raw_put(hvac_num_of_ahu, 1);
    for (int k = 1; k <= 8; k++) Db_raw_put(Rtc_si_type_cfg_pnum(k), 0, 1);
  }
};

TEST_F(HvacScreens, SensorPageShowsTheControllersOffsetsWithoutWriting) {
  Db_raw_put(hvac_cntl_mthd, 2, 1);
  Db_raw_put(rtc_si1_type_cfg, 1, 1);  // return temperature on input 1
  Db_raw_put(rtc_si_config, 1, 1, 1);
  Db_raw_put(wkrt_return_temp, 712);
  Db_raw_put(wkrt_ofst_return_temp, 25);
  Db_raw_put(hvac_return_temp_offset, 7, 1);
  Db_raw_put(hvac_rtc_auto_write_enable, 0);
  Go(20139);
  for (int second = 0; second < 60; second++) Refresh_screen();
  EXPECT_EQ(Row(5).substr(1, 8), "Sensor 1") << Row(5);
  EXPECT_NE(Row(5).find("71.2"), std::string::npos) << Row(5);
  EXPECT_NE(Row(5).find("2.5"), std::string::npos) << Row(5);
  EXPECT_EQ(Row(6).substr(1, 8), "        ");  // input 2 is not configured
  EXPECT_EQ(Db_raw_get(hvac_return_temp_offset, 1), 7);
}

TEST_F(HvacScreens, OverviewShowsOutputsByGroup) {
  Db_raw_put(hvac_cntl_mthd, 4, 1);
  Db_raw_put(hvcl_num_of_cool_stages, 3, 1);
  Db_raw_put(hvac_ct_addr, BP, 1);
  const parm_def* d = Db_parm_def(hvac_ct_nvostatus);
  uint8_t* st = Db_elem_ptr(d, Db_elem_of(d, BP));
  st[6] = 0x04;  // output 2 (cooling stage 2) on
  st[2] = 0x80;  // cooling group locked
  Go(21220);
  // Cooling: stage 1 off and locked, stage 2 on, stage 3 locked; no stage 4.
  EXPECT_EQ(Row(5).substr(14, 9), "k  2  k  ") << Row(5);
  EXPECT_EQ(Row(5).substr(23, 3), "   ") << Row(5);
}

}  // namespace

namespace {

// A dehumidify status shows the value its control works on beside its name:
// the unit's humidity, or the dewpoint (calculated or measured); a rooftop
// controller's the values it reports.
TEST_F(HvacScreens, DehumidifyStatusShowsTheControlsValue) {
  Db_raw_put(hvdh_type, 1, 1);  // by the cooling stages
  Db_raw_put(hvac_calc_humidity, 453, 1);
  Db_raw_put(hvdh_calculated_dewpoint, 512, 1);
  Db_raw_put(wkrt_dehum_param, 461);
  Db_raw_put(wkrt_dehum_dp_param, 523);
  const struct {
    int32_t screen;
    int unit_method, dehum_method;
    const char *name, *value;
  } cases[] = {
      {20301, 0, 0, "Humidity", "45.3"}, {20301, 0, 1, "Dewpoint", "51.2"},
      {20301, 0, 2, "Dewpoint", "51.2"}, {20311, 0, 0, "Humidity", "45.3"},
      {20311, 0, 4, "Dewpoint", "51.2"}, {20331, 2, 0, "Humidity", "46.1"},
      {20331, 2, 2, "Dewpoint", "52.3"},
  };
  for (const auto& c : cases) {
    Db_raw_put(hvac_cntl_mthd, c.unit_method, 1);
    Db_raw_put(hvdh_cntl_mthd, c.dehum_method, 1);
    Go(c.screen);
    const std::string row = Row(4);
    EXPECT_EQ(row.substr(1, 8), c.name) << c.screen << "/" << c.dehum_method << ": " << row;
    EXPECT_NE(row.substr(20).find(c.value), std::string::npos)
        << c.screen << "/" << c.dehum_method << ": " << row;
  }
}

}  // namespace
