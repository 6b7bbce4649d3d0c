// The sampling pass on the five-second grid, the rate lists, the interval
// statistics, node history replies and display values.
#include <gtest/gtest.h>

#include "Database/engine/bp_addr.h"
#include "Database/image/initialisers.h"
#include "flash/flash_files.h"
#include "hist_fixture.h"
#include "history/hist_task.h"
#include "platform/clock.h"
#include "slib/datetime.h"

namespace {

constexpr int32_t T0 = 1700000000;  // a multiple of 5 and of 3600 plus 800

// Time is virtual: it moves when Pass_at advances it, and Pass_at then runs one sampling pass, so
// the tests decide exactly which slots a pass sees.
class HistSampling : public HistTest {
 protected:
  void SetUp() override {
    HistTest::SetUp();
    Clock_use_virtual(true, T0);
    Clock_set_offset_secs(0);
    flash_files_state.storage_ready = 1;
    // A last slot of 0 makes the next pass count as the first after program start: it samples the
    // current slot and fills nothing in behind it.
    hist_last_slot = 0;
    ASSERT_EQ(Odp_list_update(ODP_ADD, hist_disp_graph_max), 0);  // s32, default 100
  }
  // These are globals shared with other tests, so the clock and the storage flag go back before
  // the base fixture is taken down.
  void TearDown() override {
    flash_files_state.storage_ready = 0;
    hist_last_slot = 0;
    Clock_use_virtual(false);
    HistTest::TearDown();
  }
  // A created point is not sampled until the history state is set to running, which is why both
  // steps are here.
  static void Point(int rate) {
    ASSERT_EQ(Hist_create_ldp(0, HIST_NODE_PLAIN, rate, 1, 0, 0, T0, 0), 1);
    ASSERT_EQ(Db_putval(HIST_STATE_RUNNING, hist_state), DB_AOK);
  }
  static int32_t Now() { return static_cast<int32_t>(Secs_of_date(nullptr)); }
  // t must not lie before the current time: the difference is made unsigned, and a negative one
  // would become a huge step forward.
  static void Pass_at(int32_t t) {
    Clock_advance_ms(static_cast<uint32_t>(t - Now()) * 1000u);
    ASSERT_EQ(Now(), t);
    Hist_sample_pass();
  }
  static hist_page_head Head(int i = 0) {
    hist_page_head h;
    Hist_head_load(&h, hist_dram_page[i]);
    return h;
  }
  // Starts a new decoder on each call, so times can be asked in any order.
  static int32_t Decode_at(int32_t t, int rate = 1, int i = 0) {
    hist_decoder d{};
    Hist_decode_start(&d, hist_dram_page[i], rate, HDT_S32);
    return Hist_decode_until(static_cast<uint32_t>(t), &d);
  }
};

TEST_F(HistSampling, NothingUntilFiveSecondsHavePassed) {
  Point(1);
  Pass_at(T0);  // program start: the current slot only
  EXPECT_EQ(Head().first_time, T0);
  for (int s = 1; s <= 4; ++s) {
    Pass_at(T0 + s);
    EXPECT_EQ(Head().last_time, T0) << s;
  }
  Pass_at(T0 + 5);
  EXPECT_EQ(Head().last_time, T0 + 5);
  EXPECT_EQ(Db_getval(hist_most_recent_time), T0 + 5);
  EXPECT_EQ(Db_getval(hist_elapsed_times, 1), 1);  // exactly 5 s
}

// Up to six missed slots are filled with the present value, 100. At seven the pass stores the
// current slot alone, the slots between decode as faults, and one long gap is counted.
TEST_F(HistSampling, ShortStallsAreBackFilledLongOnesAreMissed) {
  const struct {
    int32_t after;
    int32_t last;
    bool faults;
    int32_t gaps;
    int bin;
  } cases[] = {
      {17, T0 + 15, false, 0, 4},  // three slots
      {34, T0 + 30, false, 0, 7},  // six slots
      {35, T0 + 35, true, 1, 7},   // seven: the current slot only
  };
  for (const auto& c : cases) {
    // Points, statistics and the parameter list start again for each case. Without the reset of
    // the list, adding the parameter again would not be adding it to an empty list.
    Hist_reinit(true);
    Db_init_prefix("odp_");
    ASSERT_EQ(Odp_list_update(ODP_ADD, hist_disp_graph_max), 0);
    Point(1);
    // Puts the clock back to T0, which Pass_at cannot do.
    Clock_use_virtual(true, T0);
    hist_last_slot = 0;
    Pass_at(T0);
    Pass_at(T0 + c.after);
    EXPECT_EQ(Head().last_time, c.last) << c.after;
    EXPECT_EQ(Decode_at(T0 + 5), c.faults ? HIST_VAL_FAULT : 100) << c.after;
    EXPECT_EQ(Decode_at(c.last), 100);
    EXPECT_EQ(Db_getval(hist_long_gaps), c.gaps);
    // The bins go by five seconds rounded up: 17 s falls in bin 4, while 34 s and 35 s both fall
    // in bin 7. The long gap counter is what tells the last two apart.
    EXPECT_EQ(Db_getval(hist_elapsed_times, c.bin), 1) << c.after;
  }
}

// Slow points are stored when the time is a multiple of their period, not a period after their
// creation. The hourly point is therefore stored once in these two minutes, on the hour.
TEST_F(HistSampling, SlowRatesFallOnTheirMultiples) {
  Point(2);                                                              // 30 s
  ASSERT_EQ(Hist_create_ldp(0, HIST_NODE_PLAIN, 7, 1, 0, 0, T0, 0), 1);  // 3600 s
  ASSERT_EQ(Db_putval(HIST_STATE_RUNNING, hist_state), DB_AOK);
  // T0 is 800 seconds past an hour, so this is T0 + 2800, the next full hour.
  const int32_t hour = T0 - T0 % 3600 + 3600;
  for (int32_t t = hour - 60; t <= hour + 60; t += 5) Pass_at(t);
  EXPECT_EQ(Head(0).first_time, hour - 60);
  EXPECT_EQ(Head(0).last_time, hour + 60);
  EXPECT_EQ(Decode_at(hour - 30, 2, 0), 100);
  EXPECT_EQ(Head(1).first_time, hour);
  EXPECT_EQ(Head(1).last_time, hour);
}

TEST_F(HistSampling, PointsOutsideTheRunningStateAreNotSampled) {
  Point(1);
  for (int32_t state : {1, 3, 4}) {
    ASSERT_EQ(Db_putval(state, hist_state), DB_AOK);
    Pass_at(Now() + 5);
    // A page head with point 0 means that nothing was ever stored in it.
    EXPECT_EQ(Head().point, 0) << state;
  }
  ASSERT_EQ(Db_putval(5, hist_state), DB_AOK);
  // The storage flag is a condition of its own: state 5 samples nothing either while it is 0.
  flash_files_state.storage_ready = 0;
  Pass_at(Now() + 5);
  EXPECT_EQ(Head().point, 0);
}

TEST_F(HistSampling, ResetStatsClearsTheBins) {
  Point(1);
  Pass_at(T0);
  Pass_at(T0 + 5);
  ASSERT_EQ(Db_putval(1, hist_reset_stats), DB_AOK);
  Pass_at(T0 + 10);
  EXPECT_EQ(Db_getval(hist_reset_stats), 0);
  EXPECT_EQ(Db_getval(hist_time_cleared), T0 + 10);
  // The pass clears the bins before it counts its own interval. The other order would leave 0
  // here, and no clearing would leave 2.
  EXPECT_EQ(Db_getval(hist_elapsed_times, 1), 1);  // only the pass after the reset
}

// A reply is five records of an id byte and a 4-byte float, 25 bytes. The ids must be the expected
// ones in their places, and a reply with one wrong id or one byte too few stores none of its
// values.
TEST_F(HistSampling, NodeRepliesAreStoredOnlyWhole) {
  auto reply = [](uint8_t third_id) {
    std::vector<uint8_t> b;
    const uint8_t ids[5] = {20, 21, third_id, 22, 140};
    for (int k = 0; k < 5; ++k) {
      const float f = 10.5f + k;
      uint8_t raw[4];
      std::memcpy(raw, &f, 4);
      b.push_back(ids[k]);
      b.insert(b.end(), raw, raw + 4);
    }
    return b;
  };
  const auto good = reply(24), bad = reply(23);
  // Makes node 3 lead to index 7, where the values are looked for below.
  ASSERT_EQ(Db_putval(7, ndb_node_to_idx, 5, 3), DB_AOK);
  Hist_store_node_values(3, bad.data(), 25);
  Hist_store_node_values(3, good.data(), 24);
  EXPECT_EQ(Db_getfval(octl_hist_liq_temp, IDX_BPINDEX, 7), 0.0f);
  Hist_store_node_values(3, good.data(), 25);
  EXPECT_EQ(Db_getfval(octl_hist_liq_temp, IDX_BPINDEX, 7), 10.5f);
  EXPECT_EQ(Db_getfval(octl_hist_super_heat_ref, IDX_BPINDEX, 7), 14.5f);
}

// Tenths are scaled for display, -123 to -12.3. Another type, or a point that does not exist,
// gives the raw number back.
TEST_F(HistSampling, DisplayValuesOfTenthsPoints) {
  Point(1);
  ASSERT_EQ(Db_putval(HDT_TENTHS, hist_ldp_data_type, 1), DB_AOK);
  ASSERT_EQ(Db_putval(VK_FLOAT2, hist_ldp_param_type, 1), DB_AOK);
  EXPECT_FLOAT_EQ(Hist_disp_value(-123, 1), -12.3f);
  ASSERT_EQ(Db_putval(HDT_U16, hist_ldp_data_type, 1), DB_AOK);
  EXPECT_FLOAT_EQ(Hist_disp_value(-123, 1), -123.0f);
  EXPECT_EQ(Hist_disp_value_int(-123, 1), -123);
  EXPECT_FLOAT_EQ(Hist_disp_value(-123, 2), -123.0f);  // no such point
}

}  // namespace

