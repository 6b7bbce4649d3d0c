// Values of a list drawn by the engine as their list's texts: a condenser's
// state, its louvers, fans and pumps, a compressor's discharge safeties, a
// case controller's main switch and regulator, a DCU's auxiliary control;
// never the bare number the parameter holds.
#include <functional>
#include <string>

#include "Database/dimkinds.h"
#include "Mmi/edit/edit_state.h"
#include "tests/Mmi/mmi_env.h"

namespace {

class ListValues : public MmiTest {
 protected:
  void SetUp() override {
    MmiTest::SetUp();
    Db_raw_put(refr_rack_exists, 1, 1);
    Db_raw_put(refr_num_of_racks, 1);
    Db_raw_put(refr_num_of_sctn_grps_per_rack, 1, 1);
    Db_raw_put(refr_sctn_grp_index, 1, 1, 1);
    Db_raw_put(rfcp_num_of_comp, 2, 1);
    Db_raw_put(rfct_num_of_circuits, 1, 1);
    for (int32_t& d : edit_state.cur_dim) d = 1;
  }
};

TEST_F(ListValues, AListsValueShowsItsText) {
  const struct {
    int32_t screen;
    std::function<void()> setup;
    int row;
    const char* text;
  } cases[] = {
      // An evaporative condenser with louvers, two fans and two pumps.
      {10307, [] { Db_raw_put(rfcd_algo_status, 3, 1); }, 3, "Increasing Capacity"},
      {10313,
       [] {
         Db_raw_put(rfcd_cond_style, 2, 1);
         Db_raw_put(rfcd_algo_status, 1, 1);
       },
       3, "System Satisfied"},
      {10313,
       [] {
         Db_raw_put(rfcd_evap_louver_cntl_enabl, 1, 1);
         Db_raw_put(rfcd_evap_louver_status, 2, 1);
       },
       4, "Manual Closed"},
      {10322,
       [] {
         Db_raw_put(rfcd_evap_louver_cntl_enabl, 1, 1);
         Db_raw_put(rfcd_evap_louver_status, 1, 1);
       },
       3, "Open"},
      {10314,
       [] {
         Db_raw_put(rfcd_cond_style, 2, 1);
         Db_raw_put(rfcd_num_of_fans, 2, 1);
         for (int f = 1; f <= 2; f++) Db_raw_put(rfcd_fan_status, 4, 1, f);
       },
       3, "Turning On:Vfy"},
      {10315,
       [] {
         Db_raw_put(rfcd_cond_style, 2, 1);
         Db_raw_put(rfcd_evap_num_of_pumps, 2, 1);
         for (int p = 1; p <= 2; p++) Db_raw_put(rfcd_evap_pump_status, 7, 1, p);
       },
       3, "Off-Freeze Protect"},
      // The compressor's discharge temperature stop, while monitored.
      {10103,
       [] {
         Db_raw_put(rfcp_mntr_indv_dsch_temp, 1, 1);
         Db_raw_put(rfcp_stop_on_hi_dsch_tmp_enabl, 1, 1);
       },
       17, "On"},
      // A case controller's main switch: the shutdown on, the lights off.
      {10206, [] { Db_raw_put(wkzmx_mainswitch_shutdown, 1); }, 4, "On"},
      {10206, [] { Db_raw_put(wkzmx_mainswitch_lite, 0); }, 5, "Off"},
      {10203, [] { Db_raw_put(wkzmx_reg_regulator_state, 2); }, 7, "Normal Operation"},
      {10203, [] { Db_raw_put(wkzmx_manual_antisw, 2); }, 8, "Manual Off"},
      // A DCU of a dual-temperature circuit.
      {10236, [] { Db_raw_put(rfdc_aux_refr_control, 2, 1, 1); }, 13, "Dual temp medium"},
  };
  for (const auto& c : cases) {
    SetUp();
    c.setup();
    Go(c.screen);
    const std::string row = Row(c.row);
    EXPECT_NE(row.find(c.text), std::string::npos) << c.screen << " row " << c.row << ": " << row;
  }
}

}  // namespace
