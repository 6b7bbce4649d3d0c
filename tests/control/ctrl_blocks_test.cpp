#include <gtest/gtest.h>

#include <cmath>

#include "control/base/ctrl_blocks.h"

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

// Worked step by step from the defaults (set point 0, band 4, gain 10,
// exponent 2, output 10..100, four stages, one-second steps). Input 5 is in
// the plus zone (error held at 4, hold time 18 s); 1.5 is in the neutral
// zone above the set point (hold 60 s); -2 and -3 in the minus zone (hold
// 120 s); -10 beyond it (error -4.8, hold 36 s). L, the PI value that gives
// the minimum output, is 100 x 0.1^(1/2) = 31.6228.
struct stager_row {
  float input;
  int stages;
  float output;
  float pi_value;
  float integral;
};

void Expect_rows(nz_stager& s, const stager_row* rows, size_t n) {
  for (size_t i = 0; i < n; i++) {
    s.input = rows[i].input;
    Nz_stager_step(&s);
    EXPECT_EQ(s.stages_on, rows[i].stages) << "step " << i + 1;
    EXPECT_NEAR(s.output, rows[i].output, 5e-4f) << "step " << i + 1;
    EXPECT_NEAR(s.pi_value, rows[i].pi_value, 5e-4f) << "step " << i + 1;
    EXPECT_NEAR(s.integral, rows[i].integral, 5e-4f) << "step " << i + 1;
  }
}

// Ramp stages: a stage is added when the PI value reaches s x 100 / 4 (the
// PI value is held there); the output is 100 x (4 x PI / s / 100)^2. A stage
// goes when the PI value falls to (s - 2) x 25 or the output below 10; the
// last one goes with output 0 and the integral reset to -(gain x error).
TEST(NzStager, RampStagesWorkedExample) {
  const stager_row rows[] = {
      {5.0f, 1, 10.0000f, 40.0000f, 2.2222f},  // off: on once PI > L / 4, at the minimum
      {5.0f, 2, 25.0000f, 25.0000f, 4.4444f},  // 42.22 >= 25: second stage, PI held at 25
      {5.0f, 2, 79.0123f, 44.4444f, 6.6667f},
      {5.0f, 2, 87.1111f, 46.6667f, 8.8889f},
      {5.0f, 2, 95.6049f, 48.8889f, 11.1111f},
      {5.0f, 3, 44.4444f, 50.0000f, 13.3333f},
      {5.0f, 3, 50.5679f, 53.3333f, 15.5556f},
      {5.0f, 3, 54.8697f, 55.5556f, 17.7778f},
      {5.0f, 3, 59.3471f, 57.7778f, 20.0000f},
      {5.0f, 3, 64.0000f, 60.0000f, 22.2222f},
      {5.0f, 3, 68.8285f, 62.2222f, 24.4444f},
      {5.0f, 3, 73.8326f, 64.4444f, 26.6667f},
      {5.0f, 3, 79.0123f, 66.6667f, 28.8889f},
      {5.0f, 3, 84.3676f, 68.8889f, 31.1111f},
      {5.0f, 3, 89.8985f, 71.1111f, 33.3333f},
      {5.0f, 3, 95.6049f, 73.3333f, 35.5556f},
      {5.0f, 4, 56.2500f, 75.0000f, 37.7778f},
      {5.0f, 4, 60.4938f, 77.7778f, 40.0000f},
      {1.5f, 4, 30.2500f, 55.0000f, 40.2500f},  // above (4 - 2) x 25: all four stay
      {1.5f, 4, 30.5256f, 55.2500f, 40.5000f},
      {1.5f, 4, 30.8025f, 55.5000f, 40.7500f},
      {-3.0f, 3, 10.0000f, 10.7500f, 40.5000f},  // PI <= 50: one off, output at the minimum
      {-3.0f, 2, 10.0000f, 10.5000f, 40.2500f},  // PI <= 25
      {-3.0f, 1, 16.8100f, 10.2500f, 40.0000f},  // output 4.2 below 10: one off
      {-3.0f, 1, 16.0000f, 10.0000f, 39.7500f},
      {-3.0f, 1, 15.2100f, 9.7500f, 39.5000f},
      {-3.0f, 1, 14.4400f, 9.5000f, 39.2500f},
      {-10.0f, 0, 0.0000f, 0.0100f, 48.0000f},   // the last stage goes, integral 48
      {-2.0f, 1, 10.0000f, 28.0000f, 47.8333f},  // PI -20 + 48 > L / 4: on again
      {-2.0f, 2, 25.0000f, 25.0000f, 47.6667f},
  };
  nz_stager s;
  Nz_stager_init(&s);
  s.enabled = 1;
  Expect_rows(s, rows, std::size(rows));
}

