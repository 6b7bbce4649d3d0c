// Node point bodies between host and wire byte order, with their trace lines.
#include <gtest/gtest.h>

#include <cstring>
#include <string>
#include <vector>

#include "devices/node_msg.h"
#include "links/swap_octl.h"
#include "platform/log.h"
#include "slib/monitor.h"
#include "slib/msgbuf.h"

namespace {

using bytes = std::vector<uint8_t>;

// Captures the log, so that both the trace lines and the error lines of the conversion can be
// compared as text.
class SwapOctl : public ::testing::Test {
 protected:
  void SetUp() override {
    Log_capture(true);
    // Drops what was logged before, since several tests expect an exactly empty log.
    Log_capture_take();
    MonOCTL = 0;
    // Reads and writes are both enabled, which leaves MonOCTL as the one switch that turns the
    // trace on.
    MonReads = MonWrites = 1;
  }
  void TearDown() override {
    MonOCTL = 0;
    Log_capture(false);
  }
  // The body must fit into m.body, as the copy does not check its size. A cmdret of 20 marks a
  // list of point ids instead of ids with values.
  static msg_buf Msg(func_code fc, uint16_t rcvr, const bytes& body, uint8_t cmdret = 0) {
    msg_buf m{};
    m.kind = MSG_DATA;
    m.fc = fc;
    m.rcvr = rcvr;
    m.sndr = 0x00C9;
    m.cmdret = cmdret;
    std::memcpy(m.body, body.data(), body.size());
    m.len = static_cast<uint16_t>(body.size());
    return m;
  }
  static bytes Body(const msg_buf& m) { return bytes(m.body, m.body + m.len); }
};

TEST_F(SwapOctl, ConvertsEachValueByItsKind) {
  // Host order is little-endian and wire order big-endian: 300 is 2C 01 in the host and 01 2C on
  // the wire. An id byte of 0xFE is extended by the next byte, so FE 06 is 254 + 6 = 260. Single
  // bytes and texts keep their order. In the SV body the odd fifth byte has no partner and stays
  // as it is.
  struct sw {
    func_code fc;
    uint8_t cmdret;
    bytes host, wire;
  } cases[] = {
      {FC_RT, 0, {0xFE, 6, 0x2C, 0x01}, {0xFE, 6, 0x01, 0x2C}},                 // u16 point 260
      {FC_RT, 0, {0xFE, 3, 0x2C, 0x01}, {0xFE, 3, 0x01, 0x2C}},                 // point 257
      {FC_ZMX, 0, {20, 1, 2, 3, 4, 9, 7}, {20, 4, 3, 2, 1, 9, 7}},              // float, u8
      {FC_ZMX, 0, {164, 'A', 'B', 0, 19, 1, 2}, {164, 'A', 'B', 0, 19, 2, 1}},  // text, u16
      {FC_RT, 0, {165, 0xD9, 0x05, 3}, {165, 0x05, 0xD9, 3}},                   // record
      {FC_EM, 0, {0, 3, 4, 1}, {0, 3, 4, 1}},                                   // EM u8 only
      {FC_HV, 0, {0, 1, 2, 3, 4}, {0, 4, 3, 2, 1}},                             // HV s32
      {FC_SV, 0, {1, 2, 3, 4, 5}, {2, 1, 4, 3, 5}},                             // SV: every u16
      {FC_SV, 20, {1, 2}, {2, 1}},                                              // SV id list
      {FC_ZMX, 20, {19, 20, 21}, {19, 20, 21}},                                 // ZMX id list
      {FC_DM, 0, {1, 2, 3, 4}, {1, 2, 3, 4}},                                   // not a point body
  };
  for (const sw& c : cases) {
    msg_buf m = Msg(c.fc, 0x0105, c.host, c.cmdret);
    Swap_octl_body(&m, HOST_TO_WIRE);
    EXPECT_EQ(Body(m), c.wire) << Fc_wire(c.fc);
    // Converting back must find the same entry borders in the wire form, so this also checks that
    // ids are read alike in both directions.
    Swap_octl_body(&m, WIRE_TO_HOST);
    EXPECT_EQ(Body(m), c.host) << Fc_wire(c.fc);
  }
  EXPECT_EQ(Log_capture_take(), "");
}

TEST_F(SwapOctl, ABadEntryStopsTheWalkWithALogLine) {
  // Each body starts with a whole entry, point 19 with a two-byte value, followed by one that
  // cannot be walked.
  struct bad {
    func_code fc;
    bytes body;
    const char* line;
  } cases[] = {
      {FC_ZMX, {19, 1, 2, 255, 1, 2}, "ERROR: OCTL EXTRACT data type unknown for pnum 255\n"},
      {FC_ZMX, {19, 1, 2, 20, 1, 2}, "pnum 20"},        // float cut by the length
      {FC_ZMX, {19, 1, 2, 164, 'A', 'B'}, "pnum 164"},  // text without its end
      {FC_RT, {19, 1, 2, 0xFE}, "pnum 254"},            // escape without its second byte
  };
  for (const bad& c : cases) {
    msg_buf m = Msg(c.fc, 0x0105, c.body);
    Swap_octl_body(&m, WIRE_TO_HOST);
    // Only bytes 1 and 2, the value of point 19, change places. From the bad entry on the body
    // stays as it came, because without a known size the next entry cannot be found.
    bytes expected = c.body;
    std::swap(expected[1], expected[2]);  // the entry before is converted
    EXPECT_EQ(Body(m), expected);
    EXPECT_NE(Log_capture_take().find(c.line), std::string::npos) << c.line;
  }
}

TEST_F(SwapOctl, TracesWritesBeforeAndReadsAfterTheConversion) {
  const std::string name = "wkzmx_plugged_drain";
  // Names are padded to 32 columns; this one has 19 characters and gets 13 spaces.
  const std::string padded = name + std::string(32 - name.size(), ' ');
  uint8_t body[OCTL_BODY_MAX];
  // Append_octl_int returns the new length, which is where the next entry goes. Point 9 takes two
  // bytes and point 19 three.
  int len = Append_octl_int(body, 0, PT_ZMX, 9, 1);
  len = Append_octl_int(body, len, PT_ZMX, 19, 300);
  msg_buf m = Msg(FC_ZMX, 0x0105, bytes(body, body + len));

  Swap_octl_body(&m, HOST_TO_WIRE);  // trace off
  // Brings the body back to host order, which the traced write below starts from.
  Swap_octl_body(&m, WIRE_TO_HOST);
  EXPECT_EQ(Log_capture_take(), "");

  MonOCTL = 1;
  // A write is traced before its conversion, while the value is still in host order. Read the
  // wrong way round, 300 would appear as 11265.
  Swap_octl_body(&m, HOST_TO_WIRE);
  EXPECT_EQ(Log_capture_take(), "WR-ZM(# 05)[009] " + padded + "= 1\nWR-ZM(# 05)[019] " +
                                    "wkzmx_reg_valve_od              = 300\n");
  // The body is now in wire order, as a read answer would be. The trace of a read names the sender
  // (07), that of a write the receiver (05).
  m.sndr = 0x0107;
  m.rcvr = 0x00C9;
  Swap_octl_body(&m, WIRE_TO_HOST);
  EXPECT_EQ(Log_capture_take(), "RD-ZM(# 07)[009] " + padded + "= 1\nRD-ZM(# 07)[019] " +
                                    "wkzmx_reg_valve_od              = 300\n");

  // Group and global writes; writes only to field nodes; reads off by setting.
  struct tr {
    // An empty prefix means that no line is expected. Subaddress 0x43 is 2 * 32 + 3 and prints as
    // 2,03, while 255 prints as glob. The last two rows differ only in the receiver: with MonReads
    // off, a read for 0x00C9 is silent but one for 0x00C8 is still traced.
    uint8_t subaddr;
    uint16_t rcvr;
    int reads;
    int direction;
    std::string prefix;
  } cases[] = {
      {0x43, 0x0105, 1, HOST_TO_WIRE, "WR-ZM(2,03)[009] "},
      {255, 0x0101, 1, HOST_TO_WIRE, "WR-ZM(glob)[009] "},
      {0, 0x01C8, 1, HOST_TO_WIRE, ""},
      {0, 0x00C9, 0, WIRE_TO_HOST, ""},
      {0, 0x00C8, 0, WIRE_TO_HOST, "RD-ZM(# 07)[009] "},
  };
  for (const tr& c : cases) {
    // The value of point 9 is one byte, so the same body serves both directions.
    msg_buf w = Msg(FC_ZMX, c.rcvr, {9, 1});
    w.sndr = 0x0107;
    w.subaddr = c.subaddr;
    MonReads = c.reads;
    Swap_octl_body(&w, c.direction);
    const std::string out = Log_capture_take();
    if (c.prefix.empty()) EXPECT_EQ(out, "");
    else EXPECT_EQ(out, c.prefix + padded + "= 1\n");
  }
  // A text value and a record value; names and texts are data, not formats.
  msg_buf t = Msg(FC_RT, 0x0105, {164, '%', 's', '%', 'n', 0, 165, 0xD9, 0x05, 3});
  Swap_octl_body(&t, HOST_TO_WIRE);
  const std::string out = Log_capture_take();
  EXPECT_NE(out.find("[164] wkrt_version                    = %s%n\n"), std::string::npos) << out;
  EXPECT_NE(out.find("[165] wkrt_other_real_time_clock      = 1497 3\n"), std::string::npos) << out;
}

}  // namespace
