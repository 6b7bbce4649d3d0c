// Initialisation of DM and DC circuit controllers and of CT unit controllers:
// every message against its byte table, the conversions and edge cases of the
// settings, and the sequences one message per answer.
#include "../Database/image_fixture.h"

#include <cstring>
#include <string>
#include <utility>
#include <vector>

#include "Database/dimkinds.h"
#include "Database/engine/db_runtime.h"
#include "devices/node_init.h"
#include "devices/node_init_common.h"
#include "devices/node_init_fixed.h"
#include "devices/node_msg.h"
#include "devices/node_reply.h"
#include "devices/octl_types.h"
#include "slib/datetime.h"
#include "slib/monitor.h"
#include "slib/msgbuf.h"
#include "slib/phrase.h"
#include "slib/router.h"

namespace {

// Shared by the fixture and the free helpers: the capture hook appends a copy of every message to
// sent, and the hooks for the message line and the audit fill the other two. SetUp empties all
// three, and a test that counts one run among several clears them itself.
std::vector<msg_buf> sent;
std::vector<std::string> lines, audits;

constexpr int SG = 1, CT = 2, AH = 3;
constexpr int DM_BP = 40, DM_ADDR = 21, DC_BP = 60, DC_ADDR = 25, CT_BP = 50, CT_ADDR = 23;

// A setting of the circuit (SG, CT) or unit (AH): index i where the row
// has a dimension beside those (raw: tenths in tenths).
void Put(int32_t pnum, int32_t v, int i1 = 1, int i2 = 1) {
  // ASSERT_NE returns from Put alone, so after an unknown parameter the calling test goes on
  // without that value being set.
  const parm_def* d = Db_parm_def(pnum);
  ASSERT_NE(d, nullptr) << pnum;
  int32_t ix[3] = {1, 1, 1};
  const int given[2] = {i1, i2};
  int next = 0;
  // Dimensions of the three fixed kinds take the fixture's index, and the others use up i1 and
  // then i2 in the order of the definition. An index the parameter has no dimension for is
  // ignored, so repeated Puts then overwrite one cell. At most two free dimensions can be served.
  for (int k = 0; k < d->ndims; ++k) {
    const int kind = d->dims[k];
    ix[k] = kind == DK_SG ? SG : kind == DK_CT ? CT : kind == DK_AH ? AH : given[next++];
  }
  Db_raw_put(pnum, v, ix[0], ix[1], ix[2]);
}
// Sets up one node of each type and replaces the outside world with hooks. A test writes settings
// with Put, starts a sequence with a Run function and then looks at sent, lines, audits and the
// database. Answer_all plays the part of the node by moving the pending request on.
class FixedInit : public ImageTest {
 protected:
  void SetUp() override {
    ImageTest::SetUp();
    Tasking_reset();
    sent.clear(), lines.clear(), audits.clear();
    node_msg_capture = [](const msg_buf* m) { sent.push_back(*m); };
    node_init_link = {};
    node_init_link.msg_line = [](const char* t) { lines.emplace_back(t); };
    node_init_link.audit = [](const char* w, const char* l) {
      audits.push_back(std::string(w) + "|" + l);
    };
    // The initialisation code asks here which circuit or unit is selected. These are the same
    // indexes that Put and Node write to, so changing one side alone would make the messages read
    // other cells.
    node_init_link.context = [](int kind) {
      return kind == DK_SG ? SG : kind == DK_CT ? CT : kind == DK_AH ? AH : 0;
    };
    // Distinct phrase numbers let the tests tell the outcomes apart: a last line equal to
    // Get_phrase(1) means failure, Get_phrase(2) success.
    node_init_link.ph_failed = 1, node_init_link.ph_success = 2;
    node_reply_state.mmi_node_request = {};
    this_unit_addr = this_QX_addr = 1;
    Node(rfdm_addr, Pt_row(PT_DM), DM_BP, DM_ADDR, "CASE 12 LEFT");
    Node(rfdc_addr, Pt_row(PT_DC), DC_BP, DC_ADDR, "DEFROST UNIT 7");
    // The unit's cell holds the index CT_BP, not an address. The address stands in the type's
    // first parameter at that index, so clearing either cell leaves the unit without one.
    Db_raw_put(hvac_ct_addr, CT_BP, AH);
    Db_raw_put(bptype_defs[Pt_row(PT_CT)].pnum[0], CT_ADDR, CT_BP);
    // 7 is neither the 0 of a failed run nor the 1 of a good one, so a later 0 or 1 proves that
    // the run wrote the status.
    Db_raw_put(octl_init_status, 7, CT_BP);
    const char name[16] = "ROOF WEST";
    Db_puts(name, hvac_unit_name, AH);
    Db_rebuild_bp_alloc();
  }
  // The hooks are globals that outlive the test, so they are cleared here. The trace flags are
  // reset here too, as a test that stops at a failed ASSERT would not get to do it.
  void TearDown() override {
    node_msg_capture = nullptr;
    node_init_link = {};
    node_reply_state.mmi_node_request = {};
    MonOCTL = MonWrites = 0;
    Tasking_reset();
    ImageTest::TearDown();
  }
  // Puts a node in place through the same two steps a lookup takes: the map cell of the circuit
  // gives the index bp, and the type's first parameter at bp gives the address.
  static void Node(int32_t map, int type, int bp, int addr, const char* name) {
    Db_raw_put(map, bp, SG, CT, 1);
    Db_raw_put(bptype_defs[type].pnum[0], addr, bp);
    Db_raw_put(octl_init_status, 7, bp);
    char n[16] = {};
    // Names longer than 15 characters are cut, and the zeroed buffer keeps the rest of the 16
    // bytes at 0.
    snprintf(n, sizeof n, "%s", name);
    Db_puts(n, octl_name, IDX_BPINDEX, bp);
  }
  // Answers every step well, as the screen task passes it on.
  static void Answer_all(void (*next)()) {
    // The limit of 50 stops a sequence that never ends, and the longest one here has 13 messages.
    // Each call of next must either send again, which leaves the request waiting, or finish, which
    // ends the loop.
    for (int i = 0; i < 50 && node_reply_state.mmi_node_request.pending == NODE_REQ_WAITING; ++i) {
      node_reply_state.mmi_node_request.pending = NODE_REQ_PROCESSING;
      next();
    }
  }
  // The first call finds no request pending and starts the sequence. The same call made while the
  // request is being processed continues it.
  static void Run_dm() {
    Init_octl_node(PT_DM, 0);
    Answer_all([] { Init_octl_node(PT_DM, 0); });
  }
  static void Run_dc() {
    Init_octl_node(PT_DC, 0);
    Answer_all([] { Init_octl_node(PT_DC, 0); });
  }
  static void Run_ct(int mode) {
    Init_ct_node(mode);
    // next is a plain function pointer, so the lambdas cannot capture mode and each needs a
    // literal. Any mode but 1 goes on with 0: Run_ct(5) starts with 5 and continues with 0.
    if (mode == 1) Answer_all([] { Init_ct_node(1); });
    else Answer_all([] { Init_ct_node(0); });
  }
  // The sent message with this code (its first two body bytes).
  static const msg_buf* Msg(int code) {
    for (const msg_buf& m : sent)
      if (m.len >= 2 && m.body[0] * 256 + m.body[1] == code) return &m;
    return nullptr;
  }
  static int U16(int code, int off) {
    const msg_buf* m = Msg(code);
    return m ? m->body[off] * 256 + m->body[off + 1] : -1;
  }
  static int S16(int code, int off) { return static_cast<int16_t>(U16(code, off)); }
  static std::string Hex(const msg_buf& m) {
    // Covers m.len bytes, the message code included, in upper case without separators, which is
    // the form of the byte tables.
    std::string s;
    char b[4];
    for (int i = 0; i < m.len; ++i) {
      snprintf(b, sizeof b, "%02X", m.body[i]);
      s += b;
    }
    return s;
  }
  static int32_t Now() { return static_cast<int32_t>(Secs_of_date(nullptr)); }
};

// One configuration touching every field of every message.
void Configure_all() {
  // 38.0 F goes out as 333 (014D), hundredths of a degree C. The range below is a difference, so
  // 32 is not taken off: 4.5 F becomes 250 (00FA).
  Put(rfzmx_temp_target_sp, 380);
  Put(rfzmx_temp_target_range_sp, 45);
  Put(rfdm_superheat, 9);
  Put(rfdm_dual_temp_offset, 4);
  for (int i = 1; i <= 4; ++i) Put(rfdm_defrost_term_temp, 400 + 50 * i, i);
  for (int k = 1; k <= 10; ++k) Put(rfdm_ref_misc_time, 10 * k + k, k);
  Put(rfdm_return_air_weight, 60);
  const int32_t choices[] = {
      rfdm_refr_control_type, rfdm_refr_valve_type, rfdm_valve_polarity,
      rfdm_fan_cycle_control, rfdm_aux_relay,       rfdm_door_state,
      rfdm_door_lights,       rfdm_door_fan,        rfdm_door_refrig,
      rfdm_dual_temp_mode,    rfdm_defr_term_type,  rfzmx_qrv_open_during_defrost,
      rfdm_fans_dur_def,      rfdm_lights_dur_def,  rfdm_ash_dur_def,
      rfdm_defr_type};
  // Numbering the choices in turn gives each its own value, so two swapped fields show up in the
  // bytes. 1 to 10 fill message 200, and 11 to 16 go into message 400.
  int c = 1;
  for (int32_t p : choices) Put(p, c++);
  Put(rfdm_pwm_value, 200);
  // The values 21 to 24 go out in message 300 as 22, 23, 24, 21: the first index comes last.
  for (int i = 1; i <= 4; ++i) Put(rfdm_valve_control, 20 + i, i);
  // Times are kept as hours times 100 plus minutes and sent as minutes of the day: 1345 becomes 13
  // * 60 + 45 = 825 (0339).
  Put(rfct_defr_start_time, 1345, 1);
  Put(rfzmx_defr_min_duration, 12);
  Put(rfzmx_defr_duration_sp, 45);  // minutes
  Put(rfdm_drip_fan_delay, 3, 1);
  Put(rfdm_drip_fan_delay, 5, 2);
  Put(rfdm_num_of_defr, 3);
  Put(rfdm_ash_tergets, 55, 1);
  Put(rfdm_ash_tergets, 40, 2);
  for (int i = 1; i <= 6; ++i) Put(rfdm_ash_duty_cycle, 10 * i, i);
  // An alarm cell holds a row counted from 0, while the database index counts from 1, so row 4 is
  // stored at index 5. Two of the four limits get no row here, and message 600 carries 7FFF for
  // them.
  Db_raw_put(almd_case_hi_temp, 4, DM_BP);
  Db_raw_put(almd_prod_lo_temp, 5, DM_BP);
  Db_raw_put(acfg_setpoint, 500, 5);  // row 4: 50.0 F
  Db_raw_put(acfg_setpoint, 250, 6);  // row 5: 25.0 F
  Put(rfdm_lite_ash_during_alm, 1, 1);
  Put(rfdm_lite_ash_during_alm, 2, 2);
  Put(rfdm_lite_num_of_scheds, 2);
  // Bit d - 1 stands for day d: 0x3E has bits 1 to 5 set, which are days 2 to 6.
  Put(rfdm_lite_sched_days, 0x3E, 1);  // weekdays 2..6
  Put(rfdm_lite_sched_ontime, 700, 1);
  Put(rfdm_lite_sched_offtime, 2130, 1);
  // Both schedules claim day 6 and the later one wins, so message 700 carries 540 (021C) for days
  // 6 and 7 and 420 (01A4) for days 2 to 5. Day 1 belongs to neither and stays 0.
  Put(rfdm_lite_sched_days, 0x60, 2);  // 6 and 7: 6 overwritten
  Put(rfdm_lite_sched_ontime, 900, 2);
  Put(rfdm_lite_sched_offtime, 1800, 2);
  // Sensor 4 has no channel and sensor 7 sits on channel 4. As message 800 lists the types by
  // channel, the fourth type byte is that of sensor 7, 7 % 4 + 1 = 4, and not the 1 of sensor 4.
  const int channels[7] = {1, 2, 3, 0, 5, 6, 4};
  for (int i = 1; i <= 7; ++i) {
    Put(rfdm_sensor_channel, channels[i - 1], i);
    Put(rfdm_sensor_type, i % 4 + 1, i);
    Put(rfdm_sensor_offset, i, i);
  }
  Put(rfdm_display_temp, 20);  // tenths: choice 2

  // Changes the DC values to tenths of a degree C: the cut-in of 35.0 F goes out as 16, cut off
  // from 16.67. The DM messages carry hundredths of a degree C under this setting as well.
  Db_raw_put(syst_mmiunits_temp, 4);  // degrees C shown
  Put(rfdc_cutin, 350);
  Put(rfdc_cutout, 410);
  Put(rfdc_superheat, 212);
  Put(rfdc_aux_temp_offset, 18);
  Put(rfdc_suct_temp_offset, 36);
  Put(rfdc_eev_off_delta, 9);
  Put(rfdc_min_off_time, 4);
  const int32_t dc_choices[] = {rfdc_control_type,       rfdc_steps_per_second,
                                rfdc_aux_refr_control,   rfdc_aux_relay_use,
                                rfdc_interlock_case_off, rfdc_interlock_refr_off,
                                rfdc_interlock_fan_off,  rfdc_interlock_lights_on,
                                rfdc_time_interlock,     rfdc_interlock_duration,
                                rfdc_min_time,           rfdc_max_time,
                                rfdc_drip_down_delay,    rfdc_fan_start_delay,
                                rfdc_term_type,          rfdc_refr_valve_in_defr,
                                rfdc_fans_in_defr,       rfdc_lights_in_defr,
                                rfdc_ash_in_defr,        rfdc_ash_period,
                                rfdc_alarm_delay,        rfdc_lights_in_alarm,
                                rfdc_ash_in_alarm,       rfdc_alarm_if_interlock};
  c = 1;
  for (int32_t p : dc_choices) Put(p, c++);
  Put(rfdc_term_temp, 500);
  // Message 400 has six start times. Three are sent as 90 (005A) because the number of defrosts
  // was set to 3 above, and the other three are 0.
  for (int k = 1; k <= 3; ++k) Put(rfdc_start_time, 130, k);  // per circuit and defrost
  Put(rfdc_fan_start_setpoint, 266);
  Put(rfdc_high_setpoint, 600);
  Put(rfdc_low_setpoint, 320);
  Put(rfdc_case_high_setpoint, 450);
  Put(rfdc_case_low_setpoint, 140);
  for (int d = 1; d <= 7; ++d) {
    Put(rfdc_on_time, 600 + d, d);
    Put(rfdc_off_time, 2200 + d, d);
  }
  for (int i = 1; i <= 18; ++i) Put(rfdc_sensor_channel, i % 12, i);
  // The control flags travel as bits of one byte: sensors 1 and 3 give 1 + 4 = 5, the byte before
  // the last in message 800.
  Put(rfdc_is_control, 1, 1);
  Put(rfdc_is_control, 1, 3);
  for (int i = 1; i <= 11; ++i) {
    Put(rfdc_sensor_type, i % 6, i);
    // Runs from -41 to 49 to cover both signs. Conversion cuts toward zero: -4.1 F is -2.28 C and
    // goes out as -22 (FFEA), not -23.
    Put(rfdc_channel_offset, 9 * i - 50, i);
  }
  Put(rfdc_min_send_time, 30);
  Put(rfdc_max_send_time, 300);
  Put(rfdc_max_recv_time, 900);

  Put(hvac_cntl_mthd, 5);
  const int32_t ct_bytes[] = {hvac_ct_air_flow_control,
                              hvac_ct_fan_mode,
                              hvac_ct_humidity_snsr_type,
                              hvac_ct_gas_valve_enable,
                              hvac_ct_invert_fault_polarity,
                              hvac_ct_ah_dh_lockout,
                              hvac_ct_min_gas_valve_pct,
                              hvac_ct_gas_valve_change_delay,
                              hvac_ct_min_var_spd_pct,
                              hvac_ct_var_spd_dh_heat_pct,
                              hvac_ct_alarm_delay,
                              hvac_ct_space_temp_group_num,
                              hvac_ct_inside_dp_group_num,
                              hvac_ct_flush_duration,
                              hvac_ct_time_dly_gas_aux_heat,
                              hvac_ct_high_alarm,
                              hvac_ct_low_alarm};
  c = 1;
  for (int32_t p : ct_bytes) Put(p, c++);
  for (int i = 1; i <= 19; ++i) Put(hvac_ct_chan_for_cfg_type, i % 11, i);
  for (int i = 1; i <= 4; ++i) Put(hvac_ct_space_snsr_cntrl_type, i, i);
  for (int i = 1; i <= 10; ++i) {
    Put(hvac_ct_channel_type, i % 5, i);
    // These offsets go out unconverted even with degrees C shown: -5 is sent as FFFB.
    Put(hvac_ct_chan_offsets, -5 * i, i);
  }
  for (int i = 1; i <= 23; ++i) Put(hvac_ct_stage_rly, i, i);
  for (int k = 1; k <= 5; ++k) {
    Put(hvac_ct_occupied_setpoint, 700 + k, k);
    Put(hvac_ct_unoccupied_setpoint, 600 + k, k);
    Put(hvac_ct_lockout_setpoint, 500 + k, k);
    // The high speed stage and the delay below keep only the last value of the loop, so message
    // 510 repeats 05 and 0F in all five of its groups.
    Put(hvac_ct_high_speed_fan_stage, k, k);
    Put(hvac_ct_stage_delay, 10 + k, k);
  }
  for (int k = 1; k <= 3; ++k) {
    // Here too the last values stand: message 600 carries 53 and 8 (0035 0008) three times.
    Put(hvac_ct_var_spd_disch_stpt, 50 + k, k);
    Put(hvac_ct_var_spd_disch_range, 5 + k, k);
  }
  // The last index picks the schedule. Type 10 takes the times as they are, and type 11 counts
  // them from the building's opening and closing hours.
  Put(hvac_ct_sched_type, 10, 1, 1);
  Put(hvac_ct_sched_type, 11, 1, 2);
  for (int d = 1; d <= 7; ++d) {
    Put(hvac_ct_schedule1_on_times, 630, 1, d);
    Put(hvac_ct_schedule1_off_times, 2230, 1, d);
    Put(hvac_ct_schedule2_on_times, -130, 1, d);
    // With closing at 2000, days 1 to 4 stop at 1260, 1320, 1380 and 1440 minutes. From day 5 on
    // the stop lies past midnight, 1500 and more, and 0 is sent.
    Put(hvac_ct_schedule2_off_times, 100 * d, 1, d);
    Db_raw_put(syst_building_hours_open, 700, d);
    Db_raw_put(syst_building_hours_closed, 2000, d);
  }
  Put(hvac_ct_flush_start_time, 1030);
  for (int i = 1; i <= 8; ++i) Put(hvac_ct_version, i, i);
  Put(hvac_ct_min_send_time, 20);
  Put(hvac_ct_max_send_time, 200);
  Put(hvac_ct_max_receive_time, 600);
  Put(hvac_ct_max_override_time, 120);
}

// Runs the three sequences on one configuration and compares the whole stream by position, so a
// missing, additional or reordered message fails as well as a wrong byte. A changed value in
// Configure_all needs its bytes changed here.
TEST_F(FixedInit, EveryMessageMatchesItsByteTable) {
  Configure_all();
  Run_dm();
  Run_dc();
  Run_ct(5);
  const struct {
    func_code fc;
    int code;
    const char* hex;
  } tables[] = {
      {FC_DM, 100, "0064014D00FA01F400DE061300213C00"},
      {FC_DM, 200, "00C80102030405060708090A"},
      {FC_DM, 300, "012C00C80016001700180015"},
      {FC_DM, 400, "019004FD02D20339000C002D00030005000B0B030C0D0E0F1000"},
      {FC_DM, 500, "01F404FD01BC0A141E28323C"},
      {FC_DM, 600, "025803E87FFF7FFFFE7C58006E0063000201"},
      {FC_DM, 700, "02BC000001A401A401A401A4021C021C0000050A050A050A050A04380438"},
      {FC_DM, 800, "0320010203000506040203040402"},
      {FC_DM, 820, "03340037006F00A600000115"},
      {FC_DM, 900, "03840000000000000000002C003700420016024D"},
      {FC_DC, 100, "006400100032FFC4000A001400050400"},
      {FC_DC, 200, "00C80102030405060708090A0100"},
      {FC_DC, 300, "012C444546524F535420554E495420370000000000000000"},
      {FC_DC, 400, "01900064005A005A005A000000000000FFE20B0C0D0E0F1011121300"},
      {FC_DC, 500, "01F4009B00001400"},
      {FC_DC, 600, "02580048FF9C15161718"},
      {FC_DC, 700, "02BC0169016A016B016C016D016E016F0529052A052B052C052D052E052F"},
      {FC_DC, 800, "03200102030405060708090A0B000102030405060500"},
      {FC_DC, 900, "0384010203040500010203040500"},
      {FC_DC, 1000, "03E8FFEAFFEFFFF4FFF9FFFE00020007000C00110016001B"},
      {FC_DC, 1100, "044C001E012C03840100"},
      {FC_CT, 100, "006402010203040506"},
      {FC_CT, 200, "00C80102030405000000000000000000000000000001020304"},
      {FC_CT, 300, "012C01020304000102030400"},
      {FC_CT, 400, "01900102030405060708090A0B0C0D0E0F1011121314151617"},
      {FC_CT, 500, "01F402BD025902BE025A02BF025B02C0025C02C1025D"},
      {FC_CT, 510, "01FE01F5050F01F6050F01F7050F01F8050F01F9050F000F0708"},
      {FC_CT, 600, "0258003500080035000800350008090A"},
      {FC_CT, 700, "02BC01860546018605460186054601860546018605460186054601860546"},
      {FC_CT, 710, "02C6014A04EC014A0528014A0564014A05A0014A0000014A0000014A0000"},
      {FC_CT, 800, "032002760E00"},
      {FC_CT, 900, "0384001000110B00"},
      {FC_CT, 1000, "03E8FFFBFFF6FFF1FFECFFE7FFE2FFDDFFD8FFD3FFCE"},
      {FC_CT, 1200, "04B00102030405060708001400C8025800780C0D0100"},
  };
  // 10 DM, 11 DC and 13 CT messages. The ASSERT ends the test on another count, as the comparison
  // by index would then report every later row.
  ASSERT_EQ(sent.size(), 34u);
  for (size_t i = 0; i < sent.size() && i < std::size(tables); ++i) {
    EXPECT_EQ(sent[i].fc, tables[i].fc) << i;
    EXPECT_EQ(sent[i].body[0] * 256 + sent[i].body[1], tables[i].code) << i;
    EXPECT_EQ(Hex(sent[i]), tables[i].hex)
        << Fc_wire(tables[i].fc) << " message " << tables[i].code;
  }
}

}  // namespace

