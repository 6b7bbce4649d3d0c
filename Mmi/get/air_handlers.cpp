// Values of the air-handler screens: stage targets with night setback,
// stage labels, the first stages of rooftop controllers, stage counts, the
// supply fan, the night-setback state, the damper and the leaving air.
#include <cstdint>

#include "Database/dimkinds.h"
#include "Database/engine/bp_addr.h"
#include "Database/engine/db.h"
#include "Database/engine/units_display.h"
#include "Database/engine/vkinds.h"
#include "Database/pnums.h"
#include "Mmi/core/refresh.h"
#include "Mmi/core/scr_fn.h"
#include "Mmi/core/screen_state.h"
#include "Mmi/edit/edit_state.h"
#include "Mmi/get/generic_values.h"
#include "Mmi/get/hvac_units.h"
#include "Mmi/mmi_ids.h"
#include "Mmi/text/list_phrases.h"
#include "devices/device_slot.h"
#include "slib/phrase.h"

namespace {

// The values of hvac_cntl_mthd that the getters below treat apart from the rest.
constexpr int32_t RTC = 2, SC4 = 3, GENERIC = 7;

int32_t Unit() { return edit_state.cur_dim[DK_AH]; }
int32_t Ah(int32_t p) { return Db_getval(p, Unit()); }
float Ah_f(int32_t p) { return Db_getfval(p, Unit()); }
int32_t O() { return Fld_o(); }
fld_val_rec& Buf() { return edit_state.fld_val_buf; }
float Value() { return Fld_float(Buf()); }
void Set_value(float v) { Set_fld_float(&Buf(), v); }
// A temperature difference in display units.
float Diff(int32_t p) { return Units_to_display(Ah_f(p), VK_F2DEGFD); }

// The version word of the unit's rooftop controller (0 without one).
int32_t Rtc_version() {
  bp_addr a;
  // Without a controller address, or when the record can't be read, the version is 0. Old_rtc
  // compares with 117, so such a unit counts as an older controller if its control method is RTC.
  if (Db_getbpaddr(&a, rtc_addr, Unit()) != DB_AOK || a.bpidx == 0) return 0;
  uint8_t rec[22] = {};
  if (Db_geta(rec, octl_rtc_current_value2, IDX_BPINDEX, a.bpidx) < 0) return 0;
  // The low byte comes first: bytes 117 and 0 give version 117, the first that Old_rtc no longer
  // takes as old.
  return rec[10] | (rec[11] << 8);
}
// Older controllers keep their stage targets themselves.
bool Old_rtc() { return Ah(hvac_cntl_mthd) == RTC && Rtc_version() < 117; }

// Get_mmi_fld of the field with another parameter, the field left as it was.
void Read_as(int32_t pnum) {
  v_fld* f = edit_state.global_v_fld;
  if (!f) return;
  // Get_mmi_fld works on the global field, so the parameter is swapped in the field itself. It
  // must be put back afterwards, or later reads of this field would take the other parameter.
  // Without a field the value buffer stays untouched.
  const uint16_t own = f->pnum;
  f->pnum = static_cast<uint16_t>(pnum);
  Get_mmi_fld(GEF_Get_mmi_fld);
  f->pnum = own;
}

// The pre-conditioning coil k (1, 2) stage o stands for, 0 for a plain stage.
int32_t Precond_coil(int32_t o) {
  // The coils take the last places among the cooling stages. With 4 stages and 2 coils, stage 2
  // gives 0, stage 3 gives coil 1 and stage 4 gives coil 2.
  const int32_t p = Ah(hvcl_num_precond_coils), n = Ah(hvcl_num_of_cool_stages);
  return p > 0 && o > n - p ? o - (n - p) : 0;
}

bool Setback_applies(int32_t enable, int32_t active) {
  // A manager override wins over both kinds of setback. Older controllers are judged by the enable
  // setting together with the controller's status, the others by the unit's active flag.
  if (Ah(hvac_manager_override) != 0) return false;
  if (Old_rtc()) return Ah(enable) != 0 && Db_getval(wkrt_night_setback_status) != 0;
  return Ah(active) != 0;
}

// Stage counts of a generic unit: the device's value for its families.
int32_t Generic_stages(int32_t n, bool heat) {
  bp_addr a;
  if (Db_getbpaddr(&a, hvgn_addr, n) != DB_AOK || a.bpidx == 0) return 0;
  const int32_t slot = Db_getval(octl_generic_file_idx, a.bpidx);
  if (slot == 0) return 0;
  // The -1 tells the callers to keep the count they already have, whereas a 0 replaces it.
  if (!Is_distech_munters_carrier(slot)) return -1;
  const int p = Hvac_role_parm(slot, heat ? HVAC_HEAT_STAGES : HVAC_COOL_STAGES);
  return p ? Db_getval(octl_generic_value, a.bpidx, p) : 0;
}

// The transition of the supply fan status into a bypass: once per entry the
// screen is drawn anew.
void Fan_transition(int32_t s) {
  // The flag is armed by any status outside the bypass and cleared by the first one inside. A run
  // of 3, 10, 10, 12 therefore asks for the extra refresh once, at the first 10.
  const bool bypass = s == 10 || s == 12;
  if (!bypass) {
    screen_state.hvac_fan_transition = 1;
  } else if (screen_state.hvac_fan_transition) {
    screen_state.hvac_fan_transition = 0;
    screen_state.extra_refresh = 5;
  }
}

}  // namespace

