// Conditions of degree-master circuits, display case units, climate
// controllers, rooftop filters, calculated points, leak detectors and alarm
// printing.
#include "tests/Mmi/scr_fn_env.h"

#include "Database/dimkinds.h"
#include "Mmi/core/scr_fn.h"
#include "Mmi/edit/msgbox.h"

namespace {

// Checks conditions for one fixed context: SetUp selects index 2 for DK_SG, 3 for DK_CT and 1 for
// DK_AH, and the tests store their settings to match or select further indexes themselves. Many
// cases are tables that set a few values and ask several conditions about them. Some conditions
// also read the edit state, the current screen or the undo position, and the printing conditions
// change the edit state as well as answer. TearDown drops the screen pointer and the denial phrase
// that tests leave behind.
class VisCaseUnits : public ScrFnTest {
 protected:
  void SetUp() override {
    ScrFnTest::SetUp();
    edit_state.cur_dim[DK_SG] = 2;
    edit_state.cur_dim[DK_CT] = 3;
    edit_state.cur_dim[DK_AH] = 1;
  }
  void TearDown() override {
    edit_state.current_screen = nullptr;
    edit_state.edit_denied_phrase = 0;
  }
  // The fixed 2 and 3 must match the DK_SG and DK_CT selections made in SetUp, or the conditions
  // would read another circuit.
  void Ct(int32_t p, int32_t v) { Db_raw_put(p, v, 2, 3); }
};

TEST_F(VisCaseUnits, DegreeMasterControlTypes) {
  for (int t = 0; t <= 4; t++) {
    Ct(rfdm_refr_control_type, t);
    EXPECT_EQ(Vis(VIF_Degree_Master_control_enabled), t != 0) << t;
    EXPECT_EQ(Vis(VIF_Degree_Master_control_cycle), t == 1) << t;
    EXPECT_EQ(Vis(VIF_Degree_Master_control_not_cycle), t >= 2) << t;
    EXPECT_EQ(Vis(VIF_Degree_Master_control_EEV), t == 3) << t;
  }
}

// Sensor rows: 6, 7, 8, 10, 11 show functions 1..5, row 12 function 6
// unless of type 3; function 7 is the door.
TEST_F(VisCaseUnits, DegreeMasterSensorChannelsByRow) {
  // The last index is the function: 4 is row 10 and 6 is row 12, so only those two sensor rows
  // have a channel. Rows 4 and 9 lie outside the sensor rows and pass as well.
  Db_raw_put(rfdm_sensor_channel, 1, 2, 3, 4);
  Db_raw_put(rfdm_sensor_channel, 1, 2, 3, 6);
  struct {
    int row;
    bool has_channel, assigned;
  } cases[] = {{6, false, true}, {7, false, true}, {10, true, true}, {11, false, true},
               {12, true, true}, {4, true, true},  {9, true, true}};
  for (const auto& c : cases) {
    fld.o = static_cast<uint16_t>(c.row);
    EXPECT_EQ(Vis(VIF_DEGMsensorHasChannel), c.has_channel) << c.row;
    EXPECT_EQ(Vis(VIF_DEGMChannelBeenAssigned), c.assigned) << c.row;
  }
  Db_raw_put(rfdm_sensor_type, 3, 2, 3, 6);
  fld.o = 12;
  EXPECT_FALSE(Vis(VIF_DEGMsensorHasChannel));
  EXPECT_FALSE(Vis(VIF_Degree_Master_door_enabled));
  Db_raw_put(rfdm_sensor_channel, 2, 2, 3, 7);
  EXPECT_TRUE(Vis(VIF_Degree_Master_door_enabled));
}

TEST_F(VisCaseUnits, DisplayCaseUnitModesAndValves) {
  // Control 1 is the solenoid case: with aux 3 it is dual but fails the last condition, while
  // control 3 with the same aux passes it. Aux 1 is dual too, but by temperature, and fails it
  // with control 2.
  struct {
    int control, aux;
    bool eepr, eev, not_soln, dual, dual_temp, dual_case_not_soln;
  } cases[] = {{0, 0, false, true, true, false, false, false},
               {1, 3, false, false, false, true, false, false},
               {2, 1, true, false, true, true, true, false},
               {3, 3, true, false, true, true, false, true}};
  for (const auto& c : cases) {
    Ct(rfdc_control_type, c.control);
    Ct(rfdc_aux_refr_control, c.aux);
    EXPECT_EQ(Vis(VIF_DcuCtrlIsEepr), c.eepr) << c.control;
    EXPECT_EQ(Vis(VIF_DcuCtrlIsEev), c.eev) << c.control;
    EXPECT_EQ(Vis(VIF_DcuOutptIsNotSoln), c.not_soln) << c.control;
    EXPECT_EQ(Vis(VIF_DcuModeIsDual), c.dual) << c.aux;
    EXPECT_EQ(Vis(VIF_DcuModeIsDualTemp), c.dual_temp) << c.aux;
    EXPECT_EQ(Vis(VIF_DcuModeIsDualCaseAndNotSoln), c.dual_case_not_soln) << c.control << c.aux;
  }
}

TEST_F(VisCaseUnits, ExpansionValveCircuitOfTheGroup) {
  Db_raw_put(rfct_num_of_circuits, 2, 2);
  Db_raw_put(rfct_type, 2, 2, 1);
  Db_raw_put(rfzmx_valve_type, 0, 2, 1);
  Db_raw_put(rfct_type, 5, 2, 2);
  Db_raw_put(rfdc_control_type, 1, 2, 2);
  Db_raw_put(rfct_type, 5, 2, 3);  // beyond the group's circuits
  Db_raw_put(rfdc_control_type, 0, 2, 3);
  EXPECT_FALSE(Vis(VIF_Is_ZMX_Or_Dcu_And_Eev));
  Db_raw_put(rfdc_control_type, 0, 2, 2);
  EXPECT_TRUE(Vis(VIF_Is_ZMX_Or_Dcu_And_Eev));
  Db_raw_put(rfdc_control_type, 1, 2, 2);
  Db_raw_put(rfzmx_valve_type, 1, 2, 1);
  EXPECT_TRUE(Vis(VIF_Is_ZMX_Or_Dcu_And_Eev));
}

TEST_F(VisCaseUnits, UnitAlarmRowsNeedASettingAndTheirLevel) {
  // List entry 1 leads to index 5. The settings 40 and 10 there enable rows 1 and 3, while 0xFFFF
  // means no setting and hides row 2 in spite of its level 2. Row 3 has level 1, so it is enabled
  // without an action.
  Db_raw_put(list_bpindex, 5, 1);
  Db_raw_put(almu_case_hi_temp, 40, 5);
  Db_raw_put(almu_case_lo_temp, 0xFFFF, 5);
  Db_raw_put(list_enable, 2, 1);
  Db_raw_put(list_enable, 2, 2);
  Db_raw_put(list_enable, 1, 3);
  Db_raw_put(almu_evap, 10, 5);
  struct {
    int row;
    bool enabled, action;
  } cases[] = {{1, true, true}, {2, false, false}, {3, true, false}, {5, false, false}};
  for (const auto& c : cases) {
    fld.o = static_cast<uint16_t>(c.row);
    EXPECT_EQ(Vis(VIF_Alarm_DCU_enabled), c.enabled) << c.row;
    EXPECT_EQ(Vis(VIF_Alarm_DCU_enabled_and_action), c.action) << c.row;
  }
}

TEST_F(VisCaseUnits, ClimateControllerOutputStageRows) {
  // One damper, two cooling, one hvdh and three auxiliary stages make the seven rows 1 to 3, 8 and
  // 18 to 20. Rows 22 and 23 are the fans, shown at this point without relays.
  Db_raw_put(hvdm_damper_enabled, 1, 1);
  Db_raw_put(hvcl_num_of_cool_stages, 2, 1);
  Db_raw_put(hvdh_num_stages, 1, 1);
  Db_raw_put(hvht_num_of_htrm_stages, 0, 1);
  Db_raw_put(hvht_num_of_aux_heat_stages, 3, 1);
  Db_raw_put(hvac_ct_gas_valve_enable, 0, 1);
  const bool shown[24] = {false, true,  true,  true,  false, false, false, false,
                          true,  false, false, false, false, false, false, false,
                          false, false, true,  true,  true,  false, true,  true};
  for (int row = 0; row <= 23; row++) {
    fld.o = static_cast<uint16_t>(row);
    EXPECT_EQ(Vis(VIF_Zevoz_output_stage_display), shown[row]) << row;
  }
  // With a gas valve only the first auxiliary stage shows; on the overview
  // page the fan rows need their relays.
  Db_raw_put(hvac_ct_gas_valve_enable, 1, 1);
  fld.o = 19;
  EXPECT_FALSE(Vis(VIF_Zevoz_output_stage_display));
  // Static because the edit state keeps only its address. Row 22 was shown above with no relay
  // stored, so it is this screen that brings in the relay check.
  static screen_rec overview{};
  overview.nn = 2;
  overview.nnnn = 1220;
  edit_state.current_screen = &overview;
  fld.o = 22;
  EXPECT_FALSE(Vis(VIF_Zevoz_output_stage_display));
  Db_raw_put(hvac_ct_stage_rly, 4, 1, 22);
  EXPECT_TRUE(Vis(VIF_Zevoz_output_stage_display));
  Db_raw_put(hvac_ct_air_flow_control, 1, 1);
  Db_raw_put(hvac_ct_stage_rly, 5, 1, 23);
  fld.o = 23;
  EXPECT_FALSE(Vis(VIF_Zevoz_output_stage_display));  // a variable-speed fan
}

// The whole setpoint counts: 256 shows the fields.
TEST_F(VisCaseUnits, RooftopFilterSetpoints) {
  // 256 has a zero low byte and 65536 a zero low word, so a setpoint cut to 8 or 16 bits would
  // read as unset.
  struct {
    int32_t total, runtime;
    bool elapse, run, either;
  } cases[] = {{0, 0, false, false, false},
               {256, 0, true, false, true},
               {0, 65536, false, true, true},
               {2147483647, 1, true, true, true}};
  for (const auto& c : cases) {
    Db_raw_put(rtc_filter_almstpt_total, c.total, 1);
    Db_raw_put(rtc_filter_almstpt_runtime, c.runtime, 1);
    EXPECT_EQ(Vis(VIF_RTC_filter_elapse_enabled), c.elapse) << c.total;
    EXPECT_EQ(Vis(VIF_RTC_filter_runtime_enabled), c.run) << c.runtime;
    EXPECT_EQ(Vis(VIF_RTC_filter_run_or_elapse_enabled), c.either);
  }
}

TEST_F(VisCaseUnits, CalculatedPointsFreePointsAndUndo) {
  // A point is free when its units are 0. Point 96 is the one freed later, to prove that the
  // search reaches the end of the range filled here.
  for (int p = 1; p <= 96; p++) Db_raw_put(cal_formula_units, 2, p);
  EXPECT_FALSE(Vis(VIF_Unused_calc_points));
  Db_raw_put(cal_formula_units, 0, 96);
  EXPECT_TRUE(Vis(VIF_Unused_calc_points));
  edit_state.edit_denied_phrase = 4;  // opened for viewing only
  EXPECT_FALSE(Vis(VIF_Unused_calc_points));
  // An edit: the position is the newest; an undo steps back from it.
  screen_state.calpt_undo_pos = screen_state.calpt_undo_top = 3;
  // Undo needs a position above 0 and redo a position below the top: 3 of 3 can only undo, 2 of 3
  // can redo, and 0 of 0 cannot undo.
  EXPECT_TRUE(Vis(VIF_Undoable));
  EXPECT_FALSE(Vis(VIF_Redoable));
  screen_state.calpt_undo_pos = 2;
  EXPECT_TRUE(Vis(VIF_Redoable));
  screen_state.calpt_undo_pos = screen_state.calpt_undo_top = 0;
  EXPECT_FALSE(Vis(VIF_Undoable));
  edit_state.cur_dim[DK_CALPT] = 5;
  for (int style : {'#', '-', '+'}) {
    Db_raw_put(cal_formula_style, style, 5);
    EXPECT_EQ(Vis(VIF_Have_cal_formula_units_not_rcv), style == '+') << style;
  }
}

TEST_F(VisCaseUnits, LeakDetectorsAndCircuitLeakMonitoring) {
  edit_state.cur_dim[DK_LEAK] = 2;
  Db_raw_put(glob_leak_type, 1, 2);
  Ct(rfct_leak_monitor, 1);
  Ct(rfct_leak_horn_enable, 1);
  EXPECT_TRUE(Vis(VIF_Leak_is_Yokogawa));
  EXPECT_FALSE(Vis(VIF_Circuit_leak_monitor));  // needs its zone monitored
  Ct(rfct_leak_zone_monitor, 1);
  EXPECT_TRUE(Vis(VIF_Circuit_leak_horn));
  // With no detector selected the zone setting is no longer needed, so the monitor condition holds
  // with the zone at 0.
  edit_state.cur_dim[DK_LEAK] = 0;
  Ct(rfct_leak_zone_monitor, 0);
  EXPECT_FALSE(Vis(VIF_Leak_is_Yokogawa));
  EXPECT_TRUE(Vis(VIF_Circuit_leak_monitor));
  edit_state.cur_dim[DK_LEAK] = 2;
  Db_raw_put(glob_leak_num_of_shunt_relay, 1, 2);
  // Rows count from 0 here, so one shunt relay gives row 0 only.
  fld.o = 0;
  EXPECT_TRUE(Vis(VIF_Have_leak_alarm_shunt));
  fld.o = 1;
  EXPECT_FALSE(Vis(VIF_Have_leak_alarm_shunt));
}

TEST_F(VisCaseUnits, PrintingBoxComesDownWhenPrintingEnds) {
  edit_state.printing_alarms = 1;
  Db_raw_put(comm_start_printing, 1);
  EXPECT_TRUE(Vis(VIF_Clear_print_messagebox));
  EXPECT_EQ(edit_state.printing_alarms, 1);
  Db_raw_put(comm_start_printing, 0);
  // Cleared so that the 1 found below must come from the next call: asking the condition after
  // printing has stopped resets printing_alarms and requests the erase. The condition answers true
  // either way.
  edit_state.erase_messagebox = 0;
  EXPECT_TRUE(Vis(VIF_Clear_print_messagebox_logger));
  EXPECT_EQ(edit_state.printing_alarms, 0);
  EXPECT_EQ(edit_state.erase_messagebox, 1);
  edit_state.erase_messagebox = 0;
  EXPECT_TRUE(Vis(VIF_Is_logger));
  EXPECT_FALSE(Vis(VIF_Is_not_logger));
}

}  // namespace
