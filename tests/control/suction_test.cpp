// Suction groups in the process: suction pressure control (neutral zone and
// accumulator), staging and safeties of Suction_group_control, inverter
// compressors and oil management, with the board points configured directly
// and the alarm checks captured through the control tasks' alarm link.
#include <algorithm>
#include <cmath>
#include <cstring>
#include <tuple>
#include <vector>

#include "Database/engine/alarm_ids.h"
#include "Database/engine/db_runtime.h"
#include "Database/engine/index_codes.h"
#include "alarm_capture.h"
#include "control/base/alarm_link.h"
#include "control/base/refrigerant.h"
#include "control/refr/comp_patterns.h"
#include "control/refr/refr_countdowns.h"
#include "control/refr/refr_equipment.h"
#include "control/refr/suction.h"
#include "refr_env.h"

namespace {

using namespace captured;

// Board points: relay outputs 1.., analog inputs 1.., digital inputs 21..
constexpr int SUCTION_BP = 1, DSCH_BP = 2, DSCH_TEMP_BP = 3;
constexpr int OUT_BP = 1;  // compressor c on relay output c
constexpr int HOT_GAS_BP = 9;
constexpr int IN_BP = 21;

int Refrigerant_index(const char* name) {
  for (int i = 0; i < NUM_REFRIGERANTS; i++)
    if (std::strcmp(refrigerant_names[i], name) == 0) return i;
  return -1;
}

class Suction : public RefrTest {
 protected:
  void SetUp() override {
    RefrTest::SetUp();
    checks.clear();
    saved_link_ = alarm_link;
    alarm_link = {Capture_value, Capture_onoff, nullptr, nullptr};
    Db_putval(1000, syst_current_day_sec);  // not the first run after midnight
  }
  void TearDown() override {
    alarm_link = saved_link_;
    RefrTest::TearDown();
  }

  // Rack 1 with group 1 of n equal compressors on relay outputs 1..n, the
  // suction pressure on analog input 1, target 20.0, cut-out 10.0; control
  // initialised and the group current.
  void Group(int n, int refrigerant = REFR_R22) {
    Configure_rack(1, 1, {}, n);
    Db_putval(refrigerant, refr_refrigerant, 1);
    for (int c = 1; c <= n; c++) Output(rfcp_outp, OUT_BP + c - 1, 1, c);
    Analog(rfsg_sctn_psi, SUCTION_BP, 1);
    Db_putfval(20.0f, rfsg_target_psi, 1);
    Db_putfval(10.0f, rfsg_psi_target_co_sp, 1);
    Start();
    Start();
    Current();
  }
  static void Current() {
    Set_current_rack(1);
    Set_current_group(1);
    Set_current_compressor(1);
  }
  static int Override(int b) { return Db_raw_get(digi_override_status, b); }
  static void Suction_psi(float p) { Set_analog(SUCTION_BP, p); }
  static int Index() { return Db_getval(refr_rack_pattern1_index, 1); }
  // The pattern index, also as the neutral zone's chosen index.
  static void Set_index(int idx) {
    Db_putval(idx, refr_rack_pattern1_index, 1);
    refr_state.suction_ctl_rec[1].chosen_index = static_cast<uint16_t>(idx);
  }
  static int Sensitivity() { return Db_getval(rfsg_actual_sensitivity, 1); }
  static int Comp_status(int c) { return Db_getval(rfcp_status, 1, c); }
  // One pass of the countdown store.
  static void Tick(int n = 1) {
    for (int i = 0; i < n; i++) Refr_tick_timers();
  }
  // One group sub-cycle of rack 1.
  static void Group_cycle() {
    Current();
    Suction_group_control();
    Current();
  }

