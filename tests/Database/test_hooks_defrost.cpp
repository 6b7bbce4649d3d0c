// Defrost plans: spreading one circuit's defrosts over the day and
// staggering a rack's defrosts under the concurrency limit.
#include <initializer_list>
#include <vector>

#include "hooks_fixture.h"

namespace {
std::vector<int> messages;  // phrase, seconds, ...
constexpr int UNTOUCHED = 1234;
}  // namespace

class DefrostPlanTest : public RackHookTest {
 protected:
  void SetUp() override {
    RackHookTest::SetUp();
    messages.clear();
    hook_link.show_message = [](int phrase, int seconds) {
      messages.push_back(phrase);
      messages.push_back(seconds);
    };
    // Rack 1 with groups 1 and 2, stored as loaded.
    Db_raw_put(refr_num_of_racks, 1);
    Db_raw_put(refr_rack_exists, 1, 1);
    Db_raw_put(refr_num_of_sctn_grps_per_rack, 2, 1);
    Db_raw_put(refr_sctn_grp_index, 1, 1, 1);
    Db_raw_put(refr_sctn_grp_index, 2, 1, 2);
  }
  // An own circuit (g, c) with n defrosts of d minutes of a type; its start
  // times all UNTOUCHED but the first ones given.
  static void Own(int g, int c, int type, int n, int d, std::initializer_list<int> starts = {},
                  bool automatic = false) {
    if (Db_raw_get(rfct_num_of_circuits, g) < c) Db_raw_put(rfct_num_of_circuits, c, g);
    Db_raw_put(rfct_type, 0, g, c);
    Db_raw_put(rfct_defr_type, type, g, c);
    Db_raw_put(rfct_defr_num_per_day, n, g, c);
    Db_raw_put(rfct_defr_interval, d, g, c);
    Db_raw_put(rfct_defr_auto_sched_on_circ, automatic ? 1 : 0, g, c);
    for (int k = 1; k <= 12; ++k) Db_raw_put(rfct_defr_start_time, UNTOUCHED, g, c, k);
    int k = 1;
    for (int s : starts) Db_raw_put(rfct_defr_start_time, s, g, c, k++);
  }
  static std::vector<int> Starts(int g, int c, int n) {
    std::vector<int> v;
    for (int k = 1; k <= n; ++k) v.push_back(Db_getval(rfct_defr_start_time, g, c, k));
    return v;
  }
  // Staggers rack 1 (through a forced store of group 1's limit).
  static int Stagger(int limit) {
    Db_forceval(limit, rfct_defr_auto_sched_max, 1);
    return Db_getval(rfct_defr_auto_error, 1);
  }
};

TEST_F(DefrostPlanTest, SpreadingFromTheFirstStart) {
  struct {
    int n, first;
    std::vector<int> expect;  // start times 1..4 after the put of the first
  } cases[] = {
      {4, 100, {100, 700, 1300, 1900}},
      {4, 2200, {2200, UNTOUCHED, UNTOUCHED, UNTOUCHED}},  // would run past midnight
      {1, 100, {100, UNTOUCHED, UNTOUCHED, UNTOUCHED}},
  };
  for (const auto& t : cases) {
    SCOPED_TRACE(t.first);
    Own(1, 1, 4, t.n, 30);
    ASSERT_EQ(Db_putval(t.first, rfct_defr_start_time, 1, 1, 1), DB_AOK);
    EXPECT_EQ(Starts(1, 1, 4), t.expect);
  }
  // Rewriting the first start unchanged spreads and staggers all the same.
  Own(1, 1, 4, 4, 30, {100});
  hooks_state.bDefrostChanged = 0;
  Db_raw_put(rfct_defr_auto_error, 7, 1);
  ASSERT_EQ(Db_putval(100, rfct_defr_start_time, 1, 1, 1), DB_AOK);
  EXPECT_EQ(Starts(1, 1, 4), (std::vector<int>{100, 700, 1300, 1900}));
  EXPECT_EQ(Db_getval(rfct_defr_auto_error, 1), 0);
  EXPECT_EQ(hooks_state.bDefrostChanged, 1);
}

