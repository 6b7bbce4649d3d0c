// Analog point and output puts: manual values and states of points on the
// point lists, auto/manual of valve outputs, the range type and address of a
// variable output, its stepper and predefined-output settings, and floats
// whose unit follows another parameter.
#include "Database/dimkinds.h"
#include "Database/engine/db.h"
#include "Database/engine/index_codes.h"
#include "Database/engine/units_display.h"
#include "Database/engine/vkinds.h"
#include "Database/hooks/hooks.h"
#include "Database/pnums.h"
#include "Mmi/act/put_generic.h"
#include "Mmi/act/system_settings.h"
#include "Mmi/core/cur_dim.h"
#include "Mmi/core/fld_value.h"
#include "Mmi/core/msg_line.h"
#include "Mmi/core/refresh.h"
#include "Mmi/core/screen_state.h"
#include "Mmi/draw/redraw.h"
#include "Mmi/edit/msg_show.h"
#include "Mmi/mmi_ids.h"
#include "control/refr/condenser.h"

namespace {

constexpr int32_t VTYPE_STEPPER = 64;
constexpr int32_t OVR_AUTO = 0, OVR_MANUAL = 2;

bool Units_plain() {
  return Db_getval(syst_mmiunits_pres) == UNIT_PSI && Db_getval(syst_mmiunits_temp) == UNIT_DEGF;
}

// A displayed value of unit class 1..4 back to psi or °F.
float From_display_class(float v, int32_t cls) {
  if (Units_plain()) return v;
  if (cls == 1 || cls == 2) return Units_from_display(v, VK_F2PSI);
  if (cls == 3 || cls == 4) return Units_from_display(v, VK_F2DEGF);
  return v;
}

// The point of row r of a plain point list: the list builders keep row r in
// element r, one place up from the count (as the row's value and manual mark
// read it).
int32_t List_point(int32_t r) { return r < 1 ? 0 : Db_getval(list_bpindex, r + 1); }

// Row r of a list field: (page_num - 1) x per page + o.
int32_t Page_row() {
  const v_fld* f = edit_state.global_v_fld;
  return (screen_state.page_num - 1) * screen_state.flds_per_page + (f ? f->o : 0);
}

float Value() {
  return (edit_state.fld_val_buf.kind & 0xFF00) == KIND_FLOAT
             ? Fld_float(edit_state.fld_val_buf)
             : static_cast<float>(edit_state.fld_val_buf.value);
}

// Whether variable output bp drives a stepper valve (its range type says so).
bool VO_is_stepper(int32_t bp) {
  return Db_getval(anlg_value_type, IDX_BPINDEX, bp) == VTYPE_STEPPER;
}

// The variable output of the row selected on the VO configuration screens
// (list elements are stored one place up: element 0 holds the count).
int32_t Selected_vo() { return Db_getval(list_mmi_bp, Db_getval(list_dim1) + 1); }

void Valve_auto_man(int32_t point) {
  if (point)
    Gl_putval(edit_state.fld_val_buf.value == 1 ? OVR_MANUAL : OVR_AUTO, anlg_override_status,
              IDX_BPINDEX, point);
  Put_mmi_fld(0);
}

}  // namespace

void Put_analog_val(int) {
  const v_fld* f = edit_state.global_v_fld;
  if (!f) return;
  const int32_t r = Page_row();
  if (f->bnum == 1) {
    const int32_t bp = List_point(r);
    float v = Value();
    if (!Units_plain()) {
      uint8_t kind = 0;
      Db_units_of(&kind, f->pnum, IDX_BPINDEX, bp);
      v = Units_from_display(v, kind);
    }
    Gl_putfval(v, f->pnum, IDX_BPINDEX, bp);
    return;
  }
  Put_bdpt_float(Value(), r - 1, f->pnum);
}

void Put_analog_man(int) {
  const v_fld* f = edit_state.global_v_fld;
  if (!f) return;
  const int32_t r = Page_row();
  const bool manual = edit_state.fld_val_buf.value != 0;
  const int32_t status = manual ? OVR_MANUAL : OVR_AUTO;
  if (f->bnum == 1) {
    const int32_t bp = List_point(r);
    Gl_putval(status, anlg_override_status, IDX_BPINDEX, bp);
    if (manual) {
      Gl_putval(0, anlg_raw_value, IDX_BPINDEX, bp);
      Gl_putval(0, anlg_count, IDX_BPINDEX, bp);
    }
  } else {
    Put_list_row_int(status, r - 1, anlg_override_status);
    if (manual) {
      Put_list_row_int(0, r - 1, anlg_raw_value);
      Put_list_row_int(0, r - 1, anlg_count);
    }
  }
  if (manual) Show_phrase_msg_centred(FPH_Enter_manual_value);
  Raise_refresh(4);
}

void View_remote_velkor(int) {}