 private:
  alarm_links saved_link_{};
};

// ---- neutral zone -----------------------------------------------------------

TEST_F(Suction, NeutralZoneWidthAndStepTimes) {
  const int r404a = Refrigerant_index("R404A");
  ASSERT_GE(r404a, 0);
  Group(2, r404a);
  Db_putfval(20.0f, rfsg_algo_reference, 1);
  const float width = (Sat_temp_from_psig(r404a, 22.0f) - Sat_temp_from_psig(r404a, 20.0f)) / 1.8f;
  EXPECT_NEAR(Nz_width_kelvin(1), width, 1e-5);
  EXPECT_NEAR(Nz_width_kelvin_plus(1),
              (Sat_temp_from_psig(r404a, 23.0f) - Sat_temp_from_psig(r404a, 20.0f)) / 1.8f, 1e-5);

  struct {
    float psi;
    int zone;
    int runs;  // runs of 5 s until the index steps
  } cases[] = {
      {21.1f, 1, 24},  // just above the upper edge: 120 s
      {30.0f, 2, 10},  // above the fast zone: 48 s
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.psi);
    Suction_ctl_defaults(&refr_state.suction_ctl_rec[1]);
    Db_putval(1, refr_rack_pattern1_index, 1);
    Suction_psi(c.psi);
    for (int run = 1; run < c.runs; run++) {
      Suction_pressure_control(0);
      ASSERT_EQ(Index(), 1) << run;
      ASSERT_EQ(Db_getval(rfsg_nz_count_up, 1), 5 * run);
      ASSERT_EQ(Db_getval(rfsg_nz_zone, 1), c.zone);
    }
    Suction_pressure_control(0);
    EXPECT_EQ(Index(), 2);
    EXPECT_EQ(suction_state.pending_suct_status, SCTN_INCREASING);
    EXPECT_EQ(Db_getval(rfsg_nz_count_up, 1), 0);
  }
}

// ---- accumulator ------------------------------------------------------------

class Accumulator : public Suction {
 protected:
  void SetUp() override {
    Suction::SetUp();
    Group(3);
    Db_putval(0, rfsg_use_neutral_zone, 1);
    for (int32_t t : {refr_accum_small_diff, refr_accum_small_adj, refr_accum_medium_diff,
                      refr_accum_medium_adj, refr_accum_large_diff, refr_accum_large_adj})
      Db_putdefault(t, IDX_ALL);
  }
};

TEST_F(Accumulator, SensitivityCountsDownThenSteps) {
  Suction_psi(22.5f);
  suction_state.previous_suction_psi[1] = 22.5f;
  Db_putval(3, rfsg_adjusted_accum, 1);
  Db_putval(36, rfsg_actual_sensitivity, 1);
  for (int expect = 32; expect > 0; expect -= 4) {
    Suction_pressure_control(0);
    ASSERT_EQ(Sensitivity(), expect);
    ASSERT_EQ(Index(), 1);
  }
  Suction_pressure_control(0);  // reaches 0 and steps at once
  EXPECT_EQ(Index(), 2);
  EXPECT_EQ(Sensitivity(), 36);
  EXPECT_EQ(suction_state.pending_suct_status, SCTN_INCREASING);
}

TEST_F(Accumulator, LowSuctionApproachIndexOneAndHotGasHold) {
  // At the approach (10 + 30 % of 10 = 13.0) a down request steps at once.
  Db_putval(3, refr_rack_pattern1_index, 1);
  Db_putval(36, rfsg_actual_sensitivity, 1);
  Suction_psi(13.0f);
  suction_state.previous_suction_psi[1] = 13.0f;
  Suction_pressure_control(0);
  EXPECT_EQ(Index(), 2);
  EXPECT_EQ(Db_getval(rfsg_adjusted_accum, 1), 0);

  // Index 1 never holds a negative accumulator.
  Db_putval(1, refr_rack_pattern1_index, 1);
  Suction_psi(15.0f);
  suction_state.previous_suction_psi[1] = 15.0f;
  Suction_pressure_control(0);
  EXPECT_EQ(Db_getval(rfsg_adjusted_accum, 1), 0);

  // A hot-gas defrost of the group with the master valve on holds index 2.
  Output(rfct_defr_mast_hot_gas_vlv, HOT_GAS_BP, 1);
  Set_digital(HOT_GAS_BP, 1);
  Db_putval(1, rfct_num_of_circuits, 1);
  Db_putval(1, rfct_defr_type, 1, 1);
  for (int state : {3, 4}) {
    Db_putval(state, rfct_algo_status, 1, 1);
    Db_putval(3, refr_rack_pattern1_index, 1);
    for (int run = 0; run < 5; run++) {
      Suction_psi(12.0f);
      suction_state.previous_suction_psi[1] = 12.0f;
      Suction_pressure_control(0);
      ASSERT_GE(Index(), 2);
    }
    EXPECT_EQ(Index(), 2);
    EXPECT_EQ(Db_getval(rfsg_algo_sctn_status_ext, 1), 1);
  }
}