TEST_F(DefrostPlanTest, FixedElectricDefrostsAgainstTheLimit) {
  Own(1, 1, 4, 1, 30, {100});
  Own(1, 2, 4, 1, 30, {115});
  EXPECT_EQ(Stagger(1), 0);  // two allowed
  EXPECT_EQ(Stagger(0), 1);
  Own(2, 1, 4, 1, 30, {120});  // a third, in the other group of the rack
  Db_raw_put(rfct_defr_auto_sched_max, 1, 2);
  Own(1, 3, 1, 1, 30, {100});  // hot gas does not count
  messages.clear();
  EXPECT_EQ(Stagger(1), 1);
  EXPECT_EQ(Db_getval(rfct_defr_auto_error, 2), 1);  // every group of the rack
  ASSERT_GE(messages.size(), 2u);
  EXPECT_EQ(messages[0], 3677);  // "Exceeded concurrent defrost limit!"
  EXPECT_EQ(messages[1], 5);
  // A defrost running past midnight counts on the minutes after it.
  Own(1, 1, 4, 1, 30, {2350});
  Own(1, 2, 4, 1, 30, {10});
  Own(2, 1, 4, 1, 30, {2345});
  EXPECT_EQ(Stagger(1), 1);
}

TEST_F(DefrostPlanTest, AutomaticElectricDefrostsNeverOverlap) {
  Db_raw_put(rfct_defr_auto_sched_enable, 1, 1);
  Own(1, 1, 4, 2, 30, {}, true);
  Own(1, 2, 4, 1, 30, {30});  // fixed, in the way of the second search
  Own(1, 3, 4, 2, 30, {}, true);
  Own(1, 4, 4, 1, 30, {}, true);
  Own(2, 1, 4, 1, 30, {}, true);  // group 2 does not schedule automatically
  EXPECT_EQ(Stagger(0), 0);
  EXPECT_EQ(Starts(1, 1, 2), (std::vector<int>{0, 1200}));
  EXPECT_EQ(Starts(1, 3, 2), (std::vector<int>{100, 1300}));  // 0030 and 0040, 0050 taken
  EXPECT_EQ(Starts(1, 4, 1), (std::vector<int>{130}));
  EXPECT_EQ(Starts(2, 1, 1), (std::vector<int>{UNTOUCHED}));
  EXPECT_EQ(Starts(1, 2, 1), (std::vector<int>{30}));
}

TEST_F(DefrostPlanTest, OtherAutomaticDefrostsFollowTheCursor) {
  Db_raw_put(rfct_defr_auto_sched_enable, 1, 1);
  Own(1, 1, 4, 1, 40, {}, true);
  Own(1, 2, 1, 2, 30, {}, true);  // hot gas: placed after the electric ones
  // A generic circuit writes the entries of its global schedule.
  Db_raw_put(rfct_num_of_circuits, 3, 1);
  Db_raw_put(rfct_type, 6, 1, 3);
  Db_raw_put(rfct_defr_auto_sched_on_circ, 1, 1, 3);
  Db_raw_put(rfgn_addr, 9, 1, 3, 1);
  Db_raw_put(octl_gsp_defrost, 4, 9);
  Db_raw_put(gsp_usage, 4, 4);
  Db_raw_put(gsp_sched_num, 3, 4);
  EXPECT_EQ(Stagger(0), 0);
  EXPECT_EQ(Starts(1, 1, 1), (std::vector<int>{0}));
  EXPECT_EQ(Starts(1, 2, 2), (std::vector<int>{40, 1240}));
  // 15 minutes three times a day from 01:10 (40 + 30 minutes).
  EXPECT_EQ(Db_getval(gsp_sched_ontime, 4, 1), 110);
  EXPECT_EQ(Db_getval(gsp_sched_ontime, 4, 2), 910);
  EXPECT_EQ(Db_getval(gsp_sched_ontime, 4, 3), 1710);
  int32_t type, count, duration = -1, pnum = -1;
  Get_defrost_plan(0, 2, &type, &count, &duration, &pnum);
  EXPECT_EQ(type, 2);
  EXPECT_EQ(count, 3);
  EXPECT_EQ(duration, 15);
  EXPECT_EQ(pnum, gsp_sched_ontime);
  Db_raw_put(gsp_usage, 1, 4);  // no defrost schedule: no plan, outputs kept
  Get_defrost_plan(0, 2, &type, &count, &duration, &pnum);
  EXPECT_EQ(count, 0);
  EXPECT_EQ(duration, 15);
}

TEST_F(DefrostPlanTest, AnUnplaceableCircuitKeepsItsTimes) {
  Db_raw_put(rfct_defr_auto_sched_enable, 1, 1);
  Own(1, 1, 4, 12, 120, {0, 200, 400, 600, 800, 1000, 1200, 1400, 1600, 1800, 2000, 2200});
  Own(1, 2, 4, 1, 30, {}, true);
  messages.clear();
  EXPECT_EQ(Stagger(0), 2);
  EXPECT_EQ(Starts(1, 2, 1), (std::vector<int>{UNTOUCHED}));
  ASSERT_GE(messages.size(), 2u);
  EXPECT_EQ(messages[0], 3673);  // "Failed to auto-configure circuit(s)"
}
