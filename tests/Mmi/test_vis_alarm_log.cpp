// Conditions of the alarm log lists, the alarm detail screen, the alarm
// configuration list and the test alarm.
#include "Database/dimkinds.h"
#include "Database/engine/alarm_type.h"
#include "tests/Mmi/scr_fn_env.h"

namespace {

constexpr int FIXED = 69;       // communication failure: has a status parameter
constexpr int CONFIGURED = 38;  // high case temperature: a configuration row

class VisAlarmLog : public ScrFnTest {
 protected:
  // Log position p (from 0) holds an alarm of type t on configuration row cfg.
  void Log_row(int p, int t, int cfg, int status, int ack, int32_t cleared) {
    const int e = p + 1;
    Db_raw_put(alog_lookup, t, e);
    Db_raw_put(alog_config_index, cfg, e);
    Db_raw_put(alog_status, status, e);
    Db_raw_put(alog_acknowledge, ack, e);
    Db_raw_put(alog_secs_cleared, cleared, e);
  }
  void Log(int count, int cursor) {
    Db_raw_put(alog_count, count);
    Db_raw_put(alog_cursor, cursor);
  }
  // The rows of a condition shown on one long page.
  int Rows_shown(int id, int upto) {
    Page(1, upto);
    int n = 0;
    for (int row = 1; row <= upto; row++) {
      fld.o = static_cast<uint16_t>(row);
      if (Vis(id)) n = row;
    }
    return n;
  }
  void List_row(int r, int type, int level) {
    Db_raw_put(list_lkup, type, r);
    Db_raw_put(list_enable, level, r);
  }
};

TEST_F(VisAlarmLog, TheirIdsRunTheirOwnFunctions) {
  for (int id : {VIF_Alarm_count,
                 VIF_Alarm_count_more_than_2,
                 VIF_Active_alarm_count,
                 VIF_Acked_alarm_count,
                 VIF_Alarm_count_mntr,
                 VIF_Alarm_tx_count,
                 VIF_Alarm_cfg_count,
                 VIF_Alarm_list_item_disabled,
                 VIF_Alarm_list_item_need_action,
                 VIF_Alarm_list_item_disabled_or_cycle,
                 VIF_Alarm_list_item_disabled_or_float,
                 VIF_Alarm_list_item_disabled_or_digi,
                 VIF_Alarm_list_item_disabled_or_anlg,
                 VIF_Alarm_misc_cfg_OI_or_SI,
                 VIF_Alarm_sensor_fail_action,
                 VIF_Alarm_sensor_fail_action_has_S5,
                 VIF_Alarm_sensor_fail_action_not_S5,
                 VIF_Alarm_misc_cfg_OI_or_SI_and_S5,
                 VIF_Alarm_misc_cfg_OI_or_SI_not_S5,
                 VIF_Alarm_misc_snsr_fail_enab_S5,
                 VIF_Alarm_misc_snsr_fail_enab_not_S5,
                 VIF_Alarm_rfct_override_enabled,
                 VIF_Alarm_acknowledged,
                 VIF_Alarm_test_selected,
                 VIF_Alarm_test_need_action,
                 VIF_Alarm_test_need_action_has_S5,
                 VIF_Alarm_test_need_action_not_S5,
                 VIF_Alarm_test_enabled,
                 VIF_Alarm_test_not_enabled,
                 VIF_Alarm_test_day_select,
                 VIF_Alarm_test_hourly_select,
                 VIF_Alarm_suspension_selected,
                 VIF_Alarm_clearing,
                 VIF_Alarm_cleared})
    EXPECT_FALSE(Is_stand_in(id)) << id;
}

TEST_F(VisAlarmLog, TheConfigurationIdsRunTheirOwnFunctions) {
  for (int id : {VIF_Alarm_misc_cfg_count, VIF_Alarm_misc_cfg_count_and_alloc,
                 VIF_Alarm_misc_cfg_count_and_enab, VIF_Alarm_misc_cfg_cnt_enab_and_S5,
                 VIF_Alarm_misc_cfg_cnt_enab_not_S5, VIF_Alarm_misc_cfg_show_cycles,
                 VIF_Alarm_QX_case_enabled, VIF_Alarm_QX_case_enabled_and_action,
                 VIF_Alarm_QX_case_enabled_not_subcool, VIF_Alarm_QX_case_enabled_dual_temp})
    EXPECT_FALSE(Is_stand_in(id)) << id;
}

TEST_F(VisAlarmLog, TheTypesUsedHereAreOneFixedAndOneConfigured) {
  ASSERT_NE(Alarm_type_of(FIXED)->status, 0);
  ASSERT_EQ(Alarm_type_of(CONFIGURED)->status, 0);
}

// The walk starts at the row before the cursor, wraps from 0 to 99 and
// visits alog_count rows.
TEST_F(VisAlarmLog, TheWalkVisitsCountRowsBackwardsFromTheCursor) {
  struct {
    int count, cursor;
    std::initializer_list<int> active;
    int shown;
  } cases[] = {
      {100, 0, {99, 0}, 2},                  // the whole ring: 99 down to 0
      {1, 0, {99}, 1},                       // the newest row is position 99
      {1, 0, {0}, 0},                        // position 0 is beyond one row
      {2, 1, {0, 99}, 2},                    // from 0 the walk wraps to 99
      {2, 1, {98}, 0},      {0, 5, {4}, 0},  // an empty log
  };
  for (const auto& c : cases) {
    SetUp();
    Log(c.count, c.cursor);
    for (int p : c.active) Log_row(p, FIXED, 0, 1, 0, 0);
    EXPECT_EQ(Rows_shown(VIF_Alarm_count, 4), c.shown) << c.count << "/" << c.cursor;
  }
}

TEST_F(VisAlarmLog, TheListFilterAndTheTypeTest) {
  // position: type, configuration row, status, acknowledged, cleared
  struct Row {
    int t, cfg, status, ack;
    int32_t cleared;
  } rows[] = {
      {FIXED, 0, 1, 0, 0},              // active
      {FIXED, 7, 1, 3, 0},              // acknowledged
      {FIXED, 0, 0, 0, 1000},           // cleared
      {CONFIGURED, 1, 1, 0, 0},         // active, row 1 configured
      {CONFIGURED, 2, 1, 0, 0},         // active, row 2 now unconfigured
      {CONFIGURED, 0xFFFF, 1, 0, 0},    // a row number beyond the table
      {250, 0, 1, 0, 0},                // a type beyond the type table
      {CONFIGURED, 1, 1, 0xFFFF, 500},  // acknowledged by acknowledge-all, then cleared
  };
  Log(8, 8);
  for (int p = 0; p < 8; p++)
    Log_row(p, rows[p].t, rows[p].cfg, rows[p].status, rows[p].ack, rows[p].cleared);
  Db_raw_put(acfg_enable, 2, 2);    // row 1
  Db_raw_put(acfg_enable, 255, 3);  // row 2
  struct {
    int list, shown;
  } lists[] = {{0, 2}, {254, 2}, {255, 2}, {7, 2}};
  for (const auto& l : lists) {
    Db_raw_put(list_dim1, l.list);
    EXPECT_EQ(Rows_shown(VIF_Alarm_count, 8), l.shown) << l.list;
    fld.o = 1;
    EXPECT_EQ(Vis(VIF_Active_alarm_count), l.list == 0) << l.list;
    EXPECT_EQ(Vis(VIF_Acked_alarm_count), l.list == 254) << l.list;
    EXPECT_EQ(Vis(VIF_Alarm_count_more_than_2), l.list != 254) << l.list;
  }
}

TEST_F(VisAlarmLog, PastTheLastRowTheNextPageLinkIsCleared) {
  Log(3, 3);
  for (int p = 0; p < 3; p++) Log_row(p, FIXED, 0, 1, 0, 0);
  Page(2, 2);
  for (int row = 1; row <= 2; row++) {
    edit_state.scr_hdr.next_page = 1000;
    fld.o = static_cast<uint16_t>(row);
    EXPECT_EQ(Vis(VIF_Alarm_count), row == 1) << row;
    EXPECT_EQ(edit_state.scr_hdr.next_page, row == 1 ? 1000 : 0) << row;
  }
  // One alarm is not "more than one".
  Log(1, 3);
  EXPECT_FALSE(Vis(VIF_Alarm_count_more_than_2));
}

TEST_F(VisAlarmLog, CircuitMonitorAlarmsOfTheContextCircuitOnly) {
  edit_state.cur_dim[DK_SG] = 2;
  edit_state.cur_dim[DK_CT] = 3;
  struct {
    int t, a1, a2;
    bool counted;
  } rows[] = {{38, 2, 3, true},  {39, 2, 3, true},  {172, 2, 3, true}, {175, 2, 3, true},
              {38, 1, 3, false}, {38, 2, 4, false}, {40, 2, 3, false}, {FIXED, 2, 3, false}};
  int expect = 0;
  for (const auto& r : rows) {
    SetUp();
    edit_state.cur_dim[DK_SG] = 2;
    edit_state.cur_dim[DK_CT] = 3;
    Log(1, 1);
    Log_row(0, r.t, 0xFFFF, 1, 0, 0);
    Db_raw_put(alog_arg1, r.a1, 1);
    Db_raw_put(alog_arg2, r.a2, 1);
    EXPECT_EQ(Rows_shown(VIF_Alarm_count_mntr, 2), r.counted ? 1 : 0) << r.t << r.a1 << r.a2;
    expect += r.counted;
  }
  EXPECT_EQ(expect, 4);
}

TEST_F(VisAlarmLog, ConfiguredRowsAreCountedOverTheWholeTable) {
  struct {
    int cursor;
    std::initializer_list<std::pair<int, int>> levels;  // row, level
    int shown;
  } cases[] = {
      {0, {}, 0},
      {0, {{0, 2}, {499, 1}, {250, 4}}, 3},
      {0, {{0, 0}, {1, 255}, {2, 6}}, 1},  // disabled and unconfigured rows do not count
      {120, {{119, 2}, {121, 3}}, 2},
  };
  for (const auto& c : cases) {
    SetUp();
    for (int r = 0; r < 500; r++) Db_raw_put(acfg_enable, 255, r + 1);
    Db_raw_put(acfg_cursor, c.cursor);
    for (auto [r, level] : c.levels) Db_raw_put(acfg_enable, level, r + 1);
    EXPECT_EQ(Rows_shown(VIF_Alarm_cfg_count, 5), c.shown) << c.cursor;
  }
}

TEST_F(VisAlarmLog, NotificationEventRows) {
  Db_raw_put(almi_count, 2);
  EXPECT_EQ(Rows_shown(VIF_Alarm_tx_count, 4), 2);
}

TEST_F(VisAlarmLog, ConfigurationListRowsByTheKindOfTheirAlarmType) {
  // Types are picked from the table by their kind.
  auto Find = [](auto pred) {
    for (int t = 0; t < NUM_ALARM_TYPES; t++)
      if (pred(*Alarm_type_of(t))) return t;
    return -1;
  };
  const int anlg =
      Find([](const alarm_type& a) { return a.group <= 1 && a.vkind == 2 && a.extra[1] != 1; });
  const int digi = Find([](const alarm_type& a) {
    return (a.group == 2 || a.group == 3) && a.vkind == AVK_DIGITAL && a.extra[1] != 1;
  });
  const int count_kind = Find([](const alarm_type& a) { return a.vkind == 1 && a.extra[1] != 1; });
  const int extra = Find([](const alarm_type& a) { return a.group <= 1 && a.extra[1] == 1; });
  const int g12 = Find([](const alarm_type& a) { return a.group == 12 && a.vkind == 2; });
  for (int t : {anlg, digi, count_kind, extra, g12}) ASSERT_GE(t, 0);
  struct {
    int type, level;
    bool disabled, action, cycle, flt, dg, an;
  } cases[] = {
      {anlg, 2, true, true, false, false, false, true},
      {anlg, 1, true, false, false, false, false, true},
      {anlg, 0, false, false, false, false, false, false},
      {digi, 3, true, true, false, false, true, false},
      // A case temperature's alarms, grouped with the circuit's inputs,
      // compare an analog value with a limit: their rows show the limit.
      {38, 2, true, true, true, false, false, true},
      {39, 1, true, false, true, false, false, true},
      {count_kind, 4, true, true, false, true, true, false},
      {extra, 2, false, true, false, false, false, false},
      {g12, 2, false, true, false, false, false, false},
      {224, 2, true, true, false, false, false, false},  // group 6, yet not digital
      {244, 2, true, true, false, false, false, false},  // group 16 class 27, yet not digital
  };
  for (const auto& c : cases) {
    Db_raw_put(list_count, 1);
    List_row(1, c.type, c.level);
    Page(1, 1);
    fld.o = 1;
    EXPECT_EQ(Vis(VIF_Alarm_list_item_disabled), c.disabled) << c.type;
    EXPECT_EQ(Vis(VIF_Alarm_list_item_need_action), c.action) << c.type;
    EXPECT_EQ(Vis(VIF_Alarm_list_item_disabled_or_cycle), c.cycle) << c.type;
    EXPECT_EQ(Vis(VIF_Alarm_list_item_disabled_or_float), c.flt) << c.type;
    EXPECT_EQ(Vis(VIF_Alarm_list_item_disabled_or_digi), c.dg) << c.type;
    EXPECT_EQ(Vis(VIF_Alarm_list_item_disabled_or_anlg), c.an) << c.type;
    // A row beyond the list is absent whatever it holds.
    Db_raw_put(list_count, 0);
    EXPECT_FALSE(Vis(VIF_Alarm_list_item_disabled));
    EXPECT_FALSE(Vis(VIF_Alarm_list_item_need_action));
  }
}

TEST_F(VisAlarmLog, PointTypeAndSensorFailureLevels) {
  Db_raw_put(list_bpindex, 4, 1);
  struct {
    int nodetype, fail, s5;
    bool oi_si, action, enab;
  } cases[] = {
      {0, 2, 0, true, true, true},  {2, 5, 1, true, true, false},   {1, 1, 0, false, false, false},
      {3, 4, 1, false, true, true}, {4, 0, 0, false, false, false},
  };
  for (const auto& c : cases) {
    Db_raw_put(list_nodetype, c.nodetype, 1);
    Db_raw_put(almm_anlg_sensor_fail, c.fail, 4);
    Db_raw_put(acfg_use_s5_extra_action, c.s5);
    const bool s5 = c.s5 != 0;
    EXPECT_EQ(Vis(VIF_Alarm_misc_cfg_OI_or_SI), c.oi_si);
    EXPECT_EQ(Vis(VIF_Alarm_misc_cfg_OI_or_SI_and_S5), c.oi_si && s5);
    EXPECT_EQ(Vis(VIF_Alarm_misc_cfg_OI_or_SI_not_S5), c.oi_si && !s5);
    EXPECT_EQ(Vis(VIF_Alarm_sensor_fail_action), c.action);
    EXPECT_EQ(Vis(VIF_Alarm_sensor_fail_action_has_S5), c.action && s5);
    EXPECT_EQ(Vis(VIF_Alarm_sensor_fail_action_not_S5), c.action && !s5);
    EXPECT_EQ(Vis(VIF_Alarm_misc_snsr_fail_enab_S5), c.enab && s5);
    EXPECT_EQ(Vis(VIF_Alarm_misc_snsr_fail_enab_not_S5), c.enab && !s5);
  }
}

TEST_F(VisAlarmLog, TestAlarmLevelsAndRates) {
  struct {
    int level, rate, s5;
    bool selected, action, enabled, day, hourly;
  } cases[] = {
      {0, 1, 0, false, false, false, false, false}, {1, 1, 0, true, false, false, true, false},
      {2, 2, 1, true, true, true, false, true},     {4, 0, 0, true, true, true, false, false},
      {5, 1, 1, true, true, false, true, false},    {6, 2, 0, true, true, false, false, true},
  };
  for (const auto& c : cases) {
    Db_raw_put(alms_test_alarm, c.level);
    Db_raw_put(acfg_test_select_rate, c.rate);
    Db_raw_put(acfg_use_s5_extra_action, c.s5);
    EXPECT_EQ(Vis(VIF_Alarm_test_selected), c.selected) << c.level;
    EXPECT_EQ(Vis(VIF_Alarm_test_need_action), c.action) << c.level;
    EXPECT_EQ(Vis(VIF_Alarm_test_need_action_has_S5), c.action && c.s5) << c.level;
    EXPECT_EQ(Vis(VIF_Alarm_test_need_action_not_S5), c.action && !c.s5) << c.level;
    EXPECT_EQ(Vis(VIF_Alarm_test_enabled), c.enabled) << c.level;
    EXPECT_EQ(Vis(VIF_Alarm_test_not_enabled), !c.enabled) << c.level;
    EXPECT_EQ(Vis(VIF_Alarm_test_day_select), c.day) << c.level;
    EXPECT_EQ(Vis(VIF_Alarm_test_hourly_select), c.hourly) << c.level;
  }
  EXPECT_FALSE(Vis(VIF_Alarm_suspension_selected));
  Db_raw_put(acfg_suspend, 1);
  EXPECT_TRUE(Vis(VIF_Alarm_suspension_selected));
}

// The detail screen closes once its alarm has left the list being viewed.
TEST_F(VisAlarmLog, DetailScreenAcknowledgeAndClearState) {
  struct {
    int list, row, ack;
    int32_t cleared;
    bool acked_shown, cleared_shown, exits;
  } cases[] = {
      {0, 1, 1, 0, true, false, true},       // acknowledged on the active list
      {254, 1, 1, 0, true, false, false},    // still on the acknowledged list
      {0, 0, 0, 0, true, false, false},      // the acknowledge field of an active alarm
      {255, 0, 0, 500, false, true, false},  // cleared on the cleared list
      {254, 0, 1, 500, false, true, true},   // cleared on the acknowledged list
      {0, 1, 0, 0, false, false, false},
  };
  for (const auto& c : cases) {
    SetUp();
    Db_raw_put(alog_alarm_detail, 6);
    Db_raw_put(list_dim1, c.list);
    Db_raw_put(alog_acknowledge, c.ack, 7);
    Db_raw_put(alog_secs_cleared, c.cleared, 7);
    fld.o = static_cast<uint16_t>(c.row);
    EXPECT_EQ(Vis(VIF_Alarm_acknowledged), c.acked_shown) << c.list << "/" << c.row;
    EXPECT_EQ(Vis(VIF_Alarm_cleared), c.cleared_shown) << c.list << "/" << c.row;
    EXPECT_EQ(Db_getval(syst_exit_screen) != 0, c.exits) << c.list << "/" << c.row;
  }
  SetUp();
  Db_raw_put(alog_alarm_detail, 6);
  Db_raw_put(alog_status_ext, 3, 7);
  EXPECT_TRUE(Vis(VIF_Alarm_clearing));
  Db_raw_put(alog_secs_cleared, 9, 7);
  EXPECT_FALSE(Vis(VIF_Alarm_clearing));
}

// The point type chooses the alarm tables of the configured point: digital
// for 0 and 1, analog for 2 and 3, the second node table for 4 (the first
// one only on the case-controller screen); beyond 4 nothing shows.
TEST_F(VisAlarmLog, PerPointConfigurationRowsByPointType) {
  Db_raw_put(digi_alarm_count, 2, 5);
  Db_raw_put(anlg_alarm_count, 3, 5);
  Db_raw_put(octl_alarm_count, 4, 5);
  Db_raw_put(octl_alarm_count2, 1, 5);
  struct {
    int nodetype, rows;
  } cases[] = {{0, 2}, {1, 2}, {2, 3}, {3, 3}, {4, 1}, {5, 0}, {255, 0}};
  for (const auto& c : cases) {
    Db_raw_put(list_nodetype, c.nodetype, 1);
    for (int r = 1; r <= 6; r++) {
      Db_raw_put(list_bpindex, 5, r);
      Db_raw_put(list_arg2, r, r);
      Db_raw_put(list_enable, 2, r);
    }
    EXPECT_EQ(Rows_shown(VIF_Alarm_misc_cfg_count, 6), c.rows) << c.nodetype;
    EXPECT_EQ(Rows_shown(VIF_Alarm_misc_cfg_count_and_enab, 6), c.rows) << c.nodetype;
  }
  // Allocated: the kind has a configuration row.
  Db_raw_put(list_nodetype, 2, 1);
  Page(1, 3);
  fld.o = 2;
  Db_raw_put(almm_anlg_alarm_index, 0xFFFF, 5, 2);
  EXPECT_FALSE(Vis(VIF_Alarm_misc_cfg_count_and_alloc));
  Db_raw_put(almm_anlg_alarm_index, 17, 5, 2);
  EXPECT_TRUE(Vis(VIF_Alarm_misc_cfg_count_and_alloc));
  Db_raw_put(list_enable, 0, 2);
  EXPECT_FALSE(Vis(VIF_Alarm_misc_cfg_count_and_alloc));
  // Levels that run actions, with and without the fifth action.
  for (int level : {1, 2, 4, 5}) {
    Db_raw_put(list_enable, level, 2);
    for (int s5 : {0, 1}) {
      Db_raw_put(acfg_use_s5_extra_action, s5);
      const bool enab = level >= 2 && level <= 4;
      EXPECT_EQ(Vis(VIF_Alarm_misc_cfg_cnt_enab_and_S5), enab && s5) << level;
      EXPECT_EQ(Vis(VIF_Alarm_misc_cfg_cnt_enab_not_S5), enab && !s5) << level;
    }
  }
}

// A case alarm shows while its setting names a configuration row that is
// not disabled; 0xFFFF and rows beyond the table name none.
TEST_F(VisAlarmLog, CaseAlarmRowsOfTheContextCircuit) {
  edit_state.cur_dim[DK_SG] = 1;
  edit_state.cur_dim[DK_CT] = 2;
  edit_state.cur_dim[DK_CA] = 1;
  for (int32_t p : {almr_hi_case_temp, almr_lo_case_temp, almr_hi_case_dual, almr_lo_case_dual,
                    almr_box_door_open, almr_box_door_position})
    Db_raw_put(p, 0xFFFF, 1, 2, 1);
  Db_raw_put(acfg_enable, 0, 4);  // row 3 disabled
  Db_raw_put(acfg_enable, 1, 5);  // row 4 log only
  Db_raw_put(acfg_enable, 3, 6);  // row 5 runs actions
  struct {
    int32_t setting;
    bool enabled, action;
  } cases[] = {{0xFFFF, false, false},
               {500, false, false},
               {3, false, false},
               {4, true, false},
               {5, true, true}};
  for (const auto& c : cases) {
    Db_raw_put(almr_lo_case_dual, c.setting, 1, 2, 1);
    for (int row : {3, 9}) {
      fld.o = static_cast<uint16_t>(row);
      EXPECT_EQ(Vis(VIF_Alarm_QX_case_enabled), c.enabled) << c.setting << "/" << row;
      EXPECT_EQ(Vis(VIF_Alarm_QX_case_enabled_and_action), c.action) << c.setting << "/" << row;
    }
    fld.o = 17;  // any case-temperature setting that names a row
    EXPECT_EQ(Vis(VIF_Alarm_QX_case_enabled), c.setting < 500) << c.setting;
    for (int row : {4, 10, 0}) {
      fld.o = static_cast<uint16_t>(row);
      EXPECT_FALSE(Vis(VIF_Alarm_QX_case_enabled)) << row;
    }
  }
}

// The device's rows of the log: its communication failure (node type GN + 1
// and its node address) and its own alarms, on the list being viewed.
TEST_F(VisAlarmLog, GenericDeviceRowsAreListedNewestFirst) {
  Db_putdefault(dbsy_octl_gn_bdpt_num, IDX_BPINDEX, IDX_ALL);
  Db_raw_put(dbsy_octl_gn_bdpt_num, 17, 3);  // device 3 at node 17
  edit_state.cur_dim[DK_SG] = edit_state.cur_dim[DK_CT] = edit_state.cur_dim[DK_CA] = 1;
  Db_raw_put(rfgn_addr, 3, 1, 1, 1);
  struct {
    int t, a1, a2, ack;
  } rows[] = {
      {69, 17, 17, 0},  // 0: its communication failure
      {206, 3, 0, 0},   // 1: its own alarm
      {206, 4, 0, 0},   // 2: another device
      {69, 17, 16, 0},  // 3: another node
      {246, 1, 0, 0},   // 4: a pack alarm, not in pack mode
      {206, 3, 0, 1},   // 5: acknowledged, not on the active list
  };
  Log(6, 6);
  for (int p = 0; p < 6; p++) {
    Log_row(p, rows[p].t, 0xFFFF, 1, rows[p].ack, 0);
    Db_raw_put(alog_arg1, rows[p].a1, p + 1);
    Db_raw_put(alog_arg2, rows[p].a2, p + 1);
  }
  EXPECT_EQ(Rows_shown(VIF_Alarm_count_Rivo, 4), 2);
  EXPECT_EQ(Db_getval(list_count), 2);
  EXPECT_EQ(Db_getval(list_pnum, 1), 1);
  EXPECT_EQ(Db_getval(list_pnum, 2), 0);
  EXPECT_EQ(edit_state.cur_dim[DK_OCTL], 3);
  // On the acknowledged list only row 5 is the device's.
  Db_raw_put(list_dim1, 254);
  EXPECT_EQ(Rows_shown(VIF_Alarm_count_Rivo, 4), 1);
  EXPECT_EQ(Db_getval(list_pnum, 1), 5);
}

TEST_F(VisAlarmLog, MonitoredHighAlarmInhibitAndCancel) {
  edit_state.cur_dim[DK_SG] = edit_state.cur_dim[DK_CT] = edit_state.cur_dim[DK_CA] = 1;
  for (int v : {0, 1, 3, 4}) {
    Db_raw_put(rfct_mon_pt_alrm_inhibit, v, 1, 1);
    EXPECT_EQ(Vis(VIF_Mon_high_alrm_ok_to_cancel_inh), v != 0 && v != 4) << v;
  }
  // Inhibiting needs the high case alarm configured and not active now.
  Db_raw_put(rfct_mon_pt_alrm_inhibit, 0, 1, 1);
  for (int32_t p : {almr_lo_case_temp, almr_hi_case_dual, almr_lo_case_dual})
    Db_raw_put(p, 0xFFFF, 1, 1, 1);
  Db_raw_put(almr_hi_case_temp, 5, 1, 1, 1);
  Db_raw_put(acfg_enable, 2, 6);
  fld.o = 2;
  EXPECT_TRUE(Vis(VIF_Mon_high_alrm_ok_to_inhibit));
  Log(1, 1);
  Log_row(0, 38, 5, 1, 0, 0);
  for (int32_t p : {alog_arg1, alog_arg2, alog_arg3}) Db_raw_put(p, 1, 1);
  EXPECT_FALSE(Vis(VIF_Mon_high_alrm_ok_to_inhibit));
  Db_raw_put(alog_arg3, 2, 1);  // another case's alarm
  EXPECT_TRUE(Vis(VIF_Mon_high_alrm_ok_to_inhibit));
}

TEST_F(VisAlarmLog, MirexCaseAlarmRows) {
  Db_raw_put(list_bpindex, 2, 1);
  struct {
    int row, enable;
    int32_t setting;
    bool shown;
  } cases[] = {{1, 2, 7, true}, {1, 0, 7, false}, {1, 2, 0xFFFF, false},
               {2, 1, 7, true}, {3, 2, 7, false}, {11, 0, 7, false}};
  for (const auto& c : cases) {
    Db_raw_put(list_enable, c.enable, c.row);
    Db_raw_put(alma_lo_case_temp, c.setting, 2);
    Db_raw_put(alma_hi_case_temp, c.setting, 2);
    fld.o = static_cast<uint16_t>(c.row);
    EXPECT_EQ(Vis(VIF_Alarm_mirex_case_enabled), c.shown) << c.row << "/" << c.enable;
  }
}

TEST_F(VisAlarmLog, TheDeviceAndCaseIdsRunTheirOwnFunctions) {
  for (int id :
       {VIF_Alarm_count_Rivo, VIF_Mon_high_alrm_ok_to_inhibit, VIF_Mon_high_alrm_ok_to_cancel_inh,
        VIF_Alarm_mirex_case_enabled, VIF_OVEX_no_float_need_action,
        VIF_OVEX_no_float_need_action_has_S5, VIF_OVEX_no_float_need_action_not_S5})
    EXPECT_FALSE(Is_stand_in(id)) << id;
}

}  // namespace