// ---- staging and safeties ---------------------------------------------------

TEST_F(Suction, LeadCompressorTakesPatternBitZero) {
  Group(4);
  Db_putval(1, rfcp_rotate_comp_enabl, 1);
  refr_state.lead_compressor[1] = 3;
  Suction_psi(25.0f);
  // Sequential patterns 0, 1, 3, 7, 15: index k sets bits 0..k-2.
  const int order[4] = {3, 4, 1, 2};  // compressors of bits 0..3
  for (int idx = 1; idx <= 5; idx++) {
    SCOPED_TRACE(idx);
    Set_index(idx);
    Group_cycle();
    ASSERT_EQ(Index(), idx);
    for (int bit = 0; bit < 4; bit++)
      EXPECT_EQ(Digital(OUT_BP + order[bit] - 1), bit < idx - 1 ? 1 : 0) << "bit " << bit;
  }
}

TEST_F(Suction, DischargeNearCutOutUnloadsWithoutShutdown) {
  Group(3);
  Db_putval(0, rfsg_use_neutral_zone, 1);
  Analog(rfcd_dsch_psi, DSCH_BP, 1);
  Db_putval(1, rfcp_dsch_psi_sfty_enabl, 1);
  Set_analog(DSCH_BP, Db_getfval(rfcp_dsch_psi_co_sp, 1) - 10.0f);
  Suction_psi(25.0f);
  Db_putval(4, refr_rack_pattern1_index, 1);
  Group_cycle();
  EXPECT_EQ(Index(), 3);
  EXPECT_EQ(Db_getval(rfsg_algo_sctn_status, 1), SCTN_UNLOADING_HI_DISCH);
  Group_cycle();
  EXPECT_EQ(Index(), 2);
  for (int c = 1; c <= 3; c++) EXPECT_NE(Comp_status(c), CP_SHUT_HI_DISCH);
  EXPECT_EQ(Db_getval(rfcp_high_psi_shutdown, 1), 0);
}

// The high-discharge shutdown sets above the cut-out 325.0 and clears below
// the cut-in 275.0; at either point exactly it keeps what it was.
TEST_F(Suction, DischargeShutdownBetweenCutOutAndCutIn) {
  Group(1);
  Analog(rfcd_dsch_psi, DSCH_BP, 1);
  Db_putval(1, rfcp_dsch_psi_sfty_enabl, 1);
  const struct {
    float psi;
    int shut;
  } rows[] = {{325.0f, 0}, {325.1f, 1}, {300.0f, 1}, {275.0f, 1}, {274.9f, 0}, {300.0f, 0}};
  for (const auto& r : rows) {
    Set_analog(DSCH_BP, r.psi);
    Current();
    Discharge_psi_safety();
    EXPECT_EQ(Db_getval(rfcp_high_psi_shutdown, 1), r.shut) << r.psi;
  }
}

// The zones around the reference 250 K, width 2 and extensions 1: an upper
// edge belongs to the zone above it, a lower edge to the zone below it.
TEST_F(Suction, NeutralZoneEdges) {
  const struct {
    float pressure;
    int zone;
  } rows[] = {{252.0f, 2},   {251.999f, 1}, {251.0f, 1},    {250.999f, 0},
              {249.001f, 0}, {249.0f, -1},  {248.001f, -1}, {248.0f, -2}};
  for (const auto& r : rows) {
    suction_ctl s{};
    s.reference = 250.0f;
    s.zone_width = 2.0f;
    s.plus_extension = s.minus_extension = 1.0f;
    s.pressure = r.pressure;
    Nz_step(&s);
    EXPECT_EQ(s.zone, r.zone) << r.pressure;
  }
}

