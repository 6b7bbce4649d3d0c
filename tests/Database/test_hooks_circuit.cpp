// Circuit hooks: kind changes, subcoolers, fixtures, defrost and termination
// settings, the alarm inhibit command, controller circuits and the global
// schedule groups.
#include <string>
#include <vector>

#include "hooks_fixture.h"

namespace {
// Kept at namespace scope because the link's lambda captures nothing, so it can reach the list
// without a fixture pointer.
std::vector<int> inhibits;  // values given to the countdown link
}

class CircuitHookTest : public RackHookTest {
 protected:
  void SetUp() override {
    RackHookTest::SetUp();
    // The list outlives each fixture object, so values from an earlier test would otherwise be
    // counted in this one.
    inhibits.clear();
    hook_link.circuit_alarm_inhibit = [](int, int, int v) { inhibits.push_back(v); };
    // Phrase 3702 is the one text supplied; other ids give null. A circuit name taken from it can
    // therefore be checked without the real phrase tables.
    hook_link.phrase_in_lang = [](int id, int) -> const char* {
      return id == 3702 ? "Circuits of the rack" : nullptr;
    };
    ASSERT_EQ(Db_putval(2, refr_num_of_sctn_grps_per_rack, 1), DB_AOK);  // groups 1 and 2
  }
  void TearDown() override {
    // A failed ASSERT leaves the test body at once, possibly while the role is still JX, so the
    // role is restored here for the tests that follow.
    unit_type = QX;
    RackHookTest::TearDown();
  }
  // A nonzero map entry means that a board point has been assigned. The third index defaults to
  // the first element.
  static bool Has_point(int32_t map, int g, int c, int k = 1) {
    return Db_raw_get(map, g, c, k) != 0;
  }
  static std::string Name(int g, int c) {
    char s[32] = {};
    Db_gets(s, rfct_edited_name, g, c);
    return s;
  }
};

