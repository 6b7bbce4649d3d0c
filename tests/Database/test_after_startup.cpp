// The post-start fix-ups, the re-initialisation by name prefix with its text
// command, and the rebuilds after a load.
#include <vector>

#include "Database/image/db_after_startup.h"
#include "Database/image/db_migrate.h"
#include "Database/image/db_stream.h"
#include "Database/image/initialisers.h"
#include "runtime_fixture.h"

// The formula conversion's once-per-run mark and db_migrate_state live outside the database image,
// so clearing the database does not reset them. Both are put back before and after each test;
// otherwise one test's conversion would stop the next one's.
class AfterStartupTest : public RuntimeTest {
 protected:
  void SetUp() override {
    RuntimeTest::SetUp();
    Cal_convert_reset();
    db_migrate_state.loaded_db_version = DB_VERSION;
  }
  void TearDown() override {
    Cal_convert_reset();
    db_migrate_state.loaded_db_version = DB_VERSION;
    db_migrate_state.db_migrated = 0;
    RuntimeTest::TearDown();
  }
  // Change count of a parameter. quik_prc is indexed from 1 while dictionary rows count from 0,
  // hence the + 1.
  static int32_t Stamp(int32_t pnum) { return Db_raw_get(quik_prc, Db_pidx(pnum) + 1); }
  // The line code is byte 0 of the record, where Set_line stores it.
  static int Code(int32_t p, int32_t line) { return Bytes(cal_formula_line, p, line)[0]; }
};

// Each case ties a calculated point to a board point and checks what the sync leaves there.
// Digital values become 0 or 1, so 5 gives 1. Analog values get the calibration added: 100 + 15 =
// 115, while 32760 + 100 = 32860 is held at 32767. A non-zero override status keeps the earlier
// value, as with point 5, which stays at 33.
TEST_F(AfterStartupTest, CalculatedPointsReachTheirBoardPoints) {
  const struct {
    int32_t p;
    int units;   // 2 digital, 5 analog
    int32_t bp;  // its board point
    int32_t value;
    int override_status;
    int32_t calibration;
    int32_t before;
    int32_t after;
  } cases[] = {
      {1, 2, 4, 5, 0, 0, 0, 1},      {2, 2, 5, 5, 2, 0, 0, 0},  // overridden: kept
      {3, 2, 6, 0, 0, 0, 1, 0},      {4, 5, 7, 100, 0, 15, 0, 115},
      {5, 5, 8, 100, 5, 15, 33, 33}, {6, 5, 9, 32760, 0, 100, 0, 32767},  // kept within 16 bits
  };
  for (const auto& c : cases) {
    ASSERT_EQ(Db_putval(c.units, cal_formula_units, c.p), DB_AOK);
    ASSERT_EQ(Db_putval(c.value, cal_point_value, c.p), DB_AOK);
    const bool digital = c.units == 2;
    // The address code 65000 + p names calculated point p as the source of the board point; type 0
    // is used for digital points and 2 for analog ones.
    Set_code(digital ? 0 : 2, c.bp, 65000 + c.p);
    Db_raw_put(digital ? digi_override_status : anlg_override_status, c.override_status, c.bp);
    Db_raw_put(digital ? digi_current_value : anlg_current_value, c.before, c.bp);
    if (!digital) Db_raw_put(anlg_calibration, c.calibration, c.bp);
  }
  // The codes above were stored directly, so the tables are rebuilt from them before the values
  // are synchronised.
  Db_rebuild_io_tables();
  Cal_sync_bp_values();
  for (const auto& c : cases)
    EXPECT_EQ(Db_raw_get(c.units == 2 ? digi_current_value : anlg_current_value, c.bp), c.after)
        << "point " << c.p;
}