namespace {

TEST_F(HistSampling, NodeScansSpreadTheAddressesOverTheScanTime) {
  Point(1);
  ASSERT_EQ(Db_putval(255, syst_io_network_status), DB_AOK);
  const struct {
    int scan;
    std::vector<int> first_ticks;
    int ticks, last;
  } cases[] = {{4, {2, 2, 2}, 48, 5}, {1, {8, 8}, 12, 11}, {10, {1, 1}, 99, 1}};
  // A scan has 12 ticks per unit of scan time, and a tick takes 99 divided by the ticks, at least
  // one. For 4 that is 99 / 48 = 2, and the last tick takes the rest: 99 - 47 * 2 = 5. For 10 the
  // division gives 0, so one address per tick ends the scan after 99 of its 120 ticks.
  for (const auto& c : cases) {
    ASSERT_EQ(Db_putval(c.scan, hist_tcc_scan_time), DB_AOK);
    // A cursor past 99 means that the last scan is finished, so the first call begins a new one.
    // The loop tests the cursor after the call for this reason.
    hist_node_cursor = 100;
    std::vector<int> visits;
    int total = 0;
    do {
      visits.push_back(Hist_request_node_values());
      total += visits.back();
    } while (hist_node_cursor <= 99 && visits.size() < 200);
    EXPECT_EQ(total, 99) << c.scan;
    EXPECT_EQ(static_cast<int>(visits.size()), c.ticks) << c.scan;
    EXPECT_EQ(visits.back(), c.last) << c.scan;
    EXPECT_EQ(std::vector<int>(visits.begin(), visits.begin() + c.first_ticks.size()),
              c.first_ticks);
  }
}

}  // namespace

