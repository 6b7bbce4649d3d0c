// The node selection and rescan puts: marking rows and all rows, the
// schedule membership, the SNMP node selection and sorting, host names with
// and without DNS, and the pack's name and case-controller count.
#include <string>

#include "Database/dimkinds.h"
#include "Mmi/core/net_link.h"
#include "tests/Mmi/scr_fn_env.h"

// Each test loads the database and edit_state, runs a put by its id through Call_put_func and
// reads back what the put stored or asked. List fills the device list the marking puts work on,
// and Row picks the line through fld.o, where 0 stands for all rows. Many of these puts toggle, so
// a test often calls the same one twice and expects the second call to undo the first. Database
// values carry over between calls within a test, so the order of calls matters.
int Answer_case_count(int key);

namespace {

// Kept at namespace scope so that the lambda put into net_link can count calls without a capture;
// SetUp zeroes it for each test.
int host_sends = 0;

class NodeSelectPuts : public ScrFnTest {
 protected:
  void SetUp() override {
    ScrFnTest::SetUp();
    saved = net_link;
    host_sends = 0;
    Page(1, 13);
  }
  void TearDown() override {
    // net_link is global, so links replaced by a test would otherwise reach the tests that run
    // after it.
    net_link = saved;
    edit_state.msgbox = msgbox_rec{};
  }
  static void List(std::initializer_list<int> nodes) {
    int r = 0;
    // Row r is stored at index r + 1 because index 1 holds the row count: for {4, 9, 2} index 1
    // holds 3 and indices 2 to 4 hold 4, 9 and 2.
    for (int d : nodes) Db_raw_put(list_mmi_bp, d, ++r + 1);
    Db_raw_put(list_mmi_bp, r, 1);
    Db_raw_put(list_count, r);
  }
  void Row(int o) { fld.o = static_cast<uint16_t>(o); }
  net_links saved;
};

TEST_F(NodeSelectPuts, TheirIdsRunTheirOwnFunctions) {
  for (int id :
       {PUF_Set_generic_sched_check, PUF_Set_generic_copy_check, PUF_Set_generic_init_check,
        PUF_Set_generic_upload_check, PUF_Set_init_check_flag, PUF_Set_upload_check_flag,
        PUF_Copy_ovex_rivo, PUF_Set_rscn_chan_select, PUF_Set_rscn_node_select,
        PUF_Set_rscn_show_node_idx, PUF_Remove_pack, PUF_Put_pack_name_rk,
        PUF_Put_pack_case_controller_count, PUF_Clear_pagebar_group, PUF_Set_snmp_solvo_host,
        PUF_Refresh_snmp_nonpnu, PUF_Sort_snmp_node, PUF_Put_mlc, PUF_Put_no_float_max})
    EXPECT_FALSE(Is_stand_in(id)) << id;
}

TEST_F(NodeSelectPuts, MarkingAllTwiceUnmarksAll) {
  List({4, 9, 2});
  for (int id : {PUF_Set_generic_upload_check, PUF_Set_generic_init_check}) {
    const int32_t marks = id == PUF_Set_generic_upload_check ? octl_upload_list : octl_init_list;
    Db_raw_put(list_dim1, 0);
    Row(2);
    Call_put_func(id);  // one row marked first
    // The mark of a row is the device number itself, not a flag: row 2 of {4, 9, 2} stores 9.
    EXPECT_EQ(Db_getval(marks, 2), 9);
    Row(0);
    Call_put_func(id);
    // With one row marked, marking all must fill the others and keep row 2 rather than flip each
    // row; only a fully marked list is cleared by the next call.
    for (int r = 1; r <= 3; r++) EXPECT_NE(Db_getval(marks, r), 0) << r;
    Call_put_func(id);
    for (int r = 1; r <= 3; r++) EXPECT_EQ(Db_getval(marks, r), 0) << r;
  }
}

TEST_F(NodeSelectPuts, ScheduleMembershipFollowsTheUsage) {
  List({4, 9});
  edit_state.cur_dim[DK_GSP] = 6;
  const struct {
    int usage;
    int32_t parm;  // 0: no membership
  } cases[] = {{1, octl_gsp_case_lites},
               {2, octl_gsp_nite_setbk},
               {3, octl_gsp_start_stop},
               {5, octl_gsp_defrost},
               {0, 0}};
  for (const auto& c : cases) {
    Db_raw_put(gsp_usage, c.usage, 6);
    Row(2);
    Call_put_func(PUF_Set_generic_sched_check);
    if (!c.parm) {
      EXPECT_STREQ(edit_state.fld_val_buf.text, " ");
      continue;
    }
    // Row 2 is device 9, so its entry takes schedule number 6, and the second put sets it back to
    // 0.
    EXPECT_EQ(Db_getval(c.parm, 9), 6) << c.usage;
    Call_put_func(PUF_Set_generic_sched_check);
    EXPECT_EQ(Db_getval(c.parm, 9), 0) << c.usage;
  }
}

TEST_F(NodeSelectPuts, SelectingAConfiguredNodeRemovesAllItsEntries) {
  Db_raw_put(syst_io_network_status, 255);
  Db_putdefault(smgt_cfged_node_addr, IDX_ALL);
  Db_raw_put(smgt_cfged_node_addr, 17, 3);
  Db_raw_put(smgt_cfged_node_addr, 17, 8);
  Db_raw_put(smgt_solvo_lon_address, 17, 2);
  Db_raw_put(smgt_solvo_select_node, 1, 2);
  Page(1, 15);
  Row(2);
  Call_put_func(PUF_Set_rscn_node_select);
  EXPECT_EQ(Db_getval(smgt_cfged_node_addr, 3), 255);
  EXPECT_EQ(Db_getval(smgt_cfged_node_addr, 8), 255);
  EXPECT_EQ(Db_getval(smgt_solvo_select_node, 2), 0);
  EXPECT_EQ(Db_getval(smgt_is_naddr_update), 1);
  // Choosing it again writes it into the first free entry, once.
  Call_put_func(PUF_Set_rscn_node_select);
  EXPECT_EQ(Db_getval(smgt_cfged_node_addr, 1), 17);
  EXPECT_EQ(Db_getval(smgt_cfged_node_addr, 2), 255);
}

TEST_F(NodeSelectPuts, WithoutDnsAHostNameOnlyWarns) {
  // With every link cleared, is_dns_used is unset too, and the put has to treat that as no DNS.
  net_link = {};
  net_link.send_net_host_name = [](const char*, int, task_id, uint32_t) { return ++host_sends, 0; };
  std::snprintf(edit_state.fld_val_buf.text, sizeof edit_state.fld_val_buf.text, "ctl7");
  Call_put_func(PUF_Set_snmp_solvo_host);
  EXPECT_EQ(host_sends, 0);
  EXPECT_NE(std::string(edit_state.msgbox.text).find("DNS"), std::string::npos);
  net_link.is_dns_used = [] { return true; };
  Call_put_func(PUF_Set_snmp_solvo_host);
  EXPECT_EQ(host_sends, 1);
}

TEST_F(NodeSelectPuts, SortingTwiceSortsByIpThenByLon) {
  Db_raw_put(syst_io_network_status, 255);
  Db_raw_put(smgt_rscn_tot_nodes, 3, 1);
  // Sorting by IP gives 10, 20, 30 and carries the LON addresses along as 3, 2, 1; the second call
  // then has to reorder them to 1, 2, 3.
  const int32_t ip[] = {30, 10, 20}, lon[] = {1, 3, 2};
  for (int i = 1; i <= 3; i++) {
    Db_raw_put(smgt_solvo_detected_ip, ip[i - 1], i, 1);
    Db_raw_put(smgt_solvo_lon_address, lon[i - 1], i);
  }
  Call_put_func(PUF_Sort_snmp_node);
  for (int i = 1; i <= 3; i++) EXPECT_EQ(Db_getval(smgt_solvo_detected_ip, i, 1), i * 10) << i;
  EXPECT_EQ(Db_getval(smgt_solvo_lon_address, 1), 3);  // the LON address moves with its node
  Call_put_func(PUF_Sort_snmp_node);
  for (int i = 1; i <= 3; i++) EXPECT_EQ(Db_getval(smgt_solvo_lon_address, i), i) << i;
}

// The name goes to the pack controller's description while the rack's pack
// is on, else to the rack's own text; a pack that is on without a controller
// keeps nothing.
TEST_F(NodeSelectPuts, ThePackNameGoesWhereThePackIsNamed) {
  edit_state.cur_dim[DK_SG] = 2;
  edit_state.fld_val_buf.kind = KIND_TEXT;
  auto put = [](const char* t) {
    std::snprintf(edit_state.fld_val_buf.text, sizeof edit_state.fld_val_buf.text, "%s", t);
    Call_put_func(PUF_Put_pack_name_rk);
  };
  auto text = [](int32_t pnum, auto... ix) {
    char t[32] = "";
    Db_gets(t, pnum, ix...);
    return std::string(t);
  };
  put("Deli");
  EXPECT_EQ(text(refr_oil_type, 2), "Deli");
  Db_raw_put(refr_pack_enable, 1, 2);
  Db_raw_put(rfgn_pack, 17, 2);
  put("Pack North");
  EXPECT_EQ(text(octl_description, 17, 1), "Pack North");
  EXPECT_EQ(text(refr_oil_type, 2), "Deli");
  Db_raw_put(rfgn_pack, 0, 2);
  put("Lost");
  EXPECT_EQ(text(refr_oil_type, 2), "Deli");
  EXPECT_EQ(text(octl_description, 17, 1), "Pack North");
}

TEST_F(NodeSelectPuts, LoweringTheCaseControllerCountAsksRaisingDoesNot) {
  edit_state.cur_dim[DK_SG] = 1;
  Db_raw_put(rfct_num_of_circuits, 4, 1);
  fld.pnum = rfct_num_of_circuits;
  edit_state.fld_val_buf.kind = 0x100;
  edit_state.fld_val_buf.value = 6;
  Call_put_func(PUF_Put_pack_case_controller_count);
  EXPECT_EQ(edit_state.msgbox.answer, nullptr);
  edit_state.fld_val_buf.value = 2;
  Call_put_func(PUF_Put_pack_case_controller_count);
  EXPECT_EQ(edit_state.msgbox.answer, Answer_case_count);
  // Read after the question is raised, so the check shows that the key '2' itself leaves the count
  // alone, whatever the put did before.
  const int32_t before = Db_getval(rfct_num_of_circuits, 1);
  Answer_case_count('2');
  EXPECT_EQ(Db_getval(rfct_num_of_circuits, 1), before);
}

}  // namespace
