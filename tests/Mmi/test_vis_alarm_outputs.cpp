// Conditions of the alarm outputs, the leak and other list screens, the
// unit's role, the user's access level and the history display.
#include "Database/dimkinds.h"
#include "Mmi/core/key_steps.h"
#include "slib/router.h"
#include "tests/Mmi/scr_fn_env.h"

namespace {

// Checks visibility conditions one at a time: a test writes settings into the database or the edit
// and screen state, then asks Vis whether the condition of an id holds for the field in fld.
// Conditions that depend on the list row go through Rows, which gathers the answers in a bit mask;
// the others are asked directly. Rows leaves the page and fld.o changed, so a direct call after it
// runs with the last row still set.
class VisAlarmOutputs : public ScrFnTest {
 protected:
  // The rows of a condition shown on one long page (a bit per row).
  unsigned Rows(int id, int upto) {
    Page(1, upto);
    unsigned shown = 0;
    // Row 1 is bit 1 and bit 0 stays clear, so rows 1 to 3 give 0b1110. Keep upto below 32,
    // because shifting an unsigned value by its full width is undefined.
    for (int row = 1; row <= upto; row++) {
      fld.o = static_cast<uint16_t>(row);
      if (Vis(id)) shown |= 1u << row;
    }
    return shown;
  }
};

TEST_F(VisAlarmOutputs, TheirIdsRunTheirOwnFunctions) {
  for (int id : {VIF_Number_of_leak_detectors,
                 VIF_No_yokos_at_all,
                 VIF_Leak_is_IR_F4_R,
                 VIF_Yokogawa,
                 VIF_Yokogawa_not,
                 VIF_Yoko_and_num_leak,
                 VIF_Not_Yoko_and_num_leak,
                 VIF_Yokogawa_zones,
                 VIF_Yokogawa_error,
                 VIF_Number_of_misc_conv,
                 VIF_Show_alrm_btn_as_items,
                 VIF_Show_alrm_btn_as_uses,
                 VIF_Is_phone_schedule_active,
                 VIF_Is_IP_schedule_active,
                 VIF_Have_an_velkor,
                 VIF_Have_more_velkors,
                 VIF_First_case_on_circuit,
                 VIF_Have_more_service_pages,
                 VIF_Number_of_evaporators,
                 VIF_Number_of_duplicates,
                 VIF_Is_master,
                 VIF_Is_master_and_no_logger,
                 VIF_Have_hist_configured,
                 VIF_Have_hist_and_supervisor,
                 VIF_Supervisor,
                 VIF_Supervisor_plus,
                 VIF_Auto_history_display,
                 VIF_Num_hist_display_analog,
                 VIF_Num_hist_display_digital,
                 VIF_Database_loaded_from_Telvio,
                 VIF_Alrm_rly_used,
                 VIF_Alrm_rly_not_used,
                 VIF_Alrm_rly_not_used_this_QX,
                 VIF_Alrm_rly_used_this_QX,
                 VIF_Alrm_rly_used_this_QX_and_enabler,
                 VIF_Alrm_action_has_repeat,
                 VIF_Alrm_action_has_phone_net_print,
                 VIF_Any_alrm_rly_used_this_QX,
                 VIF_Alarm_list_item_action_has_S5,
                 VIF_Alarm_list_item_action_not_S5,
                 VIF_Alrm_has_S5_action,
                 VIF_Alrm_has_S5_action_not,
                 VIF_Have_a_bdpt_and_S5_action,
                 VIF_Have_a_bdpt_and_S5_action_not,
                 VIF_List_bp_fld_direct_action_needed})
    EXPECT_FALSE(Is_stand_in(id)) << id;
}

// A lower number is a higher level: 0 alone is supervisor, 0 to 3 pass the wider condition, and 4
// to 7 pass neither.
TEST_F(VisAlarmOutputs, SupervisorPlusCoversTheFourHighestLevels) {
  for (int level = 0; level <= 7; level++) {
    Db_raw_put(syst_auth_level, level, 1);
    EXPECT_EQ(Vis(VIF_Supervisor_plus), level <= 3) << level;
    EXPECT_EQ(Vis(VIF_Supervisor), level == 0) << level;
  }
}

TEST_F(VisAlarmOutputs, EvaporatorRowsStayBelowTheListLength) {
  // With a length of 4 only rows 1 to 3 show; the row equal to the length is already out.
  screen_state.lists.evap_num = 4;
  EXPECT_EQ(Rows(VIF_Number_of_evaporators, 10), 0b1110u);
}

TEST_F(VisAlarmOutputs, PhoneAndIpSchedulesAnswerAlike) {
  // The selected destination is 2, so its entry 3 gives bit 3. The entry stored for destination 1
  // would add bit 1 if the condition ignored the selection.
  edit_state.cur_dim[DK_PN] = 2;
  Db_raw_put(comm_phone_sched_type, 1, 2, 3);
  Db_raw_put(comm_phone_sched_type, 1, 1, 1);  // another destination
  EXPECT_EQ(Rows(VIF_Is_phone_schedule_active, 6), 0b1000u);
  EXPECT_EQ(Rows(VIF_Is_IP_schedule_active, 6), 0b1000u);
}

TEST_F(VisAlarmOutputs, HistoryDisplaySlotsCountByClass) {
  // View 2 in use: slots 1 and 4 digital, 2 analog, 3 beyond the points, 5 empty.
  Db_raw_put(hist_disp_auto_view, 1);
  // Rows count the points of a class and are not slot numbers: the digital points 10 and 12 sit in
  // slots 1 and 4 but fill rows 1 and 2. Node types 0 and 1 count as digital, 2 as analog.
  const int points[5] = {10, 11, 601, 12, 0};
  for (int s = 1; s <= 5; s++) Db_raw_put(hist_disp_dp, points[s - 1], s, 2);
  Db_raw_put(hist_ldp_node_type, 0, 10);
  Db_raw_put(hist_ldp_node_type, 2, 11);
  Db_raw_put(hist_ldp_node_type, 1, 12);
  EXPECT_EQ(Rows(VIF_Num_hist_display_digital, 5), 0b110u);
  EXPECT_EQ(Rows(VIF_Num_hist_display_analog, 5), 0b10u);
}

TEST_F(VisAlarmOutputs, RelaysAndComponentsByUse) {
  // There are two separate notions of use. The action that selects relay 2 sets only bit 2 of the
  // used mask, while relays 3 and 4 have a glob_alarm_relay value and still count as not used
  // there.
  Db_raw_put(acfg_action_sel, 1, 2, 8);  // relay 2 selected by action 8
  Db_raw_put(glob_alarm_relay, 5, 3);
  Db_raw_put(glob_oab_enable_oi_needed, 1, 3);
  Db_raw_put(glob_alarm_relay, 7, 4);
  EXPECT_EQ(Rows(VIF_Alrm_rly_used, 5), 0b100u);
  EXPECT_EQ(Rows(VIF_Alrm_rly_not_used, 5), 0b111010u);
  EXPECT_EQ(Rows(VIF_Alrm_rly_used_this_QX, 5), 0b11000u);
  EXPECT_EQ(Rows(VIF_Alrm_rly_used_this_QX_and_enabler, 5), 0b1000u);
  EXPECT_TRUE(Vis(VIF_Any_alrm_rly_used_this_QX));
  EXPECT_FALSE(Vis(VIF_Alrm_action_has_phone_net_print));
  Db_raw_put(acfg_action_sel, 2, 20, 1);  // the last dial-out destination
  EXPECT_TRUE(Vis(VIF_Alrm_action_has_phone_net_print));
  EXPECT_FALSE(Vis(VIF_Alrm_action_has_repeat));
  Db_raw_put(acfg_action_stop, 4, 21);
  EXPECT_TRUE(Vis(VIF_Alrm_action_has_repeat));
}

// The action field of a listed item's alarm setting.
TEST_F(VisAlarmOutputs, ADirectActionFieldFollowsItsAlarmLevel) {
  Db_raw_put(list_bpindex, 6, 1);
  Db_raw_put(alma_box_door_open, 2, 6);  // j = 4
  Db_raw_put(list_count, 1);
  fld.o = 1;
  const struct {
    int pnum;
    bool shown;
  } cases[] = {{alma_lo_superheat_action + 4, true},
               {alma_lo_superheat_action, false},
               {alma_sensor_fail_action + 1, false},
               {anlg_current_value, false}};
  for (const auto& c : cases) {
    fld.pnum = static_cast<uint16_t>(c.pnum);
    EXPECT_EQ(Vis(VIF_List_bp_fld_direct_action_needed), c.shown) << c.pnum;
  }
  // Not while the list does not hold the item.
  Db_raw_put(list_count, 0);
  fld.pnum = static_cast<uint16_t>(alma_lo_superheat_action + 4);
  EXPECT_FALSE(Vis(VIF_List_bp_fld_direct_action_needed));
}

TEST_F(VisAlarmOutputs, ABoardPointRowNeedsAnActionLevelForItsActionFields) {
  screen_state.current_screen_moi = Screen_moi(40501);
  screen_state.lists.bdpt_list_len = 2;
  screen_state.lists.bdpt_list[0] = bdpt_row{};
  screen_state.lists.bdpt_list[0].idx1 = 9;
  screen_state.lists.bdpt_list[0].node_type = 4;
  screen_state.lists.bdpt_list[1] = screen_state.lists.bdpt_list[0];
  screen_state.lists.bdpt_list[1].idx1 = 10;
  // Both rows have the same node type, so only the level differs: 2 at index 9 passes and 1 at
  // index 10 does not. Row 2 then shows in neither condition, so the two are not complements; row
  // 3 is past the list.
  Db_raw_put(alms_io_comm_error, 2, 5, 9);
  Db_raw_put(alms_io_comm_error, 1, 5, 10);
  Db_raw_put(acfg_use_s5_extra_action, 1);
  EXPECT_EQ(Rows(VIF_Have_a_bdpt_and_S5_action, 3), 0b10u);
  EXPECT_EQ(Rows(VIF_Have_a_bdpt_and_S5_action_not, 3), 0u);
}

TEST_F(VisAlarmOutputs, LeakDetectorsByType) {
  Db_raw_put(glob_leak_number_of_detectors, 3);
  Db_raw_put(glob_leak_type, 1, 2);
  Db_raw_put(glob_leak_type, 1, 4);  // beyond the detectors
  EXPECT_EQ(Rows(VIF_Number_of_leak_detectors, 5), 0b1110u);
  EXPECT_EQ(Rows(VIF_Yoko_and_num_leak, 5), 0b100u);
  EXPECT_EQ(Rows(VIF_Not_Yoko_and_num_leak, 5), 0b1010u);
  EXPECT_FALSE(Vis(VIF_No_yokos_at_all));
  // Detector 4 still has type 1, so this passes only because the search ends at the configured 3
  // detectors.
  Db_raw_put(glob_leak_type, 0, 2);
  EXPECT_TRUE(Vis(VIF_No_yokos_at_all));
}

TEST_F(VisAlarmOutputs, TheMasterIsUnitZero) {
  // The address is a plain global, so the test puts it back itself. Use EXPECT and not ASSERT in
  // between, since a failed ASSERT would return before the restore.
  const uint8_t saved = this_QX_addr;
  this_QX_addr = 0;
  EXPECT_TRUE(Vis(VIF_Is_master_and_no_logger));
  Db_raw_put(acfg_logger, 1);
  EXPECT_FALSE(Vis(VIF_Is_master_and_no_logger));
  EXPECT_TRUE(Vis(VIF_Is_master));
  this_QX_addr = 3;
  EXPECT_FALSE(Vis(VIF_Is_master));
  this_QX_addr = saved;
}

}  // namespace