// ---- targets -----------------------------------------------------------------
void Get_heat_target(int) {
  const int32_t o = O();
  const bool old = Old_rtc();
  // Only stages 1 to 3 have a target in the controller; other stages use the field's own
  // parameter.
  if (old && o >= 1 && o <= 3) {
    static const int32_t tgt[] = {wkrt_heat1_tgt, wkrt_heat2_tgt, wkrt_heat3_tgt};
    Read_as(tgt[o - 1]);
  } else {
    Get_mmi_fld(GEF_Get_mmi_fld);
  }
  // Under an override the target stands as read, without any setback offset.
  if (Ah(hvac_manager_override) != 0) return;
  if (old) {
    if (Ah(hvht_nsetbk_enable) != 0 && Db_getval(wkrt_night_setback_status) != 0)
      Set_value(Value() + Diff(hvht_nsetbk_offset));
  } else if (Ah(hvht_nsetbk_active) != 0) {
    Set_value(Value() - Diff(hvht_nsetbk_offset));
  }
}

void Get_cool_target(int) {
  const int32_t o = O();
  // A coil shows its own enable temperature and leaves here, so neither setback nor humidity
  // changes it.
  if (const int32_t k = Precond_coil(o)) {
    Get_mmi_float(k == 1 ? hvcl_precond1_enable_tmp : hvcl_precond2_enable_tmp, Unit());
    return;
  }
  const bool old = Old_rtc();
  if (old && o >= 1 && o <= 3) {
    static const int32_t tgt[] = {wkrt_cool1_tgt, wkrt_cool2_tgt, wkrt_cool3_tgt};
    Read_as(tgt[o - 1]);
  } else {
    Get_mmi_fld(GEF_Get_mmi_fld);
  }
  // The settings page shows the stored target: an edit there stores the
  // target itself, not the target of the moment.
  if (Screen_number(edit_state.current_screen) == SCR_02_0102) return;
  if (Setback_applies(hvcl_nsetbk_enable, hvcl_nsetbk_active))
    Set_value(Value() + Diff(hvcl_nsetbk_offset));
  // This correction is independent of the setback, and both may apply. A target of 72 with an
  // offset of 4 and an adjustment of 2, all in display units, shows 74. The amount is converted as
  // a difference, not as a temperature.
  if (old && Ah(rtc_adjust_on_humidity) != 0)
    Set_value(Value() - Units_to_display(Db_getfval(wkrt_adjusted_cooling_setpoint), VK_F2DEGFD));
}

void Get_cool_stage_label(int) {
  const int32_t o = O();
  const bool settings = Screen_number(edit_state.current_screen) == SCR_02_0102;
  if (const int32_t k = Precond_coil(o)) {
    // A single coil needs no number; with more, k tells them apart. The settings page has its own
    // spacing.
    if (Ah(hvcl_num_precond_coils) == 1) Set_fld_text(settings ? " OA" : "OA");
    else Fld_printf(settings ? " OA  %d" : "OA%d", k);
    return;
  }
  const v_fld* f = edit_state.global_v_fld;
  Fld_phrase_format(f ? Get_phrase(f->phrase) : "", o);
}

// ---- first stages of a rooftop controller with analog control ----------------
void Get_heat1_status(int) {
  // With this control there is no on/off stage to report, so the text is built from the unit's
  // status and the damper position: status 8 at 42.5 reads "Heating 42.5%".
  if (Ah(hvac_cntl_mthd) == RTC && Db_getval(rtc_temp_cntl) == 1) {
    if (Ah(hvac_status) == 8)
      Fld_printf("Heating %3.1f%s", static_cast<double>(Db_getfval(wkrt_damper_position)), "%");
    else Set_fld_text("Heating Off");
    return;
  }
  Set_fld_text(Get_list_phrase(LIS_HEAT_STATUS, Db_getval(wkrt_heat1_status)));
}

void Get_cool1_status(int) {
  if (Ah(hvac_cntl_mthd) == RTC && Db_getval(rtc_temp_cntl) == 1) {
    // Cooling and dehumidifying share the one damper position; the status decides which word goes
    // before it.
    const int32_t s = Ah(hvac_status);
    const double pos = Db_getfval(wkrt_damper_position);
    if (s == 5) Fld_printf("Cooling %3.1f%s", pos, "%");
    else if (s == 11) Fld_printf("Dehumid %3.1f%s", pos, "%");
    else Set_fld_text("Cooling Off");
    return;
  }
  Set_fld_text(Get_list_phrase(LIS_COOLING_STATUS, Db_getval(wkrt_cool1_status)));
}

