// Conditions of refrigeration circuits and of case-controller circuits.
#include "tests/Mmi/scr_fn_env.h"

#include "Database/dimkinds.h"
#include "Mmi/core/mmi_task.h"

namespace {

// Checks conditions against one selected circuit: SetUp chooses rack 1, group 1, circuit 2 and
// case 1, and Ct stores settings for that circuit. On makes a screen current for the conditions
// whose answer depends on it, splitting a number such as 10201 into 1 and 201. A derived fixture
// further down adds Model and shares the same context. Asking a condition can have side effects,
// so the tests also watch the next-page link and the stored light override.
class VisCircuits : public ScrFnTest {
 protected:
  void SetUp() override {
    ScrFnTest::SetUp();
    edit_state.cur_dim[DK_RK] = 1;
    edit_state.cur_dim[DK_SG] = 1;
    edit_state.cur_dim[DK_CT] = 2;
    edit_state.cur_dim[DK_CA] = 1;
  }
  // The screen record is a member of the fixture, so the edit state must not keep its address once
  // the test object is gone.
  void TearDown() override { edit_state.current_screen = nullptr; }
  void On(int32_t number) {
    shown = screen_rec{};
    shown.nn = static_cast<uint8_t>(number / 10000);
    shown.nnnn = static_cast<uint16_t>(number % 10000);
    edit_state.current_screen = &shown;
  }
  // A setting of the context's circuit.
  void Ct(int32_t p, int32_t v) { Db_raw_put(p, v, 1, 2); }
  screen_rec shown{};
};

// Terminated unless defrosting with a termination output per case and the
// case's termination input open.
TEST_F(VisCircuits, DefrostTerminatedByStatusAndInput) {
  constexpr int BP = 7;
  Db_raw_put(rfct_defr_term, BP, 1, 2, 1);
  // Statuses 3 and 4 count as defrosting. With an output per case and the input at 0 they are not
  // terminated, but for status 3 an input of 1, or no output per case, makes the answer
  // terminated.
  struct {
    int per_case, status, input;
    bool terminated;
  } cases[] = {{1, 1, 0, true}, {1, 3, 0, false}, {1, 4, 0, false},
               {1, 3, 1, true}, {0, 3, 0, true},  {1, 2, 0, true}};
  for (const auto& c : cases) {
    Ct(rfct_term_output_each_case, c.per_case);
    Ct(rfct_algo_status, c.status);
    Db_raw_put(digi_current_value, c.input, BP);
    EXPECT_EQ(Vis(VIF_Defrost_Terminated), c.terminated) << c.per_case << c.status << c.input;
    EXPECT_EQ(Vis(VIF_Defrost_Terminated_Not), !c.terminated);
  }
}

// Seven circuits at five a page: rows 1..5, then 1..2 with the link cleared.
TEST_F(VisCircuits, CircuitRowsAndTheNextPageLink) {
  Db_raw_put(rfct_num_of_circuits, 7, 1);
  for (int32_t screen : {10201, 11200}) {
    On(screen);
    for (int page = 1; page <= 2; page++) {
      Page(page, 5);
      for (int row = 1; row <= 5; row++) {
        fld.o = static_cast<uint16_t>(row);
        // Set again before every call, because a call on page 2 clears it even for rows 1 and 2,
        // which show circuits 6 and 7. Screen 11200 keeps the link on both pages.
        edit_state.scr_hdr.next_page = 6400;
        EXPECT_EQ(Vis(VIF_Number_of_circuits), (page - 1) * 5 + row <= 7) << page << "/" << row;
        const bool cleared = page == 2 && screen != 11200;
        EXPECT_EQ(edit_state.scr_hdr.next_page, cleared ? 0 : 6400)
            << screen << " " << page << "/" << row;
      }
    }
  }
}

TEST_F(VisCircuits, TerminationTypes) {
  Ct(rfct_num_of_sensors_per_circ, 2);
  // Termination type 3 fails all four conditions with defrost type 1, so the last column is not
  // simply the opposite of hot gas. Type 2 is the on/off input: it passes the second condition but
  // fails the first.
  struct {
    int defrost, term;
    bool not_oi, on_qxcase, hot_gas, any_but_hot_gas;
  } cases[] = {{0, 0, false, false, false, false}, {1, 0, true, true, false, true},
               {1, 2, false, true, false, true},   {1, 3, false, false, false, false},
               {1, 4, true, true, true, false},    {4, 1, true, true, false, true}};
  for (const auto& c : cases) {
    Ct(rfct_defr_type, c.defrost);
    Ct(rfct_defr_term_type, c.term);
    EXPECT_EQ(Vis(VIF_Termination_type_not_on_off_input), c.not_oi) << c.defrost << c.term;
    EXPECT_EQ(Vis(VIF_Term_defrost_on_QXcase), c.on_qxcase) << c.defrost << c.term;
    EXPECT_EQ(Vis(VIF_Term_on_hot_gas_return), c.hot_gas) << c.defrost << c.term;
    EXPECT_EQ(Vis(VIF_Term_any_but_hot_gas), c.any_but_hot_gas) << c.defrost << c.term;
  }
}

TEST_F(VisCircuits, AntisweatByCircuitKind) {
  Ct(rfct_type, 2);
  // Type 2 circuits read this setting of their own. It stays 1 when the type becomes 0, yet the
  // answer turns false, because type 0 uses rfct_antisweat_enable.
  Ct(rfzmx_antisw_cntl, 1);
  Ct(rfct_antisweat_enable, 0);
  EXPECT_TRUE(Vis(VIF_Antisweat_control_enabled));
  Ct(rfct_type, 0);
  EXPECT_FALSE(Vis(VIF_Antisweat_control_enabled));
  Ct(rfct_antisweat_enable, 1);
  Ct(rfct_antisweat_digi_anlg, 1);
  EXPECT_TRUE(Vis(VIF_Antisweat_analog_control_enabled));
  EXPECT_FALSE(Vis(VIF_Antisweat_digital_control_enabled));
}

TEST_F(VisCircuits, AlarmSuspensionOfTheRackOnItsPagesElseOfTheCircuit) {
  // The rack holds 1 and the circuit 0, so each answer tells which of the two was read.
  Db_raw_put(refr_rack_alarm_override, 1, 1);
  Db_raw_put(rfct_soft_alarm_override, 0, 1, 2, 1);
  struct {
    int32_t screen;
    bool rack;
  } cases[] = {{10801, true}, {10802, true},  {10803, true}, {10102, true},
               {10901, true}, {10209, false}, {10804, false}};
  for (const auto& c : cases) {
    On(c.screen);
    EXPECT_EQ(Vis(VIF_Have_alarm_suspension), c.rack) << c.screen;
    EXPECT_EQ(Vis(VIF_Have_no_alarm_suspension), !c.rack) << c.screen;
  }
}

TEST_F(VisCircuits, FixtureNameListAndAutoScheduling) {
  Ct(rfct_fixture_name_num, 0);
  EXPECT_FALSE(Vis(VIF_Fixture_name_is_user_defined));
  int user = -1;
  // Looks the entry up by its phrase, so the test does not depend on its position. The search ends
  // at the first match, and the ASSERT below keeps -1 from being stored when there is none.
  for (int v = 0; v < 60 && user < 0; v++)
    if (Get_list_phrase_id(LIS_CASE_FIXTURE_NAME, v) == FPH_User_Def) user = v;
  ASSERT_GE(user, 0);
  Ct(rfct_fixture_name_num, user);
  EXPECT_TRUE(Vis(VIF_Fixture_name_is_user_defined));
  Ct(rfct_defr_type, 4);
  Ct(rfct_defr_auto_sched_on_circ, 1);
  EXPECT_FALSE(Vis(VIF_Electric_defrost_and_auto_sched));
  Db_raw_put(rfct_defr_auto_sched_enable, 1, 1);
  EXPECT_TRUE(Vis(VIF_Electric_defrost_and_auto_sched));
  EXPECT_TRUE(Vis(VIF_Auto_scheduling_sg));
}

// Reuses the circuit context for circuits of type 2, where Model sets the type together with the
// model and valve that the conditions read.
class VisCaseControllers : public VisCircuits {
 protected:
  void Model(int type, int valve) {
    Ct(rfct_type, 2);
    Ct(rfzmx_type, type);
    Ct(rfzmx_valve_type, valve);
  }
};

TEST_F(VisCaseControllers, DischargeSensorRowsAndTerminationByValve) {
  Model(1, 2);  // MirexD with QRV
  Ct(rfzmx_disch_sensors, 2);
  for (int row = 1; row <= 3; row++) {
    fld.o = static_cast<uint16_t>(row);
    EXPECT_EQ(Vis(VIF_Number_of_disch_sensors), row <= 2) << row;
  }
  EXPECT_FALSE(Vis(VIF_Use_defrost_termination1));
  EXPECT_TRUE(Vis(VIF_Use_defrost_termination2));
  EXPECT_TRUE(Vis(VIF_MirexD_with_QRV));
  EXPECT_FALSE(Vis(VIF_NOT_MXD_with_QRV));
  Model(1, 0);  // with a solenoid
  EXPECT_TRUE(Vis(VIF_Use_defrost_termination1));
  fld.o = 1;
  EXPECT_FALSE(Vis(VIF_Number_of_disch_sensors));
}

TEST_F(VisCaseControllers, TargetAndRangeByModelValveAndMethod) {
  // Range needs more than the cico method: model 1 with valve 1 and method 1 passes cico but not
  // range. Model 0 with valve 0 passes all three even with method 0, while valve 1 with that
  // method passes none, so the valve can decide too.
  struct {
    int type, valve, method;
    bool target, range, cico;
  } cases[] = {
      {1, 1, 0, false, false, false}, {1, 1, 1, true, false, true},
      {1, 2, 2, true, false, false},  {0, 0, 0, true, true, true},
      {0, 1, 0, false, false, false}, {0, 2, 0, false, false, false},
      {0, 1, 2, true, false, false},
  };
  for (const auto& c : cases) {
    Model(c.type, c.valve);
    Ct(rfzmx_temp_cntl_mthd, c.method);
    EXPECT_EQ(Vis(VIF_Show_target), c.target) << c.type << c.valve << c.method;
    EXPECT_EQ(Vis(VIF_Show_range_pm), c.range) << c.type << c.valve << c.method;
    EXPECT_EQ(Vis(VIF_Temp_control_method_cico), c.cico) << c.type << c.valve << c.method;
  }
  // The QRV valve always has a target.
  Model(0, 2);
  Ct(rfzmx_temp_cntl_mthd, 0);
  EXPECT_TRUE(Vis(VIF_Temp_control_method_target_or_QRV));
}

TEST_F(VisCaseControllers, TerminationSensorRowAndSecondSensorData) {
  Model(1, 1);
  Ct(rfzmx_defr_terminate_type, 2);
  for (int row = 0; row <= 4; row++) {
    fld.o = static_cast<uint16_t>(row);
    EXPECT_EQ(Vis(VIF_Is_Term_sensor), row == 2) << row;
  }
  EXPECT_TRUE(Vis(VIF_Display_second_sensor_data));
  Model(1, 2);
  fld.o = 2;
  EXPECT_FALSE(Vis(VIF_Is_Term_sensor));
  Ct(rfzmx_disch_sensors, 1);
  EXPECT_FALSE(Vis(VIF_Display_second_sensor_data));
  Ct(rfzmx_monitor_disc_b_enable, 1);
  EXPECT_TRUE(Vis(VIF_Display_second_sensor_data));
}

TEST_F(VisCaseControllers, SensorModesByRow) {
  // Rows 0 to 3 stand for sensors 1, 2, 4 and 5. A stored 1 answers the auto condition and a
  // stored 0 the manual one.
  const int32_t modes[] = {wkzmx_s1_in_manual, wkzmx_s2_in_manual, wkzmx_s4_in_manual,
                           wkzmx_s5_in_manual};
  for (int row = 0; row < 4; row++) {
    for (int p = 0; p < 4; p++) Db_raw_put(modes[p], p == row ? 1 : 0);
    fld.o = static_cast<uint16_t>(row);
    EXPECT_TRUE(Vis(VIF_Is_sensor_in_auto)) << row;
    fld.o = static_cast<uint16_t>((row + 1) % 4);
    EXPECT_TRUE(Vis(VIF_Is_sensor_in_manual)) << row;
  }
}

// The case-light fields need a MirexA or MirexD circuit on an existing rack;
// the override setting itself is left as it is.
TEST_F(VisCaseControllers, CaseLightsNeedAMirexAOrMirexDCircuit) {
  Db_raw_put(refr_num_of_racks, 1);
  // Rack 2 is visited because of this flag, although the rack count is 1. Its first group is group
  // 3, which holds both circuits, and one circuit of model 0 or 1 is enough to show the fields.
  Db_raw_put(refr_rack_exists, 1, 2);
  Db_raw_put(refr_num_of_sctn_grps_per_rack, 1, 2);
  Db_raw_put(refr_sctn_grp_index, 3, 2, 1);
  Db_raw_put(rfct_num_of_circuits, 2, 3);
  Db_raw_put(rfct_type, 2, 3, 1);
  Db_raw_put(rfct_type, 2, 3, 2);
  Db_raw_put(refr_case_lights_ovr_switch, 2);
  struct {
    int model1, model2;
    bool shown;
  } cases[] = {{2, 2, false}, {2, 1, true}, {0, 2, true}};
  for (const auto& c : cases) {
    Db_raw_put(rfzmx_type, c.model1, 3, 1);
    Db_raw_put(rfzmx_type, c.model2, 3, 2);
    EXPECT_EQ(Vis(VIF_Have_ZMX_case_lights), c.shown) << c.model1 << c.model2;
    EXPECT_EQ(Db_getval(refr_case_lights_ovr_switch), 2);
  }
  // A rack that does not exist is not visited.
  Db_raw_put(refr_rack_exists, 0, 2);
  // The models are still 0 and 2 from the last table row, so only the flag can hide the fields.
  EXPECT_FALSE(Vis(VIF_Have_ZMX_case_lights));
  EXPECT_TRUE(Vis(VIF_Override_case_lights));
}

}  // namespace
