// 01-0222, one case of a circuit of the unit's own outputs: the enter function
// takes the case from the evaporator row chosen on the list, and shows the
// termination input instead of the sensor when the circuit ends defrost on
// on/off inputs, and the end of the circuit's last defrost while it has one.
#include <string>

#include "Database/dimkinds.h"
#include "Mmi/core/screen_state.h"
#include "Mmi/edit/edit_state.h"
#include "tests/Mmi/mmi_env.h"

namespace {

class CaseStatus : public MmiTest {
 protected:
  void SetUp() override {
    MmiTest::SetUp();
    Db_raw_put(refr_rack_exists, 1, 1);
    Db_raw_put(refr_num_of_racks, 1);
    Db_raw_put(refr_num_of_sctn_grps_per_rack, 1, 1);
    Db_raw_put(refr_sctn_grp_index, 1, 1, 1);
    Db_raw_put(rfct_num_of_circuits, 1, 1);
    Db_raw_put(rfct_type, 0, 1, 1);
    Db_raw_put(rfct_num_of_sensors_per_circ, 2, 1, 1);
    Db_raw_put(rfct_defr_type, 1, 1, 1);
    for (int32_t& d : edit_state.cur_dim) d = 1;
    const char* names[] = {"Dairy 1", "Dairy 2"};
    for (int k = 1; k <= 2; k++) {
      Point(2, rfct_case_temp, 10 + k, 300 + k, k);
      Db_puts(names[k - 1], anlg_name, IDX_BPINDEX, 10 + k);
      Point(2, rfct_anlg_defr_term, 20 + k, 500 + k, k);
      Point(0, rfct_digi_defr_term, 30 + k, k - 1, k);
    }
  }
  template <typename... I>
  static void Point(int type, int32_t map, int bp, int32_t value, I... ix) {
    Db_raw_put(bptype_defs[type].pnum[0], 1, bp);
    Db_raw_put(map, bp, 1, 1, ix...);
    Db_raw_put(type == 2 ? anlg_current_value : digi_current_value, value, bp);
  }
  // The list is built, then its second row (case 2) is chosen.
  static void Case2() {
    Go(10201);
    screen_state.lists.current_evaporator = 2;
    edit_state.cur_dim[DK_CA] = 1;
    Go(10222);
  }
};

TEST_F(CaseStatus, TheChosenRowGivesTheCase) {
  Db_raw_put(rfct_defr_term_type, 0, 1, 1);
  Db_raw_put(anlg_value_type, 1, 12);  // case 2's sensor: a temperature
  Case2();
  EXPECT_EQ(edit_state.cur_dim[DK_CA], 2);
  EXPECT_NE(Row(2).find("Dairy 2"), std::string::npos) << Row(2);
  EXPECT_NE(Row(5).find("30.2"), std::string::npos) << Row(5);
  EXPECT_NE(Row(5).find("°F"), std::string::npos) << Row(5);
  EXPECT_NE(Row(7).find("50.2"), std::string::npos) << Row(7);
}

TEST_F(CaseStatus, OnOffTerminationShowsTheInput) {
  Db_raw_put(rfct_defr_term_type, 2, 1, 1);
  Case2();
  EXPECT_NE(Row(7).find("Def Term"), std::string::npos) << Row(7);
  EXPECT_EQ(Row(7).find("50.2"), std::string::npos) << Row(7);
  int digital = 0;
  for (int i = 0; i < Num_v_flds(); i++) {
    const v_fld& f = edit_state.v_flds[i];
    EXPECT_NE(f.bnum, rfct_anlg_defr_term) << i;
    if (f.bnum == rfct_digi_defr_term && f.pnum == digi_current_value) digital++;
  }
  EXPECT_EQ(digital, 1);
}

// 1765978200 is 2025-12-17 13:30 UTC.
TEST_F(CaseStatus, TheLastDefrostEndShowsWhileTheCircuitDefrosts) {
  Db_raw_put(rfct_defr_time_completed, 1765978200, 1, 1);
  for (const int type : {1, 0}) {
    Db_raw_put(rfct_defr_type, type, 1, 1);
    Case2();
    EXPECT_EQ(Row(11).find("Last defrost") != std::string::npos, type != 0) << Row(11);
    EXPECT_EQ(Row(11).find("12/17/25") != std::string::npos, type != 0) << Row(11);
  }
}

}  // namespace
