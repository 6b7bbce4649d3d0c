// Read answers stored into the work parameters, the node-field mask, and the
// matching of an answer to the screen task's request.
#include "../Database/image_fixture.h"

#include <cmath>
#include <string>

#include "Database/engine/index_codes.h"
#include "Database/hooks/rtc_si.h"
#include "devices/node_reply.h"
#include "devices/octl_types.h"
#include "slib/msgbuf.h"

namespace {

class NodeReply : public ImageTest {
 protected:
  // The message starts zeroed and len grows with the bytes, so it always matches the body. The
  // node type is not part of the message; the tests hand it to Store_octl_reply themselves.
  static msg_buf Reply(int node, std::initializer_list<uint8_t> body) {
    msg_buf m{};
    m.kind = MSG_DATA;
    m.sndr = static_cast<uint16_t>(node);
    m.cmdret = RET_OK;
    for (uint8_t b : body) m.body[m.len++] = b;
    return m;
  }
  // Index 0 stands for a parameter read without an index.
  static std::string Text(int32_t pnum, int i = 0) {
    char buf[64] = {};
    if (i) Db_gets(buf, pnum, i);
    else Db_gets(buf, pnum);
    return buf;
  }
};

TEST_F(NodeReply, StoresEachValueInItsWorkParameter) {
  Db_putval(0, wkrt_enthalpy_inside);
  msg_buf m = Reply(5, {0xFE, 0x2A, 0x34, 0x12});  // point 254 + 42 = 296
  EXPECT_EQ(Store_octl_reply(PT_RT, &m), 1);
  EXPECT_EQ(Db_getval(wkrt_enthalpy_inside), 0x1234);

  // Several entries: u8, u16, a scaled s16 and a record.
  m = Reply(5, {9, 1, 19, 0x10, 0x27, 165, 0xD9, 0x05, 3});
  EXPECT_EQ(Store_octl_reply(PT_ZMX, &m), 3);
  EXPECT_EQ(Db_getval(wkzmx_plugged_drain), 1);
  EXPECT_EQ(Db_getval(wkzmx_reg_valve_od), 10000);
  uint8_t rec[3] = {};
  Db_geta(rec, wkzmx_other_real_time_clock);
  EXPECT_EQ(rec[0], 0xD9);
  EXPECT_EQ(rec[2], 3);
  // The bytes make 0xFFE7, which is -25 as a signed 16-bit value; the point's scale of 10 turns it
  // into -2.5.
  m = Reply(5, {62, 0xE7, 0xFF});  // -25 / 10
  Store_octl_reply(PT_RT, &m);
  EXPECT_FLOAT_EQ(Db_getfval(wkrt_ofst_zone1_humid), -2.5f);
}

TEST_F(NodeReply, FloatsWithoutAValueStoreZero) {
  // The patterns are a NaN, plus infinity, minus infinity and another NaN. The last row, 12.5,
  // shows that an ordinary number still gets through.
  struct fl {
    uint32_t bits;
    float stored;
  } cases[] = {
      {0xFFFFFFFF, 0}, {0x7F800000, 0}, {0xFF800000, 0}, {0x7FC00000, 0}, {0x41480000, 12.5f},
  };
  for (const fl& c : cases) {
    // Starts at 7 so that a stored zero can be told from a value that was left alone.
    Db_putfval(7.0f, wkzmx_reg_liquid_temp);
    msg_buf m = Reply(5, {20, 0, 0, 0, 0});
    std::memcpy(m.body + 1, &c.bits, 4);
    EXPECT_EQ(Store_octl_reply(PT_ZMX, &m), 1);
    EXPECT_FLOAT_EQ(Db_getfval(wkzmx_reg_liquid_temp), c.stored) << std::hex << c.bits;
  }
}

TEST_F(NodeReply, ABadEntryEndsTheWalkAndKeepsWhatCameBefore) {
  // The first entry of a row is good, so the count is 1 and point 9 holds 4. The second entry
  // breaks off in a different way per row.
  struct bad {
    std::initializer_list<uint8_t> body;
    int stored;
  } cases[] = {
      {{9, 4, 255, 1}, 1},         // unknown id
      {{9, 4, 19, 0x10}, 1},       // u16 cut by the length
      {{9, 4, 164, 'A', 'B'}, 1},  // text without its end inside the body
      {{9, 4, 0xFE}, 1},           // (ZMX) id 254 is the filter value, cut
  };
  for (const bad& c : cases) {
    Db_putval(0, wkzmx_plugged_drain);
    // Preset to 7 to show that the u16 with a missing byte is not stored in part.
    Db_putval(7, wkzmx_reg_valve_od);
    Db_putval(1, solvo_upload_flag);
    msg_buf m = Reply(5, c.body);
    EXPECT_EQ(Store_octl_reply(PT_ZMX, &m), c.stored);
    EXPECT_EQ(Db_getval(wkzmx_plugged_drain), 4);
    EXPECT_EQ(Db_getval(wkzmx_reg_valve_od), 7);
    EXPECT_EQ(Db_getval(solvo_upload_flag), 1) << "an incomplete walk keeps the flag";
    EXPECT_NE(Log_capture_take().find("rest ignored"), std::string::npos);
  }
  // The counterpart of the loop: a walk that reaches the end of the body clears the upload flag.
  msg_buf m = Reply(5, {9, 2});
  Store_octl_reply(PT_ZMX, &m);
  EXPECT_EQ(Db_getval(solvo_upload_flag), 0);
}

TEST_F(NodeReply, VersionTextAlsoGoesToTheSendingNode) {
  Db_raw_put(dbsy_octl_zmx_bp_index, 3, 5);  // node 5 has board point 3
  // The sender's high byte is not part of the node number: 0x0105 is looked up as node 5 and leads
  // to board point 3.
  msg_buf m = Reply(0x0105, {164, 'V', '4', '.', '0', '1', 0});
  Store_octl_reply(PT_ZMX, &m);
  EXPECT_EQ(Text(wkzmx_version), "V4.01");
  EXPECT_EQ(Text(octl_mirex_rtc_version, 3), "V4.01");

  // A node outside the type's addresses, or without a board point: only the
  // work parameter.
  for (int node : {0, 6, 150}) {
    m = Reply(node, {164, 'X', 0});
    Store_octl_reply(PT_ZMX, &m);
    EXPECT_EQ(Text(wkzmx_version), "X");
    EXPECT_EQ(Text(octl_mirex_rtc_version, 3), "V4.01");
  }

  // The RT version text has its ninth character blanked.
  Db_raw_put(dbsy_octl_rt_bp_index, 4, 7);
  m = Reply(7, {164, 'R', 'T', 'C', ' ', 'V', '1', '.', '2', '#', '1', 0});
  Store_octl_reply(PT_RT, &m);
  // The '#' at offset 8 has become a space, in the work parameter and in the node's own copy.
  EXPECT_EQ(Text(wkrt_version), "RTC V1.2 1");
  EXPECT_EQ(Text(octl_mirex_rtc_version, 4), "RTC V1.2 1");
}

TEST_F(NodeReply, TypesWithoutPointTableStoreNothing) {
  msg_buf m = Reply(5, {0, 2, 1, 0});
  // Mixes types that have no point table with rows outside the type table; both must end in 0 and
  // not in a table access.
  for (int t :
       {int{Pt_row(PT_SV)}, int{Pt_row(PT_DM)}, int{Pt_row(PT_GN)}, -1, int{NUM_NODE_TYPES}})
    EXPECT_EQ(Store_octl_reply(Pt_of_row(t), &m), 0);
  // Having a point function code does not imply a point table: SV is found here although its
  // answers store nothing above.
  EXPECT_EQ(Octl_type_of_point_fc(FC_SV), PT_SV);
  EXPECT_EQ(Octl_type_of_point_fc(FC_ZMX), PT_ZMX);
  EXPECT_EQ(Octl_type_of_point_fc(FC_DM), PT_NONE);
}

// At file scope because a lambda without captures can reach no local counter.
int end_edits = 0;

TEST(NodeFieldMask, LeavesFieldEditingOnlyWhenAFlagChanges) {
  mmi_end_fld_edit = [] { ++end_edits; };
  // Puts both flags into a known state first; the counter is zeroed afterwards because this call
  // may itself end an edit.
  Set_mmi_comm_flags(0, 0);
  end_edits = 0;
  // The edits are a running total. Steps 2 and 5 repeat the flags before them and add nothing,
  // while a change of either the mask or the run flag adds one.
  struct step {
    char mask;
    int run;
    int edits;
  } steps[] = {{'*', 0, 1}, {'*', 0, 1}, {' ', 0, 2}, {' ', 1, 3}, {' ', 1, 3}, {0, 1, 4}};
  for (const step& s : steps) {
    Set_mmi_comm_flags(s.mask, s.run);
    EXPECT_EQ(end_edits, s.edits);
    EXPECT_EQ(node_reply_state.mmi_comm_fld_char, s.mask);
    EXPECT_EQ(node_reply_state.mmi_comm_run_enter, s.run);
  }
  mmi_end_fld_edit = nullptr;
}

TEST(NodeRequest, AnAnswerMatchesFcAddressesAndTransaction) {
  node_reply_state.mmi_node_request = {};
  node_reply_state.mmi_node_request.fc = FC_RT;
  node_reply_state.mmi_node_request.receiver = 0x00C9;
  node_reply_state.mmi_node_request.sender = 0x0007;
  node_reply_state.mmi_node_request.trans = 9;
  msg_buf m{};
  m.fc = FC_RT;
  m.rcvr = 0x00C9;
  m.sndr = 0x0007;
  m.trans = 9;
  // All four fields already match here, so the refusal comes from the pending state alone.
  EXPECT_FALSE(Node_request_answered_by(&m)) << "nothing pending";
  node_reply_state.mmi_node_request.pending = NODE_REQ_WAITING;
  EXPECT_TRUE(Node_request_answered_by(&m));
  for (int field = 0; field < 4; ++field) {
    // A fresh copy per round, so exactly one field differs from the request.
    msg_buf o = m;
    if (field == 0) o.fc = FC_ZMX;
    if (field == 1) o.rcvr = 0x00CA;
    if (field == 2) o.sndr = 0x0008;
    if (field == 3) o.trans = 10;
    EXPECT_FALSE(Node_request_answered_by(&o)) << field;
  }
  // The request is shared state and must not stay pending for later tests.
  node_reply_state.mmi_node_request = {};
}

// While the unit does not write the offsets, a rooftop controller's answer
// carries its offsets over into its air handler's own, for the sensor types
// the controller has on its slots; otherwise they stay.
TEST_F(NodeReply, RooftopOffsetsFollowTheController) {
  constexpr int NODE = 5, BP = 7, AH = 2;
  Db_raw_put(dbsy_octl_rt_bp_index, BP, NODE);
  Db_putval(AH, octl_rtc_ah_num, IDX_BPINDEX, BP);
  // Clears all eight slots so that the humidity sensor set next is the one sensor type present.
  for (int k = 1; k <= 8; ++k) Db_raw_put(Rtc_si_type_cfg_pnum(k), 0, AH);
  Db_raw_put(rtc_si2_type_cfg, 6, AH);  // zone 1 humidity on slot 2; no supply sensor
  // With auto write on, both offsets keep their preset 1.0. With it off, the humidity offset
  // follows the answer to -2.5, while the supply offset stays because no slot has that sensor.
  struct {
    int auto_write;
    float zone1_humid, supply;
  } cases[] = {{1, 1.0f, 1.0f}, {0, -2.5f, 1.0f}};
  for (const auto& c : cases) {
    Db_raw_put(hvac_rtc_auto_write_enable, c.auto_write);
    Db_putfval(1.0f, hvac_zone1_hum_offset, AH);
    Db_putfval(1.0f, hvac_supply_temp_offset, AH);
    msg_buf m = Reply(NODE, {62, 0xE7, 0xFF, 68, 0x0C, 0x00});  // -2.5 and 1.2
    // Both entries count as stored in either case, since the work parameters are filled whether or
    // not the offsets are carried over.
    EXPECT_EQ(Store_octl_reply(PT_RT, &m), 2);
    EXPECT_FLOAT_EQ(Db_getfval(hvac_zone1_hum_offset, AH), c.zone1_humid) << c.auto_write;
    EXPECT_FLOAT_EQ(Db_getfval(hvac_supply_temp_offset, AH), c.supply) << c.auto_write;
  }
}

}  // namespace
