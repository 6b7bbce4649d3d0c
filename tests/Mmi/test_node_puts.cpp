// Put functions of the node screens: node addresses, locate, the rooftop
// initialisation's damper method, writes of node settings and service
// records, and the manual defrost with its limit of concurrent defrosts.
#include <string>
#include <vector>

#include "Database/dimkinds.h"
#include "Mmi/act/manual_defrost.h"
#include "Mmi/act/node_requests.h"
#include "Mmi/core/screen_state.h"
#include "Mmi/edit/edit_state.h"
#include "Mmi/mmi_ids.h"
#include "devices/node_msg.h"
#include "devices/node_reply.h"
#include "devices/octl_types.h"
#include "slib/msgbuf.h"
#include "slib/router.h"
#include "tests/Mmi/mmi_env.h"

// Calls the functions that store an entered field value and checks what they leave in the
// database, on the message line or box, and in the messages sent to nodes. A test first puts a
// board point, its node and the owner's address into the database, then fills the edit buffers
// through Edit and calls the function directly, since its input is global state. SetUp installs a
// hook that copies outgoing messages into a shared list, which tests clear between steps because
// it keeps growing. The manual defrost tests add a rack with circuits to the same fixture and
// answer the message box through its callback.
void Put_octl_addr_via_bdpt_list(int);
void Put_octl_addr_via_cur_dim(int);
void Show_pin_msg_halvo(int);
void Init_rtc(int);
void Put_MXA_fld(int);
void Enable_or_disable_shutdown(int);
void Send_ZMX_alarm_data(int);
void Put_DCU_service(int);
void Put_ZEVOZ_output_override(int);

