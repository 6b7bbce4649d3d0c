// The alarm setup list: the rows each device kind lists, defaults and the
// settings of existing rows, and commits into configuration rows and fixed
// alarms (levels, actions, limits, deletion, a full table).
#include <iterator>
#include <vector>

#include "Database/dimkinds.h"
#include "Database/hooks/hooks.h"
#include "alarm_env.h"
#include "alarms/alarm_config_list.h"

namespace {

int32_t screen = 0;

class AlarmList : public AlarmTest {
 protected:
  void SetUp() override {
    AlarmTest::SetUp();
    for (int32_t& d : ctx) d = 1;
    screen = 0;
    saved_screen_ = hook_link.current_screen;
    hook_link.current_screen = [] { return screen; };
  }
  void TearDown() override {
    hook_link.current_screen = saved_screen_;
    AlarmTest::TearDown();
  }
  void Build(int kind, int dim1, int type = 0, int bpindex = 0, int nodetype = 0) {
    Db_putval(kind, list_class);
    Db_putval(dim1, list_dim1);
    Db_putval(type, list_type, 1);
    Db_putval(bpindex, list_bpindex, 1);
    Db_putval(nodetype, list_nodetype, 1);
    Build_device_alarm_list(ctx);
  }
  // (type, point) of every row.
  static std::vector<std::pair<int, int>> Rows() {
    std::vector<std::pair<int, int>> v;
    for (int p = 1; p <= Db_getval(list_count); ++p)
      v.emplace_back(Db_getval(list_lkup, p), Db_getval(list_bpindex, p));
    return v;
  }
  static int Count_of(int t) {
    int n = 0;
    for (const auto& r : Rows()) n += r.first == t;
    return n;
  }
  // Rack 5 with suction group 5, neither configured.
  static void Rack_with_group() {
    Db_putval(1, refr_num_of_sctn_grps_per_rack, 5);
    Db_putval(5, refr_sctn_grp_index, 5, 1);
    Db_raw_put(rfrk_phloss, 0, 5);  // the start-up's map rebuild may leave a point here
  }
  // Analog board point b owned by map element (g, c, ca) of owner.
  static void Analog_owner(int b, int32_t owner, int g, int c = 0, int ca = 0) {
    Db_putval(owner, boot_anlg_pnum, b);
    Db_putval(g, boot_anlg_dim1, b);
    Db_putval(c, boot_anlg_dim2, b);
    Db_putval(ca, boot_anlg_dim3, b);
  }