// The phases build on one another: five own circuits, then circuit 1 changes kind, then 4 and 5
// do, and finally the count drops to three. A phase moved or removed changes what the later checks
// start from.
TEST_F(CircuitHookTest, KindsSetUpAndCleanUp) {
  ASSERT_EQ(Db_putval(5, rfct_num_of_circuits, 1), DB_AOK);
  for (int c = 1; c <= 5; ++c) {
    SCOPED_TRACE(c);
    EXPECT_EQ(Db_getval(rfct_type, 1, c), 0);
    EXPECT_EQ(Db_getval(rfct_num_of_sensors_per_circ, 1, c), 1);
    EXPECT_TRUE(Has_point(rfct_case_temp, 1, c));
    EXPECT_TRUE(Has_point(rfct_temp_cntl, 1, c, 1));
    EXPECT_EQ(Name(1, c), "Circuits of");  // the phrase cut to 11 characters
  }
  EXPECT_TRUE(Has("+rfct_current_target_temp[1,1]"));

  // Own circuit to Rov Ezizod: own settings gone, one DM node, the defaults.
  Db_putval(1, rfct_leak_monitor, 1, 1);
  ASSERT_EQ(Db_putval(4, rfct_type, 1, 1), DB_AOK);
  EXPECT_EQ(Db_getval(rfct_num_of_sensors_per_circ, 1, 1), 0);
  EXPECT_FALSE(Has_point(rfct_case_temp, 1, 1));
  EXPECT_EQ(Db_getval(rfct_leak_monitor, 1, 1), 0);
  EXPECT_EQ(Db_getval(rfct_temp_cntl_enabl, 1, 1), 0);
  EXPECT_TRUE(Has("-rfct_current_target_temp[1,1]"));
  EXPECT_EQ(Db_getval(rfdm_num_of_dm_in_circ, 1, 1), 1);
  EXPECT_TRUE(Has_point(rfdm_addr, 1, 1));
  // The lists count from 0 and the database elements from 1, hence k - 1. Element 8, for example,
  // must be times[7] = 20.
  const int times[] = {5, 60, 5, 15, 20, 2, 0, 20, 30, 30}, duty[] = {30, 50, 40, 60, 50, 70};
  for (int k = 1; k <= 10; ++k) EXPECT_EQ(Db_getval(rfdm_ref_misc_time, 1, 1, k), times[k - 1]);
  EXPECT_EQ(Db_getval(rfdm_ash_tergets, 1, 1, 1), 40);
  EXPECT_EQ(Db_getval(rfdm_ash_tergets, 1, 1, 2), 30);
  for (int k = 1; k <= 6; ++k) EXPECT_EQ(Db_getval(rfdm_ash_duty_cycle, 1, 1, k), duty[k - 1]);

  // A DCU on 4 and a subcooler on 5; fewer circuits release both, and the
  // removed circuits are not set up as own circuits again.
  ASSERT_EQ(Db_putval(5, rfct_type, 1, 4), DB_AOK);
  ASSERT_EQ(Db_putval(1, rfct_type, 1, 5), DB_AOK);
  EXPECT_TRUE(Has_point(rfdc_addr, 1, 4));
  EXPECT_EQ(Db_getval(rfsc_num_of_subc), 1);
  const int s = Db_getval(rfct_subc_index, 1, 5);
  // Must hold before going on, since s selects the subcooler entries read next.
  ASSERT_EQ(s, 1);
  EXPECT_NE(Db_raw_get(rfsc_temp, s), 0);
  // Element 3 of the subcooler's location is its circuit, so it must point back to circuit 5 just
  // as the circuit points to subcooler s.
  EXPECT_EQ(Db_getval(rfsc_rk_sg_ct, s, 3), 5);
  ASSERT_EQ(Db_putval(3, rfct_num_of_circuits, 1), DB_AOK);
  EXPECT_FALSE(Has_point(rfdc_addr, 1, 4));
  EXPECT_EQ(Db_getval(rfdc_num_of_dc_in_circ, 1, 4), 0);
  EXPECT_EQ(Db_getval(rfsc_num_of_subc), 0);
  EXPECT_EQ(Db_raw_get(rfsc_temp, s), 0);
  EXPECT_EQ(Db_getval(rfsc_subc_nums_used, s), 0);
  // Type 0 is also the type of an own circuit, so it alone cannot tell the two apart. The sensor
  // count does: setting up an own circuit gives 1, while a removed circuit must have 0.
  for (int c = 4; c <= 5; ++c) {
    EXPECT_EQ(Db_getval(rfct_type, 1, c), 0);
    EXPECT_EQ(Db_getval(rfct_num_of_sensors_per_circ, 1, c), 0) << c;
  }
}

// A refused put is not free of side effects here. The three settings are reset before the limit is
// tested, so they end at 0 even though the type put returns DB_VAL and the type stays 0.
TEST_F(CircuitHookTest, SixthSubcoolerRefusedAfterItsResets) {
  ASSERT_EQ(Db_putval(2, rfct_num_of_circuits, 1), DB_AOK);
  // Stored raw to reach the limit of five without creating five subcoolers.
  Db_raw_put(rfsc_num_of_subc, 5);
  for (int32_t p : {rfct_box_door_enable, rfct_monitor_door_position, rfct_generate_circuit_relay})
    Db_raw_put(p, 1, 1, 2);
  EXPECT_EQ(Db_putval(1, rfct_type, 1, 2), DB_VAL);
  EXPECT_EQ(Db_getval(rfct_type, 1, 2), 0);
  for (int32_t p : {rfct_box_door_enable, rfct_monitor_door_position, rfct_generate_circuit_relay})
    EXPECT_EQ(Db_getval(p, 1, 2), 0) << p;
}