// With the legacy setting on, gateways are taken off the node count: 10 - 3 = 7, and 2 - 5 ends at
// 0 rather than below it. With it off, the count stays 10.
TEST_F(AfterStartupTest, NodeCountAlarmRelaysAndAlarmFlags) {
  const struct {
    int32_t nodes, gateways, legacy, expected;
  } cases[] = {{10, 3, 1, 7}, {10, 3, 0, 10}, {2, 5, 1, 0}};
  for (const auto& c : cases) {
    ASSERT_EQ(Db_putval(c.nodes, ndb_no_nodes), DB_AOK);
    ASSERT_EQ(Db_putval(c.gateways, ecio_total_gateways), DB_AOK);
    ASSERT_EQ(Db_putval(c.legacy, bxio_legacy_iotype), DB_AOK);
    Db_after_startup();
    EXPECT_EQ(Db_getval(syst_no_nodes), c.expected) << c.nodes << " " << c.gateways;
  }
  // Relay 3 was on and drives relay output 8; relay 4 was off.
  Set_code(1, 8, 200 + 100 * 1 + 2);
  // Only the saved state of relay 3 is set, not its live one, so the 1 expected below must have
  // been restored from the saved state. It must also reach board point 8 through glob_alarm_relay.
  ASSERT_EQ(Db_putval(1, acfg_action_comp_state_save, 3), DB_AOK);
  ASSERT_EQ(Db_putval(8, glob_alarm_relay, 3), DB_AOK);
  Db_raw_put(acfg_action_comp_state, 1, 4);  // on, but its saved state says off
  ASSERT_EQ(Db_putval(1, alog_unit_has_alarm, 2, 3), DB_AOK);
  Db_after_startup();
  EXPECT_EQ(Db_getval(acfg_action_comp_state, 3), 1);
  EXPECT_EQ(Db_getval(acfg_action_comp_state, 4), 0);
  EXPECT_EQ(Db_getval(digi_current_value, IDX_BPINDEX, 8), 1);
  EXPECT_EQ(Db_getval(alog_unit_has_alarm, 2, 3), 0);
}

// From formula version 2, codes 94 and 98 move up by 7 to 101 and 105, while 93, 107 and 140 keep
// their values. The version then reads 4.
TEST_F(AfterStartupTest, OlderFormulasAreConvertedOncePerRun) {
  ASSERT_EQ(Db_putval(2, cal_formula_units, 1), DB_AOK);
  ASSERT_EQ(Db_putval(2, cal_formula_version), DB_AOK);
  const int before[] = {94, 98, 99, 93, 107, 140};
  const int after[] = {101, 105, 0, 93, 107, 140};  // 99 is no line code: the check blanks it
  for (int i = 0; i < 6; ++i) Set_line(1, i + 1, before[i]);
  Set_line(2, 1, 94);  // not configured: left alone
  // Read only after the lines are stored, because Set_line counts a change itself; a later rise
  // can then come only from the start-up.
  const int32_t stamp = Stamp(cal_formula_line);
  Db_after_startup();
  for (int i = 0; i < 6; ++i) EXPECT_EQ(Code(1, i + 1), after[i]) << i;
  EXPECT_EQ(Code(2, 1), 94);
  EXPECT_EQ(Db_getval(cal_formula_version), 4);
  EXPECT_GT(Stamp(cal_formula_line), stamp);
  // Once per run: an older version met again converts nothing.
  ASSERT_EQ(Db_putval(2, cal_formula_version), DB_AOK);
  Set_line(1, 1, 94);
  // Cal_convert_reset is deliberately not called before this, so the mark left by the first
  // conversion still holds: code and version both stay as stored.
  Cal_convert_formulas();
  EXPECT_EQ(Code(1, 1), 94);
  EXPECT_EQ(Db_getval(cal_formula_version), 2);
}

