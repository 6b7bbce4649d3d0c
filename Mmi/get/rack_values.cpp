// Values of the rack, compressor and condenser screens: inverter speeds,
// compressor states, pattern rows, oil, the desuperheater, condenser cut-in
// and cut-out, liquid level, discharge pressure, single-compressor rows and
// titles.
#include <cstdio>
#include <cstring>

#include "Database/dimkinds.h"
#include "Database/engine/db.h"
#include "Database/engine/index_codes.h"
#include "Database/engine/units_display.h"
#include "Database/engine/vkinds.h"
#include "Database/pnums.h"
#include "Mmi/core/scr_fn.h"
#include "Mmi/core/screen_state.h"
#include "Mmi/draw/composites.h"
#include "Mmi/edit/edit_state.h"
#include "Mmi/get/generic_values.h"
#include "Mmi/mmi_ids.h"
#include "Mmi/text/list_phrases.h"
#include "slib/phrase.h"
#include "slib/router.h"
#include "slib/tasks.h"

namespace {

constexpr int REDRAW = 5;

v_fld* Fld() { return edit_state.global_v_fld; }
int32_t Ctx(int32_t p) { return Db_getval(p, IDX_CTX, edit_state.cur_dim); }
float Ctx_f(int32_t p) { return Db_getfval(p, IDX_CTX, edit_state.cur_dim); }
int32_t Sg() { return edit_state.cur_dim[DK_SG]; }
bool On_pattern_screen() { return Screen_number(edit_state.current_screen) == SCR_01_1025; }

// The status of an inverter: OK shows the speed in percent and RPM; a fall
// from OK into a bypass redraws the screen once.
void Inverter_status(int id, int32_t status, uint8_t* flag, float rpm_at_max, float max_speed) {
  if (status == 1) {
    *flag = 1;
    Get_mmi_fld(id);
    const float pct = Fld_float(edit_state.fld_val_buf);
    const int rpm = max_speed > 0 ? static_cast<int>(rpm_at_max / max_speed * pct) : 0;
    Fld_printf("%5.1f%%  %d %s", pct, rpm, "RPM");
    return;
  }
  if (status >= 3 && status <= 5 && *flag) {
    *flag = 0;
    screen_state.extra_refresh = REDRAW;
  }
  edit_state.fld_val_buf.value = status;
  Set_fld_text(Get_list_phrase(LIS_INVERTER_STATUS, status));
}

// The pattern number of a row: o + (page - b) x a.
int32_t Pattern_of_row(int a_other) {
  const int32_t o = Fld() ? Fld()->o : 0;
  const bool p = On_pattern_screen();
  const int32_t a = p ? 7 : a_other, b = p ? Db_getval(rfcp_num_of_comp, Sg()) + 3 : 3;
  return o + (screen_state.page_num - b) * a;
}

int32_t Desuper_sensor(int32_t s) {
  return s == 1 ? rfsg_despht_out : s == 2 ? rfsg_current_sctn_temp : rfsg_despht_in;
}

void Title_width() {
  if (v_fld* f = Fld()) f->width = static_cast<uint8_t>(strlen(edit_state.fld_val_buf.text));
}

// A set point read through another parameter: the field takes it over, so
// its edit stores into the parameter shown.
void Read_through(int id, int32_t pnum) {
  if (v_fld* f = Fld()) f->pnum = static_cast<uint16_t>(pnum);
  Get_mmi_fld(id);
}

// Evaporative condensers keep the field's own (temperature) set point unless
// the condenser is controlled on discharge pressure.
void Evap_cond_set_point(int id, int32_t pressure_pnum) {
  if (Call_vis_func(VIF_Cond_ctrl_sens_disch_psi)) Read_through(id, pressure_pnum);
  else Get_mmi_fld(id);
}

const char* Pressure_symbol() { return Get_list_phrase(LIS_UNITS, Units_selected(VK_F2PSI)); }

}  // namespace

