// Node initialisation sequences over point lists: rooftop controllers by
// version, the refusal of variable outputs, sequences over all units, offline
// units, failed steps, and energy meters.
#include "../Database/image_fixture.h"

#include <set>
#include <string>
#include <vector>

#include "Database/dimkinds.h"
#include "Database/engine/bp_addr.h"
#include "devices/node_commands.h"
#include "devices/node_init.h"
#include "devices/node_msg.h"
#include "devices/node_reply.h"
#include "devices/octl_types.h"
#include "slib/datetime.h"
#include "slib/msgbuf.h"
#include "slib/phrase.h"
#include "slib/router.h"

namespace {

// Filled by the hooks that SetUp installs. They live at namespace scope because those hooks are
// lambdas without captures, and they outlast a test, so SetUp empties them.
std::vector<msg_buf> sent;
std::vector<std::string> lines, boxes, audits;

// Plays the screen and the nodes around the initialisation code: messages are captured, texts
// collected, and a test moves the sequence on by changing the pending state and calling
// Init_octl_node again.
class NodeInit : public ImageTest {
 protected:
  void SetUp() override {
    ImageTest::SetUp();
    Tasking_reset();
    sent.clear(), lines.clear(), boxes.clear(), audits.clear();
    // Stores a copy of the message, since the tests look at it long after the send.
    node_msg_capture = [](const msg_buf* m) { sent.push_back(*m); };
    // Clears the whole link first, so hooks that a test does not set hold no leftover from an
    // earlier one.
    node_init_link = {};
    node_init_link.msg_line = [](const char* t) { lines.emplace_back(t); };
    node_init_link.msg_box = [](const char* t) { boxes.emplace_back(t); };
    node_init_link.audit = [](const char* w, const char* l) {
      audits.push_back(std::string(w) + "|" + l);
    };
    node_init_link.ph_failed = 1, node_init_link.ph_success = 2;
    node_init_state.node_init_flag = INIT_FLAG_ONE;
    node_reply_state.mmi_node_request = {};
    this_unit_addr = this_QX_addr = 1;
  }
  // The hooks and the request state are global and would otherwise stay in force for whatever test
  // runs next.
  void TearDown() override {
    node_msg_capture = nullptr;
    node_init_link = {};
    node_reply_state.mmi_node_request = {};
    Tasking_reset();
    ImageTest::TearDown();
  }
  // Rooftop unit u on board point u + 10 at node address u + 10, online.
  static int Rt_unit(int u, int version, bool online = true) {
    // Unit 1 gets board point 11 and node address 11. As the two numbers are equal, a mix-up of
    // point and address would not show in these tests.
    const int bp = u + 10, node = u + 10;
    Db_raw_put(rtc_addr, bp, u);
    Db_raw_put(dbsy_octl_rt_bdpt_num, node, bp);
    Db_raw_put(dbsy_node_status, online ? 1 : 0, Pt_row(PT_RT) + 1, node);
    const parm_def* d = Db_parm_def(octl_rtc_current_value2);
    const uint16_t v = static_cast<uint16_t>(version);
    // The version is a 16-bit value at byte 10 of the board point's record. memcpy puts it there
    // whatever the alignment.
    memcpy(Db_elem_ptr(d, Db_elem_of(d, bp)) + 10, &v, 2);
    Db_raw_put(octl_rtc_ah_num, u, bp);
    // 7 is neither 0 (failed) nor 1 (done), so a unit that no sequence touched can be told from
    // both.
    Db_raw_put(octl_init_status, 7, bp);
    return bp;
  }
  // The node answers every step well, as the screen task passes it on, until
  // the sequence ends (a step is not answered twice).
  static void Answer_all(point_type t, int n, int limit = 2000) {
    // The loop ends as soon as no answer is awaited. The limit keeps a sequence that never
    // finishes from hanging the test.
    for (int i = 0; i < limit && node_reply_state.mmi_node_request.pending == NODE_REQ_WAITING;
         ++i) {
      node_reply_state.mmi_node_request.pending = NODE_REQ_PROCESSING;
      Init_octl_node(t, t == PT_RT ? INIT_REPEAT : n);
      // In a run over all units, a finished unit leaves no request pending, which would end the
      // loop. Asking for the next node puts the following unit's first message out, and the loop
      // goes on with it.
      if (t == PT_RT && node_init_state.node_init_flag == INIT_FLAG_ALL &&
          node_reply_state.mmi_node_request.pending == NODE_REQ_NONE)
        Init_octl_node(t, INIT_NEXT_NODE);
    }
  }
  // Walks the entries as id, then value, with the value's size looked up by id. Ids from 254 on
  // take two bytes: 254 followed by 46 is id 300. A wrong size would shift every later id, so the
  // lists also check the layout.
  static std::vector<int> Ids(const msg_buf& m) {
    std::vector<int> ids;
    for (int p = 0; p < m.len;) {
      int id = m.body[p++];
      if (id == 254) id += m.body[p++];
      ids.push_back(id);
      p += Get_octl_point_size(PT_RT, id);
    }
    return ids;
  }
  // The node address is the low byte of the receiver. A set counts a unit once however many steps
  // it took.
  static std::set<int> Nodes() {
    std::set<int> n;
    for (const msg_buf& m : sent) n.insert(m.rcvr & 0xFF);
    return n;
  }
  static int32_t Now() { return static_cast<int32_t>(Secs_of_date(nullptr)); }
};

TEST_F(NodeInit, RooftopStepsFollowTheVersion) {
  const struct {
    int version, list_steps;
  } rows[] = {{0, 20}, {111, 26}, {116, 28}, {117, 30}, {118, 35}};
  // Rt_unit puts the status back to 7 in each pass, so a 1 at the end was set by this version's
  // own sequence.
  for (const auto& r : rows) {
    sent.clear(), audits.clear();
    const int bp = Rt_unit(1, r.version);
    Db_puts("Roof A", hvac_unit_name, 1);
    // This call sends the first message itself; Answer_all then draws out the rest, one per
    // answer.
    Init_octl_node(PT_RT, 1);
    Answer_all(PT_RT, 1);
    // The extra message is the closing one, which carries id 163 alone. Version 0 thus gives 20 +
    // 1 = 21 messages.
    ASSERT_EQ(static_cast<int>(sent.size()), r.list_steps + 1) << r.version;
    EXPECT_EQ(Ids(sent[0]), (std::vector<int>{46, 48, 50}));
    EXPECT_EQ(Ids(sent[2]), (std::vector<int>{58, 60, 0, 193, 209, 227}));
    EXPECT_EQ(Ids(sent.back()), (std::vector<int>{163})) << r.version;
    EXPECT_EQ(sent[0].fc, FC_RT);
    EXPECT_EQ(sent[0].rcvr, 1 * 256 + 11);
    EXPECT_EQ(sent[0].sndr, 1 * 256 + 201);
    EXPECT_EQ(Db_getval(octl_init_status, IDX_BPINDEX, bp), 1) << r.version;
    // The stamp is taken while the sequence runs and may be slightly older than Now(), hence the
    // margin of 2 seconds.
    EXPECT_NEAR(Db_getval(octl_init_time, IDX_BPINDEX, bp), Now(), 2);
    EXPECT_EQ(audits, (std::vector<std::string>{"Initialize RTC|Addr:11 Roof A"}));
  }
  ASSERT_FALSE(lines.empty());
  EXPECT_EQ(lines.back(), Get_phrase(2));  // the success phrase
}

TEST_F(NodeInit, OldRooftopWithVariableOutputsIsRefusedBeforeAnyMessage) {
  // The limit lies between 110 and 111. Below it, fan type 2 or damper control 1 is enough for a
  // refusal, while fan type 1 passes. At 111 both settings together are accepted.
  const struct {
    int version, fan, damper;
    bool refused;
  } rows[] = {{110, 2, 0, true}, {110, 0, 1, true}, {110, 1, 0, false}, {111, 2, 1, false}};
  for (const auto& r : rows) {
    sent.clear(), boxes.clear();
    // An accepted row leaves its first message unanswered, so the waiting request must be cleared
    // before the next row.
    node_reply_state.mmi_node_request = {};
    const int bp = Rt_unit(1, r.version);
    Db_raw_put(hvfn_fan_type, r.fan, 1);
    Db_raw_put(rtc_damper_ctrl_by, r.damper, 1);
    Init_octl_node(PT_RT, 1);
    EXPECT_EQ(sent.empty(), r.refused) << r.version << " " << r.fan << " " << r.damper;
    if (r.refused) {
      EXPECT_EQ(boxes, (std::vector<std::string>{"This RTC does not have\nvariable outputs."}));
      // A refusal also marks the unit as failed, turning the 7 from Rt_unit into 0, and leaves
      // nothing waiting for an answer.
      EXPECT_EQ(Db_getval(octl_init_status, IDX_BPINDEX, bp), 0);
      EXPECT_EQ(node_reply_state.mmi_node_request.pending, NODE_REQ_NONE);
    }
  }
}

TEST_F(NodeInit, AllUnitsWalkTheirRangeAndSkipOfflineUnits) {
  for (int u = 1; u <= 6; ++u) Rt_unit(u, 0, u != 4);
  Db_raw_put(hvac_num_of_ahu, 6);
  // Units 3 to 5 are asked for and 4 is offline, so only nodes 13 and 15 may get messages.
  Db_raw_put(octl_init_start, 3);
  Db_raw_put(octl_init_stop, 5);
  Init_octl_node(PT_RT, INIT_ALL_NODES);
  Answer_all(PT_RT, 0);
  EXPECT_EQ(Nodes(), (std::set<int>{13, 15}));
  // Two units of version 0 with 21 messages each; the offline one adds none.
  EXPECT_EQ(sent.size(), 2u * 21);
  EXPECT_EQ(Db_getval(octl_init_status, IDX_BPINDEX, 13), 1);
  EXPECT_EQ(Db_getval(octl_init_status, IDX_BPINDEX, 14), 0);  // offline: marked failed
  EXPECT_NEAR(Db_getval(octl_init_time, IDX_BPINDEX, 14), Now(), 2);
  EXPECT_EQ(Db_getval(octl_init_status, IDX_BPINDEX, 15), 1);
  // Units outside the range keep their 7, so the run neither wrote to them nor marked them.
  for (int bp : {11, 12, 16}) EXPECT_EQ(Db_getval(octl_init_status, IDX_BPINDEX, bp), 7) << bp;
  EXPECT_EQ(node_init_state.node_init_flag, INIT_FLAG_ONE);
}

TEST_F(NodeInit, AFailedStepMarksTheNodeAndTheNextUnitStartsAtOnce) {
  for (int u = 1; u <= 3; ++u) Rt_unit(u, 0);
  Db_raw_put(octl_init_start, 1);
  Db_raw_put(octl_init_stop, 3);
  Init_octl_node(PT_RT, INIT_ALL_NODES);
  // Stands for an answer that has arrived and is being handled, the state from which the sequence
  // takes its next step.
  node_reply_state.mmi_node_request.pending = NODE_REQ_PROCESSING;
  Init_octl_node(PT_RT, INIT_REPEAT);  // step 1 of unit 1 is out
  ASSERT_EQ(sent.size(), 2u);
  Init_node_failed(PT_RT);  // its answer was an error
  EXPECT_EQ(Db_getval(octl_init_status, IDX_BPINDEX, 11), 0);
  // The third message comes from Init_node_failed itself: unit 2 begins with its first step
  // without any further call, and its answer is awaited.
  ASSERT_EQ(sent.size(), 3u);
  EXPECT_EQ(sent[2].rcvr & 0xFF, 12);
  EXPECT_EQ(Ids(sent[2]), (std::vector<int>{46, 48, 50}));
  EXPECT_EQ(node_reply_state.mmi_node_request.pending, NODE_REQ_WAITING);

  // Alone, a failure ends the sequence.
  sent.clear();
  Init_octl_node(PT_RT, 3);
  Init_node_failed(PT_RT);
  EXPECT_EQ(Db_getval(octl_init_status, IDX_BPINDEX, 13), 0);
  // The single message is the first step; the failure adds no other.
  EXPECT_EQ(sent.size(), 1u);
  EXPECT_EQ(node_reply_state.mmi_node_request.pending, NODE_REQ_NONE);
}

TEST_F(NodeInit, EnergyMeterTakesOneStep) {
  // Meter 2 is tied to board point 30, and that point to node address 40. The message must go to
  // the address at the end of this chain.
  Db_raw_put(emon_addr, 30, 2);
  Db_raw_put(bptype_defs[Pt_row(PT_EM)].pnum[0], 40, 30);
  Db_raw_put(emon_num_of_ct_sets, 2, 2);
  Init_octl_node(PT_EM, 2);
  ASSERT_EQ(sent.size(), 1u);
  EXPECT_EQ(sent[0].fc, FC_EM);
  EXPECT_EQ(sent[0].rcvr & 0xFF, 40);
  ASSERT_GE(sent[0].len, 2);
  EXPECT_EQ(sent[0].body[0], 0);
  EXPECT_EQ(sent[0].body[1], 2);
  // One answer completes the sequence: no second message follows and the status becomes 1.
  Answer_all(PT_EM, 2);
  EXPECT_EQ(sent.size(), 1u);
  EXPECT_EQ(Db_getval(octl_init_status, IDX_BPINDEX, 30), 1);

  // A meter without address is not written to.
  sent.clear();
  node_reply_state.mmi_node_request = {};
  Init_octl_node(PT_EM, 3);
  EXPECT_TRUE(sent.empty());
  // No request may stay pending here, because no answer could ever clear it.
  EXPECT_EQ(node_reply_state.mmi_node_request.pending, NODE_REQ_NONE);
}

TEST_F(NodeInit, NodeCommandsAndTheirRequests) {
  // Static, so that the hook below can store to it without a capture.
  static int reread = 0;
  // The commands ask this hook which item is selected. With 4 for DK_AH, the CR request finds
  // board point 50 through hvcr_addr and from there node address 21.
  node_init_link.context = [](int kind) { return kind == DK_AH ? 4 : kind == DK_SG ? 2 : 3; };
  node_init_link.reread = [](int s) { reread = s; };
  Db_raw_put(rfsv_addr, 9);
  Db_raw_put(hvcr_addr, 50, 4);
  Db_raw_put(bptype_defs[Pt_row(PT_CR)].pnum[0], 21, 50);
  // Some commands only send, while others also arm a request that waits for the answer. The table
  // states both, so a command that wrongly starts or stops waiting fails its row.
  const struct {
    const char* what;
    void (*send)();
    func_code fc;
    int request, node, subaddr;
    std::vector<uint8_t> body;
    node_request armed;  // FC_NONE: not armed
  } rows[] = {
      {"SV wink", Send_sv_wink, FC_SV, 3, 9, 0, {}, {0, 0, 0, FC_SV, 0, 0, 0, 35, 0, 3, 1, PT_SV}},
      {"DM wink", Send_dm_wink, FC_DM, 3, 1, 255, {}, {}},
      {"cold reset",
       [] { Send_rivo_node_command(2, 17); },
       FC_IO_MODULE_COMMAND,
       3,
       17,
       0,
       {2},
       {}},
      {"CR request",
       [] { Send_cr_request(5, 3); },
       FC_CR,
       0,
       21,
       0,
       {5},
       {0, 0, 0, FC_CR, 0, 0, 0, 35, 10, 3, 0, PT_CR}},
  };
  for (const auto& r : rows) {
    sent.clear();
    // Without this, the request armed by the SV row would still stand when the DM row expects
    // none.
    node_reply_state.mmi_node_request = {};
    r.send();
    ASSERT_EQ(sent.size(), 1u) << r.what;
    const msg_buf& m = sent[0];
    EXPECT_EQ(m.fc, r.fc) << r.what;
    EXPECT_EQ(m.cmdret, r.request) << r.what;
    EXPECT_EQ(m.rcvr, 256 + r.node) << r.what;
    EXPECT_EQ(m.sndr, 256 + 201) << r.what;
    EXPECT_EQ(m.subaddr, r.subaddr) << r.what;
    EXPECT_EQ(std::vector<uint8_t>(m.body, m.body + m.len), r.body) << r.what;
    const node_request& q = node_reply_state.mmi_node_request;
    EXPECT_EQ(q.fc, r.armed.fc) << r.what;
    if (r.armed.fc == FC_NONE) continue;
    // Transaction and sender are compared with the message just sent, not with the table, because
    // an answer is matched to its request by them.
    EXPECT_EQ(q.trans, m.trans) << r.what;
    EXPECT_EQ(q.sender, 256 + r.node) << r.what;
    EXPECT_EQ(q.timeout, r.armed.timeout) << r.what;
    EXPECT_EQ(q.reread, r.armed.reread) << r.what;
    EXPECT_EQ(q.action, r.armed.action) << r.what;
    EXPECT_EQ(q.pending, r.armed.pending) << r.what;
    EXPECT_EQ(q.operation, r.armed.operation) << r.what;
  }
  EXPECT_EQ(reread, 10);

  // A rooftop unit without node address gets no request.
  sent.clear();
  // Address 0 stands for no address.
  Db_raw_put(bptype_defs[Pt_row(PT_CR)].pnum[0], 0, 50);
  Send_cr_request(5, 3);
  EXPECT_TRUE(sent.empty());
}

TEST_F(NodeInit, SvSettingsNotInTheDictionaryAreNotSentAsDone) {
  // Starts as if an answer were being handled, so that the NONE below shows the failure released
  // the request.
  node_reply_state.mmi_node_request.pending = NODE_REQ_PROCESSING;
  Init_octl_node(PT_SV, 0);
  EXPECT_TRUE(sent.empty());
  EXPECT_EQ(node_reply_state.mmi_node_request.pending, NODE_REQ_NONE);
  // The failure phrase must be the only line: a success phrase next to it would report settings
  // that never went out.
  EXPECT_EQ(lines, (std::vector<std::string>{Get_phrase(1)}));  // the failure phrase
  EXPECT_NE(Log_capture_take().find("parameter 9500 is not defined"), std::string::npos);
}

// Sets the selection to suction group 1, circuit 2. Controller() enters its data under the same
// pair.
class ZmxInit : public NodeInit {
 protected:
  void SetUp() override {
    NodeInit::SetUp();
    node_init_link.context = [](int kind) { return kind == DK_SG ? 1 : kind == DK_CT ? 2 : 1; };
    Db_raw_put(rfzmx_type, 1, 1, 2);
  }
  // Controller k (1..) of circuit 1-2 on board point 20 + k at address 30 + k.
  static void Controller(int k, int version, const char* tag = "SG01CT02") {
    const int bp = 20 + k;
    Db_raw_put(rfzmx_addr, bp, 1, 2, k);
    // Address and tag belong to the board point, not to the circuit: controller 1 is point 21 at
    // address 31.
    Db_raw_put(bptype_defs[Pt_row(PT_ZMX)].pnum[0], 30 + k, bp);
    const parm_def* d = Db_parm_def(bptype_defs[Pt_row(PT_ZMX)].pnum[1]);
    char* t = reinterpret_cast<char*>(Db_elem_ptr(d, Db_elem_of(d, bp)));
    // Builds texts such as "SG01CT02-1", cut to the element's size so that the neighbouring
    // element stays intact.
    snprintf(t, d->esize, "%s-%d", tag, k);
    Db_raw_put(octl_mirexd_ver, version, bp);
    Db_raw_put(octl_group_id, 5, bp);
    Db_raw_put(octl_init_status, 7, bp);
  }
  // Unlike Ids, this takes each id as a single byte, with no escape.
  static std::vector<int> Zmx_ids(const msg_buf& m) {
    std::vector<int> ids;
    for (int p = 0; p < m.len; p += 1 + Get_octl_point_size(PT_ZMX, m.body[p]))
      ids.push_back(m.body[p]);
    return ids;
  }
  // One answer per round is enough, also after a step that went to several controllers.
  static void Answer_zmx() {
    for (int i = 0; i < 100 && node_reply_state.mmi_node_request.pending == NODE_REQ_WAITING; ++i) {
      node_reply_state.mmi_node_request.pending = NODE_REQ_PROCESSING;
      Init_octl_node(PT_ZMX, 0);
    }
  }
};

TEST_F(ZmxInit, MixedVersionsGetStepZeroEachAndStepOneAsAGroupWrite) {
  Controller(1, 0);
  Controller(2, 2);
  Controller(3, 4);
  // This controller is entered in the list of circuit 1-2 like the others, so its tag alone keeps
  // it out of the sequence.
  Controller(4, 4, "SG01CT03");  // another circuit
  Init_octl_node(PT_ZMX, 0);
  // Three copies of step 0, one per controller, and then step 1 once for the group, all before any
  // answer.
  ASSERT_EQ(sent.size(), 4u);
  for (int k = 0; k < 3; ++k) {
    EXPECT_EQ(sent[k].rcvr & 0xFF, 31 + k);
    EXPECT_EQ(sent[k].subaddr, 0) << k;
    EXPECT_EQ(Zmx_ids(sent[k])[0], k == 0 ? 49 : 214) << k;  // row B for version 0, else C
  }
  // A group write carries the group id 5 as subaddress and goes out once, to the first
  // controller's address 31.
  EXPECT_EQ(sent[3].subaddr, 5);  // the group
  EXPECT_EQ(sent[3].rcvr & 0xFF, 31);
  EXPECT_EQ(Zmx_ids(sent[3]), (std::vector<int>{35, 36, 37, 33, 34, 45}));
  EXPECT_EQ(boxes,
            (std::vector<std::string>{"This circuit contains mixed\nMirexD software versions"}));
  Answer_zmx();
  // Steps 2..6 to the group, step 7 to each controller, 8..11 to the group.
  ASSERT_EQ(sent.size(), 4u + 5 + 3 + 4);
  for (int k = 0; k < 3; ++k) {
    // Step 7 begins after the 4 opening messages and the 5 of steps 2 to 6, at index 9.
    const msg_buf& m = sent[9 + k];
    EXPECT_EQ(m.subaddr, 0);
    const std::vector<int> ids = Zmx_ids(m);
    EXPECT_EQ(ids[0], k == 2 ? 177 : 83) << k;  // row D from version 4 on, else row 6
    if (k == 2) {
      // The value after the id is low byte first: 1 and 1 give 257.
      EXPECT_EQ(m.body[1] | m.body[2] << 8, 1 * 256 + 1);  // suction group 1, unit 1
    }
  }
  for (int bp : {21, 22, 23}) EXPECT_EQ(Db_getval(octl_init_status, IDX_BPINDEX, bp), 1) << bp;
  EXPECT_EQ(Db_getval(octl_init_status, IDX_BPINDEX, 24), 7);
}

TEST_F(ZmxInit, SchedulesBeyondTheCountAreZeroAndAlarmDelaysInSeconds) {
  Controller(1, 4);
  Db_raw_put(rfzmx_lite_num_of_scheds, 5, 1, 2);
  Db_raw_put(rfzmx_lite_sched_ontime, 200);
  Db_raw_put(alma_lo_case_temp, 4, 21);
  Db_raw_put(alma_hi_case_temp, 0xFFFF, 21);
  Db_raw_put(acfg_time_count, 3, 5);
  Db_raw_put(acfg_time_unit, 2, 5);
  Init_octl_node(PT_ZMX, 0);
  Answer_zmx();
  // With a single controller each step is one message, so the index in sent equals the step
  // number, 0 to 11.
  ASSERT_EQ(sent.size(), 12u);
  const msg_buf &s8 = sent[8], &s9 = sent[9], &s10 = sent[10], &s11 = sent[11];
  EXPECT_EQ(Zmx_ids(s8), (std::vector<int>{72, 73, 74}));
  EXPECT_EQ(Zmx_ids(s9), (std::vector<int>{75, 76, 77}));
  EXPECT_EQ(Zmx_ids(s10), (std::vector<int>{78, 79}));
  EXPECT_EQ(s8.body[1], 200);                                   // schedule 1 on-time
  // Each schedule takes 7 bytes, its id and 6 of data. The second entry of this message, schedule
  // 5, thus has its id at 7 and its on-time at 8.
  EXPECT_EQ(s9.body[8], 200);                                   // schedule 5
  // Schedule 6 is one past the count of 5. It is still sent, with id 77 at byte 14 and zeros in
  // bytes 15 to 20, which overwrites whatever the controller held.
  for (int i = 15; i < 21; ++i) EXPECT_EQ(s9.body[i], 0) << i;  // schedule 6
  // Bytes 0 and 7 are the ids 78 and 79; everything else in these two schedules must be zero.
  for (int i = 0; i < s10.len; ++i)
    if (i != 0 && i != 7) {
      EXPECT_EQ(s10.body[i], 0) << i;
    }
  EXPECT_EQ(Zmx_ids(s11), (std::vector<int>{41, 44, 39}));
  // A count of 3 becomes 3 * 60 = 180 seconds, low byte first.
  EXPECT_EQ(s11.body[6] | s11.body[7] << 8, 180);  // 3 with time unit 2
  EXPECT_EQ(s11.body[9], 1);
  EXPECT_EQ(Db_getval(octl_init_status, IDX_BPINDEX, 21), 1);
}

}  // namespace
