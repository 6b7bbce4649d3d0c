// Heat reclaim stages and the receiver of a rack.
#include <gtest/gtest.h>

#include <vector>

#include "circuit_env.h"

namespace {

class Reclaim : public Circuits {
 protected:
  void SetUp() override {
    Circuits::SetUp();
    Configure_rack(1, 1, {}, 0);
    Start();
    Start();
    Set_current_rack(1);
    Db_putval(1, rfhr_cntl_enabl, 1);
    Db_putval(1, rfhr_num_of_stages, 1);
    Point(dbsy_digi_ro_bdpt_num, rfhr_outp, 5, 1);
    Point(dbsy_anlg_si_bdpt_num, rfhr_water_temp, 1, 1);
    Point(dbsy_anlg_si_bdpt_num, rfcd_dsch_psi, 2);
    Set_analog(1, 100.0f);  // water below the cut-in: the stage heats
    Set_analog(2, 180.0f);
  }
  // Board point b (address code by its class) mapped by map at rack 1 (and stage h).
  static void Point(int32_t codes, int32_t map, int b, int h = 0) {
    Db_raw_put(codes, Code(b), b);
    if (h) Db_raw_put(map, b, 1, h);
    else Db_raw_put(map, b, 1);
  }
  static void Pass() {
    Refr_tick_timers();
    Set_current_rack(1);
    Heat_reclaim_control();
  }
  static int Status(int h = 1) { return Db_getval(rfhr_algo_status, 1, h); }
  static int Ignored() { return Db_getval(digi_ignore_broadcast, IDX_BPINDEX, 5); }
  static void Minute(int m) { Db_putval(m, syst_current_day_min); }
};

TEST_F(Reclaim, TimeWindows) {
  struct Row {
    int start, end, minute;
    bool in;
  } rows[] = {
      {1430, 10, 1429, false}, {1430, 10, 1430, true}, {1430, 10, 0, true},
      {1430, 10, 9, true},     {1430, 10, 10, false},  {600, 600, 0, true},
      {600, 600, 1439, true},  {600, 700, 599, false}, {600, 700, 600, true},
      {600, 700, 699, true},   {600, 700, 700, false},
  };
  for (const Row& r : rows) {
    Minute(r.minute);
    EXPECT_EQ(Time_in_window(r.start, r.end), r.in)
        << r.start << ".." << r.end << " at " << r.minute;
  }
}

TEST_F(Reclaim, FlushWindowOverMidnight) {
  Db_putval(1, rfhr_flush_cyc_enabl, 1);
  Db_putval(2350, rfhr_flush_start_time, 1);
  Db_putval(20, rfhr_flush_duration, 1);
  Set_analog(1, 150.0f);  // water warm: the stage rests
  struct Row {
    int minute, status, output;
  } rows[] = {{1429, 1, 0}, {1430, 4, 1}, {5, 4, 1}, {10, 0, 0}};
  // At 00:10 the flush has ended: On (as the pass found the output), and the
  // warm water switches it off.
  for (const Row& r : rows) {
    Minute(r.minute);
    Pass();
    EXPECT_EQ(Status(), r.status) << r.minute;
    EXPECT_EQ(Digital(5), r.output) << r.minute;
  }
  // A stage that has cycled today is not flushed.
  Set_digital(5, 0);
  Db_putval(1, rfhr_num_of_stages, 1);
  Db_putval(1, digi_stat_cyc_today, IDX_BPINDEX, 5);
  Minute(0);
  Pass();
  Pass();
  EXPECT_EQ(Status(), 1);
}

TEST_F(Reclaim, LowDischargeShutdownLatchesUntilReleased) {
  Db_putval(1, rfhr_shut_lo_dsch_psi_enabl, 1);
  Db_putval(60, rfhr_min_off_time, 1);
  Pass();
  ASSERT_EQ(Digital(5), 1);
  Pass();
  EXPECT_EQ(Status(), 0);
  Set_analog(2, 90.0f);  // below 100.0
  Pass();
  EXPECT_EQ(Status(), 5);
  EXPECT_EQ(Digital(5), 0);
  EXPECT_EQ(Ignored(), 1);
  Set_analog(2, 140.0f);  // above the shutdown point, not above the cut-in
  Pass();
  EXPECT_EQ(Status(), 5);
  Set_analog(2, 160.0f);  // released, but the minimum off time runs
  for (int s = 0; s < 58; s++) Pass();
  EXPECT_EQ(Status(), 5);
  EXPECT_EQ(Digital(5), 0);
  Pass();  // 60 s after the shutdown: Off, and the stage heats again at once
  EXPECT_EQ(Status(), 1);
  EXPECT_EQ(Digital(5), 1);
  EXPECT_EQ(Ignored(), 0);
}

TEST_F(Reclaim, HighDischargeAndLiquidLevelShutdowns) {
  Db_putval(1, rfhr_shut_hi_dsch_psi_enabl, 1);
  Set_analog(2, 310.0f);
  Pass();
  EXPECT_EQ(Status(), 7);
  Set_analog(2, 250.0f);
  Pass();
  EXPECT_EQ(Status(), 7);
  Set_analog(2, 200.0f);  // exactly the cut-in: not yet below it
  Pass();
  EXPECT_EQ(Status(), 7);
  Set_analog(2, 190.0f);  // below the cut-in; no minimum off time
  Pass();
  EXPECT_EQ(Status(), 1);
  EXPECT_EQ(Digital(5), 1);
  // Level switch: on shuts, off releases.
  Db_putval(1, rfhr_shut_low_liq_lvl_enabl, 1);
  Db_putval(1, rfsu_mntr_liq_lvl_type, 1);
  Db_raw_put(dbsy_digi_oi_bdpt_num, Code(41), 41);
  Db_raw_put(rfsu_liq_lvl_digi_inp, 41, 1);
  Set_digital(41, 1);
  Pass();
  EXPECT_EQ(Status(), 6);
  EXPECT_EQ(Digital(5), 0);
  Set_digital(41, 0);
  Pass();
  EXPECT_EQ(Status(), 1);
}

TEST_F(Reclaim, ManualOutputIsShownAndNeverWritten) {
  struct Row {
    int override_status, output, status;
  } rows[] = {{1, 1, 2}, {2, 0, 3}, {3, 0, 3}, {3, 1, 2}};
  Set_analog(2, 90.0f);
  Db_putval(1, rfhr_shut_lo_dsch_psi_enabl, 1);  // would shut the stage
  for (const Row& r : rows) {
    Set_digital(5, r.output);
    Set_override(5, r.override_status);
    Pass();
    EXPECT_EQ(Status(), r.status) << r.override_status;
    EXPECT_EQ(Digital(5), r.output);
  }
}

TEST_F(Reclaim, AirHandlerAndInputStages) {
  Db_putval(4, rfhr_type, 1, 1);
  Db_putval(1, rfhr_use_htrm_status, 1, 1);
  Db_putval(2, rfhr_use_htrm_status_addr, 1, 1);
  Db_putval(7, rfhr_use_htrm_status_unit, 1, 1);
  Db_putval(3, rfhr_use_htrm_status_stge, 1, 1);
  for (int s = 0; s <= 16; s++) {
    Db_putval(s, hvht_htrm_status, 3, 7, 3);
    Pass();
    const bool heating = (s >= 7 && s <= 11) || s == 15 || s == 16;
    EXPECT_EQ(Digital(5), heating ? 1 : 0) << s;
  }
  Db_putval(0, rfhr_use_htrm_status, 1, 1);  // without it the output is left alone
  Set_digital(5, 1);
  Pass();
  EXPECT_EQ(Digital(5), 1);
  Db_putval(6, rfhr_type, 1, 1);
  Db_raw_put(dbsy_digi_oi_bdpt_num, Code(42), 42);
  Db_raw_put(rfhr_global_inp, 42, 1, 1);
  for (int v : {0, 1, 0}) {
    Set_digital(42, v);
    Pass();
    EXPECT_EQ(Digital(5), v);
  }
}

TEST_F(Reclaim, WaterHeaterBetweenItsPointsWithItsAlarm) {
  const std::vector<std::pair<float, int>> steps = {{120.0f, 1}, {130.0f, 1}, {140.0f, 1},
                                                    {140.1f, 0}, {125.0f, 0}, {120.0f, 1}};
  for (const auto& [t, on] : steps) {
    Set_analog(1, t);
    Pass();
    EXPECT_EQ(Digital(5), on) << t;
  }
  EXPECT_EQ(checks().back(), (Check{alm_type::LO_WATER_TEMP, 1, 1, 0, 120.0}));
}

TEST_F(Reclaim, Receiver) {
  Db_putval(1, rfsu_cntl_enabl, 1);
  Point(dbsy_digi_ro_bdpt_num, rfsu_outp, 6);
  Point(dbsy_anlg_si_bdpt_num, rfcd_dleg_temp, 3);
  const std::vector<std::pair<float, int>> steps = {{66.0f, 0}, {65.0f, 1}, {68.0f, 1},
                                                    {70.0f, 1}, {70.1f, 0}, {66.0f, 0}};
  for (const auto& [t, on] : steps) {
    Set_analog(3, t);
    Receiver_level_control();
    EXPECT_EQ(Digital(6), on) << t;
  }
  EXPECT_TRUE(checks().empty());  // no level input: no level alarm
  Db_raw_put(dbsy_digi_oi_bdpt_num, Code(43), 43);
  Db_raw_put(rfsu_liq_lvl_digi_inp, 43, 1);
  Set_digital(43, 1);
  Receiver_level_control();
  EXPECT_EQ(checks().back(), (Check{alm_type::LO_LIQUID_LEVEL_SWITCH, 1, 0, 0, 1}));
  Point(dbsy_anlg_si_bdpt_num, rfsu_liq_lvl_anlg_inp, 4);
  Set_analog(4, 12.5f);
  Receiver_level_control();
  EXPECT_EQ(checks().back(), (Check{alm_type::LO_LIQUID_LEVEL, 1, 0, 0, 12.5}));
  EXPECT_EQ(checks().size(), 2u);
  refr_cd.rack[1].alarm_override = 30;
  Receiver_level_control();
  EXPECT_EQ(checks().size(), 2u);
}

}  // namespace
