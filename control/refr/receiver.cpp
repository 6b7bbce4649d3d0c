// Receiver of a rack: the refill output by the drop-leg temperature and the
// low liquid level alarm from a level sensor or a level switch.
#include "Database/engine/alarm_ids.h"
#include "control/base/alarm_link.h"
#include "control/refr/refr_equipment.h"
#include "control/refr/refr_io.h"
#include "control/refr/suction.h"

namespace {}  // namespace

void Receiver_level_control() {
  float t = 0;
  if (Cv(rfsu_cntl_enabl) && Analog_in(&t, rfcd_dleg_temp)) {
    if (To_tenths(t) <= Ct(rfsu_cntl_ci_sp)) Digital_out(1, rfsu_outp);
    else if (To_tenths(t) > Ct(rfsu_cntl_co_sp)) Digital_out(0, rfsu_outp);
  }
  if (Alarm_override_running()) return;
  float level = 0;
  int low = 0;
  if (Point_configured(rfsu_liq_lvl_anlg_inp)) {
    if (Analog_in(&level, rfsu_liq_lvl_anlg_inp))
      Check_alarm(alm_type::LO_LIQUID_LEVEL, rack, 0, 0, level);
  } else if (Digital_in(&low, rfsu_liq_lvl_digi_inp)) {
    Check_alarm_onoff(alm_type::LO_LIQUID_LEVEL_SWITCH, rack, 0, 0, low);
  }
}
