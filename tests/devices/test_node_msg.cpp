// Node message bodies, the senders' headers and limits, the transaction
// numbers, and the I/O network task's network-up report.
#include "../slib/kernel_test_env.h"

#include <cmath>
#include <limits>
#include <type_traits>

#include "Database/engine/dict.h"
#include "Database/pnums.h"
#include "devices/ioid_task.h"
#include "devices/node_msg.h"
#include "devices/octl_types.h"
#include "slib/node_msgs.h"

namespace {

// The node-level calls take the node's point type; a number does not compile.
static_assert(
    std::is_invocable_v<decltype(&Append_octl_int), uint8_t*, int, point_type, int, int32_t>);
// These refusals count only while the positive check above holds: if the signature changed, a call
// could fail to compile for another reason and the negative checks would still pass.
static_assert(!std::is_invocable_v<decltype(&Append_octl_int), uint8_t*, int, int, int, int32_t>);
static_assert(!std::is_invocable_v<decltype(&Octl_point), int, int>);
static_assert(!std::is_invocable_v<decltype(&Get_octl_point_size), int, int>);
static_assert(!std::is_invocable_v<decltype(&Octl_type_name), int>);

// Holds copies rather than pointers, so a test can still read a message after its buffer has been
// given back.
std::vector<msg_buf> captured;
void Capture(const msg_buf* m) { captured.push_back(*m); }

using bytes = std::vector<uint8_t>;

class NodeMsg : public Kernel_test {
 protected:
  // The base fixture comes first. The list is emptied before the hook is set, and the task state
  // is reset so that the network-up test really begins with a first start.
  void SetUp() override {
    Kernel_test::SetUp();
    captured.clear();
    node_msg_capture = Capture;
    Ioid_state_reset();
  }
  // The hook goes before the base teardown, so a message sent during that teardown cannot land in
  // the list.
  void TearDown() override {
    node_msg_capture = nullptr;
    Kernel_test::TearDown();
  }
};

bytes Body(const uint8_t* b, int n) { return bytes(b, b + n); }

TEST(OctlTables, PointSizesFollowKindsAndTheDictionary) {
  struct sz {
    // A size of -1 means the type has no such point. The rows sit on the edges: RT ends at 349, so
    // 350 is refused; HV has point 0 but not 1; LP, CM and SV give no size at all; and -1 and
    // NUM_NODE_TYPES lie just outside the type table.
    int type, id, size;
  } cases[] = {
      {Pt_row(PT_ZMX), 9, 1},
      {Pt_row(PT_ZMX), 19, 2},
      {Pt_row(PT_ZMX), 20, 4},
      {Pt_row(PT_ZMX), 164, 21},
      {Pt_row(PT_RT), 164, 21},
      {Pt_row(PT_ZMX), 165, 3},
      {Pt_row(PT_RT), 243, 5},
      {Pt_row(PT_RT), 298, 4},
      {Pt_row(PT_RT), 349, 1},
      {Pt_row(PT_ZMX), 0, 1},
      {Pt_row(PT_EM), 4, 1},
      {Pt_row(PT_HV), 0, 4},
      {Pt_row(PT_ZMX), 255, -1},
      {Pt_row(PT_RT), 350, -1},
      {Pt_row(PT_HV), 1, -1},
      {Pt_row(PT_LP), 0, -1},
      {Pt_row(PT_CM), 0, -1},
      {Pt_row(PT_SV), 0, -1},
      {-1, 0, -1},
      {NUM_NODE_TYPES, 0, -1},
  };
  for (const sz& c : cases)
    EXPECT_EQ(Get_octl_point_size(Pt_of_row(c.type), c.id), c.size) << c.type << " " << c.id;
}

TEST(OctlTables, PointsMapToTheirParameters) {
  // Defrost start times 1..8 and 9..12 share one parameter by index.
  for (int i = 0; i < 8; ++i) {
    // The stored index counts from 1: point 64 gives index 1 and point 71 gives 8. The second run
    // goes on from there, with point 247 giving 9 and point 250 giving 12.
    EXPECT_EQ(Octl_point_pnum(PT_ZMX, 64 + i), rfzmx_defr_start_time_sp);
    EXPECT_EQ(Octl_point(PT_ZMX, 64 + i)->index, i + 1);
  }
  for (int i = 0; i < 4; ++i) EXPECT_EQ(Octl_point(PT_ZMX, 247 + i)->index, 9 + i);
  // One parameter sent as u8 and as u16.
  EXPECT_EQ(Octl_point_pnum(PT_ZMX, 49), rfzmx_defr_light_on_during);
  // The width on the wire belongs to the point and not to the parameter, so points 49 and 252 lead
  // to the same parameter with different kinds.
  EXPECT_EQ(Octl_point_pnum(PT_ZMX, 252), rfzmx_defr_light_on_during);
  EXPECT_EQ(Octl_point(PT_ZMX, 49)->kind, PK_U8);
  EXPECT_EQ(Octl_point(PT_ZMX, 252)->kind, PK_U16);
  // Plain points use the work parameter; scale 10 on the RT tenths.
  EXPECT_EQ(Octl_point_pnum(PT_RT, 296), wkrt_enthalpy_inside);
  EXPECT_EQ(Octl_point(PT_RT, 28)->scale, 10);
  // A point can exist without a parameter: this one has a size of 4 in the table above, yet its
  // parameter number is 0.
  EXPECT_EQ(Octl_point_pnum(PT_HV, 0), 0);
  for (int t = 0; t < NUM_NODE_TYPES; ++t) {
    const octl_type_def& r = octl_type_rec[t];
    // A type without a table has a null points pointer, which the loop condition tests before it
    // reads a row. Where there is a table, the wire id must equal the row's position, so a row
    // added or dropped in the middle shows up at the first shifted id.
    for (int id = 0; r.points && id < r.count; ++id) EXPECT_EQ(r.points[id].wire_id, id);
  }
  EXPECT_STREQ(octl_type_rec[Pt_row(PT_DM)].code, "DM");
  EXPECT_EQ(octl_type_rec[Pt_row(PT_GN)].fc, FC_GN);
  EXPECT_EQ(octl_type_rec[Pt_row(PT_RT)].init[34][5], 349);
  EXPECT_EQ(octl_type_rec[Pt_row(PT_RT)].init[0][3], OCTL_NO_ID);
  EXPECT_EQ(solvo_parms[35].pnum, 9536);
  EXPECT_EQ(solvo_parms[35].id, 43);
  EXPECT_EQ(octl_cr_second[19].index, 20);
}

// The node type table and the message contract name the same function code
// for every type; the fixed boards (OI, RO, SI, VO) have none.
TEST(OctlTypes, FunctionCodesAgreeWithTheMessageContract) {
  // The entries stand in row order, with ZMX at 4 and RT at 5. A type added without an entry here
  // would leave the last element zero-initialised, so the list has to grow together with the type
  // table.
  const func_code fc[NUM_NODE_TYPES] = {FC_NONE, FC_NONE, FC_NONE, FC_NONE, FC_ZMX, FC_RT,
                                        FC_EM,   FC_LP,   FC_HV,   FC_CM,   FC_SV,  FC_DM,
                                        FC_CT,   FC_DC,   FC_CH,   FC_CR,   FC_GN};
  for (int t = 0; t < NUM_NODE_TYPES; ++t)
    EXPECT_EQ(octl_type_rec[t].fc, fc[t]) << octl_type_rec[t].code;
}

TEST(AppendOctl, PacksIdThenConvertedScaledValue) {
  struct pack {
    // Selects which of i, f and text is read; the other two are fillers.
    int src;
    int type, id;
    int32_t i;
    float f;
    const char* text;
    // The id comes first, then the value with its low byte first. Ids from 254 up on RT take an
    // escape byte: 260 is 0xFE, 6. SV sends a two-byte id instead, so 300 is 0x2C, 0x01. Halves
    // round away from zero, 2.5 to 3 and -2.5 to -3 (0xFD), and an integer too wide for its point
    // keeps its low byte, 0x1FF to 0xFF.
    bytes expected;
  } cases[] = {
      {SRC_S32, Pt_row(PT_RT), 260, 300, 0, nullptr, {0xFE, 6, 0x2C, 0x01}},
      {SRC_FLOAT, Pt_row(PT_ZMX), 9, 0, 2.5f, nullptr, {9, 3}},
      {SRC_FLOAT, Pt_row(PT_ZMX), 9, 0, -2.5f, nullptr, {9, 0xFD}},
      {SRC_FLOAT, Pt_row(PT_ZMX), 9, 0, 2.49f, nullptr, {9, 2}},
      {SRC_S32, Pt_row(PT_ZMX), 9, 0x1FF, 0, nullptr, {9, 0xFF}},
      {SRC_TEXT, Pt_row(PT_ZMX), 164, 0, 0, "AB", {0xA4, 'A', 'B', 0}},
      {SRC_FLOAT, Pt_row(PT_RT), 28, 0, 72.5f, nullptr, {28, 0xD5, 0x02}},   // x10
      {SRC_S32, Pt_row(PT_RT), 28, -7, 0, nullptr, {28, 0xBA, 0xFF}},        // -70
      {SRC_S32, Pt_row(PT_ZMX), 20, 3, 0, nullptr, {20, 0, 0, 0x40, 0x40}},  // 3.0f
      {SRC_FLOAT, Pt_row(PT_RT), 298, 0, -1.5f, nullptr, {0xFE, 44, 0xFE, 0xFF, 0xFF, 0xFF}},
      {SRC_S32, Pt_row(PT_HV), 0, 0x01020304, 0, nullptr, {0, 4, 3, 2, 1}},
      {SRC_S32, Pt_row(PT_SV), 300, 513, 0, nullptr, {0x2C, 0x01, 0x01, 0x02}},
  };
  for (const pack& c : cases) {
    uint8_t body[OCTL_SV_BODY_MAX] = {};
    // The call takes an untyped pointer, so what it points to must match src; a mismatch would be
    // read as the wrong type without any compiler error.
    const void* v = c.text               ? static_cast<const void*>(c.text)
                    : c.src == SRC_FLOAT ? static_cast<const void*>(&c.f)
                                         : static_cast<const void*>(&c.i);
    const int len = Append_octl(c.src, body, 0, Pt_of_row(c.type), c.id, v);
    EXPECT_EQ(Body(body, len), c.expected) << c.type << " " << c.id;
  }
  // The wrappers; a long text is cut to the parameter's size.
  uint8_t body[OCTL_BODY_MAX] = {};
  // The returned length is the position for the next append: 3 after the first call, 5 after the
  // second and 9 after the third.
  int len = Append_octl_int(body, 0, PT_ZMX, 19, 513);
  len = Append_octl_float(body, len, PT_ZMX, 9, 7.0f);
  const uint8_t rec[3] = {1, 2, 3};
  len = Append_octl_raw(body, len, PT_ZMX, 165, rec);
  EXPECT_EQ(Body(body, len), (bytes{19, 1, 2, 9, 7, 165, 1, 2, 3}));
  // The size of 21 includes the end mark, so 20 of the 24 characters are kept. With the id byte
  // the length is 22, the last character is 'J' at offset 20 and the zero is at 21.
  len = Append_octl_string(body, 0, PT_ZMX, 164, "0123456789ABCDEFGHIJKLMN");
  ASSERT_EQ(len, 22);
  EXPECT_EQ(body[21], 0);
  EXPECT_EQ(body[20], 'J');
}

TEST(AppendOctl, RefusedAppendsLeaveTheBodyAndSayWhy) {
  Log_capture(true);
  // Throws away what was logged earlier, so that a match below comes from the refusals in this
  // test.
  Log_capture_take();
  const float inf = std::numeric_limits<float>::infinity();
  struct refuse {
    // A row breaks one condition: too little room left, a float that is not finite or does not fit
    // (3e9 is over the 32-bit range even before the scale of 10), an unknown point, an unknown
    // source type, or text for a numeric point. The first row pins the whole log line and the
    // others just the telling part.
    int src, pos, type, id;
    float f;
    const char* line;
  } cases[] = {
      {SRC_S32, 20, Pt_row(PT_RT), 300, 0,
       "Append_octl() ERROR:  dtype=4, datidx=20, ntype=5, oidx=300\n"},
      {SRC_FLOAT, 0, Pt_row(PT_ZMX), 9, std::nanf(""), "dtype=2, datidx=0, ntype=4, oidx=9"},
      {SRC_FLOAT, 0, Pt_row(PT_ZMX), 9, inf, "oidx=9"},
      {SRC_FLOAT, 0, Pt_row(PT_RT), 298, -inf, "oidx=298"},
      {SRC_FLOAT, 0, Pt_row(PT_RT), 28, 3e9f, "oidx=28"},
      {SRC_FLOAT, 0, Pt_row(PT_ZMX), 255, 1, "oidx=255"},
      {SRC_FLOAT, 0, Pt_row(PT_LP), 0, 1, "ntype=7"},
      {7, 0, Pt_row(PT_ZMX), 9, 1, "dtype=7"},
      {-1, 0, Pt_row(PT_ZMX), 9, 1, "dtype=-1"},
      {SRC_TEXT, 0, Pt_row(PT_ZMX), 9, 0, "dtype=5"},  // text into a number
      {SRC_S32, 197, Pt_row(PT_SV), 1, 0, "ntype=10"},
  };
  for (const refuse& c : cases) {
    uint8_t body[OCTL_SV_BODY_MAX];
    // The filler differs from zero and from the values offered, so even a partly written entry
    // would be noticed.
    memset(body, 0xEE, sizeof body);
    const int32_t i = 5;
    const void* v = c.src == SRC_FLOAT  ? static_cast<const void*>(&c.f)
                    : c.src == SRC_TEXT ? static_cast<const void*>("AB")
                                        : static_cast<const void*>(&i);
    // A refusal returns the position it was given, which lets a caller carry on appending as if
    // the call had not been made.
    EXPECT_EQ(Append_octl(c.src, body, c.pos, Pt_of_row(c.type), c.id, v), c.pos) << c.line;
    for (uint8_t b : body) ASSERT_EQ(b, 0xEE) << c.line;
    EXPECT_NE(Log_capture_take().find(c.line), std::string::npos) << c.line;
  }
  Log_capture(false);
}

TEST_F(NodeMsg, SendersFillTheHeaderAndRoute) {
  Install_recorders();
  this_QX_connport = 1;
  const uint8_t body[3] = {9, 1, 0};
  // The sends run while the array is being built. A braced list is evaluated from left to right,
  // so captured[k] belongs to expect[k].
  struct hdr {
    int sent;
    func_code fc;
    uint8_t sub, trans, code, prio;
  } expect[] = {
      {Send_octl_read(0x0105, body, 3, 0x00C9, FC_RT, 7), FC_RT, 0, 7, 20, 2},
      {Send_octl_msg(0x0105, body, 3, 0x00C9, FC_DM, 8, 3), FC_DM, 0, 8, 3, 2},
      {Send_octl_msg_prio(0x0105, body, 3, 0x00C9, FC_IO_MODULE_COMMAND, 9, 3, 5),
       FC_IO_MODULE_COMMAND, 0, 9, 3, 1},
      {Send_octl_global_write(0x0105, body, 3, 0x00C9, FC_RT), FC_RT, 255, 23, 2, 2},
      {Send_zmx_read(0x0105, body, 3, 0x00C9, 10), FC_ZMX, 0, 10, 20, 2},
      {Send_zmx_write(0x0105, body, 3, 0x00C9, 11), FC_ZMX, 0, 11, 0, 2},
      {Send_zmx_group_write(0x0105, 0x43, body, 3, 0x00C9, 12), FC_ZMX, 0x43, 12, 0, 2},
      {Send_zmx_global_write(0x0105, body, 3, 0x00C9), FC_ZMX, 255, 23, 2, 2},
      {Send_sv_group_write(0x0105, 0x21, body, 3, 0x00C9, 13), FC_SV, 0x21, 13, 0, 2},
      {Send_db_local_list_request(0x03C8, body, 3, 0x00C9, 14), LOCAL_TO_JX, 0, 14, 2, 1},
  };
  // Must stop the test on a mismatch, because the loop uses the captured count to index expect.
  ASSERT_EQ(captured.size(), std::size(expect));
  for (size_t k = 0; k < captured.size(); ++k) {
    const msg_buf& m = captured[k];
    const hdr& e = expect[k];
    EXPECT_EQ(e.sent, 1);
    EXPECT_EQ(m.kind, MSG_DATA);
    EXPECT_EQ(m.word2, 0);
    EXPECT_EQ(m.fc, e.fc) << k;
    EXPECT_EQ(m.rcvr, k == 9 ? 0x03C8 : 0x0105);
    EXPECT_EQ(m.sndr, 0x00C9);
    EXPECT_EQ(m.subaddr, e.sub) << k;
    EXPECT_EQ(m.trans, e.trans) << k;
    EXPECT_EQ(m.cmdret, e.code) << k;
    // The priority sits in the low bits beside bit 6: priority 2 gives 0x42 and priority 1 gives
    // 0x41. The command sent with 5 as its last argument must come out with priority 1.
    EXPECT_EQ(m.flags, (1 << 6) | e.prio) << k;
    EXPECT_EQ(Body(m.body, m.len), Body(body, 3));
  }
}

TEST_F(NodeMsg, BodiesOverTheLimitAndMissingBuffersSendNothing) {
  Install_recorders();
  // Taken before the first send, so the comparison at the end covers the refused, the delivered
  // and the failed sends alike.
  const int live = Msgbuf_live_count();
  uint8_t big[256] = {};
  // The lengths are one over the limit, 23 against 22 for the writes and 101 against 100 for the
  // read, or cannot be a body length at all, as 256 and -1. The two sends after the loop use
  // exactly 22 and 100.
  struct over {
    int sent;
  } cases[] = {
      {Send_zmx_write(0x0105, big, 23, 0x00C9, 1)},
      {Send_zmx_group_write(0x0105, 1, big, 23, 0x00C9, 1)},
      {Send_zmx_global_write(0x0105, big, 23, 0x00C9)},
      {Send_sv_group_write(0x0105, 1, big, 23, 0x00C9, 1)},
      {Send_zmx_read(0x0105, big, 101, 0x00C9, 1)},
      {Send_octl_msg(0x0105, big, 256, 0x00C9, FC_RT, 1, 0)},
      {Send_octl_global_write(0x0105, big, -1, 0x00C9, FC_RT)},
  };
  for (const over& c : cases) EXPECT_EQ(c.sent, 0);
  EXPECT_EQ(Send_zmx_write(0x0105, big, 22, 0x00C9, 1), 1);
  EXPECT_EQ(Send_zmx_read(0x0105, big, 100, 0x00C9, 1), 1);
  EXPECT_EQ(captured.size(), 2u);
  Msgbuf_inject_alloc_failures(1000);
  EXPECT_EQ(Send_zmx_write(0x0105, big, 3, 0x00C9, 1), 0);
  // Ends the injected failures, which would otherwise spill over into later tests.
  Msgbuf_inject_alloc_failures(0);
  EXPECT_EQ(captured.size(), 2u);
  EXPECT_EQ(Msgbuf_live_count(), live);
}

TEST_F(NodeMsg, ScreenPointWriteGoesToTheUnitsNode) {
  // The two settings differ so that a swap would show. The receiver takes the QX address as its
  // high byte, 0x0107 for node 7, and the sender takes the unit address, 0x02C9.
  this_unit_addr = 2;
  this_QX_addr = 1;
  ASSERT_EQ(Send_screen_point_write(7, PT_RT, 238, 300), 1);
  ASSERT_EQ(captured.size(), 1u);
  const msg_buf& m = captured[0];
  EXPECT_EQ(m.fc, FC_RT);
  EXPECT_EQ(m.rcvr, 0x0107);
  EXPECT_EQ(m.sndr, 0x02C9);
  EXPECT_EQ(m.trans, 0);
  EXPECT_EQ(m.cmdret, CMD_WRITE_NOREPLY);
  uint8_t want[OCTL_BODY_MAX] = {};
  const int n = Append_octl_int(want, 0, PT_RT, 238, 300);
  // A refused append returns 0, and two empty bodies would then compare equal; this guard rules
  // that out.
  ASSERT_GT(n, 1);
  EXPECT_EQ(Body(m.body, m.len), Body(want, n));
  EXPECT_EQ(m.body[0], 238);
  // A point the node type does not have, or no node, sends nothing.
  EXPECT_EQ(Send_screen_point_write(7, PT_RT, 350, 1), 0);
  EXPECT_EQ(Send_screen_point_write(0, PT_RT, 238, 1), 0);
  EXPECT_EQ(captured.size(), 1u);
}

TEST(NextOctlSeq, RunsOneToFifteenNeverZero) {
  // The counter is shared with earlier callers, so the test starts from whatever value comes
  // first. Forty steps pass the wrap from 15 to 1 at least twice.
  int prev = Next_octl_seq();
  for (int k = 0; k < 40; ++k) {
    const int n = Next_octl_seq();
    ASSERT_GE(n, 1);
    ASSERT_LE(n, 15);
    EXPECT_EQ(n, prev == 15 ? 1 : prev + 1);
    prev = n;
  }
}

TEST_F(NodeMsg, IoNetworkTaskReportsTheNetworkUpFromItsSecondStart) {
  Install_recorders();
  Set_task_procedure(ROW_IOID, Ioid_task);
  Kernel_db_install(Kernel_test_db::access());
  // The task counts its starts by the MSG_INIT messages it receives, so calling this twice gives
  // the first and the second start.
  auto start = [] {
    msg_buf* m = New_msg(FC_NONE, MSG_INIT);
    ajsend(IOID_TASK_ID, 2, &m);
  };
  start();
  EXPECT_EQ(Kernel_test_db::at(KP_SYST_IO_NETWORK_STATUS), 255);
  EXPECT_TRUE(runs().empty());
  // Overwritten so that the 255 seen after the second start must have been written by that start.
  Kernel_test_db::at(KP_SYST_IO_NETWORK_STATUS) = 0;
  start();
  EXPECT_EQ(Kernel_test_db::at(KP_SYST_IO_NETWORK_STATUS), 255);
  ASSERT_EQ(Run_ids(), (std::vector<int>{208}));
  EXPECT_EQ(runs()[0].copy.fc, FC_NETWORK_UP);
  EXPECT_EQ(runs()[0].copy.sndr, 213);
  EXPECT_EQ(runs()[0].copy.rcvr, 208);
  // Anything else is taken and freed.
  msg_buf* m = New_msg(FC_NET_RESTART_ACK);
  ajsend(IOID_TASK_ID, 2, &m);
  // The count is still the one run from the second start, so this message caused no further
  // report.
  EXPECT_EQ(Run_ids().size(), 1u);
}

}  // namespace