namespace {

// A message as sent: built, then turned to wire order.
std::vector<uint8_t> Built(const init_msg_def& m) {
  // The buffer is not cleared, so only the m.length bytes that the message defines are returned.
  // The swap starts at the code, which these width tables include.
  uint8_t b[INIT_MSG_BODY];
  m.build(b);
  Swap_init_msg(b, m.widths);
  return std::vector<uint8_t>(b, b + m.length);
}
// Reads two bytes, high byte first. The cast restores the sign: FF C9 gives -55 and not 65481.
int At(const std::vector<uint8_t>& b, int off) {
  return static_cast<int16_t>(b[off] << 8 | b[off + 1]);
}

// Looks at what surrounds the bytes: receiver, sender, command, the request left behind, the
// node's status and time, one audit entry and the closing line. The expected text of the audit is
// title, bar, address and name.
TEST_F(FixedInit, SequencesSendOneMessagePerAnswerAndMarkTheNode) {
  const struct {
    const char* what;
    void (*run)();
    size_t count;
    func_code fc;
    int node, bp, operation;
    const char* audit;
  } rows[] = {
      {"DM", Run_dm, 10, FC_DM, DM_ADDR, DM_BP, Pt_row(PT_DM),
       "Initialize Rozeva Ziduri|Addr:21 CASE 12 LEFT"},
      {"DC", Run_dc, 11, FC_DC, DC_ADDR, DC_BP, Pt_row(PT_DC),
       "Initialize DCU|Addr:25 DEFROST UNIT 7"},
      {"CT", [] { Run_ct(5); }, 13, FC_CT, CT_ADDR, CT_BP, Pt_row(PT_CT),
       "Initialize RezirIZAR|Addr:23 ROOF WEST"},
  };
  for (const auto& r : rows) {
    sent.clear(), audits.clear(), lines.clear();
    // A year other than 0 makes the final check meaningful, since only a run that resets the cell
    // can leave 0 there.
    Put(hvac_ct_year, 26);
    r.run();
    ASSERT_EQ(sent.size(), r.count) << r.what;
    for (const msg_buf& m : sent) {
      EXPECT_EQ(m.fc, r.fc) << r.what;
      EXPECT_EQ(m.rcvr, 256 + r.node) << r.what;
      EXPECT_EQ(m.sndr, 256 + 201) << r.what;
      EXPECT_EQ(m.cmdret, CMD_WRITE) << r.what;
    }
    EXPECT_EQ(Pt_row(node_reply_state.mmi_node_request.operation), r.operation) << r.what;
    EXPECT_EQ(node_reply_state.mmi_node_request.action, NODE_ACTION_NEXT) << r.what;
    EXPECT_EQ(node_reply_state.mmi_node_request.timeout, 35) << r.what;
    EXPECT_EQ(node_reply_state.mmi_node_request.pending, NODE_REQ_NONE) << r.what;
    EXPECT_EQ(Db_raw_get(octl_init_status, r.bp), 1) << r.what;
    // Two seconds of slack, because the clock may move on between the run and this check.
    EXPECT_NEAR(Db_raw_get(octl_init_time, r.bp), Now(), 2) << r.what;
    EXPECT_EQ(audits, std::vector<std::string>{r.audit}) << r.what;
    ASSERT_FALSE(lines.empty());
    EXPECT_EQ(lines.back(), Get_phrase(2)) << r.what;  // the success phrase
  }
  EXPECT_EQ(Db_raw_get(hvac_ct_year, AH), 0);  // the schedules go out again
}

TEST_F(FixedInit, ANodeWithoutAddressFailsBeforeAnyMessage) {
  // The DM and DC maps still lead to their indexes, so those nodes can be marked failed with 0.
  // For CT the map cell itself is cleared, which leaves no index to mark. The three runs together
  // give two failure lines.
  Db_raw_put(bptype_defs[Pt_row(PT_DM)].pnum[0], 0, DM_BP);
  Db_raw_put(bptype_defs[Pt_row(PT_DC)].pnum[0], 0, DC_BP);
  Db_raw_put(hvac_ct_addr, 0, AH);
  Init_octl_node(PT_DM, 0);
  Init_octl_node(PT_DC, 0);
  Init_ct_node(5);
  EXPECT_TRUE(sent.empty());
  EXPECT_EQ(node_reply_state.mmi_node_request.pending, NODE_REQ_NONE);
  EXPECT_EQ(Db_raw_get(octl_init_status, DM_BP), 0);
  EXPECT_EQ(Db_raw_get(octl_init_status, DC_BP), 0);
  EXPECT_EQ(lines, (std::vector<std::string>{Get_phrase(1), Get_phrase(1)}));
}

TEST_F(FixedInit, DmSettingsGoOutAsTheNodeTakesThem) {
  // The rows cover the sign and the rounding: 31.0 F is -0.556 C and goes out as -55, cut toward
  // zero, and -40.0 F is the same number on both scales.
  const struct { int tenths_f, sent; } temps[] = {{380, 333}, {310, -55}, {320, 0}, {-400, -4000}};
  for (const auto& t : temps) {
    Put(rfzmx_temp_target_sp, t.tenths_f);
    EXPECT_EQ(At(Built(dm_init_msgs[0]), 2), t.sent) << t.tenths_f;
  }
  // Lights: schedule 1 on weekdays 1 and 7 only.
  Put(rfdm_lite_num_of_scheds, 1);
  // 0x41 has bits 0 and 6 set, the first and last day, so a shift by one day would show at either
  // end.
  Put(rfdm_lite_sched_days, 0x41, 1);
  Put(rfdm_lite_sched_ontime, 600, 1);
  Put(rfdm_lite_sched_offtime, 2200, 1);
  const std::vector<uint8_t> lights = Built(dm_init_msgs[6]);
  for (int d = 1; d <= 7; ++d) {
    const bool on = d == 1 || d == 7;
    EXPECT_EQ(At(lights, 2 * d), on ? 360 : 0) << d;
    EXPECT_EQ(At(lights, 14 + 2 * d), on ? 1320 : 0) << d;
  }
  // No alarm rows: every limit 32767.
  const std::vector<uint8_t> alarms = Built(dm_init_msgs[5]);
  for (int off : {2, 4, 6, 8}) EXPECT_EQ(At(alarms, off), 32767) << off;
  // Sensors on channels 0 and 6 name no channel.
  for (int i = 1; i <= 7; ++i) {
    // Neither 0 nor 6 is among the five channels that have a type and an offset. Type 3 and offset
    // 9 are not 0, so a sensor taken in by mistake would leave a trace in the bytes checked below.
    Put(rfdm_sensor_channel, i % 2 ? 0 : 6, i);
    Put(rfdm_sensor_type, 3, i);
    Put(rfdm_sensor_offset, 9, i);
  }
  const std::vector<uint8_t> s800 = Built(dm_init_msgs[7]), s820 = Built(dm_init_msgs[8]);
  for (int b = 9; b < 14; ++b) EXPECT_EQ(s800[b], 0) << b;
  for (int b = 2; b < 12; ++b) EXPECT_EQ(s820[b], 0) << b;
}

// Units 3 sends the stored tenths of a degree F as they are, and 4 converts them. The cut-in loses
// the 32 degrees (350 to 16), the offset as a difference does not (18 to 10), and message 1100
// tells the node which scale applies.
TEST_F(FixedInit, DcTemperaturesFollowTheShownUnits) {
  Put(rfdc_cutin, 350);
  Put(rfdc_channel_offset, 18, 1);
  const struct {
    int units, cutin, offset, celsius_flag;
  } rows[] = {{3, 350, 18, 0}, {4, 16, 10, 1}};
  for (const auto& r : rows) {
    Db_raw_put(syst_mmiunits_temp, r.units);
    EXPECT_EQ(At(Built(dc_init_msgs[0]), 2), r.cutin) << r.units;
    EXPECT_EQ(At(Built(dc_init_msgs[9]), 2), r.offset) << r.units;
    EXPECT_EQ(Built(dc_init_msgs[10])[8], r.celsius_flag) << r.units;
  }
  Put(rfdm_num_of_defr, 2);
  Put(rfdc_start_time, 1015, 1);
  Put(rfdc_start_time, 1015, 2);
  const std::vector<uint8_t> defrost = Built(dc_init_msgs[3]);
  // Start times begin at byte 4, after the code and one temperature. Only as many as the number of
  // defrosts are filled: 1015 gives 615 twice, then four zeros.
  for (int i = 1; i <= 6; ++i) EXPECT_EQ(At(defrost, 2 + 2 * i), i <= 2 ? 615 : 0) << i;
  // The shortest name and the longest that fits beside its terminator. All 16 bytes are compared,
  // so the zeros after "A" count too.
  for (const char* name : {"A", "FIFTEEN CHARS.."}) {
    char n[16] = {};
    snprintf(n, sizeof n, "%s", name);
    Db_puts(n, octl_name, IDX_BPINDEX, DC_BP);
    // Built calls the builder directly, so the index that a running sequence would have set, and
    // that leads to the name, must be set by hand.
    node_init_state.init_msg_bpidx = DC_BP;
    const std::vector<uint8_t> b = Built(dc_init_msgs[2]);
    ASSERT_EQ(b.size(), 24u);
    EXPECT_EQ(std::string(b.begin() + 2, b.begin() + 18), std::string(n, 16)) << name;
  }
}

TEST_F(FixedInit, CtSchedulesByTypeBuildingHoursAndHoliday) {
  // With type 11 a start of -130 means an hour and a half before opening: 0700 gives 330, the
  // holiday's 0800 gives 390. A stop of 500 after 2000 would be 25:00 and is sent as 0. The
  // holiday hours apply only when exactly one holiday bit is set; 5 sets two.
  const struct {
    const char* what;
    int type, holiday_bits, on, off, want_start, want_stop;
  } rows[] = {
      {"absolute", 10, 0, 630, 2230, 390, 1350},
      {"relative to 0700-2000", 11, 0, -130, 30, 330, 1230},
      {"ends past midnight", 11, 0, 0, 500, 420, 0},
      {"holiday 3: 0800-1700", 11, 4, -130, 30, 390, 1050},
      {"two holiday bits: ordinary day", 11, 5, -130, 30, 330, 1230},
  };
  for (int d = 1; d <= 7; ++d) {
    Db_raw_put(syst_building_hours_open, 700, d);
    Db_raw_put(syst_building_hours_closed, 2000, d);
  }
  Db_raw_put(syst_hol_open_time, 800, 3);
  Db_raw_put(syst_hol_close_time, 1700, 3);
  for (const auto& r : rows) {
    // The holiday bits start at bit 8, so 4 sets bit 10, which is holiday 3.
    Db_raw_put(syst_current_bit_day, r.holiday_bits << 8);
    for (int h = 1; h <= 9; ++h) Put(hvac_ct_sched_type, r.type, h, 1);
    for (int d = 1; d <= 7; ++d) {
      Put(hvac_ct_schedule1_on_times, r.on, 1, d);
      Put(hvac_ct_schedule1_off_times, r.off, 1, d);
    }
    uint8_t b[INIT_MSG_BODY];
    ASSERT_EQ(Build_ct_init_msg(700, b), 30);
    // CT layouts leave out the code, so the swap starts at byte 2. They are indexed by position in
    // the sequence: 7 is message 700, as 510 comes between 500 and 600.
    Swap_init_msg(b + 2, CT_LAYOUTS[7]);
    const std::vector<uint8_t> v(b, b + 30);
    for (int d = 1; d <= 7; ++d) {
      EXPECT_EQ(At(v, 4 * d - 2), r.want_start) << r.what << " day " << d;
      EXPECT_EQ(At(v, 4 * d), r.want_stop) << r.what << " day " << d;
    }
  }
  Put(hvac_ct_flush_start_time, 1030);
  uint8_t b[INIT_MSG_BODY];
  Build_ct_init_msg(800, b);
  Swap_init_msg(b + 2, CT_LAYOUTS[9]);
  EXPECT_EQ(b[2] << 8 | b[3], 630);
}

// The CT settings of one unit set to values other than Configure_all's,
// except the relative schedule's stop times that went out as 0 (days 5..7
// end past midnight: which time it was is lost on the wire).
void Scramble_ct() {
  for (int32_t p : {hvac_ct_air_flow_control,
                    hvac_ct_fan_mode,
                    hvac_ct_humidity_snsr_type,
                    hvac_ct_gas_valve_enable,
                    hvac_ct_invert_fault_polarity,
                    hvac_ct_ah_dh_lockout,
                    hvac_ct_min_gas_valve_pct,
                    hvac_ct_gas_valve_change_delay,
                    hvac_ct_min_var_spd_pct,
                    hvac_ct_var_spd_dh_heat_pct,
                    hvac_ct_alarm_delay,
                    hvac_ct_space_temp_group_num,
                    hvac_ct_inside_dp_group_num,
                    hvac_ct_flush_duration,
                    hvac_ct_time_dly_gas_aux_heat,
                    hvac_ct_high_alarm,
                    hvac_ct_low_alarm,
                    hvac_ct_flush_start_time,
                    hvac_ct_min_send_time,
                    hvac_ct_max_send_time,
                    hvac_ct_max_receive_time,
                    hvac_ct_max_override_time})
    Put(p, 0);
  // 23 is the longest of these lists. Dim_index_ok skips the indexes that a shorter list does not
  // have.
  for (int i = 1; i <= 23; ++i)
    for (int32_t p : {hvac_ct_chan_for_cfg_type, hvac_ct_space_snsr_cntrl_type,
                      hvac_ct_channel_type, hvac_ct_chan_offsets, hvac_ct_stage_rly,
                      hvac_ct_occupied_setpoint, hvac_ct_unoccupied_setpoint,
                      hvac_ct_lockout_setpoint, hvac_ct_high_speed_fan_stage, hvac_ct_stage_delay,
                      hvac_ct_var_spd_disch_stpt, hvac_ct_var_spd_disch_range, hvac_ct_version})
      if (Dim_index_ok(p, Db_parm_def(p)->ndims - 1, i)) Put(p, 0, i);
  for (int d = 1; d <= 7; ++d) {
    Put(hvac_ct_schedule1_on_times, 0, 1, d);
    Put(hvac_ct_schedule1_off_times, 0, 1, d);
    Put(hvac_ct_schedule2_on_times, 0, 1, d);
    if (d < 5) Put(hvac_ct_schedule2_off_times, 0, 1, d);
  }
}

// The answer of the node that holds the messages `held` to the read request
// sent last: its message of the same code, or `bad` in its place.
msg_buf Answer_of(const std::vector<msg_buf>& held, const msg_buf* bad = nullptr) {
  // The copy taken next keeps the request's own header, and the addresses are then exchanged so
  // that the answer comes from the node. If no held message has the code, the request's body comes
  // back unchanged.
  const msg_buf& asked = sent.back();
  msg_buf a = asked;
  std::swap(a.sndr, a.rcvr);
  a.cmdret = RET_OK;
  for (const msg_buf& h : held)
    if (h.body[0] == asked.body[0] && h.body[1] == asked.body[1])
      a.len = h.len, memcpy(a.body, h.body, h.len);
  if (bad) a.len = bad->len, memcpy(a.body, bad->body, bad->len);
  return a;
}

// An upload stores what the node's answers carry: the settings come back as
// the node holds them, so the unit would send the same thirteen messages
// again; the node is marked as after an initialisation.
TEST_F(FixedInit, CtUploadStoresWhatTheNodeAnswers) {
  // The round trip: write the settings out, keep the messages, overwrite the settings, read them
  // back from those messages and build all thirteen again.
  Configure_all();
  Put(hvac_ct_humidity_snsr_type, 1);  // Configure_all's 3 is outside the range
  Run_ct(5);
  const std::vector<msg_buf> held = sent;
  ASSERT_EQ(held.size(), size_t{CT_INIT_MSGS});
  Scramble_ct();
  // Day 6 went out as 0, from which no time can be recovered. The odd value 123 shows that the
  // upload leaves the cell alone.
  Put(hvac_ct_schedule2_off_times, 123, 1, 6);
  sent.clear(), audits.clear(), lines.clear();
  Db_raw_put(octl_init_status, 7, CT_BP);
  Put(hvac_ct_year, 26);
  Init_ct_node(1);
  for (int i = 0; i < 50 && node_reply_state.mmi_node_request.pending == NODE_REQ_WAITING; ++i) {
    EXPECT_EQ(sent.back().cmdret, CMD_READ);
    EXPECT_EQ(node_reply_state.mmi_node_request.action, NODE_ACTION_STORE);
    node_reply_state.mmi_node_request.pending = NODE_REQ_PROCESSING;
    // The answer is a copy because Ct_upload_answer sends the next request, which appends to sent
    // and may move its elements.
    const msg_buf a = Answer_of(held);
    Ct_upload_answer(&a);
  }
  ASSERT_EQ(sent.size(), held.size());
  EXPECT_EQ(node_reply_state.mmi_node_request.pending, NODE_REQ_NONE);
  EXPECT_EQ(lines.back(), Get_phrase(2));  // the success phrase
  EXPECT_TRUE(audits.empty());
  EXPECT_EQ(Db_raw_get(octl_init_status, CT_BP), 1);
  EXPECT_EQ(Db_raw_get(hvac_ct_year, AH), 0);
  EXPECT_EQ(Db_raw_get(hvac_ct_schedule2_off_times, AH, 1, 6), 123) << "a lost time stays";
  // Restores the 100 * 6 of Configure_all. With 123 left in place day 6 would stop at 21:23 and
  // message 710 would differ from the one held.
  Put(hvac_ct_schedule2_off_times, 600, 1, 6);
  for (int k = 0; k < CT_INIT_MSGS; ++k) {
    uint8_t b[INIT_MSG_BODY];
    const int len = Build_ct_init_msg(ct_init_codes[k], b);
    Swap_init_msg(b + 2, CT_LAYOUTS[k]);
    msg_buf m{};
    m.len = static_cast<uint16_t>(len);
    memcpy(m.body, b, INIT_MSG_BODY);
    EXPECT_EQ(Hex(m), Hex(held[k])) << ct_init_codes[k];
  }
}

// An answer that is not the message asked for ends the upload: nothing of it
// is stored, the node is marked failed and the line says so.
TEST_F(FixedInit, CtUploadEndsOnAnAnswerOfAnotherMessage) {
  Configure_all();
  Run_ct(5);
  const std::vector<msg_buf> held = sent;
  // Message 500 is fifth in the sequence and 22 bytes long. Cut to 10 it still has the right code,
  // so only a check of the length can refuse it.
  msg_buf cut = held[4];
  cut.len = 10;
  const struct {
    const char* what;
    const msg_buf* bad;
    const char* log;
  } rows[] = {
      {"the next message", &held[5], "the answer to message 500 carries 26 bytes of message 510"},
      {"cut", &cut, "the answer to message 500 carries 10 bytes of message 500"},
  };
  for (const auto& r : rows) {
    // One setting from message 500 and one from message 510, both cleared, so storing anything
    // from either kind of wrong answer would show.
    Put(hvac_ct_occupied_setpoint, 0, 1);
    Put(hvac_ct_stage_delay, 0, 1);
    sent.clear(), lines.clear();
    // Empties the log so that the search below finds only this round's text.
    Log_capture_take();
    Init_ct_node(1);
    // Steps 0 to 3 answer messages 100 to 400 properly, and step 4 gives the wrong answer to 500.
    // Five messages in sent then show that 510 was not asked for.
    for (int step = 0; step < 5; ++step) {
      node_reply_state.mmi_node_request.pending = NODE_REQ_PROCESSING;
      const msg_buf a = Answer_of(held, step == 4 ? r.bad : nullptr);
      Ct_upload_answer(&a);
    }
    EXPECT_EQ(sent.size(), 5u) << r.what;
    EXPECT_EQ(node_reply_state.mmi_node_request.pending, NODE_REQ_NONE) << r.what;
    EXPECT_EQ(lines.back(), Get_phrase(1)) << r.what;
    EXPECT_EQ(Db_raw_get(octl_init_status, CT_BP), 0) << r.what;
    EXPECT_EQ(Db_raw_get(hvac_ct_occupied_setpoint, AH, 1), 0) << r.what;
    EXPECT_EQ(Db_raw_get(hvac_ct_stage_delay, AH), 0) << r.what;
    EXPECT_NE(Log_capture_take().find(r.log), std::string::npos) << r.what;
  }
}

TEST_F(FixedInit, WritesAreTracedFieldByField) {
  MonOCTL = MonWrites = 1;
  Put(rfzmx_temp_target_sp, 380);
  // The trace names the node by this address, which a running sequence would have set before
  // building.
  node_init_state.init_msg_addr = DM_ADDR;
  Log_capture_take();
  // The bytes are not needed, since building the message is what writes the trace.
  Built(dm_init_msgs[0]);
  const std::string log = Log_capture_take();
  // rfind with position 0 can match only at the start, so the heading must come before the fields.
  EXPECT_EQ(log.rfind("*** DM Init Msg 100 ***\n", 0), 0u) << log;
  EXPECT_NE(log.find("WR-DM(21) Target temp."), std::string::npos) << log;
  // The value is logged after conversion but in plain decimal: 333, not the stored 380.
  EXPECT_NE(log.find(": 333\n"), std::string::npos) << log;
}

}  // namespace
