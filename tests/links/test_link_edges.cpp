// The link tasks and the wire byte order at their edges: conversions by
// function code, the loop-back copy of an 831 request, the answers of the
// serial and modem tasks in the unit role, the RS-485 task's passing on of
// messages for all units, and the control messages of the remote window.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "links/line_tasks.h"
#include "links/swap_octl.h"
#include "tests/slib/kernel_test_env.h"

namespace {

using bytes = std::vector<uint8_t>;

class LinkEdges : public Kernel_test {
 protected:
  void SetUp() override {
    Kernel_test::SetUp();
    Install_recorders();
    Line_tasks_install();
  }
  static msg_buf Msg(uint16_t fc, const bytes& body, uint8_t trans = 0) {
    msg_buf m{};
    m.kind = MSG_DATA;
    m.fc = fc;
    m.trans = trans;
    m.sndr = 101 * 256 + 200;
    m.rcvr = 0 * 256 + 200;
    memcpy(m.body, body.data(), body.size());
    m.len = static_cast<uint16_t>(body.size());
    return m;
  }
  static bytes Body(const msg_buf& m) { return bytes(m.body, m.body + m.len); }
  static bytes Seq(int n) {
    bytes b(static_cast<size_t>(n));
    for (int i = 0; i < n; ++i) b[static_cast<size_t>(i)] = static_cast<uint8_t>(i + 1);
    return b;
  }
  // seq with the fields at the offsets reversed (2 or 4 bytes each).
  static bytes Swapped(bytes b, std::initializer_list<std::pair<int, int>> fields) {
    for (auto [at, w] : fields) std::reverse(b.begin() + at, b.begin() + at + w);
    return b;
  }
};

TEST_F(LinkEdges, BodiesConvertByFunctionCode) {
  bytes p1001 = {4, 0, 0xE9, 0x03, 0, 0, 1, 0, 1, 0, 1, 0, 1, 2, 3, 4, 5, 6, 7, 8};
  bytes p1001_wire = {4, 0, 0x03, 0xE9, 0, 0, 0, 1, 0, 1, 0, 1, 4, 3, 2, 1, 5, 6, 7, 8};
  bytes words = {1, 0, 0x10, 0x27, 0, 0, 1, 0, 0, 0, 0, 0, 1, 2, 3, 4, 5};
  bytes words_wire = {1, 0, 0x27, 0x10, 0, 0, 0, 1, 0, 0, 0, 0, 2, 1, 4, 3, 5};
  struct row {
    const char* what;
    msg_buf m;
    bytes wire;
    bool ok;
  } rows[] = {
      {"900 at 20", Msg(900, Seq(20)), Swapped(Seq(20), {{16, 4}, {0, 4}, {4, 4}, {8, 4}, {12, 2}}),
       true},
      {"900 at 28", Msg(900, Seq(28)),
       Swapped(Seq(28), {{16, 4}, {20, 4}, {24, 4}, {0, 4}, {4, 4}, {8, 4}, {12, 2}}), true},
      {"901 at 528", Msg(901, Seq(528)),
       Swapped(Seq(528), {{512, 4}, {516, 4}, {520, 4}, {524, 2}}), true},
      {"900 shorter than its head", Msg(900, Seq(12)), Seq(12), false},
      {"828 for 1001: one u32 whatever the form", Msg(828, p1001), p1001_wire, true},
      {"828 words", Msg(828, words), words_wire, true},
      {"828 of a record without described fields: its bytes as they are",
       Msg(828, {6, 0, 0x34, 0x13, 0, 0, 2, 0, 1, 0, 1, 0, 1, 2, 3, 4, 5, 6, 7, 8}),
       {6, 0, 0x13, 0x34, 0, 0, 0, 2, 0, 1, 0, 1, 1, 2, 3, 4, 5, 6, 7, 8},
       true},
      {"828 without its indices", Msg(828, Seq(10)), Seq(10), false},
      {"823 with byte 0 = 5", Msg(823, {5, 1, 2}), {5, 1, 2}, true},
      {"823 with byte 0 = 1", Msg(823, {1, 1, 2}), {1, 2, 1}, true},
      {"822 block 2", Msg(822, Seq(16), 2), Seq(16), true},
      {"822 block 1", Msg(822, Seq(16), 1), Swapped(Seq(16), {{0, 2}, {2, 4}, {6, 4}}), true},
      {"821", Msg(821, Seq(4)), Swapped(Seq(4), {{0, 4}}), true},
      {"256", Msg(256, Seq(8)), Swapped(Seq(8), {{4, 4}}), true},
      {"256 too short", Msg(256, Seq(6)), Seq(6), false},
      {"32777", Msg(32777, {1, 2}), {2, 1}, true},
      {"902 going out", Msg(902, Seq(5)), Swapped(Seq(5), {{0, 2}, {2, 2}}), true},
      {"RT ids 254, 3: point 257", Msg(254, {0xFE, 3, 0x2C, 0x01}), {0xFE, 3, 0x01, 0x2C}, true},
      {"824 word and int entries",
       Msg(824, {0xE9, 0x03, 0x11, 2, 0, 0x34, 0x12, 0xEA, 0x03, 0x40, 1, 2, 3, 4}),
       {0x03, 0xE9, 0x11, 0, 2, 0x12, 0x34, 0x03, 0xEA, 0x40, 4, 3, 2, 1},
       true},
      {"824 indices past the end",
       Msg(824, {0xE9, 0x03, 0x12, 2, 0}),
       {0xE9, 0x03, 0x12, 2, 0},
       false},
      {"824 second entry past the end",
       Msg(824, {0xE9, 0x03, 0x00, 7, 0xEA, 0x03, 0x10}),
       {0x03, 0xE9, 0x00, 7, 0x03, 0xEA, 0x10},
       false},
      {"another code", Msg(847, Seq(4)), Seq(4), true},
  };
  for (row& r : rows) {
    msg_buf m = r.m;
    EXPECT_EQ(Swap_octl_body(&m, HOST_TO_WIRE), r.ok) << r.what;
    EXPECT_EQ(Body(m), r.wire) << r.what;
    if (!r.ok || r.m.fc == 902) continue;
    EXPECT_TRUE(Swap_octl_body(&m, WIRE_TO_HOST)) << r.what;
    EXPECT_EQ(Body(m), Body(r.m)) << r.what << ": back to host order";
  }
  // 902 as received is parsed as it stands.
  msg_buf m = Msg(902, Seq(4));
  Swap_octl_body(&m, WIRE_TO_HOST);
  EXPECT_EQ(Body(m), Seq(4));
}

TEST_F(LinkEdges, Request831IsCopiedToTheOwnDatabaseTaskFirst) {
  msg_buf m = Msg(831, {0xE9, 0x03, 0xEA, 0x03});
  m.sndr = 0 * 256 + 201;
  m.rcvr = 101 * 256 + 200;
  m.flags = Msg_flags(1, 1);
  m.cmdret = 1;
  Swap_octl_body(&m, HOST_TO_WIRE);
  Run_pending_tasks();
  ASSERT_EQ(runs().size(), 1u);
  const msg_buf& copy = runs()[0].copy;
  EXPECT_EQ(runs()[0].id, 200);
  EXPECT_EQ(copy.fc, 831);
  EXPECT_EQ(copy.cmdret, 2);
  EXPECT_EQ(copy.len, 0);
  EXPECT_EQ(Msg_link(&copy), 0);
  EXPECT_EQ(Body(m), (bytes{0x03, 0xE9, 0x03, 0xEA}));
  m = Msg(831, {1, 2});
  Swap_octl_body(&m, WIRE_TO_HOST);
  Run_pending_tasks();
  EXPECT_EQ(runs().size(), 1u) << "no copy of a received list";
  EXPECT_EQ(Body(m), (bytes{1, 2}));
}

TEST_F(LinkEdges, UnitRoleLineTasksAnswerThemselves) {
  struct row {
    const char* what;
    uint16_t fc;
    int task;
    int reply;  // -1: freed, no answer
    const char* line;
  } rows[] = {
      {"printer test", 809, 210, 82, "\n*** Testing Printer "},
      {"network print", 808, 210, 'R', nullptr},
      {"print a line", 842, 210, 83, "Compressor 1 fail"},
      {"dial", 840, 212, 'P', "Modem: no line to dial destination 3"},
      {"modem line", 842, 212, 48, "Compressor 1 fail"},
      {"serial other", 841, 210, -1, nullptr},
      {"modem other", 809, 212, -1, nullptr},
  };
  for (const row& r : rows) {
    runs().clear();
    Log_capture_take();
    msg_buf* m = New_msg(r.fc);
    Msg_data_header(m, r.fc, 0 * 256 + 209, static_cast<uint16_t>(r.task), 0, Msg_flags(0, 1));
    m->cmdret = 0;
    const std::string text = r.fc == 842 ? std::string("Compressor 1 fail\r\n%s%n") : "\x03";
    memcpy(m->body, text.data(), text.size());
    m->len = static_cast<uint16_t>(text.size());
    (r.task == 210 ? R232_task : Modm_task)(m);
    Run_pending_tasks();
    if (r.reply < 0) {
      EXPECT_TRUE(runs().empty()) << r.what;
      continue;
    }
    ASSERT_EQ(runs().size(), 1u) << r.what;
    EXPECT_EQ(runs()[0].id, 209) << r.what << ": back to its sender";
    EXPECT_EQ(runs()[0].copy.cmdret, r.reply) << r.what;
    EXPECT_EQ(runs()[0].copy.sndr, r.task) << r.what;
    if (r.line) {
      EXPECT_NE(Log_capture_take().find(r.line), std::string::npos) << r.what;
    }
  }
  // The line is logged as data, cut at the body length.
  msg_buf* m = New_msg(842);
  Msg_data_header(m, 842, 209, 212, 0, Msg_flags(0, 1));
  memcpy(m->body, "ABCDEF", 6);
  m->len = 3;
  Modm_task(m);
  Run_pending_tasks();
  const std::string log = Log_capture_take();
  EXPECT_NE(log.find("ABC"), std::string::npos);
  EXPECT_EQ(log.find("ABCD"), std::string::npos);
}

TEST_F(LinkEdges, Rs485PassesOnOtherUnitsBroadcastsOnly) {
  this_unit_addr = 2;
  struct row {
    const char* what;
    uint16_t sndr, rcvr;
    bool passed;
  } rows[] = {
      {"from unit 1 for all units", 1 * 256 + 200, 200 * 256 + 209, true},
      {"own message for all units", 2 * 256 + 200, 200 * 256 + 209, false},
      {"for the RS-485 task itself", 1 * 256 + 200, 200 * 256 + 211, false},
      {"for unit 3", 1 * 256 + 200, 3 * 256 + 209, false},
  };
  for (const row& r : rows) {
    runs().clear();
    msg_buf* m = New_msg(828);
    m->sndr = r.sndr;
    m->rcvr = r.rcvr;
    R485_task(m);
    Run_pending_tasks();
    ASSERT_EQ(runs().size(), r.passed ? 1u : 0u) << r.what;
    if (r.passed) {
      EXPECT_EQ(runs()[0].id, 209);
      EXPECT_EQ(runs()[0].copy.rcvr, 2 * 256 + 209) << r.what;
    }
  }
}

TEST_F(LinkEdges, RemoteWindowSendsControlMessagesToItsUnit) {
  unit_type = JX;
  this_unit_addr = 101;
  this_QX_addr = 3;
  this_QX_connport = 1;
  // The frames leave through the Ethernet task: recorded there.
  Set_task_procedure(ROW_ETHR, Recording_task);
  const uint8_t time[12] = {1, 2, 3, 4, 5, 6, 7, 8, 9, 10, 11, 12};
  const uint8_t ack1[3] = {1, 0x10, 0x20}, ack5[3] = {5, 9, 9};
  struct row {
    uint16_t fc;
    const uint8_t* data;
    int len, priority;
  } rows[] = {
      {790, time, 12, 0}, {814, nullptr, 0, 0}, {821, nullptr, 4, 1},
      {823, ack1, 3, 1},  {823, ack5, 1, 1},    {838, nullptr, 0, 1},
  };
  for (const row& r : rows) {
    runs().clear();
    EXPECT_EQ(Send_to_connected_unit(r.fc, r.data, MMIT_TASK_ID, DBIF_TASK_ID), 0);
    Run_pending_tasks();
    ASSERT_EQ(runs().size(), 1u) << r.fc;
    const msg_buf& m = runs()[0].copy;
    EXPECT_EQ(m.sndr, 101 * 256 + 201);
    EXPECT_EQ(m.rcvr, 3 * 256 + 200);
    EXPECT_EQ(m.cmdret, 2);
    EXPECT_EQ(Msg_link(&m), 1);
    EXPECT_EQ(Msg_priority(&m), r.priority) << r.fc;
    EXPECT_EQ(m.len, r.len) << r.fc;
    if (r.data) {
      EXPECT_EQ(memcmp(m.body, r.data, static_cast<size_t>(r.len)), 0) << r.fc;
    }
  }
  unit_type = QX;
  runs().clear();
  EXPECT_EQ(Send_to_connected_unit(814, nullptr, MMIT_TASK_ID, DBIF_TASK_ID), 0);
  Run_pending_tasks();
  EXPECT_TRUE(runs().empty()) << "nothing from a unit";
}

}  // namespace
