// The type of an imported generic input and the colour theme.
#include "Database/dimkinds.h"
#include "Mmi/core/key_steps.h"
#include "Mmi/draw/lcd.h"
#include "tests/Mmi/scr_fn_env.h"

namespace {

class BoardPointPuts : public ScrFnTest {
 protected:
  void TearDown() override {
    edit_state.current_screen = nullptr;
    Select_color_tables(0);
  }
  void On(int32_t number) { edit_state.current_screen = Get_screen_rec(Screen_moi(number)); }
};

TEST_F(BoardPointPuts, TheirIdsRunTheirOwnFunctions) {
  for (int id : {PUF_Put_gn_bp_type, PUF_Set_color_theme}) EXPECT_FALSE(Is_stand_in(id)) << id;
}

TEST_F(BoardPointPuts, ASensorInputsTypeChoiceIsMappedAnOnOffInputsIsNot) {
  // Generic input 2 of dimension entry 3 leads to board point 12 or 14, where the stored type is
  // looked up. On 110802 choice 3 is stored as 25, while on 110803 choice 12 stays 12.
  edit_state.cur_dim[DK_OCTL] = 3;
  Db_raw_put(octl_generic_si_bdpt, 12, 3, 2);
  Db_raw_put(octl_generic_oi_bdpt, 14, 3, 2);
  fld.o = 2;
  const struct {
    int32_t screen, choice, parm, point, stored;
  } cases[] = {{110802, 1, anlg_value_type, 12, 1},  {110802, 2, anlg_value_type, 12, 6},
               {110802, 3, anlg_value_type, 12, 25}, {110802, 4, anlg_value_type, 12, 29},
               {110802, 7, anlg_value_type, 12, 24}, {110803, 12, digi_value_type, 14, 12}};
  for (const auto& c : cases) {
    On(c.screen);
    edit_state.fld_val_buf.value = c.choice;
    Call_put_func(PUF_Put_gn_bp_type);
    EXPECT_EQ(Db_getval(c.parm, IDX_BPINDEX, c.point), c.stored) << c.screen << " " << c.choice;
  }
}

TEST_F(BoardPointPuts, TheColourThemeSwitchesTheTables) {
  // Theme 0 comes last, so the tables end on the theme that TearDown also selects.
  for (int theme : {1, 0}) {
    edit_state.fld_val_buf.value = theme;
    Call_put_func(PUF_Set_color_theme);
    EXPECT_EQ(Db_getval(syst_use_alt_colors), theme);
    EXPECT_EQ(lcd_state.theme, theme);
    EXPECT_EQ(lcd_state.refresh_mode, 5);
  }
}

}  // namespace
