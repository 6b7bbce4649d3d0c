// Rack layout hooks: groups laid out by the group count, rack ids,
// refrigerants, phase-loss, case-light, pack and shutdown points.
#include <cstring>
#include <string>

#include "hooks_fixture.h"
#include "slib/phrase.h"

// Writing refr_num_of_sctn_grps_per_rack is what builds and removes a rack, so nearly every test
// starts there and then reads the group index, the letters, the points and the logging list.
// Suction groups have numbers shared by all racks, up to five, and refr_sctn_grp_index maps a
// position in a rack to such a number. Other settings then add or free points on the racks laid
// out this way. A raw map value of 0 means no point, and a plus or minus entry found by Has means
// an item joined or left the logging list.
TEST_F(RackHookTest, AFirstRackLaysOutItsGroups) {
  ASSERT_EQ(Db_putval(2, refr_num_of_sctn_grps_per_rack, 1), DB_AOK);
  EXPECT_EQ(Db_getval(refr_num_of_racks), 1);
  EXPECT_EQ(Db_getval(refr_rack_exists, 1), 1);
  EXPECT_EQ(Db_getval(refr_num_of_sctn_groups), 2);
  // Positions 1 and 2 get groups 1 and 2, and the unused positions must read 0.
  const int32_t want_index[5] = {1, 2, 0, 0, 0};
  for (int32_t p = 1; p <= 5; ++p)
    EXPECT_EQ(Db_getval(refr_sctn_grp_index, 1, p), want_index[p - 1]);
  // Letters are stored counting from 0, so the two groups hold 0 and 1 for "A" and "B".
  EXPECT_EQ(Db_getval(rfsg_sctn_grps_id, 1), 0);
  EXPECT_EQ(Db_getval(rfsg_sctn_grps_id, 2), 1);
  // Refrigerant 3 is what a new rack starts with, and 117 is the saturation limit that belongs to
  // it, as in the refrigerant table further down.
  EXPECT_EQ(Db_getval(refr_refrigerant, 1), 3);
  EXPECT_EQ(Db_getval(rfcd_max_sat_temp_sp, 1), 117);
  EXPECT_EQ(Db_getval(refr_rebuild_patterns), 100);
  EXPECT_EQ(Db_getval(hvac_num_humi_sensors), 1);
  EXPECT_EQ(Db_getval(rfcp_num_of_comp, 2), 1);
  EXPECT_EQ(Db_getval(rfsg_mntr_sctn_temp_enabl, 2), 1);
  for (int32_t map : {rfct_dry_bulb_temp, glob_outside_air_temp}) EXPECT_NE(Db_raw_get(map), 0);
  for (int32_t g : {1, 2}) {
    EXPECT_NE(Db_raw_get(rfsg_sctn_psi, g), 0) << g;
    EXPECT_NE(Db_raw_get(rfsg_current_sctn_temp, g), 0) << g;
  }
  EXPECT_NE(Db_raw_get(rfrk_phloss, 1), 0);  // phase loss monitored by the rack
  EXPECT_NE(Db_raw_get(rfcd_dsch_psi, 1), 0);
  EXPECT_TRUE(Has("+rfsg_target_psi[2]"));
  EXPECT_TRUE(Has("+rfsg_current_capacity[2]"));
  EXPECT_TRUE(Has("+rfct_inside_dewpoint"));
}

TEST_F(RackHookTest, FreeGroupNumbersAndLettersOneRackAfterAnother) {
  ASSERT_EQ(Db_putval(2, refr_num_of_sctn_grps_per_rack, 1), DB_AOK);
  // Group numbers run on across racks, so rack 2 gets group 3, but its letters start again at 0.
  ASSERT_EQ(Db_putval(1, refr_num_of_sctn_grps_per_rack, 2), DB_AOK);
  EXPECT_EQ(Db_getval(refr_sctn_grp_index, 2, 1), 3);
  EXPECT_EQ(Db_getval(rfsg_sctn_grps_id, 3), 0);
  // Rack 1 grows after rack 2 took number 3, so its third position gets the first free number, 4.
  // The groups of one rack need not be consecutive.
  ASSERT_EQ(Db_putval(3, refr_num_of_sctn_grps_per_rack, 1), DB_AOK);
  EXPECT_EQ(Db_getval(refr_sctn_grp_index, 1, 3), 4);
  EXPECT_EQ(Db_getval(rfsg_sctn_grps_id, 4), 2);
  // A sixth group is refused and the count stays.
  Log_capture_take();
  // Rack 1 holds three groups, so three on rack 2 would make six. The refusal must leave rack 2 at
  // one group and the total at 3 + 1 = 4.
  EXPECT_EQ(Db_putval(3, refr_num_of_sctn_grps_per_rack, 2), DB_VAL);
  EXPECT_NE(Log_capture_take().find("refr_num_of_sctn_grps_per_rack[2] refused"),
            std::string::npos);
  EXPECT_EQ(Db_getval(refr_num_of_sctn_grps_per_rack, 2), 1);
  EXPECT_EQ(Db_getval(refr_num_of_sctn_groups), 4);
  // Letters go round after "E".
  Db_putval(4, rfsg_sctn_grps_id, 4);
  // The rack's last group now has letter 4, "E", so the letter after it wraps from 5 to 0.
  ASSERT_EQ(Db_putval(4, refr_num_of_sctn_grps_per_rack, 1), DB_AOK);
  EXPECT_EQ(Db_getval(refr_sctn_grp_index, 1, 4), 5);
  EXPECT_EQ(Db_getval(rfsg_sctn_grps_id, 5), 0);
}