TEST_F(Suction, PhaseLossByRackShutsEveryCompressor) {
  Group(2);
  Db_putval(1, refr_mntr_phloss_enabl, 1);
  Db_putval(1, refr_shut_on_phloss_enabl, 1);
  Input(rfrk_phloss, IN_BP, 1);
  Set_digital(IN_BP, 1);
  Suction_psi(25.0f);
  Db_putval(3, refr_rack_pattern1_index, 1);
  Group_cycle();
  EXPECT_EQ(Comp_status(1), CP_SHUT_PHASE);
  EXPECT_EQ(Comp_status(2), CP_SHUT_PHASE);
  EXPECT_EQ(Db_getval(rfsg_algo_sctn_status, 1), SCTN_SHUT_PHASE);
  EXPECT_EQ(Index(), 1);
  EXPECT_EQ(Override(OUT_BP), OVR_SHUTDOWN);
  EXPECT_NE(std::find(checks.begin(), checks.end(), Check{alm_type::PHASE_LOSS, 1, 0, 1}),
            checks.end());

  // The phase returns: the outputs are released and staged again.
  Set_digital(IN_BP, 0);
  Group_cycle();
  EXPECT_EQ(Override(OUT_BP), OVR_AUTO);
  EXPECT_NE(Db_getval(rfsg_algo_sctn_status, 1), SCTN_SHUT_PHASE);
}

TEST_F(Suction, ManualOutputIsNeverStaged) {
  Group(2);
  Suction_psi(25.0f);
  Set_index(3);  // both compressors wanted on
  Db_raw_put(digi_override_status, OVR_MANUAL, OUT_BP);
  for (int value : {0, 1}) {
    Set_digital(OUT_BP, value);
    Group_cycle();
    EXPECT_EQ(Digital(OUT_BP), value);
    EXPECT_EQ(Comp_status(1), value ? CP_MANUAL_ON : CP_MANUAL_OFF);
  }
  EXPECT_EQ(Digital(OUT_BP + 1), 1);  // the automatic one follows the pattern
}

// The alarm checks of one group sub-cycle, with and without the rack's
// alarm override: during it only the low-discharge clear is made.
TEST_F(Suction, AlarmChecksAndTheRackOverride) {
  Group(2);
  Suction_psi(25.0f);
  Analog(rfcd_dsch_psi, DSCH_BP, 1);
  Set_analog(DSCH_BP, 200.0f);
  Analog(rfcp_dsch_temp, DSCH_TEMP_BP, 1, 1);
  Set_analog(DSCH_TEMP_BP, 150.0f);
  Db_putval(1, rfcp_stop_on_lo_dsch, 1);
  Db_raw_put(digi_override_status, OVR_MANUAL, OUT_BP);  // compressor 1 runs by hand
  Set_digital(OUT_BP, 1);

  Group_cycle();
  const std::vector<Check> expected = {
      {alm_type::LO_DSCH_PSI, 1, 0, 200.0},   {alm_type::HI_DSCH_PSI, 1, 0, 200.0},
      {alm_type::LO_SUCTION_PSI, 1, 0, 25.0}, {alm_type::HI_SUCTION_PSI, 1, 0, 25.0},
      {alm_type::HI_DSCH_TEMP, 1, 1, 150.0},  {alm_type::LOW_DISCH_FAIL, 1, 1, 0},
  };
  EXPECT_EQ(checks, expected);

  checks.clear();
  refr_cd.rack[1].alarm_override = 100;
  Group_cycle();
  EXPECT_EQ(checks, (std::vector<Check>{{alm_type::LOW_DISCH_FAIL, 1, 1, 0}}));
}

