// Energy meters: pulse counting with wrap and reset, the sample grid by
// window, demand, totals, hourly and daily kWh, the daily peak history and the
// load message to the demand-limit task.
#include <cstring>

#include "bool_env.h"

namespace {

class Meters : public BoolTest {
 protected:
  // Meter m: a pulse meter (kind 2) on analog input 60 + m with a node of
  // its own.
  static void Pulse_meter(int m, int window = 15, int wh = 1000) {
    ASSERT_EQ(Db_putval(BP_ALLOC, emon_addr, m), DB_AOK);
    Db_putval(2, emon_is_an_emon, m);
    Sensor(emon_pulse_input, 60 + m, m);
    Db_putval(window, emon_sample_window_time, m);
    Db_putval(wh, emon_watt_hours_per_pulse, m);
  }
  static int Node(int m) { return Db_getval(emon_addr, m); }
  static void Count(int m, int c) { Db_raw_put(anlg_count, c, 60 + m); }
  static int32_t Sample(int m, int i) { return Db_getval(emon_samples, m, i); }
  static int32_t Hist(int row, int field) { return Db_getval(emon_hist, row + 1, field); }
};

TEST_F(Meters, PulseSamplesAndDemand) {
  Pulse_meter(1);
  Count(1, 0);
  Energy_meters();  // restart marker: only the reference
  EXPECT_EQ(Db_getval(emon_last_sample, 1), 0);
  int count = 0;
  for (int i = 0; i < 60; i++) {
    Count(1, count += 2);
    Energy_meters();
  }
  EXPECT_EQ(Sample(1, 1), 2000);
  EXPECT_EQ(Sample(1, 60), 2000);
  EXPECT_FLOAT_EQ(Db_getfval(octl_emon_cur_kw, IDX_BPINDEX, Node(1)), 480.0f);
  EXPECT_EQ(Db_getval(emon_total_consumption, 1, 1), 120);
  // The node's energy is kept in tenths of kWh: the same 120 kWh.
  EXPECT_FLOAT_EQ(Db_getfval(octl_emon_acc_kwh, IDX_BPINDEX, Node(1)), 120.0f);
  // Wrap and reset by the 10-pulse rule.
  const struct {
    int from, to, sample;
  } counts[] = {
      {65530, 3, 9 * 1000},  // 9 pulses over the wrap
      {65530, 4, 4 * 1000},  // 10 over the wrap: taken as a reset
      {40000, 3, 3 * 1000},
  };
  for (const auto& c : counts) {
    Db_putval(c.from, emon_last_sample, 1);
    Db_putval(1, emon_sample_index, 1);
    Count(1, c.to);
    Energy_meters();
    EXPECT_EQ(Sample(1, 1), c.sample) << c.from;
  }
}

TEST_F(Meters, LargeSettingsAreHeldNotWrapped) {
  Pulse_meter(1, 15, 60000);
  Count(1, 0);
  Energy_meters();
  Count(1, 60000);
  Energy_meters();
  EXPECT_EQ(Sample(1, 2), INT32_MAX);
  EXPECT_GT(Db_getfval(octl_emon_cur_kw, IDX_BPINDEX, Node(1)), 0.0f);
}

TEST_F(Meters, SampleGridByWindow) {
  const struct {
    int window, slots;
    std::vector<int> sampled;  // calls 0..7 that take a sample
  } cases[] = {{15, 60, {0, 1, 2, 3, 4, 5, 6, 7}}, {20, 40, {0, 2, 4, 6}}, {45, 45, {0, 4}}};
  for (const auto& c : cases) {
    SCOPED_TRACE(c.window);
    Energy_meters_reset();
    Pulse_meter(1, c.window);
    Db_putval(0, emon_last_sample, 1);
    Db_putval(c.slots, emon_sample_index, 1);
    std::vector<int> sampled;
    for (int call = 0; call < 8; call++) {
      const int before = Db_getval(emon_sample_index, 1);
      Count(1, call + 1);
      Energy_meters();
      if (Db_getval(emon_sample_index, 1) != before) sampled.push_back(call);
    }
    EXPECT_EQ(sampled, c.sampled);
    Db_putval(c.slots, emon_sample_index, 1);
    Energy_meters_reset();
    Count(1, 100);
    Energy_meters();
    EXPECT_EQ(Db_getval(emon_sample_index, 1), 1);  // after slot n back to 1
  }
}

TEST_F(Meters, TotalsAndDailyKwh) {
  Pulse_meter(1, 15, 2);
  Pulse_meter(2, 15, 1000);
  Db_putval(999, emon_total_consumption, 1, 2);
  Db_putval(7, emon_total_consumption, 1, 1);
  Count(1, 0);
  Count(2, 0);
  At(1010);
  Energy_meters();
  Count(1, 1);
  Energy_meters();
  EXPECT_EQ(Db_getval(emon_total_consumption, 1, 1), 8);
  EXPECT_EQ(Db_getval(emon_total_consumption, 1, 2), 1);
  // Hourly stores in minutes 0..4, once per hour; the daily sum restarts
  // from the first store of a new day, for each meter.
  const struct {
    int hhmm, day;
  } passes[] = {{2300, 10}, {2301, 10}, {2330, 10}, {0, 11}, {30, 11}, {100, 11}};
  int count = 0;
  std::vector<int32_t> daily1, daily2;
  for (const auto& p : passes) {
    At(p.hhmm);
    Db_putval(86400 * p.day + p.hhmm / 100 * 3600 + p.hhmm % 100 * 60, syst_current_tot_sec);
    count += 10;
    Count(1, count * 50);  // 500 x 2 Wh: 1 kWh per step
    Count(2, count);       // 10 x 1 kWh: 10 kWh per step
    Energy_meters();
    daily1.push_back(Db_getval(octl_emon_acc_kwh_daily, IDX_BPINDEX, Node(1)));
    daily2.push_back(Db_getval(octl_emon_acc_kwh_daily, IDX_BPINDEX, Node(2)));
  }
  EXPECT_EQ(daily2[1], daily2[0]);  // stored once in minutes 0..4
  EXPECT_EQ(daily2[3], 300);        // new day: the hour's 30 kWh, not yesterday's 10 more
  EXPECT_EQ(daily2[5], 500);        // 01:00: plus the next hour's 20 kWh
  EXPECT_EQ(daily1[3], 30);
  EXPECT_EQ(daily1[5], 50);
}

TEST_F(Meters, PeakHistoryRows) {
  Db_putval(86400 * 100 + 600, syst_current_tot_sec);
  At(10);
  Emon_peak_history(3, 0, 123);
  const int row = Db_getval(emon_emon_index, 3);
  EXPECT_EQ(Hist(row, 1), 100);
  EXPECT_EQ(Hist(row, 2), 65535);
  EXPECT_EQ(Hist(row, 3), 65535);
  EXPECT_EQ(Hist(row, 6), 123);
  EXPECT_EQ(Hist(row, 11), 3);
  At(20);
  Emon_peak_history(3, 1, 0x12345);  // the day's base
  EXPECT_EQ(Hist(row, 2), 20);
  EXPECT_EQ(Hist(row, 7), 1);
  EXPECT_EQ(Hist(row, 8), 0x2345);
  At(30);
  Emon_peak_history(3, 1, 0x12345 + 70000);
  EXPECT_EQ(Hist(row, 9) * 65536 + Hist(row, 10), 70000);
  EXPECT_EQ(Hist(row, 3), 30);
  Emon_peak_history(3, 0, 200);
  EXPECT_EQ(Hist(row, 6), 200);
  EXPECT_EQ(Hist(row, 5), 30);
  // The next day takes the next ring row.
  Db_putval(86400 * 101 + 60, syst_current_tot_sec);
  Emon_peak_history(3, 0, 50);
  EXPECT_EQ(Db_getval(emon_emon_index, 3), row + 1);
  EXPECT_EQ(Hist(row + 1, 1), 101);
  EXPECT_EQ(Hist(row, 11), 3);  // yesterday's row stays
  Emon_forget_meter(3);
  EXPECT_EQ(Hist(row, 11), 65535);
  EXPECT_EQ(Hist(row + 1, 11), 65535);
  EXPECT_EQ(Db_getval(emon_emon_index, 3), 255);
}

TEST_F(Meters, LoadMessageToTheDemandTask) {
  Send_start(DEML_TASK_ID);
  Run_seconds(1);
  Pulse_meter(1, 1, 1000);  // window 1: 4 slots
  Db_raw_put(emon_num_of_meters, 1);
  ASSERT_EQ(Db_putval(1, dlim_use_emon), DB_AOK);
  Count(1, 0);
  // 5 pulses of 1 kWh per 15 s sample: readings (kW x 10) 0, 3000, 6000,
  // 9000, 12000 as the window fills. The demand task drops the first, warms
  // up on four and fills its ring with their mean on the sixth.
  for (int i = 0; i < 6; i++) {
    Count(1, i * 5);
    Energy_meters();
    Run_pending_tasks();
  }
  EXPECT_EQ(Db_getval(dlim_sample_array, 1), 7500);
  EXPECT_EQ(Db_getval(dlim_average), 750);
}

}  // namespace
