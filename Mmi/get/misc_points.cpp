// Values of the I/O point, miscellaneous-output and relay run-time screens:
// a listed point's value, point references with their names, values and
// units, the miscellaneous outputs' delays and voltages, the analog value
// lists and the run times of one relay output.
#include <algorithm>
#include <cstdio>
#include <cstring>

#include "Database/engine/bp_addr.h"
#include "Database/engine/db.h"
#include "Database/engine/index_codes.h"
#include "Database/engine/units_display.h"
#include "Database/pnums.h"
#include "Mmi/core/scr_fn.h"
#include "Mmi/core/screen_state.h"
#include "Mmi/get/generic_values.h"
#include "Mmi/get/point_values.h"
#include "Mmi/mmi_ids.h"
#include "Mmi/text/list_phrases.h"
#include "control/calc/cal_desc.h"
#include "slib/phrase.h"
#include "slib/point_types.h"

namespace {

constexpr int KIND_PRES = 17, KIND_TEMP = 18;
// The end is exclusive, so 255 is the last point. 0 lies inside the range but refers to nothing,
// so each reader has to treat it apart.
constexpr int32_t REF_MIN = -96, REF_END = 256;  // references: -96..-1 calculated, 1..255 points

// Element e is stored at the 1-based index e + 1: element 0, usually the count, is at index 1 and
// element 3 at index 4. A negative element reads as 0.
int32_t List_elem(int32_t pnum, int32_t e) { return e < 0 ? 0 : Db_getval(pnum, e + 1); }
int32_t Own_pnum() { return edit_state.global_v_fld ? edit_state.global_v_fld->pnum : 0; }
// The field's bnum has two uses here: a board number in Alist_row, and the number of a second
// parameter in the two Get_float_based_on functions.
int32_t Bnum() { return edit_state.global_v_fld ? edit_state.global_v_fld->bnum : 0; }
const char* Units_text(int code) { return Get_list_phrase(LIS_UNITS, code); }
// The value slot is an integer that can carry the bits of a float. This copies the bits without
// converting them, so it gives a sensible number only after a float was stored there, as by
// Get_mmi_float.
float Fld_float() {
  float v;
  std::memcpy(&v, &edit_state.fld_val_buf.value, sizeof v);
  return v;
}
// The row of these lists: 0 counts as 1.
int32_t Ref_row() {
  const int32_t r = Fld_row();
  return r == 0 ? 1 : r;
}
bool Is_ref(int32_t a) { return a >= REF_MIN && a < REF_END && a != 0; }
// With these two settings together the callers show stored floats as they are. If either one
// differs, Convert_by_units runs for pressures and temperatures alike.
bool Psi_and_degf() {
  return Db_getval(syst_mmiunits_pres) == 1 && Db_getval(syst_mmiunits_temp) == 3;
}

// The listed miscellaneous item of the row, 0 beyond the list.
int32_t Listed_item() {
  // The row is compared with the count in element 0 first, so old entries left behind the end of
  // the list are not picked up.
  const int32_t r = Ref_row();
  return r > List_elem(list_arg1, 0) ? 0 : List_elem(list_arg1, r);
}

// The point kind of a reference parameter's points.
point_type Ref_point_type(int32_t p, int32_t x) {
  // x matters only for the override parameter, whose items each store their own point type. The
  // other parameters have one fixed type.
  if (p == mis_vo_si_control_point) return PT_SI;
  if (p == mis_vo_digi_override_point) return Pt_of_row(Db_getval(mis_vo_digi_override_ntype, x));
  return PT_OI;
}

// The units code of a calculated point's formula units; -1: none.
int Cal_units(int32_t g) {
  // Formula units 4..26 map to units codes 0..22, so 5 gives 1 and 7 gives 3. Formula units 0 and
  // 2 share code 0, while 1, 3 and anything above 26 give -1.
  if (g == 0 || g == 2) return 0;
  return g - 4 >= 0 && g - 4 <= 22 ? g - 4 : -1;
}

// Converts in place: codes 1 and 2 as pressure, 3 and 4 as temperature. Any other code, 0 and -1
// included, leaves the value alone.
void Convert_by_units(float* v, int u) {
  if (u == 1 || u == 2) *v = Units_to_display(*v, KIND_PRES);
  else if (u == 3 || u == 4) *v = Units_to_display(*v, KIND_TEMP);
}

void Set_text_kind() { edit_state.fld_val_buf.kind = KIND_TEXT; }

// The read of an analog value list's row: a board point (board number 1) or
// an entry of the row table.
using alist_row = point_row;
// Rows count from 1, so row 1 is entry 0 of the table. A row outside the table returns the
// default-constructed row, with neither the board-point mark nor an entry set here.
alist_row Alist_row() {
  alist_row a;
  const int32_t r = Fld_row();
  if (Bnum() == 1) {
    a.bp = true;
    a.k = List_elem(list_bpindex, r);
  } else if (r >= 1 && r <= screen_state.lists.bdpt_list_len) {
    a.row = &screen_state.lists.bdpt_list[r - 1];
  }
  return a;
}
int32_t Alist_int(const alist_row& a, int32_t p) { return Point_row_int(a, p); }
void Alist_float(const alist_row& a, int32_t p, int* units) { Point_row_float(a, p, units); }

// The point of a name/code/type row: analog points of list_mmi_bp first, then
// the on/off inputs of list_bpindex.
struct fid_point {
  bool analog = false;
  int32_t k = 0;
};
// The two lists are joined end to end. With 3 analog points and 2 inputs, rows 1..3 are analog,
// rows 4 and 5 are inputs 1 and 2, and row 6 leaves k at 0, which the callers take as an empty
// row.
fid_point Fid_point() {
  fid_point f;
  const int32_t r = Fld_row(), na = List_elem(list_mmi_bp, 0), nd = List_elem(list_bpindex, 0);
  if (r >= 1 && r <= na) {
    f.analog = true;
    f.k = List_elem(list_mmi_bp, r);
  } else if (r > na && r <= na + nd) {
    f.k = List_elem(list_bpindex, r - na);
  }
  return f;
}

// The relay output of the run-time screen.
int32_t Run_bp() { return List_elem(list_bpindex, 0); }
int32_t Run_val(int32_t p) { return Db_getval(p, IDX_BPINDEX, Run_bp()); }

}  // namespace

