// Values of the case-controller and circuit screens: controller pins and
// defrost state, sensor names, fixture names, targets and leak values.
#include <cmath>
#include <cstdio>
#include <cstring>

#include "Database/dimkinds.h"
#include "Database/engine/db.h"
#include "Database/engine/index_codes.h"
#include "Database/pnums.h"
#include "Mmi/core/scr_fn.h"
#include "Mmi/core/screen_state.h"
#include "Mmi/edit/edit_state.h"
#include "Mmi/get/generic_values.h"
#include "Mmi/get/refr_names.h"
#include "Mmi/mmi_ids.h"
#include "Mmi/text/list_phrases.h"
#include "slib/phrase.h"

namespace {

// Fills the shared edit_state.fld_val_buf with what one field of a case-controller or circuit
// screen shows. The circuit comes from edit_state.cur_dim and the row from Fld_o(), so the field
// and its context must be set before a getter runs. Some getters let Get_mmi_fld load the value
// and then adjust it, or choose the parameter first; others compose a text and store it with the
// kind KIND_TEXT.
int32_t Ctx(int32_t p) { return Db_getval(p, IDX_CTX, edit_state.cur_dim); }

// A pin read as 0 shows as 6 minus the controller's pin code.
void Pin_status(int id, int32_t pin) {
  Get_mmi_fld(id);
  // The generic read comes first because the test works on the value it left in the buffer. A pin
  // code of 2 turns a 0 into 4; a nonzero reading is shown as it is.
  if (edit_state.fld_val_buf.value == 0) edit_state.fld_val_buf.value = 6 - Db_getval(pin);
}

// True when the circuit has dual temperature enabled and its digital value is on. The target and
// range getters both ask here, so they switch together.
bool Dual_target() {
  return Ctx(rfct_dual_temp_enable) &&
         Db_getval(digi_current_value, rfct_dual_temp, IDX_CTX, edit_state.cur_dim);
}

// Points the shared field at another parameter before the generic read. The number is not put back
// afterwards, so the choice has to be made again on each call.
void Read_as(int id, int32_t pnum) {
  if (v_fld* f = edit_state.global_v_fld) f->pnum = static_cast<uint16_t>(pnum);
  Get_mmi_fld(id);
}

void Ppm_text(int32_t v) { Fld_printf("%d%s", static_cast<int>(v), Get_phrase(FPH_ppm)); }

}  // namespace

void Get_MXA_fan_status(int id) { Pin_status(id, wkzmx_hwpin_fan); }
void Get_MXA_lights_status(int id) { Pin_status(id, wkzmx_hwpin_lite); }
void Get_MXA_antisweat_status(int id) { Pin_status(id, wkzmx_hwpin_antisw); }

void Get_MXA_defrost_status(int id) {
  Get_mmi_fld(id);
  if (edit_state.fld_val_buf.value == 4) edit_state.fld_val_buf.value = 3;
}

void Get_target_or_alt_target_temp(int id) {
  Read_as(id, Dual_target() ? rfct_alt_target_temp : rfct_target_temp);
}
void Get_range_or_alt_range_temp(int id) {
  Read_as(id, Dual_target() ? rfct_alt_temp_range : rfct_temp_range);
}

void Get_fixture_name(int) {
  // page_num counts from 1: on page 2 with 10 fields a page, row 3 is circuit 13.
  Format_circuit_name(edit_state.cur_dim[DK_SG],
                      (screen_state.page_num - 1) * screen_state.flds_per_page + Fld_o());
}
void Get_fixture_name_curCT(int) {
  Format_circuit_name(edit_state.cur_dim[DK_SG], edit_state.cur_dim[DK_CT]);
}

// Tenths of ppm rounded half away from zero.
void Get_leakage(int) {
  const bool list = Screen_number(edit_state.current_screen) == SCR_06_0807;
  const float x =
      list ? Db_getfval(anlg_current_value, glob_leak_detect, Fld_o())
           : Db_getfval(anlg_current_value, glob_leak_detect, IDX_CTX, edit_state.cur_dim);
  Ppm_text(static_cast<int32_t>(std::lround(x * 10.0f)));
}

