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

// Drives the byte-order conversion and the line tasks directly, with messages built by hand, and
// checks what comes out. Conversions work in place, so those tests compare the body before and
// after; tasks queue their output, so the other tests call Run_pending_tasks and then look in
// runs(), where the recorders installed by SetUp keep a copy of each delivered message with the id
// of the task that got it. Addresses are the unit number times 256 plus the task number. Most
// tests are tables, with runs() cleared for each row so that counts start at zero.
class LinkEdges : public Kernel_test {
 protected:
  void SetUp() override {
    Kernel_test::SetUp();
    Install_recorders();
    Line_tasks_install();
  }
  // Builds a message by value, outside the message pool, for calls that only convert in place. The
  // body is copied without a length check, so it must fit in msg_buf. trans matters only to the
  // 822 rows, where it tells block 1 from block 2.
  static msg_buf Msg(func_code fc, const bytes& body, uint8_t trans = 0) {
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
  // Counts up from 1, so neighbouring bytes always differ and a swap of the wrong width or place
  // shows. The values wrap after 255: in Seq(528) the byte at 512 is 513 - 512 = 1 again.
  static bytes Seq(int n) {
    bytes b(static_cast<size_t>(n));
    for (int i = 0; i < n; ++i) b[static_cast<size_t>(i)] = static_cast<uint8_t>(i + 1);
    return b;
  }
  // seq with the fields at the offsets reversed (2 or 4 bytes each).
  static bytes Swapped(bytes b, std::initializer_list<std::pair<int, int>> fields) {
    // The listed fields do not overlap, so their order has no effect. Swapped(Seq(4), {{0, 4}})
    // gives 4, 3, 2, 1.
    for (auto [at, w] : fields) std::reverse(b.begin() + at, b.begin() + at + w);
    return b;
  }
};

// Each row gives a body in host order, the bytes expected on the wire and whether the conversion
// accepts it. Accepted rows are also converted back, which catches a length, type or parameter
// number read in the wrong order on the receiving side.
TEST_F(LinkEdges, BodiesConvertByFunctionCode) {
  // The parameter number 1001 is E9 03 at offset 2, and the index words before offset 12 are
  // swapped too. Of the value only the first four bytes are reversed as one unit; 5 to 8 stay,
  // although byte 0 is 4 here.
  bytes p1001 = {4, 0, 0xE9, 0x03, 0, 0, 1, 0, 1, 0, 1, 0, 1, 2, 3, 4, 5, 6, 7, 8};
  bytes p1001_wire = {4, 0, 0x03, 0xE9, 0, 0, 0, 1, 0, 1, 0, 1, 4, 3, 2, 1, 5, 6, 7, 8};
  // Parameter 10000 (10 27) with a value of 16-bit words: 1 2 3 4 5 becomes 2 1 4 3 5, the odd
  // last byte having no partner and staying where it is.
  bytes words = {1, 0, 0x10, 0x27, 0, 0, 1, 0, 0, 0, 0, 0, 1, 2, 3, 4, 5};
  bytes words_wire = {1, 0, 0x27, 0x10, 0, 0, 0, 1, 0, 0, 0, 0, 2, 1, 4, 3, 5};
  // In the 824 rows the byte after the number holds the type in its high half and the index count
  // in its low half: 0x11 is one index and a 2-byte value, 0x40 no index and a 4-byte value. A
  // refusal does not always mean an untouched body. Indices that do not fit leave their entry
  // alone, but in the last 824 row the first entry and the second one's number are already swapped
  // when the missing value is found.
  struct row {
    const char* what;
    msg_buf m;
    bytes wire;
    bool ok;
  } rows[] = {
      {"900 at 20", Msg(MSG_HIST_PAGE, Seq(20)),
       Swapped(Seq(20), {{16, 4}, {0, 4}, {4, 4}, {8, 4}, {12, 2}}), true},
      {"900 at 28", Msg(MSG_HIST_PAGE, Seq(28)),
       Swapped(Seq(28), {{16, 4}, {20, 4}, {24, 4}, {0, 4}, {4, 4}, {8, 4}, {12, 2}}), true},
      {"901 at 528", Msg(MSG_HIST_SAMPLES, Seq(528)),
       Swapped(Seq(528), {{512, 4}, {516, 4}, {520, 4}, {524, 2}}), true},
      {"900 shorter than its head", Msg(MSG_HIST_PAGE, Seq(12)), Seq(12), false},
      {"828 for 1001: one u32 whatever the form", Msg(FC_PARAM_STATUS, p1001), p1001_wire, true},
      {"828 words", Msg(FC_PARAM_STATUS, words), words_wire, true},
      {"828 of a record without described fields: its bytes as they are",
       Msg(FC_PARAM_STATUS, {6, 0, 0x34, 0x13, 0, 0, 2, 0, 1, 0, 1, 0, 1, 2, 3, 4, 5, 6, 7, 8}),
       {6, 0, 0x13, 0x34, 0, 0, 0, 2, 0, 1, 0, 1, 1, 2, 3, 4, 5, 6, 7, 8},
       true},
      {"828 without its indices", Msg(FC_PARAM_STATUS, Seq(10)), Seq(10), false},
      {"823 with byte 0 = 5", Msg(DB_LOAD_TO_JX, {5, 1, 2}), {5, 1, 2}, true},
      {"823 with byte 0 = 1", Msg(DB_LOAD_TO_JX, {1, 1, 2}), {1, 2, 1}, true},
      {"822 block 2", Msg(LOAD_TO_JX, Seq(16), 2), Seq(16), true},
      {"822 block 1", Msg(LOAD_TO_JX, Seq(16), 1), Swapped(Seq(16), {{0, 2}, {2, 4}, {6, 4}}),
       true},
      {"821", Msg(FC_CONNECT, Seq(4)), Swapped(Seq(4), {{0, 4}}), true},
      {"256", Msg(FC_BUSY_NOTICE, Seq(8)), Swapped(Seq(8), {{4, 4}}), true},
      {"256 too short", Msg(FC_BUSY_NOTICE, Seq(6)), Seq(6), false},
      {"32777", Msg(FC_WORD_NOTICE, {1, 2}), {2, 1}, true},
      {"902 going out", Msg(DB_SAVE_PARAMS, Seq(5)), Swapped(Seq(5), {{0, 2}, {2, 2}}), true},
      {"RT ids 254, 3: point 257", Msg(FC_RT, {0xFE, 3, 0x2C, 0x01}), {0xFE, 3, 0x01, 0x2C}, true},
      {"824 word and int entries",
       Msg(GLPUT, {0xE9, 0x03, 0x11, 2, 0, 0x34, 0x12, 0xEA, 0x03, 0x40, 1, 2, 3, 4}),
       {0x03, 0xE9, 0x11, 0, 2, 0x12, 0x34, 0x03, 0xEA, 0x40, 4, 3, 2, 1},
       true},
      {"824 indices past the end",
       Msg(GLPUT, {0xE9, 0x03, 0x12, 2, 0}),
       {0xE9, 0x03, 0x12, 2, 0},
       false},
      {"824 second entry past the end",
       Msg(GLPUT, {0xE9, 0x03, 0x00, 7, 0xEA, 0x03, 0x10}),
       {0x03, 0xE9, 0x00, 7, 0x03, 0xEA, 0x10},
       false},
      {"another code", Msg(FC_DM, Seq(4)), Seq(4), true},
  };
  for (row& r : rows) {
    // Works on a copy, as the row's own message is the reference for the way back.
    msg_buf m = r.m;
    EXPECT_EQ(Swap_octl_body(&m, HOST_TO_WIRE), r.ok) << r.what;
    EXPECT_EQ(Body(m), r.wire) << r.what;
    // A refused body has no way back, and 902 is converted only when sent, so its return trip is
    // checked separately below.
    if (!r.ok || r.m.fc == DB_SAVE_PARAMS) continue;
    EXPECT_TRUE(Swap_octl_body(&m, WIRE_TO_HOST)) << r.what;
    EXPECT_EQ(Body(m), Body(r.m)) << r.what << ": back to host order";
  }
  // 902 as received is parsed as it stands.
  msg_buf m = Msg(DB_SAVE_PARAMS, Seq(4));
  // Four bytes that would be swapped in pairs when sent stay 1, 2, 3, 4 when received.
  Swap_octl_body(&m, WIRE_TO_HOST);
  EXPECT_EQ(Body(m), Seq(4));
}

// Converting this request for the wire has a side effect: it also queues a message for task 200 of
// the own unit. That copy has link 0, cmdret 2 in place of the request's 1, and no body, while the
// request itself keeps its list of 1001 and 1002, now high byte first.
TEST_F(LinkEdges, Request831IsCopiedToTheOwnDatabaseTaskFirst) {
  msg_buf m = Msg(LOCAL_TO_JX, {0xE9, 0x03, 0xEA, 0x03});
  m.sndr = 0 * 256 + 201;
  m.rcvr = 101 * 256 + 200;
  m.flags = Msg_flags(1, 1);
  m.cmdret = 1;
  Swap_octl_body(&m, HOST_TO_WIRE);
  // The copy is only queued by the conversion and reaches the recorder here.
  Run_pending_tasks();
  ASSERT_EQ(runs().size(), 1u);
  const msg_buf& copy = runs()[0].copy;
  EXPECT_EQ(runs()[0].id, 200);
  EXPECT_EQ(copy.fc, LOCAL_TO_JX);
  EXPECT_EQ(copy.cmdret, 2);
  EXPECT_EQ(copy.len, 0);
  EXPECT_EQ(Msg_link(&copy), 0);
  EXPECT_EQ(Body(m), (bytes{0x03, 0xE9, 0x03, 0xEA}));
  m = Msg(LOCAL_TO_JX, {1, 2});
  // runs() was not cleared, so a count still at 1 means that the receiving direction queued
  // nothing; the list is not swapped either.
  Swap_octl_body(&m, WIRE_TO_HOST);
  Run_pending_tasks();
  EXPECT_EQ(runs().size(), 1u) << "no copy of a received list";
  EXPECT_EQ(Body(m), (bytes{1, 2}));
}

// A request goes in by a direct call to the task's procedure, and the answer must reach task 209,
// which the header names as sender. The reply column is the answer's cmdret; the two rows with -1
// hold codes the task does not answer, where nothing may be delivered.
TEST_F(LinkEdges, UnitRoleLineTasksAnswerThemselves) {
  struct row {
    const char* what;
    func_code fc;
    int task;
    int reply;  // -1: freed, no answer
    const char* line;
  } rows[] = {
      {"printer test", FC_PRINT_START, 210, 82, "\n*** Testing Printer "},
      {"network print", FC_NET_PRINT_START, 210, 'R', nullptr},
      {"print a line", FC_LINE, 210, 83, "Compressor 1 fail"},
      {"dial", FC_DIAL, 212, 'P', "Modem: no line to dial destination 3"},
      {"modem line", FC_LINE, 212, 48, "Compressor 1 fail"},
      {"serial other", FC_HANG_UP, 210, -1, nullptr},
      {"modem other", FC_PRINT_START, 212, -1, nullptr},
  };
  for (const row& r : rows) {
    runs().clear();
    // Drops earlier log lines, since "Compressor 1 fail" is expected from two different tasks.
    Log_capture_take();
    // The task takes over the message from the pool, so each row needs a new one and must not
    // touch it after the call.
    msg_buf* m = New_msg(r.fc);
    Msg_data_header(m, r.fc, 0 * 256 + 209, static_cast<uint16_t>(r.task), 0, Msg_flags(0, 1));
    m->cmdret = 0;
    // The line carries %s and %n: used as a format string it would read arguments that do not
    // exist, so it has to be logged as plain data. The other codes get the single byte 3, which
    // the dial row finds again as "destination 3".
    const std::string text = r.fc == FC_LINE ? std::string("Compressor 1 fail\r\n%s%n") : "\x03";
    // No NUL is copied; the length set next is the only end of the text.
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
    // The request went to unit 0, so the full address of the answering task equals its bare
    // number, 210 or 212.
    EXPECT_EQ(runs()[0].copy.sndr, r.task) << r.what;
    if (r.line) {
      EXPECT_NE(Log_capture_take().find(r.line), std::string::npos) << r.what;
    }
  }
  // The line is logged as data, cut at the body length.
  msg_buf* m = New_msg(FC_LINE);
  Msg_data_header(m, FC_LINE, 209, 212, 0, Msg_flags(0, 1));
  memcpy(m->body, "ABCDEF", 6);
  // Six bytes are in the body but only three count, so the log must contain ABC and never ABCD.
  m->len = 3;
  Modm_task(m);
  Run_pending_tasks();
  const std::string log = Log_capture_take();
  EXPECT_NE(log.find("ABC"), std::string::npos);
  EXPECT_EQ(log.find("ABCD"), std::string::npos);
}

// Unit number 200 in the receiver stands for all units. A message is passed on only if it comes
// from another unit, is for all units and is not for task 211; passing that last one on would hand
// it back to the task that is handling it.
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
    msg_buf* m = New_msg(FC_PARAM_STATUS);
    m->sndr = r.sndr;
    m->rcvr = r.rcvr;
    R485_task(m);
    Run_pending_tasks();
    ASSERT_EQ(runs().size(), r.passed ? 1u : 0u) << r.what;
    if (r.passed) {
      EXPECT_EQ(runs()[0].id, 209);
      // The unit part is rewritten from 200 to 2, the own address, and the task part 209 is kept:
      // 200 * 256 + 209 becomes 2 * 256 + 209, an ordinary local delivery.
      EXPECT_EQ(runs()[0].copy.rcvr, 2 * 256 + 209) << r.what;
    }
  }
}

// The caller passes no length; it follows from the function code, and for DB_LOAD_TO_JX also from
// the first data byte: 1 sends three bytes, 5 sends one. FC_CONNECT has length 4 even without
// data, so its body is not compared.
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
    func_code fc;
    const uint8_t* data;
    int len, priority;
  } rows[] = {
      {FC_SET_TIME, time, 12, 0},  {FC_DISCONNECT, nullptr, 0, 0}, {FC_CONNECT, nullptr, 4, 1},
      {DB_LOAD_TO_JX, ack1, 3, 1}, {DB_LOAD_TO_JX, ack5, 1, 1},    {FC_STAGING_END, nullptr, 0, 1},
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
  // Once the type is QX the same call still returns 0 but queues nothing, so 0 does not prove that
  // a message left.
  unit_type = QX;
  runs().clear();
  EXPECT_EQ(Send_to_connected_unit(FC_DISCONNECT, nullptr, MMIT_TASK_ID, DBIF_TASK_ID), 0);
  Run_pending_tasks();
  EXPECT_TRUE(runs().empty()) << "nothing from a unit";
}

}  // namespace
