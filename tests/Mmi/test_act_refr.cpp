// Actions of the refrigeration status screens: the fan, pump and compressor
// a page or row stands for.
#include "tests/Mmi/scr_fn_env.h"

#include "Database/dimkinds.h"
#include "Mmi/core/key_steps.h"

namespace {

class ActRefr : public ScrFnTest {
 protected:
  void TearDown() override { edit_state.current_screen = nullptr; }
  void Stack(std::initializer_list<int32_t> numbers) {
    screen_state.scr_depth = 0;
    for (int32_t n : numbers)
      screen_state.scr_stack[screen_state.scr_depth++].screen =
          static_cast<uint16_t>(Screen_moi(n));
  }
  void On(int32_t number) { edit_state.current_screen = Get_screen_rec(Screen_moi(number)); }
};

// A fan or pump page counts the pages of its kind just before it.
TEST_F(ActRefr, FanAndPumpPagesCountThemselvesOnTheStack) {
  struct {
    std::initializer_list<int32_t> stack;
    int fan, pump;
  } cases[] = {
      {{}, 1, 1},
      {{10313, 10307}, 1, 1},
      {{10313, 10314}, 2, 1},
      {{10314, 10315}, 1, 2},
      {{10301, 10315, 10315}, 1, 3},
      {{10314, 10002, 10314}, 2, 1},  // only the pages straight before count
  };
  for (const auto& c : cases) {
    Stack(c.stack);
    Call_enter_func(ENF_Init_evap_cond_fan_stat);
    Call_enter_func(ENF_Init_evap_cond_water_pump_stat);
    EXPECT_EQ(edit_state.cur_dim[DK_FN], c.fan) << screen_state.scr_depth;
    EXPECT_EQ(edit_state.cur_dim[DK_2], c.fan) << screen_state.scr_depth;
    EXPECT_EQ(edit_state.cur_dim[DK_PP], c.pump) << screen_state.scr_depth;
  }
  EXPECT_FALSE(Is_stand_in(ENF_Init_evap_cond_fan_stat));
  EXPECT_FALSE(Is_stand_in(ENF_Init_evap_cond_water_pump_stat));
}

TEST_F(ActRefr, RowsPickTheirFanPumpOrCompressor) {
  fld.o = 3;
  On(10301);
  Call_arrival_func(ARF_Set_condenser_fan);
  EXPECT_EQ(edit_state.cur_dim[DK_FN], 3);
  On(20703);
  fld.o = 2;
  Call_arrival_func(ARF_Set_condenser_fan);
  EXPECT_EQ(edit_state.cur_dim[DK_SCCF], 2);
  EXPECT_EQ(edit_state.cur_dim[DK_FN], 3);
  Call_arrival_func(ARF_Set_wcc_pump);
  EXPECT_EQ(edit_state.cur_dim[DK_PP], 2);
  // On the compressor page Enter goes on only for a compressor module's proof.
  On(10103);
  edit_state.cur_dim[DK_SG] = 1;
  fld.enter = 100;
  Call_arrival_func(ARF_Set_compressor);
  EXPECT_EQ(edit_state.cur_dim[DK_CP], 2);
  EXPECT_EQ(fld.enter, 0);
  Db_raw_put(rfcp_proof_type, 3, 1);
  fld.enter = 100;
  Call_arrival_func(ARF_Set_compressor);
  EXPECT_EQ(fld.enter, 100);
}

}  // namespace
