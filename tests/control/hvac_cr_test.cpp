// Rooftop units on a vendor network: the request codes each unit's node
// gets, in order, on the send runs of the pass.
#include <map>
#include <vector>

#include "Database/engine/db_runtime.h"
#include "devices/node_msg.h"
#include "slib/msgbuf.h"
#include "slib/tasks.h"
#include "tests/control/hvac_env.h"

namespace {

std::map<int, std::vector<int>> codes;  // by node address

class HvacCr : public HvacTest {
 protected:
  void SetUp() override {
    HvacTest::SetUp();
    codes.clear();
    node_msg_capture = [](const msg_buf* m) {
      if (m->fc == FC_CR && m->len == 1 && m->sndr == 1 * 256 + 204 && (m->rcvr >> 8) == 1)
        codes[m->rcvr & 0xFF].push_back(m->body[0]);
    };
    this_unit_addr = this_QX_addr = 1;
    Db_raw_put(syst_QX_cpu_type, QX);
  }
  void TearDown() override {
    node_msg_capture = nullptr;
    HvacTest::TearDown();
  }
  // Unit u's CR node at board point u, address 10 + u.
  static void Units(int n) {
    for (int u = 1; u <= n; ++u) {
      Unit(u, 6, n);
      Node(hvcr_addr, u, u);
    }
  }
  // Sensor input k of unit u fed by analog input b; discrete input k by digital input b.
  static void Fed_sensor(int u, int k, int b, float v) {
    Db_raw_put(dbsy_anlg_si_bdpt_num, 200 + 100 * k + 3, b);
    Db_putval(200 + 100 * k + 3, hvcr_si_recv_bdpt_config, u, k);
    Db_putval(1, hvcr_si_config, u, k);
    Set_analog(b, v);
  }
  static void Fed_discrete(int u, int k, int b, int v) {
    Db_raw_put(dbsy_digi_oi_bdpt_num, 200 + 100 * k + 2, b);
    Db_putval(200 + 100 * k + 2, hvcr_oi_recv_bdpt_config, u, k);
    Db_putval(1, hvcr_oi_config, u, k);
    Set_digital(b, v);
  }
};

TEST_F(HvacCr, RequestCodesInOrderAndThePollByWindow) {
  Units(45);
  Fed_sensor(31, 1, 51, 72.5f);
  Fed_sensor(31, 2, 52, 95.0f);
  Fed_sensor(31, 3, 53, 812.0f);
  Fed_discrete(31, 1, 61, 1);
  Fed_discrete(31, 2, 62, 1);
  Fed_discrete(31, 3, 63, 0);
  Db_putval(0, hvcr_si_config, 2, 1);  // unit 2: an input that is not fed from here
  Db_raw_put(dbsy_anlg_si_bdpt_num, 200 + 100 * 4 + 3, 54);
  Db_putval(200 + 100 * 4 + 3, hvcr_si_recv_bdpt_config, 2, 1);
  Db_putval(99, hvcr_si_recv_bdpt_config, 3, 1);  // unit 3: a code that names no point
  Db_putval(1, hvcr_si_config, 3, 1);
  Db_rebuild_bp_alloc();
  Db_putval(1, syst_hvac_algo_interval);
  hvac_state.hvac_pass_count = 899;  // the next pass is 900: window 30
  Run_control();
  Run_seconds(1);
  ASSERT_EQ(codes.size(), 45u);
  EXPECT_EQ(codes[10 + 31], (std::vector<int>{3, 4, 5, 6, 7, 8, 10, 1}));
  for (int u : {1, 2, 3, 30, 32, 45}) EXPECT_EQ(codes[10 + u], (std::vector<int>{7, 10})) << u;
  EXPECT_NEAR(Db_getfval(hvcr_nvispacetemp, 31), 72.5f, 0.01);
  EXPECT_NEAR(Db_getfval(hvcr_nvioutsidetemp, 31), 95.0f, 0.01);
  EXPECT_EQ(Db_getval(hvcr_nvico2, 31), 812);
  EXPECT_EQ(Db_getval(hvcr_nvidiscrete, 31, 1), 1);
  EXPECT_EQ(Db_getval(hvcr_nvidiscrete, 31, 2), 1);
  EXPECT_EQ(Db_getval(hvcr_nvidiscrete, 31, 3), 0);
  // Passes 901..909 send nothing; 910 is still window 30.
  codes.clear();
  Run_seconds(9);
  EXPECT_TRUE(codes.empty());
  Run_seconds(1);
  EXPECT_EQ(codes[10 + 31].back(), 1);
  EXPECT_EQ(codes[10 + 32].back(), 10);
}

TEST_F(HvacCr, OccupancyFromTheRooftopScheduleOrDiscreteInput2) {
  Units(1);
  Fed_discrete(1, 2, 62, 0);
  Db_rebuild_bp_alloc();
  Db_putval(1, rtc_num_of_scheds, 1);
  Db_putval(800, rtc_sched_ontime, 1, 1);
  Db_putval(1700, rtc_sched_offtime, 1, 1);
  struct row {
    int minute, input, occupancy;
  } rows[] = {{9 * 60, 0, 1}, {18 * 60, 0, 0}, {18 * 60, 1, 1}, {7 * 60, 1, 1}};
  for (const row& r : rows) {
    SCOPED_TRACE(r.minute);
    Db_raw_put(syst_current_day_min, r.minute);
    Db_raw_put(syst_current_bit_day, 0x02);
    Set_digital(62, r.input);
    Cr_send_inputs(1, 11, 10);
    EXPECT_EQ(Db_getval(hvcr_nvidiscrete, 1, 2), r.occupancy);
  }
  EXPECT_EQ(codes[11], (std::vector<int>{7, 10, 1, 7, 10, 1, 7, 10, 1, 7, 10, 1}));
}

TEST_F(HvacCr, TheRemoteWindowSendsNothing) {
  Units(1);
  unit_type = JX;
  Cr_send_inputs(1, 11, 0);
  unit_type = QX;
  Db_raw_put(syst_QX_cpu_type, 0);
  Cr_send_inputs(1, 11, 0);
  EXPECT_TRUE(codes.empty());
}

}  // namespace
