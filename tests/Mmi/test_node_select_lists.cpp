// The node selection screens' enter functions: which generic devices each
// list offers, the pages of the schedule and holiday lists, the gateway list
// and the ticks that survive page changes.
#include <cstring>

#include "Database/dimkinds.h"
#include "Mmi/core/key_steps.h"
#include "tests/Mmi/scr_fn_env.h"

extern uint8_t init_check_flag;

namespace {

class NodeSelect : public ScrFnTest {
 protected:
  void SetUp() override {
    ScrFnTest::SetUp();
    Db_putdefault(dbsy_octl_gn_bdpt_num, IDX_BPINDEX, IDX_ALL);
  }
  void TearDown() override {
    edit_state.current_screen = nullptr;
    screen_state.previous_screen = nullptr;
  }
  // Generic device d at node address `node` (0: allocated, no address) in
  // description slot `slot` (0 none).
  static void Device(int d, int node, int slot) {
    Db_raw_put(dbsy_octl_gn_bdpt_num, node, d);
    Db_raw_put(octl_generic_file_idx, slot, d);
  }
  static int32_t Row(int r) { return Db_getval(list_mmi_bp, r + 1); }
  void On(int32_t number) { edit_state.current_screen = Get_screen_rec(Screen_moi(number)); }
};

TEST_F(NodeSelect, TheirIdsRunTheirOwnFunctions) {
  for (int id :
       {ENF_Init_GSP_node_list, ENF_Init_sched_detail, ENF_Init_GSP_list, ENF_Init_holidays,
        ENF_Init_copy_node_list, ENF_Init_init_node_list, ENF_Init_upload_node_list,
        ENF_Init_rscn_SNMP_node_list, ENF_snmp_solvo_upload_nonpnu, ENF_Rescan_doit,
        ENF_Init_unknown_node_id, ENF_Init_ombra200_select_node})
    EXPECT_FALSE(Is_stand_in(id)) << id;
}

TEST_F(NodeSelect, ASchedulesUnknownUsageListsEveryDevice) {
  Device(1, 11, 1);
  Device(2, 12, 0);
  Device(5, 0, 2);
  edit_state.cur_dim[DK_GSP] = 3;
  for (int usage : {0, 6}) {
    Db_raw_put(gsp_usage, usage, 3);
    Call_enter_func(ENF_Init_GSP_node_list);
    EXPECT_EQ(Db_getval(list_count), 3) << usage;
    EXPECT_EQ(Row(1), 1);
    EXPECT_EQ(Row(3), 5);
    EXPECT_EQ(screen_state.flds_per_page, 12);
    EXPECT_EQ(screen_state.total_pages, 1);
  }
}

TEST_F(NodeSelect, OnlyDevicesWithAddressAndSlotAreOfferedForInitialisation) {
  Device(1, 11, 1);
  Device(2, 12, 0);  // no description
  Device(3, 0, 1);   // no address
  Device(4, 14, 2);
  On(11205);
  edit_state.cur_dim[DK_OCTL] = 4;
  init_check_flag = 1;
  Call_enter_func(ENF_Init_init_node_list);
  EXPECT_EQ(Db_getval(list_count), 2);
  EXPECT_EQ(Row(0), 2);
  EXPECT_EQ(Row(1), 1);
  EXPECT_EQ(Row(2), 4);
  EXPECT_EQ(Db_getval(octl_init_list, 2), 4);  // the device the user came from, ticked
  EXPECT_EQ(Db_getval(octl_init_list, 1), 0);
  EXPECT_EQ(init_check_flag, 0);
  EXPECT_EQ(Db_getval(octl_init_type_n_count, 1) >> 8, 2);
  // A rebuild of the same screen keeps the ticks; a new entry clears them.
  screen_state.previous_screen = edit_state.current_screen;
  Call_enter_func(ENF_Init_init_node_list);
  EXPECT_EQ(Db_getval(octl_init_list, 2), 4);
  screen_state.previous_screen = nullptr;
  Call_enter_func(ENF_Init_init_node_list);
  EXPECT_EQ(Db_getval(octl_init_list, 2), 0);
}

TEST_F(NodeSelect, HolidaysAndSchedulesArePaged) {
  const struct {
    int set;
    int pages;
  } holidays[] = {{0, 0}, {3, 1}, {4, 2}, {8, 3}};
  for (const auto& c : holidays) {
    for (int h = 1; h <= 8; h++) Db_raw_put(syst_hol_config, h <= c.set ? 1 : 0, h);
    Call_enter_func(ENF_Init_holidays);
    EXPECT_EQ(screen_state.total_pages, c.pages) << c.set;
    EXPECT_EQ(screen_state.flds_per_page, 3);
  }
  Db_raw_put(gsp_count, 31);
  Call_enter_func(ENF_Init_GSP_list);
  EXPECT_EQ(screen_state.total_pages, 3);
}

TEST_F(NodeSelect, TheGatewayListEndsAtTheFirstEmptyIdentifier) {
  const uint8_t a[6] = {1, 2, 3, 4, 5, 6}, b[6] = {9, 9, 9, 9, 9, 9}, zero[6] = {};
  Db_puta(a, rscn_ip_gw_list_neuron_id, 1);
  Db_puta(b, rscn_ip_gw_list_neuron_id, 2);
  Db_puta(zero, rscn_ip_gw_list_neuron_id, 3);
  Db_puta(a, rscn_ip_gw_list_neuron_id, 4);  // after the end: not listed
  Db_puta(b, rscn_ip_neuron_id, 2);          // the second is a chosen gateway
  lcd_state.refresh_mode = 5;
  Call_enter_func(ENF_Init_ombra200_select_node);
  EXPECT_EQ(Db_getval(list_count), 2);
  EXPECT_EQ(Db_getval(list_arg2, 1), 0);
  EXPECT_EQ(Db_getval(list_arg2, 2), 1);
}

TEST_F(NodeSelect, UnknownNodesAreListedInRowOrder) {
  Db_raw_put(ndb_board_type, 255, 4);
  Db_raw_put(ndb_board_type, 255, 9);
  Db_raw_put(ndb_board_type, 3, 5);
  Call_enter_func(ENF_Init_unknown_node_id);
  EXPECT_EQ(Db_getval(list_count), 2);
  EXPECT_EQ(Db_getval(list_arg1, 1), 4);
  EXPECT_EQ(Db_getval(list_arg1, 2), 9);
  EXPECT_EQ(screen_state.flds_per_page, 1);
}

}  // namespace
