// The refrigeration task: start-up states, the once-a-second pass, its order
// and sub-cycles, start-up initialisation and the suction dewpoint broadcast.
#include "refr_env.h"

#include "Database/engine/index_codes.h"
#include "control/base/refrigerant.h"
#include "control/refr/refr_countdowns.h"
#include "control/refr/refr_state.h"
#include "platform/str_cat.h"

namespace {

// A board point's tag, written straight into its element.
void Tag(int32_t pnum, int b, const char* text) {
  const parm_def* pd = &parm_defs[Db_pidx(pnum)];
  std::memset(Db_elem_ptr(pd, b - 1), 0, pd->esize);
  std::memcpy(Db_elem_ptr(pd, b - 1), text, std::strlen(text));
}

class RefrTask : public RefrTest {
 protected:
  // Start-up to running control.
  void Run_control() {
    Start();
    Start();
    ASSERT_EQ(refr_state.init_message_count, 2);
  }
  // The last call of a routine, with its argument.
  std::string Last(const char* routine) {
    std::string found;
    for (const std::string& s : Pass_trace())
      if (s.rfind(routine, 0) == 0) found = s;
    return found;
  }
  std::vector<std::string> Pass_trace() {
    std::vector<std::string> v;
    for (const Traced& t : trace()) {
      std::string s = t.routine;
      if (t.arg >= 0) s += Str_cat({"(", std::to_string(t.arg), ")"});
      v.push_back(s);
    }
    return v;
  }
};

TEST_F(RefrTask, StartUpStates) {
  Db_putval(0, refr_rebuild_patterns);
  Start();
  EXPECT_EQ(refr_state.init_message_count, 1);
  EXPECT_GT(refr_state.refrigeration_timer, 0);
  EXPECT_EQ(Timer_remaining(refr_state.refrigeration_timer), 0);  // created, not started
  Start();
  EXPECT_EQ(refr_state.init_message_count, 2);
  EXPECT_EQ(Timer_remaining(refr_state.refrigeration_timer), REFR_PERIOD_TICKS);
  Start();  // stops control
  EXPECT_EQ(refr_state.init_message_count, 3);
  EXPECT_EQ(Timer_remaining(refr_state.refrigeration_timer), 0);
  Run_seconds(3);
  EXPECT_TRUE(trace().empty());
  Start();  // restarts it from a fresh initialisation
  EXPECT_EQ(refr_state.init_message_count, 2);
  EXPECT_EQ(Timer_remaining(refr_state.refrigeration_timer), REFR_PERIOD_TICKS);
}

TEST_F(RefrTask, PassEverySecondWhileRacksAreConfigured) {
  Configure_rack(1, 1, {0});
  Run_control();
  Run_seconds(10);
  EXPECT_EQ(Count("Refr_mlc_statistics"), 10);

  // Without racks a tick only re-arms the timer: nothing runs, nothing is ticked.
  Db_putval(0, refr_num_of_racks);
  trace().clear();
  refr_cd.pass[CD_CASE_LIGHT_PERIOD] = 50;
  Run_seconds(5);
  EXPECT_TRUE(trace().empty());
  EXPECT_EQ(refr_cd.pass[CD_CASE_LIGHT_PERIOD], 50);
  EXPECT_EQ(Timer_current_period(refr_state.refrigeration_timer), REFR_PERIOD_TICKS);
  EXPECT_GT(Timer_remaining(refr_state.refrigeration_timer), 0);

  Db_putval(1, refr_num_of_racks);
  Run_seconds(2);
  EXPECT_EQ(Count("Refr_mlc_statistics"), 2);
  EXPECT_EQ(refr_cd.pass[CD_CASE_LIGHT_PERIOD], 48);
}

TEST_F(RefrTask, NoBufferForTheTickRetriesAfterOneTick) {
  Configure_rack(1, 1, {0});
  Run_control();
  Msgbuf_inject_alloc_failures(1);
  Run_seconds(1);
  EXPECT_EQ(Count("Refr_mlc_statistics"), 0);
  Run_message_loop_for(100);
  EXPECT_EQ(Count("Refr_mlc_statistics"), 1);
}

TEST_F(RefrTask, SubCyclesRunOnTheirIntervalPasses) {
  Configure_rack(1, 1, {0, 0});
  Db_putval(1, rfcd_cond_style, 1);
  Db_putval(1, rfcp_cope_oil_enabled);
  Db_putval(3, rfcp_cope_algo_interval);
  Db_putval(5, syst_refr_algo_interval);
  Db_putval(15, syst_circ_algo_interval);
  Db_putval(2, syst_cond_algo_interval);
  Run_control();
  Run_seconds(30);
  EXPECT_EQ(Count("Refr_mlc_statistics"), 30);
  EXPECT_EQ(Count("Suction_group_control"), 6);   // passes 5, 10, .. 30
  EXPECT_EQ(Count("Circuit_control"), 2 * 2);     // passes 15, 30, two circuits
  EXPECT_EQ(Count("Antisweat_control"), 30 * 2);  // every pass
  EXPECT_EQ(Count("Air_condenser_control"), 15);
  // The oil check starts one interval after the first pass: 4, 7, .. 28.
  EXPECT_EQ(Count("Cope_oil_check"), 9);
  std::vector<int> oil_passes;
  int pass = 0;
  for (const Traced& t : trace()) {
    pass += t.routine == "Refr_mlc_statistics";
    if (t.routine == "Cope_oil_check") oil_passes.push_back(pass);
  }
  EXPECT_EQ(oil_passes.front(), 4);
  EXPECT_EQ(oil_passes.back(), 28);
}

TEST_F(RefrTask, PassOrder) {
  // Rack 2 only, its one group is group 3; circuits of every type, two case
  // controller circuits; everything on every pass.
  Configure_rack(2, 3, {0, 1, 2, 3, 4, 5, 6, 2}, 2);
  Db_putval(2, rfct_temp_cntl_enabl, 3, 1);
  Db_putval(2, rfcd_cond_style, 2);
  Db_putval(1, rfcp_cope_oil_enabled);
  Db_putval(1, rfcp_cope_algo_interval);
  Db_putval(1, syst_refr_algo_interval);
  Db_putval(1, syst_circ_algo_interval);
  Db_putval(1, syst_cond_algo_interval);
  Db_putval(1, gsp_count);
  Db_putval(5, gsp_usage, 1);
  Db_putval(0, syst_current_day_min);
  Db_putval(1, glob_leak_number_of_detectors);
  Run_control();
  Run_seconds(1);
  trace().clear();
  Run_seconds(1);
  const std::vector<std::string> expected = {
      "Refr_mlc_statistics",
      "Refr_alarm_override_timers",
      "Case_lights_control",
      "Rail_dewpoint_control",
      "Cope_oil_check",
      "Cope_oil_check",
      "Suction_group_control",
      "Dcu_circuit(0)",
      "Heat_reclaim_control",
      "Receiver_level_control",
      "Antisweat_control",
      "Circuit_control",
      "Generic_device_circuits(1)",
      "Subcooler_control",
      "Case_ctrl_circuits(1)",
      "Sv_circuit(1)",
      "Degree_master_circuit(1)",
      "Generic_circuit",
      "Case_ctrl_circuits(0)",
      "Evap_condenser_control",
      "Leak_detector_control",
  };
  EXPECT_EQ(Pass_trace(), expected);
  for (const Traced& t : trace()) {
    EXPECT_EQ(t.rack, 2) << t.routine;
    if (t.routine == "Generic_circuit") {
      EXPECT_EQ(t.group, 3);
      EXPECT_EQ(t.circuit, 7);
    }
  }
  EXPECT_EQ(dims[DK_RK], 2);
  EXPECT_EQ(dims[DK_SG], 3);
}

// The leak detectors are the store's: one run in every pass whether the store
// has no rack, one or two, so a relay's on delay is the same number of passes
// (a reading above the cut-in loads a delay of 3, which runs out 3 passes on).
TEST_F(RefrTask, LeakRelaysOncePerPassWhateverTheRacks) {
  for (int racks : {0, 1, 2}) {
    SCOPED_TRACE(racks);
    SetUp();
    Db_putval(racks, refr_num_of_racks);
    for (int r = 1; r <= 5; r++) Db_putval(r <= racks ? 1 : 0, refr_rack_exists, r);
    for (int r = 1; r <= racks; r++) {
      Db_raw_put(refr_num_of_sctn_grps_per_rack, 1, r);
      Db_putval(r, refr_sctn_grp_index, r, 1);
    }
    Db_putval(1, syst_refr_algo_interval);
    Db_putval(1, glob_leak_number_of_detectors);
    Analog(glob_leak_detect, 1, 1);
    Output(glob_leak_alarm_relay, 10, 1);
    Db_putval(1, glob_leak_alarm_relay_enable, 1);
    Db_putval(3, glob_leak_alarm_predelay, 1);
    Set_analog(1, 150.0f);  // above the cut-in of 100.0
    Run_control();
    std::vector<int> relay;
    for (int pass = 1; pass <= 5; pass++) {
      Run_seconds(1);
      relay.push_back(Digital(10));
      EXPECT_EQ(Count("Leak_detector_control"), pass);
    }
    EXPECT_EQ(relay, (std::vector<int>{0, 0, 0, 1, 1}));
    TearDown();
  }
  SetUp();
}

TEST_F(RefrTask, RackWalkSkipsMissingRacks) {
  // Racks 1 and 3 exist and two are configured: control visits 1 and 3.
  Db_putval(2, refr_num_of_racks);
  Db_putval(1, refr_rack_exists, 1);
  Db_putval(0, refr_rack_exists, 2);
  Db_putval(1, refr_rack_exists, 3);
  Db_putval(1, refr_rack_exists, 4);
  Db_putval(1, syst_refr_algo_interval);
  Run_control();
  Run_seconds(1);
  std::vector<int> racks;
  for (const Traced& t : trace())
    if (t.routine == "Suction_group_control") racks.push_back(t.rack);
  EXPECT_EQ(racks, (std::vector<int>{1, 3}));
}

TEST_F(RefrTask, DcuFlagsTwentyMinuteMarkAndCloseEvaporators) {
  Configure_rack(1, 2, {5});
  Db_putval(1, syst_refr_algo_interval);
  Db_puts("B", refr_racks_id, 1);
  Db_putval(3, rfsg_sctn_grps_id, 2);
  Db_putval(1, rfsg_close_evaps_on_shutdown, 2);
  Db_putval(4, rfsg_close_evaps_address, 2);
  Db_putval(25, syst_current_day_min);
  Run_control();
  Run_seconds(1);
  ASSERT_EQ(Last("Dcu_circuit"), "Dcu_circuit(1)");  // 25 minutes from 0: the mark
  Run_seconds(1);
  EXPECT_EQ(Last("Dcu_circuit"), "Dcu_circuit(0)");
  // Row 4 asks rack B's group 3 to close its evaporators.
  Db_putval('B' << 8 | 3, rfsg_close_evaps_status, 5, 3);
  Db_putval(0x0101, rfsg_close_evaps_status, 5, 2);
  Run_seconds(1);
  EXPECT_EQ(Last("Dcu_circuit"), "Dcu_circuit(2)");
  Db_putval(0xFFFF, rfsg_close_evaps_status, 5, 2);  // the group's own entry is idle
  Run_seconds(1);
  EXPECT_EQ(Last("Dcu_circuit"), "Dcu_circuit(0)");
  Db_putval(45, syst_current_day_min);
  Run_seconds(1);
  EXPECT_EQ(Last("Dcu_circuit"), "Dcu_circuit(1)");
}

TEST_F(RefrTask, InitialisationOfControlState) {
  Configure_rack(1, 2, {0, 0, 0, 0}, 2);
  Db_putval(1, rfcp_inv_cntl_type, 2, 1);
  Db_putval(1, rfcp_inv_bypass_stat, 2, 1);
  Db_putval(7, rfcp_status, 2, 2);
  Db_putval(3, refr_rack_pattern1_index, 2);
  for (int c : {1, 2, 4}) Db_putval(1, rfct_antisweat_enable, 2, c);
  Db_putval(10, rfct_antisweat_cycle, 2);
  Db_putval(90, rfsg_temp_mod_interval, 2);
  Db_putval(5, syst_refr_algo_interval);
  Run_control();
  EXPECT_EQ(Db_getval(rfcp_status, 2, 2), 4);
  EXPECT_EQ(Db_getval(refr_rack_pattern1_index, 2), 1);
  EXPECT_EQ(Db_getval(rfsg_algo_sctn_status, 2), 8);
  EXPECT_EQ(Db_getval(rfsg_actual_sensitivity, 2), 8);
  EXPECT_EQ(Db_getval(rfct_algo_status, 2, 3), 1);
  EXPECT_EQ(alternate_pattern[2], 1);  // the inverter is bypassed
  // Anti-sweat cycles spread over 10 minutes: 200 s apart.
  EXPECT_EQ(refr_cd.group[2].circ[1].antisweat, 200);
  EXPECT_EQ(refr_cd.group[2].circ[2].antisweat, 400);
  EXPECT_EQ(refr_cd.group[2].circ[3].antisweat, -1);
  EXPECT_EQ(refr_cd.group[2].circ[4].antisweat, 600);
  EXPECT_EQ(refr_cd.group[2].t[CD_SG_FLOAT_MOD], 90);
  EXPECT_EQ(refr_cd.group[2].t[CD_SG_START_DELAY], 60);
  EXPECT_EQ(refr_cd.pass[CD_GROUP_CYCLE], 5);
  EXPECT_EQ(refr_cd.pass[CD_OIL_CYCLE], 0xFFFF);
  EXPECT_EQ(refr_cd.pass[CD_BDCAST_CYCLE], 0xFFFF);
  Run_seconds(1);
  EXPECT_EQ(refr_cd.group[2].circ[1].antisweat, 199);
  EXPECT_EQ(refr_cd.group[2].circ[3].antisweat, -1);
  EXPECT_EQ(refr_cd.group[2].t[CD_SG_START_DELAY], 59);
}

TEST(RefrCountdowns, TickStopsAtZeroAndKeepsStopped) {
  uint16_t a = 2, b = 0, c = 0xFFFF;
  Tick_timer16(&a);
  Tick_timer16(&a);
  Tick_timer16(&a);
  Tick_timer16(&b);
  Tick_timer16(&c);
  EXPECT_EQ(a, 0);
  EXPECT_EQ(b, 0);
  EXPECT_EQ(c, 0xFFFF);
  int32_t x = 1, y = -1, z = -5;
  Tick_timer32(&x);
  Tick_timer32(&x);
  Tick_timer32(&y);
  Tick_timer32(&z);
  EXPECT_EQ(x, 0);
  EXPECT_EQ(y, -1);
  EXPECT_EQ(z, -5);
}

// ---- suction dewpoint broadcast -------------------------------------------

std::vector<msg_buf> io_messages;
void Io_capture(msg_buf* msg) {
  io_messages.push_back(*msg);
  Free_buffer(msg, IOID_TASK_ID);
}

class DewpointBroadcast : public RefrTask {
 protected:
  void SetUp() override {
    RefrTask::SetUp();
    io_messages.clear();
    Set_task_procedure(ROW_IOID, Io_capture);
    Db_putval(255, syst_io_network_status);
    Db_putval(3, syst_mmiunits_temp);
    Db_putval(10, syst_refr_bdcast_interval);
    Configure_rack(1, 1, {2});
    Db_putval(REFR_R22, refr_refrigerant, 1);
    // One DC controller point serving group 1 circuit 1.
    Tag(dbsy_octl_dc_bdpt_tag, 1, "SG01CT01");
    Db_raw_put(dbsy_octl_dc_bdpt_num, 7, 1);
    // The suction pressure on analog input 3.
    Db_raw_put(dbsy_anlg_si_bdpt_num, 305, 3);
    Db_putval(3, rfsg_sctn_psi, 1);
  }
  static void Suction(float psig) { Db_putfval(psig, anlg_current_value, IDX_BPINDEX, 3); }
  static int Tenths(float psig) {
    float t = Sat_temp_from_psig(REFR_R22, psig);
    return static_cast<int>((t + 0.05f) * 10);
  }
  static std::vector<int16_t> Record() {
    uint8_t b[12] = {};
    Db_geta(b, refr_suct_dewpt);
    std::vector<int16_t> v;
    for (int i = 0; i < 6; i++) v.push_back(static_cast<int16_t>(b[2 * i] | b[2 * i + 1] << 8));
    return v;
  }
  // A pressure (tenths of psi) above p whose dewpoint is `delta` tenths above p's.
  static float Pressure_for(float p, int delta) {
    int base = Tenths(p);
    for (int k = 1; k < 200; k++) {
      float q = static_cast<float>(static_cast<int>(p * 10 + 0.5f) + k) / 10;
      if (Tenths(q) - base == delta) return q;
    }
    ADD_FAILURE() << "no pressure for " << delta;
    return p;
  }
};

TEST_F(DewpointBroadcast, SmallMovesWaitThirtySecondsOneDegreeGoesAtOnce) {
  const float p0 = 33.0f;
  Suction(p0);
  Run_control();
  Run_seconds(10);
  EXPECT_TRUE(io_messages.empty());  // the first broadcast is one interval after the first pass
  Run_seconds(1);
  ASSERT_EQ(io_messages.size(), 1u);
  const msg_buf& m = io_messages[0];
  EXPECT_EQ(m.fc, FC_NV_BROADCAST);
  EXPECT_EQ(m.len, 14);
  EXPECT_EQ(m.trans, 13);
  EXPECT_EQ(m.sndr, 205);
  EXPECT_EQ(m.body[1], 7);
  std::vector<int16_t> rec = Record();
  EXPECT_EQ(rec[0], 0x7FFF);  // no store dewpoint
  EXPECT_EQ(rec[1], Tenths(p0));
  EXPECT_EQ(rec[2], 0x7FFF);  // groups without DC controllers keep their entry (no value)
  EXPECT_EQ(m.body[4], static_cast<uint8_t>(rec[1] & 0xFF));
  EXPECT_EQ(m.body[5], static_cast<uint8_t>(rec[1] >> 8));

  // 0.9 degrees: kept back until 30 s of broadcast intervals have passed.
  Suction(Pressure_for(p0, 9));
  Run_seconds(20);
  EXPECT_EQ(io_messages.size(), 1u);
  EXPECT_EQ(Record()[1], Tenths(p0));
  Run_seconds(10);
  ASSERT_EQ(io_messages.size(), 2u);  // re-sent, the stored value unchanged
  EXPECT_EQ(Record()[1], Tenths(p0));

  // One whole degree from the stored value: sent at the next broadcast.
  Suction(Pressure_for(p0, 10));
  Run_seconds(10);
  ASSERT_EQ(io_messages.size(), 3u);
  EXPECT_EQ(Record()[1], Tenths(p0) + 10);
}

TEST_F(DewpointBroadcast, KeptUpToDateWithoutControllers) {
  Tag(dbsy_octl_dc_bdpt_tag, 1, "SG02CT01");  // serves another group
  Suction(33.0f);
  Run_control();
  Run_seconds(11);
  EXPECT_TRUE(io_messages.empty());
  EXPECT_EQ(Record()[0], 0x7FFF);
  EXPECT_EQ(Record()[1], 0x7FFF);
}

TEST_F(DewpointBroadcast, VisitsRackNumbersNotExistingRacks) {
  // Racks 1 and 3 exist, two racks configured: the broadcast looks at rack
  // numbers 1 and 2 only, so group 2 on rack 3 keeps its entry.
  Db_putval(2, refr_num_of_racks);
  Db_putval(1, refr_rack_exists, 3);
  Db_raw_put(refr_num_of_sctn_grps_per_rack, 1, 3);  // stored, not laid out
  Db_putval(2, refr_sctn_grp_index, 3, 1);
  Db_putval(1, rfct_num_of_circuits, 2);
  Tag(dbsy_octl_dc_bdpt_tag, 2, "SG02CT01");
  Db_raw_put(dbsy_octl_dc_bdpt_num, 8, 2);
  Db_putval(3, rfsg_sctn_psi, 2);
  Suction(33.0f);
  Run_control();
  Run_seconds(11);
  EXPECT_EQ(Record()[1], Tenths(33.0f));
  EXPECT_EQ(Record()[2], 0x7FFF);
}

// R22 saturation worked by hand: 33 psig is 10.140045 F (-12.144419 C), 10
// psig -20.393506 F (-29.107503 C), 120 psig 69.473494 F (20.818608 C);
// tenths rounded half away from zero.
TEST_F(DewpointBroadcast, SuctionDewpointInTheDisplayUnit) {
  struct {
    int unit;  // 3 F, 4 C
    float psig;
    int16_t tenths;
  } rows[] = {
      {3, 33.0f, 101},  {4, 33.0f, -121}, {3, 10.0f, -204},
      {4, 10.0f, -291}, {4, 120.0f, 208}, {3, 120.0f, 695},
  };
  Run_control();
  for (const auto& r : rows) {
    Db_putval(r.unit, syst_mmiunits_temp);
    Suction(r.psig);
    Run_seconds(11);
    EXPECT_EQ(Record()[1], r.tenths) << r.unit << " " << r.psig;
  }
}

// ---- output reset -----------------------------------------------------------

TEST_F(RefrTask, ResetOutputsLeavesOperatorOverrides) {
  struct {
    int bp;
    const char* tag;
    int code;
    int status;
    int value;
    int value_after;
    int status_after;
  } points[] = {
      {1, "RK01CP01", 305, 0, 1, 0, 0}, {2, "RK01CP02", 405, 1, 1, 0, 0},
      {3, "RK01CP03", 505, 2, 1, 1, 2}, {4, "RK01CP04", 605, 4, 1, 1, 4},
      {5, "RK01CP05", 705, 5, 1, 0, 0}, {6, "SG01CT01", 805, 1, 1, 1, 1},  // not a rack output
      {7, "RK02CP01", 0, 1, 1, 1, 1},  // allocated, not configured
      {8, "RK02CP02", 9, 1, 1, 1, 1},  // a node address without a point
  };
  for (const auto& p : points) {
    Db_raw_put(dbsy_digi_ro_bdpt_num, p.code, p.bp);
    Tag(dbsy_digi_ro_bdpt_tag, p.bp, p.tag);
    Db_raw_put(digi_override_status, p.status, p.bp);
    Db_raw_put(digi_current_value, p.value, p.bp);
  }
  refr_state.last_key_state[17] = 1;
  Refr_reset_outputs();
  for (const auto& p : points) {
    EXPECT_EQ(Db_raw_get(digi_current_value, p.bp), p.value_after) << p.bp;
    EXPECT_EQ(Db_raw_get(digi_override_status, p.bp), p.status_after) << p.bp;
  }
  EXPECT_EQ(refr_state.last_key_state[17], 0);
}

}  // namespace
