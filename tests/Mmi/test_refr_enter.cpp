// Enter functions that adapt one screen record to the configuration shown.
#include "tests/Mmi/scr_fn_env.h"

#include "Database/dimkinds.h"
#include "Mmi/core/key_steps.h"

namespace {

class RefrEnter : public ScrFnTest {
 protected:
  void Fields(std::initializer_list<uint16_t> pnums) {
    edit_state.n_v = 0;
    for (uint16_t p : pnums) {
      v_fld f{};
      f.pnum = p;
      f.o = 1;
      edit_state.v_flds[edit_state.n_v++] = f;
    }
  }
  int32_t Next() {
    return edit_state.scr_hdr.next_page
               ? Screen_number(Get_screen_rec(edit_state.scr_hdr.next_page))
               : 0;
  }
};

TEST_F(RefrEnter, TemperatureControlShowsTheTemperatureSetpoints) {
  edit_state.cur_dim[DK_RK] = 1;
  struct {
    int sensor;
    uint16_t target, cut_in;
  } cases[] = {{1, rfcd_target_dsch_psi_sp, rfcd_fan_ci_sp},
               {4, rfcd_target_dsch_psi_sp, rfcd_fan_ci_sp},
               {0, rfcd_target_temp, rfcd_fan_ci_sp_dleg},
               {3, rfcd_target_temp, rfcd_fan_ci_sp_dleg}};
  for (const auto& c : cases) {
    Db_raw_put(rfcd_cntl_sensor_type, c.sensor, 1);
    Fields({rfcd_target_dsch_psi_sp, rfcd_fan_ci_sp, rfcd_num_of_fans});
    Call_enter_func(ENF_Update_sensor_type);
    EXPECT_EQ(edit_state.v_flds[0].pnum, c.target) << c.sensor;
    EXPECT_EQ(edit_state.v_flds[1].pnum, c.cut_in) << c.sensor;
    EXPECT_EQ(edit_state.v_flds[2].pnum, rfcd_num_of_fans) << c.sensor;
  }
}

TEST_F(RefrEnter, CircuitsTenAPage) {
  edit_state.cur_dim[DK_SG] = 1;
  struct {
    int circuits, page;
    int32_t pages;
    bool next;
  } cases[] = {{10, 1, 1, false}, {11, 1, 2, true}, {11, 2, 2, false}, {0, 1, 1, false}};
  for (const auto& c : cases) {
    Db_raw_put(rfct_num_of_circuits, c.circuits, 1);
    Page(c.page, 0);
    edit_state.scr_hdr.next_page = static_cast<uint16_t>(Screen_moi(10201));
    Fields({rfct_type});
    Call_enter_func(ENF_Config_circuits);
    EXPECT_EQ(screen_state.total_pages, c.pages) << c.circuits;
    EXPECT_EQ(screen_state.flds_per_page, 10);
    EXPECT_EQ(edit_state.scr_hdr.next_page != 0, c.next) << c.circuits << " page " << c.page;
  }
}

TEST_F(RefrEnter, FloatingSuctionSourceOfAnotherKindIsCleared) {
  edit_state.cur_dim[DK_SG] = 1;
  struct {
    int type, stored, kept;
    uint8_t token;
  } cases[] = {{2, 300, 0, TKN_INT},
               {2, 12, 12, TKN_INT},
               {3, 12, 0, TKN_BDPT},
               {3, 300, 300, TKN_BDPT},
               {1, 65010, 0, TKN_BDPT}};
  for (const auto& c : cases) {
    Db_raw_put(rfsg_float_on_type, c.type, 1);
    Db_raw_put(rfsg_float_on_bdpt, c.stored, 1);
    Fields({rfsg_float_on_bdpt});
    Call_enter_func(ENF_Prepare_floating_suction);
    EXPECT_EQ(Db_getval(rfsg_float_on_bdpt, 1), c.kept) << c.type << " " << c.stored;
    EXPECT_EQ(edit_state.v_flds[0].token, c.token) << c.type;
  }
}

TEST_F(RefrEnter, RooftopUnitsKeepNoVariableSpeedFan) {
  edit_state.cur_dim[DK_AH] = 2;
  Db_raw_put(hvac_cntl_mthd, 1, 2);
  Db_raw_put(hvfn_fan_type, 3, 2);
  Fields({hvfn_fan_type});
  edit_state.v_flds[0].phrase = 7197;
  Call_enter_func(ENF_Prepare_AH_fan_cnfg);
  EXPECT_EQ(Db_getval(hvfn_fan_type, 2), 0);
  EXPECT_EQ(edit_state.v_flds[0].phrase, 7199);
  for (int id : {ENF_Update_sensor_type, ENF_Update_sensor_and_pg_dn, ENF_Set_WCC_next_cfg_pg,
                 ENF_Config_compressors, ENF_Set_oil_focus, ENF_Prepare_floating_suction,
                 ENF_Init_single_comp_config, ENF_Config_circuits, ENF_Config_MXA_circuits,
                 ENF_Set_subcooler_dim, ENF_Prepare_AH_fan_cnfg})
    EXPECT_FALSE(Is_stand_in(id)) << id;
}

}  // namespace
