// Cooling and dehumidifying stages: delays, proofs, the locks and the
// dehumidification demand by cooling and by a desiccant wheel.
#include "hvac_stage_env.h"

namespace {

class HvacCool : public HvacStages {};

// Target 74.0, deadband 1.0: on at 75.0 after the pre-delay, off below 73.0
// after the post-delay; the relay follows.
TEST_F(HvacCool, StartsAndStopsAroundTheTarget) {
  Cooling(1);
  Set_analog(ZONE, 74.9f);
  Run_control();
  Walk({{74.9f, 120, 8, 4},
        {75.0f, 60, 8, -1},
        {75.0f, 1, 12, 6},
        {75.0f, 1, 6, -1},
        {75.0f, 1, 5, -1},
        {73.0f, 120, 5, 5},
        {72.9f, 60, 5, -1},
        {72.9f, 1, 9, 4},
        {72.9f, 1, 8, 4}},
       ZONE, [] { return Cool(); });
  EXPECT_EQ(Digital(STAGE_RELAY), 0);
}

TEST_F(HvacCool, ZeroPreDelayAndProof) {
  Cooling(1, 0);
  Input(hvcl_cool_stages_inp, STAGE_PROOF, 1, 1);
  Set_analog(ZONE, 76.0f);
  Run_control();
  Step();
  EXPECT_EQ(Cool(), 12);  // the same run, the fan not yet running
  Step();
  EXPECT_EQ(Cool(), 6);
  EXPECT_EQ(Digital(STAGE_RELAY), 1);
  Step(3);
  EXPECT_EQ(Cool(), 7);  // no proof
  EXPECT_EQ(Digital(STAGE_RELAY), 1);
  Set_digital(STAGE_PROOF, 1);
  Step();
  EXPECT_EQ(Cool(), 5);
}

// Freeze protection on the coil sensor, set point 35.0: released above 35.2
// at once, a single-coil unit only after 15 minutes.
TEST_F(HvacCool, FreezeLock) {
  for (int method : {1, 3}) {
    SCOPED_TRACE(method);
    Db_putval(method, hvac_cntl_mthd, 1);
    Cooling(1);
    Db_putval(1, hvcl_frzprot_cntl_type, 1);
    Sensor(hvcl_coil_temp, COIL, 1, 1);
    Set_analog(ZONE, 72.0f);
    Db_putval(8, hvac_cool_status, 1, 1);
    Run_control();
    Walk({{34.8f, 2, 8, -1}, {34.7f, 1, 4, -1}, {35.2f, 5, 4, -1}}, COIL, [] { return Cool(); });
    Set_analog(COIL, 35.3f);
    Step();
    if (method == 3) {
      EXPECT_EQ(Cool(), 4);
      Step(899);
      EXPECT_EQ(Cool(), 4);
      Step();
    }
    EXPECT_EQ(Cool(), 8);
  }
}

// Ambient lockout 40.0 with deadband 2.0 on a running stage.
TEST_F(HvacCool, AmbientLock) {
  Cooling(1, 0);
  Db_putval(1, hvcl_amb_lockout_enable, 1);
  Set_analog(ZONE, 76.0f);
  Run_control();
  Walk({{50.0f, 4, 5, 5},
        {38.0f, 2, 5, 5},
        {37.9f, 1, 3, 20},
        {41.9f, 5, 3, 20},
        {42.0f, 1, 8, -1},
        {42.0f, 1, 12, 6}},
       OUTSIDE, [] { return Cool(); });
  // Cooling no longer needed when the lock comes: the stage just stops.
  Step(3);
  Set_analog(ZONE, 73.0f);
  Walk({{37.0f, 1, 8, 4}}, OUTSIDE, [] { return Cool(); });
}

TEST_F(HvacCool, SuctionAndFanLocks) {
  Cooling(2, 0);
  Db_raw_put(dbsy_anlg_si_bdpt_num, 200 + 100 * SUCTION + 3, SUCTION);
  Db_putval(SUCTION, hvcl_max_suction_index, 1);
  Set_analog(ZONE, 76.0f);
  Input(hvfn_inp, FAN_PROOF, 1);
  Set_digital(FAN_PROOF, 1);
  Run_control();
  Walk({{85.0f, 4, 5, -1}, {85.1f, 1, 13, -1}, {84.0f, 1, 12, -1}}, SUCTION, [] { return Cool(); });
  // A fan without proof for 15 s fails: every stage goes to 2.
  Set_digital(FAN_PROOF, 0);
  Step(20);
  EXPECT_EQ(hvac_state.hvac_units[1].fan_failed, 1);
  EXPECT_EQ(Cool(1), 2);
  EXPECT_EQ(Cool(2), 2);
}

// A desiccant wheel: one decision a run for the unit, left alone inside the
// deadband (target 50 %, deadband 2 %).
TEST_F(HvacCool, DesiccantWheel) {
  Cooling(3);
  Db_putval(2, hvdh_type, 1);
  Db_putval(0, hvdh_cntl_mthd, 1);
  Relay(hvdh_outp, 20, 1);
  Run_control();
  Walk({{52.0f, 2, 0, -1}, {52.1f, 1, 1, 11}, {48.1f, 3, 1, 11}, {47.9f, 1, 0, -1}}, HUMID,
       [] { return Db_getval(hvac_dehum_status, 1, 1); });
  EXPECT_EQ(Digital(20), 0);
  Set_analog(HUMID, 55.0f);
  Step();
  EXPECT_EQ(Digital(20), 1);
  EXPECT_EQ(Db_getval(hvac_dehum_status, 1, 2), 0);  // the unit's, on stage 1 only
  // A fault input keeps it off.
  Input(hvdh_desiccant_fault, 23, 1);
  Set_digital(23, 1);
  Step();
  EXPECT_EQ(Digital(20), 0);
}

// Dehumidifying by cooling: the stage stays in 11 while the error is above
// -deadband and, with cooling still needed when it ends, goes to 12.
TEST_F(HvacCool, DehumidifyingStage) {
  Cooling(1);
  Db_putval(1, hvdh_type, 1);
  Db_putval(0, hvdh_cntl_mthd, 1);
  Set_analog(ZONE, 74.0f);
  Run_control();
  Walk({{52.1f, 60, 8, -1},
        {52.1f, 1, 12, -1},
        {52.1f, 1, 6, -1},
        {52.1f, 1, 11, 11},
        {48.1f, 200, 11, 11}},
       HUMID, [] { return Cool(); });
  EXPECT_EQ(Db_getval(hvac_dehum_status, 1, 1), 1);
  Set_analog(ZONE, 76.0f);
  Walk({{48.0f, 120, 11, -1}, {48.0f, 1, 12, 6}}, HUMID, [] { return Cool(); });
  EXPECT_EQ(Db_getval(hvac_dehum_status, 1, 1), 0);
  // Below the cooling low limit there is no demand.
  Set_analog(ZONE, 67.0f);
  Step(3);
  Set_analog(HUMID, 60.0f);
  Step(100);
  EXPECT_EQ(Db_getval(hvac_dehum_status, 1, 1), 0);
}

}  // namespace
