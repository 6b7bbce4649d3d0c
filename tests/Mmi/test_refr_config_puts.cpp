// Put functions of the refrigeration configuration screens.
#include "tests/Mmi/scr_fn_env.h"

#include "Database/dimkinds.h"
#include "Database/engine/vkinds.h"
#include "Mmi/core/key_steps.h"

namespace {

// Covers put functions that do more than store the typed value: they correct it, derive a second
// setting, move the context or choose the next screen. Each test prepares the context, fld and the
// typed value, runs one function by id and reads back the results.
class RefrConfigPuts : public ScrFnTest {
 protected:
  int32_t Enter() { return fld.enter ? Screen_number(Get_screen_rec(fld.enter)) : 0; }
  void Int(int32_t v) {
    edit_state.fld_val_buf.kind = KIND_INT;
    edit_state.fld_val_buf.value = v;
  }
};

TEST_F(RefrConfigPuts, PairedMonitoringNeedsPairedFans) {
  edit_state.cur_dim[DK_RK] = 1;
  fld.pnum = rfcd_air_monitor_fans;
  // Choice 1 needs paired fans; without them it is stored as 2, while 0 is kept.
  struct {
    int paired, entered, stored;
  } cases[] = {{0, 1, 2}, {1, 1, 1}, {0, 0, 0}};
  for (const auto& c : cases) {
    Db_raw_put(rfcd_air_paired_fans, c.paired, 1);
    Int(c.entered);
    Call_put_func(PUF_Put_fan_monitoring);
    EXPECT_EQ(Db_getval(rfcd_air_monitor_fans, 1), c.stored) << c.paired << c.entered;
  }
}

TEST_F(RefrConfigPuts, ValveTypeFollowsTheModel) {
  edit_state.cur_dim[DK_SG] = 1;
  edit_state.cur_dim[DK_CT] = 2;
  fld.pnum = rfzmx_type;
  struct {
    int model, valve;
    int32_t enter;
  } cases[] = {{1, 2, 11040}, {0, 1, 11040}, {2, 1, 11019}};
  for (const auto& c : cases) {
    Int(c.model);
    Call_put_func(PUF_Save_case_type);
    EXPECT_EQ(Db_getval(rfzmx_valve_type, 1, 2), c.valve) << c.model;
    EXPECT_EQ(Enter(), c.enter) << c.model;
    EXPECT_EQ(screen_state.pending_screen_moi, fld.enter);
  }
}

TEST_F(RefrConfigPuts, NextOverviewWrapsToTheFirstGroup) {
  // Rack 1: group 1; rack 2: groups 2 and 3.
  Db_raw_put(refr_sctn_grp_index, 1, 1, 1);
  Db_raw_put(refr_sctn_grp_index, 2, 2, 1);
  Db_raw_put(refr_sctn_grp_index, 3, 2, 2);
  Db_raw_put(rfcd_cond_style, 2, 2);
  Db_raw_put(rfcd_air_paired_fans, 1, 1);
  struct {
    int sg, rk, next_sg;
    int32_t enter;
  } cases[] = {{1, 2, 2, 10802}, {2, 2, 3, 10802}, {3, 1, 1, 10801}};
  for (const auto& c : cases) {
    // Only the group is set, so the rack must be found from it. Group 3 is the last of rack 2, and
    // the step after it returns to group 1 on rack 1.
    edit_state.cur_dim[DK_SG] = c.sg;
    Call_put_func(PUF_Next_suction_group_overview);
    EXPECT_EQ(edit_state.cur_dim[DK_RK], c.rk) << c.sg;
    EXPECT_EQ(edit_state.cur_dim[DK_SG], c.next_sg) << c.sg;
    EXPECT_EQ(Enter(), c.enter) << c.sg;
  }
}

TEST_F(RefrConfigPuts, DropLegSetpointsGoByTheControlSensor) {
  edit_state.cur_dim[DK_RK] = 1;
  edit_state.cur_dim[DK_FN] = 1;
  struct {
    int sensor;
    int32_t target, other;
  } cases[] = {{1, rfcd_fan_ci_sp, rfcd_fan_ci_sp_dleg}, {0, rfcd_fan_ci_sp_dleg, rfcd_fan_ci_sp}};
  for (const auto& c : cases) {
    Db_raw_put(rfcd_cntl_sensor_type, c.sensor, 1);
    Db_raw_put(rfcd_fan_ci_sp, 0, 1, 1);
    Db_raw_put(rfcd_fan_ci_sp_dleg, 0, 1, 1);
    // Set again for each case because the call rewrites pnum to the setpoint chosen by the sensor
    // type.
    fld.pnum = rfcd_fan_ci_sp_dleg;
    Int(55);
    Call_put_func(PUF_Put_evap_fan_cutIn_value);
    EXPECT_EQ(fld.pnum, c.target) << c.sensor;
    EXPECT_NE(Db_getval(c.target, 1, 1), 0) << c.sensor;
    EXPECT_EQ(Db_getval(c.other, 1, 1), 0) << c.sensor;
  }
}

TEST_F(RefrConfigPuts, CountsOutsideTheirRangeStoreNothing) {
  edit_state.cur_dim[DK_SG] = 1;
  edit_state.cur_dim[DK_CT] = 1;
  // 7 is the first count above the limit and 6 the last one accepted.
  Int(7);
  Call_put_func(PUF_Limit_num_of_defrost);
  EXPECT_EQ(Db_getval(rfdm_num_of_defr, 1, 1), 0);
  Int(6);
  Call_put_func(PUF_Limit_num_of_defrost);
  EXPECT_EQ(Db_getval(rfdm_num_of_defr, 1, 1), 6);
}

}  // namespace