TEST_F(RackHookTest, RemovingGroupsAndTheLastRack) {
  ASSERT_EQ(Db_putval(2, refr_num_of_sctn_grps_per_rack, 1), DB_AOK);
  // The point number is kept before the removal, because the map reads 0 afterwards and the freed
  // record could no longer be found.
  const int32_t psi2 = Db_raw_get(rfsg_sctn_psi, 2);
  ASSERT_NE(psi2, 0);
  // Gives the letter a value of its own, so that the 0 read after the removal shows a reset.
  Db_putval(3, rfsg_sctn_grps_id, 2);
  ASSERT_EQ(Db_putval(1, refr_num_of_sctn_grps_per_rack, 1), DB_AOK);
  EXPECT_EQ(Db_getval(refr_num_of_sctn_grps_per_rack, 1), 1);
  EXPECT_EQ(Db_getval(refr_num_of_sctn_groups), 1);
  EXPECT_EQ(Db_getval(refr_sctn_grp_index, 1, 2), 0);
  EXPECT_EQ(Db_getval(rfsg_sctn_grps_id, 2), 0);
  EXPECT_EQ(Db_getval(rfcp_num_of_comp, 2), 0);
  EXPECT_EQ(Db_raw_get(rfsg_sctn_psi, 2), 0);
  EXPECT_EQ(Db_getval(dbsy_anlg_si_bdpt_num, IDX_BPINDEX, psi2), BP_FREE);
  EXPECT_TRUE(Has("-rfsg_target_psi[2]"));
  EXPECT_EQ(Db_getval(refr_rack_exists, 1), 1);

  struct row {
    const char* what;
    int32_t air_handlers;
    bool outside_points_kept;
  };
  // The outside air, dry bulb and humidity items serve air handlers too. They go with the last
  // rack only when no air handler is configured.
  const row cases[] = {{"no air handler", 0, false}, {"an air handler", 1, true}};
  for (const row& r : cases) {
    SCOPED_TRACE(r.what);
    // The first row ends with no rack at all, so the second needs this to build it again.
    ASSERT_EQ(Db_putval(1, refr_num_of_sctn_grps_per_rack, 1), DB_AOK);
    Db_raw_put(hvac_num_of_ahu, r.air_handlers);
    ASSERT_EQ(Db_putval(0, refr_num_of_sctn_grps_per_rack, 1), DB_AOK);
    EXPECT_EQ(Db_getval(refr_num_of_racks), 0);
    EXPECT_EQ(Db_getval(refr_rack_exists, 1), 0);
    EXPECT_EQ(Db_raw_get(rfcd_dsch_psi, 1), 0);
    EXPECT_EQ(Db_raw_get(rfrk_phloss, 1), 0);
    EXPECT_EQ(Db_raw_get(glob_outside_air_temp) != 0, r.outside_points_kept);
    EXPECT_EQ(Db_raw_get(rfct_dry_bulb_temp) != 0, r.outside_points_kept);
    EXPECT_EQ(Db_getval(hvac_num_humi_sensors) != 0, r.outside_points_kept);
  }
}

TEST_F(RackHookTest, RackIds) {
  ASSERT_EQ(Db_putval(1, refr_num_of_sctn_grps_per_rack, 1), DB_AOK);
  ASSERT_EQ(Db_putval(1, refr_num_of_sctn_grps_per_rack, 2), DB_AOK);
  ASSERT_EQ(Db_puts("A", refr_racks_id, 1), DB_AOK);
  struct row {
    int32_t rack;
    const char* id;
    int result;
  };
  // Ids are compared without regard to case, so "a" clashes with rack 1's "A". An empty id is
  // refused while the rack has a group and accepted on rack 3, which has none. The rows run in
  // order, and a refused one must leave the previous text in place.
  const row cases[] = {
      {2, "a", DB_VAL},       {2, "A", DB_VAL}, {2, "-1", DB_VAL},
      {2, "7 North", DB_AOK}, {2, "", DB_VAL},  // rack 2 has a group
      {3, "A", DB_VAL},                         // rack 1, which exists, is "A"
      {3, "B", DB_AOK},       {3, "", DB_AOK},  // rack 3 has no groups
  };
  for (const row& r : cases) {
    SCOPED_TRACE(std::string(r.id) + " on rack " + std::to_string(r.rack));
    const std::string before = Text(refr_racks_id, r.rack);
    EXPECT_EQ(Db_puts(r.id, refr_racks_id, r.rack), r.result);
    EXPECT_EQ(Text(refr_racks_id, r.rack), r.result == DB_AOK ? r.id : before);
  }
}

