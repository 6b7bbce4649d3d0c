// The control blocks' forms that read the seconds clock from the database.
#include "refr_env.h"

#include "control/base/ctrl_blocks.h"

namespace {

class CtrlBlocksDb : public RefrTest {};

TEST_F(CtrlBlocksDb, PidCountsChangesOnlyOnANewSecond) {
  pid_block p{};
  Pid_init(&p, 0.0f);
  p.p_gain = 1.0f;
  p.integral_time = 10.0f;
  p.d_gain = 1.0f;
  p.output_max = 100.0f;
  Db_putval(5000, syst_current_on_sec);
  p.a = 2.0f;
  Pid_step(&p, 0);  // first call: time stamp 0, nothing counted
  EXPECT_EQ(p.derivative_term, 0.0f);
  p.time_stamp = Db_getval(syst_current_on_sec);
  p.a = 3.0f;
  Pid_step(&p, 0);  // the same second: still nothing
  EXPECT_EQ(p.derivative_term, 0.0f);
  EXPECT_EQ(p.rising_count, 0);
  Db_putval(5001, syst_current_on_sec);
  Pid_step(&p, 0);
  EXPECT_EQ(p.rising_count, 1);
  EXPECT_FLOAT_EQ(p.derivative_term, 3.0f);  // against the initial previous error 0
}

TEST_F(CtrlBlocksDb, DimmerNotesItsStartTime) {
  Db_putval(777, syst_current_on_sec);
  dimmer_pi d;
  Dimmer_pi_init(&d, 1, 100.0f, -100.0f);
  EXPECT_EQ(d.start_time, 777);
  EXPECT_EQ(d.direction, 1);
  EXPECT_EQ(d.input_low, -100.0f);
}

}  // namespace