// The text is cleared first, so a row beyond the list, or a field on some other parameter, ends up
// blank.
void Get_bp_current_value(int) {
  Set_text_kind();
  Set_fld_text("");
  const int32_t r = Ref_row();
  if (r > List_elem(list_mmi_bp, 0)) return;
  const int32_t n = List_elem(list_mmi_bp, r);
  if (Own_pnum() == anlg_current_value) {
    // The read leaves its result as a float in the field buffer. Fld_float then takes it from
    // there for the text, so nothing may overwrite the buffer in between.
    Get_mmi_float(anlg_current_value, IDX_BPINDEX, n);
    Set_text_kind();
    // Six columns of number and exactly three of units: 72.5 with a units text of F becomes two
    // blanks, 72.5, F and two more blanks.
    Fld_printf("%6.1f%-3.3s", Fld_float(),
               Units_text(Db_units_of(nullptr, anlg_current_value, IDX_BPINDEX, n)));
  } else if (Own_pnum() == digi_current_value) {
    const int32_t v = Db_getval(digi_current_value, IDX_BPINDEX, n);
    edit_state.fld_val_buf.value = v;
    Set_fld_text(Get_phrase(v ? FPH_On : FPH_Off));
  }
}

// Shows what an item refers to: a calculated point's formula text, a phrase for no reference, or
// the address and name of a real point. Is_ref is not used because 0 must still produce a phrase
// here.
void Get_refnum_name(int) {
  edit_state.fld_val_buf.kind = KIND_INT;
  edit_state.fld_val_buf.value = 0;
  Set_fld_text("");
  const int32_t x = Listed_item(), p = Own_pnum();
  if (x == 0) return;
  const int32_t a = Db_getval(p, x);
  if (a < REF_MIN || a >= REF_END) return;
  // Stored only after the range check, so an out-of-range reference leaves the value at 0 and the
  // text empty.
  edit_state.fld_val_buf.value = a;
  if (a < 0) {
    char t[CAL_DESC_SIZE];
    // The sign only marks the kind of reference: -5 means calculated point 5.
    Set_fld_text(Cal_formula_desc_text(t, -a, false));
    return;
  }
  const point_type type = Ref_point_type(p, x);
  if (a == 0) {
    // The empty first column still fills six blanks, which lines the phrase up with the names of
    // configured rows.
    Fld_printf(
        "%-6.6s %s", "",
        Get_phrase(p == mis_vo_digi_override_point ? FPH_Not_applicable : FPH_Not_configured));
    return;
  }
  bp_addr b{};
  char addr[BP_TEXT_SIZE] = "";
  // When the index has no address, the address column stays blank and the name is printed all the
  // same.
  if (Db_bp_from_bpidx(&b, type, a)) snprintf(addr, sizeof addr, "%s", Db_bp_text(&b));
  char name[24] = "";
  Db_gets(name, type == PT_SI || type == PT_VO ? anlg_name : digi_name, IDX_BPINDEX, a);
  Fld_printf("%-6.6s %s", addr, name);
}