// Formula version 3 leaves 94 alone, unlike version 2. With a loaded database version of 2049, 107
// becomes 108 and 108 becomes 109, while 109 stays. Each line is converted from its old code once,
// so 107 does not run on to 109.
TEST_F(AfterStartupTest, DeltaCodesOfDatabasesBefore2050) {
  ASSERT_EQ(Db_putval(5, cal_formula_units, 1), DB_AOK);
  ASSERT_EQ(Db_putval(3, cal_formula_version), DB_AOK);
  db_migrate_state.loaded_db_version = 2049;
  const int before[] = {94, 106, 107, 108, 109};
  const int after[] = {94, 0, 108, 109, 109};  // 106 is no line code
  for (int i = 0; i < 5; ++i) Set_line(1, i + 1, before[i]);
  Cal_convert_formulas();
  for (int i = 0; i < 5; ++i) EXPECT_EQ(Code(1, i + 1), after[i]) << i;
  // A current formula version converts nothing and leaves the next older
  // database its conversion.
  Cal_convert_reset();
  Set_line(1, 1, 107);
  // The reset allows another conversion and the loaded version is still 2049, so 107 stays only
  // because the first conversion has already moved the stored formula version on.
  Cal_convert_formulas();
  EXPECT_EQ(Code(1, 1), 107);
}

namespace {

// Shared with the fakes below, which are plain functions because hist_link holds function
// pointers. They outlast a test, so the test using them clears them first.
std::vector<int> created, deleted;
int startups = 0;

void Fake_startup() { ++startups; }
// A result of 0 is a refusal and is not recorded in created; the caller is then expected to delete
// the point, as case 12 checks.
int Fake_create(int32_t pnum, int, int, const uint8_t*, int ldp) {
  if (pnum == syst_no_nodes) return 0;  // the history refuses this one
  created.push_back(ldp);
  return 1;
}
void Fake_delete(int ldp) { deleted.push_back(ldp); }

}  // namespace

// A logged point is kept only if its parameter still fits the stored node type and first argument.
// Cases 8 and 9 differ only in node type, 13 against 12, and only the first survives. Each point
// must end up either created or deleted.
TEST_F(AfterStartupTest, LoggedPointsAreRecreatedWhenTheyStillFit) {
  const struct {
    int32_t ldp, create_time, pnum;
    int node_type, arg1;
    bool kept;
  } cases[] = {
      {1, 1000, digi_current_value, 0, 0, true},
      {2, 1000, anlg_current_value, 0, 0, false},
      {3, 1000, anlg_current_value, 3, 0, true},
      {4, 1000, octl_rtc_current_value, 5, 0, false},
      {5, 1000, octl_rtc_current_value2, 5, 1, true},
      {6, 1000, octl_dm_current_value, 11, 2, true},
      {7, 1000, hvac_ct_nvotemps, 12, 1, true},
      {8, 1000, octl_dc_status, 13, 1, true},
      {9, 1000, octl_dc_status, 12, 1, false},
      {10, 1000, refr_refrigerant, 255, 0, true},
      {11, 1000, refr_refrigerant, 200, 0, false},
      {12, 1000, syst_no_nodes, 4, 0, false},  // refused by the history
  };
  for (const auto& c : cases) {
    ASSERT_EQ(Db_putval(c.create_time, hist_ldp_create_time, c.ldp), DB_AOK);
    ASSERT_EQ(Db_putval(c.pnum, hist_ldp_param_num, c.ldp), DB_AOK);
    ASSERT_EQ(Db_putval(c.node_type, hist_ldp_node_type, c.ldp), DB_AOK);
    // Only the first argument varies between cases; 7 and 9 are the same filler throughout.
    const uint8_t args[3] = {static_cast<uint8_t>(c.arg1), 7, 9};
    ASSERT_EQ(Db_puta(args, hist_ldp_param_args, c.ldp), DB_AOK);
  }
  created.clear();
  deleted.clear();
  startups = 0;
  Hist_recreate_ldps();  // no history installed: nothing happens
  EXPECT_TRUE(created.empty() && deleted.empty());
  hist_link = {Fake_startup, Fake_create, Fake_delete, nullptr, nullptr, nullptr, nullptr, nullptr};
  Db_after_startup();
  EXPECT_EQ(startups, 1);
  std::vector<int> want_created, want_deleted;
  // The cases are in ascending point order, so comparing whole vectors also checks that the points
  // are handled in that order.
  for (const auto& c : cases) (c.kept ? want_created : want_deleted).push_back(c.ldp);
  EXPECT_EQ(created, want_created);
  EXPECT_EQ(deleted, want_deleted);
}

