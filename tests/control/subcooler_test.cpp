// Subcoolers: valves by the liquid temperature with minimum times, the close
// after the compressors stop, the three-stage arrangement of two valves.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "circuit_env.h"

namespace {

class Subcooler : public Circuits {
 protected:
  void SetUp() override {
    Circuits::SetUp();
    Configure_rack(1, 1, {1}, 1);
    Start();
    Start();
    Current(1);
    Db_putval(1, rfct_subc_index, 1, 1);
    Db_putval(1, rfsc_num_of_subc);
    Db_putval(1, rfsc_num_of_valves, 1);
    Valve(1, 5);
    Db_raw_put(dbsy_anlg_si_bdpt_num, Code(1), 1);
    Db_raw_put(rfsc_temp, 1, 1);
    // Compressor 1 proven by its own output (proof type 0).
    Db_raw_put(dbsy_digi_ro_bdpt_num, Code(20), 20);
    Db_raw_put(rfcp_outp, 20, 1, 1);
    Set_digital(20, 1);
  }
  static void Valve(int v, int b) {
    Db_raw_put(dbsy_digi_ro_bdpt_num, Code(b), b);
    Db_raw_put(rfsc_outp, b, 1, v);
  }
  static void Points(int stage, float in, float out) {
    Db_putfval(in, rfsc_cutin_sp, 1, stage);
    Db_putfval(out, rfsc_cutout_sp, 1, stage);
  }
  // One second: the countdowns tick, then one step at temperature t.
  static void Step(float t) {
    Set_analog(1, t);
    Refr_tick_timers();
    Current(1);
    Subcooler_control();
  }
  static std::string Valves() {
    return std::string() + char('0' + Digital(5)) + char('0' + Digital(6));
  }
};

TEST_F(Subcooler, OneValveBetweenItsPoints) {
  Points(1, 50.0f, 45.0f);
  const std::vector<std::pair<float, int>> steps = {
      {48.0f, 0}, {49.9f, 0}, {50.0f, 1}, {47.0f, 1},
      {45.1f, 1}, {45.0f, 0}, {49.0f, 0}, {52.0f, 1},
  };
  for (const auto& [t, on] : steps) {
    Step(t);
    EXPECT_EQ(Digital(5), on) << t;
  }
  // The high-temperature alarm sees every step's temperature.
  EXPECT_EQ(checks().size(), steps.size());
  EXPECT_EQ(checks().back(), (Check{alm_type::HI_SUBCOOL_TEMP, 1, 0, 0, 52.0}));
  refr_cd.rack[1].alarm_override = 100;  // the rack's alarm override runs
  Step(52.0f);
  EXPECT_EQ(checks().size(), steps.size());
}

TEST_F(Subcooler, MinimumOnTimeHoldsTheValve) {
  Points(1, 50.0f, 45.0f);
  Db_putval(2, rfsc_min_on, 1);
  Db_putval(1, rfsc_min_off, 1);
  Step(50.0f);
  ASSERT_EQ(Digital(5), 1);
  int held = 0;
  while (Digital(5) == 1 && held < 300) {
    Step(40.0f);
    held++;
  }
  EXPECT_EQ(held, 120);
  // The minimum off time, started as it went off, likewise.
  held = 0;
  while (Digital(5) == 0 && held < 300) {
    Step(55.0f);
    held++;
  }
  EXPECT_EQ(held, 60);
}

TEST_F(Subcooler, ClosesAfterTheCompressorsStop) {
  Points(1, 50.0f, 45.0f);
  Step(55.0f);
  ASSERT_EQ(Digital(5), 1);
  Set_digital(20, 0);
  int open = 0;
  while (Digital(5) == 1 && open < 300) {
    Step(55.0f);
    open++;
  }
  EXPECT_EQ(open, 31);  // 30 s after the first step that saw no compressor
  // A compressor again: the valve follows the temperature at once.
  Set_digital(20, 1);
  Step(55.0f);
  EXPECT_EQ(Digital(5), 1);
}

TEST_F(Subcooler, ThreeStagesWithTwoValves) {
  Db_putval(2, rfsc_num_of_valves, 1);
  Db_putval(3, rfsc_num_of_stages, 1);
  Valve(2, 6);
  Points(1, 50.0f, 45.0f);
  Points(2, 55.0f, 50.0f);
  Points(3, 60.0f, 55.0f);
  const std::vector<std::pair<float, const char*>> steps = {
      {48.0f, "00"},                 // stage 0
      {51.0f, "10"},                 // rising through cut-in 1: stage 1, valve 1
      {56.0f, "01"},                 // through cut-in 2: stage 2, valve 2 alone
      {58.0f, "01"},                 // still at or below cut-in 3
      {61.0f, "11"},                 // through cut-in 3: stage 3, both
      {57.0f, "11"},                 // falling above cut-out 3
      {54.0f, "01"},                 // at or below cut-out 3: back to stage 2
      {49.0f, "10"},                 // valve 2 off at its cut-out: down to stage 1
      {47.0f, "10"}, {44.0f, "00"},  // at or below cut-out 1
      {43.0f, "00"},                 // falling with both off stays off below cut-out 1
      {43.0f, "00"},                 // no change without a trend
  };
  for (const auto& [t, want] : steps) {
    Step(t);
    EXPECT_EQ(Valves(), want) << t;
  }
}

TEST_F(Subcooler, ForcedOrMissingValveIsNotWritten) {
  Points(1, 50.0f, 45.0f);
  Set_override(5, 1);
  Step(55.0f);
  EXPECT_EQ(Digital(5), 0);
  // No subcooler named by the circuit: nothing at all.
  Set_override(5, 0);
  Db_putval(0, rfct_subc_index, 1, 1);
  Step(55.0f);
  EXPECT_EQ(Digital(5), 0);
  EXPECT_EQ(checks().size(), 1u);
}

}  // namespace
