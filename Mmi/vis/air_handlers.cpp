// Conditions of air handlers and their rooftop controllers: the unit list,
// the supply lockout, the filter alarms and the humidity adjustment.
#include "Database/dimkinds.h"
#include "Database/engine/db.h"
#include "Database/engine/index_codes.h"
#include "Database/pnums.h"
#include "Mmi/core/scr_fn.h"
#include "Mmi/edit/edit_state.h"
#include "Mmi/mmi_ids.h"

namespace {

int32_t Ah(int32_t p) { return Db_getval(p, edit_state.cur_dim[DK_AH]); }
bool Is(int id) { return Call_vis_func(id); }

}  // namespace

uint8_t Number_of_ahus(int) { return Page_row_within(Db_getval(hvac_num_of_ahu)); }
uint8_t More_hvac_alarm_menu(int) {
  if (Is(VIF_Number_of_ahus)) return 1;
  Clear_next_page();
  return 0;
}
uint8_t High_supply_lockout_enabled(int) { return Ah(hvac_high_supply_lockout) != 0; }
// The whole 32-bit setpoint counts: 256 is a setpoint like any other.
uint8_t RTC_filter_elapse_enabled(int) { return Ah(rtc_filter_almstpt_total) != 0; }
uint8_t RTC_filter_runtime_enabled(int) { return Ah(rtc_filter_almstpt_runtime) != 0; }
uint8_t RTC_filter_run_or_elapse_enabled(int) {
  return Is(VIF_RTC_filter_elapse_enabled) || Is(VIF_RTC_filter_runtime_enabled);
}
uint8_t RTC_adjust_via_humidity(int) { return Ah(rtc_adjust_on_humidity) != 0; }
