// Node initialisations inside the unit: the screen task sends each step to the
// simulated I/O network and goes on with the answer it gets back, until the
// node is marked.
#include "../devices/ioid_env.h"

#include <cstring>

#include "Database/dimkinds.h"
#include "Mmi/core/cur_dim.h"
#include "Mmi/core/mmi_task.h"
#include "Mmi/core/node_init_screen.h"
#include "Mmi/draw/lcd_dump.h"
#include "Mmi/edit/edit_state.h"
#include "devices/device_slot.h"
#include "devices/gn_device.h"
#include "devices/node_init.h"
#include "devices/node_reply.h"
#include "slib/datetime.h"
#include "slib/main_loop.h"
#include "tests/Mmi/lcd_env.h"

namespace {

class NodeInitUnit : public Ioid_test {
 protected:
  void SetUp() override {
    Ioid_test::SetUp();
    Lcd_start(LCDTYPE_S4);
    saved_role_ = mmi_task_link.is_role_unit;
    mmi_task_link.is_role_unit = [] { return false; };  // no wait before a reply is handled
    node_reply_state.mmi_node_request = {};
    node_init_state.node_init_flag = INIT_FLAG_ONE;
    Node_init_screen_install();
  }
  void TearDown() override {
    node_init_link = {};
    node_reply_state.mmi_node_request = {};
    mmi_task_link.is_role_unit = saved_role_;
    Ioid_test::TearDown();
  }
  // Runs the network and hands every answer to the screen task until no
  // more come back; the number of answers.
  static int Run_answers() {
    int answers = 0;
    for (int round = 0; round < 100; ++round) {
      Run_pending_tasks();
      std::vector<msg_buf> back;
      for (const Task_run& r : runs())
        if (r.id == MMI) back.push_back(r.copy);
      runs().clear();
      if (back.empty()) break;
      for (const msg_buf& a : back) {
        msg_buf* m = New_msg(a.fc);
        *m = a;
        answers++;
        Mmi_task(m);
      }
    }
    return answers;
  }
  static int32_t Now() { return static_cast<int32_t>(Secs_of_date(nullptr)); }
  bool (*saved_role_)() = nullptr;
};

TEST_F(NodeInitUnit, ADmCircuitControllerIsInitialisedByItsTenAnswers) {
  constexpr int BP = 30, ADDR = 10;
  Db_raw_put(rfdm_addr, BP, 1, 2, 1);
  Configure(Pt_row(PT_DM), BP, ADDR);
  Start_twice();
  edit_state.cur_dim[DK_SG] = 1, edit_state.cur_dim[DK_CT] = 2;
  Init_octl_node(PT_DM, 0);
  EXPECT_EQ(Run_answers(), 10);
  EXPECT_EQ(node_reply_state.mmi_node_request.pending, NODE_REQ_NONE);
  EXPECT_EQ(Db_raw_get(octl_init_status, BP), 1);
  EXPECT_NEAR(Db_raw_get(octl_init_time, BP), Now(), 2);
}

TEST_F(NodeInitUnit, ARooftopControllerKeepsTheSentValuesInItsNodeFile) {
  constexpr int BP = 7, NODE = 7;
  Db_raw_put(rtc_addr, BP, 1);
  Configure(Pt_row(PT_RT), BP, NODE);
  Start_twice();
  Db_raw_put(hvcl_num_of_cool_stages, 3, 1);
  Init_octl_node(PT_RT, 1);
  EXPECT_EQ(Run_answers(), 21);  // version 0: 20 list steps and the last
  EXPECT_EQ(Db_raw_get(octl_init_status, BP), 1);
  const std::string file = File(Pt_row(PT_RT), NODE);
  ASSERT_EQ(file.size(), 6120u);
  EXPECT_EQ(file.substr(3504, 2), std::string("\x03\x00", 2));  // point 146, little-endian
}

// Ids from 254 on are sent escaped; the node file has no slots for them.
TEST_F(NodeInitUnit, ALaterRooftopVersionFailsAtTheFirstStepAbove253) {
  constexpr int BP = 7, NODE = 7;
  Db_raw_put(rtc_addr, BP, 1);
  Configure(Pt_row(PT_RT), BP, NODE);
  Start_twice();
  const parm_def* d = Db_parm_def(octl_rtc_current_value2);
  const uint16_t version = 111;
  std::memcpy(Db_elem_ptr(d, Db_elem_of(d, BP)) + 10, &version, 2);
  Init_octl_node(PT_RT, 1);
  EXPECT_EQ(Run_answers(), 21);  // steps 0..19 answered well, step 20 refused
  EXPECT_EQ(node_reply_state.mmi_node_request.pending, NODE_REQ_NONE);
  EXPECT_EQ(Db_raw_get(octl_init_status, BP), 0);
}

// A generic device at node 10 described by slot 0: its steps leave a second
// apart, each answered by the network, until it is marked initialised.
TEST_F(NodeInitUnit, AGenericDeviceIsInitialisedStepByStep) {
  constexpr int BP = 4, NODE = 10;
  Gn_reset();
  Clear_device_slot(0);
  device_desc_slot& s = device_slots[0];
  s.param_count = 25;
  for (int p = 0; p < 25; ++p) s.param_access[p] = 'W';
  Configure(Pt_row(PT_GN), BP, NODE);
  Db_raw_put(octl_generic_file_idx, 1, BP);
  Start_twice();
  Db_raw_put(dbsy_node_status, 1, Pt_row(PT_GN) + 1, NODE);
  Start_gn_init(BP);
  int answers = 0;
  for (int second = 0; second < 10 && node_reply_state.mmi_node_request.pending != NODE_REQ_NONE;
       ++second) {
    answers += Run_answers();
    Run_message_loop_for(1000);  // the next step's second
  }
  answers += Run_answers();
  EXPECT_EQ(answers, 3);  // three lists; the third answer ends the sequence
  EXPECT_EQ(node_reply_state.mmi_node_request.pending, NODE_REQ_NONE);
  EXPECT_EQ(Db_raw_get(octl_init_status, BP), 1);
  EXPECT_NEAR(Db_raw_get(octl_init_time, BP), Now(), 5);
  Gn_reset();
  Clear_device_slot(0);
}

}  // namespace