TEST_F(CircuitHookTest, FixtureTypesKeepNamesInRange) {
  ASSERT_EQ(Db_putval(1, rfct_num_of_circuits, 1), DB_AOK);
  // Gives the circuit a door point, which the change to fixture type 3 below must remove together
  // with the setting.
  Db_putval(1, rfct_box_door_enable, 1, 1);
  EXPECT_TRUE(Has_point(rfct_box_door, 1, 1));
  ASSERT_EQ(Db_putval(3, rfct_fixture_type_num, 1, 1), DB_AOK);  // Reach-In
  EXPECT_EQ(Db_getval(rfct_fixture_name_num, 1, 1), 44);
  EXPECT_EQ(Db_getval(rfct_box_door_enable, 1, 1), 0);
  EXPECT_FALSE(Has_point(rfct_box_door, 1, 1));
  // Each type brings a name of its own range: type 3 gives 44 and type 0 gives 13. For type 0 the
  // name 13 is still valid and 14 is not, so a refused 14 leaves 13 in place.
  ASSERT_EQ(Db_putval(0, rfct_fixture_type_num, 1, 1), DB_AOK);  // Box
  EXPECT_EQ(Db_getval(rfct_fixture_name_num, 1, 1), 13);
  EXPECT_EQ(Db_putval(14, rfct_fixture_name_num, 1, 1), DB_VAL);  // MD Cheese
  EXPECT_EQ(Db_getval(rfct_fixture_name_num, 1, 1), 13);
  EXPECT_EQ(Db_putval(0, rfct_fixture_name_num, 1, 1), DB_AOK);
}

TEST_F(CircuitHookTest, DefrostTypeAndTermination) {
  ASSERT_EQ(Db_putval(1, rfct_num_of_circuits, 1), DB_AOK);
  // An electric defrost with no defrosts per day would never run, so the type change must raise
  // this 0 to 1.
  Db_putval(0, rfct_defr_num_per_day, 1, 1);
  ASSERT_EQ(Db_putval(4, rfct_defr_type, 1, 1), DB_AOK);  // None -> Electric
  EXPECT_EQ(Db_getval(rfct_defr_num_per_day, 1, 1), 1);
  EXPECT_TRUE(Has_point(rfct_defr, 1, 1));
  Db_putval(0, rfct_defr_term_type, 1, 1);
  EXPECT_EQ(Db_getval(rfct_defr_term_method, 1, 1), 1);
  EXPECT_TRUE(Has_point(rfct_anlg_defr_term, 1, 1));
  // Three defrosts a day and an error of 9 are planted so that switching the type to None has
  // something to clear in both places.
  Db_putval(3, rfct_defr_num_per_day, 1, 1);
  Db_raw_put(rfct_defr_auto_error, 9, 1);
  ASSERT_EQ(Db_putval(0, rfct_defr_type, 1, 1), DB_AOK);  // None
  EXPECT_EQ(Db_getval(rfct_defr_term_type, 1, 1), 3);
  EXPECT_EQ(Db_getval(rfct_defr_term_method, 1, 1), 0);
  EXPECT_EQ(Db_getval(rfct_defr_num_per_day, 1, 1), 0);
  EXPECT_FALSE(Has_point(rfct_defr, 1, 1));
  EXPECT_FALSE(Has_point(rfct_anlg_defr_term, 1, 1));
  EXPECT_EQ(Db_getval(rfct_defr_auto_error, 1), 0);  // restaggered

  // Termination on every case: per-case outputs, and inputs unless on
  // discharge air.
  Db_raw_put(rfct_num_of_sensors_per_circ, 2, 1, 1);
  // Type 0 needs both the per-case inputs and the outputs, so dropping either one is refused. Type
  // 1 does without the inputs but still needs the outputs. Type 2 is refused even with its outputs
  // set.
  const struct {
    int type, inputs, outputs, result;
  } cases[] = {{0, 1, 1, DB_AOK}, {0, 0, 1, DB_VAL}, {0, 1, 0, DB_VAL},
               {1, 0, 1, DB_AOK}, {1, 1, 0, DB_VAL}, {2, 0, 1, DB_VAL}};
  for (const auto& t : cases) {
    // Packs the row into one number for the failure message: type 1, inputs 0, outputs 1 reads as
    // 101.
    SCOPED_TRACE(t.type * 100 + t.inputs * 10 + t.outputs);
    Db_raw_put(rfct_defr_term_type, t.type, 1, 1);
    Db_raw_put(rfct_term_input_each_case, t.inputs, 1, 1);
    Db_raw_put(rfct_term_output_each_case, t.outputs, 1, 1);
    // Put back to 0 each time, so a method 3 accepted in an earlier row does not carry over into
    // the next.
    Db_raw_put(rfct_defr_term_method, 0, 1, 1);
    EXPECT_EQ(Db_putval(3, rfct_defr_term_method, 1, 1), t.result);
  }
}

