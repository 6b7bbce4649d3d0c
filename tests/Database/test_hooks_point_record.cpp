// Point-record hooks: node names, history arrival, switching statistics.
#include "Database/hooks.h"
#include "runtime_fixture.h"

using PointRecordTest = RuntimeTest;

TEST_F(PointRecordTest, LineOneOfADescriptionNamesTheNode) {
  ASSERT_EQ(Db_puts("Line two", octl_description, 5, 2), DB_AOK);
  char name[32] = {};
  Db_geta(name, octl_name, IDX_BPINDEX, 5);
  EXPECT_STREQ(name, "");
  ASSERT_EQ(Db_puts("Deli coil", octl_description, 5, 1), DB_AOK);
  Db_geta(name, octl_name, IDX_BPINDEX, 5);
  EXPECT_STREQ(name, "Deli coil");
  ASSERT_EQ(Db_putval(1, octl_hist_gas_temp, IDX_BPINDEX, 5), DB_AOK);
  EXPECT_EQ(Db_getval(octl_hist_data_received, IDX_BPINDEX, 5), 1);
}

TEST_F(PointRecordTest, RelaysOnNodesAreMarkedAndSwitchesCounted) {
  Set_code(1, 3, 32000 + 1000 * 9 + 200 * 0 + 7);  // relay on node 7, module 10
  Set_code(1, 4, 1000 * 9 + 100 * 3 + 7);          // relay on node 7, module 3
  Db_rebuild_io_tables();
  Db_raw_put(syst_current_time, 1234);
  Db_raw_put(syst_current_tot_sec, 99);
  ASSERT_EQ(Db_putval(1, digi_current_value, IDX_BPINDEX, 4), DB_AOK);
  EXPECT_EQ(Db_getval(dbsy_dev_mod_pending, 7, 3), 1);
  EXPECT_EQ(Db_getval(digi_stat_last_on_time, IDX_BPINDEX, 4), 1234);
  EXPECT_EQ(Db_getval(digi_last_change, IDX_BPINDEX, 4), 99);
  unit_type = JX;  // counted in either role
  ASSERT_EQ(Db_putval(0, digi_current_value, IDX_BPINDEX, 4), DB_AOK);
  unit_type = QX;
  EXPECT_EQ(Db_getval(digi_stat_cyc_today, IDX_BPINDEX, 4), 1);
  EXPECT_EQ(Db_getval(digi_stat_last_off_time, IDX_BPINDEX, 4), 1234);
  stepParmChngd = 0;
  ASSERT_EQ(Db_putval(30, anlg_step_rate, IDX_BPINDEX, 2), DB_AOK);
  EXPECT_EQ(stepParmChngd, 1);
}