// A calculated point of formula units 2 shows "On" or "Off" by its value, one
// of units 0 (a free number) nothing.
void Get_refnum_current_value(int) {
  Set_text_kind();
  Set_fld_text("");
  const int32_t x = Listed_item(), p = Own_pnum();
  if (x == 0) return;
  const int32_t a = Db_getval(p, x);
  if (!Is_ref(a)) return;
  // References in this parameter lead to on/off points, so their values are shown as words and
  // need no units.
  const bool on_off = p == mis_ro_oi_control_point;
  float v = 0;
  int u = 0;
  if (a < 0) {
    const int32_t g = Db_getval(cal_formula_units, -a), tenths = Db_getval(cal_point_value, -a);
    // Calculated values are held in tenths, so 725 stands for 72.5. The raw number goes into the
    // field before the early returns below, so a row without text still carries its value.
    edit_state.fld_val_buf.value = tenths;
    if (g == 0) return;
    if (g == 2 || on_off) {
      Set_fld_text(Get_phrase(tenths ? FPH_On : FPH_Off));
      return;
    }
    u = Cal_units(g);
    if (u < 0) return;
    v = tenths / 10.0f;
    // Only codes 1 and 3 are converted, and the code is then replaced by the display setting so
    // that number and label agree. Codes 2 and 4 keep both their value and their label.
    if (u == 1) {
      v = Units_to_display(v, KIND_PRES);
      u = Db_getval(syst_mmiunits_pres);
    } else if (u == 3) {
      v = Units_to_display(v, KIND_TEMP);
      u = Db_getval(syst_mmiunits_temp);
    }
    Set_fld_float(&edit_state.fld_val_buf, v);
  } else if (on_off) {
    const int32_t c = Db_getval(digi_current_value, IDX_BPINDEX, a);
    edit_state.fld_val_buf.value = c;
    Set_fld_text(Get_phrase(c ? FPH_On : FPH_Off));
    return;
  } else {
    Get_mmi_float(anlg_current_value, IDX_BPINDEX, a);
    v = Fld_float();
    // Asked for with the same parameter and index as the value, so the label belongs to the number
    // just read.
    u = Db_units_of(nullptr, anlg_current_value, IDX_BPINDEX, a);
  }
  Set_text_kind();
  Fld_printf("%6.1f%-3.3s", v, Units_text(u));
}

// Uses the same mapping as Get_refnum_current_value, so a label shown alone matches the units
// printed with the value.
void Get_refnum_units_label(int) {
  Set_text_kind();
  Set_fld_text("");
  const int32_t x = Listed_item();
  if (x == 0) return;
  const int32_t a = Db_getval(Own_pnum(), x);
  if (!Is_ref(a)) return;
  int u;
  if (a < 0) {
    const int32_t g = Db_getval(cal_formula_units, -a);
    // Formula units 5 and 7 follow the display settings. The others take the fixed code g - 4, so
    // 8 gives code 4. Units outside the mapping leave the label blank.
    if (g == 0 || g == 2) u = 0;
    else if (g == 5) u = Db_getval(syst_mmiunits_pres);
    else if (g == 7) u = Db_getval(syst_mmiunits_temp);
    else if (g == 4 || g == 6 || (g >= 8 && g <= 26)) u = g - 4;
    else return;
  } else {
    u = Db_units_of(nullptr, anlg_current_value, IDX_BPINDEX, a);
  }
  Set_fld_text(Units_text(u));
}