TEST_F(CircuitHookTest, AlarmInhibitRowAndRoles) {
  ASSERT_EQ(Db_putval(1, rfct_num_of_circuits, 1), DB_AOK);
  // The alarm map counts rows from 0 while the configuration table counts from 1, so the stored 7
  // means the entries at index 8.
  Db_raw_put(almr_hi_case_temp, 7, 1, 1, 1);
  Db_raw_put(acfg_trip_timer, 55, 8);
  Db_raw_put(acfg_pend_start, 1234, 8);
  // The remote window writes the display timer only.
  unit_type = JX;
  ASSERT_EQ(Db_putval(4, rfct_mon_pt_alrm_inhibit, 1, 1), DB_AOK);
  EXPECT_TRUE(inhibits.empty());
  EXPECT_EQ(Db_getval(acfg_pend_start, 8), 1234);
  EXPECT_EQ(Db_getval(rfct_mmi_disp_timer, 1, 1), 10);
  unit_type = QX;
  // A nonzero command leaves the trip timer at its 55. The 0 that follows sets it to 1000000 and
  // clears the pending start.
  ASSERT_EQ(Db_putval(2, rfct_mon_pt_alrm_inhibit, 1, 1), DB_AOK);
  EXPECT_EQ(Db_getval(acfg_trip_timer, 8), 55);
  ASSERT_EQ(Db_putval(0, rfct_mon_pt_alrm_inhibit, 1, 1), DB_AOK);
  // Holds the two commands given in role QX, in order. The earlier 4 from role JX must not be
  // among them.
  EXPECT_EQ(inhibits, (std::vector<int>{2, 0}));
  EXPECT_EQ(Db_getval(acfg_trip_timer, 8), 1000000);
  EXPECT_EQ(Db_getval(acfg_pend_start, 8), 0);
  EXPECT_EQ(Db_getval(rfct_mmi_disp_timer, 1, 1), 0);
  // No alarm row: no row is touched.
  Db_raw_put(almr_hi_case_temp, 0xFFFF, 1, 1, 1);
  Db_raw_put(acfg_pend_start, 77, 8);
  Db_putval(3, rfct_mon_pt_alrm_inhibit, 1, 1);
  EXPECT_EQ(Db_getval(acfg_pend_start, 8), 77);
}