void Get_evap_leakage(int) {
  const int32_t d = Ctx(rfct_leak_monitor);
  int32_t x = 0;
  // Type 1 detectors are read by zone, and a circuit with zone 0 keeps the initial 0. The zone
  // value is printed as stored, without the factor of ten used below.
  if (Db_getval(glob_leak_type, d) == 1) {
    const int32_t z = Ctx(rfct_leak_zone_monitor);
    if (z) x = Db_getval(glob_leak_zone_ppm, d, z);
  } else {
    // The cast drops the fraction: a reading of 12.38 becomes 123.8 and prints as 123.
    x = static_cast<int32_t>(Db_getfval(anlg_current_value, glob_leak_detect, d) * 10.0f);
  }
  Ppm_text(x);
}

namespace {

// The liquid-in or gas-out name of a case controller by its naming.
void Sensor_name(char* out, size_t n, int32_t alt, int32_t user, const char* fixed) {
  switch (Ctx(rfzmx_sensor_name_type)) {
    case 1: snprintf(out, n, "%.15s", Get_list_phrase(LIS_ALT_DEFROST_NAME, Ctx(alt))); break;
    case 2: Db_gets(out, user, IDX_CTX, edit_state.cur_dim); break;
    default: snprintf(out, n, "%s", fixed); break;
  }
}

}  // namespace

// One sensor line of the case controller: its name at column 0, ":" at
// column 9 and the live value from column 10.
void Get_TCC_sensor_name_and_value(int) {
  char line[48];
  memset(line, ' ', 40);
  line[40] = 0;
  edit_state.fld_val_buf.kind = KIND_TEXT;
  const int o = Fld_o();
  char name[24] = "";
  // Holds a parameter number, not a reading; 0 marks a row that stays blank.
  int32_t value = 0;
  const bool mxd = Call_vis_func(VIF_Case_controller_MXD), qrv = Call_vis_func(VIF_Is_QRV);
  if (mxd && qrv) {
    const int bp = Node_bp_of(rfzmx_addr, edit_state.cur_dim[DK_SG], edit_state.cur_dim[DK_CT],
                              edit_state.cur_dim[DK_CA]);
    const bool marker = bp && Db_getval(octl_mirexd_ver, IDX_BPINDEX, bp) != 0;
    // A nonzero octl_mirexd_ver changes which register belongs to a row: row 1 reads
    // wkzmx_reg_liquid_temp with it and wkzmx_reg_case_temp without. Entry 0 is a filler, because
    // rows count from 1.
    static const int32_t with_marker[4] = {0, wkzmx_reg_liquid_temp, wkzmx_reg_gas_temp,
                                           wkzmx_reg_case_temp};
    static const int32_t without[4] = {0, wkzmx_reg_case_temp, wkzmx_reg_liquid_temp,
                                       wkzmx_reg_gas_temp};
    // Row 1 needs no further condition, rows 2 and 3 their own visibility test. Other rows come
    // out false, which keeps the table index below within 1 to 3.
    const bool shown = o == 1 || (o == 2 && Call_vis_func(VIF_Display_second_sensor_data)) ||
                       (o == 3 && Call_vis_func(VIF_Display_third_sensor_data));
    if (shown) {
      snprintf(name, sizeof name, "Disch %c", 'A' + (o - 1));
      value = (marker ? with_marker : without)[o];
    }
  } else if ((mxd || Call_vis_func(VIF_Case_controller_MXA)) && o >= 2 && o <= 5) {
    static const int32_t values[6] = {0,
                                      0,
                                      wkzmx_reg_liquid_temp,
                                      wkzmx_reg_gas_temp,
                                      wkzmx_reg_spht_temp,
                                      wkzmx_intl_sht_ref_temp};
    value = values[o];
    // The circuit's own naming applies to rows 2 and 3 of MXD controllers; the remaining cases use
    // fixed names.
    if (o == 2 && mxd)
      Sensor_name(name, sizeof name, rfzmx_alt_liq_in_name, rfzmx_ud_liq_in_name, "Liquid in");
    else if (o == 3 && mxd)
      Sensor_name(name, sizeof name, rfzmx_alt_gas_out_name, rfzmx_ud_gas_out_name, "Gas out");
    else
      snprintf(name, sizeof name, "%s",
               o == 2   ? "Liquid in"
               : o == 3 ? "Gas out"
               : o == 4 ? "Suprht"
                        : "ShtRef");
  }
  if (value) {
    // At most nine characters are copied, without a terminator, so a long name cannot run into the
    // colon. "Liquid in" fills the nine exactly.
    memcpy(line, name, strnlen(name, 9));
    line[9] = ':';
    Get_mmi_float(value);
    char v[16];
    snprintf(v, sizeof v, "%5.1f", Fld_float(edit_state.fld_val_buf));
    memcpy(line + 10, v, strnlen(v, 30));
  }
  // The reading passed through the same shared buffer, so the kind is set to text again before the
  // finished line is stored.
  edit_state.fld_val_buf.kind = KIND_TEXT;
  Set_fld_text(line);
}