  int32_t ctx[NUM_DIM_KINDS] = {};
  int32_t (*saved_screen_)() = nullptr;
};

TEST_F(AlarmList, KindsWithoutBuilderAreEmpty) {
  for (int kind : {14, 16, 17, 18, 26, 28}) {
    Db_putval(5, list_count);
    Build(kind, 1);
    EXPECT_EQ(Db_getval(list_count), 0) << kind;
  }
}

TEST_F(AlarmList, RackListsStartWithTheSuspension) {
  Rack_with_group();
  Build(3, 5);
  ASSERT_EQ(Rows(), (std::vector<std::pair<int, int>>{{178, 0}}));
  EXPECT_EQ(Db_getval(list_rack, 1), 5);
  EXPECT_EQ(Db_getval(list_setpoint, 1), 0);  // suspension default: 0, delay 0
  EXPECT_EQ(Db_getval(list_time_count, 1), 0);
  // Discharge pressure: once from the compressors, once from the condenser.
  Db_raw_put(rfcd_dsch_psi, 7, 5);
  Build(10, 5);
  EXPECT_EQ(Rows().front(), std::make_pair(178, 0));
  EXPECT_EQ(Count_of(37), 2);
  EXPECT_EQ(Count_of(192), 1);
}

TEST_F(AlarmList, CaseSensorOutsideTheCircuitScreensHoldsTheDoorAlarm) {
  Analog_owner(9, rfct_case_temp, 2, 3, 4);
  Build(9, 1, 0, 9);
  EXPECT_EQ(Rows(),
            (std::vector<std::pair<int, int>>{{39, 9}, {38, 9}, {127, 9}, {128, 9}, {140, 0}}));
  EXPECT_EQ(ctx[DK_SG], 2);
  EXPECT_EQ(ctx[DK_CT], 3);
  EXPECT_EQ(ctx[DK_CA], 4);
  EXPECT_EQ(Db_getval(list_arg3, 5), 4);
  // A point of another owner lists nothing; on the circuit screen the
  // context's circuit is listed instead.
  Analog_owner(9, rfsc_temp, 1);
  Build(9, 1, 0, 9);
  EXPECT_EQ(Db_getval(list_count), 0);
  screen = 10265;
  Db_raw_put(rfct_case_temp, 9, 2, 3, 4);
  Build(9, 1, 0, 9);
  EXPECT_EQ(Rows(), (std::vector<std::pair<int, int>>{{39, 9}, {38, 9}}));
}

TEST_F(AlarmList, ExistingRowsShowTheirSettingsAndNewOnesDefaults) {
  Rack_with_group();
  Config_row(12, 178, 3, 10, 7.5, 20, 2, 4);
  Db_putval(12, almr_alms_suspend, 5);
  Db_putval(9, acfg_cycles, 13);
  Build(3, 5);
  EXPECT_EQ(Db_getval(list_cfgidx, 1), 12);
  EXPECT_EQ(Db_getval(list_enable, 1), 3);
  EXPECT_EQ(Db_getval(list_action, 1), 4);
  EXPECT_FLOAT_EQ(Db_getfval(list_setpoint, 1), 7.5f);
  EXPECT_EQ(Db_getval(list_time_count, 1), 20);
  EXPECT_EQ(Db_getval(list_cycles, 1), 9);
  Db_raw_put(rfrk_phloss, 4, 5);  // phase loss: no row yet
  Build(3, 5);
  ASSERT_EQ(Db_getval(list_lkup, 2), 18);
  EXPECT_EQ(Db_getval(list_cfgidx, 2), 0xFFFF);
  EXPECT_FLOAT_EQ(Db_getfval(list_setpoint, 2), 50.0f);
  EXPECT_EQ(Db_getval(list_time_count, 2), 15);
  EXPECT_EQ(Db_getval(list_cycles, 2), 3);
  EXPECT_EQ(Db_getval(list_sched_days, 2), 127);
}

// A rooftop controller lists its sensors' alarms by sensor type, then its own;
// each new row starts with its type's limit and delay.
TEST_F(AlarmList, RooftopRowsStartWithTheirTypesSettings) {
  Db_raw_put(rtc_addr, 7, 2);
  const int32_t si[8] = {rtc_si1_type_cfg, rtc_si2_type_cfg, rtc_si3_type_cfg, rtc_si4_type_cfg,
                         rtc_si5_type_cfg, rtc_si6_type_cfg, rtc_si7_type_cfg, rtc_si8_type_cfg};
  const int sensor_type[8] = {9, 2, 0, 6, 0, 0, 0, 0};
  for (int k = 0; k < 8; ++k) Db_raw_put(si[k], sensor_type[k], 2);
  for (int k = 1; k <= 4; ++k) Db_raw_put(rtc_oi_config, k == 3, 2, k);
  Db_raw_put(hvdh_cntl_mthd, 0, 1);  // humidity limits in percent
  Build(15, 2);
  struct start {
    int type;
    float limit;
    int delay, unit;
  };
  const start rows[] = {{92, 0, 1, 1},    {100, 120, 15, 1}, {86, 0, 1, 1},     {94, 50, 15, 1},
                        {102, 35, 15, 1}, {126, 150, 60, 1}, {164, 0, 15, 1},   {112, 0, 1, 1},
                        {116, 0, 1, 1},   {117, 0, 0, 1},    {162, 0, 3000, 2}, {163, 0, 3000, 2}};
  ASSERT_EQ(Db_getval(list_count), static_cast<int>(std::size(rows)));
  for (int p = 1; p <= Db_getval(list_count); ++p) {
    const start& r = rows[p - 1];
    SCOPED_TRACE(r.type);
    EXPECT_EQ(Db_getval(list_lkup, p), r.type);
    EXPECT_EQ(Db_getval(list_bpindex, p), 7);
    EXPECT_FLOAT_EQ(Db_getfval(list_setpoint, p), r.limit);
    EXPECT_EQ(Db_getval(list_time_count, p), r.delay);
    EXPECT_EQ(Db_getval(list_time_unit, p), r.unit);
  }
}

TEST_F(AlarmList, LevelChangesSetTheAction) {
  Rack_with_group();
  Build(3, 5);
  struct level_case {
    int level, action_in, action_out;
  };
  // From 0: level 2 gets action 1; then 3 keeps the chosen action; 0 clears it.
  const level_case cases[] = {{2, 0, 1}, {3, 5, 5}, {0, 5, 0}, {4, 0, 1}};
  for (const level_case& c : cases) {
    Db_putval(c.level, list_enable, 1);
    Db_putval(c.action_in, list_action, 1);
    ASSERT_EQ(Commit_alarm_list_row(ctx, 0, 0, 0), COMMIT_STORED);
    const int r = Db_getval(list_cfgidx, 1);
    ASSERT_NE(r, 0xFFFF);
    EXPECT_EQ(Db_getval(acfg_action, r + 1), c.action_out) << c.level;
    EXPECT_EQ(Db_getval(acfg_enable, r + 1), c.level);
    EXPECT_EQ(Db_getval(almr_alms_suspend, 5), r);
  }
}

TEST_F(AlarmList, CommitWritesTheRowAndLinksIt) {
  Analog_owner(9, rfct_case_temp, 2, 3, 4);
  Db_raw_put(rfct_monitor_door_position, 1, 2, 3);
  Db_raw_put(rfct_door_position, 11, 2, 3, 4);
  Build(9, 1, 0, 9);
  const int door = Db_getval(list_count);  // type 154 is last
  ASSERT_EQ(Db_getval(list_lkup, door), 154);
  Db_putval(2, list_enable, door);
  ASSERT_EQ(Commit_alarm_list_row(ctx, door - 1, 11, 6), COMMIT_STORED);
  const int r = Db_getval(list_cfgidx, door);
  EXPECT_EQ(r, 0);
  EXPECT_EQ(Db_getval(acfg_arg3, 1), 6);  // the case number given
  EXPECT_EQ(Db_getval(acfg_lookup, 1), 154);
  EXPECT_EQ(Db_getval(acfg_bpindex, 1), 11);
  EXPECT_EQ(Db_getval(almr_box_door_position, 2, 3, 6), 0);
  EXPECT_EQ(Db_getval(acfg_cursor), 1);
}

TEST_F(AlarmList, SetpointsAreStoredRoundedToTenths) {
  EXPECT_EQ(Alarm_stored_tenths(-0.04), 0);
  EXPECT_EQ(Alarm_stored_tenths(-0.06), -1);
  EXPECT_EQ(Alarm_stored_tenths(2.25), 23);
  Db_putval(4, syst_mmiunits_temp);                            // degrees C on the screens
  EXPECT_EQ(Alarm_setpoint_to_stored(1, -178, 5, 0), 0);       // -17.8 C = -0.04 F
  EXPECT_EQ(Alarm_setpoint_to_display(1, 320, 5, 0), 0);       // 32.0 F = 0.0 C
  EXPECT_EQ(Alarm_setpoint_to_stored(178, -178, 0, 0), -178);  // not a temperature
}

TEST_F(AlarmList, FixedAlarmsTakeLevelAndActionOfTheirElement) {
  // Type 6 (case controller low superheat) committed for node 5 only.
  Db_putval(2, alma_lo_superheat, 6);
  Db_putval(1, list_class);
  Db_putval(0, list_count);
  Add_alarm_list_entry(ctx, 6, 5, 5, 0, 0, 0);
  Db_putval(3, list_enable, 1);
  Db_putval(0, list_action, 1);
  Db_putval(1, alma_lo_superheat_stat, 5);
  Db_putval(1, alma_lo_superheat_stat, 6);
  ASSERT_EQ(Commit_alarm_list_row(ctx, 0, 5, 0), COMMIT_STORED);
  EXPECT_EQ(Db_getval(alma_lo_superheat, 5), 3);
  EXPECT_EQ(Db_getval(alma_lo_superheat_action, 5), 1);
  EXPECT_EQ(Db_getval(alma_lo_superheat, 6), 2);  // node 6 untouched
  EXPECT_EQ(Db_getval(alma_lo_superheat_stat, 5), 0);
  EXPECT_EQ(Db_getval(alma_lo_superheat_stat, 6), 1);
  // Level 5 switches a fixed alarm off.
  Db_putval(5, list_enable, 1);
  ASSERT_EQ(Commit_alarm_list_row(ctx, 0, 5, 0), COMMIT_STORED);
  EXPECT_EQ(Db_getval(alma_lo_superheat, 5), 0);
  EXPECT_EQ(Db_getval(alma_lo_superheat_action, 5), 0);
  // A system alarm: level 5 stores 0 too.
  Build(12, 1);
  ASSERT_EQ(Db_getval(list_lkup, 1), 68);
  Db_putval(5, list_enable, 1);
  ASSERT_EQ(Commit_alarm_list_row(ctx, 0, 1, 0), COMMIT_STORED);
  EXPECT_EQ(Db_getval(alms_io_network_fail), 0);
}

TEST_F(AlarmList, DeletingClearsOnlyThatRowsAlarms) {
  Rack_with_group();
  Build(3, 5);
  Db_putval(2, list_enable, 1);
  ASSERT_EQ(Commit_alarm_list_row(ctx, 0, 0, 0), COMMIT_STORED);
  const int r = Db_getval(list_cfgidx, 1);
  Config_row(40, 73, 2, 2, 0, 0, 0);
  Log_config_alarm(r, 0, 10, 1);
  Log_config_alarm(40, 5, 13, 1);
  ASSERT_EQ(Db_getval(alog_count), 2);
  Db_putval(5, list_enable, 1);
  ASSERT_EQ(Commit_alarm_list_row(ctx, 0, 0, 0), COMMIT_STORED);
  EXPECT_EQ(Db_getval(acfg_enable, r + 1), 255);
  EXPECT_EQ(Db_getval(almr_alms_suspend, 5), 0xFFFF);
  EXPECT_EQ(Db_getval(alog_count), 2);      // the history stays
  EXPECT_EQ(Db_getval(alog_status, 1), 0);  // this row's alarm cleared
  EXPECT_EQ(Db_getval(alog_status, 2), 1);  // the other alarm still active
  // A new alarm takes a free row that no log row names.
  Db_putval(2, list_enable, 1);
  Db_putval(0xFFFF, list_cfgidx, 1);
  ASSERT_EQ(Commit_alarm_list_row(ctx, 0, 0, 0), COMMIT_STORED);
  EXPECT_NE(Db_getval(list_cfgidx, 1), r);
}

TEST_F(AlarmList, NoFreeRowFailsAndWritesNothing) {
  for (int r = 1; r <= NUM_ALARM_ROWS; ++r) Db_putval(0, acfg_enable, r);
  Rack_with_group();
  Build(3, 5);
  Db_putval(2, list_enable, 1);
  EXPECT_EQ(Commit_alarm_list_row(ctx, 0, 0, 0), COMMIT_FAILED);
  EXPECT_EQ(Db_getval(almr_alms_suspend, 5), 0xFFFF);
  EXPECT_EQ(Db_getval(acfg_lookup, 1), 0);
  EXPECT_EQ(Db_getval(list_cfgidx, 1), 0xFFFF);
  // A DM alarm for an address without a node fails too.
  Db_putval(20, list_class);
  Db_putval(0, list_count);
  Add_alarm_list_entry(ctx, 141, 7, 7, 0, 0, 0);
  EXPECT_EQ(Commit_alarm_list_row(ctx, 0, 7, 0), COMMIT_FAILED);
  EXPECT_EQ(Commit_alarm_list_row(ctx, 0, 121, 0), COMMIT_FAILED);
}

}  // namespace
