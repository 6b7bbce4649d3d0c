// Version migrations: a stream written by an older program, loaded whole,
// gives its values the meaning they have in this program.
#include "Database/image/db_migrate.h"
#include "image_fixture.h"
#include "stream_fixture.h"

namespace {

class MigrateTest : public ImageTest {
 protected:
  static void Vtype(int32_t point, int32_t v) {
    ASSERT_EQ(Db_putval(v, anlg_value_type, IDX_BPINDEX, point), DB_AOK);
  }
  static int32_t Vtype(int32_t point) { return Db_getval(anlg_value_type, IDX_BPINDEX, point); }
  // The migrations of a whole load of a stream of that version.
  static void Migrate_as(int32_t version) {
    static db_stream s;
    s.object = nullptr;
    s.load_mode = LOAD_ALL;
    s.version = version;
    Db_migrate_after_load(&s);
    EXPECT_EQ(db_migrate_state.loaded_db_version, version);
  }
  // Saves the database as a program of version v would have, and loads it.
  static void Reload_as(int32_t version) {
    int rc = 0;
    bytes s = Save_stream(SAVE_ALL, nullptr, 1000, &rc);
    ASSERT_EQ(rc, 1);
    const uint32_t code = 300000u + static_cast<uint32_t>(version);
    for (int i = 0; i < 4; ++i) s[4 + i] = static_cast<uint8_t>(code >> (24 - 8 * i));
    ASSERT_EQ(Load_stream(s, LOAD_ALL), 1);
    EXPECT_EQ(db_migrate_state.loaded_db_version, version);
  }
};

TEST_F(MigrateTest, ValuesFollowTheLoadedVersion) {
  struct case_row {
    int32_t version;
    int32_t zone1, zone2;              // lite_cntl_mthd 4, photo type 2 and 0
    int32_t vt6, vt36, vt64;           // analog value types 6, 36, 64
    int32_t enable, level, def_level;  // acfg_enable, almb_dirty_filter, alma_def_exceed: 3
  };
  const case_row cases[] = {
      {1999, 4, 4, 15, 8, 64, 4, 4, 4},  // the first table; 2000..2009 rows do not run
      {2009, 1, 1, 1, 49, 64, 4, 4, 4},  // 36 gives 43, then the shifts of 2034 .. 2100
      {2029, 4, 4, 1, 15, 64, 4, 4, 4}, {2079, 4, 4, 6, 36, 64, 4, 4, 4},
      {2080, 4, 4, 6, 36, 64, 3, 3, 3}, {2101, 4, 4, 6, 36, 64, 3, 3, 3},
  };
  for (const case_row& c : cases) {
    SCOPED_TRACE(c.version);
    ASSERT_EQ(Db_putval(30, lite_num_of_zones), DB_AOK);
    // Photocells first: a zone's first photocell sets its method.
    ASSERT_EQ(Db_putval(2, lite_photo_type, 1), DB_AOK);
    ASSERT_EQ(Db_putval(0, lite_photo_type, 2), DB_AOK);
    for (int z : {1, 2}) ASSERT_EQ(Db_putval(4, lite_cntl_mthd, z), DB_AOK);
    Vtype(1, 6);
    Vtype(2, 36);
    Vtype(3, 64);
    ASSERT_EQ(Db_putval(3, acfg_enable, 1), DB_AOK);
    ASSERT_EQ(Db_putval(3, almb_dirty_filter, 1), DB_AOK);
    ASSERT_EQ(Db_putval(3, alma_def_exceed, 1), DB_AOK);
    Migrate_as(c.version);
    EXPECT_EQ(Db_getval(lite_cntl_mthd, 1), c.zone1);
    EXPECT_EQ(Db_getval(lite_cntl_mthd, 2), c.zone2);
    EXPECT_EQ(Vtype(1), c.vt6);
    EXPECT_EQ(Vtype(2), c.vt36);
    EXPECT_EQ(Vtype(3), c.vt64);
    EXPECT_EQ(Db_getval(acfg_enable, 1), c.enable);
    EXPECT_EQ(Db_getval(almb_dirty_filter, 1), c.level);
    EXPECT_EQ(Db_getval(alma_def_exceed, 1), c.def_level);
  }
}

TEST_F(MigrateTest, AStreamOf2009MovesLightingMethods) {
  ASSERT_EQ(Db_putval(30, lite_num_of_zones), DB_AOK);
  ASSERT_EQ(Db_putval(2, lite_photo_type, 1), DB_AOK);
  for (int z : {1, 2, 3}) ASSERT_EQ(Db_putval(4, lite_cntl_mthd, z), DB_AOK);
  ASSERT_EQ(Db_putval(5, lite_cntl_mthd, 3), DB_AOK);
  Reload_as(2009);
  EXPECT_EQ(Db_getval(lite_cntl_mthd, 1), 1);
  EXPECT_EQ(Db_getval(lite_cntl_mthd, 2), 1);
  EXPECT_EQ(Db_getval(lite_cntl_mthd, 3), 2);
  // The same stream as this program writes it: nothing moves.
  for (int z : {1, 2}) ASSERT_EQ(Db_putval(4, lite_cntl_mthd, z), DB_AOK);
  Reload_as(2101);
  EXPECT_EQ(Db_getval(lite_cntl_mthd, 1), 4);
  EXPECT_EQ(Db_getval(lite_cntl_mthd, 3), 2);
}

TEST_F(MigrateTest, LaterShiftsOfAnalogValueTypes) {
  // 2081: only the 2082 and 2100 shifts run; 46..55 up one, then 47..56 up two.
  for (int32_t t : {45, 46, 55, 57}) Vtype(t, t);
  Migrate_as(2081);
  EXPECT_EQ(Vtype(45), 45);
  EXPECT_EQ(Vtype(46), 49);
  EXPECT_EQ(Vtype(55), 56 + 2);
  EXPECT_EQ(Vtype(57), 57);
}

TEST_F(MigrateTest, RoutesAndAlarmActionsOf2079) {
  const uint8_t route[9] = {1, 0, 3, 0, 0, 0, 0, 0, 5};
  ASSERT_EQ(Db_puta(route, acfg_route_rack_pre2080), DB_AOK);
  ASSERT_EQ(Db_putval(1, acfg_oab_retrip_enable_pre2080), DB_AOK);
  ASSERT_EQ(Db_putval(20, acfg_oab_retrip_count_pre2080), DB_AOK);
  ASSERT_EQ(Db_putval(2, acfg_oab_retrip_unit_pre2080), DB_AOK);
  // Rows of types of classes 17 (37, the discharge pressure), 11 (51, an air
  // handler's fan) and 0 (type 0, a case controller's).
  ASSERT_EQ(Db_putval(37, acfg_lookup, 1), DB_AOK);
  ASSERT_EQ(Db_putval(51, acfg_lookup, 2), DB_AOK);
  ASSERT_EQ(Db_putval(0, acfg_lookup, 3), DB_AOK);
  Migrate_as(2079);
  // Class 2 (the rack route): bytes 1 and 3 select actions 14 and 16, byte 8 action 5.
  EXPECT_EQ(Db_getval(acfg_action_sel, 14, 2), 1);
  EXPECT_EQ(Db_getval(acfg_action_sel, 16, 2), 1);
  EXPECT_EQ(Db_getval(acfg_action_sel, 5, 2), 1);
  EXPECT_EQ(Db_getval(acfg_action_sel, 15, 2), 0);
  EXPECT_EQ(Db_getval(acfg_action_sel, 14, 1), 0);
  EXPECT_EQ(Db_getval(acfg_action_stop, 1), 4);
  EXPECT_EQ(Db_getval(acfg_action_repeat_dly), 998);
  // Each row's action is its type's class's.
  EXPECT_EQ(Db_getval(acfg_action, 1), 2);
  EXPECT_EQ(Db_getval(acfg_action, 2), 5);
  EXPECT_EQ(Db_getval(acfg_action, 3), 4);
}

}  // namespace
