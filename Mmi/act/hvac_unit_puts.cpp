// Put functions of the air-handler configuration pages and the energy-meter
// setup: stage and sensor limits, the precooling coils' targets, the HVAC
// controller's setpoint distances and channel limits, and the warning that a
// meter's settings must match the meter.
#include <cstdio>

#include "Database/dimkinds.h"
#include "Database/engine/db.h"
#include "Database/engine/index_codes.h"
#include "Database/engine/units_display.h"
#include "Database/pnums.h"
#include "Database/vkind_ids.h"
#include "Mmi/act/act_common.h"
#include "Mmi/act/hvac_pickers.h"
#include "Mmi/act/put_generic.h"
#include "Mmi/core/fld_value.h"
#include "Mmi/core/key_steps.h"
#include "Mmi/core/refresh.h"
#include "Mmi/core/screen_state.h"
#include "Mmi/edit/edit_state.h"
#include "Mmi/edit/msg_show.h"
#include "Mmi/edit/msgbox.h"
#include "Mmi/mmi_ids.h"
#include "slib/phrase.h"

namespace {

constexpr int CT_COOL = 2, CT_HEAT_RECLAIM = 4, CT_HEAT = 5;
constexpr int CT_FIRST_ONOFF = 15, CT_LAST_ONOFF = 19, CT_CHANNEL_OI = 3;
constexpr int32_t HVAC_CT_1024 = 5;
constexpr int MAX_HUMIDITY_SENSORS = 5;

int32_t Value() { return edit_state.fld_val_buf.value; }
int Fld_o() { return edit_state.global_v_fld ? edit_state.global_v_fld->o : 0; }
int32_t Fld_pnum() { return edit_state.global_v_fld ? edit_state.global_v_fld->pnum : 0; }
int32_t Ah() { return edit_state.cur_dim[DK_AH]; }
int32_t At_ah(int32_t p) { return Db_getval(p, Ah()); }

// Stores a displayed float into p [AH] through the field (so it is converted
// as any float field), the field left as it was.
void Put_float_into(int32_t p, float v) {
  v_fld* f = edit_state.global_v_fld;
  const uint16_t pnum = f->pnum, bnum = f->bnum, o = f->o;
  f->pnum = static_cast<uint16_t>(p);
  f->bnum = 0;
  f->o = 0;
  Put_display_float(v);
  f->pnum = pnum, f->bnum = bnum, f->o = o;
}

int Answer_meter_warning(int) {
  edit_state.erase_messagebox = 1;
  Refresh_screen();
  return 0;
}

}  // namespace

void Check_for_no_cooling_stages(int) {
  if (At_ah(hvcl_num_of_cool_stages) == 0) edit_state.scr_hdr.next_page = 0;
}

// The last stages may be precooling coils with targets of their own.
void Put_cool_target(int i) {
  const int32_t n = At_ah(hvcl_num_of_cool_stages), c = At_ah(hvcl_num_precond_coils);
  const int o = Fld_o();
  if (c > 0 && o > n - c) {
    const int32_t d = o - (n - c);
    if (d == 1 || d == 2)
      Put_float_into(d == 1 ? hvcl_precond1_enable_tmp : hvcl_precond2_enable_tmp,
                     Fld_float(edit_state.fld_val_buf));
    return;
  }
  Put_mmi_fld(i);
}

void Aux_heat_save_num_stages(int i) {
  if (edit_state.fld_val_buf.value == 0) edit_state.fld_val_buf.value = 1;
  Save_and_force(i);
}

// The low fire may not start the valve below its minimum opening.
void Aux_heat_save_low_fire_pos(int i) {
  if (Value() >= At_ah(hvht_gas_valve_min_open)) {
    Put_mmi_fld(i);
    return;
  }
  Show_refusal("below the minimum opening");
  Raise_refresh(4);
}