// The value comes from the field's own parameter and its units code from the parameter in bnum, at
// the same position. The two must therefore be dimensioned alike.
void Get_float_based_on_units_index(int) {
  const int32_t r = Fld_row();
  float f = Db_getfval(Own_pnum(), IDX_CTX_NTH, edit_state.cur_dim, r);
  const int32_t u = Db_getval(Bnum(), IDX_CTX_NTH, edit_state.cur_dim, r);
  if (u == 6) {
    // Units 6 is shown as whole tenths, rounded away from zero at the half: 1.26 becomes 1.31,
    // then 13.1, and is cut to 13, while -1.26 gives -13. Adding 0.05 to a negative value would
    // round it the wrong way.
    Set_fld_int(static_cast<int32_t>((f >= 0 ? f + 0.05f : f - 0.05f) * 10), true);
    return;
  }
  if (!Psi_and_degf()) Convert_by_units(&f, u);
  edit_state.fld_val_buf.kind = KIND_FLOAT;
  edit_state.fld_val_buf.min = -32768;
  Set_fld_float(&edit_state.fld_val_buf, f);
}

// The value has no units of its own: they come from the point named by the parameter in bnum at
// the same item. Without such a reference no value is set.
void Get_float_based_on_refnum(int) {
  edit_state.fld_val_buf.kind = KIND_FLOAT;
  edit_state.fld_val_buf.min = -32768;
  const int32_t x = Listed_item();
  if (x == 0) return;
  const int32_t a = Db_getval(Bnum(), x);
  if (!Is_ref(a)) return;
  float f = Db_getfval(Own_pnum(), x);
  // A calculated point without units gives -1, which is raised to 0 so that the value passes
  // through unconverted.
  const int u = a < 0 ? std::max(Cal_units(Db_getval(cal_formula_units, -a)), 0)
                      : Db_units_of(nullptr, anlg_current_value, IDX_BPINDEX, a);
  if (!Psi_and_degf()) Convert_by_units(&f, u);
  Set_fld_float(&edit_state.fld_val_buf, f);
}

// The override of a miscellaneous relay output, or the time left of its delay.
void Get_misc_RO_delay_string(int) {
  Set_text_kind();
  Set_fld_text("");
  const int32_t n = Listed_item();
  // Also drops the 0 that Listed_item returns for a row beyond the list.
  if (n < 1 || n > 64) return;
  const int32_t b = Db_getval(mis_ro, n);
  const int32_t ovr = b ? Db_getval(digi_override_status, IDX_BPINDEX, b) : 0;
  // An override is shown in place of the countdown, so a relay with override status 2 or 5 never
  // reaches the delay below.
  if (b != 0 && (ovr == 2 || ovr == 5)) {
    bp_addr a{};
    // Decides which of two status parameters is read and which of its codes count: 5 in one, 6 and
    // 7 in the other. The same number must not be interpreted without this flag.
    const bool remote_capable =
        Db_getval(bxio_legacy_iotype) == 1 && Db_bp_from_bpidx(&a, PT_RO, b) && a.kind < 4;
    const int32_t s = Db_getval(
        remote_capable ? digi_bxi_ro_override_status : digi_rco_ro_override_status, IDX_BPINDEX, b);
    const bool on = Db_getval(digi_current_value, IDX_BPINDEX, b) != 0;
    // The default wording follows the relay's present state. The status codes below replace it
    // only for remote overrides.
    int ph = on ? FPH_Manual_On : FPH_Manual_Off;
    if (remote_capable && s == 5) ph = FPH_Remote;
    else if (!remote_capable && s == 6) ph = FPH_Remote_On;
    else if (!remote_capable && s == 7) ph = FPH_Remote_Off;
    Set_fld_text(Get_phrase(ph));
    return;
  }
  const int32_t t = Db_getval(Own_pnum(), n);
  if (t == 0) return;
  // The stored value is an end time on the syst_current_tot_sec clock, not a duration. 0 means no
  // delay, and an end time already reached leaves the field blank.
  const int32_t d = t - Db_getval(syst_current_tot_sec);
  if (d <= 0) return;
  // Seconds are shown up to 99. From 100 on, minutes are rounded to the nearest: 100 and 149 give
  // 2, 150 gives 3. The result is at least 2, so no singular is needed.
  if (d < 100) Fld_printf("%2d %s", d, Get_phrase(d == 1 ? FPH_second : FPH_seconds));
  else Fld_printf("%2d %s", (d + 30) / 60, Get_phrase(FPH_minutes));
}

