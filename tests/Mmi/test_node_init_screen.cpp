// The screen task drives a node initialisation from the node's answers: a
// good answer sends the next step, an error answer or a time-out marks the
// node failed.
#include <vector>

#include "Database/db_runtime.h"
#include "Database/dimkinds.h"
#include "Mmi/cur_dim.h"
#include "Mmi/node_init_screen.h"
#include "devices/node_init.h"
#include "devices/node_msg.h"
#include "devices/octl_types.h"
#include "slib/msgbuf.h"
#include "slib/phrase.h"
#include "slib/router.h"
#include "tests/Mmi/mmi_env.h"

namespace {

std::vector<msg_buf> sent;

class NodeInitScreen : public MmiTest {
 protected:
  void SetUp() override {
    MmiTest::SetUp();
    mmi_timer_normal_id = 140;  // a timer id for the tick messages (no timer runs)
    saved_role_ = mmi_task_link.is_role_unit;
    mmi_task_link.is_role_unit = [] { return false; };  // no wait before a reply is handled
    Node_init_screen_install();
    sent.clear();
    node_msg_capture = [](const msg_buf* m) { sent.push_back(*m); };
    this_unit_addr = this_QX_addr = 1;
    node_init_flag = INIT_FLAG_ONE;
    // Rooftop unit 1 at node 11 on board point 11, online, version 0.
    Db_raw_put(rtc_addr, 11, 1);
    Db_raw_put(dbsy_octl_rt_bdpt_num, 11, 11);
    Db_raw_put(dbsy_node_status, 1, NODE_TYPE_RT + 1, 11);
    Db_raw_put(octl_init_status, 7, 11);
  }
  void TearDown() override {
    node_msg_capture = nullptr;
    node_init_link = {};
    mmi_task_link.is_role_unit = saved_role_;
  }
  static void Send(msg_buf* m) { Mmi_task(m); }
  // The node's answer to the last step sent, with answer code rc.
  static void Answer(int rc) {
    ASSERT_FALSE(sent.empty());
    const msg_buf s = sent.back();
    msg_buf* m = nullptr;
    ASSERT_TRUE(Get_buffer(POOL_KEY, &m));
    std::memset(m, 0, sizeof *m);
    m->kind = MSG_DATA;
    m->fc = s.fc;
    m->sndr = s.rcvr;
    m->rcvr = s.sndr;
    m->trans = s.trans;
    m->cmdret = static_cast<uint8_t>(rc);
    Mmi_task(m);
  }
  static void Tick() {
    msg_buf* m = nullptr;
    ASSERT_TRUE(Get_buffer(POOL_KEY, &m));
    std::memset(m, 0, sizeof *m);
    m->kind = MSG_TIMER;
    m->fc = static_cast<uint16_t>(mmi_timer_normal_id);
    Mmi_task(m);
  }
  static int Status() { return Db_raw_get(octl_init_status, 11); }
  bool (*saved_role_)() = nullptr;
};

TEST_F(NodeInitScreen, EachGoodAnswerSendsTheNextStepUntilTheNodeIsMarked) {
  Init_octl_node(NODE_TYPE_RT, 1);
  for (int i = 0; i < 40 && mmi_node_request.pending == NODE_REQ_WAITING; ++i) Answer(32);
  EXPECT_EQ(sent.size(), 21u);
  EXPECT_EQ(Status(), 1);
  EXPECT_EQ(std::string(msg_line.text).rfind(Get_phrase(FPH_Operation_Successful), 0), 0u)
      << msg_line.text;
}

TEST_F(NodeInitScreen, AnErrorAnswerOrATimeOutMarksTheNodeFailed) {
  for (bool timeout : {false, true}) {
    sent.clear();
    Db_raw_put(octl_init_status, 7, 11);
    mmi_node_request = {};
    Init_octl_node(NODE_TYPE_RT, 1);
    Answer(32);
    ASSERT_EQ(sent.size(), 2u);
    if (timeout)
      for (int s = 0; s < 35; ++s) Tick();
    else Answer(6);
    EXPECT_EQ(Status(), 0) << timeout;
    EXPECT_EQ(mmi_node_request.pending, NODE_REQ_NONE) << timeout;
    EXPECT_EQ(sent.size(), 2u) << timeout;
  }
}

TEST_F(NodeInitScreen, ACtSequenceRunsOnItsAnswersAsWritesOrReads) {
  // Unit 3's CT controller at node 23 on board point 50.
  Db_raw_put(hvac_ct_addr, 50, 3);
  Db_raw_put(bptype_defs[NODE_TYPE_CT].pnum[0], 23, 50);
  Db_rebuild_bp_alloc();
  cur_dim[DK_AH] = 3;
  const struct {
    int mode, status;
    uint8_t request;
  } rows[] = {{5, 1, CMD_WRITE}, {1, 7, CMD_READ}};
  for (const auto& r : rows) {
    sent.clear();
    Db_raw_put(octl_init_status, 7, 50);
    mmi_node_request = {};
    Init_ct_node(r.mode);
    for (int i = 0; i < 20 && mmi_node_request.pending == NODE_REQ_WAITING; ++i) Answer(32);
    EXPECT_EQ(sent.size(), 13u) << r.mode;
    for (const msg_buf& m : sent) EXPECT_EQ(m.cmdret, r.request) << r.mode;
    EXPECT_EQ(Db_raw_get(octl_init_status, 50), r.status) << r.mode;
    EXPECT_EQ(mmi_node_request.pending, NODE_REQ_NONE) << r.mode;
  }
}

}  // namespace
