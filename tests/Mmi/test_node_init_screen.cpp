// The screen task drives a node initialisation from the node's answers: a
// good answer sends the next step, an error answer or a time-out marks the
// node failed.
#include <cstring>
#include <string>
#include <vector>

#include "Database/dimkinds.h"
#include "Database/engine/db_runtime.h"
#include "Database/engine/index_codes.h"
#include "Database/pnums.h"
#include "Mmi/core/cur_dim.h"
#include "Mmi/core/keys.h"
#include "Mmi/core/node_init_screen.h"
#include "Mmi/core/screen_state.h"
#include "Mmi/edit/edit_state.h"
#include "Mmi/edit/key_codes.h"
#include "Mmi/edit/msgbox.h"
#include "devices/device_slot.h"
#include "devices/gn_device.h"
#include "devices/node_init.h"
#include "devices/node_msg.h"
#include "devices/octl_types.h"
#include "slib/msgbuf.h"
#include "slib/node_msgs.h"
#include "slib/phrase.h"
#include "slib/router.h"
#include "tests/Mmi/mmi_env.h"

namespace {

std::vector<msg_buf> sent;

class NodeInitScreen : public MmiTest {
 protected:
  void SetUp() override {
    MmiTest::SetUp();
    screen_state.mmi_timer_normal_id = 140;  // a timer id for the tick messages (no timer runs)
    saved_role_ = mmi_task_link.is_role_unit;
    mmi_task_link.is_role_unit = [] { return false; };  // no wait before a reply is handled
    Node_init_screen_install();
    sent.clear();
    node_msg_capture = [](const msg_buf* m) { sent.push_back(*m); };
    this_unit_addr = this_QX_addr = 1;
    node_init_state.node_init_flag = INIT_FLAG_ONE;
    // Rooftop unit 1 at node 11 on board point 11, online, version 0.
    Db_raw_put(rtc_addr, 11, 1);
    Db_raw_put(dbsy_octl_rt_bdpt_num, 11, 11);
    Db_raw_put(dbsy_node_status, 1, Pt_row(PT_RT) + 1, 11);
    Db_raw_put(octl_init_status, 7, 11);
  }
  void TearDown() override {
    node_msg_capture = nullptr;
    node_init_link = {};
    mmi_task_link.is_role_unit = saved_role_;
  }
  static void Send(msg_buf* m) { Mmi_task(m); }
  // The node's answer to the last step sent, with answer code rc; with echo
  // it carries the body it was sent (a node holding what the unit holds).
  static void Answer(int rc, bool echo = false) {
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
    if (echo) {
      m->len = s.len;
      std::memcpy(m->body, s.body, s.len);
    }
    Mmi_task(m);
  }
  static void Tick() {
    msg_buf* m = nullptr;
    ASSERT_TRUE(Get_buffer(POOL_KEY, &m));
    std::memset(m, 0, sizeof *m);
    m->kind = MSG_TIMER;
    m->timer = static_cast<uint16_t>(screen_state.mmi_timer_normal_id);
    Mmi_task(m);
  }
  static int Status() { return Db_raw_get(octl_init_status, 11); }
  bool (*saved_role_)() = nullptr;
};

TEST_F(NodeInitScreen, EachGoodAnswerSendsTheNextStepUntilTheNodeIsMarked) {
  Init_octl_node(PT_RT, 1);
  for (int i = 0; i < 40 && node_reply_state.mmi_node_request.pending == NODE_REQ_WAITING; ++i)
    Answer(32);
  EXPECT_EQ(sent.size(), 21u);
  EXPECT_EQ(Status(), 1);
  EXPECT_EQ(std::string(edit_state.msg_line.text).rfind(Get_phrase(FPH_Operation_Successful), 0),
            0u)
      << edit_state.msg_line.text;
}

TEST_F(NodeInitScreen, AnErrorAnswerOrATimeOutMarksTheNodeFailed) {
  for (bool timeout : {false, true}) {
    sent.clear();
    Db_raw_put(octl_init_status, 7, 11);
    node_reply_state.mmi_node_request = {};
    Init_octl_node(PT_RT, 1);
    Answer(32);
    ASSERT_EQ(sent.size(), 2u);
    if (timeout)
      for (int s = 0; s < 35; ++s) Tick();
    else Answer(6);
    EXPECT_EQ(Status(), 0) << timeout;
    EXPECT_EQ(node_reply_state.mmi_node_request.pending, NODE_REQ_NONE) << timeout;
    EXPECT_EQ(sent.size(), 2u) << timeout;
  }
}

TEST_F(NodeInitScreen, ACtSequenceRunsOnItsAnswersAsWritesOrReads) {
  // Unit 3's CT controller at node 23 on board point 50.
  Db_raw_put(hvac_ct_addr, 50, 3);
  Db_raw_put(bptype_defs[Pt_row(PT_CT)].pnum[0], 23, 50);
  Db_rebuild_bp_alloc();
  edit_state.cur_dim[DK_AH] = 3;
  // An upload's answers carry the messages asked for; one that carries
  // nothing ends it.
  const struct {
    int mode;
    bool echo;
    size_t steps;
    int status;
    uint8_t request;
  } rows[] = {{5, false, 13, 1, CMD_WRITE}, {1, true, 13, 1, CMD_READ}, {1, false, 1, 0, CMD_READ}};
  for (const auto& r : rows) {
    sent.clear();
    Db_raw_put(octl_init_status, 7, 50);
    node_reply_state.mmi_node_request = {};
    Init_ct_node(r.mode);
    for (int i = 0; i < 20 && node_reply_state.mmi_node_request.pending == NODE_REQ_WAITING; ++i)
      Answer(32, r.echo);
    EXPECT_EQ(sent.size(), r.steps) << r.mode;
    for (const msg_buf& m : sent) EXPECT_EQ(m.cmdret, r.request) << r.mode;
    EXPECT_EQ(Db_raw_get(octl_init_status, 50), r.status) << r.mode;
    EXPECT_EQ(node_reply_state.mmi_node_request.pending, NODE_REQ_NONE) << r.mode;
  }
}

// A case controller at node 5 on board point 2, tagged as the start-up tags
// it ("RK01SG01CT01CA01"): twelve steps, each sent on the answer to the one
// before; a refused step or Esc ends the sequence with the controller failed.
class ZmxInitScreen : public NodeInitScreen {
 protected:
  void SetUp() override {
    NodeInitScreen::SetUp();
    Db_raw_put(rfzmx_addr, 2, 1, 1, 1);
    Db_raw_put(dbsy_octl_zmx_bdpt_num, 5, 2);
    ASSERT_EQ(Db_puts("RK01SG01CT01CA01", dbsy_octl_zmx_bdpt_tag, IDX_BPINDEX, 2), DB_AOK);
    Db_raw_put(rfzmx_type, 1, 1, 1);
    Db_raw_put(octl_mirexd_ver, 4, 2);
    Db_raw_put(octl_init_status, 7, 2);
    edit_state.cur_dim[DK_SG] = edit_state.cur_dim[DK_CT] = edit_state.cur_dim[DK_CA] = 1;
    node_reply_state.mmi_node_request = {};
  }
  static int Status() { return Db_raw_get(octl_init_status, 2); }
  static std::string Line() { return edit_state.msg_line.text; }
};

TEST_F(ZmxInitScreen, AnsweredStepsEndInSuccessARefusedOneIsNamed) {
  Init_octl_node(PT_ZMX, 0);
  for (int i = 0; i < 20 && node_reply_state.mmi_node_request.pending == NODE_REQ_WAITING; ++i)
    Answer(32);
  EXPECT_EQ(sent.size(), 12u);
  for (const msg_buf& m : sent) EXPECT_EQ(m.rcvr & 0xFF, 5);
  EXPECT_EQ(Status(), 1);
  EXPECT_EQ(Line().rfind(Get_phrase(FPH_Operation_Successful), 0), 0u) << Line();

  sent.clear();
  Init_octl_node(PT_ZMX, 0);
  for (int i = 0; i < 8; ++i) Answer(32);
  ASSERT_EQ(sent.size(), 9u);
  Answer(6);
  EXPECT_EQ(sent.size(), 9u);
  EXPECT_EQ(Status(), 0);
  EXPECT_EQ(node_reply_state.mmi_node_request.pending, NODE_REQ_NONE);
  EXPECT_EQ(Line().rfind("Mirex step 9 Light schedules: Refused", 0), 0u) << Line();
}

TEST_F(ZmxInitScreen, EscEndsItAndALateAnswerSendsNothing) {
  Init_octl_node(PT_ZMX, 0);
  Answer(32);
  ASSERT_EQ(sent.size(), 2u);
  const msg_buf waiting = sent.back();
  EXPECT_TRUE(Node_init_running());
  Process_key(KEY_ESC);
  EXPECT_FALSE(Node_init_running());
  EXPECT_EQ(Status(), 0);
  EXPECT_EQ(Line().rfind(Get_phrase(FPH_Initialization_stopped), 0), 0u) << Line();
  sent.push_back(waiting);
  Answer(32);  // the node answers after all
  EXPECT_EQ(sent.size(), 3u);
  EXPECT_EQ(node_reply_state.mmi_node_request.pending, NODE_REQ_NONE);
}

// A generic device at node 10 on board point 5, described by slot 0 with 25
// writable parameters: answers drive its initialisation to status 1, an
// error answer marks it failed; a quick-setup poll counts its failed reads.
class GnInitScreen : public NodeInitScreen {
 protected:
  void SetUp() override {
    NodeInitScreen::SetUp();
    Gn_reset();
    Clear_device_slot(0);
    device_desc_slot& s = device_slots[0];
    s.param_count = 25;
    for (int p = 0; p < 25; ++p) s.param_access[p] = 'W';
    s.designations.light_parm = 3;
    Db_raw_put(dbsy_octl_gn_bdpt_num, 10, 5);
    Db_raw_put(dbsy_node_status, 1, Pt_row(PT_GN) + 1, 10);
    Db_raw_put(octl_generic_file_idx, 1, 5);
    Db_raw_put(octl_init_status, 7, 5);
  }
  void TearDown() override {
    Gn_reset();
    Clear_device_slot(0);
    gn_screen_link = {};
    NodeInitScreen::TearDown();
  }
};

TEST_F(GnInitScreen, AnswersDriveTheInitialisationToItsEnd) {
  Start_gn_init(5);
  EXPECT_EQ(Send_gn_light(4, 1), GN_QUEUED);  // waits for the sequence
  for (int i = 0; i < 10 && node_reply_state.mmi_node_request.pending == NODE_REQ_WAITING; ++i)
    Answer(32);
  ASSERT_EQ(sent.size(), 4u);  // three lists, then the write that waited
  EXPECT_EQ(sent[2].body[1], 5);
  EXPECT_EQ(sent[3].body[0], GN_WRITE);
  EXPECT_EQ(Db_raw_get(octl_init_status, 5), 1);

  sent.clear();
  Start_gn_init(5);
  Answer(6);
  EXPECT_EQ(Db_raw_get(octl_init_status, 5), 0);
  EXPECT_EQ(node_reply_state.mmi_node_request.pending, NODE_REQ_NONE);
  EXPECT_EQ(sent.size(), 1u);
}

TEST_F(GnInitScreen, AQuickSetupPollEndsAfterSixFailedReads) {
  gn_screen_link.device = [] { return 5; };
  screen_state.saved_quick_setup_value = 9;
  Db_putval(1, refr_quick_setup_check_flag);
  Poll_gn_device_state(0);
  for (int i = 0; i < 10 && node_reply_state.mmi_node_request.pending == NODE_REQ_WAITING; ++i)
    Answer(6);
  EXPECT_EQ(sent.size(), 6u);
  for (const msg_buf& m : sent)
    EXPECT_EQ(std::vector<uint8_t>(m.body, m.body + m.len),
              (std::vector<uint8_t>{1, 2, 0, 19, 0, 22}));
  EXPECT_FALSE(Gn_poll_running());
  EXPECT_EQ(Db_getval(refr_quick_setup_check_flag), 0);
  EXPECT_EQ(Db_getval(octl_generic_value, 5, 23), 9);
  EXPECT_EQ(Db_getval(rfct_quick_setup_value, 5), 9);

  // The device reports its quick setup done: the prompt, and key 1 starts
  // the initialisation.
  sent.clear();
  Db_putval(1, refr_quick_setup_check_flag);
  Poll_gn_device_state(0);
  Db_putval(1, octl_generic_value, 5, 22);
  Answer(32);
  EXPECT_FALSE(Gn_poll_running());
  EXPECT_EQ(Db_getval(refr_quick_setup_check_flag), 0);
  ASSERT_EQ(sent.size(), 1u);
  Gn_init_prompt_answer('1');
  ASSERT_EQ(sent.size(), 2u);
  EXPECT_EQ(sent[1].body[0], GN_INIT_LIST);
}

}  // namespace