// The voltage of a miscellaneous voltage output, in the field's phrase.
void Get_misc_VO_volt_string(int) {
  const v_fld* f = edit_state.global_v_fld;
  if (!f) return;
  const int32_t t = Db_getval(anlg_value_type, mis_vo, IDX_CTX, edit_state.cur_dim);
  double v;
  if (f->o == 0) {
    v = t == 62 ? 10 : 0;
  } else if (f->o == 1) {
    v = t == 62 ? 0 : t == 63 ? 5 : 10;
  } else {
    const double pct = Db_getfval(mis_vo_digi_override_vdc, IDX_CTX, edit_state.cur_dim);
    // Type 62 runs backwards from 10 to 0 volts, type 63 from 0 to 5, the others from 0 to 10. At
    // 30 percent that makes 7, 1.5 and 3 volts. The two end cases above must stay in step with
    // this line.
    v = t == 62 ? 10 - 10 * pct / 100 : t == 63 ? 5 * pct / 100 : 10 * pct / 100;
  }
  Set_text_kind();
  Fld_phrase_format(Get_phrase(f->phrase), v);
}

void Get_analog_val(int) { Alist_float(Alist_row(), Own_pnum(), nullptr); }

// Gives 1 for override status 2 and 0 for every other status.
void Get_analog_man(int) { Set_fld_int(Alist_int(Alist_row(), anlg_override_status) == 2, true); }

void Get_analog_units(int) {
  const alist_row a = Alist_row();
  int u = 0;
  // The value is read for the units code it returns. The text set at the end is what the field
  // shows.
  Alist_float(a, Own_pnum(), &u);
  const int32_t type = Alist_int(a, anlg_value_type);
  const char* t;
  // Value types 13..15 do not use the units table: their label is a phrase or blank, depending on
  // the photocell display setting.
  if (type >= 13 && type <= 15) t = Db_getval(lite_photo_display_type) ? Get_phrase(FPH_fc) : "";
  else t = Units_text(u);
  Set_fld_text(t);
}

void Get_anlg_step_parms(int) {
  // The point comes from the row number kept in list_dim1, not from the field's own row, so all
  // fields using this function show the same point.
  Set_fld_int(Db_getval(Own_pnum(), IDX_BPINDEX, List_elem(list_mmi_bp, Db_getval(list_dim1))),
              true);
}

void Get_anlg_AO_predef_parms(int) {
  // The leading digits of the screen number form the group: 10230 is in group 1 and 110230 in
  // group 11. On screens of other groups the field is left untouched.
  const int32_t group = Screen_number(edit_state.current_screen) / 10000;
  if (group != 1 && group != 11) return;
  int32_t v = Db_getval(Own_pnum(), IDX_BPINDEX, List_elem(list_mmi_bp, Db_getval(list_dim1)));
  // This parameter is held in tenths, and the integer division drops the fraction: 755 shows as
  // 75.
  if (Own_pnum() == anlg_ao_predef_value) v /= 10;
  Set_fld_int(v, true);
}

void Get_bp_name_fid(int) {
  const fid_point p = Fid_point();
  char t[24] = "";
  // An empty row skips the read and shows the empty text prepared above.
  if (p.k) Db_gets(t, p.analog ? anlg_name : digi_name, IDX_BPINDEX, p.k);
  Set_text_kind();
  Set_fld_text(t);
}

