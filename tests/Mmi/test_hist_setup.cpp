// The equipment history set-up: the display slots loaded from the history
// icons, the display-configuration screen chosen by the level, and the
// window steps.
#include "tests/Mmi/scr_fn_env.h"

#include <algorithm>
#include <array>
#include <cstdlib>
#include <cstring>
#include <string>
#include <vector>

#include "Database/dimkinds.h"
#include "Mmi/act/hist_points.h"
#include "Mmi/core/key_steps.h"
#include "qx_test_paths.h"
#include "tests/test_dir.h"

namespace {

// Most tests log points, set the current dimensions, call an arrival function with a level in
// fld.o, and check which log rows reach the five slots of display column 1. A point is shown when
// its indices, or those of the node it belongs to, match the current dimensions. Another test
// steps the start time of the display window by the chosen scroll rate. The last two need no
// fixture: one looks up the function ids, and the other runs the table generator on damaged copies
// of the table.
class HistSetup : public ScrFnTest {
 protected:
  void SetUp() override {
    ScrFnTest::SetUp();
    // Circuit 1-2, case 1 is current in every test of this fixture, so points logged with the
    // indices 1, 2, 1 belong to it.
    edit_state.cur_dim[DK_SG] = 1;
    edit_state.cur_dim[DK_CT] = 2;
    edit_state.cur_dim[DK_CA] = 1;
  }
  void TearDown() override { edit_state.current_screen = nullptr; }
  // Logs parameter p for node type nt at row r with the three index bytes.
  void Log(int r, int nt, int32_t p, int a1, int a2 = 0, int a3 = 0) {
    Db_raw_put(hist_ldp_create_time, 1000 + r, r);
    Db_raw_put(hist_ldp_node_type, nt, r);
    Db_raw_put(hist_ldp_param_num, p, r);
    const uint8_t a[3] = {static_cast<uint8_t>(a1), static_cast<uint8_t>(a2),
                          static_cast<uint8_t>(a3)};
    Db_puta(a, hist_ldp_param_args, r);
    Db_raw_put(hist_num_of_ldps, Db_getval(hist_num_of_ldps) + 1);
  }
  // Node b attached to parameter p at the given indices.
  void Attach(int b, int32_t p, int d1, int d2 = 0, int d3 = 0) {
    Db_raw_put(boot_octl_pnum, p, b);
    Db_raw_put(boot_octl_dim1, d1, b);
    Db_raw_put(boot_octl_dim2, d2, b);
    Db_raw_put(boot_octl_dim3, d3, b);
  }
  std::array<int, 5> Slots() {
    std::array<int, 5> s{};
    for (int i = 0; i < 5; i++) s[i] = Db_getval(hist_disp_dp, i + 1, 1);
    return s;
  }
  void Arrive(int id, int level) {
    fld.o = static_cast<uint16_t>(level);
    Call_arrival_func(id);
  }
  void On(int32_t number) { edit_state.current_screen = Get_screen_rec(Screen_moi(number)); }
};

using S = std::array<int, 5>;

// Rows 1..6: secondary, primary, secondary, primary, primary points of
// circuit 1-2, and a primary point of another circuit.
TEST_F(HistSetup, CircuitPointsFillPrimaryFirstInRowOrder) {
  Log(1, 255, rfct_dual_temp, 1, 2);
  Log(2, 255, rfct_case_temp, 1, 2, 1);
  Log(3, 255, rfct_box_door, 1, 2, 1);
  Log(4, 255, rfct_defr, 1, 2);
  Log(5, 255, rfct_fan_cntl, 1, 2);
  Log(6, 255, rfct_case_temp, 1, 3, 1);
  Arrive(ARF_Setup_case_history, 1);
  // The primary points 2, 4 and 5 go in first, then the secondary ones 1 and 3 take the last two
  // slots. Row 6 belongs to circuit 1-3 and is left out.
  EXPECT_EQ(Slots(), (S{2, 4, 5, 1, 3}));
  EXPECT_EQ(Db_getval(list_level, 1), 1);
  EXPECT_EQ(screen_state.special_push_stack, 1);

  // Only as many slots as points are logged.
  Db_raw_put(hist_num_of_ldps, 2);
  Arrive(ARF_Setup_case_history, 1);
  EXPECT_EQ(Slots(), (S{2, 4, 0, 0, 0}));
}

TEST_F(HistSetup, LevelsAndTheirPasses) {
  // Two DM nodes attached to circuit 1-2: level 11 runs one pass, so each
  // is shown once.
  Attach(7, rfct_case_temp, 1, 2, 1);
  Attach(8, rfct_case_temp, 1, 2, 1);
  Log(1, 11, octl_dm_current_value, 7, 9);
  Log(2, 11, octl_dm_current_value, 8, 9);
  Log(3, 16, octl_generic_value, 7, 1);
  Arrive(ARF_Setup_case_history, 11);
  // Log row 3 also belongs to the attached node 7, but it is of type 16 and level 11 does not take
  // it.
  EXPECT_EQ(Slots(), (S{1, 2, 0, 0, 0}));

  struct {
    int arf, level;
  } clearing[] = {{ARF_Setup_case_history, 16}, {ARF_Setup_hvac_history, 53}};
  for (const auto& c : clearing) {
    // The nines must go even though no logged point fits these levels: a level that is served
    // clears the slots before it fills them.
    for (int s = 1; s <= 5; s++) Db_raw_put(hist_disp_dp, 9, s, 1);
    Arrive(c.arf, c.level);
    EXPECT_EQ(Slots(), (S{0, 0, 0, 0, 0})) << c.level;
  }

  // A level the family does not serve changes nothing.
  Db_raw_put(hist_disp_dp, 9, 1, 1);
  // The 5 would turn into 30 if the level were stored before it was checked.
  Db_raw_put(list_level, 5, 1);
  Arrive(ARF_Setup_case_history, 30);
  EXPECT_EQ(Slots()[0], 9);
  EXPECT_EQ(Db_getval(list_level, 1), 5);
}

TEST_F(HistSetup, DischargePressureBelongsToItsRackOnEveryLevel) {
  Log(1, 255, rfcd_dsch_psi, 2);
  for (int level = 30; level <= 34; level++) {
    for (int rack : {1, 2}) {
      edit_state.cur_dim[DK_RK] = rack;
      Arrive(ARF_Setup_rack_history, level);
      // The point's first index is rack 2. Rack 1 comes first on each level, so from level 31 on
      // its 0 also shows that the slot filled by the level before was cleared.
      EXPECT_EQ(Slots()[0], rack == 2 ? 1 : 0) << level << " rack " << rack;
    }
  }
}

TEST_F(HistSetup, AirHandlersLightingAndGenericDevices) {
  edit_state.cur_dim[DK_AH] = 3;
  Log(1, 255, hvac_zone_temp, 3, 1);
  Log(2, 255, hvac_zone_temp, 4, 1);
  Arrive(ARF_Setup_hvac_history, 41);
  EXPECT_EQ(Slots(), (S{1, 0, 0, 0, 0}));

  edit_state.cur_dim[DK_LZ] = 2;
  Log(3, 255, lite_dimmer, 2);
  Log(4, 255, lite_dimmer, 1);
  Arrive(ARF_Setup_lite_history, 61);
  EXPECT_EQ(Slots(), (S{3, 0, 0, 0, 0}));

  Log(5, 16, octl_generic_value, 12, 0, 3);
  Log(6, 16, octl_generic_value, 13, 0, 3);
  // Generic points carry only their node number, so the node's address decides: 1, 2, 1 is the
  // current circuit and case. Node 13 is therefore shown, and node 12, which gets no such address,
  // is not.
  Db_raw_put(rfgn_addr, 13, 1, 2, 1);
  Arrive(ARF_Setup_generic_history, 71);
  EXPECT_EQ(Slots(), (S{6, 0, 0, 0, 0}));
}

TEST_F(HistSetup, SelectScreenFollowsTheLevel) {
  struct {
    int level;
    int32_t screen;
  } cases[] = {{1, 90900}, {29, 90900}, {34, 90901}, {44, 90902}, {61, 90903}, {70, 90904}};
  for (const auto& c : cases) {
    Db_raw_put(list_level, c.level, 1);
    // Cleared in each round, so that a call that sets nothing cannot pass on the screen of the
    // round before.
    fld.enter = 0;
    Call_arrival_func(ARF_Set_history_select_screen);
    EXPECT_EQ(Screen_number(Get_screen_rec(fld.enter)), c.screen) << c.level;
  }
}

TEST_F(HistSetup, StepsMoveTheWindowBySpan) {
  // The step depends on the screen as well as on the scroll rate. Rate 14 moves a full page, which
  // is 12 * 60 = 720 seconds on the table and 30 * 60 = 1800 on the graph. Rate 13 moves half the
  // graph, 15 * 60 = 900.
  struct {
    int32_t screen;
    int scroll;
    bool forward;
    int32_t moved;
  } cases[] = {
      {100502, 13, false, -900},                            // half of 30 samples at one minute
      {100501, 14, true, 720},                              // the table's 12 samples
      {100502, 14, true, 1800},  {100502, 12, false, -60},  // one sample
      {100502, 7, true, 3600},                              // an hour
  };
  for (const auto& c : cases) {
    On(c.screen);
    Db_raw_put(hist_disp_display_rate, 3);
    Db_raw_put(hist_disp_graph_num_of_samples, 30);
    Db_raw_put(hist_disp_scroll_rate, c.scroll);
    // Start time and real-time mark are set again for each case, because the step changes both;
    // moving the window always ends real-time display.
    Db_raw_put(hist_disp_start_time, 600000);
    Db_raw_put(hist_disp_sampling_realtime, 1);
    Step_history_start(c.forward);
    EXPECT_EQ(Db_getval(hist_disp_start_time), 600000 + c.moved) << c.screen << " " << c.scroll;
    EXPECT_EQ(Db_getval(hist_disp_sampling_realtime), 0);
  }
}

}  // namespace