namespace {

// Nine active rows at four a page: three pages; the page-down line shows
// where a next page exists, the page-up line only on the last one.
TEST_F(VisAlarmLog, ThePageIndicatorsFollowTheListedRows) {
  Log(9, 9);
  for (int p = 0; p < 9; p++) Log_row(p, FIXED, 0, 1, 0, 0);
  const struct {
    int page;
    bool down, up;
  } pages[] = {{1, true, false}, {2, true, false}, {3, false, true}};
  for (const auto& pg : pages) {
    Page(pg.page, 4);
    fld.o = 5;  // the first row of the next page
    fld.width = 40;
    EXPECT_EQ(Vis(VIF_Alarm_count), pg.down) << pg.page;
    EXPECT_EQ(screen_state.total_pages, 3);
    const std::string down = Get(GEF_Get_pagedown_indicator);
    EXPECT_NE(down.find(std::to_string(pg.page) + "/3"), std::string::npos) << down;
    fld.o = 0;
    const std::string up = Get(GEF_Get_pageup_indicator);
    EXPECT_EQ(!up.empty(), pg.up) << pg.page << " " << up;
  }
  // One page of rows: a single page, no page-up line.
  SetUp();
  Log(2, 2);
  for (int p = 0; p < 2; p++) Log_row(p, FIXED, 0, 1, 0, 0);
  Page(1, 4);
  fld.o = 5;
  EXPECT_FALSE(Vis(VIF_Alarm_count));
  EXPECT_EQ(screen_state.total_pages, 1);
}

}  // namespace
