// The zone's dimmer (skylight line, rate limit, peer-off minimum, feedback
// fault, PI on a photocell) and its relays (delays, delay states, the kept-on
// relay).
#include "lite_env.h"

namespace {

class LiteOutputs : public LiteTest {
 protected:
  void SetUp() override {
    LiteTest::SetUp();
    Zone(1, 1);
    lite_ctx.lite_interval = 3;
    for (int r = 1; r <= LITE_RELAYS; r++) Db_putval(11, lite_demand_limit_level, 1, r);
  }
  // A dimmer on analog output 71 with the zone's photocell of type `photo`.
  static void Dimmer(int z, int photo) {
    Db_putval(1, lite_dimmer_enable, z);
    Db_putval(photo, lite_photo_type, z);
    Db_raw_put(dbsy_anlg_vo_bdpt_num, Code(30 + z), 30 + z);
    Db_raw_put(lite_dimmer, 30 + z, z);
  }
  static float Dimmer_out(int z = 1) { return Db_getfval(anlg_current_value, IDX_BPINDEX, 30 + z); }
};

TEST_F(LiteOutputs, SkylightLineAndRateLimit) {
  Dimmer(1, 3);
  Sensor(lite_skylight_photo, 61);
  Db_putval(400, lite_dimmer_min_target, 1);
  Db_putval(100, lite_dimmer_max_target, 1);
  Db_putval(10, lite_dimmer_min_output, 1);
  Db_putval(90, lite_dimmer_max_output, 1);
  Db_putval(1, lite_dimmer_speed);        // recomputed on every pass
  Db_putval(1, lite_photo_display_type);  // foot-candles
  Db_putfval(100.0f, lite_dimmer_max_roc, 1);
  Schedule(1, 1, 10, 0, 0);
  Passes(1);  // the relay comes on: no peer-off minimum from here
  const struct {
    float light, out;
  } cases[] = {{50.0f, 90.0f},  {100.0f, 90.0f}, {175.0f, 70.0f},
               {250.0f, 50.0f}, {400.0f, 10.0f}, {600.0f, 10.0f}};
  for (const auto& c : cases) {
    Set_analog(61, c.light);
    Passes(1);
    EXPECT_FLOAT_EQ(Dimmer_out(), c.out) << c.light;
  }
  // The night-setback top.
  Db_putval(1, lite_dimmer_use_nsb, 1);
  Db_putval(60, lite_dimr_max_out_in_nsb, 1);
  Db_putval(10, lite_nsb_sched_type, 1);
  Db_putval(0, lite_nsb_sched_ontime, 1);
  Db_putval(0, lite_nsb_sched_offtime, 1);
  Set_analog(61, 100.0f);
  Passes(1);
  EXPECT_FLOAT_EQ(Dimmer_out(), 60.0f);
  EXPECT_EQ(Db_getval(lite_dimmer_in_nsb, 1), 1);
  // Rate limit 1.0 from 50 towards 53.
  Db_putval(0, lite_dimmer_use_nsb, 1);
  Db_putval(53, lite_dimmer_max_output, 1);
  Db_putfval(1.0f, lite_dimmer_max_roc, 1);
  lite_ctx.lite_dimmer_last[1] = 50.0f;
  for (float want : {51.0f, 52.0f, 53.0f, 53.0f}) {
    Passes(1);
    EXPECT_FLOAT_EQ(Dimmer_out(), want);
  }
}

TEST_F(LiteOutputs, SkylightCounterIsShared) {
  Zone(1, 1, 2);
  Zone(2, 1, 2);
  for (int z = 1; z <= 2; z++) {
    Dimmer(z, 3);
    Db_putval(10, lite_dimmer_min_target, z);
    Db_putval(0, lite_dimmer_max_target, z);
    Db_putfval(100.0f, lite_dimmer_max_roc, z);
    Schedule(z, 1, 10, 0, 0);
  }
  Db_putval(0, lite_dimmer_min_output, 1);
  Db_putval(0, lite_dimmer_min_output, 2);
  Sensor(lite_skylight_photo, 61);
  Set_analog(61, 0.0f);
  Db_putval(3, lite_dimmer_speed);
  // The first pass switches the relays on; the peer-off minimum clears the
  // counter. Then it counts on over both zones and reaches 3 at zone 1 of the
  // third pass.
  Passes(2);
  EXPECT_FLOAT_EQ(Dimmer_out(1), 0.0f);
  Passes(1);
  EXPECT_FLOAT_EQ(Dimmer_out(1), 100.0f);
  EXPECT_FLOAT_EQ(Dimmer_out(2), 0.0f);
  Passes(1);  // zone 1 counts 2, zone 2 reaches 3
  EXPECT_FLOAT_EQ(Dimmer_out(2), 100.0f);
}

TEST_F(LiteOutputs, PeerOffSendsTheDimmerToItsMinimum) {
  Zone(1, 1, 2);
  Zone(2, 2, 2);
  Dimmer(1, 2);
  Db_putval(2, lite_photo_type, 2);
  Db_putval(20, lite_dimmer_min_output, 1);
  Db_putfval(100.0f, lite_dimmer_max_roc, 1);
  Schedule(1, 1, 10, 0, 0);
  Schedule(2, 1, 10, 0, 0);
  Passes(1);  // zone 2's relays come on in this pass (after zone 1)
  EXPECT_FLOAT_EQ(Dimmer_out(), 20.0f);
  Lite_dimmer_init(1);
  Passes(3);
  EXPECT_GT(Dimmer_out(), 20.0f);  // PI: dark outside, up towards the maximum
  EXPECT_GT(Db_getval(lite_dimmer_pi_output, 1), 2000000);
  Db_putval(0, lite_num_of_scheds, 2);
  Passes(2);
  EXPECT_FLOAT_EQ(Dimmer_out(), 20.0f);
  // Forced states drive the dimmer fully.
  Db_putval(2, lite_zone_status, 1);
  Passes(1);
  EXPECT_FLOAT_EQ(Dimmer_out(), 100.0f);
  Db_putval(3, lite_zone_status, 1);
  Passes(1);
  EXPECT_FLOAT_EQ(Dimmer_out(), 0.0f);
}

TEST_F(LiteOutputs, DimmerFeedbackFault) {
  Dimmer(1, 0);
  Sensor(lite_dimmer_feedbk, 62, 1);
  Db_putval(2, alml_zone_dimr_flt, 1);
  Db_putval(1, alml_zone_dimr_flt_dly, 1);
  Db_putval(30, lite_dimmer_min_output, 1);
  Set_analog(62, 29.9f);
  Passes(20);  // loaded, then 57 s
  EXPECT_EQ(
      std::count(reports().begin(), reports().end(), Report{alm_type::LITE_DIMMER_FAULT, 1, 1}), 0);
  Passes(1);
  EXPECT_EQ(reports().back(), (Report{alm_type::LITE_DIMMER_FAULT, 1, 1}));
  Passes(1);
  EXPECT_EQ(reports().back(),
            (Report{alm_type::LITE_DIMMER_FAULT, 1, 1}));  // again while it stays run out
  Set_analog(62, 30.0f);
  Passes(1);
  EXPECT_EQ(reports().back(), (Report{alm_type::LITE_DIMMER_FAULT, 1, 0}));
  EXPECT_EQ(lite_ctx.dimrAlrmTmr[1], 0xFFFFFFFFu);
  // Without delay at once; with the level off only clears.
  Db_putval(0, alml_zone_dimr_flt_dly, 1);
  Set_analog(62, 10.0f);
  Passes(1);
  EXPECT_EQ(reports().back(), (Report{alm_type::LITE_DIMMER_FAULT, 1, 1}));
  Db_putval(0, alml_zone_dimr_flt, 1);
  Passes(1);
  EXPECT_EQ(reports().back(), (Report{alm_type::LITE_DIMMER_FAULT, 1, 0}));
}

TEST_F(LiteOutputs, PreDelayAfterMinimumOff) {
  Db_putval(2, lite_photo_predelay_interval, 1);
  Db_putval(1, lite_min_off, 1);
  Schedule(1, 1, 10, 0, 0);
  Passes(2);  // on at once (nothing armed after a start), then settled
  ASSERT_EQ(Relay(1, 1), 1);
  Schedule(1, 1, 10, 0, 0, 0);  // off: no day in the mask
  Passes(1);
  EXPECT_EQ(Relay(1, 1), 0);
  EXPECT_EQ(State(), 1);
  Schedule(1, 1, 10, 0, 0);  // wanted on again at once
  std::vector<int> states, left;
  int off_passes = 0;
  for (int i = 0; i < 60 && Relay(1, 1) == 0; i++) {
    Passes(1);
    states.push_back(State());
    left.push_back(Db_getval(lite_delay_time_left, 1));
    off_passes += Relay(1, 1) == 0;
  }
  EXPECT_EQ(off_passes, 40);  // 2 minutes of 3-second passes
  EXPECT_EQ(std::count(states.begin(), states.end(), 11), 19);
  EXPECT_EQ(std::count(states.begin(), states.end(), 10), 21);
  EXPECT_EQ(states.back(), 0);
  EXPECT_EQ(*std::max_element(left.begin(), left.begin() + 19), 1);
  EXPECT_EQ(left.back(), 0);
}

TEST_F(LiteOutputs, KeptRelayRotates) {
  Zone(1, 3);
  Db_putval(1, lite_keep_a_relay_on, 1);
  Db_putval(1, lite_auto_rotate, 1);
  const int kept[] = {1, 2, 3, 1, 2};
  for (int k : kept) {
    Passes(1);
    for (int r = 1; r <= 3; r++) EXPECT_EQ(Relay(1, r), r == k ? 1 : 0) << k;
    EXPECT_EQ(State(), 1);
  }
  Db_putval(0, lite_auto_rotate, 1);
  Db_putval(2, lite_keep_on_num, 1);
  Passes(2);
  EXPECT_EQ(Relay(1, 1) + Relay(1, 2) * 2 + Relay(1, 3) * 4, 2);
}

TEST_F(LiteOutputs, OperatorOverrideStopsTheDelays) {
  Db_putval(5, lite_photo_postdelay_interval, 1);
  Schedule(1, 1, 10, 0, 0);
  Passes(2);
  Schedule(1, 1, 10, 0, 0, 0);
  Passes(1);
  EXPECT_EQ(State(), 12);  // the post-delay holds it on
  EXPECT_EQ(Relay(1, 1), 1);
  EXPECT_EQ(Db_getval(lite_delay_time_left, 1), 5);
  Db_raw_put(digi_override_status, 2, 11);
  Passes(1);
  EXPECT_EQ(Relay(1, 1), 1);  // the operator's value stays, the delays stop
  EXPECT_EQ(lite_ctx.lite_zone_timers[1].post[1], 0xFFFFFFFFu);
  EXPECT_EQ(State(), 1);
}

}  // namespace
