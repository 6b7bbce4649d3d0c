// The screen key functions: the menu cycle, stepping through circuit items
// with their screens, and the text viewer.
#include "Database/dimkinds.h"
#include "Mmi/core/key_steps.h"
#include "Mmi/core/screen_state.h"
#include "Mmi/edit/edit_state.h"
#include "tests/Mmi/mmi_env.h"

uint8_t Prev_next_main_menu(int key);
uint8_t Prev_next_refr_circuit_status(int key);
uint8_t Prev_next_refr_circuit_schedule(int key);
uint8_t Prev_next_refr_circuit_service_cln(int key);
uint8_t Prev_next_rack(int key);
uint8_t Keypress_txview(int key);
uint8_t Prev_next_hvac_service_menu(int key);

namespace {

class Key_functions : public MmiTest {
 protected:
  static int32_t Shown() { return Screen_number(edit_state.current_screen); }
  // Racks 1 and 2, one suction group each (1 and 2); circuits by type with
  // their sub-unit counts.
  static void Racks() {
    Db_raw_put(refr_num_of_racks, 2);
    Db_raw_put(refr_num_of_sctn_groups, 2);
    for (int rk : {1, 2}) {
      Db_raw_put(refr_rack_exists, 1, rk);
      Db_raw_put(refr_num_of_sctn_grps_per_rack, 1, rk);
      Db_raw_put(refr_sctn_grp_index, rk, rk, 1);
    }
  }
  static void Circuit(int sg, int ct, int type, int subs) {
    if (Db_getval(rfct_num_of_circuits, sg) < ct) Db_raw_put(rfct_num_of_circuits, ct, sg);
    Db_raw_put(rfct_type, type, sg, ct);
    switch (type) {
      case 0: Db_raw_put(rfct_num_of_sensors_per_circ, subs, sg, ct); break;
      case 1: Db_raw_put(rfct_subc_index, subs, sg, ct); break;  // subs: its index
      case 2: Db_raw_put(rfzmx_num_of_mirexas_in_circ, subs, sg, ct); break;
      case 6: Db_raw_put(rfgn_num_of_gn_in_circ, subs, sg, ct); break;
      default: break;
    }
  }
  static void At(int rk, int sg, int ct, int ca) {
    edit_state.cur_dim[DK_RK] = rk;
    edit_state.cur_dim[DK_SG] = sg;
    edit_state.cur_dim[DK_CT] = ct;
    edit_state.cur_dim[DK_CA] = ca;
  }
};

TEST_F(Key_functions, MainMenuCycleSkipsSubjectsWithoutEquipment) {
  struct {
    int32_t from;
    int key, groups, ahus, zones;
    int32_t to;
  } cases[] = {
      {20001, KEY_NEXT, 1, 1, 0, 40001},  {20001, KEY_NEXT, 1, 1, 2, 30001},
      {10001, KEY_NEXT, 1, 0, 0, 40001},  {100001, KEY_NEXT, 0, 3, 0, 20001},
      {40001, KEY_PREV, 0, 0, 0, 100001}, {40001, KEY_PREV, 1, 0, 0, 10001},
      {40001, KEY_NEXT, 0, 0, 0, 120001}, {70101, KEY_PREV, 0, 0, 0, 60001},
      {10001, KEY_PREV, 1, 0, 0, 100001},
  };
  for (auto c : cases) {
    Db_raw_put(refr_num_of_sctn_groups, c.groups);
    Db_raw_put(hvac_num_of_ahu, c.ahus);
    Db_raw_put(lite_num_of_zones, c.zones);
    Go(c.from);
    EXPECT_TRUE(Prev_next_main_menu(c.key));
    Refresh_screen();
    EXPECT_EQ(Shown(), c.to) << c.from << " key " << c.key;
  }
  EXPECT_FALSE(Prev_next_main_menu(KEY_DOWN));
}

TEST_F(Key_functions, StoreInfoScreensStepThroughTheirCycles) {
  struct {
    int32_t from;
    int key;
    int32_t to;
  } cases[] = {
      {60001, KEY_NEXT, 70101},
      {60001, KEY_PREV, 50101},  // the main-menu cycle
      {60601, KEY_NEXT, 60602},
      {60601, KEY_PREV, 60501},  // the store-info cycle
  };
  for (auto c : cases) {
    Go(c.from);
    Process_key(c.key);
    Refresh_screen();
    EXPECT_EQ(Shown(), c.to) << c.from << " key " << c.key;
  }
}

TEST_F(Key_functions, NextOnTheLastItemOfTheLastRackGoesToTheFirstItem) {
  Racks();
  Circuit(1, 1, 0, 2);
  Circuit(2, 1, 0, 1);
  Circuit(2, 2, 2, 3);  // case controller, three cases
  Go(10209);
  At(2, 2, 2, 3);
  EXPECT_TRUE(Prev_next_refr_circuit_status(KEY_NEXT));
  EXPECT_EQ(Shown(), 10209);
  EXPECT_EQ(edit_state.cur_dim[DK_RK], 1);
  EXPECT_EQ(edit_state.cur_dim[DK_SG], 1);
  EXPECT_EQ(edit_state.cur_dim[DK_CT], 1);
  EXPECT_EQ(edit_state.cur_dim[DK_CA], 1);
  EXPECT_TRUE(Prev_next_refr_circuit_status(KEY_PREV));
  EXPECT_EQ(Shown(), 10202);  // back on the case controller's third case
  EXPECT_EQ(edit_state.cur_dim[DK_CA], 3);
}

TEST_F(Key_functions, GenericDeviceWithoutDescriptionIsSkippedBothWays) {
  Racks();
  Circuit(1, 1, 0, 1);
  Circuit(1, 2, 6, 2);  // generic devices whose nodes have no description
  Circuit(1, 3, 0, 1);
  for (int key : {KEY_NEXT, KEY_PREV}) {
    At(1, 1, key == KEY_NEXT ? 1 : 3, 1);
    int kind = -1;
    EXPECT_TRUE(Step_circuit_item(key, &kind, nullptr));
    EXPECT_EQ(edit_state.cur_dim[DK_CT], key == KEY_NEXT ? 3 : 1) << key;
    EXPECT_EQ(kind, 0);
  }
}

TEST_F(Key_functions, ScheduleSteppingPassesOverASubcooler) {
  Racks();
  Circuit(1, 1, 0, 1);
  Circuit(1, 2, 1, 4);  // subcooler 4
  Circuit(1, 3, 0, 1);
  Go(10218);
  At(1, 1, 1, 1);
  EXPECT_TRUE(Prev_next_refr_circuit_schedule(KEY_NEXT));
  EXPECT_EQ(edit_state.cur_dim[DK_CT], 3);
  EXPECT_EQ(Shown(), 10218);
  // The status screen stops on it and finds it again by its index.
  At(1, 1, 1, 1);
  EXPECT_TRUE(Prev_next_refr_circuit_status(KEY_NEXT));
  EXPECT_EQ(Shown(), 10215);
  EXPECT_EQ(edit_state.cur_dim[DK_SC], 4);
  EXPECT_TRUE(Prev_next_refr_circuit_status(KEY_NEXT));
  EXPECT_EQ(edit_state.cur_dim[DK_CT], 3);
}

TEST_F(Key_functions, NoItemWithAScreenStopsAfterOneRoundAndKeepsTheScreen) {
  Racks();
  Circuit(1, 1, 0, 2);
  Circuit(2, 1, 0, 1);
  Go(10209);
  At(1, 1, 1, 2);
  EXPECT_TRUE(Prev_next_refr_circuit_service_cln(KEY_NEXT));
  EXPECT_EQ(Shown(), 10209);
  EXPECT_EQ(edit_state.cur_dim[DK_CA], 2);
  EXPECT_EQ(edit_state.cur_dim[DK_SG], 1);
  At(1, 3, 1, 1);  // not an item: not consumed
  EXPECT_FALSE(Prev_next_refr_circuit_status(KEY_NEXT));
}

// Prev and Next on a service menu go to the next air handler that has one,
// with the menu of its kind: a unit without a service menu (a Carrier unit,
// a generic device) is passed over, never shown the menu of another kind.
TEST_F(Key_functions, ServiceMenuSteppingPassesOverUnitsWithoutOne) {
  // Units 1..5: rooftop controller, HVAC unit controller, generic device,
  // Carrier unit, air handler.
  const int methods[] = {2, 5, 7, 6, 0};
  Db_raw_put(hvac_num_of_ahu, 5);
  for (int a = 1; a <= 5; a++) Db_raw_put(hvac_cntl_mthd, methods[a - 1], a);
  struct {
    int from, key, to;
    int32_t screen;
  } cases[] = {
      {2, KEY_NEXT, 5, 20106},
      {5, KEY_PREV, 2, 21222},
      {5, KEY_NEXT, 1, 20501},
      {1, KEY_PREV, 5, 20106},
  };
  for (const auto& c : cases) {
    Go(Hvac_service_screen(methods[c.from - 1]));
    edit_state.cur_dim[DK_AH] = c.from;
    EXPECT_TRUE(Prev_next_hvac_service_menu(c.key));
    Refresh_screen();
    EXPECT_EQ(edit_state.cur_dim[DK_AH], c.to) << "from unit " << c.from;
    EXPECT_EQ(Shown(), c.screen) << "from unit " << c.from;
  }
}

TEST_F(Key_functions, RackSteppingWrapsOverExistingRacks) {
  Racks();
  Db_raw_put(refr_num_of_racks, 3);
  Db_raw_put(refr_rack_exists, 1, 3);
  Db_raw_put(refr_rack_exists, 0, 2);
  Go(10002);
  edit_state.cur_dim[DK_RK] = 3;
  EXPECT_TRUE(Prev_next_rack(KEY_NEXT));
  EXPECT_EQ(edit_state.cur_dim[DK_RK], 1);
  EXPECT_TRUE(Prev_next_rack(KEY_NEXT));
  EXPECT_EQ(edit_state.cur_dim[DK_RK], 3);
  EXPECT_FALSE(Prev_next_rack(KEY_ENTER));
}

TEST_F(Key_functions, TextViewerWrapsBetweenTheFirstLineAndTheLastPage) {
  screen_state.txview = {55, 70, 0, 0};
  EXPECT_TRUE(Keypress_txview(KEY_UP));
  EXPECT_EQ(screen_state.txview.first_line, 35);
  EXPECT_TRUE(Keypress_txview(KEY_DOWN));
  EXPECT_EQ(screen_state.txview.first_line, 0);
  struct {
    int key, line, col;
  } steps[] = {{KEY_PGDN, 20, 0},  {KEY_PGDN, 35, 0},  {KEY_NEXT, 35, 20},
               {KEY_NEXT, 35, 30}, {KEY_LEFT, 35, 29}, {KEY_PGUP, 15, 29}};
  for (auto s : steps) {
    EXPECT_TRUE(Keypress_txview(s.key));
    EXPECT_EQ(screen_state.txview.first_line, s.line) << s.key;
    EXPECT_EQ(screen_state.txview.first_col, s.col) << s.key;
  }
  screen_state.txview = {10, 30, 0, 0};  // one page: nothing moves
  EXPECT_TRUE(Keypress_txview(KEY_UP));
  EXPECT_TRUE(Keypress_txview(KEY_NEXT));
  EXPECT_EQ(screen_state.txview.first_line, 0);
  EXPECT_EQ(screen_state.txview.first_col, 0);
}

}  // namespace