// The I/O controller's details page restarts it from its last two lines:
// cold only once the warning is answered yes, warm at once; neither for a
// keypad nobody is logged in at.
TEST_F(NodeInitScreen, RivoDetailsRestartsItsControllerColdOnConfirmationWarmAtOnce) {
  const auto restarts = [] {
    std::vector<int> v;
    for (const msg_buf& m : sent)
      if (m.fc == FC_IO_MODULE_COMMAND && m.len == 1 && m.body[0] != 3 && (m.rcvr & 0xFF) == 17)
        v.push_back(m.body[0]);
    return v;
  };
  Db_raw_put(list_dim1, 17);
  Go(80253);
  ASSERT_EQ(Screen_number(edit_state.current_screen), 80253);
  EXPECT_EQ(Row(17).substr(0, 10), "Cold Reset");
  EXPECT_EQ(Row(18).substr(0, 10), "Warm Reset");
  EXPECT_EQ(edit_state.global_v_fld->row, 17);  // the confirmed one is where the cursor starts
  Process_key(KEY_ENTER);
  ASSERT_TRUE(Box_waits_for_answer());
  Process_key('2');
  EXPECT_TRUE(restarts().empty());
  Process_key(KEY_ENTER);
  ASSERT_TRUE(Box_waits_for_answer());
  Process_key('1');
  EXPECT_EQ(restarts(), std::vector<int>{2});
  Process_key(KEY_DOWN);
  Process_key(KEY_ENTER);
  EXPECT_EQ(restarts(), (std::vector<int>{2, 1}));

  sent.clear();
  Db_raw_put(syst_auth_level, 7, 1);
  Go(80253);
  Process_key(KEY_ENTER);
  EXPECT_FALSE(Box_waits_for_answer());
  EXPECT_TRUE(restarts().empty());
}
