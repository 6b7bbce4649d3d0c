// Pattern tables built from the compressor configuration in the database.
#include "refr_env.h"

#include "Database/engine/index_codes.h"
#include "control/refr/comp_patterns.h"
#include "control/refr/refr_state.h"

namespace {

// Writes a compressor configuration, has the pattern tables built from it and reads them back. A
// pattern is a bit mask with one bit for each compressor, followed by the bits of its unloaders,
// and the generated table runs from all off upwards by capacity. Start() builds only when
// refr_rebuild_patterns requests it, while Build_patterns() is called directly and needs no
// request. The later tests check that a failed build leaves the earlier table in place, and how
// the lookups step through it.
class PatternsDb : public RefrTest {
 protected:
  // Unloader percentages are stored from index 1. Without unloaders the count is 0 and the
  // compressor is a single step.
  void Compressor(int g, int c, float btus, std::vector<int> unloaders = {}, int inverter = 0) {
    Db_putfval(btus, rfcp_btus, g, c);
    Db_putval(static_cast<int>(unloaders.size()), rfcp_num_of_unld, g, c);
    for (size_t u = 0; u < unloaders.size(); u++)
      Db_putval(unloaders[u], rfcp_unld_pct, g, c, static_cast<int>(u + 1));
    Db_putval(inverter, rfcp_inv_cntl_type, g, c);
  }
  static std::vector<int> Patterns(int g, int32_t set = refr_rack_pattern1,
                                   int32_t max = rfcp_max_pattern) {
    std::vector<int> v;
    int n = Db_getval(max, g);
    for (int p = 1; p <= n; p++) v.push_back(Db_getval(set, g, p));
    return v;
  }
  static std::vector<float> Capacities(int g, int n) {
    std::vector<float> v;
    for (int p = 1; p <= n; p++) v.push_back(Db_getfval(rfsg_step_capacity, g, p));
    return v;
  }
};

TEST_F(PatternsDb, FirstStartBuildsTheTables) {
  Db_putval(2, rfcp_num_of_comp, 2);
  Compressor(2, 1, 20.0f);
  Compressor(2, 2, 30.0f, {50});
  Db_putval(3, rfcp_num_of_comp, 4);
  for (int c = 1; c <= 3; c++) Compressor(4, c, 20.0f);
  Db_putval(100, refr_rebuild_patterns);

  Start();
  EXPECT_EQ(refr_state.init_message_count, 1);
  EXPECT_EQ(Db_getval(refr_rebuild_patterns), 0xFF);

  // Bit 0 is compressor 1 (20), bit 1 compressor 2 and bit 2 its unloader, 15 each as 50 % of 30.
  // The unloader never runs without its compressor, so 0b100 and 0b101 are absent and six patterns
  // remain.
  EXPECT_EQ(Patterns(2), (std::vector<int>{0, 0b010, 0b001, 0b110, 0b011, 0b111}));
  EXPECT_EQ(Capacities(2, 6), (std::vector<float>{0, 15, 20, 30, 35, 50}));
  EXPECT_FLOAT_EQ(Db_getfval(rfsg_total_capacity, 2), 50.0f);
  EXPECT_FLOAT_EQ(Db_getfval(rfsg_point_capacity, 2, 1), 20.0f);
  EXPECT_FLOAT_EQ(Db_getfval(rfsg_point_capacity, 2, 2), 15.0f);
  EXPECT_FLOAT_EQ(Db_getfval(rfsg_point_capacity, 2, 3), 15.0f);

  // Combinations of equal capacity appear once: three compressors of 20 give 0, 20, 40 and 60.
  EXPECT_EQ(Patterns(4), (std::vector<int>{0, 1, 3, 7}));

  // A later start does not rebuild: the request was consumed.
  Db_putval(4, rfcp_max_pattern, 2);
  refr_state.init_message_count = 0;
  Start();
  // A rebuild would have put the 6 back.
  EXPECT_EQ(Db_getval(rfcp_max_pattern, 2), 4);
}

TEST_F(PatternsDb, ManualTableStopsAtTheFirstZero) {
  Db_putval(2, rfcp_num_of_comp, 1);
  Db_putval(1, refr_manual_patterns, 1);
  Db_putval(10, rfcp_max_pattern2, 1);
  for (int i = 1; i <= 10; i++) {
    // Entry 1 is the all-off step, so its 0 does not end the table. The 0 at entry 6 does, which
    // cuts the maximum from 10 to 5 and drops entries 7 to 10.
    Db_putval(i == 1 ? 0 : i == 6 ? 0 : i, refr_rack_pattern2, 1, i);
    Db_putfval(i * 10.0f, rfsg_step_capacity2, 1, i);
  }
  Db_putval(77, refr_rack_pattern1, 1, 40);  // old contents are cleared
  Db_putval(100, refr_rebuild_patterns);
  Start();
  EXPECT_EQ(Db_getval(rfcp_max_pattern, 1), 5);
  EXPECT_EQ(Db_getval(rfcp_max_pattern2, 1), 5);
  EXPECT_EQ(Patterns(1), (std::vector<int>{0, 2, 3, 4, 5}));
  EXPECT_EQ(Capacities(1, 5), (std::vector<float>{10, 20, 30, 40, 50}));
  EXPECT_EQ(Db_getval(refr_rack_pattern1, 1, 40), 0);
  EXPECT_EQ(Db_getval(refr_rack_pattern1, 1, 6), 0);
}

TEST_F(PatternsDb, InverterGroupGetsBothSetsAndSpeeds) {
  Db_putval(1, rfcp_num_of_comp, 3);
  Compressor(3, 1, 20.0f, {}, 1);
  Db_putfval(40.0f, rfcp_sctn_min_speed, 3);
  Db_putfval(100.0f, rfcp_sctn_max_speed, 3);
  Db_putval(100, refr_rebuild_patterns);
  Start();
  EXPECT_EQ(Patterns(3), (std::vector<int>{0, 1}));
  // Step 1 gets the minimum speed for starting up and the maximum for starting down; the last step
  // has 0 for starting down.
  EXPECT_FLOAT_EQ(Db_getfval(rfcp_inv_startup_speed, 3, 1), 40.0f);
  EXPECT_FLOAT_EQ(Db_getfval(rfcp_inv_downstart_speed, 3, 1), 100.0f);
  EXPECT_FLOAT_EQ(Db_getfval(rfcp_inv_startup_speed, 3, 2), 40.0f);
  EXPECT_FLOAT_EQ(Db_getfval(rfcp_inv_downstart_speed, 3, 2), 0.0f);
  // The alternate set (without the inverter rules) is written too, and the
  // step capacities are those of the set written last.
  EXPECT_EQ(Patterns(3, refr_rack_alt_pattern1, refr_rack_alt_pattern1_max),
            (std::vector<int>{0, 1}));
  EXPECT_FLOAT_EQ(Db_getfval(rfsg_step_capacity, 3, 2), 20.0f);
}

TEST_F(PatternsDb, TooManyStepsKeepThePreviousTables) {
  Db_putval(2, rfcp_num_of_comp, 1);
  Compressor(1, 1, 20.0f);
  Compressor(1, 2, 30.0f, {50});
  Db_putval(100, refr_rebuild_patterns);
  Start();
  ASSERT_EQ(Patterns(1).size(), 6u);
  // Empties the log, so that the line count at the end covers the second build only.
  Log_capture_take();

  // Nine compressors with one unloader each: 18 steps.
  Db_putval(9, rfcp_num_of_comp, 1);
  for (int c = 1; c <= 9; c++) Compressor(1, c, 25.0f, {50});
  Build_patterns();
  EXPECT_EQ(Patterns(1), (std::vector<int>{0, 0b010, 0b001, 0b110, 0b011, 0b111}));
  std::string log = Log_capture_take();
  EXPECT_NE(log.find("Suction group 1: 18 capacity steps"), std::string::npos) << log;
  EXPECT_EQ(std::count(log.begin(), log.end(), '\n'), 1) << log;
}

TEST_F(PatternsDb, HeapShortageKeepsTheSetAndSaysSo) {
  Db_putval(2, rfcp_num_of_comp, 1);
  Compressor(1, 1, 20.0f);
  Compressor(1, 2, 30.0f, {50});
  Build_patterns();
  ASSERT_EQ(Db_getval(rfcp_max_pattern, 1), 6);
  Log_capture_take();

  // Without the unloader a successful build would give four patterns (0, 20, 30, 50), so a maximum
  // still at 6 shows that the old set was kept.
  Compressor(1, 2, 30.0f);
  Patterns_fail_alloc(0);
  Build_patterns();
  EXPECT_EQ(Db_getval(rfcp_max_pattern, 1), 6);
  std::string log = Log_capture_take();
  EXPECT_NE(log.find("ERROR in Generate_pattern(): combination_begin=malloc(28)\n"),
            std::string::npos)
      << log;
  char text[64] = {};
  // The message table holds the same text as the log, but without the function name.
  Db_gets(text, rese_message, 1);
  EXPECT_STREQ(text, "combination_begin=malloc(28)");
}

TEST_F(PatternsDb, Lookups) {
  Db_putval(2, rfcp_num_of_comp, 1);
  Compressor(1, 1, 20.0f);
  Compressor(1, 2, 30.0f, {50});
  Build_patterns();
  // The lookups take no group argument and work on the current group, so it must be set first.
  Set_current_group(1);
  alternate_pattern[1] = 0;
  EXPECT_EQ(Max_pattern(), 6);
  Db_putval(4, refr_rack_pattern1_index, 1);
  // Index 4 of the table above. The steps below count from here: 4 + 1 is entry 5, 4 + 5 is held
  // at 6, and 4 - 2 is entry 2.
  EXPECT_EQ(Current_pattern(), 0b110);
  EXPECT_EQ(Next_pattern(1), 0b011);
  EXPECT_EQ(Next_pattern(5), 0b111);  // limited to the last pattern
  EXPECT_EQ(Previous_pattern(2), 0b010);
  EXPECT_EQ(Previous_pattern(9), 0);  // raised to pattern 1 (all off)
  // The bit is chosen through these globals; unloader 0 means the compressor itself.
  compressor = 2;
  unloader = 1;
  EXPECT_EQ(Current_pattern_bit(0), 1);  // bit 2 of 0b110
  unloader = 0;
  EXPECT_EQ(Current_pattern_bit(0), 1);  // bit 1
  compressor = 1;
  EXPECT_EQ(Current_pattern_bit(0), 0);        // bit 0
  Db_raw_put(refr_rack_pattern1_index, 0, 1);  // outside 1..80
  // An index outside the table reads as all off.
  EXPECT_EQ(Current_pattern(), 0);
}

}  // namespace