// The same stored times go through two start-ups. With statistics off, slot 1 keeps its 5; once
// they are on, the 77 in slot 2 moves to the last execute time and slot 1 returns to 0.
TEST_F(AfterStartupTest, TaskTimesRollOverWhenStatisticsAreOn) {
  ASSERT_EQ(Db_putval(77, info_task_execute_time, 3, 2), DB_AOK);
  ASSERT_EQ(Db_putval(5, info_task_execute_time, 3, 1), DB_AOK);
  Db_after_startup();
  EXPECT_EQ(Db_getval(info_task_execute_time, 3, 1), 5) << "statistics off: untouched";
  ASSERT_EQ(Db_putval(1, syst_bufstats_enable_pc), DB_AOK);
  Db_after_startup();
  EXPECT_EQ(Db_getval(info_task_last_execute_time, 3), 77);
  EXPECT_EQ(Db_getval(info_task_execute_time, 3, 1), 0);
}

// ---- Re-initialisation by prefix and the text command ----------------------

TEST_F(AfterStartupTest, InitPrefixKeepsTheUnitsIdentity) {
  // A row whose quik_prl stamp is non-zero after the clear is needed, as the check after the
  // re-initialisation could not otherwise tell a proper stamp from a zeroed one.
  const int32_t stamped = Db_pidx(refr_accum_large_diff);
  ASSERT_NE(Db_raw_get(quik_prl, stamped + 1), 0);
  Db_raw_put(quik_prc, 77, stamped + 1);
  ASSERT_EQ(Db_putval(123456, quik_new_db_time), DB_AOK);  // usage H
  ASSERT_EQ(Db_putval(9, quik_rl_QX), DB_AOK);
  // The result counts the parameters re-initialised. quik_new_db_time matches the prefix too but
  // is neither counted nor changed.
  EXPECT_EQ(Db_init_prefix("quik_"), 4);  // prc, prl, rl_QX, upload_info
  EXPECT_EQ(Db_raw_get(quik_prc, stamped + 1), Def(quik_prc).dflt);
  EXPECT_NE(Db_raw_get(quik_prl, stamped + 1), 0) << "stamps as their initialiser sets them";
  EXPECT_EQ(Db_getval(quik_new_db_time), 123456);
  EXPECT_EQ(Db_getval(quik_rl_QX), Def(quik_rl_QX).dflt);
}

TEST_F(AfterStartupTest, TextCommands) {
  ASSERT_EQ(Db_putval(2, refr_num_of_sctn_groups), DB_AOK);
  ASSERT_EQ(Db_putval(1, syst_dst_enable), DB_AOK);
  char text[64];
  // An empty prefix would re-initialise almost everything: refused.
  EXPECT_EQ(Db_puts("DBINIT  \t ", dbsy_simple_global_command), DB_VAL);
  // The message is available because the fixture turns log capture on; taking it also separates it
  // from later output.
  EXPECT_NE(Log_capture_take().find("no name prefix"), std::string::npos);
  EXPECT_EQ(Db_getval(refr_num_of_sctn_groups), 2);
  EXPECT_EQ(Db_puts("DBINIT refr_", dbsy_simple_global_command), DB_AOK);
  EXPECT_EQ(Db_getval(refr_num_of_sctn_groups), 0);
  EXPECT_EQ(Db_getval(syst_dst_enable), 1);
  EXPECT_EQ(Db_gets(text, dbsy_simple_global_command), DB_AOK);
  EXPECT_STREQ(text, "") << "empty at rest";
  // Blanks and tabs before the prefix are skipped, and part of a name is enough to match.
  EXPECT_EQ(Db_puts("DBINIT \t syst_dst_en", dbsy_simple_global_command), DB_AOK);
  EXPECT_EQ(Db_getval(syst_dst_enable), Def(syst_dst_enable).dflt);
  // The audit trail starts again with its login entry; a text that is no
  // command is refused.
  ASSERT_EQ(Db_putval(5, audt_next_bnum), DB_AOK);
  // The command must match exactly: one trailing blank has it refused and the entry number stays
  // 5.
  EXPECT_EQ(Db_puts("CLEARAUDITTRAIL ", dbsy_simple_global_command), DB_VAL);
  EXPECT_EQ(Db_getval(audt_next_bnum), 5);
  EXPECT_EQ(Db_puts("CLEARAUDITTRAIL", dbsy_simple_global_command), DB_AOK);
  EXPECT_EQ(Db_getval(audt_next_bnum), 2);
  EXPECT_EQ(Db_gets(text, dbsy_simple_global_command), DB_AOK);
  EXPECT_STREQ(text, "");
}