namespace {

// The fields of an outgoing message that the tests compare. The body is copied byte by byte, so it
// stays valid whatever happens to the message buffer after the hook returns.
struct sent_msg {
  func_code fc;
  uint16_t rcvr;
  uint8_t subaddr;
  std::vector<uint8_t> body;
};
// Kept at namespace scope because the capture lambda captures nothing and could not reach a
// fixture member.
std::vector<sent_msg> sent;

class NodePuts : public MmiTest {
 protected:
  void SetUp() override {
    MmiTest::SetUp();
    sent.clear();
    node_msg_capture = [](const msg_buf* m) {
      sent.push_back({m->fc, m->rcvr, m->subaddr, {m->body, m->body + m->len}});
    };
    this_unit_addr = 1;
    this_QX_addr = 2;
    node_reply_state.mmi_node_request = {};
    // Relies on the board point parameters of the node types being numbered consecutively.
    // Resetting them leaves each board point without a node until a test places one.
    for (int32_t p = dbsy_digi_oi_bdpt_num; p <= dbsy_octl_gn_bdpt_num; p++)
      Db_putdefault(p, IDX_BPINDEX, IDX_ALL);
    fld = v_fld{};
    // The global state points into the fixture object, so TearDown has to clear the pointer before
    // the object is destroyed.
    edit_state.global_v_fld = &fld;
    screen_state.page_num = 1;
    screen_state.flds_per_page = 0;
  }
  void TearDown() override {
    node_msg_capture = nullptr;
    node_reply_state.mmi_node_request = {};
    edit_state.global_v_fld = nullptr;
    this_unit_addr = this_QX_addr = 0;
    MmiTest::TearDown();
  }
  // Board point bp of a node type at node `node` (0: none), as a loaded
  // database holds it: the code and the node's entry in the type's index.
  static void Node_point(int32_t code_pnum, int bp, int node) {
    // The offset from the first type's parameter doubles as the index into bptype_defs, so the
    // table must keep the order of the parameter numbers.
    const int t = code_pnum - dbsy_digi_oi_bdpt_num;
    Db_raw_put(code_pnum, node, bp);
    // The reverse entry, from node to board point. Node 0 means unaddressed and gets none,
    // otherwise unaddressed points would overwrite each other there.
    if (node) Db_raw_put(bptype_defs[t].pnum[4], bp, node);
  }
  // The case controller of evaporator row 1 (group 1, circuit 1) at board
  // point 3, node `node`.
  static void Case_controller(int node) {
    Node_point(dbsy_octl_zmx_bdpt_num, 3, node);
    Db_raw_put(rfzmx_addr, 3, 1, 1, 1);
    screen_state.lists.evap_list[1] = {2, 1, 1, 1, 0};
    // Rows count from 0, so a length of 2 is what makes row 1 a valid current row.
    screen_state.lists.evap_num = 2;
    screen_state.lists.current_evaporator = 1;
  }
  void Edit(int32_t pnum, int o, int32_t kind, int32_t value) {
    fld.pnum = static_cast<uint16_t>(pnum);
    fld.o = static_cast<uint16_t>(o);
    // Both buffers get the same entry, so it does not matter which of them the function under test
    // reads.
    for (fld_val_rec* b : {&edit_state.fld_val_buf, &edit_state.edit_val_buf}) {
      *b = fld_val_rec{};
      b->kind = kind;
      b->value = value;
    }
  }
  static std::string Msg() {
    std::string s = edit_state.msg_line.text;
    // The line may be padded with blanks. If it holds nothing else, find_last_not_of gives npos,
    // npos + 1 wraps to 0 and the whole string is erased, so a cleared line compares equal to "".
    s.erase(s.find_last_not_of(' ') + 1);
    return s;
  }
  // Point ids and one-byte values of a case-controller body.
  static std::vector<int> Ids(const sent_msg& m) {
    std::vector<int> ids;
    // Each id is followed by its value, and the id's size gives the step to the next one: in {39,
    // 0} a one-byte value ends the walk after id 39. An id without a size stops the loop, but it
    // is already in the list and so shows up in the comparison.
    for (size_t k = 0; k < m.body.size();) {
      const int id = m.body[k];
      ids.push_back(id);
      const int size = Get_octl_point_size(PT_ZMX, id);
      if (size <= 0) break;
      k += 1 + size;
    }
    return ids;
  }
  v_fld fld;
};

TEST_F(NodePuts, TakenAddressesNameTheirHolder) {
  Node_point(dbsy_octl_zmx_bdpt_num, 3, 5);
  Node_point(dbsy_octl_zmx_bdpt_num, 4, 6);
  Db_raw_put(rfzmx_addr, 3, 1, 1, 1);
  Db_raw_put(rfzmx_addr, 4, 1, 2, 1);
  Db_puts("Dairy left", octl_name, IDX_BPINDEX, 4);
  auto& l = screen_state.lists;
  l.bdpt_list[0] = bdpt_row{};
  l.bdpt_list[0].pnum = rfzmx_addr;
  l.bdpt_list[0].idx1 = l.bdpt_list[0].idx2 = l.bdpt_list[0].idx3 = 1;
  l.bdpt_list_len = 1;
  // Node 6 belongs to board point 4, while list row 0 stands for board point 3, at node 5. The
  // entry therefore collides and board point 3 must keep 5.
  Edit(rfzmx_addr, 1, KIND_INT, 6);
  Put_octl_addr_via_bdpt_list(0);
  EXPECT_EQ(Db_getval(dbsy_octl_zmx_bdpt_num, IDX_BPINDEX, 3), 5);
  EXPECT_NE(Msg().find("Address used by"), std::string::npos) << Msg();
  EXPECT_NE(Msg().find("Dairy left"), std::string::npos) << Msg();
  EXPECT_EQ(edit_state.msg_line.timeout > 0, true);
  // A free address is stored and clears the line.
  Edit(rfzmx_addr, 1, KIND_INT, 9);
  Put_octl_addr_via_bdpt_list(0);
  EXPECT_EQ(Db_getval(dbsy_octl_zmx_bdpt_num, IDX_BPINDEX, 3), 9);
  EXPECT_EQ(Msg(), "");
}

TEST_F(NodePuts, MeterAddressOfAFlaggedPanelIsRefusedBeforeAnyPut) {
  edit_state.cur_dim[DK_EM] = 1;
  Node_point(dbsy_octl_gn_bdpt_num, 2, 0);
  Db_raw_put(emgn_addr, 2, 1);
  // Node 12 is held by a point of another type than the meter's, so the clash comes from the
  // panel's flag and not from the meter type's own index.
  Node_point(dbsy_octl_ch_bdpt_num, 1, 12);
  Db_raw_put(lite_cutlr_siem_type, 1, 1);
  Edit(emgn_addr, 0, KIND_INT, 12);
  Put_octl_addr_via_cur_dim(0);
  EXPECT_EQ(Db_getval(dbsy_octl_gn_bdpt_num, IDX_BPINDEX, 2), 0);
  EXPECT_NE(Msg().find("Address used by"), std::string::npos) << Msg();
  // Without the flag the address is the meter's.
  Db_raw_put(lite_cutlr_siem_type, 0, 1);
  // Edit is not called again: the refused entry 12 is still in the buffers and is tried a second
  // time.
  Put_octl_addr_via_cur_dim(0);
  EXPECT_EQ(Db_getval(dbsy_octl_gn_bdpt_num, IDX_BPINDEX, 2), 12);
}

TEST_F(NodePuts, LocateOfADriveNamesItsCompressor) {
  edit_state.cur_dim[DK_SG] = 2;
  edit_state.cur_dim[DK_CP] = 9;
  Node_point(dbsy_octl_hv_bdpt_num, 7, 18);
  Db_raw_put(rfcp_halvo_comp, 7, 2, 9);
  Db_puts("Comp 2-9 drive", octl_name, IDX_BPINDEX, 7);
  Show_pin_msg_halvo(0);
  ASSERT_EQ(sent.size(), 1u);
  EXPECT_EQ(sent[0].fc, FC_PIN_HV);
  // The node is the low byte of the address: 2 * 256 + 18 = 530. The request record below names
  // the same address as sender, because the answer is expected from the node that was asked.
  EXPECT_EQ(sent[0].rcvr, 2 * 256 + 18);
  EXPECT_EQ(node_reply_state.mmi_node_request.sender, 2 * 256 + 18);
  EXPECT_EQ(node_reply_state.mmi_node_request.timeout, 601);
  EXPECT_EQ(std::string(edit_state.msgbox.text),
            "Press the service pin\nlocated on Comp 2-9 drive");
  // A suction group that makes no node address sends nothing.
  sent.clear();
  edit_state.cur_dim[DK_SG] = 250;
  Show_pin_msg_halvo(0);
  EXPECT_TRUE(sent.empty());
  EXPECT_EQ(Msg(), "Operation Failed");
}

TEST_F(NodePuts, RooftopInitialisationSendsTheDamperMethodItsVersionKnows) {
  edit_state.cur_dim[DK_AH] = 1;
  Db_raw_put(rtc_addr, 5, 1);
  // Board point 5 exists but has node 0, which must end in a message before anything is sent.
  Node_point(dbsy_octl_rt_bdpt_num, 5, 0);
  Init_rtc(0);
  EXPECT_EQ(Msg(), "Unit not addressed");
  EXPECT_TRUE(sent.empty());
  Node_point(dbsy_octl_rt_bdpt_num, 5, 7);
  struct Case {
    // The first three go into the control method, the economy method and the CO2 override, v into
    // the version byte of the controller's record; d is the damper method expected.
    int m, e, co2, v, d;
  };
  // The version decides between two codes for the same settings: method 3 gives 4 at version 116
  // and 9 at 117, method 2 with economy method 2 gives 2 and then 8. The CO2 override turns method
  // 1 into 5 at 116 but leaves it 1 at 115, and does not change method 3. Method 7 matches no
  // other row and gives 66.
  const Case cases[] = {
      {3, 0, 0, 116, 4}, {3, 0, 0, 117, 9},  {2, 1, 0, 100, 3}, {2, 2, 0, 117, 8},
      {2, 2, 0, 116, 2}, {2, 3, 0, 118, 10}, {1, 0, 1, 116, 5}, {1, 0, 1, 115, 1},
      {3, 0, 1, 120, 9}, {7, 0, 0, 100, 66},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(testing::Message() << "m " << c.m << " e " << c.e << " v " << c.v);
    Db_raw_put(hvdm_cntl_mthd, c.m, 1);
    Db_raw_put(hvdm_econ_cntl_mthd, c.e, 1);
    Db_raw_put(hvdm_co2_override, c.co2, 1);
    // A zeroed record for each case, so that nothing but the version in byte 10 differs from one
    // pass to the next.
    uint8_t rec[22] = {};
    rec[10] = static_cast<uint8_t>(c.v);
    Db_puta(rec, octl_rtc_current_value2, IDX_BPINDEX, 5);
    node_reply_state.mmi_node_request = {};
    Init_rtc(0);
    EXPECT_EQ(Db_getval(rtc_init_damp_cntl_mthd, 1), c.d);
    EXPECT_EQ(Db_getval(wkrt_clear_eeprom), 1);
  }
}

TEST_F(NodePuts, CaseSettingIsStoredAndSentToItsController) {
  Case_controller(5);
  Edit(wkzmx_mainswitch_fan, 0, KIND_INT, 1);
  Put_MXA_fld(0);
  EXPECT_EQ(Db_getval(wkzmx_mainswitch_fan), 1);
  ASSERT_EQ(sent.size(), 1u);
  EXPECT_EQ(sent[0].fc, FC_ZMX);
  EXPECT_EQ(sent[0].rcvr, 2 * 256 + 5);
  EXPECT_EQ(Ids(sent[0]), std::vector<int>{108});
  // A write expects the node to carry out a command; the screens' reads leave NODE_ACTION_STORE
  // here instead.
  EXPECT_EQ(node_reply_state.mmi_node_request.action, NODE_ACTION_COMMAND);
  EXPECT_EQ(node_reply_state.mmi_node_request.timeout_phrase, MPH_Operation_Failed_Mirex_time_out);
  // A parameter that is not one of the controller's is neither sent nor stored.
  sent.clear();
  Edit(rfzmx_type, 0, KIND_INT, 1);
  Put_MXA_fld(0);
  EXPECT_TRUE(sent.empty());
}

TEST_F(NodePuts, MainSwitchModeChoosesTheReceivers) {
  Case_controller(5);
  Db_raw_put(wkzmx_mainswitch_shutdown, 1);
  // Board point 3 belongs to group 4, the subaddress expected for mode 1.
  Db_raw_put(octl_group_id, 4, 3);
  struct Case {
    int mode;
    int count;
    uint8_t subaddr;
  };
  // Mode 0 addresses the single controller, mode 1 its group and mode 2 uses subaddress 255. Mode
  // 3 is stored like the others but sends nothing.
  const Case cases[] = {{0, 1, 0}, {1, 1, 4}, {2, 1, 255}, {3, 0, 0}};
  for (const Case& c : cases) {
    SCOPED_TRACE(c.mode);
    sent.clear();
    Edit(wkzmx_dummy, 5, KIND_INT, c.mode);
    Enable_or_disable_shutdown(0);
    EXPECT_EQ(Db_getval(wkzmx_dummy), c.mode);
    ASSERT_EQ(static_cast<int>(sent.size()), c.count);
    if (!c.count) continue;
    EXPECT_EQ(sent[0].subaddr, c.subaddr);
    EXPECT_EQ(Ids(sent[0]), (std::vector<int>{106, 107, 108, 109}));
    // Ids and one-byte values alternate, so byte 1 is the value of id 106 and byte 3 that of id
    // 107.
    EXPECT_EQ(sent[0].body[1], 1);  // the stored shutdown value
  }
  // The edited function takes the new value.
  Db_raw_put(wkzmx_dummy, 0);
  sent.clear();
  Edit(wkzmx_mainswitch_lite, 2, KIND_INT, 2);
  Enable_or_disable_shutdown(0);
  ASSERT_EQ(sent.size(), 1u);
  EXPECT_EQ(sent[0].body[3], 2);
}

TEST_F(NodePuts, AlarmDataOfAControllerWithoutAlarmsIsOnlyTheSwitch) {
  Case_controller(5);
  Db_raw_put(list_bpindex, 3, 1);
  // 0xFFFF in both limits stands for no alarm, so the message shrinks to point 39 with value 0.
  Db_raw_put(alma_lo_case_temp, 0xFFFF, 3);
  Db_raw_put(alma_hi_case_temp, 0xFFFF, 3);
  Send_ZMX_alarm_data(0);
  ASSERT_EQ(sent.size(), 1u);
  EXPECT_EQ(sent[0].body, (std::vector<uint8_t>{39, 0}));
  // With a low-temperature alarm: its limit and delay in minutes, and on.
  sent.clear();
  Db_raw_put(alma_lo_case_temp, 2, 3);
  Db_raw_put(acfg_time_count, 3, 3);
  Db_raw_put(acfg_time_unit, 2, 3);
  Send_ZMX_alarm_data(0);
  ASSERT_EQ(sent.size(), 1u);
  // The switch, point 39, comes last, after the limit and the delay.
  EXPECT_EQ(Ids(sent[0]), (std::vector<int>{41, 44, 39}));
  // Without a node address nothing is sent.
  sent.clear();
  // The row now leads to board point 9, which SetUp left without a node.
  Db_raw_put(list_bpindex, 9, 1);
  Send_ZMX_alarm_data(0);
  EXPECT_TRUE(sent.empty());
  EXPECT_EQ(Msg(), "Operation Failed. Mirex input denied.");
}

TEST_F(NodePuts, DcuServiceStoresEachNewValueOnce) {
  Node_point(dbsy_octl_dc_bdpt_num, 4, 9);
  Db_raw_put(rfdc_addr, 4, 1, 1, 1);
  screen_state.lists.evap_list[1] = {5, 1, 1, 1, 0};
  screen_state.lists.evap_num = 2;
  screen_state.lists.current_evaporator = 1;
  struct Case {
    int o, v;
    int byte, expect;  // -1: nothing stored
  };
  // An entry for output 0 goes into byte 8 with bit 7 set, 0x80 | 40 = 0xA8, while 0 clears the
  // byte and 101 is refused. The rows for offset 7 fit a bit number counted from byte 7: 9 gives
  // byte 7 + 9 / 8 = 8 and bit 9 % 8 = 1, so 0x02, while 56 would land on byte 14, past the end of
  // the record.
  const Case cases[] = {
      {0, 40, 8, 0x80 | 40}, {0, 0, 8, 0},     {0, 101, -1, 0}, {2, 1, 13, 0xE4}, {3, 2, 10, 0x80},
      {4, 5, 11, 0},         {6, 1000, -1, 0}, {7, 9, 8, 0x02}, {7, 56, -1, 0},   {7, -1, -1, 0},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(testing::Message() << "o " << c.o << " v " << c.v);
    uint8_t rec[14] = {};
    Db_puta(rec, octl_dc_status_out, IDX_BPINDEX, 4);
    Edit(rfdc_addr, c.o, KIND_INT, c.v);
    // A value no case enters, so the first put counts as a change. That put must leave the new
    // value in the table, or the repeated put below would store again.
    screen_state.lists.dcu_ovrds[c.o] = 0xBEEF;
    Put_DCU_service(0);
    Db_geta(rec, octl_dc_status_out, IDX_BPINDEX, 4);
    if (c.byte < 0) {
      EXPECT_EQ(rec[0], 0);
      continue;
    }
    EXPECT_EQ(rec[0], 1);
    EXPECT_EQ(rec[c.byte], c.expect);
    // The same value again stores nothing.
    rec[0] = 0;
    Db_puta(rec, octl_dc_status_out, IDX_BPINDEX, 4);
    Put_DCU_service(0);
    Db_geta(rec, octl_dc_status_out, IDX_BPINDEX, 4);
    EXPECT_EQ(rec[0], 0);
  }
}

TEST_F(NodePuts, HvacControllerOverrides) {
  edit_state.cur_dim[DK_AH] = 1;
  Node_point(dbsy_octl_ct_bdpt_num, 6, 11);
  Db_raw_put(hvac_ct_addr, 6, 1);
  struct Case {
    const char* what;
    int o, v;
    uint8_t on0, ovr0, fixed;  // bytes 9, 12 and 15 before
    uint8_t on, ovr;           // bytes 9 and 12 after
  };
  // Offset 3 is bit 2, 0x04. Byte 9 gets the bit for both On and Off, and byte 12 tells the two
  // apart. "No" takes the bit out of both and leaves its neighbours alone: 0x05 becomes 0x01. The
  // bit in byte 15 blocks the change. The three groups start three bytes apart, room for 24
  // outputs, so offset 25 has no bit.
  const Case cases[] = {
      {"On", 3, 1, 0, 0, 0, 0x04, 0x04},        {"Off", 3, 2, 0, 0x04, 0, 0x04, 0x00},
      {"No", 3, 0, 0x05, 0x04, 0, 0x01, 0x00},  {"Hrd", 3, 3, 0, 0, 0, 0, 0},
      {"fixed output", 3, 1, 0, 0, 0x04, 0, 0}, {"offset 25", 25, 1, 0, 0, 0, 0, 0},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    uint8_t rec[24] = {};
    rec[9] = c.on0;
    rec[12] = c.ovr0;
    rec[15] = c.fixed;
    Db_puta(rec, hvac_ct_nvostatus, IDX_BPINDEX, 6);
    Edit(hvac_ct_addr, c.o, KIND_INT, c.v);
    Put_ZEVOZ_output_override(0);
    Db_geta(rec, hvac_ct_nvostatus, IDX_BPINDEX, 6);
    EXPECT_EQ(rec[9], c.on);
    EXPECT_EQ(rec[12], c.ovr);
    // The field shows "*" after refused entries as well as accepted ones.
    EXPECT_STREQ(edit_state.fld_val_buf.text, "*");
  }
}

// ---- Manual defrost ----------------------------------------------------

class ManualDefrost : public NodePuts {
 protected:
  void SetUp() override {
    NodePuts::SetUp();
    edit_state.cur_dim[DK_RK] = 1;
    edit_state.cur_dim[DK_SG] = 1;
    edit_state.cur_dim[DK_CT] = 1;
    Db_raw_put(refr_num_of_sctn_grps_per_rack, 1, 1);
    Db_raw_put(refr_sctn_grp_index, 1, 1, 1);
    Db_raw_put(rfct_num_of_circuits, 5, 1);
    Db_raw_put(rfct_defr_auto_sched_enable, 1, 1);
    // At most four defrosts at once, the manual one included. The manual defrost of circuit 1
    // takes 30 minutes from now, 10:00 to 10:30.
    Db_raw_put(rfct_defr_auto_sched_max, 4, 1);
    Db_raw_put(rfct_manual_defr_interval, 30, 1, 1);
    Db_raw_put(syst_current_day_min, 600);  // 10:00
  }
  // Circuit c: an electric defrost at hhmm for d minutes.
  static void Electric(int c, int hhmm, int d) {
    Db_raw_put(rfct_defr_type, 4, 1, c);
    Db_raw_put(rfct_defr_num_per_day, 1, 1, c);
    Db_raw_put(rfct_defr_interval, d, 1, c);
    Db_raw_put(rfct_defr_start_time, hhmm, 1, c, 1);
  }
  void Manual(int32_t v) {
    Edit(rfct_manual_defr_state, 0, KIND_INT, v);
    Set_manual_defrost(0);
  }
};

TEST_F(ManualDefrost, FourElectricDefrostsNowAskBeforeAFifth) {
  // Circuits 2 to 5 run from 09:50 to 10:20 and overlap the manual defrost from 10:00, which would
  // be the fifth against a limit of 4.
  for (int c = 2; c <= 5; c++) Electric(c, 950, 30);
  Manual(1);
  EXPECT_EQ(edit_state.draw_messagebox, 1);
  ASSERT_NE(edit_state.msgbox.answer, nullptr);
  EXPECT_EQ(edit_state.msgbox.answer('2'), 0);
  // Any stored state here would mean the defrost was set before the question was answered.
  EXPECT_EQ(Db_getval(rfct_manual_defr_state, 1, 1), 0);
  EXPECT_EQ(edit_state.erase_messagebox, 1);
  // Key 1 goes on.
  Manual(1);
  edit_state.msgbox.answer('1');
  EXPECT_EQ(Db_getval(rfct_manual_defr_state, 1, 1), 1);
}

TEST_F(ManualDefrost, BelowTheLimitTheStateIsStored) {
  for (int c = 2; c <= 4; c++) Electric(c, 950, 30);
  // 11:00 is after the manual defrost ends at 10:30, so the overlap is three scheduled defrosts
  // plus the manual one, exactly the limit of 4.
  Electric(5, 1100, 30);  // later in the day
  Manual(1);
  EXPECT_EQ(edit_state.draw_messagebox, 0);
  EXPECT_EQ(Db_getval(rfct_manual_defr_state, 1, 1), 1);
}

TEST_F(ManualDefrost, ManualOffOnlyStopsARunningDefrost) {
  Db_raw_put(rfct_manual_defr_state, 1, 1, 1);
  // With algorithm status 1 the off command is dropped and the state stays 1; status 3 counts as a
  // running defrost and lets the 2 through.
  Db_raw_put(rfct_algo_status, 1, 1, 1);
  Manual(2);
  EXPECT_EQ(Db_getval(rfct_manual_defr_state, 1, 1), 1);
  Db_raw_put(rfct_algo_status, 3, 1, 1);
  Manual(2);
  EXPECT_EQ(Db_getval(rfct_manual_defr_state, 1, 1), 2);
}

// A defrost that runs past midnight counts on after 00:00.
TEST_F(ManualDefrost, CountsWrapAtMidnight) {
  // Thirty minutes from 23:50 cover minutes 1430 to 1439 and then 0 to 19, so minute 20 is the
  // first free one.
  Electric(2, 2350, 30);
  uint16_t count[MINUTES_PER_DAY];
  Db_raw_put(syst_current_day_min, 0);
  // A manual defrost of one minute at 00:00 touches minute 0 alone, which keeps the other counts
  // down to the scheduled defrost.
  Db_raw_put(rfct_manual_defr_interval, 1, 1, 1);
  Defrost_limit_exceeded(1, 1, 1, count);
  EXPECT_EQ(count[23 * 60 + 50], 1);
  EXPECT_EQ(count[23 * 60 + 59], 1);
  EXPECT_EQ(count[5], 1);
  EXPECT_EQ(count[19], 1);
  EXPECT_EQ(count[20], 0);
  EXPECT_EQ(count[0], 2);  // the manual defrost's own minute
}

}  // namespace
