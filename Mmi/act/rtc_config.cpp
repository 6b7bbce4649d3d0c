// Put functions of the rooftop controller configuration pages: combinations
// of settings the controller cannot run are refused, with the reason, before
// they are stored, and the next page follows the kind of temperature control.
#include <cstdio>

#include "Database/dimkinds.h"
#include "Database/engine/db.h"
#include "Database/engine/index_codes.h"
#include "Database/hooks/rtc_si.h"
#include "Database/pnums.h"
#include "Mmi/act/act_common.h"
#include "Mmi/act/confirm_answer.h"
#include "Mmi/act/put_generic.h"
#include "Mmi/act/rtc_puts.h"
#include "Mmi/core/fld_value.h"
#include "Mmi/core/refresh.h"
#include "Mmi/edit/edit_state.h"
#include "Mmi/edit/msgbox.h"
#include "Mmi/mmi_ids.h"
#include "slib/phrase.h"

namespace {

constexpr int32_t SI_NONE = 0, SI_CO2 = 9, SI_SETPOINT_ADJ = 11;
constexpr int CO2_SLOT = 2, SLOTS = 8;

int32_t Value() { return edit_state.fld_val_buf.value; }
int Fld_o() { return edit_state.global_v_fld ? edit_state.global_v_fld->o : 0; }
int32_t Fld_pnum() { return edit_state.global_v_fld ? edit_state.global_v_fld->pnum : 0; }
int32_t Ah() { return edit_state.cur_dim[DK_AH]; }
int32_t At_ah(int32_t p) { return Db_getval(p, Ah()); }
int32_t Slot_type(int i) {
  const int32_t p = Rtc_si_type_cfg_pnum(i);
  return p ? At_ah(p) : SI_NONE;
}

bool Analog() { return Db_getval(rtc_temp_cntl) == 1; }

}  // namespace

int Answer_rtc_analog_control(int key) {
  return Answer_confirm_box(key, [] { Gl_putval(1, rtc_temp_cntl); });
}

// Analog control removes the stages: the switch is confirmed first.
void Save_RTC_temp_cntl(int i) {
  if (Value() != 1) {
    Put_mmi_fld(i);
    return;
  }
  char text[256];
  std::snprintf(text, sizeof text, " \n%s\n%s\n%s\n\n%s\n%s", Get_phrase(FPH_Confirm_RTC_analog_1),
                Get_phrase(FPH_Confirm_RTC_analog_2), Get_phrase(FPH_Confirm_RTC_analog_3),
                Get_phrase(FPH_Press_key_1_to_CONFIRM), Get_phrase(FPH_Press_key_2_to_CANCEL));
  Show_messagebox(-1, Answer_rtc_analog_control, text, Get_phrase(FPH_Warning));
}

// A third stage needs the relay that the CO2 output (cooling) or the damper
// night mode (heating) may have taken.
void Put_rtc_stages(int i) {
  const int32_t v = Value();
  const bool cool = Fld_pnum() == hvcl_num_of_cool_stages;
  const char* why = v > 3 ? "at most 3 stages" : nullptr;
  if (v == 3 && At_ah(cool ? rtc_dmpr_cool3_is_co2_out : rtc_dmpr_use_night_mode) != 0)
    why = cool ? "relay 5 is the CO2 output" : "relay 8 is damper night mode";
  if (!why) {
    Save_and_force(i);
    return;
  }
  Show_refusal(why);
  Raise_refresh(4);
}

// One slot per sensor type; CO2 only on slot 2; "Setpoint Adj" is not given
// or taken here.
void Save_RTC_SI_type_cfg(int i) {
  const int o = Fld_o();
  const int32_t v = Value();
  const char* why = nullptr;
  if (Slot_type(o) == SI_SETPOINT_ADJ || v == SI_SETPOINT_ADJ) why = "set on the Setpoint Adj line";
  else if (v == SI_CO2 && o != CO2_SLOT) why = "CO2 sensor only on input 2";
  for (int k = 1; k <= SLOTS && !why && v != SI_NONE; k++)
    if (k != o && Rtc_si_type_cfg_pnum(k) != Fld_pnum() && Slot_type(k) == v)
      why = "type already on another input";
  if (why) {
    Show_refusal(why);
  } else {
    Gl_putval(0, rtc_si_config, Ah(), o);
    Put_mmi_fld_ignoring_override(i);
  }
  Raise_refresh(4);
}

void Save_RTC_SI_config_state(int i) {
  if (Value() == 0 || Slot_type(Fld_o()) != SI_NONE) Put_mmi_fld(i);
  else Show_refusal("input has no sensor type");
  Raise_refresh(4);
}

void Set_rtc_damper_lockout(int) {
  static const uint8_t bits[] = {0x08, 0x01, 0x02, 0x04};
  const int o = Fld_o();
  const uint8_t bit = o >= 1 && o <= 3 ? bits[o] : bits[0];
  int32_t w = Db_getval(hvdm_amb_lockout_enable, IDX_CTX, edit_state.cur_dim);
  w = Value() > 0 ? (w | bit) : (w & ~bit);
  Gl_putval(w & 0xFF, hvdm_amb_lockout_enable, IDX_CTX, edit_state.cur_dim);
  Raise_refresh(4);
}

void Save_RTC_dmpr_ctrl(int i) {
  if (Value() == 0 || Db_getval(rtc_temp_cntl) == 0) Put_mmi_fld(i);
  else Show_refusal("not with analog temp control");
  Raise_refresh(4);
}

// Dehumidifying by cooling needs cooling stages.
void Save_RTC_dehumid_type(int i) {
  if (!(Value() == 1 && At_ah(hvcl_num_of_cool_stages) == 0)) Put_mmi_fld(i);
  else Show_refusal("no cooling stages");
  Raise_refresh(4);
}

void Set_RTC_cool_scrn(int) {
  if (Analog()) Set_fld_enter(SCR_02_1022);
}
void Set_RTC_heat_scrn(int) {
  if (Analog()) Set_fld_enter(SCR_02_1023);
}
void Set_RTC_dehumid_scrn(int) { Set_fld_enter(Analog() ? SCR_02_1024 : SCR_02_1005); }
