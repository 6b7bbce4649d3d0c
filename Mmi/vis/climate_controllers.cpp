// Conditions of the CT-65 and CT-1024 climate controllers of an air handler:
// gas valve, fan speed, humidity sensor, input channels and the output
// stages of their status page.
#include "Database/dimkinds.h"
#include "Database/engine/db.h"
#include "Database/engine/index_codes.h"
#include "Database/pnums.h"
#include "Mmi/core/refresh.h"
#include "Mmi/core/scr_fn.h"
#include "Mmi/core/screen_state.h"
#include "Mmi/edit/edit_state.h"
#include "Mmi/mmi_ids.h"

namespace {

int32_t Ctx(int32_t p) { return Db_getval(p, IDX_CTX, edit_state.cur_dim); }
bool Is(int id) { return Call_vis_func(id); }
// A fan row: shown, except on the overview page 02-1220 where the stage
// needs a relay.
bool Fan_stage(int32_t stage) {
  if (Screen_number(edit_state.current_screen) != SCR_02_1220) return true;
  return Db_getval(hvac_ct_stage_rly, edit_state.cur_dim[DK_AH], stage) != 0;
}

}  // namespace

uint8_t HVAC_Gas_valve_enabled(int) { return Ctx(hvac_ct_gas_valve_enable) != 0; }
uint8_t HVAC_Gas_valve_not_enabled(int) { return !Is(VIF_HVAC_Gas_valve_enabled); }
uint8_t Is_ct65(int) { return Ctx(hvac_cntl_mthd) == 4; }
uint8_t Is_ct1024(int) { return Ctx(hvac_cntl_mthd) == 5; }
uint8_t Is_a_ct65_or_ct1024(int) { return Is(VIF_Is_ct65) || Is(VIF_Is_ct1024); }
uint8_t Is_not_a_ct65_or_ct1024(int) { return !Is(VIF_Is_a_ct65_or_ct1024); }
uint8_t Zevoz_var_speed_fan(int) { return Ctx(hvac_ct_air_flow_control) == 1; }
uint8_t Zevoz_fixed_speed_fan(int) { return Ctx(hvac_ct_air_flow_control) == 0; }
uint8_t Number_of_dehum_stages_not_zero(int) { return Ctx(hvdh_num_stages) != 0; }
uint8_t Number_of_hr_stages_not_zero(int) {
  return Call_vis_func(VIF_Have_hvac_QX_heat_rclm_stages);
}
// One row per possible output: damper, cooling 1..6, dehumidification 1..6,
// heat reclaim 1..4, auxiliary heat 1..4 (2..4 only without gas valve), the
// two fan rows.
uint8_t Zevoz_output_stage_display(int) {
  const int32_t row = Fld_o();
  if (row == 1) return Ctx(hvdm_damper_enabled) != 0;
  if (row >= 2 && row <= 7) return Ctx(hvcl_num_of_cool_stages) >= row - 1;
  if (row >= 8 && row <= 13) return Ctx(hvdh_num_stages) >= row - 7;
  if (row >= 14 && row <= 17) return Ctx(hvht_num_of_htrm_stages) >= row - 13;
  if (row == 18) return Ctx(hvht_num_of_aux_heat_stages) >= 1;
  if (row >= 19 && row <= 21)
    return Ctx(hvht_num_of_aux_heat_stages) >= row - 17 && Is(VIF_HVAC_Gas_valve_not_enabled);
  if (row == 22) return Fan_stage(22);
  if (row == 23) return Fan_stage(23) && Is(VIF_Zevoz_fixed_speed_fan);
  return 0;
}
uint8_t Zevoz_dp_humidity_snsr_type(int) { return Ctx(hvac_ct_humidity_snsr_type) == 0; }
uint8_t Zevoz_rh_humidity_snsr_type(int) { return Ctx(hvac_ct_humidity_snsr_type) == 1; }
uint8_t Zevoz_snsr_input_assigned(int) {
  return Db_getval(hvac_ct_chan_for_cfg_type, edit_state.cur_dim[DK_AH], Fld_o()) != 0;
}
uint8_t Zevoz_rh_channel_type(int) {
  return Is(VIF_Zevoz_snsr_input_assigned) && Is(VIF_Zevoz_rh_humidity_snsr_type);
}
uint8_t Zevoz_dp_channel_type(int) {
  return Is(VIF_Zevoz_snsr_input_assigned) && !Is(VIF_Zevoz_rh_humidity_snsr_type);
}
uint8_t ZEVOZ_num_of_sched(int) { return Ctx(rtc_num_of_scheds) >= screen_state.page_num; }