void Get_inverter_status(int id) {
  Inverter_status(id, Ctx(rfcp_algo_inv_status), &screen_state.transitions.suction_inverter,
                  static_cast<float>(Ctx(rfcp_rpm_at_max)), Ctx_f(rfcp_sctn_max_speed));
}

void Get_condenser_inverter_status(int id) {
  Inverter_status(id, Ctx(rfcd_inv_status), &screen_state.transitions.condenser_inverter,
                  static_cast<float>(Ctx(rfcd_rpm_at_max)), Ctx_f(rfcd_max_speed));
}

void Get_compressor_status(int) {
  const int32_t s = Ctx(rfcp_status);
  const int g = Sg(), c = edit_state.cur_dim[DK_CP];
  if (g >= 1 && g <= 5 && c >= 1 && c <= 9) {
    uint8_t& on = screen_state.transitions.compressor_on[g - 1][c - 1];
    if (s == 3) on = 1;
    else if (s == 12 && on) {
      on = 0;
      screen_state.extra_refresh = REDRAW;
    }
  }
  edit_state.fld_val_buf.value = s;
  Set_fld_text(Get_list_phrase(LIS_COMPRESSOR_STATUS, s));
}

void Get_pattern_index_num(int) {
  const v_fld* f = Fld();
  Fld_phrase_format(f && f->phrase ? Get_phrase(f->phrase) : "%d",
                    static_cast<int>(Pattern_of_row(4)));
}

void Get_pattern_index_marker(int) {
  Set_fld_text(Pattern_of_row(5) == Ctx(refr_rack_pattern1_index) - 1 ? "*" : " ");
}

void Get_pattern_step_capacity(int) {
  const v_fld* f = Fld();
  int32_t k = Ctx(refr_rack_pattern1_index);
  int32_t p = rfsg_step_capacity;
  if (On_pattern_screen() && f) {
    k = (screen_state.page_num - (Db_getval(rfcp_num_of_comp, Sg()) + 3)) * 7 + (f->row + 1) / 2 -
        3;
    if (Call_vis_func(VIF_Manual_patterns)) p = rfsg_step_capacity2;
  }
  edit_state.fld_val_buf.kind = KIND_FLOAT;
  edit_state.fld_val_buf.min = 0;
  // Pattern 0 is no pattern: nothing is read.
  Set_fld_float(&edit_state.fld_val_buf, k ? Db_getfval(p, Sg(), k) : 0.0f);
}

void Get_correct_oil_scrn_name(int id) {
  v_fld* f = Fld();
  const int32_t page = screen_state.page_num;
  static const struct {
    int vif;
    int32_t output;
  } pages[3] = {{VIF_Oil_pump_control, rfcp_oil_pump},
                {VIF_Oil_fan_control, rfcp_oil_fan},
                {VIF_Oil_separator_heater_ctrl, rfcp_oil_htr}};
  if (!f || page < 1 || page > 3) {
    Set_fld_text("");
    return;
  }
  if (page == 3) Clear_next_page();
  if (Call_vis_func(pages[page - 1].vif)) {
    f->pnum = digi_name;
    f->bnum = static_cast<uint16_t>(pages[page - 1].output);
    Get_mmi_fld(id);
    return;
  }
  edit_state.fld_val_buf.value = page;
  Fld_printf("No %s", Get_list_phrase(LIS_OIL_CAN, page - 1));
}