TEST_F(Suction, ProofOfACompressor) {
  Group(1);
  Db_putval(1, rfcp_proof_type, 1);
  Input(rfcp_inp, IN_BP, 1, 1);
  Suction_psi(25.0f);
  Set_index(2);
  Group_cycle();
  EXPECT_EQ(Comp_status(1), CP_TURNING_ON);
  EXPECT_EQ(Digital(OUT_BP), 1);
  Tick(299);
  Group_cycle();
  EXPECT_EQ(Comp_status(1), CP_TURNING_ON);  // waits for its proof
  EXPECT_TRUE(checks.empty() || checks.back().alm != alm_type::COMP_FAIL);
  Tick();
  Group_cycle();
  EXPECT_EQ(Comp_status(1), CP_ON_NO_RESPONSE);
  EXPECT_EQ(checks.back(), (Check{alm_type::COMP_FAIL, 1, 1, 0}));
  Set_digital(IN_BP, 1);
  Group_cycle();
  EXPECT_EQ(Comp_status(1), CP_ON);
  EXPECT_EQ(checks.back(), (Check{alm_type::COMP_FAIL, 1, 1, 1}));
}

// ---- floating suction -------------------------------------------------------

// Float on a circuit's sensor: the circuit number comes from the point's tag;
// its defrost holds the adjustment, and so does the post-defrost delay.
TEST_F(Suction, FloatHoldsDuringAndAfterADefrost) {
  Group(1);
  const int sensor = 4;
  Db_raw_put(dbsy_anlg_si_bdpt_num, 200 + 100 * sensor + 3, sensor);
  const parm_def* pd = &parm_defs[Db_pidx(dbsy_anlg_si_bdpt_tag)];
  std::memset(Db_elem_ptr(pd, sensor - 1), 0, pd->esize);
  std::memcpy(Db_elem_ptr(pd, sensor - 1), "RK01SG01CT05", 12);
  Db_putval(1, rfsg_float_on_type, 1);
  Db_putval(200 + 100 * sensor + 3, rfsg_float_on_bdpt, 1);
  Db_putval(5, rfct_num_of_circuits, 1);
  Output(rfct_defr, 7, 1, 5);
  Db_putval(1, rfsg_post_defrost_delay, 1);
  Db_rebuild_bp_alloc();  // the point's place in the address tables

  Set_digital(7, 1);
  EXPECT_EQ(Float_suction_state(), 2);
  EXPECT_EQ(circuit, 5);
  Set_digital(7, 0);
  Tick(59);
  EXPECT_EQ(Float_suction_state(), 2);
  Tick();
  EXPECT_EQ(Float_suction_state(), 1);

  // A tag without a circuit number there floats on nothing.
  std::memcpy(Db_elem_ptr(pd, sensor - 1), "RK01SG01CTxx", 12);
  EXPECT_EQ(Float_suction_state(), 0);
}

// ---- inverter compressors ---------------------------------------------------

class Inverter : public Suction {
 protected:
  void SetUp() override {
    Suction::SetUp();
    Configure_rack(1, 1, {}, 2);
    Db_putval(1, rfcp_inv_cntl_type, 1, 1);
    Db_putval(100, refr_rebuild_patterns);
    Group(2);
    Output(rfcp_inv_reset, 5, 1, 1);
    Output(rfcp_inv_bypass, 6, 1, 1);
    Input(rfcp_inv_fault, IN_BP, 1, 1);
    Input(rfcp_inv_proof, IN_BP + 1, 1, 1);
    Set_digital(OUT_BP, 1);  // compressor 1 runs
  }
  static void Control() {
    Current();
    Inverter_compressor_control();
  }
};

TEST_F(Inverter, FirstFaultBypassesWithoutResets) {
  Db_putval(2, refr_rack_alt_pattern1_max, 1);  // smaller than the normal set
  Db_putval(3, refr_rack_pattern1_index, 1);
  Db_putval(0, rfcp_max_times_to_reset_inv, 1);
  Set_digital(IN_BP, 1);
  Control();
  EXPECT_EQ(Db_getval(rfcp_algo_inv_status, 1, 1), 3);
  EXPECT_EQ(Db_getval(rfcp_inv_bypass_stat, 1, 1), 1);
  EXPECT_EQ(Digital(6), 1);
  EXPECT_EQ(alternate_pattern[1], 1);
  EXPECT_EQ(Max_pattern(), 2);
  EXPECT_EQ(Index(), 2);
}