TEST_F(CircuitHookTest, CaseControllerAndDmSettings) {
  ASSERT_EQ(Db_putval(1, rfct_num_of_circuits, 1), DB_AOK);
  ASSERT_EQ(Db_putval(2, rfzmx_type, 1, 1), DB_AOK);  // MirexE
  EXPECT_FLOAT_EQ(Db_getfval(rfzmx_mop_sp, 1, 1), 60.0f);
  EXPECT_EQ(Db_getval(rfzmx_defr_num_per_day_sp, 1, 1), 2);
  ASSERT_EQ(Db_putval(0, rfzmx_type, 1, 1), DB_AOK);
  EXPECT_FLOAT_EQ(Db_getfval(rfzmx_mop_sp, 1, 1), 32.0f);
  EXPECT_EQ(Db_getval(rfzmx_defr_num_per_day_sp, 1, 1), 2);

  // The termination type and the channel-6 sensor type settle in one step.
  const struct {
    int32_t put;  // the parameter written
    int before_term, before_sensor, value, term, sensor;
  } pairs[] = {
      {rfdm_sensor_type, 2, 0, 3, 2, 3},    {rfdm_sensor_type, 1, 0, 3, 3, 3},
      {rfdm_sensor_type, 0, 0, 4, 1, 4},    {rfdm_sensor_type, 1, 2, 0, 0, 0},
      {rfdm_defr_term_type, 0, 2, 1, 1, 2}, {rfdm_defr_term_type, 0, 4, 1, 1, 4},
      {rfdm_defr_term_type, 0, 0, 1, 1, 1}, {rfdm_defr_term_type, 0, 3, 1, 1, 1},
      {rfdm_defr_term_type, 1, 1, 2, 2, 3}, {rfdm_defr_term_type, 1, 1, 0, 0, 0},
  };
  for (const auto& p : pairs) {
    SCOPED_TRACE(testing::Message() << p.put << " := " << p.value << " from " << p.before_term
                                    << "/" << p.before_sensor);
    // Both start values are stored raw, so the hook of one cannot adjust the other before the put
    // under test.
    Db_raw_put(rfdm_defr_term_type, p.before_term, 1, 1);
    Db_raw_put(rfdm_sensor_type, p.before_sensor, 1, 1, 6);
    // The sensor type needs the channel as a third index and the termination type has none, hence
    // the two calls.
    if (p.put == rfdm_sensor_type) ASSERT_EQ(Db_putval(p.value, p.put, 1, 1, 6), DB_AOK);
    else ASSERT_EQ(Db_putval(p.value, p.put, 1, 1), DB_AOK);
    EXPECT_EQ(Db_getval(rfdm_defr_term_type, 1, 1), p.term);
    EXPECT_EQ(Db_getval(rfdm_sensor_type, 1, 1, 6), p.sensor);
  }

  // Element 8 of the timings is the alarm delay of the circuit's DM nodes.
  Db_raw_put(rfdm_num_of_dm_in_circ, 2, 1, 1);
  Db_raw_put(rfdm_addr, 21, 1, 1, 1);
  Db_raw_put(rfdm_addr, 22, 1, 1, 2);
  // Rows 3 and 9 belong to the circuit's nodes 21 and 22. Row 10 has a matching node but another
  // type, and row 11 the right type but node 23, so both must keep count 5 and unit 2.
  const int rows[][3] = {{3, 11, 21}, {9, 11, 22}, {10, 13, 22}, {11, 11, 23}};  // row, type, node
  for (const auto& r : rows) {
    Db_raw_put(acfg_node_type, r[1], r[0]);
    Db_raw_put(acfg_bpindex, r[2], r[0]);
    Db_raw_put(acfg_time_count, 5, r[0]);
    Db_raw_put(acfg_time_unit, 2, r[0]);
  }
  // The neighbouring element must leave the alarm rows alone, which shows that the delay is tied
  // to element 8 and not to any write of the timings.
  ASSERT_EQ(Db_putval(45, rfdm_ref_misc_time, 1, 1, 7), DB_AOK);
  EXPECT_EQ(Db_getval(acfg_time_count, 3), 5);
  ASSERT_EQ(Db_putval(45, rfdm_ref_misc_time, 1, 1, 8), DB_AOK);
  for (const auto& r : rows) {
    const bool own = r[1] == 11 && r[2] != 23;
    EXPECT_EQ(Db_getval(acfg_time_count, r[0]), own ? 45 : 5) << r[0];
    EXPECT_EQ(Db_getval(acfg_time_unit, r[0]), own ? 1 : 2) << r[0];
  }
}