// Humidity and dewpoint sensors share five inputs.
namespace {
bool Sensors_fit(int32_t others, const char* why) {
  if (Value() <= MAX_HUMIDITY_SENSORS - others) return true;
  Show_refusal(why);
  Raise_refresh(4);
  return false;
}
}  // namespace
void Put_num_of_humidity_sensors(int i) {
  if (!Sensors_fit(Db_getval(hvac_num_dept_sensors), "at most 5 with dewpoint sensors")) return;
  Gl_putval(Value(), hvac_num_humi_sensors);
  Save_and_force(i);
}
void Put_num_of_dewpoint_sensors(int i) {
  if (!Sensors_fit(Db_getval(hvac_num_humi_sensors), "at most 5 with humidity sensors")) return;
  Gl_putval(Value(), hvac_num_dept_sensors);
  Save_and_force(i);
}

void Set_hvac_menu_screen(int) {
  int32_t screen = Fld_enter_number();
  Pick_hvac_status_screen(&screen, 0);
  Set_fld_enter(screen);
}
// The service line of the HVAC menu: the service menu of the unit chosen, a
// Munters unit's own for a generic device that is one; a unit of a kind
// without one (Carrier, other generic devices) says so.
void Set_hvac_service_screen(int) {
  const int32_t m = Db_getval(hvac_cntl_mthd, IDX_CTX, edit_state.cur_dim);
  const int32_t s =
      m == 7 && Condition_holds(VIF_Munters_device) ? SCR_02_0111 : Hvac_service_screen(m);
  if (s == 0) Show_phrase_msg(FPH_No_service_pages);
  Set_fld_enter(s);
}
void Set_hvac_cfg_screen(int) {
  int32_t screen = Fld_enter_number();
  Pick_hvac_device_cfg_screen(&screen);
  Set_fld_enter(screen);
}

// ---- HVAC controller ------------------------------------------------------

void Put_ZEVOZ_channel_type(int) {
  const int o = Fld_o();
  const int32_t b = Db_getval(hvac_ct_chan_for_cfg_type, Ah(), o);
  if (b != 0) {
    if (o >= CT_FIRST_ONOFF && o <= CT_LAST_ONOFF && Value() != CT_CHANNEL_OI) return;
    Gl_putval(Value(), hvac_ct_channel_type, Ah(), b);
  }
  Raise_refresh(4);
}

void Put_ZEVOZ_channel_offset(int) {
  const int o = Fld_o();
  const int32_t b = Db_getval(hvac_ct_chan_for_cfg_type, Ah(), o);
  if (b != 0) {
    if (Condition_holds(VIF_Zevoz_rh_humidity_snsr_type) && (o == 13 || o == 14)) {
      Gl_putval(Value(), hvac_ct_chan_offsets, Ah(), b);
    } else {
      v_fld* f = edit_state.global_v_fld;
      const uint16_t pnum = f->pnum, bnum = f->bnum, fo = f->o;
      f->pnum = hvac_ct_chan_offsets;
      f->bnum = 0;
      f->o = static_cast<uint16_t>(b);
      Put_display_float(Fld_float(edit_state.fld_val_buf));
      f->pnum = pnum, f->bnum = bnum, f->o = fo;
    }
  }
  Raise_refresh(4);
}

void Zevoz_channel_assign_limit(int i) {
  if (At_ah(hvac_cntl_mthd) == HVAC_CT_1024 || Value() <= 5) Put_mmi_fld(i);
}
void Zevoz_input_assign_limit(int i) {
  if (At_ah(hvac_cntl_mthd) == HVAC_CT_1024 || Value() <= 6) Put_mmi_fld(i);
}
void Zevoz_no_gas_valve(int i) {
  if (At_ah(hvac_ct_gas_valve_enable) == 0) Save_and_force(i);
}
void Zevoz_no_var_fan(int i) {
  if (At_ah(hvac_ct_air_flow_control) != 1) Save_and_force(i);
}

