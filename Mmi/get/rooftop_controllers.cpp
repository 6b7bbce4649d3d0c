// Values of the rooftop-controller service screens: the auto/manual state of
// its relay outputs and on/off inputs, the meaning of inputs 3 and 4, its
// eight sensor inputs with value, offset and unit, and its fan status.
#include <cstdint>

#include "Database/dimkinds.h"
#include "Database/engine/db.h"
#include "Database/engine/units_display.h"
#include "Database/engine/vkinds.h"
#include "Database/pnums.h"
#include "Mmi/core/scr_fn.h"
#include "Mmi/core/screen_state.h"
#include "Mmi/edit/edit_state.h"
#include "Mmi/get/generic_values.h"
#include "Mmi/mmi_ids.h"
#include "Mmi/text/list_phrases.h"
#include "control/hvac/hvac_rtc.h"

namespace {

constexpr int32_t SI_CO2 = 9, SI_SETPOINT_ADJ = 11;

int32_t Unit() { return edit_state.cur_dim[DK_AH]; }
fld_val_rec& Buf() { return edit_state.fld_val_buf; }

// The type setting of sensor slot o (0 outside 1..8).
int32_t Slot_type(int32_t o) {
  const int32_t p = Rtc_si_type_cfg_pnum(o);
  return p ? Db_getval(p, Unit()) : 0;
}

struct si_type {
  int32_t value, offset;
};
// The controller's reading and offset of each sensor type 1..11.
constexpr si_type si_types[] = {
    {wkrt_return_temp, wkrt_ofst_return_temp},
    {wkrt_supply_temp, wkrt_ofst_supply_temp},
    {wkrt_zone1_temp, wkrt_ofst_zone1_temp},
    {wkrt_zone2_temp, wkrt_ofst_zone2_temp},
    {wkrt_outside_temp, wkrt_ofst_outside_temp},
    {wkrt_zone1_humid, wkrt_ofst_zone1_humid},
    {wkrt_zone2_humid, wkrt_ofst_zone2_humid},
    {wkrt_outside_humid, wkrt_ofst_outside_humid},
    {wkrt_co2_value, wkrt_co2_ofst},
    {wkrt_outside_dewpoint, wkrt_ofst_outside_dewpt},
    {wkrt_tgt_adjust_value, 0},
};

// The slot's manual bit in the mode word it belongs to.
bool Slot_manual(int32_t o) {
  const uint16_t bit = Rtc_si_type_bit(Unit(), static_cast<int>(o));
  return (bit & Db_getval(bit == 0x400 ? wkrt_mode_params2 : wkrt_mode_params1)) != 0;
}

// A value of the sensor screen: whole for CO2, else one decimal.
void Show_int(int32_t v) {
  Set_fld_int(v, false);
  Fld_printf("%d", v);
}
void Show_float(int32_t pnum) {
  Get_mmi_float(pnum);
  Fld_printf("%.1f", static_cast<double>(Fld_float(Buf())));
}
void Show_zero() {
  Set_fld_float(&Buf(), 0.0f);
  Buf().kind = KIND_FLOAT;
  Set_fld_text("0.0");
}

// Auto/manual with the item's state: 1 manual on, 2 manual off; 4
// "Auto-On" and 3 "Auto-Off", which have no list element.
void Auto_man(bool manual, bool on) {
  Buf().kind = KIND_INT;
  if (manual) {
    Buf().value = on ? 1 : 2;
    return;
  }
  Buf().value = on ? 4 : 3;
  Set_fld_text(on ? "Auto-On" : "Auto-Off");
}

}  // namespace

// The relay outputs 1..8; other outputs leave the buffer as preset (chosen).
void Get_RTC_RO_auto_man(int) {
  static const int32_t outputs[] = {wkrt_fan,   wkrt_damper, wkrt_cool1, wkrt_cool2,
                                    wkrt_cool3, wkrt_heat1,  wkrt_heat2, wkrt_heat3};
  const int32_t o = Fld_o();
  if (o < 1 || o > 8) return;
  const bool manual = (Db_getval(wkrt_mode_params2) & (1 << (o - 1))) != 0;
  Auto_man(manual, Db_getval(outputs[o - 1]) != 0);
}

// The on/off inputs 1..4; other inputs leave the buffer as preset (chosen).
void Get_RTC_OI_auto_man(int) {
  static const int32_t inputs[] = {wkrt_oi1_proof, wkrt_oi2_proof, wkrt_oi3_proof, wkrt_oi4_proof};
  const int32_t o = Fld_o();
  if (o < 1 || o > 4) return;
  const bool manual = (Db_getval(wkrt_mode_params1) & (1 << (7 + o))) != 0;
  Auto_man(manual, Db_getval(inputs[o - 1]) != 0);
}

void Get_RTC_OI_type(int) {
  const int32_t o = Fld_o();
  if (o != 3 && o != 4) return;
  Set_fld_int(Db_getval(o == 3 ? rtc_oi_3_type_config : rtc_oi_4_type_config, Unit()) != 0, true);
}

void Get_RTC_SI_auto_man(int) { Set_fld_int(Slot_manual(Fld_o()) ? 1 : 0, true); }

// A slot's reading; in automatic mode the field cannot be edited.
void Get_RTC_SI_current_val(int) {
  const int32_t o = Fld_o();
  const int32_t t = Slot_type(o);
  if (t < 1 || t > SI_SETPOINT_ADJ) {
    Show_zero();
    return;
  }
  if (t == SI_CO2) Show_int(Db_getval(wkrt_co2_value));
  else Show_float(si_types[t - 1].value);
  if (!Slot_manual(o) && edit_state.global_v_fld) edit_state.global_v_fld->E = 0;
}

// A slot's offset as the controller reports it. Showing it writes nothing:
// the air handler's own offsets follow the controller's when a reply of the
// controller is stored.
void Get_RTC_SI_offset(int) {
  const int32_t t = Slot_type(Fld_o());
  if (t < 1 || t > 10) {
    Show_zero();
    return;
  }
  if (t == SI_CO2) Show_int(Db_getval(wkrt_co2_ofst));
  else Show_float(si_types[t - 1].offset);
}

void Get_RTC_uom(int) {
  const int32_t t = Slot_type(Fld_o());
  int kind = 0;
  if ((t >= 1 && t <= 5) || t == 10 || t == SI_SETPOINT_ADJ) kind = VK_F2DEGF;
  else if (t >= 6 && t <= 8) kind = VK_F2PCT;
  else if (t == SI_CO2) kind = VK_F2PPM;
  Set_fld_text(kind ? Get_list_phrase(LIS_UNITS, Units_selected(kind)) : "");
}

// The controller's fan status; going into or out of its lockout redraws the
// screen once.
void Get_RTC_fan_stat(int) {
  const int32_t s = Db_getval(wkrt_fan_status);
  Set_fld_int(s, true);
  Set_fld_text(Get_list_phrase(LIS_HVAC_FAN_STATUS, s));
  uint8_t& flag = screen_state.rtc_fan_transition;
  if ((s == 13 && flag == 1) || (s != 13 && flag == 2)) screen_state.extra_refresh = 5;
  flag = s == 13 ? 2 : 1;
}
