// Air handlers run by a rooftop controller: status, damper and control
// temperature from the controller's record, the safety message, and the
// inputs sent once per update interval.
#include <algorithm>
#include <cstring>
#include <vector>

#include "Database/engine/db_runtime.h"
#include "control/hvac/hvac_rtc.h"
#include "control/hvac/hvac_timers.h"
#include "devices/node_msg.h"
#include "devices/octl_types.h"
#include "slib/msgbuf.h"
#include "slib/node_link.h"
#include "tests/control/hvac_env.h"

namespace {

// Holds the bodies of captured messages at namespace scope, so that the capture callback, which
// captures nothing itself, can reach them. SetUp empties it, so the index and size checks count
// from the test's own first message.
std::vector<std::vector<uint8_t>> bodies;

// Unit 1 is a rooftop controller at point 7 on node 7. The tests either write its record and look
// at what Rtc_read_status derives from it, or call the send functions and look at the captured
// bodies.
class HvacRtc : public HvacTest {
 protected:
  static constexpr int BP = 7, NODE = 7;
  void SetUp() override {
    HvacTest::SetUp();
    bodies.clear();
    node_msg_capture = [](const msg_buf* m) {
      // Keeps just the writes without reply whose receiver has node 7 in its low byte; other
      // traffic would upset the body counts.
      if (m->fc == FC_RT && (m->rcvr & 0xFF) == NODE && m->cmdret == CMD_WRITE_NOREPLY)
        bodies.emplace_back(m->body, m->body + m->len);
    };
    this_unit_addr = this_QX_addr = 1;
    Unit(1, 2);
    Db_raw_put(dbsy_octl_rt_bdpt_num, NODE, BP);
    Db_raw_put(rtc_addr, BP, 1);
    // Marks the controller as online; the offline test writes 0 to this same element.
    Db_raw_put(dbsy_node_status, 1, Pt_row(PT_RT) + 1, NODE);
    Db_raw_put(syst_io_network_status, 255);
    // Inputs 1, 2, 3: zone 1, zone 2, return, all in use.
    const int types[] = {3, 4, 1};
    for (int i = 1; i <= 3; ++i) {
      Db_putval(types[i - 1], Rtc_si_type_cfg_pnum(i), 1);
      Db_putval(1, rtc_si_config, 1, i);
    }
  }
  // The capture is global, so it is taken out before the base class tears down; otherwise later
  // messages would still be appended here.
  void TearDown() override {
    node_msg_capture = nullptr;
    HvacTest::TearDown();
  }
  // Writes the controller's raw record in place. Temperatures are 16-bit tenths of a degree (685
  // is 68.5) at offsets 6, 8 and 14. Damper and status sit in the high four bits of bytes 18 and
  // 20, hence the shifts, and must stay within 0 to 15.
  static void Record(int status, int z1, int z2, int ret = 0, int damper = 0, int bits = 0) {
    const parm_def* d = Db_parm_def(octl_rtc_current_value);
    uint8_t* r = Db_elem_ptr(d, Db_elem_of(d, BP));
    const int16_t v[] = {static_cast<int16_t>(z1), static_cast<int16_t>(z2),
                         static_cast<int16_t>(ret)};
    memcpy(r + 6, &v[0], 2);
    memcpy(r + 8, &v[1], 2);
    memcpy(r + 14, &v[2], 2);
    r[18] = static_cast<uint8_t>(damper << 4);
    r[20] = static_cast<uint8_t>(status << 4);
    r[21] = static_cast<uint8_t>(bits);
  }
  // Lists the point ids of a body, skipping each value by its point size. An id byte of 254 is
  // extended by the byte after it: 254 and 62 give 316. A wrong size would make every later id
  // wrong.
  static std::vector<int> Ids(const std::vector<uint8_t>& b) {
    std::vector<int> ids;
    for (size_t p = 0; p < b.size();) {
      int id = b[p++];
      if (id == 254) id += b[p++];
      ids.push_back(id);
      p += static_cast<size_t>(Get_octl_point_size(PT_RT, id));
    }
    return ids;
  }
};

// Setting 1 averages the zones: (685 + 701) / 2 is 693, so 69.3. For -5 and 0 the half tenth is
// dropped towards zero, giving -0.2. Setting 2 depends on the status: 68.5 with 9, 70.1 with 5.
// Setting 0 takes the return sensor, and status 13 gives 0.0 whatever the zones read.
TEST_F(HvacRtc, ControlTemperatureFollowsTheSensorSetting) {
  struct row {
    int status, z1, z2, use;
    float temp;
  } rows[] = {
      {9, 685, 701, 2, 68.5f}, {5, 685, 701, 2, 70.1f}, {9, 685, 701, 1, 69.3f},
      {5, -5, 0, 1, -0.2f},    {5, 685, 701, 3, 68.5f}, {5, 685, 701, 4, 70.1f},
      {5, 685, 701, 0, 72.0f}, {13, 685, 701, 1, 0.0f},
  };
  for (const row& r : rows) {
    SCOPED_TRACE(testing::Message() << r.status << " " << r.use << " " << r.z1);
    Record(r.status, r.z1, r.z2, 720);
    Db_putval(r.use, hvac_clht_sensor_use, 1);
    Rtc_read_status(1);
    EXPECT_EQ(Db_getval(hvac_status, 1), r.status);
    EXPECT_NEAR(Db_getfval(hvac_calc_cool_temp, 1), r.temp, 0.001);
  }
  // Zone 2 not in use: zone 1 alone.
  Db_putval(0, rtc_si_config, 1, 2);
  // Averaging both zones would again give 69.3, so 68.5 shows that zone 2 was left out.
  Db_putval(1, hvac_clht_sensor_use, 1);
  Record(5, 685, 701);
  Rtc_read_status(1);
  EXPECT_NEAR(Db_getfval(hvac_calc_cool_temp, 1), 68.5f, 0.001);
}

TEST_F(HvacRtc, DamperAndOfflineController) {
  Db_putval(1, rtc_dmpr_cool3_is_co2_out, 1);
  Record(5, 685, 701, 0, 3, 0x10);
  Rtc_read_status(1);
  EXPECT_EQ(Db_getval(hvac_damper_status, 1), 6);  // the CO2 output is on
  Record(5, 685, 701, 0, 3, 0);
  Rtc_read_status(1);
  EXPECT_EQ(Db_getval(hvac_damper_status, 1), 3);
  Record(5, 685, 701, 0, 3, 0x10);
  // The record still holds status 5, damper 3 and valid temperatures, so the 12, 0 and 0.0 below
  // come from the node being offline.
  Db_raw_put(dbsy_node_status, 0, Pt_row(PT_RT) + 1, NODE);
  Db_putval(1, hvac_clht_sensor_use, 1);
  Rtc_read_status(1);
  EXPECT_EQ(Db_getval(hvac_status, 1), 12);
  EXPECT_EQ(Db_getval(hvac_damper_status, 1), 0);
  EXPECT_EQ(Db_getfval(hvac_calc_cool_temp, 1), 0.0f);
}

TEST_F(HvacRtc, SafetiesGoOutAtTheirCountWithTheDemandStep) {
  Db_putval(10, rtc_safeties_update_interval);
  Db_putval(0, hvac_demand_limit_unit, 1);
  // The top bit marks an emergency step and the low bits hold its number: 0x83 is emergency step
  // 3, compared with the emergency level 3 and not with the ordinary level 5.
  Db_putval(0x83, dlim_current_step, 1);
  Db_putval(3, hvac_demand_limit_emer_level, 1);
  Db_putval(5, hvac_demand_limit_level, 1);
  Db_putval(1, hvac_manager_override, 1);
  hvac_state.rtc_safety_count = 9;
  Rtc_send_safeties(1);
  EXPECT_TRUE(bodies.empty());
  hvac_state.rtc_safety_count = 10;
  Rtc_send_safeties(1);
  ASSERT_EQ(bodies.size(), 1u);
  EXPECT_EQ(Ids(bodies[0]), (std::vector<int>{206, 138, 137, 139, 140}));
  // Id 206 takes one byte, so the byte at index 1 is its value.
  EXPECT_EQ(bodies[0][1], 1);             // manager override
  EXPECT_EQ(bodies[0].back(), 1);         // step 3 reaches the emergency level 3
  Db_putval(0x03, dlim_current_step, 1);  // ordinary step 3 below level 5
  // The count is still 10 and is not set again, so this call sends at once.
  Rtc_send_safeties(1);
  EXPECT_EQ(bodies[1].back(), 0);
  Db_raw_put(syst_io_network_status, 0);  // the network down: nothing
  Rtc_send_safeties(1);
  EXPECT_EQ(bodies.size(), 2u);
}

TEST_F(HvacRtc, ReceivedInputsGoOutInBodiesOfOneUnit) {
  // Configuration 2 makes an input a received one, named by point number; this also replaces the
  // fixture's setting for inputs 1 to 3.
  for (int i = 1; i <= 8; ++i) {
    Db_putval(i, Rtc_si_type_cfg_pnum(i), 1);
    Db_putval(2, rtc_si_config, 1, i);
    Db_raw_put(dbsy_anlg_si_bdpt_num, 200 + 100 * i + 3, i);  // point i of node 3
    Db_putval(200 + 100 * i + 3, rtc_si_recv_bdpt_config, 1, i);
    Set_analog(i, 70.0f + i);
  }
  for (int j = 1; j <= 2; ++j) {
    Db_putval(2, rtc_oi_config, 1, j);
    Db_raw_put(dbsy_digi_oi_bdpt_num, 200 + 100 * j + 2, 30 + j);
    Db_putval(200 + 100 * j + 2, rtc_oi_recv_bdpt_config, 1, j);
    Set_digital(30 + j, 1);
  }
  Db_raw_put(dbsy_anlg_si_bdpt_num, 200 + 100 * 1 + 4, 40);
  Db_raw_put(rtc_target_adjust_pot, 40, 1);
  Set_analog(40, 2.5f);
  // The point numbers were written raw, so the allocation is rebuilt after the last of them and
  // before anything is sent.
  Db_rebuild_bp_alloc();
  hvac_timers.rtc_update = 0;  // the interval has run out
  Rtc_send_inputs();
  ASSERT_EQ(bodies.size(), 3u);
  EXPECT_EQ(Ids(bodies[0]), (std::vector<int>{316}));
  // Types 1 to 8 go out in order as ids 79, 78, 75, 76, 77, 72, 73 and 74. Six of them at one id
  // byte and two value bytes fill 18 bytes; the last two follow in the next body with the digital
  // inputs, 80 and 81.
  EXPECT_EQ(Ids(bodies[1]), (std::vector<int>{79, 78, 75, 76, 77, 72}));
  EXPECT_EQ(bodies[1].size(), 18u);
  EXPECT_EQ(Ids(bodies[2]), (std::vector<int>{73, 74, 80, 81}));
  EXPECT_NEAR(Db_getfval(rtc_target_adjust_value, 1), 2.5f, 0.001);
  // Not again before the interval.
  Rtc_send_inputs();
  EXPECT_EQ(bodies.size(), 3u);
}

// The received inputs go out once per update interval on the task's own
// one-second tick, whatever the algorithm interval is.
TEST_F(HvacRtc, InputsGoOutOncePerUpdateIntervalWhateverTheAlgorithmInterval) {
  // Type 8 goes out as id 74, which is the id counted below.
  Db_putval(8, Rtc_si_type_cfg_pnum(4), 1);
  Db_putval(2, rtc_si_config, 1, 4);
  Db_raw_put(dbsy_anlg_si_bdpt_num, 200 + 100 * 4 + 3, 4);
  Db_putval(200 + 100 * 4 + 3, rtc_si_recv_bdpt_config, 1, 4);
  Set_analog(4, 71.0f);
  Db_rebuild_bp_alloc();
  Db_putval(60, rtc_global_update_interval);
  // One interval is far shorter than the 60 s update, one does not divide it and one is longer, so
  // sends tied to the algorithm runs would miss the expected count.
  for (const int algo : {7, 45, 90}) {
    SCOPED_TRACE(algo);
    Db_putval(algo, syst_hvac_algo_interval);
    Run_control();
    // Drops whatever was sent at the start, so that only the timed sends count.
    bodies.clear();
    // One second past the third send at 180 s and well short of a fourth at 240 s.
    Run_seconds(181);
    int sends = 0;
    for (const auto& b : bodies) {
      const std::vector<int> ids = Ids(b);
      // Other messages to the node may be captured too, so bodies are counted by the id and not by
      // their number.
      if (std::find(ids.begin(), ids.end(), 74) != ids.end()) ++sends;
    }
    EXPECT_EQ(sends, 3);  // at 60, 120 and 180 s
  }
}

}  // namespace
