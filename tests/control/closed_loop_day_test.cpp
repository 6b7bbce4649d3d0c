// A store run for a day against a plant model. The unit is configured and
// read through parameters only, as from the console: one rack, one group of
// four compressors of 20.0, eight own circuits with two electric defrosts a
// day, an air-cooled condenser of four fans by cut-in and cut-out. Once per
// pass the model writes the inputs from the outputs: the suction pressure
// rises with the load of the circuits refrigerating and falls with the
// running capacity; a case warms while its solenoid is off, faster in
// defrost, and cools while it is on; the discharge pressure rises with the
// running capacity and falls per fan on. The model's constants are chosen.
#include <gtest/gtest.h>

#include <cmath>
#include <cstdio>
#include <string>
#include <vector>

#include "Database/engine/db.h"
#include "Database/pnums.h"
#include "control/refr/refr_state.h"
#include "control/refr/refr_task.h"
#include "tests/slib/db_task_env.h"

namespace {

constexpr int CIRCUITS = 8, COMPRESSORS = 4, FANS = 4;
constexpr int DAY = 86400, SETTLE = 1800, HOUR = 3600;
constexpr float REFERENCE = 20.0f;
constexpr int FAN_CUT_IN[FANS] = {150, 155, 160, 165};
constexpr int FAN_DIFF = 15;
// Each fan's cut-in and cut-out are met within this many passes.
constexpr int FAN_GRACE = 30;

// Plant constants: psi per second and capacity unit; case degrees per second.
constexpr float BASE_LOAD = 10.0f, CIRCUIT_LOAD = 7.0f, SUCTION_GAIN = 0.0005f;
constexpr float COOL = 0.012f, WARM = 0.005f, DEFROST_HEAT = 0.01f;
constexpr float DSCH_PER_CAPACITY = 0.012f, DSCH_PER_FAN = 0.2f, DSCH_LOSS = 0.004f;
constexpr float AMBIENT_PSI = 90.0f;

// Address codes: point 1..8 of board n, per kind of point.
int Addr(int n) { return 200 + 100 * ((n - 1) % 8 + 1) + (n - 1) / 8 + 1; }

struct hour_stats {
  int samples = 0, near = 0;
  double sum = 0;
  int starts[COMPRESSORS] = {};
  int cutins[CIRCUITS] = {}, cutouts[CIRCUITS] = {};
};

struct plant {
  float suction = REFERENCE, discharge = 120.0f;
  float temp[CIRCUITS] = {};
  int pass = 0;
  int last_state[CIRCUITS] = {}, last_comp[COMPRESSORS] = {}, last_fan[FANS] = {};
  int fan_wrong[FANS] = {}, fan_worst[FANS] = {}, fan_starts[FANS] = {};
  int group_shutdowns = 0;
  std::vector<hour_stats> hours = std::vector<hour_stats>(24);
  // Per circuit: the seconds of day it entered defrost, and whether each
  // defrost came back through drip-down to cut-in or cut-out.
  std::vector<int> defrost_at[CIRCUITS];
  int drip_seen[CIRCUITS] = {}, returned[CIRCUITS] = {};
};
plant* model = nullptr;

int Output(int32_t map, int i1, int i2) { return Db_getval(digi_current_value, map, i1, i2); }

void Set_clock(int s) {
  const int sec = s % DAY;
  Db_putval(sec / 3600 * 100 + sec / 60 % 60, syst_current_time);
  Db_putval(sec, syst_current_day_sec);
  Db_putval(sec / 60, syst_current_day_min);
  Db_putval(1000000 + s, syst_current_tot_sec);
}

// The model's step and the record of what the unit did, once per pass.
void Plant_pass(const char* routine, int) {
  if (std::string(routine) != "Refr_mlc_statistics" || !model) return;
  plant& m = *model;
  const int now = m.pass++;
  Set_clock(now);
  hour_stats* h =
      now >= SETTLE && (now - SETTLE) / HOUR < 23 ? &m.hours[(now - SETTLE) / HOUR] : nullptr;
  // Suction.
  float demand = BASE_LOAD;
  for (int c = 0; c < CIRCUITS; ++c)
    if (Output(rfct_temp_cntl, 1, c + 1)) demand += CIRCUIT_LOAD;
  const float capacity = Db_getfval(rfsg_current_capacity, 1);
  m.suction += SUCTION_GAIN * (demand - capacity);
  Db_putfval(m.suction, anlg_current_value, rfsg_sctn_psi, 1);
  // Cases.
  for (int c = 0; c < CIRCUITS; ++c) {
    float& t = m.temp[c];
    if (Output(rfct_defr, 1, c + 1)) t += DEFROST_HEAT;
    else if (Output(rfct_temp_cntl, 1, c + 1)) t -= COOL * (1.0f + 0.05f * c);
    else t += WARM * (1.0f + 0.05f * c);
    Db_putfval(t, anlg_current_value, rfct_case_temp, 1, c + 1, 1);
  }
  // Condenser.
  int fans_on = 0;
  for (int f = 0; f < FANS; ++f) fans_on += Output(rfcd_fan_outp, 1, f + 1) != 0;
  m.discharge += DSCH_PER_CAPACITY * capacity - DSCH_PER_FAN * fans_on -
                 DSCH_LOSS * (m.discharge - AMBIENT_PSI);
  Db_putfval(m.discharge, anlg_current_value, rfcd_dsch_psi, 1);

  // What the unit did.
  if (Db_getval(rfsg_algo_sctn_status, 1) >= 9) m.group_shutdowns++;
  for (int k = 0; k < COMPRESSORS; ++k) {
    const int on = Output(rfcp_outp, 1, k + 1) != 0;
    if (h && on && !m.last_comp[k]) h->starts[k]++;
    m.last_comp[k] = on;
  }
  for (int f = 0; f < FANS; ++f) {
    const int on = Output(rfcd_fan_outp, 1, f + 1) != 0;
    if (on && !m.last_fan[f]) m.fan_starts[f]++;
    m.last_fan[f] = on;
    const bool wrong =
        (!on && m.discharge > FAN_CUT_IN[f]) || (on && m.discharge < FAN_CUT_IN[f] - FAN_DIFF);
    m.fan_wrong[f] = wrong ? m.fan_wrong[f] + 1 : 0;
    if (now >= SETTLE && m.fan_wrong[f] > m.fan_worst[f]) m.fan_worst[f] = m.fan_wrong[f];
  }
  for (int c = 0; c < CIRCUITS; ++c) {
    const int s = Db_getval(rfct_algo_status, 1, c + 1);
    const int was = m.last_state[c];
    if (s != was) {
      if (h && s == 0) h->cutins[c]++;
      if (h && s == 1) h->cutouts[c]++;
      if (s == 3) m.defrost_at[c].push_back(now % DAY);
      if (s == 2 && was == 3) m.drip_seen[c]++;
      if ((s == 0 || s == 1) && was == 2) m.returned[c]++;
    }
    m.last_state[c] = s;
  }
  if (h) {
    h->samples++;
    h->sum += m.suction;
    h->near += std::fabs(m.suction - REFERENCE) <= 3.0f;
  }
}

class ClosedLoop : public Db_task_test {
 protected:
  void SetUp() override {
    Db_task_test::SetUp();
    Set_task_procedure(ROW_REFR, Refr_task);
    Refr_state_reset();
  }
  void TearDown() override {
    refr_trace = nullptr;
    model = nullptr;
    Hook_reset_all();
    Db_task_test::TearDown();
  }
  // Allocates the board point of a map element and gives it an address.
  static void Point(int32_t addr_pnum, int addr, int32_t map, int i1, int i2 = 0, int i3 = 0) {
    if (i3) {
      Db_putval(BP_ALLOC, map, i1, i2, i3);
      Db_putval(addr, addr_pnum, map, i1, i2, i3);
    } else if (i2) {
      Db_putval(BP_ALLOC, map, i1, i2);
      Db_putval(addr, addr_pnum, map, i1, i2);
    } else {
      Db_putval(BP_ALLOC, map, i1);
      Db_putval(addr, addr_pnum, map, i1);
    }
  }
  static void Configure() {
    int relay = 0, analog = 0;
    Db_putval(1, refr_rack_exists, 1);
    Db_putval(1, refr_num_of_sctn_grps_per_rack, 1);
    Db_putval(COMPRESSORS, rfcp_num_of_comp, 1);
    for (int k = 1; k <= COMPRESSORS; ++k) {
      Point(dbsy_digi_ro_bdpt_num, Addr(++relay), rfcp_outp, 1, k);
      Db_putfval(20.0f, rfcp_btus, 1, k);
    }
    Point(dbsy_anlg_si_bdpt_num, Addr(++analog), rfsg_sctn_psi, 1);
    Db_putfval(REFERENCE, rfsg_target_psi, 1);
    Db_putfval(10.0f, rfsg_psi_target_co_sp, 1);
    Db_putval(CIRCUITS, rfct_num_of_circuits, 1);
    for (int c = 1; c <= CIRCUITS; ++c) {
      Db_putval(0, rfct_type, 1, c);
      Db_putval(1, rfct_num_of_sensors_per_circ, 1, c);
      Point(dbsy_anlg_si_bdpt_num, Addr(++analog), rfct_case_temp, 1, c, 1);
      Point(dbsy_digi_ro_bdpt_num, Addr(++relay), rfct_temp_cntl, 1, c);
      Point(dbsy_digi_ro_bdpt_num, Addr(++relay), rfct_defr, 1, c);
      Db_putval(1, rfct_temp_cntl_enabl, 1, c);
      Db_putfval(35.0f, rfct_target_temp, 1, c);
      Db_putfval(2.0f, rfct_temp_range, 1, c);
      Db_putval(4, rfct_defr_type, 1, c);
      Db_putval(3, rfct_defr_term_type, 1, c);
      Db_putval(20, rfct_defr_interval, 1, c);
      Db_putval(2, rfct_defr_num_per_day, 1, c);
      Db_putval(100 + 100 * c, rfct_defr_start_time, 1, c, 1);
      Db_putval(1300 + 100 * c, rfct_defr_start_time, 1, c, 2);
    }
    Db_putval(1, rfcd_cond_style, 1);
    Db_putval(FANS, rfcd_num_of_fans, 1);
    Db_putval(1, rfcd_cntl_sensor_type, 1);
    Db_putval(1, rfcd_cntl_mthd, 1);
    for (int f = 1; f <= FANS; ++f) {
      Point(dbsy_digi_ro_bdpt_num, Addr(++relay), rfcd_fan_outp, 1, f);
      Db_putfval(static_cast<float>(FAN_CUT_IN[f - 1]), rfcd_fan_ci_sp, 1, f);
      Db_putfval(static_cast<float>(FAN_CUT_IN[f - 1] - FAN_DIFF), rfcd_fan_co_sp, 1, f);
    }
    Point(dbsy_anlg_si_bdpt_num, Addr(++analog), rfcd_dsch_psi, 1);
    Db_putval(100, refr_rebuild_patterns);
    Db_putval(1, refr_num_of_racks);
  }
};

TEST_F(ClosedLoop, AStoreHoldsItsSuctionCasesAndCondenserThroughADay) {
  Configure();
  plant m;
  for (int c = 0; c < CIRCUITS; ++c) m.temp[c] = 34.0f + 0.4f * c;
  model = &m;
  refr_trace = Plant_pass;
  Set_clock(0);
  Send_start(REFR_TASK_ID);
  Send_start(REFR_TASK_ID);
  Run_seconds(DAY + 5);
  ASSERT_GE(m.pass, DAY);

  for (int i = 0; i < 23; ++i) {
    const hour_stats& h = m.hours[i];
    SCOPED_TRACE("hour from " + std::to_string(SETTLE + i * HOUR));
    ASSERT_GT(h.samples, 0);
    EXPECT_GE(h.near * 100, h.samples * 95) << "suction within 3.0 psi";
    EXPECT_NEAR(h.sum / h.samples, REFERENCE, 1.0) << "hourly mean";
    for (int k = 0; k < COMPRESSORS; ++k) EXPECT_LE(h.starts[k], 12) << "compressor " << k + 1;
    const int from = SETTLE + i * HOUR, to = from + HOUR;
    for (int c = 0; c < CIRCUITS; ++c) {
      bool near_defrost = false;
      for (int at : m.defrost_at[c])
        near_defrost = near_defrost || (at < to && at + 2 * HOUR > from);
      if (near_defrost) continue;
      EXPECT_GE(h.cutins[c], 1) << "circuit " << c + 1;
      EXPECT_GE(h.cutouts[c], 1) << "circuit " << c + 1;
    }
  }
  EXPECT_EQ(m.group_shutdowns, 0);
  for (int c = 0; c < CIRCUITS; ++c) {
    SCOPED_TRACE("circuit " + std::to_string(c + 1));
    const int c1 = c + 1;
    const std::vector<int> windows = {(1 + c1) * 3600, (13 + c1) * 3600};
    ASSERT_EQ(m.defrost_at[c].size(), 2u);
    for (size_t d = 0; d < 2; ++d) {
      EXPECT_GE(m.defrost_at[c][d], windows[d]);
      EXPECT_LT(m.defrost_at[c][d], windows[d] + 60) << "defrost starts in its window";
    }
    EXPECT_EQ(m.drip_seen[c], 2);
    EXPECT_EQ(m.returned[c], 2);
  }
  for (int f = 0; f < FANS; ++f) EXPECT_LE(m.fan_worst[f], FAN_GRACE) << "fan " << f + 1;
  EXPECT_GT(m.fan_starts[0], 0);
  EXPECT_GT(m.fan_starts[1], 0) << "the model runs the condenser through its stages";
}

}  // namespace
