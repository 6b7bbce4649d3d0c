// Put functions of the history screens: the logger state, sample rates of
// listed points, the prompts and the display's point selection.
#include "tests/Mmi/scr_fn_env.h"

#include <array>

#include "Database/dimkinds.h"
#include "Mmi/core/key_steps.h"
#include "Mmi/edit/msgbox.h"
#include "history/hist_install.h"

// The tests act as the edit screen does when a value is entered: the value goes into the edit
// buffer, the field's row into fld.o, and the put function is called by its id. What counts
// afterwards is the database, the message box and the screen cells. For listed points, Log creates
// the point, Row ties a list row to it, and Page has to be set before Put can address the row. The
// suspend answer is declared here so that a test can compare the box's pointer with it and also
// call it directly.
int Answer_suspend_history(int key);

namespace {

class HistPuts : public ScrFnTest {
 protected:
  void TearDown() override { edit_state.msgbox = msgbox_rec{}; }
  void Log(int r, int nt, int32_t p, int a1, int rate = 3) {
    Db_raw_put(hist_ldp_create_time, 1000 + r, r);
    Db_raw_put(hist_ldp_node_type, nt, r);
    Db_raw_put(hist_ldp_param_num, p, r);
    Db_raw_put(hist_ldp_samp_rate, rate, r);
    const uint8_t a[3] = {static_cast<uint8_t>(a1), 0, 0};
    Db_puta(a, hist_ldp_param_args, r);
    Db_raw_put(hist_num_of_ldps, Db_getval(hist_num_of_ldps) + 1);
  }
  // List row r shows logged point h.
  void Row(int r, int h) {
    // The list count only ever grows here, so a row can be written again without shortening the
    // list.
    Db_raw_put(list_ldp, h, r);
    if (Db_getval(list_count) < r) Db_raw_put(list_count, r);
  }
  // The row and the value stay set after the call, so a bare Call_put_func that follows still sees
  // those of the last Put.
  void Put(int id, int o, int32_t value) {
    fld.o = static_cast<uint16_t>(o);
    edit_state.fld_val_buf.value = value;
    Call_put_func(id);
  }
  // Slots count from 1 in the database and from 0 in the array. Column 1 is the user's own
  // selection, column 2 the automatic view.
  std::array<int, 5> Column(int c) {
    std::array<int, 5> s{};
    for (int i = 0; i < 5; i++) s[i] = Db_getval(hist_disp_dp, i + 1, c);
    return s;
  }
  void Set_column(int c, std::array<int, 5> v) {
    for (int i = 0; i < 5; i++) Db_raw_put(hist_disp_dp, v[i], i + 1, c);
  }
};

using S = std::array<int, 5>;

TEST_F(HistPuts, SuspendingCollectionIsConfirmed) {
  Db_raw_put(hist_state, 4);
  Call_put_func(PUF_Put_hist_collection_state);
  EXPECT_EQ(Db_getval(hist_state), 5);  // resumed at once
  // From state 5 the put function only opens the box and the state stays 5. The change to 4 is
  // made by the answer '1'; another key returns 0 and leaves the box up.
  Call_put_func(PUF_Put_hist_collection_state);
  ASSERT_EQ(edit_state.msgbox.answer, Answer_suspend_history);
  EXPECT_EQ(Answer_suspend_history('7'), 0);
  EXPECT_EQ(edit_state.erase_messagebox, 0);
  EXPECT_EQ(Db_getval(hist_state), 5);
  Answer_suspend_history('1');
  EXPECT_EQ(Db_getval(hist_state), 4);
  EXPECT_EQ(edit_state.erase_messagebox, 1);
}

TEST_F(HistPuts, SixthDisplayPointReplacesTheFifth) {
  Page(1, 6);
  for (int r = 1; r <= 6; r++) Row(r, 10 + r);
  for (int o = 1; o <= 6; o++) Put(PUF_Config_hist_display_datapoint, o, 1);
  // List rows 1 to 6 show points 11 to 16. The first five picks fill the slots in order, and the
  // sixth finds none free, so 16 takes slot 5 from 15.
  EXPECT_EQ(Column(1), (S{11, 12, 13, 14, 16}));
  Put(PUF_Config_hist_display_datapoint, 2, 0);
  // Taking a point off leaves a hole and the others do not close up; the next pick goes into that
  // hole before the fifth slot is considered.
  EXPECT_EQ(Column(1), (S{11, 0, 13, 14, 16}));
  Put(PUF_Config_hist_display_datapoint, 2, 1);  // into the free slot
  EXPECT_EQ(Column(1), (S{11, 12, 13, 14, 16}));
  Call_put_func(PUF_Clear_hist_display_datapoints);
  EXPECT_EQ(Column(1), (S{0, 0, 0, 0, 0}));
}

TEST_F(HistPuts, AutomaticViewPagesThroughOneNodeType) {
  Log(2, 2, anlg_current_value, 1);
  Log(4, 1, digi_current_value, 1);
  Log(5, 2, anlg_current_value, 2);
  // The nines mark column 2, so a call that finds no point can be told from one that clears the
  // column.
  Set_column(2, {9, 9, 9, 9, 9});

  // No point of the list's type: column 2 stays.
  Db_raw_put(list_nodetype, 3, 1);
  Call_put_func(PUF_Set_hist_display_auto_view);
  EXPECT_EQ(Db_getval(hist_disp_auto_view), 1);
  EXPECT_EQ(Column(2), (S{9, 9, 9, 9, 9}));

  Db_raw_put(list_nodetype, 2, 1);
  Call_put_func(PUF_Set_hist_display_auto_view);
  // Log row 4 is of type 1 and is skipped, so the type 2 points 2 and 5 come first and the unused
  // slots are cleared.
  EXPECT_EQ(Column(2), (S{2, 5, 0, 0, 0}));
  EXPECT_EQ(Column(1), (S{2, 5, 0, 0, 0}));  // the own selection was empty

  // Next from the last point of its type: nothing placed, nothing cleared.
  Call_put_func(PUF_Set_hist_display_auto_next);
  EXPECT_EQ(Column(2), (S{2, 5, 0, 0, 0}));

  Log(7, 2, anlg_current_value, 3);
  Call_put_func(PUF_Set_hist_display_auto_next);
  // Next goes on after the last point shown, 5, and finds only 7; this time something was placed,
  // so the rest of the column is cleared.
  EXPECT_EQ(Column(2), (S{7, 0, 0, 0, 0}));
  Call_put_func(PUF_Set_hist_display_auto_prev);
  // Going back from 7 finds 5 and 2, which end up against the bottom in slots 5 and 4. The slots
  // not needed keep what they held, so 7 stays in slot 1.
  EXPECT_EQ(Column(2), (S{7, 0, 0, 2, 5}));
  EXPECT_EQ(Column(1), (S{2, 5, 0, 0, 0}));
}

TEST_F(HistPuts, SampleRateOfAListedPoint) {
  Hist_install_task();  // the history's side of the command record
  Log(1, 2, anlg_current_value, 4, 3);
  Db_raw_put(list_nodetype, 2, 1);
  Db_raw_put(list_pnum, anlg_current_value, 1);
  Db_raw_put(list_arg1, 4, 1);
  Row(1, 1);
  Page(1, 8);

  // The same rate: no request and no audit entry.
  edit_state.audit_mode = 3;
  Put(PUF_Put_hist_datapoint_info, 1, 3);
  EXPECT_EQ(edit_state.audit_mode, 0);
  EXPECT_NE(Db_getval(hist_ldp_create_time, 1), 0);

  // A row beyond the list or o 0: nothing either.
  edit_state.audit_mode = 3;
  Put(PUF_Put_hist_datapoint_info, 2, 5);
  EXPECT_EQ(edit_state.audit_mode, 0);

  // A rate that is not logged is refused before anything is deleted.
  edit_state.audit_mode = 3;
  Put(PUF_Put_hist_datapoint_info, 1, 9);
  EXPECT_EQ(edit_state.audit_mode, 0);
  EXPECT_NE(Db_getval(hist_ldp_create_time, 1), 0);

  // Rate 0 deletes the point and logs nothing new.
  Put(PUF_Put_hist_datapoint_info, 1, 0);
  // A creation time of 0 marks a log row as free, which is why Log always writes a time above 0.
  EXPECT_EQ(Db_getval(hist_ldp_create_time, 1), 0);
  EXPECT_EQ(Db_getval(hist_num_of_ldps), 0);
}

TEST_F(HistPuts, OtherDatapointRowLogsItsEntry) {
  Hist_install_task();
  Db_raw_put(odp_num_of_allocated_odps, 2);
  Db_raw_put(odp_param_num, syst_current_time, 2);
  Db_raw_put(list_nodetype, 255, 1);
  Db_raw_put(list_odp, 2, 1);
  // Logged point 0 means that the row is not logged yet, so a rate creates the point. Its
  // parameter comes from entry 2 of the other datapoints, which list_odp names, and it lands in
  // log row 1.
  Row(1, 0);
  Page(1, 8);
  Put(PUF_Put_hist_datapoint_info, 1, 4);
  EXPECT_EQ(Db_getval(hist_num_of_ldps), 1);
  EXPECT_EQ(Db_getval(hist_ldp_node_type, 1), 255);
  EXPECT_EQ(Db_getval(hist_ldp_param_num, 1), syst_current_time);
  EXPECT_EQ(Db_getval(hist_ldp_samp_rate, 1), 4);
}

TEST_F(HistPuts, PromptsActOnce) {
  struct {
    int32_t value, answer, rate;
  } cases[] = {{4, 1, 4}, {2, 0, 2}, {8, 0, 2}, {3, 1, 3}};
  for (const auto& c : cases) {
    Put(PUF_Check_hist_autocfg, 0, c.value);
    EXPECT_EQ(screen_state.mmi_cells[0], c.answer) << c.value;
    EXPECT_EQ(screen_state.mmi_cells[1], 0);
    EXPECT_EQ(screen_state.mmi_cells[2], c.rate) << c.value;
  }

  Db_raw_put(hist_state, 5);
  screen_state.mmi_cells[2] = 0;
  Put(PUF_Do_hist_clear_if_yes, 0, 0);  // "No"
  EXPECT_EQ(Db_getval(hist_state), 5);
  Put(PUF_Do_hist_clear_if_yes, 0, 1);
  EXPECT_EQ(screen_state.mmi_cells[1], 1);
  EXPECT_NE(Db_getval(hist_state), 5);
  // The state is put back to 5 so that a second run would show. Cell 1 is already 1, so the second
  // "Yes" does nothing.
  Db_raw_put(hist_state, 5);
  Put(PUF_Do_hist_clear_if_yes, 0, 1);  // already done
  EXPECT_EQ(Db_getval(hist_state), 5);
}

TEST_F(HistPuts, EndTimeSetsTheStartOfTheWindow) {
  Db_raw_put(hist_disp_display_rate, 3);
  Db_raw_put(hist_disp_graph_num_of_samples, 30);
  struct {
    int32_t screen, start;
  } cases[] = {
      {100501, 360000 - 660}, {100502, 360000 - 1740}, {100100, 360000 - 86400}, {90402, 0}};
  for (const auto& c : cases) {
    edit_state.current_screen = Get_screen_rec(Screen_moi(c.screen));
    Db_raw_put(hist_disp_sampling_realtime, 1);
    Put(PUF_Put_hist_display_end_time, 0, 360000);
    EXPECT_EQ(Db_getval(hist_disp_start_time), c.start) << c.screen;
    EXPECT_EQ(Db_getval(hist_disp_sampling_realtime), 0);
  }
  edit_state.current_screen = nullptr;
}

TEST_F(HistPuts, NodeMenuRowSelectsItsNode) {
  Db_raw_put(list_count, 2);
  Db_raw_put(list_arg1, 7, 1);
  Db_raw_put(list_arg1, 121, 2);  // no such node
  Db_raw_put(octl_generic_file_idx, 3, 7);
  edit_state.cur_dim[DK_OCTL] = 1;
  struct {
    int o;
    int32_t node;
  } cases[] = {{1, 7}, {2, 7}, {3, 7}, {0, 7}};
  for (const auto& c : cases) {
    Put(PUF_Select_hist_node, c.o, 0);
    EXPECT_EQ(edit_state.cur_dim[DK_OCTL], c.node) << c.o;
  }
  // The file index follows the node: it is the 3 stored for node 7 above.
  EXPECT_EQ(edit_state.cur_dim[DK_DFILE], 3);
}

}  // namespace
