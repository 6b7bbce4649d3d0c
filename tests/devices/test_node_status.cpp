// Last-heard times, online statuses and the communication time-out check of
// the field network, and the text command that resets the statuses.
#include "../Database/image_fixture.h"
#include "Database/engine/alarm_ids.h"

#include <tuple>
#include <vector>

#include "Database/engine/db_runtime.h"
#include "Database/engine/index_codes.h"
#include "Database/hooks/hooks.h"
#include "Database/image/initialisers.h"
#include "devices/node_status.h"
#include "slib/node_link.h"

namespace {

// Keeps the alarm, its first index and the state. The states seen in these tests are 1 for raised,
// 0 for cleared and 255 from the clearing of all statuses.
struct report {
  alm_type alm;
  int i1, state;
  // Lets whole vectors be compared, so a surplus, missing or reordered report fails the test.
  bool operator==(const report&) const = default;
};
std::vector<report> reports;
void Record_report(alm_type alm, int i1, int, int, int state) {
  reports.push_back({alm, i1, state});
}

class NodeStatus : public ImageTest {
 protected:
  // The image must be set up before the database is written. The network status is set to 255
  // because the time-out check does nothing at 253, as the first test shows.
  void SetUp() override {
    ImageTest::SetUp();
    reports.clear();
    hook_link.alarm_report = Record_report;
    Db_putval(255, syst_io_network_status);
  }
  // Unhooked before the base teardown, so nothing done there is recorded.
  void TearDown() override {
    hook_link.alarm_report = nullptr;
    ImageTest::TearDown();
  }
  // Writes the entries straight into the list from its first element on. Elements past the given
  // ones keep their content, so a shorter second call does not empty the rest.
  static void Modules(std::initializer_list<std::tuple<int, int, int>> entries) {
    const parm_def* pd = Db_parm_def(dbsy_module_list);
    int i = 0;
    for (auto [type, addr, sub] : entries) {
      uint8_t* e = Db_elem_ptr(pd, i++);
      e[0] = static_cast<uint8_t>(type);
      e[1] = static_cast<uint8_t>(addr);
      e[2] = static_cast<uint8_t>(sub);
    }
  }
  // {type, kind, board point, broadcast, node, board, point, letter}
  static void Points(std::initializer_list<std::vector<uint8_t>> entries) {
    const parm_def* pd = Db_parm_def(dbsy_point_list);
    int i = 0;
    // Copies eight bytes whatever the length of the row, so a row needs all eight fields.
    for (const auto& e : entries) std::memcpy(Db_elem_ptr(pd, i++), e.data(), 8);
  }
  static void Now(int32_t s) { Db_putval(s, syst_current_on_sec); }
};

// Type rows count from 0 and the status and time tables from 1, which is why the lookups below add
// 1.
constexpr int ZMX = 4, RT = 5;

TEST_F(NodeStatus, ANodeGoesOfflineOnlyAfterItsTimeOut) {
  // The node was last heard at 1000. At 1120 the silence equals the time-out of 120 and the node
  // stays online; at 1121 it is over and the node goes offline. The other rows are hours late and
  // still online, because the time-out is 0, flashing is in progress or the network status blocks
  // the check.
  struct row {
    const char* what;
    int timeout;
    int flash;
    int network;
    int32_t now;
    int status;
  } rows[] = {
      {"at the time-out", 120, 0, 255, 1120, 1},
      {"one second past", 120, 0, 255, 1121, 0},
      {"time-out 0 never", 0, 0, 255, 900000, 1},
      {"while flashing ZMX never", 120, 1, 255, 900000, 1},
      {"network status 253: no check", 120, 0, 253, 900000, 1},
  };
  for (const row& r : rows) {
    SCOPED_TRACE(r.what);
    Modules({{ZMX, 5, 0}, {RT, 7, 0}});
    Db_putval(r.timeout, syst_comm_timeout_std, ZMX + 1);
    Db_putval(r.flash, syst_mirex_flash_in_progress);
    Db_putval(r.network, syst_io_network_status);
    Db_putval(1000, dbsy_last_msg_time, ZMX + 1, 5);
    Db_putval(1, dbsy_node_status, ZMX + 1, 5);
    // A second node heard one second ago goes through every row, to show that the check judges
    // nodes one by one.
    Db_putval(r.now - 1, dbsy_last_msg_time, RT + 1, 7);
    Db_putval(1, dbsy_node_status, RT + 1, 7);
    Now(r.now);
    Check_comm_timeouts();
    EXPECT_EQ(Db_getval(dbsy_node_status, ZMX + 1, 5), r.status);
    EXPECT_EQ(Db_getval(dbsy_node_status, RT + 1, 7), 1) << "heard a second ago";
  }
  // An entry with address 0 ends the list.
  Modules({{0, 0, 0}, {ZMX, 5, 0}});
  Db_putval(120, syst_comm_timeout_std, ZMX + 1);
  Check_comm_timeouts();
  EXPECT_EQ(Db_getval(dbsy_node_status, ZMX + 1, 5), 1);
}

TEST_F(NodeStatus, ModulesAndReceivedPointsTimeOutOnTheirOwnSettings) {
  Modules({{MODULE_TYPE_RCO, 12, 3}});
  Points({{2, 2, 9, BCAST_RECEIVED, 3, 1, 4, 0},     // analog, received
          {0, 0, 10, BCAST_RECEIVED, 3, 1, 5, 0},    // digital, received
          {2, 22, 0, BCAST_RECEIVED, 0, 0, 6, 6}});  // calculated, received
  // The two time-outs differ so that using the wrong one would show: at 140 the silence of 40
  // seconds is over 30 but not over 60.
  Db_putval(60, syst_comm_timeout_rco);
  Db_putval(30, syst_comm_timeout_rcv);
  Db_putval(100, dbsy_last_msg_time_rco, 12, 3);
  Db_putval(100, dbsy_last_msg_time_rcv, 1, 9);
  // Heard later than the first check at 140, so the elapsed time is negative there and must not
  // count as a time-out.
  Db_putval(150, dbsy_last_msg_time_rcv, 2, 10);
  Db_putval(100, dbsy_last_msg_time_cal, 6);
  // The received tables have a class as their first index, here 1 for the analog point and 2 for
  // the digital one.
  for (auto [p, i1, i2] : {std::tuple{dbsy_node_status_rco, 12, 3},
                           {dbsy_point_status_rcv, 1, 9},
                           {dbsy_point_status_rcv, 2, 10},
                           {dbsy_point_status_cal, 6, 1}})
    Db_putval(1, p, i1, i2);
  Now(140);
  Check_comm_timeouts();
  EXPECT_EQ(Db_getval(dbsy_node_status_rco, 12, 3), 1);
  EXPECT_EQ(Db_getval(dbsy_point_status_rcv, 1, 9), 0);
  EXPECT_EQ(Db_getval(dbsy_point_status_rcv, 2, 10), 1);
  EXPECT_EQ(Db_getval(dbsy_point_status_cal, 6), 0);
  Now(160);
  Check_comm_timeouts();
  EXPECT_EQ(Db_getval(dbsy_node_status_rco, 12, 3), 1) << "160 - 100 is not over 60";
  // Now both remaining entries are over: 181 - 100 = 81 against 60 for the module, and 181 - 150 =
  // 31 against 30 for the digital point.
  Now(181);
  Check_comm_timeouts();
  EXPECT_EQ(Db_getval(dbsy_node_status_rco, 12, 3), 0);
  EXPECT_EQ(Db_getval(dbsy_point_status_rcv, 2, 10), 0);
}

TEST_F(NodeStatus, CalculatedPointAlarmFollowsItsStatusAtTheTimeOut) {
  // The alarm depends on the stored status together with its own state, where 1 is active and both
  // 0 and 2 are not. A report is due when the two disagree, and a level of 0 switches the alarm
  // off.
  struct row {
    const char* what;
    int status, level, active;
    std::vector<report> expect;
  } rows[] = {
      {"good and active: cleared", 1, 2, 1, {{alm_type::CAL_COMM_ERROR, 7, 0}}},
      {"good, not active: nothing", 1, 2, 2, {}},
      {"bad, not active: raised", 0, 2, 0, {{alm_type::CAL_COMM_ERROR, 7, 1}}},
      {"bad and active: nothing", 0, 2, 1, {}},
      {"disabled: nothing", 0, 0, 0, {}},
  };
  Points({{2, 22, 0, 0, 0, 0, 7, 7}});
  Db_putval(120, syst_comm_timeout_cal);
  // Last heard at 0 with a time-out of 120, so the check at 120 is still quiet and the one at 121
  // acts.
  Db_putval(0, dbsy_last_msg_time_cal, 7);
  for (const row& r : rows) {
    SCOPED_TRACE(r.what);
    reports.clear();
    // Stored as it is: the status's own hook raises and clears on a put.
    Db_raw_put(dbsy_point_status_cal, r.status, 7);
    Db_putval(r.level, alms_cal_comm_error, 7);
    Db_putval(r.active, alms_cal_comm_error_stat, 7);
    Now(120);
    Check_comm_timeouts();
    EXPECT_TRUE(reports.empty()) << "not yet run out";
    Now(121);
    Check_comm_timeouts();
    EXPECT_EQ(reports, r.expect);
  }
}

TEST_F(NodeStatus, EachTouchRoutineMarksItsOwnModules) {
  Modules({{MODULE_TYPE_RCO, 12, 3},
           {Pt_row(PT_OI), 1, 0},
           {Pt_row(PT_RO), 2, 0},
           {Pt_row(PT_SI), 3, 0},
           {Pt_row(PT_VO), 4, 0},
           {ZMX, 5, 0},
           {Pt_row(PT_GN), 6, 0},
           {Pt_row(PT_GN), 8, 2}});
  // Which modules each routine marks: RCO, OI, RO, SI, VO, ZMX, GN, GN with sub.
  struct row {
    const char* what;
    // All three routines have the same signature, so one loop can run them against the same module
    // list.
    void (*touch)();
    std::vector<int> marked;
  } rows[] = {
      {"input", Ioid_touch_input_nodes, {1, 1, 0, 1, 0, 0, 0, 1}},
      {"output", Ioid_touch_output_nodes, {1, 0, 1, 0, 1, 0, 0, 1}},
      {"nodes", Ioid_touch_node_nodes, {0, 0, 0, 0, 0, 1, 1, 1}},
  };
  for (const row& r : rows) {
    SCOPED_TRACE(r.what);
    // Puts the four tables back before each routine, or the marks of the one before would be
    // counted again.
    Db_init_pnum(dbsy_node_status);
    Db_init_pnum(dbsy_node_status_rco);
    Db_init_pnum(dbsy_last_msg_time);
    Db_init_pnum(dbsy_last_msg_time_rco);
    Now(777);
    r.touch();
    // Filled in the order of the marked lists: the RCO module first, then the seven boards in the
    // order they were listed. The GN board with sub-address 2 is marked by all three routines, the
    // one with 0 by the node routine alone.
    std::vector<int> got = {Db_getval(dbsy_node_status_rco, 12, 3)};
    for (auto [t, a] : {std::pair<int, int>{Pt_row(PT_OI), 1},
                        {Pt_row(PT_RO), 2},
                        {Pt_row(PT_SI), 3},
                        {Pt_row(PT_VO), 4},
                        {ZMX, 5},
                        {Pt_row(PT_GN), 6},
                        {Pt_row(PT_GN), 8}}) {
      got.push_back(Db_getval(dbsy_node_status, t + 1, a));
      // Status and time must move together: a marked board carries 777 and an unmarked one still
      // has 0.
      EXPECT_EQ(Db_getval(dbsy_last_msg_time, t + 1, a), got.back() ? 777 : 0);
    }
    EXPECT_EQ(got, r.marked);
    EXPECT_EQ(Db_getval(dbsy_last_msg_time_rco, 12, 3), got[0] ? 777 : 0);
  }
}

TEST_F(NodeStatus, TouchPointsMarksOnlyPointsReceivedFromOtherUnits) {
  // The Receive styles as a loaded database holds them (the style hook would
  // ask for units and a formula).
  Db_raw_put(cal_formula_style, '#', 1);
  Db_raw_put(cal_formula_style, '-', 2);
  Db_raw_put(cal_formula_style, '-', 3);
  Db_raw_put(digi_bcast, 2, 20);
  Db_raw_put(anlg_bcast, 2, 21);
  Points({{Pt_row(PT_RO), 22, 0, 2, 0, 0, 1, 1},    // calculated, '#', no board point
          {Pt_row(PT_SI), 22, 30, 2, 0, 0, 2, 2},   // calculated, '-', board point 30
          {Pt_row(PT_OI), 22, 0, 2, 0, 0, 3, 3},    // digital with '-': no class
          {Pt_row(PT_OI), 0, 20, 2, 4, 1, 2, 0},    // digital, digi_bcast 2
          {Pt_row(PT_SI), 2, 21, 2, 4, 1, 3, 0},    // analog, anlg_bcast 2
          {Pt_row(PT_SI), 2, 22, 0, 4, 1, 4, 0}});  // not received
  Now(50);
  Ioid_touch_points();
  EXPECT_EQ(Db_getval(dbsy_point_status_cal, 1), 1);
  EXPECT_EQ(Db_getval(dbsy_last_msg_time_cal, 1), 50);
  // Point 2 has board point 30, so it is marked in the calculated table and again in the received
  // table. Point 1 has no board point and appears in the first one alone.
  EXPECT_EQ(Db_getval(dbsy_point_status_cal, 2), 1);
  EXPECT_EQ(Db_getval(dbsy_point_status_rcv, 1, 30), 1);
  // The style '-' needs a class from the point's type, and this one has none, so neither status
  // nor time is touched.
  EXPECT_EQ(Db_getval(dbsy_point_status_cal, 3), 0);
  EXPECT_EQ(Db_getval(dbsy_last_msg_time_cal, 3), 0);
  EXPECT_EQ(Db_getval(dbsy_point_status_rcv, 2, 20), 1);
  EXPECT_EQ(Db_getval(dbsy_last_msg_time_rcv, 2, 20), 50);
  EXPECT_EQ(Db_getval(dbsy_point_status_rcv, 1, 21), 1);
  EXPECT_EQ(Db_getval(dbsy_point_status_rcv, 1, 22), 0);
}

TEST_F(NodeStatus, ResetStampsEverythingAndQueuesEveryCalculatedPoint) {
  Modules({{MODULE_TYPE_RCO, 12, 3}, {ZMX, 5, 0}, {RT, 7, 0}});
  Points({{Pt_row(PT_SI), 22, 30, 2, 0, 0, 2, 2}});
  Db_putval(999, dbsy_last_msg_time, RT + 1, 9);  // not listed: cleared
  // A time-out of 0 means there is no waiting to be heard, so the RT node and the received point
  // go online at the reset itself. The ZMX node keeps its time-out and stays at 0 until a message
  // comes.
  Db_putval(0, syst_comm_timeout_std, RT + 1);
  Db_putval(0, syst_comm_timeout_rcv);
  Db_putval(3, cal_depend_order, 1);
  Db_putval(96, cal_depend_order, 2);
  Db_putval(200, cal_depend_order, 3);  // a control object: not a calculated point
  Now(40);
  Ioid_reset_status_tables();
  EXPECT_EQ(Db_getval(dbsy_last_msg_time, RT + 1, 9), 0);
  // A listed module gets the current time even while its status is 0, so its time-out runs from
  // the reset and not from time zero.
  EXPECT_EQ(Db_getval(dbsy_last_msg_time_rco, 12, 3), 40);
  EXPECT_EQ(Db_getval(dbsy_last_msg_time, ZMX + 1, 5), 40);
  EXPECT_EQ(Db_getval(dbsy_node_status, ZMX + 1, 5), 0) << "time-out 120: waits to be heard";
  EXPECT_EQ(Db_getval(dbsy_node_status, RT + 1, 7), 1) << "time-out 0: online at once";
  EXPECT_EQ(Db_getval(dbsy_node_status_rco, 12, 3), 0);
  EXPECT_EQ(Db_getval(dbsy_last_msg_time_cal, 2), 40);
  EXPECT_EQ(Db_getval(dbsy_point_status_cal, 2), 1);
  EXPECT_EQ(Db_getval(dbsy_last_msg_time_rcv, 1, 30), 40);
  EXPECT_EQ(Db_getval(dbsy_point_status_rcv, 1, 30), 1);
  const uint8_t* pending = Db_elem_ptr(Db_parm_def(dbsy_calc_pt_pending), 0);
  // Bits count from 0 and points from 1: entry 3 sets bit 2 and entry 96 sets bit 95. Entry 200
  // would be bit 199, which stays clear, and so does bit 0 because point 1 is not in the order.
  EXPECT_TRUE(Cal_bit_test(pending, 2));
  EXPECT_TRUE(Cal_bit_test(pending, 95));
  EXPECT_FALSE(Cal_bit_test(pending, 199));
  EXPECT_FALSE(Cal_bit_test(pending, 0));
}

TEST_F(NodeStatus, ClearCommandPutsEveryListedStatusToStartUp) {
  Points({{ZMX, 4, 15, 0, 8, 0, 0, 0},               // a node device: no point, the list goes on
          {Pt_row(PT_SI), 20, 9, 0, 12, 3, 1, 0},    // RCO module point
          {Pt_row(PT_OI), 21, 10, 0, 40, 10, 2, 0},  // controller point: generic row
          {ZMX, 4, 11, 0, 5, 0, 3, 0},               // node
          {Pt_row(PT_RO), 1, 12, 2, 6, 1, 4, 0},     // received from another unit
          {Pt_row(PT_SI), 22, 13, 2, 0, 0, 7, 7},    // calculated and received
          {0, 0, 0, 0, 0, 0, 0, 0},
          {ZMX, 4, 14, 0, 9, 0, 3, 0}});  // after the end
  // Neither this node nor calculated point 50 is in the list. They are set to 1 to show that the
  // command first returns the tables to 0 and then gives the listed entries a 2.
  Db_putval(1, dbsy_node_status, ZMX + 1, 200 - 1);
  Db_putval(1, dbsy_point_status_cal, 50);
  // Storing the text is what runs the command, so the effects checked below are complete when this
  // call returns.
  ASSERT_EQ(Db_puts("CLEARNODESTATUSES", dbsy_simple_global_command), DB_AOK);
  char text[41] = "?";
  Db_gets(text, dbsy_simple_global_command);
  EXPECT_STREQ(text, "");
  EXPECT_EQ(Db_getval(dbsy_node_status, ZMX + 1, 199), 0);
  EXPECT_EQ(Db_getval(dbsy_point_status_cal, 50), 0);
  EXPECT_EQ(Db_getval(dbsy_node_status_rco, 12, 3), 2);
  // The controller point goes to the generic type: GN is row 16, so its table index is 17.
  EXPECT_EQ(Db_getval(dbsy_node_status, 17, 40), 2);
  EXPECT_EQ(Db_getval(dbsy_node_status, ZMX + 1, 5), 2);
  // The first entry has no point of its own, but its node is still set and the walk does not stop
  // there.
  EXPECT_EQ(Db_getval(dbsy_node_status, ZMX + 1, 8), 2);
  EXPECT_EQ(Db_getval(dbsy_point_status_rcv, 2, 12), 2);
  EXPECT_EQ(Db_getval(dbsy_node_status, Pt_row(PT_RO) + 1, 6), 0) << "received: no node status";
  EXPECT_EQ(Db_getval(dbsy_point_status_cal, 7), 2);
  // A point both calculated and received gets the start-up status in both tables.
  EXPECT_EQ(Db_getval(dbsy_point_status_rcv, 1, 13), 2);
  // The all-zero entry ends the walk, so the node listed after it keeps 0.
  EXPECT_EQ(Db_getval(dbsy_node_status, ZMX + 1, 9), 0);
}

TEST_F(NodeStatus, ClearNodeStatusesClearsTheFourCommunicationAlarms) {
  Points({{ZMX, 4, 11, 0, 5, 0, 3, 0}});
  // Called directly here, without the text command. The status is set as before, and the alarms
  // are reported in a fixed order with index 0 and not per point.
  Ioid_clear_node_statuses();
  EXPECT_EQ(Db_getval(dbsy_node_status, ZMX + 1, 5), 2);
  EXPECT_EQ(reports, (std::vector<report>{{alm_type::IO_COMM_ERROR, 0, 255},
                                          {alm_type::RCO_COMM_ERROR, 0, 255},
                                          {alm_type::RCV_COMM_ERROR, 0, 255},
                                          {alm_type::CAL_COMM_ERROR, 0, 255}}));
}

}  // namespace
