// The list screens built from the row tables: the network-wide on/off input
// list (12 per page) and the rack's sensor adjustment list.
#include <string>

#include "Database/dimkinds.h"
#include "Mmi/core/screen_state.h"
#include "tests/Mmi/mmi_env.h"

namespace {

// Each test writes its points straight into the database, opens a screen with Go and searches the
// drawn text. The points must be stored before Go, because the list is built as the screen opens.
class ListScreens : public MmiTest {
 protected:
  void SetUp() override {
    MmiTest::SetUp();
    // Steps through consecutive parameter numbers, so every kind of point numbered between these
    // two starts out unconfigured and adds no stray rows.
    for (int32_t p = dbsy_digi_oi_bdpt_num; p <= dbsy_anlg_vo_bdpt_num; p++)
      Db_putdefault(p, IDX_BPINDEX, IDX_ALL);
  }
  static std::string Shown() {
    std::string s;
    // The line break keeps a search from matching across two rows.
    for (int r = 0; r < 24; r++) s += Row(r) + "\n";
    return s;
  }
};

TEST_F(ListScreens, EveryOnOffInputTwelvePerPage) {
  for (int b = 1; b <= 13; b++) {
    char name[8];
    std::snprintf(name, sizeof name, "In%02d", b);
    Db_raw_put(dbsy_digi_oi_bdpt_num, 300 + b, b);
    Db_puts(name, digi_name, IDX_BPINDEX, b);
  }
  Go(80209);
  const std::string page1 = Shown();
  EXPECT_NE(page1.find("In01"), std::string::npos) << page1;
  EXPECT_NE(page1.find("In12"), std::string::npos) << page1;
  EXPECT_EQ(page1.find("In13"), std::string::npos) << page1;
  EXPECT_EQ(Db_getval(list_nodetype, 2), 0);
  // The length counts the whole list: 13 points, though page 1 stops at In12.
  EXPECT_EQ(screen_state.lists.bdpt_list_len, 13);
}

TEST_F(ListScreens, SensorAdjustmentRowsNameTheirPoints) {
  Db_raw_put(refr_num_of_racks, 1);
  Db_raw_put(refr_rack_exists, 1, 1);
  Db_raw_put(refr_num_of_sctn_grps_per_rack, 1, 1);
  Db_raw_put(refr_sctn_grp_index, 1, 1, 1);
  // Group 1 refers to point 7, whose name the row must show.
  Db_raw_put(rfsg_sctn_psi, 7, 1);
  Db_raw_put(dbsy_anlg_si_bdpt_num, 305, 7);
  Db_puts("Suct Press", anlg_name, IDX_BPINDEX, 7);
  edit_state.cur_dim[DK_RK] = 1;
  Go(10902);
  ASSERT_EQ(screen_state.lists.bdpt_list_len, 1);
  EXPECT_NE(Shown().find("Suct Press"), std::string::npos) << Shown();
}

}  // namespace