namespace {

// The alternative-name choice and the user-defined name of each sensor of a
// case controller, whichever of the two a field names.
struct sensor_names {
  int32_t alt, user;
};
constexpr sensor_names SENSOR_NAMES[] = {{rfzmx_alt_liq_in_name, rfzmx_ud_liq_in_name},
                                         {rfzmx_alt_gas_out_name, rfzmx_ud_gas_out_name},
                                         {rfzmx_alt_case_name, rfzmx_ud_case_name},
                                         {rfzmx_alt_defr_name, rfzmx_ud_defr_name}};

// Finds the pair that holds the parameter in either member. The result points into the constant
// table and is null for a parameter outside it.
const sensor_names* Names_of(int32_t pnum) {
  for (const sensor_names& n : SENSOR_NAMES)
    if (n.alt == pnum || n.user == pnum) return &n;
  return nullptr;
}

}  // namespace

// The name of a case-controller sensor by the circuit's naming: the chosen
// alternative name, the user's own, or the fixed name of the field's row.
void Get_MXA_Sensor_Name(int) {
  const v_fld* f = edit_state.global_v_fld;
  const sensor_names* n = f ? Names_of(f->pnum) : nullptr;
  const int32_t* d = edit_state.cur_dim;
  switch (Ctx(rfzmx_sensor_name_type)) {
    case 1:
      if (!n) break;
      edit_state.fld_val_buf.value = Ctx(n->alt);
      Set_fld_text(Get_list_phrase(LIS_ALT_DEFROST_NAME, edit_state.fld_val_buf.value));
      return;
    case 2:
      if (!n) break;
      {
        char t[24] = "";
        Db_gets(t, n->user, IDX_CTX, d);
        edit_state.fld_val_buf.kind = KIND_TEXT;
        Set_fld_text(t);
      }
      return;
    // The fixed names go by the row number, not the parameter, so they need no pair from the
    // table. A row with no case, such as 3, stays blank.
    default: {
      const bool qrv = Call_vis_func(VIF_Is_QRV);
      const char* name = "";
      switch (Fld_o()) {
        case 1: name = qrv ? "Disch A" : "Liquid in"; break;
        case 2: name = qrv ? "Disch B" : "Gas out"; break;
        case 4: name = "Case"; break;
        case 5:
          name = Db_getval(rfzmx_show_product_temp, d[DK_SG], d[DK_CT]) ? "Product" : "Defrost";
          break;
        default: break;
      }
      edit_state.fld_val_buf.kind = KIND_TEXT;
      Set_fld_text(name);
      return;
    }
  }
  // Reached when naming 1 or 2 is set but the field's parameter has no pair in the table.
  edit_state.fld_val_buf.kind = KIND_TEXT;
  Set_fld_text("");
}

void Get_first_digital_input_phrase(int) {
  edit_state.fld_val_buf.kind = KIND_TEXT;
  Set_fld_text("Alternate Target");
}
void Get_second_digital_input_phrase(int) {
  edit_state.fld_val_buf.kind = KIND_TEXT;
  Set_fld_text("Alternate Range");
}

void Get_reaction_or_range(int) {
  edit_state.fld_val_buf.kind = KIND_TEXT;
  Set_fld_text(Call_vis_func(VIF_Show_reaction) ? "Reaction" : "+/- Range...............?");
}

// Coordinated defrost under defrost control shows the time of day.
void Get_coordinated_time(int) {
  if (Call_vis_func(VIF_Coordinated_def_and_def_ctrl)) {
    edit_state.fld_val_buf.value = Db_getval(syst_current_time);
    return;
  }
  Call_get_func(GEF_Get_mmi_arr_fld);
}
