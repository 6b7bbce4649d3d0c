// Values of the alarm configuration screens: levels and actions with their
// reach, setpoints, units and compare words of the listed rows, the titles,
// the miscellaneous-point values, the output-component tables and the list
// field readers.
#include <string>

#include "Database/dimkinds.h"
#include "Database/engine/alarm_type.h"
#include "Database/engine/vkinds.h"
#include "Mmi/core/alarm_view.h"
#include "Mmi/core/key_steps.h"
#include "Mmi/text/list_phrases.h"
#include "alarms/alarm_actions.h"
#include "alarms/alarm_text.h"
#include "slib/router.h"
#include "tests/Mmi/scr_fn_env.h"

namespace {

int selections[22];

class GetAlarmConfig : public ScrFnTest {
 protected:
  void SetUp() override {
    ScrFnTest::SetUp();
    saved_ = alarm_view_link;
    alarm_view_link = {};
    alarm_view_link.type_name = Alarm_type_name;
    alarm_view_link.point_name = Alarm_point_name;
    alarm_view_link.point_address = Alarm_point_address;
    alarm_view_link.value_label = Alarm_value_label;
    alarm_view_link.group_label = Alarm_group_label;
    alarm_view_link.count_action_selections = [](int n) { return selections[n]; };
    for (int& s : selections) s = 0;
    screen_state.current_screen_moi = 0;
  }
  void TearDown() override { alarm_view_link = saved_; }
  void On_screen(int number) {
    screen_state.current_screen_moi = Screen_moi(number);
    ASSERT_NE(screen_state.current_screen_moi, 0) << number;
  }
  // List row n (one-based) of alarm type t at compare kind `level` with its
  // alarm level and action.
  void Row(int n, int t, int enable, int action, int level = 0) {
    Db_raw_put(list_lkup, t, n);
    Db_raw_put(list_enable, enable, n);
    Db_raw_put(list_action, action, n);
    Db_raw_put(list_level, level, n);
    if (Db_getval(list_count) < n) Db_raw_put(list_count, n);
  }
  std::string At(int id, int o) {
    fld.o = static_cast<uint16_t>(o);
    return Get(id);
  }
  int32_t Int(int id, int o) {
    At(id, o);
    EXPECT_EQ(edit_state.fld_val_buf.kind, KIND_INT);
    return edit_state.fld_val_buf.value;
  }
  alarm_view_links saved_{};
};

TEST_F(GetAlarmConfig, TheirIdsRunTheirOwnFunctions) {
  for (int id : {GEF_Get_alarm_cfg_enable,
                 GEF_Get_alarm_cfg_action,
                 GEF_Get_lite_alrm_action,
                 GEF_Get_test_alrm_action,
                 GEF_Get_no_float_alrm_action,
                 GEF_Get_alarm_cfg_setpoint,
                 GEF_Get_alarm_cfg_cycles,
                 GEF_Get_alarm_cfg_time_unit,
                 GEF_Get_alarm_cfg_time_count,
                 GEF_Get_alarm_cfg_time_pred,
                 GEF_Get_alarm_cfg_sensor_unit,
                 GEF_Get_alarm_cfg_level_str,
                 GEF_Get_alarm_cfg_type_str,
                 GEF_Get_ovex_dig_alrm_type_name,
                 GEF_Get_alarm_cfg_point_name,
                 GEF_Get_alarm_cfg_board_point,
                 GEF_Get_alarm_cfg_screen_title,
                 GEF_Get_alarm_rack_menu_screen_title,
                 GEF_Get_alarm_hvac_menu_screen_title,
                 GEF_Get_alarm_syst_cfg_screen_title,
                 GEF_Get_alarm_hvac_menu_item,
                 GEF_Get_alarm_misc_cfg_screen_title,
                 GEF_Get_alarm_misc_cfg_point_title,
                 GEF_Get_alarm_misc_cfg_bdpt,
                 GEF_Get_alarm_misc_count,
                 GEF_Get_alarm_misc_level,
                 GEF_Get_alarm_mon_level,
                 GEF_Get_alarm_misc_case_type,
                 GEF_Get_alarm_evap_cnfg_name,
                 GEF_Get_alrm_matrix_fld,
                 GEF_Get_alrm_uses_name,
                 GEF_Get_alrm_act_setup,
                 GEF_Get_alrm_act_SWC_setup,
                 GEF_Get_list_fld,
                 GEF_Get_list_bp_fld,
                 GEF_Get_list_bp_fld_direct,
                 GEF_Get_list_fld_via_args})
    EXPECT_FALSE(Is_stand_in(id)) << id;
}

// Only levels 2..4 run actions: the action of any other level is shown but
// the cursor passes it by.
TEST_F(GetAlarmConfig, TheActionIsReachableOnlyForActingLevels) {
  const struct {
    int level;
    bool reachable;
  } cases[] = {{0, false}, {1, false}, {2, true}, {3, true}, {4, true}, {5, false}, {6, false}};
  for (const auto& c : cases) {
    Row(1, 38, c.level, 7);
    fld.N = 1;
    EXPECT_EQ(Int(GEF_Get_alarm_cfg_action, 1), 7) << c.level;
    EXPECT_EQ(fld.N != 0, c.reachable) << c.level;
    EXPECT_EQ(Int(GEF_Get_alarm_cfg_enable, 1), c.level);
  }
  // The fixed alarms' own levels follow the same rule.
  Db_raw_put(alms_test_alarm, 1);
  fld = v_fld{};
  fld.pnum = alms_test_alarm;  // any parameter: its value is shown
  fld.N = 1;
  edit_state.global_v_fld = &fld;
  Get(GEF_Get_test_alrm_action);
  EXPECT_EQ(fld.N, 0);
  Db_raw_put(alms_test_alarm, 3);
  fld.N = 1;
  Get(GEF_Get_test_alrm_action);
  EXPECT_EQ(fld.N, 1);
}

TEST_F(GetAlarmConfig, ACircuitWithoutFirstModelControllersShowsNothingToConfigure) {
  edit_state.cur_dim[DK_SG] = 1;
  edit_state.cur_dim[DK_CT] = 2;
  Row(1, 38, 3, 5);
  Row(2, 39, 2, 4);
  On_screen(11050);
  // Direct rows: row 2 is the field's o whatever the page.
  Page(1, 10, 0);
  EXPECT_EQ(Int(GEF_Get_alarm_cfg_enable, 2), 0);
  EXPECT_EQ(Int(GEF_Get_alarm_cfg_action, 2), 0);
  Db_raw_put(rfzmx_num_of_mirexas_in_circ, 2, 1, 2);
  EXPECT_EQ(Int(GEF_Get_alarm_cfg_enable, 2), 2);
  EXPECT_EQ(Int(GEF_Get_alarm_cfg_action, 2), 4);
  // Elsewhere the row counts with the page.
  screen_state.current_screen_moi = 0;
  Page(2, 1);
  fld.o = 1;
  ASSERT_EQ(Fld_row(), 2);
  EXPECT_EQ(Int(GEF_Get_alarm_cfg_enable, 1), 2);
}

// A leak detector in ppm, a runtime or a count keeps a whole number: the
// stored tenths show as that integer; other limits show their decimal.
TEST_F(GetAlarmConfig, WholeNumberSetpointsForPpmAndCounts) {
  int ppm = 0;
  for (int s = 1; s <= 48 && !ppm; ++s)
    if (Sensor_units(s) == 6) ppm = s;
  ASSERT_NE(ppm, 0);
  Db_raw_put(anlg_value_type, ppm, 3);
  const struct {
    int type, bp;
    bool whole;
  } cases[] = {{73, 3, true},  {73, 4, false}, {126, 4, true},
               {179, 0, true}, {182, 0, true}, {38, 3, false}};
  for (const auto& c : cases) {
    Row(1, c.type, 2, 0);
    Db_raw_put(list_bpindex, c.bp, 1);
    Db_putfval(150.7f, list_setpoint, 1);
    fld.token = TKN_FLOAT;
    At(GEF_Get_alarm_cfg_setpoint, 1);
    if (c.whole) {
      EXPECT_EQ(edit_state.fld_val_buf.kind, KIND_INT) << c.type;
      EXPECT_EQ(edit_state.fld_val_buf.value, 1507) << c.type;
      EXPECT_EQ(fld.token, TKN_INT) << c.type;
    } else {
      EXPECT_EQ(edit_state.fld_val_buf.kind, KIND_FLOAT) << c.type;
      EXPECT_FLOAT_EQ(Fld_float(edit_state.fld_val_buf), 150.7f) << c.type;
      EXPECT_EQ(edit_state.fld_val_buf.min, -32768);
    }
  }
}

TEST_F(GetAlarmConfig, CompareWordsUnitsAndPredicates) {
  const struct {
    int level;
    const char* word;
  } words[] = {{0, "above"}, {1, "below"}, {2, "above"}, {5, "below"}, {6, "On"},
               {9, "On"},    {7, "Off"},   {10, "Off"},  {12, "above"}};
  for (const auto& w : words) {
    Row(1, 38, 2, 0, w.level);
    EXPECT_EQ(At(GEF_Get_alarm_cfg_level_str, 1), w.word) << w.level;
  }
  // A cycle-counting type trips "in" a time and counts "Cyc".
  int cyc = -1, plain = -1;
  for (int t = 0; t < NUM_ALARM_TYPES; ++t) {
    if (alarm_types[t].vkind == AVK_COUNT && cyc < 0) cyc = t;
    if (alarm_types[t].vkind == AVK_ANALOG && plain < 0) plain = t;
  }
  ASSERT_GE(cyc, 0);
  Row(1, cyc, 2, 0);
  Db_raw_put(list_nodetype, 2, 1);
  EXPECT_EQ(At(GEF_Get_alarm_cfg_time_pred, 1), "in");
  EXPECT_EQ(At(GEF_Get_alarm_cfg_sensor_unit, 1), "Cyc");
  Row(1, plain, 2, 0);
  EXPECT_EQ(At(GEF_Get_alarm_cfg_time_pred, 1), "for");
  // A rooftop row takes its value label, a climate controller the
  // temperature symbol, a meter its energy unit.
  Row(1, 86, 2, 0);
  Db_raw_put(list_nodetype, 5, 1);
  EXPECT_EQ(At(GEF_Get_alarm_cfg_sensor_unit, 1), "%");
  Db_raw_put(list_nodetype, 12, 1);
  EXPECT_EQ(At(GEF_Get_alarm_cfg_sensor_unit, 1),
            Get_list_phrase(LIS_UNITS, Units_selected(VK_F2DEGF)));
  Row(1, 219, 2, 0);
  Db_raw_put(list_nodetype, 2, 1);
  Db_raw_put(list_class, 27);
  EXPECT_EQ(At(GEF_Get_alarm_cfg_sensor_unit, 1), Alarm_phrase(PH_KW));
}

TEST_F(GetAlarmConfig, TitlesByClassTakeTheirTextsWidth) {
  Db_raw_put(list_dim1, 2);
  char rack[24] = "";
  ASSERT_EQ(Db_puts("Rack B", refr_racks_id, 2), DB_AOK);
  Db_gets(rack, refr_racks_id, 2);
  const struct {
    int klass;
    std::string title;
  } cases[] = {{2, ""},
               {3, std::string("Configure Rack ") + rack + " Alarms"},
               {9, "Configure Monitor Alarms"},
               {12, "Configure System Alarms"},
               {13, "Configure Misc. Alarms"},
               {23, "Configure Leak Alarms"},
               {27, "Configure Meter Alarms"},
               {28, ""}};
  for (const auto& c : cases) {
    Db_raw_put(list_class, c.klass);
    fld.width = 40;
    EXPECT_EQ(At(GEF_Get_alarm_cfg_screen_title, 0), c.title) << c.klass;
    EXPECT_EQ(fld.width, c.title.size()) << c.klass;
  }
  EXPECT_EQ(At(GEF_Get_alarm_rack_menu_screen_title, 0), "Configure Rack Alarms");
  EXPECT_EQ(fld.width, 21);
}

TEST_F(GetAlarmConfig, MiscellaneousPointValues) {
  // The editor's compare-kind list starts at another kind per point kind.
  const int base[] = {9, 6, 0, 2, 4};
  for (int kind = 0; kind <= 5; ++kind) {
    Db_raw_put(list_nodetype, kind, 1);
    Row(3, 38, 2, 0, 10);
    EXPECT_EQ(Int(GEF_Get_alarm_misc_level, 3), kind <= 4 ? 10 - base[kind] : 0) << kind;
  }
  EXPECT_EQ(Int(GEF_Get_alarm_mon_level, 3), 1);
  Db_raw_put(list_nodetype, 7, 1);
  EXPECT_EQ(At(GEF_Get_alarm_misc_cfg_screen_title, 0), "Misc Alarms - *");
  Db_raw_put(list_nodetype, 1, 1);
  EXPECT_EQ(At(GEF_Get_alarm_misc_cfg_screen_title, 0), "Misc Alarms - Relay Outputs");
  // The audit trail's copy names the screen from the first column.
  fld.col = 12;
  EXPECT_EQ(At(GEF_Get_alarm_misc_cfg_point_title, 0).rfind("Config - ", 0), 0u);
  EXPECT_EQ(fld.col, 12);
  edit_state.getting_audit_text = 1;
  EXPECT_EQ(At(GEF_Get_alarm_misc_cfg_point_title, 0).rfind("Alarm Config - ", 0), 0u);
  EXPECT_EQ(fld.col, 0);
  edit_state.getting_audit_text = 0;
}

// An output component no alarm action selects shows dashes the cursor
// passes; a duration means nothing for one that does not stop by time.
TEST_F(GetAlarmConfig, UnusedComponentsAndStopRules) {
  fld.pnum = acfg_action_dur;
  fld.N = 1;
  EXPECT_EQ(At(GEF_Get_alrm_uses_name, 3), "   -");
  EXPECT_EQ(fld.N, 0);
  fld.N = 1;
  fld.token = TKN_INT;
  EXPECT_EQ(At(GEF_Get_alrm_act_setup, 3), "--");
  EXPECT_EQ(fld.token, TKN_STRING);
  EXPECT_EQ(fld.N, 0);
  selections[3] = 1;
  const struct {
    int stop;
    bool dashes;
  } stops[] = {{0, false}, {1, true}, {2, true}, {3, false}, {4, true}};
  for (const auto& s : stops) {
    Db_raw_put(acfg_action_stop, s.stop, 3);
    fld.N = 1;
    fld.token = TKN_INT;
    At(GEF_Get_alrm_act_setup, 3);
    EXPECT_EQ(fld.N == 0, s.dashes) << s.stop;
  }
  // Dial-out destinations 13..20 show their names.
  selections[14] = 2;
  ASSERT_EQ(Db_puts("Office", comm_phone_name, 2), DB_AOK);
  EXPECT_EQ(At(GEF_Get_alrm_uses_name, 14), "Office");
  fld.N = 1;
  At(GEF_Get_alrm_act_SWC_setup, 1);  // destination 1 is component 13
  EXPECT_EQ(fld.N, 0);
  fld.N = 1;
  At(GEF_Get_alrm_act_SWC_setup, 2);
  EXPECT_EQ(fld.N, 1);
}

TEST_F(GetAlarmConfig, ListReadersStopAtTheListsEnd) {
  Db_raw_put(list_count, 2);
  Db_raw_put(list_time_count, 15, 2);
  Db_raw_put(list_time_count, 99, 3);
  fld.pnum = list_time_count;
  EXPECT_EQ(Int(GEF_Get_list_fld, 2), 15);
  EXPECT_EQ(Int(GEF_Get_list_fld, 3), 0);  // beyond list_count
  // Tenths without unit conversion, also in degrees Celsius.
  Db_raw_put(syst_mmiunits_temp, 0);
  Db_raw_put(list_setpoint, 405, 1);
  fld.pnum = list_setpoint;
  At(GEF_Get_list_fld, 1);
  EXPECT_EQ(edit_state.fld_val_buf.kind, KIND_FLOAT);
  EXPECT_FLOAT_EQ(Fld_float(edit_state.fld_val_buf), 40.5f);
  // A sensor-failure action can act only while that sensor's alarm can.
  Db_raw_put(list_arg1, 5, 1);
  fld.pnum = almn_anlg_sensor_fail_act;
  Db_raw_put(almn_anlg_sensor_fail_act, 3);
  fld.N = 1;
  EXPECT_EQ(Int(GEF_Get_list_fld_via_args, 1), 3);
  EXPECT_EQ(fld.N, 0);
  Db_raw_put(almm_anlg_sensor_fail, 2, 5);
  fld.N = 1;
  At(GEF_Get_list_fld_via_args, 1);
  EXPECT_EQ(fld.N, 1);
}

TEST_F(GetAlarmConfig, RowNamesByKind) {
  Row(1, 172, 2, 0);
  EXPECT_EQ(At(GEF_Get_ovex_dig_alrm_type_name, 1), "Defrost");
  Row(1, 175, 2, 0);
  EXPECT_EQ(At(GEF_Get_ovex_dig_alrm_type_name, 1), "Digital");
  Row(1, 176, 2, 0);
  EXPECT_EQ(At(GEF_Get_ovex_dig_alrm_type_name, 1), "");
  // A rack alarm names its rack and shows this unit's address.
  ASSERT_EQ(Db_puts("North", refr_racks_id, 1), DB_AOK);
  Row(1, 178, 2, 0);
  Db_raw_put(list_arg1, 1, 1);
  EXPECT_EQ(At(GEF_Get_alarm_cfg_point_name, 1), "Rack North");
  EXPECT_EQ(At(GEF_Get_alarm_cfg_board_point, 1), " " + std::to_string(this_unit_addr));
  // HVAC method words.
  ASSERT_EQ(Db_puts("Deli AHU", hvac_unit_name, 1), DB_AOK);
  const char* words[] = {"AHU", "RTU", "RTC", "SC4", "CT-65", "CT-1024", "Carrier", "RTC"};
  for (int m = 0; m <= 7; ++m) {
    Db_raw_put(hvac_cntl_mthd, m, 1);
    char want[48];
    snprintf(want, sizeof want, "%7s: Deli AHU", words[m]);
    EXPECT_EQ(At(GEF_Get_alarm_hvac_menu_item, 1), want) << m;
  }
}

}  // namespace
