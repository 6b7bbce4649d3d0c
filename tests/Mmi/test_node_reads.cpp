// The screens' node reads: the request record each routine leaves, the point
// lists of the case-controller and rooftop pages, and when a page asks again.
#include <string>
#include <vector>

#include "Database/dimkinds.h"
#include "Mmi/act/node_requests.h"
#include "Mmi/core/screen_state.h"
#include "Mmi/edit/edit_state.h"
#include "Mmi/mmi_ids.h"
#include "Mmi/objects/moi.h"
#include "devices/node_msg.h"
#include "devices/node_reply.h"
#include "slib/msgbuf.h"
#include "slib/router.h"
#include "tests/Mmi/mmi_env.h"

void Read_setting_data_from_MXA(int);
void Read_defrost_data_from_MXA(int);
void Read_status2_data_from_MXA(int);
void Read_shutdown_data_from_MXA(int);
void Read_cool_status_data_from_RTC(int);
void Read_heat_status_data_from_RTC(int);
void Read_si_status_data_from_RTC(int);
void Read_ro_status_data_from_RTC(int);
void Read_status_data_from_Solvo(int);
void Init_comm_offline(int);

namespace {

struct sent_msg {
  func_code fc;
  uint16_t sndr, rcvr;
  uint8_t trans;
  std::vector<uint8_t> body;
};
std::vector<sent_msg> sent;

class NodeReads : public MmiTest {
 protected:
  void SetUp() override {
    MmiTest::SetUp();
    sent.clear();
    node_msg_capture = [](const msg_buf* m) {
      sent.push_back({m->fc, m->sndr, m->rcvr, m->trans, {m->body, m->body + m->len}});
    };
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
    MmiTest::TearDown();
  }
  // A case controller at node `node` on evaporator row 1 (group 1, circuit 1).
  static void Case_controller(int node) {
    Db_raw_put(rfzmx_addr, 3, 1, 1, 1);           // board point 3
    Db_raw_put(dbsy_octl_zmx_bdpt_num, node, 3);  // at node `node`
    screen_state.lists.evap_list[1] = {2, 1, 1, 1, 0};
    screen_state.lists.evap_num = 2;
    screen_state.lists.current_evaporator = 1;
    edit_state.cur_dim[DK_SG] = 1;
    edit_state.cur_dim[DK_CT] = 1;
  }
  // The air handler's rooftop controller at node 7 with version word v.
  static void Rooftop(int v) {
    edit_state.cur_dim[DK_AH] = 1;
    Db_raw_put(rtc_addr, 5, 1);
    Db_raw_put(dbsy_octl_rt_bdpt_num, 7, 5);  // board point 5 at node 7
    uint8_t rec[22] = {};
    rec[10] = static_cast<uint8_t>(v);
    rec[11] = static_cast<uint8_t>(v >> 8);
    Db_puta(rec, octl_rtc_current_value2, IDX_BPINDEX, 5);
  }
  static void On_screen(int32_t number, bool fresh) {
    edit_state.current_screen = Get_screen_rec(Find_screen_moi(number));
    screen_state.previous_screen = fresh ? nullptr : edit_state.current_screen;
  }
  static std::vector<int> Ids(const sent_msg& m) { return {m.body.begin(), m.body.end()}; }
};

TEST_F(NodeReads, EachRequestLeavesItsRecord) {
  struct Case {
    const char* what;
    void (*run)();
    uint16_t timeout_phrase, error_phrase;
    func_code fc;
    uint16_t sender, timeout, reread;
  };
  const Case cases[] = {
      {"case data",
       [] {
         Case_controller(5);
         const uint8_t ids[] = {20};
         Request_case_data(ids, 1);
       },
       MPH_Operation_Failed_Mirex_time_out, MPH_Operation_Failed_Mirex_input_ETC, FC_ZMX,
       2 * 256 + 5, 35, 0},
      {"node upload",
       [] {
         Rooftop(110);
         const uint8_t ids[] = {71};
         Request_node_upload(PT_RT, ids, 1);
       },
       MPH_Operation_Failed_Time_out, MPH_Operation_Failed_Input_denied, FC_RT, 2 * 256 + 7, 35, 0},
      {"unit list",
       [] {
         const uint8_t ids[] = {0, 1};
         Request_unit_list(ids, 2, 4, 90);
       },
       MPH_Operation_Failed_Velkor_time_ETC, MPH_Operation_Failed_Velkor_inpu_ETC, DB_LOCAL_TO_JX,
       4 * 256 + 200, 90, 0},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    sent.clear();
    c.run();
    const node_request& r = node_reply_state.mmi_node_request;
    EXPECT_EQ(r.timeout_phrase, c.timeout_phrase);
    EXPECT_EQ(r.error_phrase, c.error_phrase);
    EXPECT_EQ(r.success_phrase, FPH_Operation_Successful);
    EXPECT_EQ(r.fc, c.fc);
    EXPECT_EQ(r.receiver, 1 * 256 + 201);
    EXPECT_EQ(r.sender, c.sender);
    EXPECT_EQ(r.timeout, c.timeout);
    EXPECT_EQ(r.reread, c.reread);
    EXPECT_EQ(r.action, NODE_ACTION_STORE);
    EXPECT_EQ(r.pending, NODE_REQ_WAITING);
    if (c.fc == DB_LOCAL_TO_JX) continue;  // the database request is not a node message
    ASSERT_EQ(sent.size(), 1u);
    EXPECT_EQ(sent[0].rcvr, c.sender);
    EXPECT_EQ(sent[0].sndr, 1 * 256 + 201);
    EXPECT_EQ(sent[0].trans, r.trans);
  }
}

// Without a node behind the row, or a type without an address map, nothing is
// sent and the record is left as it was.
TEST_F(NodeReads, NoControllerNoRequest) {
  screen_state.lists.evap_num = 1;
  screen_state.lists.current_evaporator = 5;  // past the list
  const uint8_t ids[] = {20};
  EXPECT_EQ(Request_case_data(ids, 1), 0);
  edit_state.cur_dim[DK_AH] = 1;
  EXPECT_EQ(Request_node_upload(PT_RT, ids, 1), 0);
  EXPECT_EQ(Request_node_upload(PT_RCO, ids, 1), 0);  // a point type that is no node
  Read_status_data_from_Solvo(0);  // the electronic controller has no address map
  EXPECT_TRUE(sent.empty());
  EXPECT_EQ(node_reply_state.mmi_node_request.pending, 0);
}

TEST_F(NodeReads, CaseControllerPagesAskForTheirPoints) {
  Case_controller(5);
  struct Case {
    const char* what;
    void (*enter)(int);
    int32_t screen;
    bool fresh;
    int version, model;
    int count;  // -1: nothing sent
    int first, last;
    uint16_t reread;
  };
  const Case cases[] = {
      {"settings, new page", Read_setting_data_from_MXA, 10204, true, 0, 0, 14, 31, 84, 0},
      {"settings of a model D", Read_setting_data_from_MXA, 10204, true, 0, 1, 15, 31, 221, 0},
      {"settings rebuilt", Read_setting_data_from_MXA, 10204, false, 0, 0, -1, 0, 0, 0},
      {"defrost, old controller", Read_defrost_data_from_MXA, 10223, false, 3, 0, 10, 62, 71, 0},
      {"defrost, version 4", Read_defrost_data_from_MXA, 10223, false, 4, 0, 14, 62, 250, 0},
      {"status 2 of a model D", Read_status2_data_from_MXA, 10203, false, 0, 1, 20, 20, 221, 10},
      {"shutdown", Read_shutdown_data_from_MXA, 10206, false, 0, 0, 4, 106, 109, 0},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    sent.clear();
    node_reply_state.mmi_node_request = {};
    Db_raw_put(octl_mirexd_ver, c.version, 3);
    Db_raw_put(rfzmx_type, c.model, 1, 1);
    On_screen(c.screen, c.fresh);
    c.enter(0);
    if (c.count < 0) {
      EXPECT_TRUE(sent.empty());
      continue;
    }
    ASSERT_EQ(sent.size(), 1u);
    const std::vector<int> ids = Ids(sent[0]);
    ASSERT_EQ(ids.size(), static_cast<size_t>(c.count));
    EXPECT_EQ(ids.front(), c.first);
    EXPECT_EQ(ids.back(), c.last);
    EXPECT_EQ(sent[0].fc, FC_ZMX);
    EXPECT_EQ(node_reply_state.mmi_node_request.reread, c.reread);
  }
}

// Rooftop status pages alternate their main list with a supplementary one
// that depends on the controller's version; older ones get the main list.
TEST_F(NodeReads, RooftopStatusPagesAlternateByVersion) {
  struct Case {
    const char* what;
    void (*enter)(int);
    int version;
    std::vector<int> counts;  // ids sent on three entries in a row
  };
  const Case cases[] = {
      {"cooling, 110", Read_cool_status_data_from_RTC, 110, {21, 21, 21}},
      {"cooling, 116", Read_cool_status_data_from_RTC, 116, {21, 8, 21}},
      {"heating, 116", Read_heat_status_data_from_RTC, 116, {21, 3, 21}},
      {"heating, 117", Read_heat_status_data_from_RTC, 117, {21, 7, 21}},
      {"sensors, 110", Read_si_status_data_from_RTC, 110, {17, 17, 17}},
      {"sensors, 111", Read_si_status_data_from_RTC, 111, {17, 2, 17}},
      {"sensors, 118", Read_si_status_data_from_RTC, 118, {17, 4, 17}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    Rooftop(c.version);
    Db_putval(0, comm_toggle);
    On_screen(20131, false);
    for (size_t i = 0; i < c.counts.size(); i++) {
      sent.clear();
      c.enter(0);
      ASSERT_EQ(sent.size(), 1u) << i;
      // Ids from 254 on take two bytes: count the ids, not the bytes.
      int ids = 0;
      for (size_t b = 0; b < sent[0].body.size(); b++, ids++)
        if (sent[0].body[b] == 254) b++;
      EXPECT_EQ(ids, c.counts[i]) << i;
      EXPECT_EQ(sent[0].fc, FC_RT);
      EXPECT_EQ(sent[0].rcvr, 2 * 256 + 7);
      EXPECT_EQ(node_reply_state.mmi_node_request.reread, 10);
    }
  }
}

TEST_F(NodeReads, SingleListsAndTheElectronicController) {
  Rooftop(120);
  On_screen(20137, true);
  Read_ro_status_data_from_RTC(0);
  ASSERT_EQ(sent.size(), 1u);
  EXPECT_EQ(Ids(sent[0]), (std::vector<int>{71, 115, 116, 117, 118, 119, 120, 121, 122}));
  EXPECT_EQ(node_reply_state.mmi_node_request.reread, 10);
  // Ids of 254 and above go as the escape byte and the rest.
  sent.clear();
  Db_putval(1, comm_toggle);
  Read_heat_status_data_from_RTC(0);
  ASSERT_EQ(sent.size(), 1u);
  EXPECT_EQ(Ids(sent[0]),
            (std::vector<int>{254, 29, 254, 30, 254, 31, 254, 63, 254, 64, 254, 65, 254, 69}));
}

// The status screen's build clears the version texts when asked and drops a
// pending operation it does not start.
TEST_F(NodeReads, StatusScreenClearsVersionsAndPendingOperations) {
  On_screen(80250, true);
  Db_puts("V2.04", octl_mirex_rtc_version, 3);
  screen_state.mirex_rtc_version_clear = 1;
  screen_state.multi_node_init = 7;
  Init_comm_offline(0);
  char text[32] = "x";
  Db_gets(text, octl_mirex_rtc_version, 3);
  EXPECT_STREQ(text, "");
  EXPECT_EQ(screen_state.mirex_rtc_version_clear, 0);
  EXPECT_EQ(screen_state.multi_node_init, 255);
  // Without the flag the texts stay.
  Db_puts("V2.04", octl_mirex_rtc_version, 3);
  Init_comm_offline(0);
  Db_gets(text, octl_mirex_rtc_version, 3);
  EXPECT_STREQ(text, "V2.04");
}

}  // namespace