TEST_F(Inverter, NoProofResetsThenBypassesAndTheReleaseRestores) {
  Db_putval(1, rfcp_max_times_to_reset_inv, 1);
  const int proof = Db_getval(rfcp_inv_proof_delay, 1, 1);
  const int reset = Db_getval(rfcp_inv_reset_delay, 1, 1);
  Control();  // running without proof: waits
  EXPECT_EQ(refr_state.comp_inv_state[1][1], 1);
  for (int s = 0; s < proof; s++) {
    Tick();
    Control();
  }
  EXPECT_EQ(refr_state.comp_inv_state[1][1], 2);
  EXPECT_EQ(Comp_status(1), CP_RESETTING_INV);
  EXPECT_EQ(Db_getval(rfcp_num_of_inv_resets, 1, 1), 1);
  EXPECT_EQ(Digital(5), 1);  // reset output
  for (int s = 0; s < reset; s++) {
    Tick();
    Control();
  }
  EXPECT_EQ(Digital(5), 0);
  EXPECT_EQ(refr_state.comp_inv_state[1][1], 0);
  for (int s = 0; s <= proof + 1; s++) {
    Tick();
    Control();
  }
  EXPECT_EQ(refr_state.comp_inv_state[1][1], 3);
  EXPECT_EQ(Db_getval(rfcp_algo_inv_status, 1, 1), 4);
  EXPECT_EQ(alternate_pattern[1], 1);

  Db_putval(2, rfcp_inv_bypass_stat, 1, 1);
  Control();
  EXPECT_EQ(alternate_pattern[1], 0);
  EXPECT_EQ(Db_getval(rfcp_inv_bypass_stat, 1, 1), 0);
  EXPECT_EQ(Db_getval(rfcp_num_of_inv_resets, 1, 1), 0);
  EXPECT_EQ(Max_pattern(), Db_getval(rfcp_max_pattern, 1));
  EXPECT_EQ(refr_state.comp_inv_state[1][1], 0);
}

TEST_F(Inverter, ReleasingTheOilLockRestoresTheGroupOfThePut) {
  Refr_install_task();  // with the hooks' link to the pattern sets
  alternate_pattern[2] = 1;
  alternate_pattern[1] = 1;
  Set_current_group(1);  // the pass handled group 1 last
  Db_putval(1, rfcp_clear_oil_lock, 2, 1);
  EXPECT_EQ(alternate_pattern[2], 0);
  EXPECT_EQ(alternate_pattern[1], 1);
}

TEST_F(Inverter, DriveNodeOnlineRowAndPosition) {
  struct {
    int network, status, online;
  } cases[] = {{0, 0, 1}, {0xFF, 0, 0}, {0xFF, 1, 1}, {0xFF, 2, 1}};
  for (const auto& c : cases) {
    Db_putval(c.network, syst_io_network_status);
    Db_putval(c.status, dbsy_node_status, 9, (2 - 1) * 9 + 3);  // drives: node type 8
    EXPECT_EQ(Drive_node_online(2, 3), c.online) << c.network << " " << c.status;
  }
}

// ---- oil --------------------------------------------------------------------

class Oil : public Suction {
 protected:
  void SetUp() override {
    Suction::SetUp();
    Group(1);
    Input(rfcp_oil_mntr, IN_BP, 1, 1);
    Output(rfcp_oil_reset, 5, 1, 1);
    Set_digital(OUT_BP, 1);
  }
  static bool Locked_out() { return Db_getval(rfcp_cope_oil_shutdown, 1, 1) == 1; }
};

