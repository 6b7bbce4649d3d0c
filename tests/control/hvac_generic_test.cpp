// Air handlers that are generic devices: the values the unit computes for the
// known HVAC models, and the occupancy written to a vendor rooftop device.
#include <cstring>
#include <vector>

#include "Database/engine/db_runtime.h"
#include "control/base/psychro.h"
#include "devices/device_slot.h"
#include "devices/node_msg.h"
#include "devices/node_reply.h"
#include "slib/msgbuf.h"
#include "slib/tasks.h"
#include "tests/control/hvac_env.h"

namespace {

// Checks what one run of Hvac_generic_device computes for air handler 1 when the unit is a generic
// device. A test picks the model by the id text in the device slot, writes input positions of the
// device's value table, runs the step, and reads the computed positions back from the same table.
// The slots, the pending node request and this vector are globals, so SetUp and TearDown reset
// what a test leaves in them. The message hook stores the bodies of node messages sent to the
// device here, and the Carrier test compares them byte by byte.
std::vector<std::vector<uint8_t>> writes;

class HvacGeneric : public HvacTest {
 protected:
  static constexpr int BP = 4, SLOT = 3;  // device node index 4 (address 14), slot number 3
  void SetUp() override {
    HvacTest::SetUp();
    writes.clear();
    node_msg_capture = [](const msg_buf* m) {
      // Only messages to the device under test are kept: Node() gives point 4 the address 10 + 4 =
      // 14, so the receiver is 256 + 14 = 270.
      if (m->fc == FC_GN && m->rcvr == 1 * 256 + 14 && m->sndr == 1 * 256 + 204)
        writes.emplace_back(m->body, m->body + m->len);
    };
    this_unit_addr = this_QX_addr = 1;
    node_reply_state.mmi_node_request = {};
    Unit(1, 7);
    Node(hvgn_addr, BP, 1);
    // The slot number is stored counting from 1, while device_slots counts from 0; hence SLOT - 1
    // wherever the slot itself is touched.
    Db_raw_put(octl_generic_file_idx, SLOT, BP);
  }
  void TearDown() override {
    node_msg_capture = nullptr;
    // Clears the id, designations and parameter addresses together, or the next test would start
    // with this test's model.
    memset(&device_slots[SLOT - 1], 0, sizeof device_slots[0]);
    HvacTest::TearDown();
  }
  static void Model(const char* id) {
    // strncpy fills the rest with zeros, so a shorter id leaves nothing of a longer one behind.
    // The last byte is not written and stays the terminator from the cleared slot.
    strncpy(device_slots[SLOT - 1].device_id, id, sizeof device_slots[0].device_id - 1);
  }
  static void P(int p, int32_t v) { Db_putval(v, octl_generic_value, BP, p); }
  static int32_t P(int p) { return Db_getval(octl_generic_value, BP, p); }
  // Maps digital input 21 as the fire input even when on is 0, so a row without fire also runs
  // with the input present and the shutdown enabled.
  static void Fire(int on) {
    Input(hvac_mntr_fire, 21);
    Db_putval(1, hvfn_shtdwn_on_fire_alarm, 1);
    Set_digital(21, on);
  }
  static void Step() { Hvac_generic_device(1, BP); }
};

// Position 75 at 0 gives mode 0. Otherwise position 76 decides: 1 gives 0, 2 gives 2, 0 gives 1
// even beyond the limits, and 3 gives 1 only within them. Position 77 turns on the outside
// temperature limits and position 80 the dewpoint limit.
TEST_F(HvacGeneric, LennoxModeFromItsSettingsAndTheOutsideLimits) {
  Model("LENNOX_010x");
  Sensor(glob_outside_air_temp, 6);
  Sensor(glob_dewpoint_sensor, 7, 1);
  Db_rebuild_bp_alloc();
  struct row {
    int p75, p76, p77, p80;
    float outside, dewpoint;
    int mode;
  } rows[] = {
      {1, 3, 1, 0, 95.0f, 50.0f, 0},  // outside air above position 78 (900)
      {1, 2, 1, 0, 95.0f, 50.0f, 2},  // 2 whatever the temperatures
      {1, 3, 1, 0, 80.0f, 50.0f, 1}, {1, 3, 0, 0, 95.0f, 50.0f, 1},
      {1, 3, 1, 0, 40.0f, 50.0f, 0},  // below position 79 (500)
      {1, 3, 0, 1, 80.0f, 65.0f, 0},  // dewpoint above position 81 (600)
      {1, 3, 0, 1, 80.0f, 45.0f, 1}, {1, 0, 1, 1, 95.0f, 65.0f, 1},
      {1, 1, 0, 0, 80.0f, 50.0f, 0}, {0, 0, 1, 1, 80.0f, 50.0f, 0},
  };
  // Limits are in tenths: 900 is 90.0, so 95.0 outside is too warm, and 500 is 50.0, so 40.0 is
  // too cold.
  P(78, 900), P(79, 500), P(81, 600), P(82, 300);
  for (const row& r : rows) {
    SCOPED_TRACE(testing::Message() << r.p75 << r.p76 << r.p77 << r.p80 << " " << r.outside);
    P(75, r.p75), P(76, r.p76), P(77, r.p77), P(80, r.p80);
    Set_analog(6, r.outside);
    Set_analog(7, r.dewpoint);
    Step();
    EXPECT_EQ(P(64), r.mode);
  }
  // Without the outside input the limits do not apply.
  Db_raw_put(glob_outside_air_temp, 0);
  P(75, 1), P(76, 3), P(77, 1), P(80, 0);
  Step();
  EXPECT_EQ(P(64), 1);
}

// A running Lennox unit copies position 1 (41) to its output position and the GT models copy
// position 4 (42); a fire or the stop position gives 6 instead.
TEST_F(HvacGeneric, RunStateAndSetbackOfTheThermostatModels) {
  struct row {
    const char* id;
    int stop_p, out, fire, stop, value;
  } rows[] = {
      {"LENNOX_010x", 67, 69, 0, 0, 41},    {"LENNOX_010x", 67, 69, 1, 0, 6},
      {"LENNOX_010x", 67, 69, 0, 1, 6},     {"GT440016_000x", 102, 104, 0, 0, 42},
      {"GT440016_000x", 102, 104, 1, 0, 6}, {"GT441216_001x", 104, 106, 0, 0, 42},
      {"GT441216_001x", 104, 106, 0, 1, 6},
  };
  for (const row& r : rows) {
    SCOPED_TRACE(testing::Message() << r.id << " " << r.fire << r.stop);
    P(1, 41), P(4, 42);  // a Lennox device writes its position 4 itself
    Model(r.id);
    Fire(r.fire);
    Db_rebuild_bp_alloc();
    P(r.stop_p, r.stop);
    // A value no row expects, so a matching result must have been written by this step.
    P(r.out, -1);
    Step();
    EXPECT_EQ(P(r.out), r.value);
    // The stop position changes only the output: the unit status stays 4 and becomes 0 only for
    // the fire.
    EXPECT_EQ(Db_getval(hvac_status, 1), r.fire ? 0 : 4);  // the shutdown checks ran
    P(r.stop_p, 0);
  }
  // Lennox position 4: the night setback of the device's group, or forced on.
  Model("LENNOX_010x");
  struct sb {
    int p85, group, state, value;
  } sbs[] = {{2, 1, 1, 1}, {2, 1, 0, 0}, {2, 0, 1, 0}, {1, 0, 0, 1}, {0, 1, 1, 0}};
  // With position 85 at 2 the setback needs both a group and that group's state on; 1 forces it
  // without a group, and 0 keeps it off although both are set.
  for (const sb& s : sbs) {
    P(85, s.p85);
    Db_putval(s.group, octl_gsp_nite_setbk, BP);
    Db_raw_put(octl_gsp_nite_setbk_state, s.state, BP);
    Step();
    EXPECT_EQ(P(4), s.value) << s.p85 << s.group << s.state;
  }
}

TEST_F(HvacGeneric, MuntersDewpointsAndRunState) {
  Model("MUN168_010x");
  device_slots[SLOT - 1].designations.shared[12] = 90;  // inside selector at position 90
  // The outside selector: 2 takes the dewpoint sensor (-3.3 becomes -33), 1 calculates from
  // outside temperature and humidity, 0 gives 0.
  device_slots[SLOT - 1].designations.shared[13] = 91;
  // Two sensors are counted but only the first is mapped. Selector 2 therefore meets an unreadable
  // sensor, and selector 3 runs past the humidity sensors to dewpoint sensor 3 - 2 = 1.
  Db_putval(2, hvac_num_humi_sensors);
  Sensor(hvac_zone_temp, 10, 1, 1);
  Sensor(glob_inside_humidity, 11, 1);
  Sensor(glob_dewpoint_sensor, 12, 1);
  Sensor(glob_outside_air_temp, 13);
  Sensor(hvdh_outside_humidity, 14);
  Sensor(hvdh_outside_dewpoint, 15);
  Db_rebuild_bp_alloc();
  Set_analog(10, 72.0f), Set_analog(11, 40.0f), Set_analog(12, 45.3f);
  Set_analog(13, 90.0f), Set_analog(14, 60.0f), Set_analog(15, -3.3f);
  Db_putval(1, hvdh_mntr_outside_humidity, 1);
  // Expected values use the same dewpoint functions, so the rows test which inputs are chosen, not
  // the formula.
  const int32_t inside1 = Hvac_dewpoint_tenths(Calc_dewpoint(72.0f, 40.0f));
  const int32_t outside1 = Hvac_dewpoint_tenths(Calc_dewpoint(90.0f, 60.0f));
  struct row {
    int in, out;
    int32_t p56, p57;
  } rows[] = {
      {3, 2, 453, -33},           // selector 3 with two humidity sensors: dewpoint sensor 1
      {1, 1, inside1, outside1},  // humidity 1 at zone temperature 1; outside humidity
      {0, 0, 0, 0},
      {2, 0, 0, 0},  // humidity sensor 2 cannot be read: 0 (chosen)
  };
  for (const row& r : rows) {
    SCOPED_TRACE(testing::Message() << r.in << " " << r.out);
    P(90, r.in), P(91, r.out);
    Step();
    EXPECT_EQ(P(56), r.p56);
    EXPECT_EQ(P(57), r.p57);
  }
  // Were this 0, the calculated row could not be told from one with nothing selected.
  EXPECT_NE(inside1, 0);
  // Run state: shutdowns, position 49 stops, position 50 forces.
  struct run {
    int fire, p49, p50, value;
  } runs[] = {{0, 0, 0, 1}, {1, 0, 0, 0}, {0, 1, 0, 0}, {1, 1, 1, 1}, {0, 0, 2, 0}};
  // Position 50 at 1 wins over both the fire and the stop, and at 2 it holds the unit off with
  // nothing else stopping it.
  for (const run& r : runs) {
    Fire(r.fire);
    Db_rebuild_bp_alloc();
    P(49, r.p49), P(50, r.p50);
    Step();
    EXPECT_EQ(P(29), r.value) << r.fire << r.p49 << r.p50;
  }
}

// 45.25 and -3.25 are exact in binary, so they are true halves: 452.5 goes to 453 and -32.5 to
// -33. Adding 0.5 and truncating would give -32 for the second.
TEST_F(HvacGeneric, DewpointTenthsRoundHalfAwayFromZero) {
  struct row {
    float dp;
    int32_t tenths;
  } rows[] = {{-3.26f, -33}, {45.26f, 453}, {45.25f, 453}, {-3.25f, -33}, {0.04f, 0}, {-0.04f, 0}};
  for (const row& r : rows) EXPECT_EQ(Hvac_dewpoint_tenths(r.dp), r.tenths) << r.dp;
}

TEST_F(HvacGeneric, CarrierOccupancyWrittenEveryTenthPassUnlessTheScreensWait) {
  Model("CARRIER_010x");
  device_desc_slot& d = device_slots[SLOT - 1];
  d.param_addr[10] = 0x1234, d.param_subaddr[10] = 0x56;  // parameter 11
  d.param_type[10] = 3, d.param_unit[10] = 7;
  Db_putval(1, rtc_num_of_scheds, 1);
  // Schedule times are clock numbers (800 is 8:00), but the current time is minutes since
  // midnight: 9 * 60 = 540 lies inside 8:00 to 17:00, and 18 * 60 = 1080 outside.
  Db_putval(800, rtc_sched_ontime, 1, 1);
  Db_putval(1700, rtc_sched_offtime, 1, 1);
  Db_raw_put(syst_current_bit_day, 0x02);
  Db_raw_put(syst_current_day_min, 9 * 60);
  hvac_state.hvac_pass_count = 20;
  Step();
  ASSERT_EQ(writes.size(), 1u);
  // Address, subaddress and value go high byte first; the last four bytes are the value 1,
  // occupied.
  const std::vector<uint8_t> golden = {6, 1, 0x12, 0x34, 0x00, 0x56, 0, 3, 7, 0, 0, 0, 1};
  EXPECT_EQ(writes[0], golden);
  EXPECT_EQ(P(11), 1);
  const node_request& r = node_reply_state.mmi_node_request;
  // The step fills in the request the screens also use but leaves it not pending. Receiver and
  // sender are the reverse of the captured message, where the device is the receiver.
  EXPECT_EQ(r.pending, NODE_REQ_NONE);
  EXPECT_EQ(r.fc, FC_GN);
  EXPECT_EQ(r.receiver, 1 * 256 + 204);
  EXPECT_EQ(r.sender, 1 * 256 + 14);
  EXPECT_EQ(r.operation, PT_GN);
  EXPECT_EQ(r.reread, 10);
  EXPECT_EQ(r.timeout, 35);

  hvac_state.hvac_pass_count = 21;  // not a tenth pass
  Step();
  node_reply_state.mmi_node_request.pending = NODE_REQ_WAITING;  // a screen request
  // Pass 30 would be due for a write, so the waiting screen request alone holds it back.
  hvac_state.hvac_pass_count = 30;
  Step();
  EXPECT_EQ(writes.size(), 1u);
  node_reply_state.mmi_node_request.pending = NODE_REQ_NONE;
  Db_raw_put(syst_current_day_min, 18 * 60);  // outside the schedule
  // The pass count is still 30, so the write goes out as soon as the request is released.
  Step();
  ASSERT_EQ(writes.size(), 2u);
  EXPECT_EQ(writes[1].back(), 0);
  EXPECT_EQ(P(11), 0);
}

}  // namespace
