// Node message bodies, the global writes to the field controllers, and the
// I/O network task's network-up report.
#include "../slib/kernel_test_env.h"

#include "Database/db_startup.h"
#include "devices/ioid_task.h"
#include "devices/node_msg.h"

namespace {

std::vector<msg_buf> captured;
void Capture(const msg_buf* m) { captured.push_back(*m); }

class NodeMsg : public Kernel_test {
 protected:
  void SetUp() override {
    Kernel_test::SetUp();
    captured.clear();
    node_msg_capture = Capture;
    ioid_start_count = 0;
  }
  void TearDown() override {
    node_msg_capture = nullptr;
    Kernel_test::TearDown();
  }
};

TEST_F(NodeMsg, PointEntriesAreTheIdThenTheValueBytes) {
  uint8_t body[NODE_WRITE_MAX_BODY] = {};
  const uint8_t hours[4] = {0x76, 0x02, 0x52, 0x08};
  const uint8_t time[3] = {0xD9, 0x05, 3};
  int len = Append_octl_raw(body, 0, NODE_TYPE_RT, 243, hours);
  len = Append_octl_raw(body, len, NODE_TYPE_RT, 165, time);
  ASSERT_EQ(len, 9);
  const uint8_t expected[9] = {243, 0x76, 0x02, 0x52, 0x08, 165, 0xD9, 0x05, 3};
  EXPECT_EQ(0, memcmp(body, expected, 9));
  EXPECT_EQ(Append_octl_raw(body, 0, NODE_TYPE_ZMX, 165, time), 4);

  // A point of unknown kind, or one past the end of a write body: nothing.
  EXPECT_EQ(Append_octl_raw(body, 4, NODE_TYPE_ZMX, 243, hours), 4);
  EXPECT_EQ(Append_octl_raw(body, 19, NODE_TYPE_ZMX, 165, time), 19);
  EXPECT_EQ(Append_octl_raw(body, 18, NODE_TYPE_ZMX, 165, time), 22);
  EXPECT_EQ(Append_octl_raw(nullptr, 0, NODE_TYPE_ZMX, 165, time), 0);
  EXPECT_NE(Log_capture_take().find("Append_octl_raw"), std::string::npos);
}

TEST_F(NodeMsg, GlobalWritesGoToEveryControllerWithoutAnswer) {
  Install_recorders();
  Kernel_db_install(Kernel_test_db::access());
  Kernel_test_db::at(KP_SYST_IO_NETWORK_STATUS) = 255;
  this_unit_addr = 2;  // the own unit's field nodes
  const uint8_t body[4] = {165, 1, 2, 3};
  ASSERT_TRUE(Send_zmx_global_write(2 * 256 + 1, body, 4, 2 * 256 + 207));
  ASSERT_TRUE(Send_octl_global_write(2 * 256 + 1, body, 4, 2 * 256 + 207, 254));
  ASSERT_EQ(captured.size(), 2u);
  for (const msg_buf& m : captured) {
    EXPECT_EQ(m.kind, MSG_DATA);
    EXPECT_EQ(m.rcvr, 2 * 256 + 1);
    EXPECT_EQ(m.sndr, 2 * 256 + 207);
    EXPECT_EQ(m.subaddr, 0xFF);
    EXPECT_EQ(m.trans, 23);
    EXPECT_EQ(m.cmdret, 2);
    ASSERT_EQ(m.len, 4);
    EXPECT_EQ(0, memcmp(m.body, body, 4));
  }
  EXPECT_EQ(captured[0].fc, 0xFF);
  EXPECT_EQ(captured[1].fc, 254);
  // Both reached the I/O network task, which owns the way to the nodes.
  EXPECT_EQ(Run_ids(), (std::vector<int>{213, 213}));
}

TEST_F(NodeMsg, OversizedBodiesAndMissingBuffersSendNothing) {
  const int live = Msgbuf_live_count();
  uint8_t big[NODE_WRITE_MAX_BODY + 1] = {};
  EXPECT_FALSE(Send_zmx_global_write(1, big, NODE_WRITE_MAX_BODY + 1, 207));
  EXPECT_FALSE(Send_octl_global_write(1, big, -1, 207, 254));
  Msgbuf_inject_alloc_failures(1000);
  EXPECT_FALSE(Send_zmx_global_write(1, big, 3, 207));
  Msgbuf_inject_alloc_failures(0);
  EXPECT_TRUE(captured.empty());
  EXPECT_EQ(Msgbuf_live_count(), live);
}

TEST_F(NodeMsg, IoNetworkTaskReportsTheNetworkUpFromItsSecondStart) {
  Install_recorders();
  Set_task_procedure(ROW_IOID, Ioid_task);
  Kernel_db_install(Kernel_test_db::access());
  auto start = [] {
    msg_buf* m = New_msg(0, MSG_INIT);
    ajsend(iohanid, 2, &m);
  };
  start();
  EXPECT_EQ(Kernel_test_db::at(KP_SYST_IO_NETWORK_STATUS), 255);
  EXPECT_TRUE(runs().empty());
  Kernel_test_db::at(KP_SYST_IO_NETWORK_STATUS) = 0;
  start();
  EXPECT_EQ(Kernel_test_db::at(KP_SYST_IO_NETWORK_STATUS), 255);
  ASSERT_EQ(Run_ids(), (std::vector<int>{208}));
  EXPECT_EQ(runs()[0].copy.fc, FC_NETWORK_UP);
  EXPECT_EQ(runs()[0].copy.sndr, 213);
  EXPECT_EQ(runs()[0].copy.rcvr, 208);
  // Anything else is taken and freed.
  msg_buf* m = New_msg(853);
  ajsend(iohanid, 2, &m);
  EXPECT_EQ(Run_ids().size(), 1u);
}

}  // namespace