TEST_F(RackHookTest, MaximumSaturationByRefrigerant) {
  const int32_t cases[][2] = {{0, 155},  {3, 117}, {9, 146}, {20, 104},
                              {31, 110}, {5, 100}, {38, 100}};
  for (const auto& r : cases) {
    SCOPED_TRACE(r[0]);
    // Starts from a different refrigerant, 1 for the row that writes 0 and 0 for the others, so
    // that each put is a change.
    Db_raw_put(refr_refrigerant, r[0] == 0 ? 1 : 0, 2);
    ASSERT_EQ(Db_putval(r[0], refr_refrigerant, 2), DB_AOK);
    // The raw value is in tenths: a limit of 155 is stored as 1550.
    EXPECT_EQ(Db_raw_get(rfcd_max_sat_temp_sp, 2), r[1] * 10);
  }
}

TEST_F(RackHookTest, PhaseLossPointsFollowTheChoice) {
  ASSERT_EQ(Db_putval(2, refr_num_of_sctn_grps_per_rack, 1), DB_AOK);
  ASSERT_NE(Db_raw_get(rfrk_phloss, 1), 0);
  // The choice moves the monitoring from one point for the rack to one point for each of its
  // groups.
  ASSERT_EQ(Db_putval(1, refr_phloss_by_suction, 1), DB_AOK);
  EXPECT_EQ(Db_raw_get(rfrk_phloss, 1), 0);
  EXPECT_NE(Db_raw_get(rfsg_phloss, 1), 0);
  EXPECT_NE(Db_raw_get(rfsg_phloss, 2), 0);
  // Shutdown is turned on first so that ending the monitoring has something to clear. Both this
  // setting and the choice by suction group must fall back to 0 with it.
  Db_putval(1, refr_shut_on_phloss_enabl, 1);
  ASSERT_EQ(Db_putval(0, refr_mntr_phloss_enabl, 1), DB_AOK);
  EXPECT_EQ(Db_raw_get(rfsg_phloss, 1), 0);
  EXPECT_EQ(Db_raw_get(rfsg_phloss, 2), 0);
  EXPECT_EQ(Db_getval(refr_shut_on_phloss_enabl, 1), 0);
  EXPECT_EQ(Db_getval(refr_phloss_by_suction, 1), 0);
  ASSERT_EQ(Db_putval(1, refr_phloss_by_suction, 1), DB_AOK);  // not monitored: no points
  EXPECT_EQ(Db_raw_get(rfsg_phloss, 1), 0);
  EXPECT_EQ(Db_raw_get(rfrk_phloss, 1), 0);
}

TEST_F(RackHookTest, RackTypeRecreatesTheRackAroundItsCircuits) {
  // Three groups are laid out so that the change of type has some to remove. It rebuilds the rack
  // with one group, and the 12 circuits set below must survive that.
  ASSERT_EQ(Db_putval(3, refr_num_of_sctn_grps_per_rack, 1), DB_AOK);
  Db_putval(12, rfct_num_of_circuits, 1);
  ASSERT_EQ(Db_putval(1, refr_type_of_rack, 1), DB_AOK);
  EXPECT_EQ(Db_getval(refr_num_of_sctn_grps_per_rack, 1), 1);
  EXPECT_EQ(Db_getval(refr_num_of_sctn_groups), 1);
  EXPECT_EQ(Db_getval(refr_sctn_grp_index, 1, 1), 1);
  EXPECT_EQ(Db_getval(rfct_num_of_circuits, 1), 12);
  EXPECT_EQ(Db_raw_get(rfsg_sctn_psi, 2), 0);
}