void Get_oil_pressure(int) {
  const int32_t* d = edit_state.cur_dim;
  char t[40];
  int32_t v;
  if (Call_vis_func(VIF_Suction_analog_oil_mon)) {
    const float p =
        Units_to_display(Db_getfval(anlg_current_value, rfcp_oil_psi, IDX_CTX, d), VK_F2PSI);
    snprintf(t, sizeof t, "%4.1f%s", p, Get_list_phrase(LIS_UNITS, Units_selected(VK_F2PSI)));
    edit_state.fld_val_buf.kind = KIND_FLOAT;
    Set_fld_float(&edit_state.fld_val_buf, p);
    v = 1;
  } else {
    v = Db_getval(digi_current_value, rfcp_oil_mntr, IDX_CTX, d);
    edit_state.fld_val_buf.value = v;
    snprintf(t, sizeof t, "%s", v ? "FAIL" : "OK");
  }
  const int32_t c = Ctx(rfcp_cope_oil_timeout);
  if (Ctx(rfcp_oil_mntr_digi_inp_enabl) == 2 && unit_type == QX &&
      Db_getval(digi_current_value, rfcp_outp, IDX_CTX, d) && c) {
    const size_t n = strlen(t);
    snprintf(t + n, sizeof t - n, "%s T:%04d", v == 0 ? "  " : "", static_cast<int>(120 - c / 2));
  }
  Set_fld_text(t);
}

void Get_desuper_temp(int id) {
  if (!Db_getval(rfsg_control_despht, Sg())) return Get_mmi_fld(id);
  const float t = Db_getfval(anlg_current_value, Desuper_sensor(Ctx(rfsg_despht_sensor)), IDX_CTX,
                             edit_state.cur_dim);
  edit_state.fld_val_buf.kind = KIND_FLOAT;
  edit_state.fld_val_buf.min = -32768;
  Set_fld_float(&edit_state.fld_val_buf, Units_to_display(t, VK_F2DEGF));
}

// A choice outside 0..2 shows as 0 and the inlet sensor; the stored choice
// changes only through its own edit.
void Get_desuper_sensor_name(int) {
  int32_t s = Ctx(rfsg_despht_sensor);
  if (s < 0 || s > 2) s = 0;
  Set_fld_int(s, true);
  char t[24] = "";
  Db_gets(t, anlg_name, Desuper_sensor(s), IDX_CTX, edit_state.cur_dim);
  Set_fld_text(t);
}

void Get_Nzone(int) { Set_fld_int(Ctx(rfsg_nz_zone) + 2, true); }
void Get_Nslope(int) { Set_fld_int(Ctx(rfsg_nz_slope) + 1, true); }

void Get_address_bdpt_or_num(int) {
  const int32_t t = Ctx(rfsg_float_on_type);
  Set_fld_text(t == 1 || t == 3 ? "Bd-Pt" : t == 2 ? "Address" : "");
}

void Get_rack_string(int) {
  char name[24] = "";
  Db_gets(name, refr_racks_id, IDX_CTX, edit_state.cur_dim);
  Fld_printf("%s %s", Get_phrase(FPH_Rack), name);
  Title_width();
}

// The context's compressor; on a list row (o) the compressor of the row.
void Get_compressor_num_string(int) {
  const int32_t cp = Fld_o() ? Fld_row() : edit_state.cur_dim[DK_CP];
  Fld_printf("%s %d", Get_phrase(FPH_Compressor), static_cast<int>(cp));
  Title_width();
}

void Get_compressor_name(int) {
  char name[24] = "";
  Db_gets(name, digi_name, rfcp_outp, IDX_CTX, edit_state.cur_dim);
  Set_fld_text(name);
  Title_width();
}

void Get_config_rack_string(int) {
  char name[24] = "";
  Db_gets(name, refr_racks_id, IDX_CTX, edit_state.cur_dim);
  Fld_printf("%s %s %s", Get_phrase(FPH_Configure), Get_phrase(FPH_Rack), name);
  Title_width();
}

void Get_suct_or_single_comp_name(int id) {
  Get_mmi_fld(id);
  Title_width();
}

// Condenser cut-in and cut-out: the drop-leg set points unless the condenser
// is controlled on discharge pressure.
void Get_cutIn_value(int id) {
  if (Call_vis_func(VIF_Cond_ctrl_sens_disch_psi)) Get_mmi_fld(id);
  else Read_through(id, rfcd_fan_ci_sp_dleg);
}
void Get_cutOut_value(int id) {
  if (Call_vis_func(VIF_Cond_ctrl_sens_disch_psi)) Get_mmi_fld(id);
  else Read_through(id, rfcd_fan_co_sp_dleg);
}