// The controller's setpoints keep their order: heating below heat reclaim
// below cooling, with fixed distances. A function that has no stages gives
// way to the others.
void Zevoz_setpoint_limiting(int) {
  const int32_t p = Fld_pnum();
  const int o = Fld_o();
  const float v = Units_from_display(Fld_float(edit_state.fld_val_buf), VK_F2DEGF);
  const float s2 = Db_getfval(p, Ah(), CT_COOL), s4 = Db_getfval(p, Ah(), CT_HEAT_RECLAIM),
              s5 = Db_getfval(p, Ah(), CT_HEAT);
  auto set = [&](int k, float x) { Gl_putfval(x, p, Ah(), k); };
  const bool cl = Condition_holds(VIF_Number_of_cooling_stages_not_zero);
  const bool hr = Condition_holds(VIF_Number_of_hr_stages_not_zero);
  const bool ht = Condition_holds(VIF_Number_of_heating_stages_not_zero);
  switch (o) {
    case CT_COOL:
      if (v < -38) return;
      if (hr && ht) {
        if (v >= s4 + 1 && v >= s5 + 2) set(o, v);
      } else if (hr) {
        if (v >= s4 + 1) set(o, v);
      } else if (ht) {
        if (v >= s5 + 2) {
          set(o, v);
          if (v < s4 + 1) set(CT_HEAT_RECLAIM, v - 1);
        }
      } else {
        set(o, v);
        if (v < s4 + 1) set(CT_HEAT_RECLAIM, v - 1);
        if (v < s5 + 2) set(CT_HEAT, v - 2);
      }
      break;
    case CT_HEAT_RECLAIM:
      if (v < -39 || v > 149) return;
      if (cl && ht) {
        if (v <= s2 - 1 && v >= s5 + 1) set(o, v);
      } else if (cl) {
        if (v <= s2 - 1) {
          set(o, v);
          if (v < s5 + 1) set(CT_HEAT, v - 1);
        }
      } else if (ht) {
        if (v >= s5 + 1) {
          set(o, v);
          if (v > s2 - 1) set(CT_COOL, v + 1);
        }
      } else {
        set(o, v);
        if (v > s2 - 1) set(CT_COOL, v + 1);
        if (v < s5 + 1) set(CT_HEAT, v - 1);
      }
      break;
    case CT_HEAT:
      if (v > 148) return;
      if (cl && hr) {
        if (v <= s4 - 1 && v <= s2 - 2) set(o, v);
      } else if (hr) {
        if (v <= s4 - 1) set(o, v);
      } else if (cl) {
        if (v <= s2 - 2) {
          set(o, v);
          if (v > s4 - 1) set(CT_HEAT_RECLAIM, v + 1);
        }
      } else {
        set(o, v);
        if (v > s2 - 2) set(CT_COOL, v + 2);
        if (v > s4 - 1) set(CT_HEAT_RECLAIM, v + 1);
      }
      break;
    default: break;
  }
}

// ---- Energy meters --------------------------------------------------------

void Put_and_warn(int i) {
  Put_mmi_fld(i);
  char name[20] = "";
  const int32_t bp = Db_getval(emon_addr, IDX_CTX, edit_state.cur_dim);
  if (bp > 0) Db_gets(name, octl_name, IDX_BPINDEX, bp);
  std::snprintf(edit_state.fld_val_buf.text, sizeof edit_state.fld_val_buf.text, "%s", name);
  char third[64], text[192];
  std::snprintf(third, sizeof third, Get_phrase(FPH_Meter_warning_3), name);
  std::snprintf(text, sizeof text, "%s\n%s\n%s\n%s", Get_phrase(FPH_Meter_warning_1),
                Get_phrase(FPH_Meter_warning_2), third, Get_phrase(FPH_Meter_warning_4));
  Show_messagebox(-1, Answer_meter_warning, text, "");
}

void Put_emon_selected_for_demand(int i) {
  if (edit_state.fld_val_buf.value != 0) edit_state.fld_val_buf.value = edit_state.cur_dim[DK_EM];
  Save_and_force(i);
}

// Stored one lower than shown.
void Put_CT_sets(int i) {
  edit_state.fld_val_buf.value -= 1;
  Put_and_warn(i);
}