TEST_F(RackHookTest, CaseLightsPackAndShutdownPoints) {
  // Each row gives the switch setting, then whether the "on" point and the "off" point exist. The
  // order matters: 1 to 3 swaps one point for the other, 4 adds the missing one, 2 drops "off"
  // again and 0 frees both.
  const int32_t lights[][3] = {{1, 1, 0}, {3, 0, 1}, {4, 1, 1}, {2, 1, 0}, {0, 0, 0}};
  for (const auto& r : lights) {
    SCOPED_TRACE(r[0]);
    ASSERT_EQ(Db_putval(r[0], refr_case_lights_ovr_switch), DB_AOK);
    EXPECT_EQ(Db_raw_get(refr_case_lights_on) != 0, r[1] != 0);
    EXPECT_EQ(Db_raw_get(refr_case_lights_off) != 0, r[2] != 0);
  }
  ASSERT_EQ(Db_putval(1, refr_pack_enable, 2), DB_AOK);
  // Kept for the check after the pack is disabled: the map is 0 by then, but the description of
  // this node must have been emptied.
  const int32_t node = Db_raw_get(rfgn_pack, 2);
  ASSERT_NE(node, 0);
  EXPECT_EQ(Text(octl_description, node, 1), std::string(Get_phrase(2509)) + " 2");
  ASSERT_EQ(Db_putval(0, refr_pack_enable, 2), DB_AOK);
  EXPECT_EQ(Db_raw_get(rfgn_pack, 2), 0);
  EXPECT_EQ(Text(octl_description, node, 1), "");
  ASSERT_EQ(Db_putval(1, refr_shut_on_digital, 4), DB_AOK);
  EXPECT_NE(Db_raw_get(rfrk_digi_shutdown, 4), 0);
  ASSERT_EQ(Db_putval(0, refr_shut_on_digital, 4), DB_AOK);
  EXPECT_EQ(Db_raw_get(rfrk_digi_shutdown, 4), 0);
}

TEST_F(RackHookTest, SuctionGroupPairsPointsAndFloatingControl) {
  ASSERT_EQ(Db_putval(2, refr_num_of_sctn_grps_per_rack, 1), DB_AOK);
  // The low side of a two-stage rack pairs both ways.
  ASSERT_EQ(Db_putval(1, rfsg_low_side, 1), DB_AOK);
  EXPECT_EQ(Db_getval(rfsg_low_side, 2), 0);
  ASSERT_EQ(Db_putval(1, rfsg_low_side, 2), DB_AOK);
  EXPECT_EQ(Db_getval(rfsg_low_side, 1), 0);
  // Floating on the load-control points.
  odp.clear();
  // Writing this setting also moves the float type to 4, so the temperature target leaves the
  // logging list and the load-control items join it.
  ASSERT_EQ(Db_putval(1, rfsg_ovex_use_suct_float, 2), DB_AOK);
  EXPECT_EQ(Db_getval(rfsg_float_on_type, 2), 4);
  EXPECT_TRUE(Has("+rfct_mlc_circuit[2]"));
  EXPECT_TRUE(Has("+rfct_mlc_case[2]"));
  EXPECT_TRUE(Has("+rfsg_algo_reference[2]"));
  EXPECT_TRUE(Has("-rfsg_temp_target[2]"));
  EXPECT_FALSE(Has("+rfsg_temp_target[2]"));
  // Desuperheat control takes its points and turns the monitoring off.
  ASSERT_EQ(Db_putval(1, rfsg_monitor_despht_temp, 1), DB_AOK);
  EXPECT_NE(Db_raw_get(rfsg_despht_temp, 1), 0);
  ASSERT_EQ(Db_putval(1, rfsg_control_despht, 1), DB_AOK);
  for (int32_t map : {rfsg_despht_in, rfsg_despht_out, rfsg_despht_relay})
    EXPECT_NE(Db_raw_get(map, 1), 0);
  EXPECT_EQ(Db_getval(rfsg_monitor_despht_temp, 1), 0);
  EXPECT_EQ(Db_raw_get(rfsg_despht_temp, 1), 0);
  // Suction temperature monitoring off resets sensor choice 2 only.
  const int32_t choices[][2] = {{2, 0}, {1, 1}};
  for (const auto& ch : choices) {
    SCOPED_TRACE(ch[0]);
    // Each row ends with the monitoring off, so it is turned on again here. Without that the
    // second row would write no change.
    Db_putval(1, rfsg_mntr_sctn_temp_enabl, 1);
    Db_putval(ch[0], rfsg_despht_sensor, 1);
    ASSERT_EQ(Db_putval(0, rfsg_mntr_sctn_temp_enabl, 1), DB_AOK);
    EXPECT_EQ(Db_getval(rfsg_despht_sensor, 1), ch[1]);
    EXPECT_EQ(Db_raw_get(rfsg_current_sctn_temp, 1), 0);
  }
  // A pressure sensor of another kind frees the suction pressure point.
  ASSERT_EQ(Db_putval(1, rfsg_cntl_sensor_type, 1), DB_AOK);
  EXPECT_EQ(Db_raw_get(rfsg_sctn_psi, 1), 0);
  ASSERT_EQ(Db_putval(1, rfsg_night_setbk_digi_enabl, 2), DB_AOK);
  EXPECT_NE(Db_raw_get(rfsg_digi_night_setbk, 2), 0);
}
