// Names of a rooftop controller's sensor-input settings, shown beside the
// numbers entered on its sensor-input configuration page: the kind of sensor
// of a slot and whether the slot is used.
#include <cstdint>

#include "Database/dimkinds.h"
#include "Database/engine/db.h"
#include "Database/hooks/rtc_si.h"
#include "Database/pnums.h"
#include "Mmi/core/scr_fn.h"
#include "Mmi/edit/edit_state.h"
#include "Mmi/mmi_ids.h"
#include "slib/phrase.h"

namespace {

int32_t Unit() { return edit_state.cur_dim[DK_AH]; }

// By type 0..11; the settings' range reaches 14, shown as "?".
constexpr const char* si_type_names[] = {
    "Not Used",         "Return Temp",  "Supply Temp",     "Zone 1 Temp",
    "Zone 2 Temp",      "Ambient Temp", "Zone 1 Humidity", "Zone 2 Humidity",
    "Outside Humidity", "CO2",          "Outside Dewp.",   "Setpoint Adj",
};
constexpr int32_t SI_TYPES = sizeof si_type_names / sizeof si_type_names[0];

}  // namespace

// o is the slot 1..8.
void Get_RTC_SI_type_name(int) {
  const int32_t p = Rtc_si_type_cfg_pnum(Fld_o());
  const int32_t t = p ? Db_getval(p, Unit()) : -1;
  Set_fld_int(t, true);
  Set_fld_text(t >= 0 && t < SI_TYPES ? si_type_names[t] : "?");
}

// "No", "Yes" or "Rec" (the unit supplies the value) for slot o.
void Get_RTC_SI_config_name(int) {
  const int32_t o = Fld_o();
  const int32_t v = o >= 1 && o <= 8 ? Db_getval(rtc_si_config, Unit(), o) : -1;
  static constexpr int phrases[] = {FPH_No, FPH_Alm_Yes, FPH_Rec};
  Set_fld_int(v, true);
  Set_fld_text(v >= 0 && v <= 2 ? Get_phrase(phrases[v]) : "?");
}
