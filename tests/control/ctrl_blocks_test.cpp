#include <gtest/gtest.h>

#include <cmath>

#include "control/ctrl_blocks.h"

namespace {

nz_stager Stager(uint8_t mode) {
  nz_stager s;
  Nz_stager_init(&s);
  s.enabled = 1;
  s.mode = mode;
  s.set_point = 10.0f;
  s.band = 4.0f;           // half band 2
  s.plus_factor = 0.5f;    // plus zone 2 wide
  s.minus_factor = 0.75f;  // minus zone 3 wide
  return s;
}

TEST(NzStager, DisabledClearsWhateverTheInput) {
  nz_stager s = Stager(3);
  s.input = 30.0f;
  for (int i = 0; i < 50; i++) Nz_stager_step(&s);
  ASSERT_GT(s.stages_on, 0);
  for (uint8_t en : {0, 2}) {
    s.enabled = en;
    s.input = 50.0f;
    s.up_counter = s.down_counter = 7;
    Nz_stager_step(&s);
    EXPECT_EQ(s.stages_on, 0);
    EXPECT_EQ(s.output, 0.0f);
    EXPECT_EQ(s.pi_value, 0.0f);
    EXPECT_EQ(s.integral, 0.0f);
    EXPECT_EQ(s.up_counter, 0);
    EXPECT_EQ(s.down_counter, 0);
  }
}

TEST(NzStager, ZonesAtTheBandEdges) {
  struct {
    float input;
    int zone;
    uint16_t hold;
    float error;
  } cases[] = {
      {14.0f, 2, 18, 4.0f},  // set point + h + plus width: error limited
      {20.0f, 2, 18, 4.0f},     {13.99f, 1, 60, 3.99f}, {12.0f, 1, 60, 2.0f},  // set point + h
      {11.99f, 0, 60, 1.99f},   {10.0f, 0, 60, 0.0f},    // exactly at the set point: stage-up delay
      {9.99f, 0, 120, -0.01f},  {8.0f, -1, 120, -2.0f},  // set point - h
      {5.01f, -1, 120, -4.99f}, {5.0f, -2, 36, -5.0f},   // set point - h - minus width
      {-40.0f, -2, 36, -5.0f},
  };
  for (const auto& c : cases) {
    nz_stager s = Stager(1);
    s.input = c.input;
    Nz_zone(&s);
    EXPECT_EQ(s.zone, c.zone) << c.input;
    EXPECT_EQ(s.zone_hold_time, c.hold) << c.input;
    EXPECT_NEAR(s.error, c.error, 1e-5f) << c.input;
  }
}

TEST(NzStager, StepStagesAddsOnTheStepTheDelayIsReached) {
  nz_stager s = Stager(1);
  s.step_increment = 5;
  s.max_stages = 2;
  s.input = 12.5f;  // zone 1, rising trend from the initial previous input
  int step_of_first = 0, steps = 0;
  while (s.stages_on == 0 && steps < 100) {
    Nz_stager_step(&s);
    steps++;
    if (s.stages_on == 1) step_of_first = steps;
  }
  EXPECT_EQ(step_of_first, 12);  // 12 x 5 s = stage-up delay 60
  EXPECT_EQ(s.up_counter, 0);    // a stage change clears both counters
  for (int i = 0; i < 100; i++) Nz_stager_step(&s);
  EXPECT_EQ(s.stages_on, 2);  // never above the maximum
  EXPECT_EQ(s.output, 0.0f);  // step mode leaves the output alone

  // Plus zone: the shortened delay (18 s) counts.
  nz_stager p = Stager(1);
  p.step_increment = 6;
  p.input = 15.0f;
  for (int i = 0; i < 2; i++) Nz_stager_step(&p);
  EXPECT_EQ(p.stages_on, 0);
  Nz_stager_step(&p);
  EXPECT_EQ(p.stages_on, 1);

  // Minus zone removes stages after its shortened delay (36 s), never below 0.
  p.input = 0.0f;
  for (int i = 0; i < 5; i++) Nz_stager_step(&p);
  EXPECT_EQ(p.stages_on, 1);
  Nz_stager_step(&p);
  EXPECT_EQ(p.stages_on, 0);
  for (int i = 0; i < 50; i++) Nz_stager_step(&p);
  EXPECT_EQ(p.stages_on, 0);
}

TEST(NzStager, CountersStopAt32000) {
  nz_stager s = Stager(1);
  s.step_increment = 250;
  s.input = 10.5f;  // zone 0: counts, never stages
  for (int i = 0; i < 200; i++) Nz_stager_step(&s);
  EXPECT_EQ(s.up_counter, 32000);
  EXPECT_EQ(s.stages_on, 0);

  nz_stager d = Stager(1);
  d.step_increment = 250;
  d.input = 0.0f;  // zone -2 without stages: the down counter runs up
  for (int i = 0; i < 200; i++) Nz_stager_step(&d);
  EXPECT_EQ(d.down_counter, 32000);
}

TEST(NzStager, RampTogetherHoldsMinimumUntilAllStagesRun) {
  nz_stager s = Stager(2);
  s.max_stages = 4;
  s.output_min = 25.0f;
  s.output_max = 100.0f;
  s.input = 16.0f;
  bool all_on = false;
  for (int i = 0; i < 2000 && !all_on; i++) {
    Nz_stager_step(&s);
    if (s.stages_on > 0 && s.stages_on < 4) {
      EXPECT_EQ(s.output, 25.0f) << "stages " << int(s.stages_on);
    }
    all_on = s.stages_on == 4;
  }
  ASSERT_TRUE(all_on);
  for (int i = 0; i < 2000; i++) Nz_stager_step(&s);
  EXPECT_EQ(s.stages_on, 4);
  EXPECT_GT(s.output, 25.0f);
  EXPECT_LE(s.output, 100.0f);

  // Falling back below the band takes every stage off.
  s.input = 0.0f;
  for (int i = 0; i < 5000 && s.stages_on > 0; i++) Nz_stager_step(&s);
  EXPECT_EQ(s.stages_on, 0);
  EXPECT_EQ(s.output, 0.0f);
}

TEST(NzStager, RampStagesFollowsTheDemand) {
  nz_stager s = Stager(3);
  s.input = 16.0f;
  int max_seen = 0;
  for (int i = 0; i < 3000; i++) {
    Nz_stager_step(&s);
    max_seen = std::max<int>(max_seen, s.stages_on);
    ASSERT_GE(s.stages_on, 0);
    ASSERT_LE(s.stages_on, 4);
    if (s.stages_on > 0) {
      ASSERT_GE(s.output, s.output_min);
      ASSERT_LE(s.output, s.output_max);
    }
  }
  EXPECT_EQ(max_seen, 4);
  EXPECT_EQ(s.stages_on, 4);
  EXPECT_EQ(s.output, 100.0f);

  s.input = 0.0f;
  for (int i = 0; i < 5000 && s.stages_on > 0; i++) Nz_stager_step(&s);
  EXPECT_EQ(s.stages_on, 0);
}

TEST(PiUpdate, EarlyAndLateIntegration) {
  float out = 0, in = 4.0f;
  Pi_update(2.0f, 3.0f, 1.0f, 1.0f, 6.0f, 0.0f, 20.0f, &out, &in);
  EXPECT_FLOAT_EQ(out, 10.0f);  // 6 + (4 + 1) - 1
  EXPECT_FLOAT_EQ(in, 5.0f);

  out = 0, in = 4.0f;
  Pi_update_late(2.0f, 3.0f, 1.0f, 1.0f, 6.0f, 0.0f, 20.0f, &out, &in);
  EXPECT_FLOAT_EQ(out, 9.0f);  // 6 + 4 - 1, then integrate
  EXPECT_FLOAT_EQ(in, 5.0f);

  // Anti-windup: at a limit the integral is what reproduces the limit.
  out = 0, in = 100.0f;
  Pi_update(2.0f, 3.0f, 1.0f, 1.0f, 6.0f, 0.0f, 20.0f, &out, &in);
  EXPECT_FLOAT_EQ(out, 20.0f);
  EXPECT_FLOAT_EQ(in, 1.0f + 20.0f - 6.0f);

  // A zero integral time runs proportional only instead of poisoning the
  // integral with infinity or NaN.
  out = 0, in = 0.0f;
  Pi_update(0.0f, 3.0f, 0.0f, 1.0f, 0.0f, 0.0f, 20.0f, &out, &in);
  Pi_update_late(2.0f, 3.0f, 0.0f, 1.0f, 0.0f, 0.0f, 20.0f, &out, &in);
  EXPECT_TRUE(std::isfinite(in));
  EXPECT_FLOAT_EQ(out, 6.0f);
}

pid_block Pid() {
  pid_block p{};
  Pid_init(&p, 10.0f);
  p.p_gain = 2.0f;
  p.integral_time = 4.0f;
  p.d_gain = 1.0f;
  p.output_min = 0.0f;
  p.output_max = 100.0f;
  return p;
}

TEST(Pid, FirstStepCountsNoChange) {
  pid_block p = Pid();
  p.a = 5.0f;
  p.b = 1.0f;
  Pid_step_at(&p, 0, 1000);
  EXPECT_FLOAT_EQ(p.error, 4.0f);
  EXPECT_EQ(p.derivative_term, 0.0f);
  EXPECT_EQ(p.rising_count, 0);
  EXPECT_EQ(p.previous_error, 0.0f);
  // P = (4 - 0.1) x 2 = 7.8; integral 10 + 7.8 / 4.
  EXPECT_FLOAT_EQ(p.integral, 10.0f + 7.8f / 4.0f);
  EXPECT_FLOAT_EQ(p.output, 7.8f + 10.0f + 7.8f / 4.0f);

  // Direction 1 reverses the error.
  pid_block q = Pid();
  q.a = 5.0f;
  q.b = 1.0f;
  Pid_step_at(&q, 1, 1000);
  EXPECT_FLOAT_EQ(q.error, -4.0f);
}

TEST(Pid, SameSecondCountsNoChange) {
  pid_block p = Pid();
  p.time_stamp = 50;
  p.a = 3.0f;
  Pid_step_at(&p, 0, 50);
  EXPECT_EQ(p.rising_count, 0);
  EXPECT_EQ(p.derivative_term, 0.0f);
}

TEST(Pid, OutputAtALimitKeepsTheIntegral) {
  pid_block p = Pid();
  p.output_max = 12.0f;
  p.a = 5.0f;
  Pid_step_at(&p, 0, 1);
  EXPECT_EQ(p.output, 12.0f);
  EXPECT_EQ(p.integral, 10.0f);

  pid_block q = Pid();
  q.output_min = 11.0f;
  q.a = -5.0f;
  Pid_step_at(&q, 0, 1);
  EXPECT_EQ(q.output, 11.0f);
  EXPECT_EQ(q.integral, 10.0f);
}

TEST(Pid, DeadBandGivesNoProportionalAction) {
  pid_block p = Pid();
  p.a = 0.1f;
  Pid_step_at(&p, 0, 1);
  EXPECT_EQ(p.output, 10.0f);
  EXPECT_EQ(p.integral, 10.0f);
}

TEST(Pid, RisingErrorSettlesAndLearnsTheReference) {
  pid_block p = Pid();
  int32_t now = 100;
  auto step = [&](float err) {
    p.a = err;
    p.b = 0;
    Pid_step_at(&p, 0, now);
    p.time_stamp = now++;
  };
  step(-4.0f);  // first step: nothing counted
  EXPECT_EQ(p.falling_count, 0);
  step(-3.0f);  // counted against the initial previous error 0: a fall
  EXPECT_EQ(p.falling_count, 1);
  EXPECT_FLOAT_EQ(p.derivative_term, -3.0f);
  step(-2.0f);  // first rise; the derivative turns over at once
  EXPECT_EQ(p.rising_count, 1);
  EXPECT_EQ(p.error_rising, 0);
  EXPECT_FLOAT_EQ(p.derivative_term, 1.0f);
  step(-1.0f);  // second: rising, settle check pending
  EXPECT_EQ(p.error_rising, 1);
  EXPECT_EQ(p.settle_pending, 1);
  EXPECT_EQ(p.falling_count, 0);
  float integral_before = p.integral;
  step(-0.05f);  // inside the settle window while rising
  EXPECT_EQ(p.settle_pending, 0);
  EXPECT_EQ(p.error_rising, 0);
  EXPECT_EQ(p.rising_count, 0);
  // Reference 10 smoothed toward the integral with weight 4.
  EXPECT_FLOAT_EQ(p.settled_reference, integral_before / 4 + 10.0f * 3 / 4);
}

TEST(Pid, DerivativeTermDecays) {
  pid_block p = Pid();
  p.d_gain = 10.0f;
  p.time_stamp = 1;
  p.previous_error = 0;
  p.a = 1.0f;  // delta 1 x gain 10, limited to 5
  Pid_step_at(&p, 0, 2);
  EXPECT_EQ(p.derivative_term, 5.0f);
  p.time_stamp = 2;
  Pid_step_at(&p, 0, 3);  // no change: decays by 0.5
  EXPECT_EQ(p.derivative_term, 4.5f);
  // A negative derivative replaces a positive term at once.
  p.time_stamp = 3;
  p.a = 0.5f;
  Pid_step_at(&p, 0, 4);
  EXPECT_EQ(p.derivative_term, -5.0f);
  // The term opposes P (positive): the integral does not move.
  EXPECT_EQ(p.integral, 10.0f + 1.8f / 4.0f + 1.8f / 4.0f);
}

fan_speed_pi Fan() {
  fan_speed_pi f;
  Fan_speed_pi_init(&f);
  f.set_point = 55.0f;
  f.step_time = 1.0f;
  return f;
}

TEST(FanSpeedPi, InputValidation) {
  fan_speed_pi f = Fan();
  f.first_input = 200.0f;
  f.measured_input = 60.0f;
  f.flags = 1;
  Fan_speed_pi_step(&f);
  EXPECT_EQ(f.first_input, 10.0f);
  EXPECT_EQ(f.flags, 0);
  EXPECT_EQ(f.state, 1);
  EXPECT_FLOAT_EQ(f.error, 5.0f);

  // A bad measurement holds the loop: integral cleared, output kept.
  Fan_speed_pi_step(&f);
  float out = f.output;
  f.measured_input = -60.0f;
  Fan_speed_pi_step(&f);
  EXPECT_EQ(f.flags, 2);
  EXPECT_EQ(f.state, 2);
  EXPECT_EQ(f.integral, 0.0f);
  EXPECT_EQ(f.output, out);
  f.measured_input = 56.0f;
  Fan_speed_pi_step(&f);
  EXPECT_EQ(f.state, 0);
  EXPECT_EQ(f.output, 0.0f);

  f.disable = 1;
  Fan_speed_pi_step(&f);
  EXPECT_EQ(f.state, 0);
}

TEST(FanSpeedPi, ErrorDirectionAndLimit) {
  fan_speed_pi f = Fan();
  f.measured_input = 100.0f;
  Fan_speed_pi_step(&f);
  EXPECT_EQ(f.error, 20.0f);
  f.reverse_loop_only = 1;
  Fan_speed_pi_step(&f);
  EXPECT_EQ(f.error, -20.0f);
  f.keep_direct_error = 1;
  Fan_speed_pi_step(&f);
  EXPECT_EQ(f.error, 20.0f);
}

TEST(FanSpeedPi, StagesFromTheFirstInput) {
  fan_speed_pi f = Fan();
  f.num_stages = 4;
  f.set_point = 20.0f;
  f.first_input = 0.0f;  // h = 20 of range 40: 2 stages
  f.measured_input = 20.0f;
  Fan_speed_pi_step(&f);
  EXPECT_EQ(f.stage_count, 2);
  EXPECT_EQ(f.stage_output, 2);
  // Up needs one degree more than the plain rule: h 19 gives ceil(2.1) = 3
  // but ceil(2.0) = 2 with the extra degree.
  f.first_input = 1.0f;
  Fan_speed_pi_step(&f);
  EXPECT_EQ(f.stage_count, 2);
  f.first_input = 9.0f;  // h 11: ceil(2.9), then ceil(2.8): 3
  Fan_speed_pi_step(&f);
  EXPECT_EQ(f.stage_count, 3);
  // Down needs one degree less: h 20 gives 2, but ceil(2.1) = 3 stays.
  f.first_input = 0.0f;
  Fan_speed_pi_step(&f);
  EXPECT_EQ(f.stage_count, 3);
  f.first_input = -1.0f;
  Fan_speed_pi_step(&f);
  EXPECT_EQ(f.stage_count, 2);

  // Reverse loop only: no stage computation.
  fan_speed_pi r = Fan();
  r.reverse_loop_only = 1;
  r.num_stages = 4;
  r.first_input = 0.0f;
  r.measured_input = 50.0f;
  Fan_speed_pi_step(&r);
  EXPECT_EQ(r.stage_count, 0);
  EXPECT_EQ(r.stage_output, 0);
}

// Settings outside their sense (a negative or huge delay factor, a range of
// 0) give hold times and stage counts at the ends of their types, never a
// conversion out of range.
TEST(CtrlBlocks, SettingsOutsideTheirSenseStayInRange) {
  struct {
    float factor;
    uint16_t hold;
  } holds[] = {{-1.0f, 0}, {0.0f, 0}, {0.5f, 30}, {2000.0f, 65535}, {NAN, 0}};
  for (const auto& c : holds) {
    nz_stager s = Stager(1);
    s.plus_delay_factor = c.factor;
    s.minus_delay_factor = c.factor;
    s.input = 30.0f;  // plus zone: hold = stage-up delay 60 x factor
    Nz_zone(&s);
    EXPECT_EQ(s.zone_hold_time, c.hold) << c.factor;
    s.input = -30.0f;  // minus zone: stage-down delay 120 x factor
    Nz_zone(&s);
    EXPECT_EQ(s.zone_hold_time, c.factor == 0.5f ? 60 : c.hold) << c.factor;
  }

  fan_speed_pi f = Fan();
  f.num_stages = 4;
  f.range = 0.0f;
  f.set_point = 20.0f;
  f.first_input = 0.0f;
  f.measured_input = 20.0f;
  Fan_speed_pi_step(&f);
  EXPECT_EQ(f.state, 1);
  EXPECT_EQ(f.stage_count, 0);
  EXPECT_EQ(f.stage_output, 0);
}

TEST(DimmerPi, RunsHoldsAndLimits) {
  dimmer_pi d;
  Dimmer_pi_init_at(&d, 1, 100.0f, -100.0f, 77);
  EXPECT_EQ(d.start_time, 77);
  EXPECT_EQ(d.output_max, 100.0f);
  d.set_point = 300.0f;
  d.input = 0.0f;
  d.step_time = 1.0f;
  Dimmer_pi_step(&d);
  EXPECT_EQ(d.error, 100.0f);  // limited to the output maximum
  EXPECT_EQ(d.state, 1);
  EXPECT_GT(d.output, 0.0f);
  float out = d.output;
  d.input = 150.0f;  // outside the input range: held
  Dimmer_pi_step(&d);
  EXPECT_EQ(d.flags, 2);
  EXPECT_EQ(d.state, 2);
  EXPECT_EQ(d.integral, 0.0f);
  EXPECT_EQ(d.output, out);

  dimmer_pi r;
  Dimmer_pi_init_at(&r, 0, 100.0f, -100.0f, 0);
  r.set_point = 10.0f;
  r.input = 15.0f;
  Dimmer_pi_step(&r);
  EXPECT_EQ(r.error, 5.0f);
}

}  // namespace
