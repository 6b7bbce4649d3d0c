// Circuits served by case controllers: the writes to the controllers
// (shutdown, close request, saturation temperatures, dewpoint, end and skip
// of defrost), the defrost relay and master hot-gas valve, the electronic
// controllers' defrost start and the load figure.
#include <gtest/gtest.h>

#include <cstring>
#include <string>
#include <vector>

#include "Database/engine/bp_addr.h"
#include "Database/engine/db_runtime.h"
#include "circuit_env.h"
#include "control/base/refrigerant.h"
#include "control/refr/case_ctrl.h"
#include "devices/node_msg.h"
#include "slib/datetime.h"
#include "slib/msgbuf.h"

namespace {

// Simulated case controllers are set up on one rack, the control code is run for a chosen circuit,
// and the messages it sends or the records it fills are compared byte by byte. The control calls
// take no circuit number, so a test selects rack, group and circuit through Current() first. Sent
// messages are copied by a capture hook into the list behind sent(), which is shared by the tests
// and has to be cleared before a step whose traffic is judged alone. The degree master and DCU
// tests look at database records instead, since their results are left there.
constexpr int PT_ZMX = 4, PT_SV = 10;

using Bytes = std::vector<uint8_t>;

class CaseCtrl : public Circuits {
 protected:
  // A function-local static, because the capture hook is a lambda without captures and could not
  // reach a member of the fixture object. It outlives a single test, so SetUp empties it.
  static std::vector<msg_buf>& sent() {
    static std::vector<msg_buf> s;
    return s;
  }
  void SetUp() override {
    Circuits::SetUp();
    Configure_rack(1, 1, {2, 2}, 0);
    Start();
    Start();
    Current(1);
    sent().clear();
    // The message is copied, as the tests look at it only after the control call has returned.
    // Hooking in after the two Start() calls keeps start-up traffic out of the list.
    node_msg_capture = [](const msg_buf* m) { sent().push_back(*m); };
    Db_putval(0xFF, syst_io_network_status);
  }
  // The hook is removed before the base class tears down, so nothing sent from then on lands in
  // the list.
  void TearDown() override {
    node_msg_capture = nullptr;
    Circuits::TearDown();
  }
  // Controller k of circuit c: node point 10 c + k at node address 20 c + k,
  // online, MirexD version 4 in group 3 of circuit c.
  static int Controller(int k, int c = 1, int ptype = PT_ZMX, const char* tag = "SG01CT%02d-%d") {
    const int bp = 10 * c + k, node = 20 * c + k;
    Db_raw_put(bptype_defs[ptype].pnum[0], node, bp);
    const parm_def* d = Db_parm_def(bptype_defs[ptype].pnum[1]);
    snprintf(reinterpret_cast<char*>(Db_elem_ptr(d, Db_elem_of(d, bp))), d->esize, tag, c, k);
    Db_raw_put(dbsy_node_status, 1, ptype + 1, node);
    Db_raw_put(octl_an_mirexd, 1, bp);
    Db_raw_put(octl_mirexd_ver, 4, bp);
    Db_raw_put(octl_group_id, 0x60 + c, bp);
    Db_raw_put(octl_regulator_status, 2, bp);
    return bp;
  }
  static Bytes Body(const msg_buf& m) { return Bytes(m.body, m.body + m.len); }
  // Bodies sent to node n (0: any), with their sub-address.
  static std::vector<Bytes> To(int n) {
    std::vector<Bytes> out;
    for (const msg_buf& m : sent())
      if (n == 0 || (m.rcvr & 0xFF) == n) out.push_back(Body(m));
    return out;
  }
  static void Run(int c = 1) {
    Current(c);
    Case_controller_circuit();
  }
};

// Both commands are sent once for the whole circuit, not to each controller. Skip needs all three
// ready: with only the second and third ready nothing goes out.
TEST_F(CaseCtrl, SkipGoesToTheFirstReadyWhenAllAreReadyAndEndWaitsForEveryDefrost) {
  const int bp[3] = {Controller(1), Controller(2), Controller(3)};
  Db_putval(1, rfzmx_defr_coord_defr_sp, 1, 1);
  Db_raw_put(octl_ready_to_skip_defr, 1, bp[1]);
  Db_raw_put(octl_ready_to_skip_defr, 1, bp[2]);
  Run();
  EXPECT_TRUE(sent().empty());
  Db_raw_put(octl_ready_to_skip_defr, 1, bp[0]);
  Run();
  ASSERT_EQ(sent().size(), 1u);
  EXPECT_EQ(sent()[0].rcvr & 0xFF, 21);  // the first ready one
  EXPECT_EQ(sent()[0].subaddr, 0x61);
  EXPECT_EQ(Body(sent()[0]), (Bytes{105, 1}));

  // Readiness is withdrawn so that no skip message mixes with the end messages, which are counted
  // over all nodes below.
  for (int b : bp) Db_raw_put(octl_ready_to_skip_defr, 0, b);
  // States 4 and 17 still hold the end back, while 5 is terminated and 2 takes no part. In the
  // last row the first controller is in 2, so the message goes to the second one, node 22.
  const struct {
    int states[3];
    bool end_sent;
  } rows[] = {{{4, 5, 2}, false}, {{17, 2, 5}, false}, {{2, 5, 5}, true}};
  for (const auto& r : rows) {
    sent().clear();
    for (int k = 0; k < 3; ++k) Db_raw_put(octl_regulator_status, r.states[k], bp[k]);
    Run();
    const std::vector<Bytes> bodies = To(0);
    EXPECT_EQ(bodies.size(), r.end_sent ? 1u : 0u) << r.states[0];
    if (r.end_sent) {
      EXPECT_EQ(bodies[0], (Bytes{104, 1}));
      EXPECT_EQ(sent()[0].rcvr & 0xFF, 22);  // the first terminated one
    }
  }
}

TEST_F(CaseCtrl, TheMasterHotGasValveOpensWithTheFirstAndClosesAfterTheLastDefrost) {
  Relay(rfct_defr, 1, 1, 1);
  Relay(rfct_defr, 2, 1, 2);
  Db_raw_put(dbsy_digi_ro_bdpt_num, Code(3), 3);
  Db_raw_put(rfct_defr_mast_hot_gas_vlv, 3, 1);
  const int a = Controller(1, 1), b = Controller(1, 2);
  for (int c : {1, 2}) Db_putval(1, rfzmx_defr_hot_gas, 1, c);
  // States 4 and 17 both switch the circuit's own relay on. In the third step circuit 1 is done
  // but circuit 2 is not, so relay 1 drops while the shared valve stays open; it closes only when
  // both are back in 2.
  const struct {
    int state_a, state_b, relay_a, relay_b, master;
  } steps[] = {{4, 2, 1, 0, 1}, {4, 17, 1, 1, 1}, {2, 17, 0, 1, 1}, {2, 2, 0, 0, 0}};
  for (const auto& s : steps) {
    Db_raw_put(octl_regulator_status, s.state_a, a);
    Db_raw_put(octl_regulator_status, s.state_b, b);
    Run(1);
    Run(2);
    EXPECT_EQ(Digital(1), s.relay_a) << s.state_a << s.state_b;
    EXPECT_EQ(Digital(2), s.relay_b) << s.state_a << s.state_b;
    EXPECT_EQ(Digital(3), s.master) << s.state_a << s.state_b;
  }
}

TEST_F(CaseCtrl, AShutdownChangeGoesToEveryControllerInTwoPasses) {
  Controller(1);
  Controller(2);
  Input(rfct_shutdown_circ, 41);
  // This run takes in the input's resting value, so that the 1 set afterwards counts as a change.
  Run();
  EXPECT_TRUE(sent().empty()) << "the input's 0 after start-up is not sent";
  Set_digital(41, 1);
  for (int pass = 0; pass < 3; ++pass) {
    // Each pass is judged alone: the first two repeat the command, the third must be silent.
    sent().clear();
    Run();
    const std::vector<Bytes> expect =
        pass < 2 ? std::vector<Bytes>{{106, 1}} : std::vector<Bytes>{};
    EXPECT_EQ(To(21), expect) << pass;
    EXPECT_EQ(To(22), expect) << pass;
  }
}

TEST_F(CaseCtrl, CloseRequestsAndSaturationTemperaturesAreWrittenToEachController) {
  Controller(1);
  // Another unit's group asks group 1 (id 7 of rack 'A') to close.
  Db_putval(1, rfsg_close_evaps_on_shutdown, 1);
  Db_putval(2, rfsg_close_evaps_address, 1);
  const char id[] = "A";
  Db_puts(id, refr_racks_id, 1);
  Db_putval(7, rfsg_sctn_grps_id, 1);
  // The requester is packed as rack id in the high byte and group id in the low byte, here 0x4107.
  // Both must match the ids set just above for the request to reach this group.
  Db_raw_put(rfsg_close_evaps_status, 'A' << 8 | 7, 3, 1);
  Run();
  EXPECT_EQ(To(21), (std::vector<Bytes>{{246, 1, 110, 0, 111, 0, 112, 0, 113, 0}}));
  sent().clear();
  Run();
  EXPECT_TRUE(sent().empty()) << "sent once per change";
  Db_raw_put(rfsg_close_evaps_status, 0, 3, 1);
  Run();
  // Withdrawing the request is a change too, and is written once more with 246 carrying 0 instead
  // of 1.
  EXPECT_EQ(To(21), (std::vector<Bytes>{{246, 0, 110, 0, 111, 0, 112, 0, 113, 0}}));

  // A MirexE circuit with a suction pressure only.
  sent().clear();
  Db_putval(2, rfzmx_type, 1, 1);
  Db_raw_put(dbsy_anlg_si_bdpt_num, Code(5), 5);
  Db_putval(1, rfzmx_use_suction_pressure, 1, 1);
  // This setting takes the address code, Code(5) = 701, whereas the raw maps elsewhere hold the
  // board point number.
  Db_putval(Code(5), rfzmx_suction_bdpt, 1, 1);
  Set_analog(5, 20.0f);
  Db_rebuild_bp_alloc();
  Run();
  const float ts = Sat_temp_from_psig(Db_getval(refr_refrigerant, 1), 20.0f);
  Bytes want = {238, 1, 20, 0, 0, 0, 0, 240, 0};
  uint32_t bits;
  std::memcpy(&bits, &ts, 4);
  // The temperature travels as the four bytes of a float, lowest byte first, in places 3 to 6 of
  // the body.
  for (int k = 0; k < 4; ++k) want[3 + k] = static_cast<uint8_t>(bits >> (8 * k));
  EXPECT_EQ(To(21), std::vector<Bytes>{want});
}

TEST_F(CaseCtrl, TheDewpointGoesToAllControllersOncePerMinuteWhileTheNetworkRuns) {
  Controller(1);
  Db_putfval(45.7f, glob_calculated_dewpoint);
  // The rows run in sequence and share the remembered minute. Row 2 repeats minute 600 and row 3
  // has a new minute but not the first flag, so neither sends. Row 4 meets a stopped network at
  // 602, and row 5 still sends at 602: a blocked attempt does not use up the minute.
  const struct {
    int network, minute;
    bool first;
    size_t sent;
  } rows[] = {{0xFF, 600, true, 1},
              {0xFF, 600, true, 0},
              {0xFF, 601, false, 0},
              {0, 602, true, 0},
              {0xFF, 602, true, 1}};
  for (const auto& r : rows) {
    sent().clear();
    Db_putval(r.network, syst_io_network_status);
    Db_putval(r.minute, syst_current_time);
    Current(1);
    Case_ctrl_circuits(r.first);
    std::vector<Bytes> global;
    for (const msg_buf& m : sent())
      if (m.subaddr == OCTL_ALL_NODES) global.push_back(Body(m));
    ASSERT_EQ(global.size(), r.sent) << r.minute;
    if (r.sent) {
      // 45.7 goes out as 45, the fraction being dropped.
      EXPECT_EQ(global[0], (Bytes{159, 45, 0}));
    }
  }
}

TEST_F(CaseCtrl, AnElectronicControllerCircuitGetsItsDefrostStartOncePerMinute) {
  Configure_rack(1, 1, {3}, 0);
  const int bp = Controller(1, 1, PT_SV, "#SG01CT%02d-%d");
  Db_putval(1, rfzmx_defr_cntl, 1, 1);
  Db_putfval(2.0f, rfzmx_defr_num_per_day_sp, 1, 1);
  date_time now;
  Get_pc_clock(&now);
  // The second start time of the day is set to the current clock time as hour * 100 + minute, so
  // 14:07 becomes 1407. With two defrosts a day the second entry is in use.
  Db_putval(now.hour * 100 + now.minute, rfzmx_defr_start_time_sp, 1, 1, 2);
  Current(1);
  Sv_circuit(true);
  Sv_circuit(true);  // the same minute
  ASSERT_EQ(sent().size(), 1u);
  EXPECT_EQ(sent()[0].fc, FC_SV);
  EXPECT_EQ(sent()[0].rcvr & 0xFF, 21);
  EXPECT_EQ(sent()[0].subaddr, Db_raw_get(octl_group_id, bp));
  EXPECT_EQ(Body(sent()[0]), (Bytes{0xF5, 0x03, 0x01, 0x00}));
}

TEST_F(CaseCtrl, TheLoadFigureFollowsEachCaseOutsideDefrost) {
  Db_putval(2, rfzmx_num_of_mirexas_in_circ, 1, 1);
  // Controller(k) does two jobs here: it creates the controller and returns its board point, 11 or
  // 12, which is stored as the address of case k.
  for (int k = 1; k <= 2; ++k) Db_raw_put(rfzmx_addr, Controller(k), 1, 1, k);
  Db_rebuild_bp_alloc();
  Db_putfval(34.0f, octl_case_temp, IDX_BPINDEX, 11);  // at the cut-in point
  Db_putfval(34.0f, octl_case_temp, IDX_BPINDEX, 12);
  Db_raw_put(octl_regulator_status, 4, 12);  // case 2 defrosts
  Current(1);
  Mlc_load_case_ctrl();
  EXPECT_EQ(Db_getval(rfct_mlc_status, 1, 1, 1), 1);
  EXPECT_NEAR(Db_getfval(rfct_mlc_loadvalue, 1, 1, 1), 25.0f / 11.0f, 0.05f);
  EXPECT_EQ(Db_getval(rfct_mlc_status, 1, 1, 2), 0);
  // The delay setting is in minutes and the countdown in seconds. It is loaded because one case is
  // defrosting.
  EXPECT_EQ(Timer(CD_CT_POST_DEFROST), Db_getval(rfsg_post_defrost_delay, 1) * 60);
}

// The two-digit tag keeps numbers above 9 in the same format. The input is on before the first
// run, so both runs send: 15 controllers make 30 messages, where all 17 would make 34.
TEST_F(CaseCtrl, AtMostFifteenControllersOfACircuitAreServed) {
  for (int k = 1; k <= 17; ++k) Controller(k, 2, PT_ZMX, "SG01CT%02d-%02d");
  Input(rfct_shutdown_circ, 41, 1, 2);
  Set_digital(41, 1);
  // Taking the log here discards what was written earlier, so the text searched below comes from
  // the two runs only.
  Log_capture_take();
  Run(2);
  Run(2);
  EXPECT_EQ(sent().size(), 30u);  // 15 controllers in two passes
  const std::string log = Log_capture_take();
  EXPECT_NE(log.find("17 controllers found, the first 15 served"), std::string::npos) << log;
  EXPECT_EQ(log.find("controllers found"), log.rfind("controllers found")) << "logged once";
}

}  // namespace

