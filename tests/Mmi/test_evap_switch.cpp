// Put functions that choose at Enter the page of the chosen evaporator or
// of the rack's condenser.
#include "tests/Mmi/scr_fn_env.h"

#include "Database/dimkinds.h"
#include "Mmi/core/key_steps.h"

namespace {

// Calls the put functions that rewrite fld.enter and checks the number of the screen Enter would
// then open, with 0 for none. Row() stores one evaporator row and makes it current for the
// functions that read the list; the circuit list test fills the database tables instead and lets
// the put function build the row.
class EvapSwitch : public ScrFnTest {
 protected:
  int32_t Enter() { return fld.enter ? Screen_number(Get_screen_rec(fld.enter)) : 0; }
  void Row(int k, int type, int sg, int ct, int ca) {
    screen_state.lists.evap_list[k] = {static_cast<uint8_t>(type), static_cast<uint8_t>(sg),
                                       static_cast<uint8_t>(ct), static_cast<uint8_t>(ca), 0};
    // The count is set to end at row k, which keeps the current row inside the list.
    screen_state.lists.evap_num = static_cast<uint16_t>(k + 1);
    screen_state.lists.current_evaporator = k;
  }
};

TEST_F(EvapSwitch, RowKindDecidesStatusSettingsAndService) {
  // The second type matters only for type 2, and there only for the status screen: 2 opens 11100,
  // 0 opens 10202. A 77 in settings means the drawn link must stay, while 0 means it must be
  // removed.
  struct {
    int type, zmx;
    int32_t status, settings, service;
  } cases[] = {
      {0, 0, 10209, 10211, 10212},
      {1, 0, 10215, 10216, 10220},
      {2, 2, 11100, 10204, 10205},
      {2, 0, 10202, 10204, 10205},
      {3, 0, 0, 77, 0},
      {4, 0, 10210, 77, 10255},
      {5, 0, 10228, 77, 10235},
  };
  const int drawn = Screen_moi(10201);
  for (const auto& c : cases) {
    Row(2, c.type, 1, 3, 1);
    Db_raw_put(rfzmx_type, c.zmx, 1, 3);
    fld.enter = static_cast<uint16_t>(drawn);
    Call_put_func(PUF_Change_status_screen);
    EXPECT_EQ(Enter(), c.status) << c.type;
    // Each put function overwrites the link, so it is restored before the next call.
    fld.enter = static_cast<uint16_t>(drawn);
    Call_put_func(PUF_Change_evap_setting_screen);
    EXPECT_EQ(Enter(), c.settings == 77 ? 10201 : c.settings) << c.type;  // 77: as drawn
    fld.enter = static_cast<uint16_t>(drawn);
    Call_put_func(PUF_Change_evap_serv_screen);
    EXPECT_EQ(Enter(), c.service) << c.type;
  }
}

TEST_F(EvapSwitch, CircuitListRows) {
  edit_state.cur_dim[DK_SG] = 1;
  Page(1, 8);
  // List row 2 stands for circuit 4 with case 1. Its types are 2 and 2, so the status screen is
  // 11100 as in the table above, and the circuit also becomes the current one and evaporator row
  // 0.
  Db_raw_put(list_circ, 4, 2);
  Db_raw_put(list_case, 1, 2);
  Db_raw_put(rfct_type, 2, 1, 4);
  Db_raw_put(rfzmx_type, 2, 1, 4);
  fld.o = 2;
  Call_put_func(PUF_Change_evap_status_screen);
  EXPECT_EQ(Enter(), 11100);
  EXPECT_EQ(edit_state.cur_dim[DK_CT], 4);
  EXPECT_EQ(screen_state.lists.current_evaporator, 0);
  EXPECT_EQ(screen_state.lists.evap_list[0].circuit, 4);
  // An empty row (no case): Enter goes nowhere.
  fld.o = 3;
  // A valid link is set first, so the 0 below shows that it was removed.
  fld.enter = static_cast<uint16_t>(Screen_moi(10201));
  Call_put_func(PUF_Change_evap_status_screen);
  EXPECT_EQ(Enter(), 0);
  // A generic device without a description goes nowhere either.
  fld.o = 2;
  Db_raw_put(rfct_type, 6, 1, 4);
  Call_put_func(PUF_Change_evap_status_screen);
  EXPECT_EQ(Enter(), 0);
  for (int id :
       {PUF_Change_evap_setting_screen, PUF_Change_evap_serv_screen, PUF_Change_evap_status_screen,
        PUF_Change_condenser_status_screen, PUF_Change_condenser_settings_screen,
        PUF_Change_condenser_serv_screen, PUF_Go_to_pending_screen})
    EXPECT_FALSE(Is_stand_in(id)) << id;
}

TEST_F(EvapSwitch, PendingScreen) {
  screen_state.pending_screen_moi = Screen_moi(10103);
  Call_put_func(PUF_Go_to_pending_screen);
  EXPECT_EQ(Enter(), 10103);
}

// A generic device's row opens its detail screen when its node (the board
// point its map holds) has a description, whether or not it has an address.
TEST_F(EvapSwitch, AGenericDeviceWithADescriptionOpensItsDetails) {
  // The slot decides, not the code: code 0 with slot 1 still opens 11078, while code 10 with slot
  // 0 opens nothing.
  struct {
    int32_t code, slot, status;
  } cases[] = {{10, 1, 11078}, {0, 1, 11078}, {10, 0, 0}};
  for (const auto& c : cases) {
    // The indices 1, 3, 2 are the group, circuit and case passed to Row() below; the 10 stored
    // there is the board point under which the next two values are looked up.
    Db_raw_put(rfgn_addr, 10, 1, 3, 2);
    Db_raw_put(dbsy_octl_gn_bdpt_num, c.code, 10);
    Db_raw_put(octl_generic_file_idx, c.slot, 10);
    Row(2, 6, 1, 3, 2);
    fld.enter = static_cast<uint16_t>(Screen_moi(10201));
    Call_put_func(PUF_Change_status_screen);
    EXPECT_EQ(Enter(), c.status) << c.code << " " << c.slot;
  }
}

}  // namespace
