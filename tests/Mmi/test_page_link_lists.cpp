// The node-point lists of the climate controllers and carrier units, the
// climate controllers' communication list and the device settings page.
#include "Mmi/act/gn_routines.h"
#include "Mmi/core/screen_state.h"
#include "Mmi/edit/edit_state.h"
#include "tests/Mmi/mmi_env.h"
#include "tests/Mmi/scr_fn_env.h"

// Board points are planted in the database, the enter functions are run by id, and the list they
// build is read back from the database and screen_state. Both point lists share the same storage,
// so each call replaces the previous list.
void Init_bdpt_CT(int);
void Init_bdpt_CR(int);

namespace {

class PageLinkLists : public MmiTest {
 protected:
  void SetUp() override {
    MmiTest::SetUp();
    // Resets all the point tables in this range, so that only the points a test plants can be
    // listed.
    for (int32_t p = dbsy_digi_oi_bdpt_num; p <= dbsy_octl_gn_bdpt_num; p++)
      Db_putdefault(p, IDX_BPINDEX, IDX_ALL);
  }
};

TEST_F(PageLinkLists, NodePointListsHoldEveryPointOfTheirType) {
  Db_raw_put(dbsy_octl_ct_bdpt_num, 101, 1);
  Db_raw_put(dbsy_octl_ct_bdpt_num, 102, 2);
  Db_raw_put(dbsy_octl_cr_bdpt_num, 103, 3);
  struct {
    int enter, type, rows;
  } cases[] = {{ENF_Init_bdpt_CT, 12, 2}, {ENF_Init_bdpt_CR, 15, 1}};
  for (const auto& c : cases) {
    // Cleared so that the 12 must come from this call and not from the case before.
    screen_state.flds_per_page = 0;
    Call_enter_func(c.enter);
    EXPECT_EQ(screen_state.flds_per_page, 12) << c.type;
    EXPECT_EQ(screen_state.lists.bdpt_list_len, c.rows) << c.type;
    EXPECT_EQ(Db_getval(list_mmi_bp, 1), c.rows) << c.type;
    EXPECT_EQ(Db_getval(list_nodetype, 2), c.type);
  }
  // Index 1 holds the count, so the first row is at index 2.
  EXPECT_EQ(Db_getval(list_mmi_bp, 2), 3);  // the carrier unit's point
}

TEST_F(PageLinkLists, DeviceSettingsPageAsksAgainForTheUpload) {
  screen_state.ask_upload = 1;
  Call_enter_func(ENF_Init_ext_cfg);
  EXPECT_EQ(screen_state.ask_upload, 0);
  for (int id : {ENF_Init_bdpt_CT, ENF_Init_bdpt_CR, ENF_Init_CT_comm_status, ENF_Init_ext_cfg})
    EXPECT_FALSE(Is_stand_in(id)) << id;
}

}  // namespace