// A board point's communication status decides before its value is read:
// offline logs a fault, a node not yet seen logs "unavailable".
TEST_F(HistSampling, BoardStatusDecidesFaultOrUnavailable) {
  ASSERT_EQ(Db_putval(65535, rfsg_sctn_psi, 1), DB_AOK);  // allocates analog point 1
  ASSERT_EQ(Db_putval(301, dbsy_anlg_si_bdpt_num, IDX_BPINDEX, 1), DB_AOK);
  ASSERT_EQ(Db_putval(123, anlg_current_value, IDX_BPINDEX, 1), DB_AOK);
  ASSERT_EQ(Hist_create_ldp(anlg_current_value, 2, 1, 1, 0, 0, T0, 0), 1);
  const int ldp = Db_getval(hist_num_of_ldps) - 1;
  bp_addr a;
  // The status is kept per node, so the node behind the board point has to be found before it can
  // be set.
  ASSERT_TRUE(Db_bp_from_bpidx(&a, PT_SI, 1));
  const struct {
    int32_t status, value;
  } cases[] = {{2, HIST_VAL_FAULT}, {0, HIST_VAL_UNAVAILABLE}, {1, 1230}};  // 123.0 in tenths
  // The stored value stays 123 throughout, so the result can change through the status alone.
  for (const auto& c : cases) {
    ASSERT_EQ(Db_putval(c.status, dbsy_node_status, 3, a.node), DB_AOK);
    int dtype = 0;
    int32_t dead_band = 0;
    EXPECT_EQ(Hist_read_point(ldp, &dtype, &dead_band), c.value) << c.status;
  }
}