void Set_eepr_auto_man_state(int) {
  Valve_auto_man(
      Db_getval(rfct_temp_cntl_vo, edit_state.cur_dim[DK_SG], edit_state.cur_dim[DK_CT]));
}

void Set_WCC_VO_auto_man_state(int) {
  Valve_auto_man(Db_getval(rfcd_wcc_temp_valve, edit_state.cur_dim[DK_RK]));
}

void Set_gas_valve_auto_man_state(int) {
  const int32_t ah = edit_state.cur_dim[DK_AH];
  const int32_t d = Db_getval(hvht_gas_valve, ah), a = Db_getval(hvht_gas_valve_vo, ah);
  if (edit_state.fld_val_buf.value == 1) {
    if (a) Gl_putval(OVR_MANUAL, anlg_override_status, IDX_BPINDEX, a);
    if (d) {
      Gl_putval(OVR_MANUAL, digi_override_status, IDX_BPINDEX, d);
      const bool open = a && Db_getfval(anlg_override_value, IDX_BPINDEX, a) != 0.0f;
      Gl_putval(open ? 1 : 0, digi_current_value, IDX_BPINDEX, d);
    }
  } else {
    if (a) Gl_putval(OVR_AUTO, anlg_override_status, IDX_BPINDEX, a);
    if (d) Gl_putval(OVR_AUTO, digi_override_status, IDX_BPINDEX, d);
  }
  Put_mmi_fld(0);
}

void Clear_WCC_pump_switch(int) { Reset_wcc_pumps(edit_state.cur_dim[DK_RK]); }

void Put_VO_range_fld(int) {
  const int32_t bp = Db_getval(list_mmi_bp, Fld_row() + 1);
  const bool stepper = VO_is_stepper(bp),
             to_stepper = edit_state.fld_val_buf.value == VTYPE_STEPPER;
  if (stepper != to_stepper) {
    // Type 64 is what makes the output a stepper: it is neither dropped nor
    // taken by typing.
    Show_phrase_msg(FPH_Stepper_type_only);
    Set_msg_timeout(10);
    Raise_refresh(4);
    return;
  }
  Put_bp_fld(0);
}

void Put_VO_bp_fld(int) {
  Put_bp_fld(0);
  Raise_refresh(4);
}

void Set_list_mmi_bp_dim(int) {
  const v_fld* f = edit_state.global_v_fld;
  const int32_t o = f ? f->o : 0, per = screen_state.flds_per_page, page = Get_page_index();
  Db_putval(o && per ? o + page * per : o, list_dim1);
  hooks_state.AoPredefParmChngd = 0;
}

void Save_anlg_step_parms(int) {
  const v_fld* f = edit_state.global_v_fld;
  if (!f) return;
  Gl_putval(edit_state.fld_val_buf.value, f->pnum, IDX_BPINDEX, Selected_vo());
}

void Save_anlg_AO_predef_parms(int) {
  const v_fld* f = edit_state.global_v_fld;
  if (!f) return;
  const int32_t screen = Screen_number(edit_state.current_screen) / 10000;
  if (screen != 1 && screen != 11) return;
  const int32_t bp = Selected_vo();
  int32_t v = edit_state.fld_val_buf.value;
  if (f->pnum == anlg_ao_predef_value) {
    if (Db_getval(anlg_ao_predef_type, IDX_BPINDEX, bp) < 3) return;
    v *= 10;
  }
  Gl_putval(v, f->pnum, IDX_BPINDEX, bp);
  Raise_refresh(4);
}

void Put_float_based_on_units_index(int) {
  const v_fld* f = edit_state.global_v_fld;
  if (!f) return;
  const int32_t r = Fld_row();
  const int32_t u = Db_getval(f->bnum, IDX_CTX_NTH, edit_state.cur_dim, r);
  float v = Value();
  if (u == 6) v = static_cast<float>(edit_state.fld_val_buf.value) / 10.0f;
  else if (u >= 1 && u <= 4) v = From_display_class(v, u);
  Gl_putfval(v, f->pnum, IDX_CTX_NTH, edit_state.cur_dim, r);
}

void Put_float_based_on_refnum(int) {
  const v_fld* f = edit_state.global_v_fld;
  if (!f) return;
  int32_t r = Fld_row();
  if (r == 0) r = 1;
  if (r > Db_getval(list_arg1, 1)) return;  // element 0 holds the count
  const int32_t ref = Db_getval(f->bnum, Db_getval(list_arg1, r + 1));
  int32_t cls = 0;
  if (ref >= 1 && ref <= 255) {
    uint8_t kind = 0;
    Db_units_of(&kind, anlg_current_value, IDX_BPINDEX, ref);
    cls = kind;
  } else if (ref >= -96 && ref <= -1) {
    const int32_t units = Db_getval(cal_formula_units, -ref);
    cls = units == 0 || units == 2 ? 0 : units - 4;
  } else {
    return;
  }
  Gl_putfval(From_display_class(Value(), cls), f->pnum, Db_getval(list_arg1, r + 1));
}