namespace {

TEST(HistScreenIds, EveryFunctionIsBound) {
  // There is no fixture to do the set-up here, so the names are bound before the first id is
  // looked up.
  Init_moi_names();
  std::vector<int> ids = {ARF_Setup_case_history,    ARF_Setup_rack_history,
                          ARF_Setup_hvac_history,    ARF_Setup_lite_history,
                          ARF_Setup_generic_history, ARF_Set_history_select_screen};
  for (int id = 5898; id <= 5909; id++) ids.push_back(id);
  for (int id = 5940; id <= 5955; id++) ids.push_back(id);
  for (int id = 7511; id <= 7530; id++) ids.push_back(id);
  for (int id = 7801; id <= 7804; id++) ids.push_back(id);
  ids.push_back(PUF_Select_hist_node);
  for (int id : ids) EXPECT_FALSE(Is_stand_in(id)) << id;
}

// A faulty line of the table fails the build, naming its file and line.
TEST(HistScreenIds, TheGeneratorRefusesAFaultyTable) {
  const std::string src = QX_SOURCE_DIR;
  const std::string table = Read_file(src + "/Mmi/screens/hist-screens.txt");
  // Each "was" begins with a line break, so it matches only at the start of a table line. "now"
  // keeps that break, which leaves the line numbering of the text unchanged.
  struct fault {
    const char *was, *now, *says;
  } const faults[] = {
      {"\n424|VIF_Have_hist_mirexa|", "\n460|VIF_Have_hist_mirexa|",
       "460 is no screen of [config lists]"},
      {"\n424|VIF_Have_hist_mirexa|FPH_MirexA", "\n424|VIF_Have_hist_mirexa",
       "[list node models] lines have 3 columns, this one 2"},
      {"\n[panel menus]", "\n[panel menu]", "unknown section [panel menu]"},
      {"\n421|431", "\n421|x431", "'x431' is not a number"},
  };
  for (const fault& f : faults) {
    SCOPED_TRACE(f.now);
    const size_t at = table.find(f.was);
    // An entry that no longer occurs in the table has to stop the test here, since the replace
    // below needs a valid position.
    ASSERT_NE(at, std::string::npos);
    const std::string dir = Make_test_dir("qx_hist_table_");
    ASSERT_FALSE(dir.empty());
    std::string text = table;
    text.replace(at, std::strlen(f.was), f.now);
    Write_file(dir + "/hist-screens.txt", text);
    // The generator is given this one directory, so the screen catalogue has to lie beside the
    // damaged table.
    ASSERT_EQ(std::system(("cp '" + src + "/Mmi/screens/catalogue.txt' '" + dir + "/'").c_str()),
              0);
    const std::string log = dir + "/gen.log";
    const int line = 1 + static_cast<int>(std::count(text.begin(), text.begin() + at + 1, '\n'));
    // Both output streams go into the log, so the message is found whichever one the generator
    // writes to.
    const int rc =
        std::system(("'" + std::string(QX_PYTHON) + "' '" + src +
                     "/tools/gen_hist_screens.py' --check '" + dir + "' > '" + log + "' 2>&1")
                        .c_str());
    // The exit status is what fails a build; the message alone would not stop it.
    EXPECT_NE(rc, 0);
    const std::string said = Read_file(log);
    EXPECT_NE(said.find("hist-screens.txt:" + std::to_string(line) + ": " + f.says),
              std::string::npos)
        << said;
    Remove_test_dir(dir);
  }
}

}  // namespace
