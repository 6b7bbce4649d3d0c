// Demand limiting: the averaging states with their warm-up, the step moving
// by one per reading, the inputs' soft-start steps and limits, the window
// sizes and the percentage byte.
#include "bool_env.h"

namespace {

class Demand : public BoolTest {
 protected:
  void SetUp() override {
    BoolTest::SetUp();
    // Stored as a loaded database holds them: the hooks would free and
    // allocate the points the test assigns.
    for (int32_t p : {dlim_use_emon, dlim_coupling_switch_enable, dlim_soft_start_step})
      Hook_set_put(p, nullptr);
    this_unit_addr = 0;
    Db_putval(1, dlim_use_emon);
    Db_putval(2, emon_is_an_emon, 1);
    for (int h = 1; h <= 24; h++) Db_putval(1000, dlim_max_normal_load, h);
    Db_putval(90, dlim_shed_over_pct);
    Db_putval(80, dlim_restart_under_pct);
    Db_putval(4, dlim_normal_num_of_steps);
    Db_putval(3, dlim_emergency_num_of_steps);
    Input(dlim_emergency_switch, 45);
    Input(dlim_coupling_switch, 46);
  }
  static int Step() { return Db_getval(dlim_current_step, 1); }
  // Restart and warm-up: the restart reading and four more, the fifth ends it.
  static void Warm_up(uint32_t kw10) {
    Deml_switch_inputs();
    for (int i = 0; i < 6; i++) Deml_reading(kw10);
  }
};

TEST_F(Demand, StepFollowsTheAverage) {
  Db_putval(2, dlim_soft_start_step, 1);
  Deml_switch_inputs();
  EXPECT_EQ(Step(), 2);  // the first tick applies the soft-start step
  Db_putval(0, dlim_soft_start_step, 1);
  Set_digital(45, 0);
  // The restart reading is dropped; four warm-up readings; the fifth fills
  // the ring and moves the step once.
  for (int i = 0; i < 5; i++) Deml_reading(9500);
  EXPECT_EQ(Step(), 2);
  Deml_reading(9500);
  EXPECT_EQ(Step(), 3);
  EXPECT_EQ(Db_getval(dlim_average), 950);
  EXPECT_EQ(Db_getval(dlim_pct_of_load), 95);
  const int up[] = {4, 4, 4};
  for (int want : up) {
    Deml_reading(9500);
    EXPECT_EQ(Step(), want);
  }
  // 700 kW: below 80 %: one down per reading once the window's average falls.
  int readings = 0;
  while (Step() > 0 && readings < 100) {
    const int before = Step();
    Deml_reading(7000);
    readings++;
    EXPECT_GE(before - Step(), 0);
    EXPECT_LE(before - Step(), 1);
  }
  EXPECT_EQ(Step(), 0);
  Deml_reading(7000);
  EXPECT_EQ(Step(), 0);
}

TEST_F(Demand, InputsChooseTheLimit) {
  for (int s = 1; s <= 4; s++) Db_putval(s * 10, dlim_soft_start_step, s);
  Db_putval(1, dlim_coupling_switch_enable);
  Db_putval(2000, dlim_max_emergency_load);
  Db_putval(800, dlim_max_normal_load, 15);
  At(1430);
  const struct {
    int emergency, coupling, step;
    int32_t limit;
  } cases[] = {{0, 0, 10, 800}, {0, 1, 20, 400}, {1, 0, 30 | 0x80, 2000}, {1, 1, 40 | 0x80, 1000}};
  for (const auto& c : cases) {
    SCOPED_TRACE(c.step);
    Set_digital(45, c.emergency);
    Set_digital(46, c.coupling);
    Deml_switch_inputs();
    EXPECT_EQ(Step(), c.step);
    EXPECT_EQ(Db_getval(dlim_average), 0);
    // 400 kW in percent of the limit.
    for (int i = 0; i < 5; i++) Deml_reading(4000);
    EXPECT_EQ(Db_getval(dlim_pct_of_load), 0);  // the fifth reading is dropped
    Deml_reading(4000);
    EXPECT_EQ(Db_getval(dlim_pct_of_load), 400 * 100 / c.limit);
  }
  // Without a demand meter the emergency input is ignored.
  Db_putval(0, dlim_use_emon);
  Set_digital(45, 1);
  Set_digital(46, 0);
  Deml_switch_inputs();
  EXPECT_EQ(Step(), 10);
}

TEST_F(Demand, WindowsAndPercentages) {
  const struct {
    int size, kind;
    uint32_t last;
    int32_t average;
  } cases[] = {
      // Ring of 1000 (100.0 kW) with the last reading different.
      {0, 2, 2500, (14 * 1000 + 2500) / 15 / 10},
      {1, 2, 2500, (19 * 1000 + 2500) / 20 / 10},
      {2, 2, 2500, (29 * 1000 + 2500) / 30 / 10},
      {5, 2, 2500, (29 * 1000 + 2500) / 30 / 10},  // 3..5 like 2
      {1, 1, 2500, (19 * 1000 + 2500) * 3 / 4 / 10},
      {2, 1, 2500, (29 * 1000 + 2500) / 2 / 10},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(testing::Message() << c.size << " " << c.kind);
    Db_putval(c.size, dlim_window_size);
    Db_putval(c.kind, emon_is_an_emon, 1);
    Set_digital(46, 0);
    Warm_up(1000);
    Deml_reading(c.last);
    EXPECT_EQ(Db_getval(dlim_average), c.average);
    // Re-arm the restart for the next case.
    Db_putval(1, dlim_coupling_switch_enable);
    Set_digital(46, 1);
    Deml_switch_inputs();
    Db_putval(0, dlim_coupling_switch_enable);
  }
  // Limit 0 reports 100 %; three times the limit is held at 255.
  Db_putval(0, dlim_window_size);
  Db_putval(2, emon_is_an_emon, 1);
  Db_putval(0, dlim_max_normal_load, Db_getval(syst_current_time) / 100 + 1);
  Warm_up(1000);
  EXPECT_EQ(Db_getval(dlim_pct_of_load), 100);
  Db_putval(1000, dlim_max_normal_load, Db_getval(syst_current_time) / 100 + 1);
  Db_putval(1, dlim_coupling_switch_enable);
  Set_digital(46, 1);
  Deml_switch_inputs();
  Db_putval(0, dlim_coupling_switch_enable);
  Warm_up(30000);
  EXPECT_EQ(Db_getval(dlim_pct_of_load), 255);
}

TEST_F(Demand, TaskTakesStartTicksAndReadings) {
  Db_putval(3, dlim_soft_start_step, 1);
  Send_start(DEML_TASK_ID);
  ASSERT_GT(deml_state.other_timer_id, 0);
  Run_seconds(1);
  EXPECT_EQ(Step(), 3);
  for (int i = 0; i < 6; i++) {
    msg_buf* m = New_msg(FC_DEMAND_LOAD, MSG_DATA);
    m->len = 2;
    m->body[0] = 9500 & 0xFF;
    m->body[1] = 9500 >> 8;
    ajsend(DEML_TASK_ID, 3, &m);
    Run_pending_tasks();
  }
  EXPECT_EQ(Db_getval(dlim_average), 950);
}

}  // namespace