namespace {

constexpr int PT_DM = 11, PT_DC = 13;

class DmCircuit : public CaseCtrl {
 protected:
  // Degree master k of circuit 1 reporting temperature t (tenths of F, 0x7FFF
  // none) in defrost state s.
  static int Dm(int k, int t, int s = 2) {
    const int bp = Controller(k, 1, PT_DM);
    uint8_t cur[53] = {};
    cur[1] = 1;
    cur[5] = static_cast<uint8_t>(s);
    cur[8] = static_cast<uint8_t>(t & 0xFF), cur[9] = static_cast<uint8_t>(t >> 8);
    Gl_puta(cur, octl_dm_current_value, IDX_BPINDEX, bp);
    return bp;
  }
  // size must cover the whole array element, since Db_geta is given no length.
  static Bytes Record(int32_t pnum, int bp, int size) {
    Bytes b(static_cast<size_t>(size));
    Db_geta(b.data(), pnum, IDX_BPINDEX, bp);
    return b;
  }
};

TEST_F(DmCircuit, TheLineUpAveragesTheReportedTemperaturesIntoEveryRecord) {
  const int bp[3] = {Dm(1, 350), Dm(2, 370), Dm(3, 0x7FFF)};
  Db_putval(3, rfdm_lineup_temp_ctrl, 1, 1);
  Current(1);
  Degree_master_circuit(true);
  // (350 + 370) / 2 = 360 tenths; the third unit reports none and is left out of the average.
  EXPECT_FLOAT_EQ(Db_getfval(rfdm_cntl_temp), 36.0f);
  for (int b : bp) {
    const Bytes upd = Record(octl_dm_update_value, b, 22);
    // Bytes 2 and 3 form 0x00DE = 222, which is 36.0 F as hundredths of a degree Celsius: 4 * 5 /
    // 9 = 2.22. The unit without a reading of its own gets it as well.
    EXPECT_EQ(upd[2], 0xDE) << b;
    EXPECT_EQ(upd[3], 0x00) << b;
  }
  // Nobody reports: no value in the records, the control value stays.
  for (int k = 1; k <= 3; ++k) Dm(k, 0x7FFF);
  Degree_master_circuit(true);
  EXPECT_FLOAT_EQ(Db_getfval(rfdm_cntl_temp), 36.0f);
  for (int b : bp) EXPECT_EQ(Record(octl_dm_update_value, b, 22)[3], 0x7F) << b;
}

TEST_F(DmCircuit, WhenEveryDegreeMasterDefrostsTheEndIsCommandedEachStep) {
  Db_putval(1, rfdm_coord_defr, 1, 1);
  const int bp[2] = {Dm(1, 350, 3), Dm(2, 350, 5)};
  Current(1);
  for (int step = 0; step < 2; ++step) {
    // With the record's first byte cleared before each step, finding 1 there shows that this step
    // marked the record again.
    for (int b : bp) Db_raw_put(octl_dm_update_value, 0, b);  // the sender took them
    Degree_master_circuit(step == 0);
    for (int b : bp) {
      const Bytes upd = Record(octl_dm_update_value, b, 22);
      EXPECT_EQ(upd[8], 4) << step;
      EXPECT_EQ(upd[0], 1) << step;
    }
  }
}

TEST_F(DmCircuit, ADcuGetsTheTimeOnRequestAndTheCloseRequestOnceEachWay) {
  const int bp = Controller(1, 1, PT_DC);
  Db_putval(725, syst_current_day_min);
  uint8_t out[14] = {};
  // 1500 lies beyond the last minute of a day, 1439, so it cannot be taken for a real time. The
  // answer replaces it with the minute of the day, 725.
  out[4] = 1500 & 0xFF, out[5] = 1500 >> 8;  // the DCU asks for the time
  Gl_puta(out, octl_dc_status_out, IDX_BPINDEX, bp);
  Current(1);
  Dcu_circuit(0);
  Bytes r = Record(octl_dc_status_out, bp, 14);
  EXPECT_EQ(r[4] | r[5] << 8, 725);
  EXPECT_EQ(r[0], 1);
  const struct {
    uint8_t flags;
    uint8_t bits;
  } steps[] = {{2, 0x40}, {2, 0x40}, {0, 0x01}, {0, 0x01}};
  for (const auto& s : steps) {
    Dcu_circuit(s.flags);
    r = Record(octl_dc_status_out, bp, 14);
    // The mask keeps both request bits, so setting one must also clear the other. A repeated flag
    // leaves them as they were.
    EXPECT_EQ(r[7] & 0x41, s.bits) << int(s.flags);
  }
}

TEST_F(DmCircuit, ADcuLoadFigureNeedsASpanBetweenCutInAndCutOut) {
  const int bp = Controller(1, 1, PT_DC);
  Db_raw_put(rfdc_addr, bp, 1, 1, 1);
  Db_putval(1, rfdc_num_of_dc_in_circ, 1, 1);
  Db_rebuild_bp_alloc();
  uint8_t status[30] = {}, temps[24] = {};
  status[18] = 1, status[0] = 350 & 0xFF, status[1] = 350 >> 8;
  temps[0] = 360 & 0xFF, temps[1] = 360 >> 8;
  Gl_puta(status, octl_dc_status, IDX_BPINDEX, bp);
  Gl_puta(temps, octl_dc_system_temps, IDX_BPINDEX, bp);
  const struct {
    float cutin, cutout;
    int status;
    float value;
  } rows[] = {{38.0f, 34.0f, 1, 12.5f / 11.0f}, {35.0f, 35.0f, 0, 0.0f}};
  for (const auto& r : rows) {
    Db_putfval(r.cutin, rfdc_cutin, 1, 1);
    Db_putfval(r.cutout, rfdc_cutout, 1, 1);
    // Without this reset the first row's figure could still be standing when the second row is
    // checked.
    Db_putfval(0.0f, rfct_mlc_loadvalue, 1, 1, 1);
    Current(1);
    Mlc_load_dcu();
    EXPECT_EQ(Db_getval(rfct_mlc_status, 1, 1, 1), r.status) << r.cutin;
    EXPECT_NEAR(Db_getfval(rfct_mlc_loadvalue, 1, 1, 1), r.value, 0.05f) << r.cutin;
    if (r.status) {
      // The target is the 350 tenths placed in the first two status bytes, not a value worked out
      // from cut-in and cut-out.
      EXPECT_FLOAT_EQ(Db_getfval(rfct_mlc_target, 1, 1, 1), 35.0f);
    }
  }
}

}  // namespace