void Get_evap_fan_cutIn_value(int id) { Evap_cond_set_point(id, rfcd_fan_ci_sp); }
void Get_evap_fan_cutOut_value(int id) { Evap_cond_set_point(id, rfcd_fan_co_sp); }
void Get_evap_pump_cutIn_value(int id) { Evap_cond_set_point(id, rfcd_evap_pump_ci_sp); }
void Get_evap_pump_cutOut_value(int id) { Evap_cond_set_point(id, rfcd_evap_pump_co_sp); }
void Get_evap_louver_cutIn_value(int id) { Evap_cond_set_point(id, rfcd_evap_louver_ci_sp); }
void Get_evap_louver_cutOut_value(int id) { Evap_cond_set_point(id, rfcd_evap_louver_co_sp); }

// An on/off level input shows "Low" or "OK"; a level sensor its percentage.
void Get_liq_lev_sensor_value(int id) {
  if (Ctx(rfsu_mntr_liq_lvl_type) == 1) {
    const int32_t low =
        Db_getval(digi_current_value, rfsu_liq_lvl_digi_inp, IDX_CTX, edit_state.cur_dim);
    edit_state.fld_val_buf.kind = KIND_TEXT;
    Set_fld_text(low ? "Low" : "OK");
    return;
  }
  Get_mmi_fld(id);
  const float level = Fld_float(edit_state.fld_val_buf);
  edit_state.fld_val_buf.kind = KIND_TEXT;
  Fld_printf("%6.1f %%", level);
}

// On a two-stage rack the low side's discharge is the high side's suction.
void Get_discharge_psi(int id) {
  const int32_t rk = edit_state.cur_dim[DK_RK];
  if (!Db_getval(refr_two_stage_cntl_enabl, rk)) return Get_mmi_fld(id);
  const int32_t g1 = Db_getval(refr_sctn_grp_index, rk, 1);
  const int32_t g2 = Db_getval(refr_sctn_grp_index, rk, 2);
  const int32_t low = Db_getval(rfsg_low_side, g1) ? g1 : g2;
  float psi = 0;
  if (Sg() == low) Db_cgetf(&psi, anlg_current_value, rfsg_sctn_psi, low == g1 ? g2 : g1);
  else Db_cgetf(&psi, anlg_current_value, rfcd_dsch_psi, rk);
  edit_state.fld_val_buf.kind = KIND_FLOAT;
  edit_state.fld_val_buf.min = -32768;
  Set_fld_float(&edit_state.fld_val_buf, Units_to_display(psi, VK_F2PSI));
}

void Get_neutral_zone_graph(int) { Draw_neutral_zone_graph(Sg()); }

// One suction group per row: compressor name, suction pressure and its
// reference, each with the pressure symbol. Columns that do not fit get no
// padding (never a negative width).
void Get_single_compressor_status(int) {
  const int32_t r = (screen_state.page_num - 1) * screen_state.flds_per_page + Fld_o();
  char name[24] = "", p[16], t[16];
  Db_gets(name, digi_name, rfcp_outp, r, 1);
  float psi = 0;
  Db_cgetf(&psi, anlg_current_value, rfsg_sctn_psi, r);
  snprintf(p, sizeof p, "%.1f", Units_to_display(psi, VK_F2PSI));
  snprintf(t, sizeof t, "%.1f", Units_to_display(Db_getfval(rfsg_algo_reference, r), VK_F2PSI));
  const char* u = Pressure_symbol();
  const int pad1 = 22 - static_cast<int>(strlen(name) + strlen(p));
  const int pad2 = 10 - static_cast<int>(strlen(t) + strlen(u));
  edit_state.fld_val_buf.kind = KIND_TEXT;
  Fld_printf("%s%*s%s%s%*s%s%s", name, pad1 > 0 ? pad1 : 0, "", p, u, pad2 > 0 ? pad2 : 0, "", t,
             u);
}
