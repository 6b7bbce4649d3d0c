// Arrival functions: the context, alarm class, row provider and Enter screen
// a field prepares when the cursor arrives on it.
#include "tests/Mmi/scr_fn_env.h"

#include <vector>

#include "Database/dimkinds.h"
#include "Mmi/core/key_steps.h"
#include "Mmi/edit/dynlist_callbacks.h"
#include "Mmi/edit/edit_list.h"

namespace {

// These tests put a field on a page, call an arrival function by its id and check what it
// prepared. Depending on the function, that is a context number in cur_dim, the Enter screen in
// the field, a sublist, an alarm class, an audit mode or a row provider. Screens are written as
// screen numbers in the tests but kept as ids in the field, so the helpers convert both ways. The
// context and edit state are global and carry over between calls, so cases reset them or rely on
// their order.
class Arrival : public ScrFnTest {
 protected:
  void TearDown() override { edit_state.current_screen = nullptr; }
  void On(int32_t number) { edit_state.current_screen = Get_screen_rec(Screen_moi(number)); }
  int32_t Enter() { return fld.enter ? Screen_number(Get_screen_rec(fld.enter)) : 0; }
  void Drawn(int32_t number) { fld.enter = static_cast<uint16_t>(Screen_moi(number)); }
  std::vector<int32_t> Sublist() {
    return {edit_state.sublist_val, edit_state.sublist_val + edit_state.sublist_len};
  }
};

// Paged fields count on from earlier pages: zone field 3 on page 2 with 8 to a page is (2 - 1) * 8
// + 3 = 11. Circuits and conversions use ten whatever the page holds, giving 13. The manager
// override ignores the page and stays 5. Field 37 is split by tens into class 3 and account 7.
TEST_F(Arrival, ContextSettersTakeTheRowsNumber) {
  struct {
    int arf, o, page, per_page, kind, want;
  } cases[] = {
      {ARF_Set_dim2, 2, 1, 0, DK_2, 2},
      {ARF_Set_dim4, 3, 1, 0, DK_4, 3},
      {ARF_Set_zone, 3, 2, 8, DK_LZ, 11},
      {ARF_Set_misc_RO, 4, 3, 6, DK_MISRO, 16},
      {ARF_Set_misc_VO, 1, 2, 5, DK_MISVO, 6},
      {ARF_Set_misc_conversion, 3, 2, 6, DK_SICNV, 13},  // ten to a page
      {ARF_Set_circuit, 3, 2, 6, DK_CT, 13},             // ten to a page, whatever the fields
      {ARF_Set_circuit, 3, 2, 12, DK_CT, 13},
      {ARF_Set_manager_override, 5, 2, 5, DK_MOVR, 5},
      {ARF_Set_authc, 4, 1, 0, DK_AUTHC, 4},
      {ARF_Set_authc_and_account, 37, 1, 0, DK_AUTHC, 3},
      {ARF_Set_authc_and_account, 37, 1, 0, DK_ACCTC, 7},
      {ARF_Set_leak_unit, 2, 1, 0, DK_LEAK, 2},
      {ARF_PI_gateway_selection, 3, 1, 0, DK_GW, 3},
      {ARF_Set_GSP, 2, 3, 10, DK_GSP, 22},
      {ARF_Set_dim2_and_dimFN, 4, 1, 0, DK_FN, 4},
      {ARF_Set_dim2_and_dimFN, 4, 1, 0, DK_2, 4},
  };
  for (const auto& c : cases) {
    // Clears the previous case's number, which could otherwise pass for this case's result.
    Reset_cur_dim();
    Page(c.page, c.per_page);
    fld.o = static_cast<uint16_t>(c.o);
    Call_arrival_func(c.arf);
    EXPECT_EQ(edit_state.cur_dim[c.kind], c.want) << c.arf << " o " << c.o;
    EXPECT_FALSE(Is_stand_in(c.arf)) << c.arf;
  }
}

// The row is (page - 1) * per_page + o and counts only from 1 to list_count. With two to a page,
// field 1 of page 2 is row 3 and gives 23, while field 2 is row 4 and gives 0.
TEST_F(Arrival, OctlOfAListRowOnlyWithinTheList) {
  Db_raw_put(list_count, 3);
  // Rows 4 and 5 are filled although the list has three, so a missing limit would show up as 24 or
  // 25.
  for (int r = 1; r <= 5; r++) Db_raw_put(list_arg1, 20 + r, r);
  struct {
    int o, page, per_page;
    int32_t want;
  } cases[] = {{0, 1, 5, 0}, {2, 1, 5, 22}, {3, 1, 5, 23},
               {4, 1, 5, 0}, {1, 2, 2, 23}, {2, 2, 2, 0}};
  for (const auto& c : cases) {
    // 99 shows that a row outside the list is actively set to 0 and not just left alone.
    edit_state.cur_dim[DK_OCTL] = 99;
    Page(c.page, c.per_page);
    fld.o = static_cast<uint16_t>(c.o);
    Call_arrival_func(ARF_Set_octl);
    EXPECT_EQ(edit_state.cur_dim[DK_OCTL], c.want) << c.o << " page " << c.page;
  }
}

// With two groups Enter is turned to the group pick 11001, and the screen the field had is kept as
// pending for afterwards.
TEST_F(Arrival, SuctionScreenKeepsTheFirstPendingScreen) {
  edit_state.cur_dim[DK_RK] = 1;
  Db_raw_put(refr_num_of_sctn_grps_per_rack, 2, 1);
  Drawn(10103);
  Call_arrival_func(ARF_Set_suction_screen);
  EXPECT_EQ(Enter(), 11001);
  EXPECT_EQ(screen_state.pending_screen_moi, Screen_moi(10103));
  // The cursor can arrive again while Enter already is the pick. If that were stored as pending,
  // the pick would lead back to itself and 10103 would be lost.
  Call_arrival_func(ARF_Set_suction_screen);  // Enter is the group pick now
  EXPECT_EQ(Enter(), 11001);
  EXPECT_EQ(screen_state.pending_screen_moi, Screen_moi(10103));
  // One group: the group is set and Enter stays.
  Db_raw_put(refr_num_of_sctn_grps_per_rack, 1, 1);
  Db_raw_put(refr_sctn_grp_index, 3, 1, 1);
  Drawn(10103);
  Call_arrival_func(ARF_Set_suction_screen);
  EXPECT_EQ(Enter(), 10103);
}

TEST_F(Arrival, SublistsOfferTheUnitsInUseAndLongerScrollSteps) {
  Db_raw_put(syst_mmiunits_pres, 2);
  Db_raw_put(syst_mmiunits_temp, 3);
  Call_arrival_func(ARF_Sublist_mmiunits);
  // The two units stored above, 2 and 3, are offered, while 1 and 4 are missing.
  const std::vector<int32_t> units = {0, 2, 3, 5, 6, 7, 8, 9, 10, 11, 12, 13, 14, 20, 21, 22};
  EXPECT_EQ(Sublist(), units);
  EXPECT_EQ(edit_state.dynlist_func, Sublist_callback);
  Db_raw_put(hist_disp_display_rate, 3);
  fld.pnum = hist_disp_scroll_rate;
  Call_arrival_func(ARF_Limit_hist_scroll_rates);
  std::vector<int32_t> rates;
  // The display rate is 3, so the choice starts at the next step, 4, and ends at 14.
  for (int32_t v = 4; v <= 14; v++) rates.push_back(v);
  EXPECT_EQ(Sublist(), rates);
  Call_arrival_func(ARF_Sublist_languages);
  EXPECT_EQ(Sublist(), (std::vector<int32_t>{0, 1, 2, 3, 4, 5, 6, 7}));
}

// The order of the cases matters. The refrigeration classes write the rack, 2, to list_dim1 and
// the hvac class writes 4; the rows after it expect that 4 still there. A rack class moved below
// them would change it to 2.
TEST_F(Arrival, AlarmClassesAndUnits) {
  edit_state.cur_dim[DK_RK] = 2;
  edit_state.cur_dim[DK_AH] = 4;
  struct {
    int arf;
    int32_t cls, dim1;
  } cases[] = {
      {ARF_Set_alarm_class_refrigeration, 10, 2}, {ARF_Set_alarm_class_suction, 3, 2},
      {ARF_Set_alarm_class_compressor, 4, 2},     {ARF_Set_alarm_class_bitzer, 16, 2},
      {ARF_Set_alarm_class_condenser, 5, 2},      {ARF_Set_alarm_class_other, 8, 2},
      {ARF_Set_alarm_class_hvac, 11, 4},          {ARF_Set_alarm_class_rtc, 15, 4},
      {ARF_Set_alarm_class_zevoz, 21, 4},         {ARF_Set_alarm_class_carrier, 25, 4},
      {ARF_Set_alarm_class_system, 12, 4},        {ARF_Set_alarm_class_misc, 13, 4},
      {ARF_Set_alarm_class_energy, 27, 4},        {ARF_Set_alarm_class_all, 14, 4},
      {ARF_Set_alarm_class_leak, 23, 4},
  };
  for (const auto& c : cases) {
    Call_arrival_func(c.arf);
    EXPECT_EQ(Db_getval(list_class), c.cls) << c.arf;
    EXPECT_EQ(Db_getval(list_dim1), c.dim1) << c.arf;  // the classes without a unit keep it
  }
}

// On an audited screen the field's audit mode is the arrival function's.
TEST_F(Arrival, AuditModes) {
  // The link is shared with other tests, so it is saved here and put back at the end.
  const auto saved = fld_dispatch_link.screen_auth;
  fld_dispatch_link.screen_auth = [] { return 1; };
  const int arfs[] = {ARF_Audit_nothing, ARF_Audit_changes, ARF_Audit_forced, ARF_Audit_messagebox};
  // The index in the table is the mode. Counting down changes the mode on every call, so the final
  // 0 has to be written.
  for (int mode = 3; mode >= 0; mode--) {
    Call_arrival_func(arfs[mode]);
    EXPECT_EQ(edit_state.audit_mode, mode);
  }
  fld_dispatch_link.screen_auth = saved;
}

// A chooser whose configuration lies outside its cases keeps the Enter
// screen the screen tables gave the field.
TEST_F(Arrival, ChoosersOutsideTheirCasesKeepEnter) {
  Db_raw_put(glob_leak_type, 3, 1);
  edit_state.cur_dim[DK_LEAK] = 1;
  Drawn(60801);
  Call_arrival_func(ARF_Set_leak_cnfg_screen);
  EXPECT_EQ(Enter(), 60804);
  Db_raw_put(glob_leak_type, 1, 1);
  // Enter is 60804 from the call before, so 60803 shows that the choice replaces whatever the
  // field holds.
  Call_arrival_func(ARF_Set_leak_cnfg_screen);
  EXPECT_EQ(Enter(), 60803);
  // A suction overview chooser with a condenser style no page shows.
  edit_state.cur_dim[DK_RK] = 1;
  Db_raw_put(rfcd_cond_style, 3, 1);
  Drawn(10801);
  Call_arrival_func(ARF_Set_overview_if_1_suction);  // more than one group: nothing
  EXPECT_EQ(Enter(), 10801);
  Db_raw_put(refr_num_of_sctn_grps_per_rack, 1, 1);
  // There is one group now, but condenser style 3 has no overview page, so the drawn screen stays.
  // Style 2 with fan style 1 then leads to 10803.
  Call_arrival_func(ARF_Set_overview_if_1_suction);
  EXPECT_EQ(Enter(), 10801);
  Db_raw_put(rfcd_cond_style, 2, 1);
  Db_raw_put(rfcd_fan_style, 1, 1);
  Call_arrival_func(ARF_Set_overview_if_1_suction);
  EXPECT_EQ(Enter(), 10803);
}

// Field 2 on page 1 selects circuit 2 of group 1, the circuit the loop configures. Type 2 also
// depends on its second type: 2 gives 11019 and 1 gives 11040.
TEST_F(Arrival, CircuitChooserByControlType) {
  edit_state.cur_dim[DK_SG] = 1;
  Page(1, 10);
  fld.o = 2;
  struct {
    int type, zmx;
    int32_t want;
  } cases[] = {{0, 0, 11026}, {1, 0, 11028}, {2, 2, 11019}, {2, 1, 11040}, {3, 0, 0},
               {4, 0, 11080}, {5, 0, 11090}, {6, 0, 11072}, {9, 0, 0}};
  for (const auto& c : cases) {
    Db_raw_put(rfct_type, c.type, 1, 2);
    Db_raw_put(rfzmx_type, c.zmx, 1, 2);
    // Drawn again for each case, so the 0 expected for types 3 and 9 means that Enter was removed,
    // not kept as by the choosers above.
    Drawn(10201);
    Call_arrival_func(ARF_Set_circuit);
    EXPECT_EQ(Enter(), c.want) << c.type;
  }
}

// Only the installed pointer is compared; the providers themselves are not run.
TEST_F(Arrival, RowProvidersAreInstalled) {
  struct {
    int arf;
    void (*fn)(int);
  } cases[] = {{ARF_Dynlist_bp, Bdpt_list_callback},
               {ARF_Dynlist_despht, Despht_list_callback},
               {ARF_Dynlist_lite, Lite_list_callback},
               {ARF_Dynlist_dir_result, Dir_result_callback},
               {ARF_hvac_humidity, Humidity_list_callback}};
  for (const auto& c : cases) {
    // Without this, a function that installs nothing could pass on the provider of the case
    // before.
    edit_state.dynlist_func = nullptr;
    Call_arrival_func(c.arf);
    EXPECT_EQ(edit_state.dynlist_func, c.fn) << c.arf;
  }
}

// Every arrival function of these families runs its own code.
TEST_F(Arrival, NoneIsLeftOnTheStandIn) {
  // These ids are left out of the check below; any other id in the range has to have code of its
  // own.
  const int skip[] = {ARF_Setup_case_history,
                      ARF_Setup_rack_history,
                      ARF_Setup_hvac_history,
                      ARF_Setup_lite_history,
                      ARF_Setup_generic_history,
                      ARF_Set_history_select_screen,
                      ARF_Dynlist_cal,
                      ARF_Dynlist_generic_device,
                      ARF_Dynlist_generic_plist,
                      ARF_Dynlist_evaps,
                      ARF_Dynlist_generic_bdpt,
                      ARF_Dynlist_monitor_generic_bdpt,
                      7461};  // an id that names no arrival function
  // Walking the range by number also covers ids this test does not name, but one added beyond 7493
  // is checked only if the limit is raised.
  for (int id = 7348; id <= 7493; id++) {
    bool skipped = false;
    for (int s : skip) skipped = skipped || s == id;
    if (!skipped) {
      EXPECT_FALSE(Is_stand_in(id)) << id;
    }
  }
}

}  // namespace