// ---- After a load -----------------------------------------------------------

TEST_F(AfterStartupTest, LoadsRebuildWhatTheImageDoesNotKeep) {
  ASSERT_EQ(Db_putval(2, refr_sctn_grp_index, 1, 2), DB_AOK);
  // Analog board point 7 is set to feed rfct_case_temp[2,5,1]. That element must hold 7 once the
  // load has rebuilt the reverse table.
  ASSERT_EQ(Db_putval(0, dbsy_anlg_si_bdpt_num, IDX_BPINDEX, 7), DB_AOK);
  ASSERT_EQ(Db_putval(rfct_case_temp, boot_anlg_pnum, 7), DB_AOK);
  for (int32_t pnum : {boot_anlg_dim1, boot_anlg_dim2, boot_anlg_dim3})
    ASSERT_EQ(Db_putval(pnum == boot_anlg_dim1   ? 2
                        : pnum == boot_anlg_dim2 ? 5
                                                 : 1,
                        pnum, 7),
              DB_AOK);
  ASSERT_EQ(Db_putval(2, cal_formula_units, 1), DB_AOK);
  ASSERT_EQ(Db_putval(1, cal_formula_version), DB_AOK);
  Set_line(1, 1, 95);
  db_stream s{};
  s.load_mode = LOAD_LOADABLE;  // a parameter list: nothing rebuilt
  s.version = 2040;
  Db_migrate_after_load(&s);
  EXPECT_EQ(Db_getval(rfct_case_temp, 2, 5, 1), 0);
  EXPECT_EQ(db_migrate_state.db_migrated, 0);
  // The same context now counts as a full local load, so the version is recorded, the tables are
  // rebuilt and the formula line goes from 95 to 102.
  s.load_mode = LOAD_LOCAL;
  Db_migrate_after_load(&s);
  EXPECT_EQ(db_migrate_state.loaded_db_version, 2040);
  EXPECT_EQ(db_migrate_state.db_migrated, 1);
  EXPECT_EQ(Db_getval(rfct_case_temp, 2, 5, 1), 7);
  EXPECT_EQ(Code(1, 1), 102);
  EXPECT_EQ(Db_getval(dbsy_anlg_si_bp_index, 1, 1), 0);
  EXPECT_EQ(Db_getval(dbsy_nclass_ntype, 1, 7), 2) << "board-point tables rebuilt";
  EXPECT_EQ(Db_getval(cal_depend_order, 1), 1);
  // A second image of the older formula version, loaded in the same run,
  // is converted by its own version too.
  ASSERT_EQ(Db_putval(1, cal_formula_version), DB_AOK);
  Set_line(1, 1, 95);
  // No reset is made by the test here, so the load itself must allow the conversion again, in
  // contrast to a repeated direct call of Cal_convert_formulas.
  Db_migrate_after_load(&s);
  EXPECT_EQ(Code(1, 1), 102);
  EXPECT_EQ(Db_getval(cal_formula_version), 4);
}