// ---- stage counts of the unit list -------------------------------------------
void Get_number_of_heat_stages(int) {
  // The row stands for a unit, counted on across pages: page 2 with 10 fields per page and o = 3
  // is unit 13. The current unit in cur_dim plays no part.
  const int32_t n = (screen_state.page_num - 1) * screen_state.flds_per_page + O();
  Get_mmi_fld(GEF_Get_mmi_fld);
  const int32_t m = Db_getval(hvac_cntl_mthd, n);
  if (m != GENERIC) {
    // Get_mmi_fld has put the field's count in the buffer, and the auxiliary stages are added to
    // it. A generic unit skips this and takes the device's count when there is one.
    Buf().value += Db_getval(hvht_num_of_aux_heat_stages, n);
    return;
  }
  if (const int32_t g = Generic_stages(n, true); g >= 0) Buf().value = g;
}

void Get_number_of_cool_stages(int) {
  const int32_t n = (screen_state.page_num - 1) * screen_state.flds_per_page + O();
  Get_mmi_fld(GEF_Get_mmi_fld);
  const int32_t m = Db_getval(hvac_cntl_mthd, n);
  // Any count but zero is shown as 4 for this method; zero stays zero.
  if (m == SC4 && Buf().value != 0) Buf().value = 4;
  if (m != GENERIC) return;
  if (const int32_t g = Generic_stages(n, false); g >= 0) Buf().value = g;
}

// ---- dewpoint, fan, night setback, damper, leaving air -------------------------
void Get_dewpoint(int) {
  const float v = Db_getfval(hvdh_calculated_dewpoint, IDX_CTX, edit_state.cur_dim);
  Set_value(Units_to_display(v, VK_F2DEGF));
}

void Get_HVAC_fan_status(int) {
  const int32_t s = Db_getval(hvac_fan_status, IDX_CTX, edit_state.cur_dim);
  Get_mmi_fld(GEF_Get_mmi_fld);
  Fan_transition(s);
  // Comes after Get_mmi_fld so that the phrase, not the value read there, is what the field shows.
  Set_fld_text(Get_list_phrase(LIS_HVAC_FAN_STATUS, s));
}

void Get_HVAC_RPM(int) {
  const int32_t s = Db_getval(hvac_fan_status, IDX_CTX, edit_state.cur_dim);
  // The same two statuses that Fan_transition takes as bypass; no speed is shown for them.
  if (s == 10 || s == 12) {
    Set_fld_text(" ");
    return;
  }
  const float max = Db_getfval(hvfn_inv_speed_max, IDX_CTX, edit_state.cur_dim);
  // The speed at maximum is scaled by the inverter's share: 1750 at a maximum of 100 and a
  // percentage of 50 gives 875. A maximum of zero shows 0 instead of dividing by it, and the cast
  // drops the fraction.
  const float rpm = max != 0 ? Db_getfval(hvfn_rpm_at_max, IDX_CTX, edit_state.cur_dim) / max *
                                   Db_getfval(hvfn_inv_percentage, IDX_CTX, edit_state.cur_dim)
                             : 0;
  Fld_printf("%d %s", static_cast<int>(rpm), "RPM");
}

void Get_HVAC_night_setback_state(int) {
  // The order follows the field's o: 0 heating, 1 cooling, 2 dehumidifying. Any other o leaves the
  // buffer as it was.
  static const int32_t active[] = {hvht_nsetbk_active, hvcl_nsetbk_active, hvdh_nsetbk_active};
  const int32_t o = O();
  if (o < 0 || o > 2) return;
  // An override shows only while the setback is active; otherwise the state reads "Inactive" even
  // under an override.
  if (Ah(active[o]) == 0) Set_fld_text("Inactive");
  else Set_fld_text(Ah(hvac_manager_override) != 0 ? "Overridden" : "Active");
}

void Get_damper_status(int) {
  float v = 0;
  // A result of 0 means no value was read, and the field is left blank instead of showing 0 volts.
  if (Db_cgetf(&v, anlg_current_value, hvac_bypass_damper, IDX_CTX, edit_state.cur_dim) == 0) {
    Set_fld_text("");
    return;
  }
  Fld_printf("%-8.8s:%5.1fV", "Damper", static_cast<double>(v));
}

void Get_optimum_LAT(int) {
  const float v = Db_getfval(hvac_calc_dewpoint_entering, IDX_CTX, edit_state.cur_dim) -
                  Db_getfval(hvac_smart_coil_constant, IDX_CTX, edit_state.cur_dim);
  Set_value(v);
  // The value is computed here without Get_mmi_fld, so the getter sets kind and min itself.
  Buf().kind = KIND_FLOAT;
  Buf().min = -32768;
}