TEST_F(Oil, CountedMonitorLocksOut) {
  Db_putval(2, rfcp_oil_mntr_digi_inp_enabl, 1);
  struct {
    bool alternate;
    int last_free;  // seconds the compressor still runs
  } cases[] = {{false, 119}, {true, 476}};
  for (const auto& c : cases) {
    SCOPED_TRACE(c.alternate);
    Db_putval(0, rfcp_cope_oil_shutdown, 1, 1);
    Db_putval(0, rfcp_cope_oil_timeout, 1, 1);
    Db_raw_put(digi_override_status, 0, OUT_BP);
    Set_digital(OUT_BP, 1);
    for (int s = 1; s <= c.last_free; s++) {
      Set_digital(IN_BP, c.alternate ? s % 2 : 1);
      Current();
      Cope_oil_check();
      ASSERT_FALSE(Locked_out()) << s;
    }
    Set_digital(IN_BP, c.alternate ? (c.last_free + 1) % 2 : 1);
    Current();
    Cope_oil_check();
    EXPECT_TRUE(Locked_out());
    EXPECT_EQ(Comp_status(1), CP_LOCKED_OFF_OIL);
    EXPECT_EQ(Digital(OUT_BP), 0);
    EXPECT_NE(std::find(checks.begin(), checks.end(), Check{alm_type::COMP_OIL_MONITOR, 1, 1, 1}),
              checks.end());
  }
}

TEST_F(Oil, NoResetsLockOutAtTheFirstConfirmedFailure) {
  Db_putval(1, rfcp_oil_mntr_digi_inp_enabl, 1);
  Db_putval(0, rfcp_max_times_to_reset_oil, 1);
  Db_putval(15, rfcp_oil_psi_delay_interval, 1);
  Set_digital(IN_BP, 1);
  for (int s = 0; s < 15; s++) {
    Current();
    Oil_pressure_safety();
    ASSERT_EQ(Override(OUT_BP), 0) << s;
    Tick();
  }
  Current();
  Oil_pressure_safety();
  EXPECT_EQ(Override(OUT_BP), OVR_OIL_LOCK);
  EXPECT_EQ(suction_state.cp_shutdown, 1);
  EXPECT_EQ(Db_getval(rfcp_num_of_oil_resets, 1, 1), 0);
}

TEST_F(Oil, FailureClearedDuringTheDelayResetsTheCount) {
  Db_putval(1, rfcp_oil_mntr_digi_inp_enabl, 1);
  Db_putval(2, rfcp_num_of_oil_resets, 1, 1);
  Set_digital(IN_BP, 1);
  for (int s = 0; s < 5; s++) {
    Current();
    Oil_pressure_safety();
    Tick();
  }
  EXPECT_EQ(Db_getval(rfcp_num_of_oil_resets, 1, 1), 2);
  Set_digital(IN_BP, 0);
  Current();
  Oil_pressure_safety();
  EXPECT_EQ(Db_getval(rfcp_num_of_oil_resets, 1, 1), 0);
  EXPECT_EQ(checks.back(), (Check{alm_type::HI_OIL_RESETS, 1, 1, 0}));
}

TEST_F(Oil, ResetThenRetest) {
  Db_putval(1, rfcp_oil_mntr_digi_inp_enabl, 1);
  Db_putval(15, rfcp_oil_psi_delay_interval, 1);
  Db_putval(1, rfcp_oil_retest_interval, 1);
  Set_digital(IN_BP, 1);
  for (int s = 0; s < 15; s++) {
    Current();
    Oil_pressure_safety();
    Tick();
  }
  Current();
  Oil_pressure_safety();  // confirmed: reset, compressor off
  EXPECT_EQ(Comp_status(1), CP_RESETTING_OIL);
  EXPECT_EQ(Digital(5), 1);
  EXPECT_EQ(suction_state.cp_shutdown, 1);
  EXPECT_EQ(Db_getval(rfcp_num_of_oil_resets, 1, 1), 1);
  Set_digital(OUT_BP, 0);
  for (int s = 0; s < 60; s++) {
    Tick();
    Current();
    Oil_pressure_safety();
  }
  EXPECT_EQ(Comp_status(1), CP_ON);  // retest: on again with the reset output pulsed
  EXPECT_EQ(Digital(OUT_BP), 1);
  EXPECT_EQ(Digital(5), 1);
}

}  // namespace