// Ramp together: the PI value runs between m = (s - 1) x L / 5 (at least
// 0.01) and u = (s + 1) x L / 5 (at most L; 100 with all four stages on). A
// stage is added when it reaches u and removed when it falls to m; the
// output stays at its minimum until all four stages run, then it is
// 100 x (PI / 100)^2.
TEST(NzStager, RampTogetherWorkedExample) {
  const stager_row rows[] = {
      {5.0f, 0, 0.0000f, 6.3246f, -31.4532f},  // limits 0.01..L/5: held at 6.3246
      {5.0f, 1, 10.0000f, 6.3246f, -31.4532f},
      {5.0f, 1, 10.0000f, 8.5468f, -29.2310f},
      {5.0f, 1, 10.0000f, 10.7690f, -27.0088f},
      {5.0f, 1, 10.0000f, 12.6491f, -25.1287f},
      {5.0f, 2, 10.0000f, 12.6491f, -25.1287f},
      {5.0f, 2, 10.0000f, 14.8713f, -22.9064f},
      {5.0f, 2, 10.0000f, 17.0936f, -20.6842f},
      {5.0f, 2, 10.0000f, 18.9737f, -18.8041f},
      {5.0f, 3, 10.0000f, 18.9737f, -18.8041f},
      {5.0f, 3, 10.0000f, 21.1959f, -16.5819f},
      {5.0f, 3, 10.0000f, 23.4181f, -14.3597f},
      {5.0f, 3, 10.0000f, 25.2982f, -12.4796f},
      {5.0f, 4, 10.0000f, 25.2982f, -12.4796f},
      {5.0f, 4, 10.0000f, 27.5204f, -10.2573f},
      {5.0f, 4, 10.0000f, 29.7427f, -8.0351f},
      {5.0f, 4, 10.2175f, 31.9649f, -5.8129f},
      {5.0f, 4, 11.6876f, 34.1871f, -3.5907f},
      {5.0f, 4, 13.2564f, 36.4093f, -1.3684f},
      {5.0f, 4, 14.9240f, 38.6316f, 0.8538f},
      {5.0f, 4, 16.6903f, 40.8538f, 3.0760f},
      {5.0f, 4, 18.5554f, 43.0760f, 5.2982f},
      {-3.0f, 4, 10.0000f, 18.9737f, 48.7237f},  // held at m = 3L/5
      {-3.0f, 3, 10.0000f, 18.9737f, 48.7237f},  // at m: one stage off
      {-3.0f, 3, 10.0000f, 18.7237f, 48.4737f},
  };
  nz_stager s;
  Nz_stager_init(&s);
  s.enabled = 1;
  s.mode = 2;
  Expect_rows(s, rows, std::size(rows));

  // From one stage (PI value 2, integral 49.5) with input -10: the PI value
  // falls to the floor 0.01 and stays there with no stage on.
  Nz_stager_init(&s);
  s.enabled = 1;
  s.mode = 2;
  s.stages_on = 1;
  s.pi_value = 2.0f;
  s.integral = 49.5f;
  const stager_row fall[] = {
      {-10.0f, 1, 10.0000f, 1.5000f, 48.1667f}, {-10.0f, 1, 10.0000f, 0.1667f, 46.8333f},
      {-10.0f, 1, 10.0000f, 0.0100f, 46.6767f}, {-10.0f, 0, 0.0000f, 0.0100f, 46.6767f},
      {-10.0f, 0, 0.0000f, 0.0100f, 46.6767f},
  };
  Expect_rows(s, fall, std::size(fall));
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

// P gain 2, integral time 4, D gain 1, limits 0..100, initial value 10,
// b = 3, one step a second from second 100. Worked by hand:
//  1: error 2, nothing counted (time stamp 0); P 3.8, integral 10 + 0.95.
//  2: error 2.5, first rise; derivative 2.5; integral + 4.8 / 4.
//  3: error 2.6, rising (settle check pending); derivative decays to 2.0.
//  4: error 0.05 inside the dead band: P 0; derivative -2.55 opposes, no
//     integration.
//  5: error 0.02, falling and within 0..0.1: settled; reference
//     13.40 / 4 + 10 x 3 / 4 = 10.85, and the integral (above it) drops to it.
TEST(Pid, WorkedExample) {
  struct {
    float a;
    float output;
    float integral;
    float derivative;
  } rows[] = {
      {5.0f, 14.75f, 10.95f, 0.0f},    {5.5f, 16.95f, 12.15f, 2.5f},
      {5.6f, 18.40f, 13.40f, 2.0f},    {3.05f, 13.40f, 13.40f, -2.55f},
      {3.02f, 10.85f, 10.85f, -2.05f},
  };
  pid_block p = Pid();
  p.b = 3.0f;
  int32_t now = 100;
  for (const auto& r : rows) {
    p.a = r.a;
    Pid_step_at(&p, 0, now);
    p.time_stamp = now++;
    EXPECT_NEAR(p.output, r.output, 1e-4f) << "a " << r.a;
    EXPECT_NEAR(p.integral, r.integral, 1e-4f) << "a " << r.a;
    EXPECT_NEAR(p.derivative_term, r.derivative, 1e-4f) << "a " << r.a;
  }
  EXPECT_NEAR(p.settled_reference, 10.85f, 1e-4f);
  EXPECT_EQ(p.settle_pending, 0);
  EXPECT_EQ(p.error_falling, 0);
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

// Set point 55, three stages, one-second steps, other settings at their
// defaults (gain 5, integral time 240, output 50..100, range 40). Worked by
// hand: with e2 = error^2, smoothed gain = (5 x (e2 / (e2 + 5) / 3 + 0.7) x
// (output / 100 + 0.5) x 9 + previous) / 10 and effective integral time =
// 240 x (0.7 / (e2 / 6 + 1) + 0.3). Stages from the first input: h = 55 -
// first, k = ceil((40 - h) / 40 x 3); a rising k multiplies the integral by
// 0.7, a falling one by 1.4.
TEST(FanSpeedPi, WorkedExample) {
  struct {
    float first;
    float measured;
    float gain;
    float integral_time;
    float output;
    float integral;
    int stage_count;
    int stage_output;
    int hold_pulse;
  } rows[] = {
      // error 5: gain (5 x 0.9778 x 0.5 x 9 + 1) / 10; output at its minimum,
      // integral 50 - 11.5 = 38.5, x 0.7 for the new count 2
      {40.0f, 60.0f, 2.300000f, 104.5161f, 50.0000f, 26.9500f, 2, 2, 0},
      {40.0f, 60.0f, 4.630000f, 104.5161f, 50.3215f, 27.1715f, 2, 2, 0},
      // error 20 (limited): at the maximum, 20 above the set point: add request
      {40.0f, 75.0f, 5.109372f, 74.4828f, 100.0000f, -2.1874f, 2, 3, 0},
      {40.0f, 75.0f, 7.458159f, 74.4828f, 100.0000f, -49.1632f, 2, 3, 0},
      // error -3: at the minimum and 3 below the set point: drop request
      {30.0f, 52.0f, 6.917245f, 139.2000f, 50.0000f, 70.7517f, 2, 1, 0},
      // stage output = count - 1 with the drop request: held, pulse
      {30.0f, 52.0f, 4.806010f, 139.2000f, 56.2301f, 70.6482f, 2, 1, 1},
      {30.0f, 52.0f, 4.851212f, 139.2000f, 55.9900f, 70.5436f, 2, 1, 1},
      {30.0f, 50.0f, 5.148680f, 104.5161f, 50.0000f, 75.7434f, 2, 1, 1},
      // h 30: ceil(0.75) = 1 and ceil(0.825) = 1, fewer stages: integral x 1.4
      {25.0f, 58.0f, 4.629154f, 139.2000f, 89.7306f, 106.1804f, 1, 1, 0},
      {25.0f, 58.0f, 6.211833f, 139.2000f, 100.0000f, 81.3645f, 1, 2, 0},
  };
  fan_speed_pi f = Fan();
  f.num_stages = 3;
  int step = 0;
  for (const auto& r : rows) {
    step++;
    f.first_input = r.first;
    f.measured_input = r.measured;
    Fan_speed_pi_step(&f);
    EXPECT_EQ(f.state, 1) << step;
    EXPECT_NEAR(f.smoothed_gain, r.gain, 1e-5f) << step;
    EXPECT_NEAR(f.effective_integral_time, r.integral_time, 1e-4f) << step;
    EXPECT_NEAR(f.output, r.output, 2e-4f) << step;
    EXPECT_NEAR(f.integral, r.integral, 2e-4f) << step;
    EXPECT_EQ(f.stage_count, r.stage_count) << step;
    EXPECT_EQ(f.stage_output, r.stage_output) << step;
    EXPECT_EQ(f.stage_hold_pulse, r.hold_pulse) << step;
  }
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

// Direction 1, error 10, one-second steps, gain 1, integral time 60, output
// 0..100 and then 20..100. Worked by hand: smoothed gain = (1 x (100 / 105 /
// 3 + 0.7) x (output / (100 - minimum) + 0.5) x 9 + previous) / 10 and
// effective integral time = 60 x (0.7 / (100 / 6 + 1) + 0.3) = 20.3774.
TEST(DimmerPi, WorkedExample) {
  struct {
    float minimum;
    float gain;
    float output;
    float integral;
  } rows[] = {
      {0.0f, 0.557857f, 5.852335f, 0.273763f},    {0.0f, 0.567234f, 6.224463f, 0.552128f},
      {0.0f, 0.571579f, 6.548413f, 0.832625f},    {20.0f, 0.557857f, 20.000000f, 14.421429f},
      {20.0f, 0.742571f, 22.211553f, 14.785839f},  // 20 / 80 + 0.5
      {20.0f, 0.786357f, 23.035309f, 15.171736f},
  };
  dimmer_pi d;
  float minimum = -1;
  int step = 0;
  for (const auto& r : rows) {
    step++;
    if (r.minimum != minimum) {
      minimum = r.minimum;
      Dimmer_pi_init_at(&d, 1, 100.0f, -100.0f, 0);
      d.output_min = minimum;
      d.set_point = minimum + 30.0f;
      d.input = minimum + 20.0f;
      d.step_time = 1.0f;
    }
    Dimmer_pi_step(&d);
    EXPECT_FLOAT_EQ(d.error, 10.0f) << step;
    EXPECT_NEAR(d.smoothed_gain, r.gain, 1e-6f) << step;
    EXPECT_NEAR(d.effective_integral_time, 20.377358f, 1e-4f) << step;
    EXPECT_NEAR(d.output, r.output, 1e-5f) << step;
    EXPECT_NEAR(d.integral, r.integral, 1e-5f) << step;
  }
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
  // e2 = 10000: gain (1.033167 x 0.5 x 9 + 1) / 10, integral time
  // 60 x (0.7 / 1667.67 + 0.3).
  EXPECT_NEAR(d.smoothed_gain, 0.564925f, 1e-6f);
  EXPECT_NEAR(d.effective_integral_time, 18.025185f, 1e-4f);
  EXPECT_NEAR(d.output, 59.626591f, 1e-4f);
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
  r.step_time = 1.0f;
  Dimmer_pi_step(&r);
  EXPECT_EQ(r.error, 5.0f);
  EXPECT_NEAR(r.smoothed_gain, 0.54f, 1e-6f);  // (0.977778 x 0.5 x 9 + 1) / 10
  EXPECT_NEAR(r.output, 2.803333f, 1e-5f);
}

}  // namespace