TEST_F(CircuitHookTest, ScheduleGroupsStaggerAndFollowTheirUse) {
  Db_putval(2, gsp_count);
  for (int g = 1; g <= 2; ++g) {
    Db_raw_put(gsp_usage, 4, g);
    Db_raw_put(gsp_def_auto_stagger, 1, g);
    Db_raw_put(gsp_def_stagger_interval, 30, g);
  }
  // Stored raw, so group 1 gets no start times here. The put on group 2 has to lay out both
  // groups.
  Db_raw_put(gsp_sched_num, 3, 1);
  ASSERT_EQ(Db_putval(3, gsp_sched_num, 2), DB_AOK);
  // Times are written as hours times 100 plus minutes. Three schedules divide the day into steps
  // of 8 hours (0, 800, 1600), and the interval of 30 minutes moves group 2 to 30, 830 and 1630.
  const int starts[2][3] = {{0, 800, 1600}, {30, 830, 1630}};
  for (int g = 1; g <= 2; ++g)
    for (int s = 1; s <= 3; ++s) EXPECT_EQ(Db_getval(gsp_sched_ontime, g, s), starts[g - 1][s - 1]);
  // A manual start time in a staggered group is laid out again.
  Db_putval(1234, gsp_sched_ontime, 1, 2);
  EXPECT_EQ(Db_getval(gsp_sched_ontime, 1, 2), 800);

  // Defrost to case lighting: no staggering, 8 schedules, nodes move over.
  Db_raw_put(gsp_sched_num, 12, 2);
  // Node 5 uses group 2 and must move to the lighting assignment. Node 6 uses group 1, whose usage
  // does not change, and must stay.
  Db_raw_put(octl_gsp_defrost, 2, 5);
  Db_raw_put(octl_gsp_defrost, 1, 6);
  ASSERT_EQ(Db_putval(1, gsp_usage, 2), DB_AOK);
  EXPECT_EQ(Db_getval(gsp_def_auto_stagger, 2), 0);
  EXPECT_EQ(Db_getval(gsp_sched_num, 2), 8);
  EXPECT_EQ(Db_getval(octl_gsp_defrost, 5), 0);
  EXPECT_EQ(Db_getval(octl_gsp_case_lites, 5), 2);
  EXPECT_EQ(Db_getval(octl_gsp_defrost, 6), 1);
  EXPECT_EQ(Db_getval(octl_gsp_case_lites, 6), 0);
  EXPECT_EQ(Db_putval(9, gsp_sched_num, 2), DB_VAL);
  EXPECT_EQ(Db_getval(gsp_sched_num, 2), 8);

  // More groups copy the last one's set-up.
  Db_raw_put(gsp_confirmed, 1, 2);
  ASSERT_EQ(Db_putval(5, gsp_count), DB_AOK);
  for (int g = 3; g <= 5; ++g) {
    SCOPED_TRACE(g);
    EXPECT_EQ(Db_getval(gsp_usage, g), 1);
    EXPECT_EQ(Db_getval(gsp_confirmed, g), 1);
    EXPECT_EQ(Db_getval(gsp_def_auto_stagger, g), 0);
    EXPECT_EQ(Db_getval(gsp_sched_num, g), 8);
  }
}

TEST_F(CircuitHookTest, ScheduleTypesAndHolidays) {
  Db_raw_put(hvcl_nsetbk_on_time, 530, 2, 3);
  Db_raw_put(hvcl_nsetbk_off_time, 2100, 2, 3);
  ASSERT_EQ(Db_putval(11, hvcl_nsetbk_sched_type, 2, 3), DB_AOK);  // Relative
  EXPECT_EQ(Db_getval(hvcl_nsetbk_on_time, 2, 3), 0);
  EXPECT_EQ(Db_getval(hvcl_nsetbk_off_time, 2, 3), 0);
  ASSERT_EQ(Db_putval(10, hvcl_nsetbk_sched_type, 2, 3), DB_AOK);  // Standard
  EXPECT_EQ(Db_getval(hvcl_nsetbk_off_time, 2, 3), 700);
  EXPECT_EQ(Db_getval(hvcl_nsetbk_on_time, 2, 1), 0);

  Db_raw_put(lite_sched_days, 0x3E, 4, 2);  // zone 4, schedule 2
  // Choosing holidays clears the weekdays. Going back to 0 does not bring 0x3E back but sets 127,
  // the seven low bits.
  ASSERT_EQ(Db_putval(2, lite_sched_hdays, 4, 2), DB_AOK);
  EXPECT_EQ(Db_getval(lite_sched_days, 4, 2), 0);
  ASSERT_EQ(Db_putval(0, lite_sched_hdays, 4, 2), DB_AOK);
  EXPECT_EQ(Db_getval(lite_sched_days, 4, 2), 127);
}
