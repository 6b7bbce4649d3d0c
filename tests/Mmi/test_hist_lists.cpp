// The history point lists: configuration candidates, logged points of a
// node type, the equipment display configuration, the collection start of
// the history menu and the prompt screens.
#include "tests/Mmi/gn_env.h"

#include "Database/dimkinds.h"
#include "Database/engine/dict.h"
#include "Mmi/core/key_steps.h"
#include "Mmi/edit/msgbox.h"

namespace {

// Each test writes logged points and the current dimensions or list level, runs a screen's enter
// function and reads back the list_* rows it filled. Log supplies the points, Real makes a
// catalogue screen current, and Count reads the length of the list. The enter functions work from
// that global state, so it has to be in place before the call. The later tests follow the same
// global state into the message box that starts collection and into the cells and fields of the
// prompt screens.
class HistLists : public GnTest {
 protected:
  // Both are global and outlive a test: an answer function or a previous screen left behind would
  // change what the next test's enter function sees.
  void TearDown() override {
    edit_state.msgbox = msgbox_rec{};
    screen_state.previous_screen = nullptr;
    GnTest::TearDown();
  }
  // The row r is chosen by the caller and may leave gaps, while the count goes up by one on each
  // call. Logging only row 2 gives a count of 1, and logging the same row twice would count it
  // twice.
  void Log(int r, int nt, int32_t p, int a1, int a2 = 0, int a3 = 0) {
    Db_raw_put(hist_ldp_create_time, 1000 + r, r);
    Db_raw_put(hist_ldp_node_type, nt, r);
    Db_raw_put(hist_ldp_param_num, p, r);
    const uint8_t a[3] = {static_cast<uint8_t>(a1), static_cast<uint8_t>(a2),
                          static_cast<uint8_t>(a3)};
    Db_puta(a, hist_ldp_param_args, r);
    Db_raw_put(hist_num_of_ldps, Db_getval(hist_num_of_ldps) + 1);
  }
  int32_t Count() { return Db_getval(list_count); }
  void Real(int32_t number) { edit_state.current_screen = Get_screen_rec(Screen_moi(number)); }
};

TEST_F(HistLists, ConfigurationListsOfNodeTypes) {
  // No sensor inputs allocated: nothing to list.
  const int32_t si_codes = bptype_defs[2].pnum[0];
  for (int b = 1; b <= 255; b++) Db_raw_put(si_codes, BP_FREE, b);
  On(90411);
  // The stale 9 shows that the function itself brings the count down to 0.
  Db_raw_put(list_count, 9);
  Call_enter_func(ENF_Init_hist_config_list);
  EXPECT_EQ(Count(), 0);
  EXPECT_EQ(Db_getval(list_nodetype, 1), 2);
  EXPECT_EQ(screen_state.flds_per_page, 8);

  // Inputs 3 and 7: a point logged for input 7 marks its row whatever its
  // parameter.
  Db_raw_put(si_codes, 101, 3);
  Db_raw_put(si_codes, 102, 7);
  Log(2, 2, digi_current_value, 7);
  Page(1, 8);
  Call_enter_func(ENF_Init_hist_config_list);
  // Inputs 3 and 7 become list rows 1 and 2. The 2 in list_ldp is the log row given to Log above,
  // not the list row, though the numbers happen to agree.
  ASSERT_EQ(Count(), 2);
  EXPECT_EQ(Db_getval(list_arg1, 1), 3);
  EXPECT_EQ(Db_getval(list_ldp, 1), 0);
  EXPECT_EQ(Db_getval(list_arg1, 2), 7);
  EXPECT_EQ(Db_getval(list_ldp, 2), 2);
  EXPECT_EQ(Db_getval(list_pnum, 2), anlg_current_value);

  // A screen of no list: an empty list of plain parameters.
  On(90499);
  Db_raw_put(list_count, 9);
  Call_enter_func(ENF_Init_hist_config_list);
  EXPECT_EQ(Count(), 0);
  EXPECT_EQ(Db_getval(list_nodetype, 1), 255);
}

TEST_F(HistLists, DmDetailsFillEveryRowWithTheirChannels) {
  edit_state.cur_dim[DK_OCTL] = 5;
  Db_raw_put(boot_octl_dim1, 1, 5);
  Db_raw_put(boot_octl_dim2, 2, 5);
  // Channel 2 alone is off. It is element 11 in the rows below, so list row 5 is the one checked
  // row that expects enable 0.
  for (int ch = 1; ch <= 6; ch++) Db_raw_put(rfdm_sensor_channel, ch == 2 ? 0 : 1, 1, 2, ch);
  Log(4, 11, octl_dm_current_value, 5, 4);
  On(90425);
  Page(1, 8);
  Call_enter_func(ENF_Init_hist_config_list);
  ASSERT_EQ(Count(), 12);
  // In the checked rows 1 to 10 the element is the row plus 6, and rows 11 and 12 then hold
  // elements 4 and 5. The point logged for element 4 at log row 4 therefore shows up in list row
  // 11.
  struct {
    int row, element, enabled, ldp;
  } rows[] = {{1, 7, 1, 0},   {4, 10, 1, 0}, {5, 11, 0, 0},
              {10, 16, 1, 0}, {11, 4, 1, 4}, {12, 5, 1, 0}};
  for (const auto& r : rows) {
    EXPECT_EQ(Db_getval(list_pnum, r.row), octl_dm_current_value) << r.row;
    EXPECT_EQ(Db_getval(list_arg1, r.row), 5) << r.row;
    EXPECT_EQ(Db_getval(list_arg2, r.row), r.element) << r.row;
    EXPECT_EQ(Db_getval(list_enable, r.row), r.enabled) << r.row;
    EXPECT_EQ(Db_getval(list_ldp, r.row), r.ldp) << r.row;
  }
}

TEST_F(HistLists, GenericDetailsStopAtThreeHundred) {
  edit_state.cur_dim[DK_OCTL] = NODE;
  device_slots[SLOT].param_count = 320;  // more than a description holds
  On(90440);
  Call_enter_func(ENF_Init_hist_config_list);
  EXPECT_EQ(Count(), 300);
  device_slots[SLOT].param_hist[0] = 1;  // not for history
  Page(1, 8);
  Call_enter_func(ENF_Init_hist_config_list);
  // 299 and not 300: the limit applies to the parameters looked at, not to the rows filled, so
  // parameter 301 does not move up when the first one is left out.
  EXPECT_EQ(Count(), 299);
  EXPECT_EQ(Db_getval(list_arg3, 1), 2);  // the first row is the second parameter
  EXPECT_EQ(Db_getval(list_pnum, 1), octl_generic_value);
}

TEST_F(HistLists, DisplayListHoldsTheLoggedPointsOfOneType) {
  Log(1, 2, anlg_current_value, 4);
  Log(3, 1, digi_current_value, 2);
  Log(5, 2, anlg_current_value, 9);
  On(90461);
  Call_enter_func(ENF_Init_hist_display_list);
  ASSERT_EQ(Count(), 2);
  EXPECT_EQ(Db_getval(list_ldp, 1), 1);
  // Log row 3 is of type 1 and is passed over, so the list closes up and its second row holds log
  // row 5.
  EXPECT_EQ(Db_getval(list_ldp, 2), 5);
  EXPECT_EQ(Db_getval(list_arg1, 2), 9);
  EXPECT_EQ(screen_state.flds_per_page, 6);
}

TEST_F(HistLists, EquipmentDisplayConfiguration) {
  Log(1, 255, glob_outside_air_temp, 0);
  Log(2, 255, hvac_zone_temp, 2, 1);
  // The outside air temperature belongs to no air handler and is listed for both. The zone
  // temperature has 2 as its first index, so it adds a second row only for air handler 2.
  for (int ah : {1, 2}) {
    edit_state.cur_dim[DK_AH] = ah;
    Db_raw_put(list_level, 41, 1);
    Call_enter_func(ENF_Init_hvac_history_cfg);
    EXPECT_EQ(Count(), ah == 2 ? 2 : 1) << ah;
    EXPECT_EQ(Db_getval(list_ldp, 1), 1);
    EXPECT_EQ(screen_state.flds_per_page, 16);
  }

  // The subcooler's temperature: only at level 2 and for its subcooler.
  Log(3, 255, rfsc_temp, 3);
  // The two points logged earlier are still there, so the zero counts also show that this function
  // lists neither of them at these levels.
  struct {
    int level, sc, count;
  } cases[] = {{1, 3, 0}, {2, 3, 1}, {2, 4, 0}, {10, 3, 0}};
  for (const auto& c : cases) {
    edit_state.cur_dim[DK_SC] = c.sc;
    Db_raw_put(list_level, c.level, 1);
    Call_enter_func(ENF_Init_case_history_cfg);
    EXPECT_EQ(Count(), c.count) << c.level << " " << c.sc;
  }

  // A level the function does not serve leaves the list.
  Db_raw_put(list_count, 7);
  screen_state.flds_per_page = 9;
  Db_raw_put(list_level, 30, 1);
  Call_enter_func(ENF_Init_case_history_cfg);
  EXPECT_EQ(Count(), 7);
  EXPECT_EQ(screen_state.flds_per_page, 9);
}

TEST_F(HistLists, HistoryMenuOffersToStartCollection) {
  Real(100001);
  screen_state.previous_screen = Get_screen_rec(Screen_moi(90402));
  Db_raw_put(hist_state, 3);
  Call_enter_func(ENF_Check_history_state);
  EXPECT_EQ(edit_state.msgbox.answer, nullptr);  // nothing logged yet

  Log(1, 255, glob_outside_air_temp, 0);
  Call_enter_func(ENF_Check_history_state);
  // The answer is called through this pointer below, so a null one has to stop the test here.
  ASSERT_NE(edit_state.msgbox.answer, nullptr);
  // A key that is no choice returns 0 and leaves the state at 3; only '1' moves it to 5 and asks
  // for the box to be erased.
  EXPECT_EQ(edit_state.msgbox.answer('3'), 0);
  EXPECT_EQ(Db_getval(hist_state), 3);
  edit_state.msgbox.answer('1');
  EXPECT_EQ(Db_getval(hist_state), 5);
  EXPECT_EQ(edit_state.erase_messagebox, 1);
}

TEST_F(HistLists, PromptScreenAfterItsActionIsReadOnly) {
  Real(90420);
  screen_state.previous_screen = Get_screen_rec(Screen_moi(90402));
  // Left over from an earlier visit: coming from another screen must clear both cells and set cell
  // 2 to 2.
  screen_state.mmi_cells[0] = screen_state.mmi_cells[1] = 1;
  Call_enter_func(ENF_Init_hist_autocfg_prompts);
  EXPECT_EQ(screen_state.mmi_cells[0], 0);
  EXPECT_EQ(screen_state.mmi_cells[1], 0);
  EXPECT_EQ(screen_state.mmi_cells[2], 2);

  // With the same screen as previous and current, the call counts as a return to it, so the cells
  // are kept. Cell 1 then decides: while it is 0 the fields stay editable, and once it is 1 both E
  // and N are cleared.
  screen_state.previous_screen = edit_state.current_screen;
  edit_state.n_v = 2;
  for (int i = 0; i < 2; i++) edit_state.v_flds[i].E = edit_state.v_flds[i].N = 1;
  Call_enter_func(ENF_Init_hist_autocfg_prompts);
  EXPECT_EQ(edit_state.v_flds[0].E, 1);  // the action has not run yet
  screen_state.mmi_cells[1] = 1;
  Call_enter_func(ENF_Init_hist_autocfg_prompts);
  for (int i = 0; i < 2; i++) {
    EXPECT_EQ(edit_state.v_flds[i].E, 0);
    EXPECT_EQ(edit_state.v_flds[i].N, 0);
  }
  // TearDown does not reset the field count, so the test puts it back itself.
  edit_state.n_v = 0;
}

}  // namespace
