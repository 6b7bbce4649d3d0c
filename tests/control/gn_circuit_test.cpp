// Circuits served by generic field devices: the close-evaporators request
// written as the devices' shutdown, the defrost hold of a defrost group and
// the load figure per device section.
#include <gtest/gtest.h>

#include <cstdio>
#include <cstring>
#include <vector>

#include "Database/engine/bp_addr.h"
#include "Database/engine/db_runtime.h"
#include "circuit_env.h"
#include "devices/device_slot.h"
#include "devices/gn_device.h"
#include "devices/node_msg.h"
#include "devices/node_reply.h"
#include "slib/msgbuf.h"

namespace {

// Designated parameters of the test description.
constexpr int P_SECTIONS = 20, P_DEFROST = 21, P_HOLD = 22, P_SHUTDOWN = 23;
constexpr int P_STATE = 30, P_TEMP = 40, P_CUTIN = 50, P_CUTOUT = 60;  // + section - 1
// List numbers and parameter numbers count from 1, so Describe() subtracts 1 to reach the arrays:
// list 3 is text_list[2], and parameter P_STATE is param_list[P_STATE - 1].
constexpr int STATE_LIST = 3;

// One captured node message: the node address, the parameter number counted from 1, and the value
// byte.
struct write {
  int node, position, value;
};

// Builds a single device description in slot 1 and captures outgoing node messages, so a test can
// set point values, run one pass and compare what was written to which device.
class GnCircuit : public Circuits {
 protected:
  // Static, so that the capture hook can reach the list without capturing anything. The list
  // therefore outlives a test, and SetUp() has to empty it.
  static std::vector<write>& sent() {
    static std::vector<write> s;
    return s;
  }
  void SetUp() override {
    Circuits::SetUp();
    Gn_reset();
    Clear_device_slot(0);
    node_reply_state.mmi_node_request = {};
    Configure_rack(1, 1, {6, 6}, 0);
    Start();
    Start();
    Current(1);
    sent().clear();
    // The message carries the parameter position from 0; adding 1 makes it comparable with the P_
    // constants.
    node_msg_capture = [](const msg_buf* m) {
      sent().push_back({m->rcvr & 0xFF, m->body[3] + 1, m->body[12]});
    };
    Describe();
  }
  void TearDown() override {
    // The hook is global: left set, it would go on recording the messages of tests that follow in
    // the same process.
    node_msg_capture = nullptr;
    Gn_reset();
    Clear_device_slot(0);
    node_reply_state.mmi_node_request = {};
    Circuits::TearDown();
  }
  // Slot 1: an evaporator controller of up to four sections whose state list
  // codes 0 cooling (value 1), 2 defrost (value 4) and 1 no load (value 7).
  static void Describe() {
    device_desc_slot& s = device_slots[0];
    snprintf(s.device_id, sizeof s.device_id, "EVAP_01");
    s.param_count = 80;
    for (int p = 0; p < s.param_count; ++p) s.param_addr[p] = static_cast<uint16_t>(0x100 + p);
    device_designations& g = s.designations;
    const uint16_t sections = P_SECTIONS;
    std::memcpy(g.shared + 2, &sections, 2);
    g.defrost_relays_parm = P_DEFROST;
    g.defrost_hold_parm = P_HOLD;
    g.inject_on_parm = P_SHUTDOWN;
    s.param_min[P_SHUTDOWN - 1] = 0, s.param_max[P_SHUTDOWN - 1] = 1;
    for (int k = 0; k < 4; ++k) {
      g.reg_status_parm[k] = static_cast<uint16_t>(P_STATE + k);
      g.case_temp_parm[k] = static_cast<uint16_t>(P_TEMP + k);
      g.case_cutin_parm[k] = static_cast<uint16_t>(P_CUTIN + k);
      g.case_cutout_parm[k] = static_cast<uint16_t>(P_CUTOUT + k);
      s.param_list[P_STATE + k - 1] = STATE_LIST;
    }
    dev_text_list& l = s.text_list[STATE_LIST - 1];
    l.count = 3;
    const int values[] = {1, 4, 7}, codes[] = {MLC_COOLING, MLC_DEFROST, MLC_NONE};
    // The shared index ties a state value to its code. A device reporting 4 matches value[1], and
    // shared[6 + 1] then gives MLC_DEFROST.
    for (int i = 0; i < 3; ++i) l.value[i] = values[i], g.shared[6 + i] = codes[i];
  }
  // Device at board point (node index) bp, node address 30 + bp, slot 1,
  // tagged for circuit c of group 1.
  static int Device(int bp, int c = 1, bool online = true) {
    Db_raw_put(dbsy_octl_gn_bdpt_num, 30 + bp, bp);
    const parm_def* d = Db_parm_def(bptype_defs[Pt_row(PT_GN)].pnum[1]);
    // Writes the tag straight into the point's own element, bounded by its size; board point 5 on
    // circuit 1 becomes "SG01CT01-5".
    snprintf(reinterpret_cast<char*>(Db_elem_ptr(d, Db_elem_of(d, bp))), d->esize, "SG01CT%02d-%d",
             c, bp);
    // The online status is indexed by node address, not by board point: device 3 has its status at
    // 33.
    Db_raw_put(dbsy_node_status, online ? 1 : 0, Pt_row(PT_GN) + 1, 30 + bp);
    Db_raw_put(octl_generic_file_idx, 1, bp);
    return bp;
  }
  static void Value(int bp, int p, int v) { Db_raw_put(octl_generic_value, v, bp, p); }
  // Returns board points in the order of sending, so comparing with a list such as {1, 2} checks
  // the order as well as the set.
  static std::vector<int> Nodes_sent(int position, int value) {
    std::vector<int> n;
    for (const write& w : sent())
      if (w.position == position && w.value == value) n.push_back(w.node - 30);
    return n;
  }
};

TEST_F(GnCircuit, TheCloseRequestGoesToEachOnlineDeviceOncePerChange) {
  // Devices 1 and 2 should be written. Device 3 is offline and device 4 is tagged for circuit 2,
  // so neither may receive anything.
  Device(1), Device(2), Device(3, 1, false), Device(4, 2);
  Db_putval(1, rfsg_close_evaps_on_shutdown, 1);
  Db_putval(2, rfsg_close_evaps_address, 1);
  const char id[] = "A";
  Db_puts(id, refr_racks_id, 1);
  Db_putval(7, rfsg_sctn_grps_id, 1);
  const struct {
    int request;
    std::vector<int> on, off;
  } passes[] = {{0, {}, {}},  // open at start-up: nothing to say
                {1, {1, 2}, {}},
                {1, {}, {}},
                {0, {}, {1, 2}}};
  for (const auto& p : passes) {
    sent().clear();
    // The request word holds the rack id in the high byte and the suction group id in the low
    // byte, matching the "A" and 7 set above: 65 * 256 + 7 = 16647. Zero withdraws the request.
    Db_raw_put(rfsg_close_evaps_status, p.request ? ('A' << 8 | 7) : 0, 3, 1);
    Current(1);
    Generic_circuit();
    EXPECT_EQ(Nodes_sent(P_SHUTDOWN, 1), p.on) << p.request;
    EXPECT_EQ(Nodes_sent(P_SHUTDOWN, 0), p.off) << p.request;
    // The total count catches stray messages that the two filtered lists would miss, such as a
    // write to device 4 or to another parameter.
    EXPECT_EQ(sent().size(), p.on.size() + p.off.size());
    for (int bp : {1, 2}) EXPECT_EQ(Db_raw_get(octl_case_close_valve, bp), p.request);
    EXPECT_EQ(Db_raw_get(octl_case_close_valve, 3), 0) << "offline: never closed";
  }
}

TEST_F(GnCircuit, ADefrostGroupIsHeldUntilNoDeviceDefrosts) {
  for (int bp : {5, 6, 7, 8, 9}) Device(bp, 1, bp != 9);
  for (int bp : {5, 6, 7, 9}) Db_raw_put(octl_gsp_defrost, 2, bp);
  Db_raw_put(octl_gsp_defrost, 3, 8);  // another group
  Value(8, P_DEFROST, 1);
  // The hold is written only on a change for the whole group: 1 when the first device starts to
  // defrost, 0 when the last one has finished. In the fourth pass device 5 is done but device 6
  // still defrosts, so nothing is sent. Device 8 reports a defrost throughout, which must not hold
  // group 2.
  const struct {
    int defrost[3];  // devices 5, 6, 7
    int hold;        // -1: nothing sent
  } passes[] = {{{0, 0, 0}, -1}, {{1, 0, 0}, 1},  {{1, 1, 0}, -1}, {{0, 1, 0}, -1},
                {{0, 0, 0}, 0},  {{0, 0, 0}, -1}, {{0, 0, 1}, 1}};
  for (const auto& p : passes) {
    sent().clear();
    for (int k = 0; k < 3; ++k) Value(5 + k, P_DEFROST, p.defrost[k]);
    Generic_device_circuits(2);
    const std::vector<int> want = p.hold < 0 ? std::vector<int>{} : std::vector<int>{5, 6, 7};
    EXPECT_EQ(Nodes_sent(P_HOLD, p.hold < 0 ? 1 : p.hold), want)
        << p.defrost[0] << p.defrost[1] << p.defrost[2];
    EXPECT_EQ(sent().size(), want.size()) << "the offline device and group 3 are left alone";
  }
  // An offline device's stale defrost value holds nobody.
  sent().clear();
  // The last pass left the group held by device 7. This run releases it, and the release messages
  // are cleared below so that only an effect of device 9 could show up.
  Value(7, P_DEFROST, 0);
  Generic_device_circuits(2);
  Value(9, P_DEFROST, 1);
  sent().clear();
  Generic_device_circuits(2);
  EXPECT_TRUE(sent().empty());
}

TEST_F(GnCircuit, ATwoSectionDeviceWritesEachSectionAndReloadsThePostDefrostCountdown) {
  Device(1);
  Db_putval(1, rfgn_num_of_gn_in_circ, 1, 1);
  Db_raw_put(rfgn_addr, 1, 1, 1, 1);
  Db_raw_put(octl_generic_category, 1, 1, 2);  // several sections
  Db_rebuild_bp_alloc();
  Value(1, P_SECTIONS, 2);
  // Section 1 cools at 36.0 between cut-in 38.0 and cut-out 34.0.
  Value(1, P_STATE, 1), Value(1, P_TEMP, 360), Value(1, P_CUTIN, 380), Value(1, P_CUTOUT, 340);
  // Section 2 is in defrost (value 4), so it carries no load and reloads the circuit's
  // post-defrost countdown. Section 1 still counts in this first call but not in the next, when
  // the countdown is running.
  Value(1, P_STATE + 1, 4), Value(1, P_TEMP + 1, 360);
  Current(1);
  Mlc_load_generic();
  EXPECT_EQ(Db_getval(rfct_mlc_status, 1, 1, 1), 1);
  // 36.0 lies halfway between cut-out and cut-in, (36 - 34) / (38 - 34) = 0.5, which gives 12.5
  // where a temperature at cut-in gives 25. The first pass from 0 takes in an eleventh of it,
  // about 1.14.
  EXPECT_NEAR(Db_getfval(rfct_mlc_loadvalue, 1, 1, 1), 12.5f / 11.0f, 0.05f);
  // The target is the middle of the limits, (38.0 + 34.0) / 2 = 36.0, which here equals the
  // temperature.
  EXPECT_NEAR(Db_getfval(rfct_mlc_target, 1, 1, 1), 36.0f, 0.05f);
  EXPECT_NEAR(Db_getfval(rfct_mlc_current, 1, 1, 1), 36.0f, 0.05f);
  EXPECT_EQ(Db_getval(rfct_mlc_status, 1, 1, 2), 0);
  // The delay setting is in minutes and the timer in seconds.
  EXPECT_EQ(Timer(CD_CT_POST_DEFROST), Db_getval(rfsg_post_defrost_delay, 1) * 60);
  Mlc_load_generic();
  EXPECT_EQ(Db_getval(rfct_mlc_status, 1, 1, 1), 0) << "the countdown runs";
  EXPECT_EQ(Db_getval(rfct_mlc_status, 1, 1, 3), 0) << "only two sections";
}

TEST_F(GnCircuit, ASectionCountsOnlyWhenItsStateCodesCoolingAndItsLimitsSpan) {
  Device(1);
  Db_putval(1, rfgn_num_of_gn_in_circ, 1, 1);
  Db_raw_put(rfgn_addr, 1, 1, 1, 1);
  Db_rebuild_bp_alloc();
  // Temperatures and limits are in tenths. With setpoint_type 1 the second limit is a
  // differential: 36.0 at a set point of 36.0 with 2.0 gives half the load, so the set point sits
  // in mid-span. The value 9 is not among the listed 1, 4 and 7. The offline row would count if
  // the device were online.
  const struct {
    const char* what;
    int state, temp, limit1, limit2, setpoint_type;
    bool online;
    int status;
    float load;  // after one pass from 0
  } rows[] = {
      {"cut-in and cut-out", 1, 380, 380, 340, 0, true, 1, 25.0f / 11.0f},
      {"set point and differential", 1, 360, 360, 20, 1, true, 1, 12.5f / 11.0f},
      {"equal limits", 1, 360, 360, 360, 0, true, 0, 0.0f},
      {"value not in the list", 9, 360, 380, 340, 0, true, 0, 0.0f},
      {"no load state", 7, 360, 380, 340, 0, true, 0, 0.0f},
      {"offline", 1, 360, 380, 340, 0, false, 0, 0.0f},
      {"temperature out of range", 1, 1000, 380, 340, 0, true, 0, 0.0f},
  };
  for (const auto& r : rows) {
    SCOPED_TRACE(r.what);
    // The load figure carries over from pass to pass, so without this reset the second row would
    // start from the first row's 2.27 instead of 0.
    Db_putfval(0.0f, rfct_mlc_loadvalue, 1, 1, 1);
    // Node address 31 is board point 1, by the 30 + bp rule of Device().
    Db_raw_put(dbsy_node_status, r.online ? 1 : 0, Pt_row(PT_GN) + 1, 31);
    device_slots[0].designations.mlc_target_type = static_cast<uint8_t>(r.setpoint_type);
    Value(1, P_STATE, r.state), Value(1, P_TEMP, r.temp);
    Value(1, P_CUTIN, r.limit1), Value(1, P_CUTOUT, r.limit2);
    Current(1);
    Mlc_load_generic();
    EXPECT_EQ(Db_getval(rfct_mlc_status, 1, 1, 1), r.status);
    EXPECT_NEAR(Db_getfval(rfct_mlc_loadvalue, 1, 1, 1), r.load, 0.05f);
  }
}

}  // namespace
