// Enter functions of the node service pages: the defrost unit's override
// table, the case controller's manual operation and sensor names, the
// vendor rooftop unit's status and the remote window's overview request.
#include <vector>

#include "Database/dimkinds.h"
#include "Mmi/core/screen_state.h"
#include "Mmi/edit/edit_state.h"
#include "Mmi/mmi_ids.h"
#include "Mmi/objects/moi.h"
#include "devices/node_msg.h"
#include "devices/node_reply.h"
#include "slib/msgbuf.h"
#include "slib/router.h"
#include "slib/tasks.h"
#include "tests/Mmi/mmi_env.h"

// Runs the functions called when a node service page is entered and checks what they leave behind:
// the override table, the page header, the field records, the request record or the body of a
// message sent. Their input is the database and the global screen state, so each test fills these
// first. Whether a page counts as newly entered depends on the previous screen, which On_screen
// sets before the call. Message bodies arrive through a capture hook in a shared list that SetUp
// empties.
void Init_DCU_Service(int);
void Prepare_case_man_op(int);
void CaseSensorNameSetup(int);
void Init_overview(int);
void Init_IO_Duplicates(int);

namespace {

std::vector<std::vector<uint8_t>> bodies;

class NodeScreens : public MmiTest {
 protected:
  void SetUp() override {
    MmiTest::SetUp();
    bodies.clear();
    node_msg_capture = [](const msg_buf* m) { bodies.push_back({m->body, m->body + m->len}); };
    this_unit_addr = 1;
    this_QX_addr = 2;
    node_reply_state.mmi_node_request = {};
    for (int32_t p = dbsy_digi_oi_bdpt_num; p <= dbsy_octl_gn_bdpt_num; p++)
      Db_putdefault(p, IDX_BPINDEX, IDX_ALL);
  }
  void TearDown() override {
    node_msg_capture = nullptr;
    node_reply_state.mmi_node_request = {};
    this_unit_addr = this_QX_addr = 0;
    // One test switches the unit type to JX. It is global, so it has to be set back for the tests
    // that follow.
    unit_type = QX;
    MmiTest::TearDown();
  }
  static void On_screen(int32_t number, bool fresh) {
    edit_state.current_screen = Get_screen_rec(Find_screen_moi(number));
    // No previous screen means the page has just been opened; the same screen as before means it
    // is being rebuilt.
    screen_state.previous_screen = fresh ? nullptr : edit_state.current_screen;
  }
  // The defrost unit of group 1, circuit 2, section 1 at node `node` with
  // the status record st.
  static void Dcu(int node, const uint8_t (&st)[30]) {
    edit_state.cur_dim[DK_SG] = 1;
    edit_state.cur_dim[DK_CT] = 2;
    edit_state.cur_dim[DK_CA] = 1;
    Db_raw_put(rfdc_addr, 4, 1, 2, 1);
    Db_raw_put(dbsy_octl_dc_bdpt_num, node, 4);
    Db_puta(st, octl_dc_status, IDX_BPINDEX, 4);
  }
};

TEST_F(NodeScreens, DcuOverridesFollowTheStatusRecord) {
  struct Case {
    const char* what;
    int solenoid;
    int byte, value;  // one status byte set
    int output;
    uint16_t shown;
  };
  // Bit 7 marks an override and the low seven bits are its value: 0x85 shows 5, 0x8A shows 10, and
  // 0x05 without the bit shows 0. An override to 0 is shown as 1, because 0 in the table already
  // means no override. Bytes 27, 28 and 29 belong to outputs 0, 1 and 5.
  const Case cases[] = {
      {"valve override 0x80", 0, 27, 0x80, 0, 1}, {"valve override 0x85", 0, 27, 0x85, 0, 5},
      {"second valve 0x85", 0, 28, 0x85, 1, 5},   {"valve not overridden", 0, 27, 0x05, 0, 0},
      {"output 5 at 0x8A", 0, 29, 0x8A, 5, 10},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    uint8_t st[30] = {};
    st[c.byte] = static_cast<uint8_t>(c.value);
    Dcu(9, st);
    Db_raw_put(rfdc_control_type, c.solenoid, 1, 2);
    Init_DCU_Service(0);
    EXPECT_EQ(screen_state.lists.dcu_ovrds[c.output], c.shown);
  }
  // Switched outputs: on when their bit is set, else off (2).
  uint8_t st[30] = {};
  // The bit number is the output number: 0x0C is bits 2 and 3. Byte 26 tells which outputs exist
  // and byte 25 which are on, so an absent output (0) can be told from one that is off (2).
  st[26] = 0x0C;  // outputs 2 and 3 present
  st[25] = 0x04;  // output 2 on
  Dcu(9, st);
  Init_DCU_Service(0);
  EXPECT_EQ(screen_state.lists.dcu_ovrds[2], 1);
  EXPECT_EQ(screen_state.lists.dcu_ovrds[3], 2);
  EXPECT_EQ(screen_state.lists.dcu_ovrds[4], 0);  // the unit has no output 4
}

TEST_F(NodeScreens, UnaddressedDcuKeepsTheTable) {
  uint8_t st[30] = {};
  st[27] = 0x85;
  Dcu(0, st);
  // A marker the status record cannot explain: byte 27 would turn it into 5 if the unit were read
  // despite having no node.
  screen_state.lists.dcu_ovrds[0] = 33;
  Init_DCU_Service(0);
  EXPECT_EQ(screen_state.lists.dcu_ovrds[0], 33);
}

TEST_F(NodeScreens, ManualOperationIsOnePageAndReadsItsPoints) {
  Db_raw_put(rfzmx_addr, 3, 1, 1, 1);
  Db_raw_put(dbsy_octl_zmx_bdpt_num, 5, 3);
  screen_state.lists.evap_list[1] = {2, 1, 1, 1, 0};
  screen_state.lists.evap_num = 2;
  screen_state.lists.current_evaporator = 1;
  On_screen(10207, true);
  // A leftover page number, so that the 0 expected below must come from the call.
  edit_state.scr_hdr.next_page = 77;
  Prepare_case_man_op(0);
  EXPECT_EQ(edit_state.scr_hdr.next_page, 0);
  ASSERT_EQ(bodies.size(), 1u);
  // A read lists bare point ids without values, seven bytes for the points 96 to 102.
  EXPECT_EQ(bodies[0], (std::vector<uint8_t>{96, 97, 98, 99, 100, 101, 102}));
}

TEST_F(NodeScreens, UserDefinedSensorNamesEditTexts) {
  edit_state.cur_dim[DK_SG] = 1;
  edit_state.cur_dim[DK_CT] = 1;
  struct Case {
    int type;
    uint16_t pnum, expect;
    uint8_t token;
  };
  // With name type 2 a field for an alternative name is redirected to the user-defined text, and
  // its token changes from list to string so that it is edited as text. A field that is not a
  // sensor name stays as it is, and so does a name field under type 1.
  const Case cases[] = {
      {2, rfzmx_alt_case_name, rfzmx_ud_case_name, TKN_STRING},
      {2, rfzmx_alt_liq_in_name, rfzmx_ud_liq_in_name, TKN_STRING},
      {2, rfzmx_alt_gas_out_name, rfzmx_ud_gas_out_name, TKN_STRING},
      {2, rfzmx_alt_defr_name, rfzmx_ud_defr_name, TKN_STRING},
      {2, rfzmx_type, rfzmx_type, TKN_LIST},
      {1, rfzmx_alt_case_name, rfzmx_alt_case_name, TKN_LIST},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.pnum);
    Db_raw_put(rfzmx_sensor_name_type, c.type, 1, 1);
    edit_state.n_v = 1;
    // The setup rewrites the field record in place, so each case starts from a fresh one.
    edit_state.v_flds[0] = v_fld{};
    edit_state.v_flds[0].pnum = c.pnum;
    edit_state.v_flds[0].token = TKN_LIST;
    CaseSensorNameSetup(0);
    EXPECT_EQ(edit_state.v_flds[0].pnum, c.expect);
    EXPECT_EQ(edit_state.v_flds[0].token, c.token);
  }
}

// A remote window asks for the node table once per visit; the unit itself
// has it.
TEST_F(NodeScreens, OverviewAsksTheViewedUnitOnce) {
  unit_type = JX;
  On_screen(80227, true);
  Init_IO_Duplicates(0);
  EXPECT_EQ(node_reply_state.mmi_node_request.fc, DB_LOCAL_TO_JX);
  EXPECT_EQ(node_reply_state.mmi_node_request.timeout, 180);
  EXPECT_EQ(node_reply_state.mmi_node_request.pending, NODE_REQ_WAITING);
  // Cleared by hand, so a pending request after the rebuild could only come from the second call.
  node_reply_state.mmi_node_request = {};
  On_screen(80227, false);
  Init_overview(0);
  EXPECT_EQ(node_reply_state.mmi_node_request.pending, 0);
  // The page is newly entered again, so it is the unit type alone that keeps the request from
  // being made.
  unit_type = QX;
  On_screen(80251, true);
  Init_overview(0);
  EXPECT_EQ(node_reply_state.mmi_node_request.pending, 0);
}

}  // namespace