void Get_bp_pt_fid(int) {
  const fid_point p = Fid_point();
  Set_fld_int(
      p.k ? Db_getval(p.analog ? dbsy_anlg_si_bdpt_num : dbsy_digi_oi_bdpt_num, IDX_BPINDEX, p.k)
          : 0,
      true);
}

void Get_bp_type_fid(int) {
  const fid_point p = Fid_point();
  Set_text_kind();
  Set_fld_text("");
  if (!p.k) return;
  bp_addr a{};
  // This is the stored number Get_bp_pt_fid displays. Here it is decoded into an address, whose
  // kind selects the text.
  const int32_t code =
      Db_getval(p.analog ? dbsy_anlg_si_bdpt_num : dbsy_digi_oi_bdpt_num, IDX_BPINDEX, p.k);
  // A point of a node type the list has no text for (an I/O module's
  // channel) shows the type of the point itself.
  if (Db_bp_from_code(&a, p.analog ? PT_SI : PT_OI, code))
    Set_fld_text(Get_list_phrase(LIS_NODE_TYPE_ABBREV,
                                 a.kind <= 16 ? a.kind : Pt_row(p.analog ? PT_SI : PT_OI)));
}

void Get_ro_bpindex_run_today_hour(int) {
  // Run times are kept in minutes: 135 shows as 2 here and as 15 in the minutes field.
  Set_fld_int(Run_val(digi_stat_runtime_today) / 60, true);
}
void Get_ro_bpindex_run_today_min(int) {
  const int32_t m = Run_val(digi_stat_runtime_today) % 60;
  // The number is set first and the text last, so the field ends up with the two-digit text: 5
  // minutes show as 05.
  Set_fld_int(m, true);
  Set_text_kind();
  Fld_printf("%02d", m);
}
void Get_ro_bpindex_run_yesday_hour(int) {
  Set_fld_int(Run_val(digi_stat_runtime_yesterday) / 60, true);
}
void Get_ro_bpindex_run_yesday_min(int) {
  const int32_t m = Run_val(digi_stat_runtime_yesterday) % 60;
  Set_fld_int(m, true);
  Set_text_kind();
  Fld_printf("%02d", m);
}
void Get_ro_bpindex_run_total_hour(int) {
  Set_fld_int(Run_val(digi_stat_total_runtime) / 60, true);
}
void Get_ro_bpindex_run_today_cycles(int) { Set_fld_int(Run_val(digi_stat_cyc_today), true); }
void Get_ro_bpindex_run_yesday_cycles(int) { Set_fld_int(Run_val(digi_stat_cyc_yesterday), true); }
void Get_ro_bpindex_last_on(int) { Set_fld_int(Run_val(digi_stat_last_on_time), true); }
void Get_ro_bpindex_last_off(int) { Set_fld_int(Run_val(digi_stat_last_off_time), true); }
void Get_ro_bpindex_name(int) {
  char t[24] = "";
  Db_gets(t, digi_name, IDX_BPINDEX, Run_bp());
  Set_text_kind();
  Set_fld_text(t);
}
void Get_ro_bpindex_bd_pt(int) { Set_fld_int(Run_val(dbsy_digi_ro_bdpt_num), true); }

// The point list's value and online functions read list_mmi_bp[o]: the
// relay goes to element 0 for the offset-0 field.
void Get_ro_bpindex_value(int) {
  // With no fields per page the page index adds nothing to the row, so the called function stays
  // on the offset-0 field's element. This setting and the list entry written next both outlast the
  // call.
  screen_state.flds_per_page = 0;
  Db_putval(Run_bp(), list_mmi_bp, 1);
  Call_get_func(GEF_Get_M_digital_value);
}
void Get_ro_bpindex_status(int) {
  screen_state.flds_per_page = 0;
  // Index 1 is element 0, the place other functions read as the list's count. Here it carries the
  // relay's index instead.
  Db_putval(Run_bp(), list_mmi_bp, 1);
  Call_get_func(GEF_Get_online_status);
}
