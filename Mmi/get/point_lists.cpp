// Values of the node and board-point list screens: each row's point value or
// state in a short fixed form, node values of the node lists, the names of
// points a setting refers to and the user status points.
#include <cstdio>
#include <cstring>

#include "Database/dimkinds.h"
#include "Database/engine/bp_addr.h"
#include "Database/engine/db.h"
#include "Database/engine/dict.h"
#include "Database/engine/index_codes.h"
#include "Database/engine/units_display.h"
#include "Database/pnums.h"
#include "Mmi/core/scr_fn.h"
#include "Mmi/core/screen_state.h"
#include "Mmi/get/generic_values.h"
#include "Mmi/get/network_rows.h"
#include "Mmi/mmi_ids.h"
#include "Mmi/text/list_phrases.h"
#include "slib/phrase.h"

namespace {

// Formats one row of a point or node list as short text in the shared value buffer. The row number
// leads to a board-point index through the list parameters, Allocated checks that index, and only
// then is the point read; a row that fails shows a star instead. Numeric values pass through the
// buffer as float bits before being replaced by their text. The later getters show the names and
// values of points that a setting or a user status entry refers to.
constexpr int32_t BP_FREE_CODE = 65500;
constexpr int KIND_TEMP = 18;
constexpr int T_CASE = 4, T_RTC = 5, T_METER = 6, T_PANEL = 7, T_DRIVE = 8, T_COMP = 9, T_DEGM = 11,
              T_DCU = 13;
constexpr const char* NOT_ALLOCATED = "*    ";

// Rows count from 0 and list elements from 1, so row 0 reads element 1. A negative row gives 0,
// which Allocated then rejects.
int32_t List_elem(int32_t pnum, int32_t e) { return e < 0 ? 0 : Db_getval(pnum, e + 1); }
int32_t Row_bp() { return List_elem(list_mmi_bp, Fld_row()); }
const char* Units_text(int code) { return Get_list_phrase(LIS_UNITS, code); }

// Whether board point k of type t is allocated (configured or not).
bool Allocated(int t, int32_t k) {
  // The type indexes bptype_defs, so it is limited to 0 to 16 before the table is touched.
  if (t < 0 || t > 16) return false;
  const int32_t pnum = bptype_defs[t].pnum[0];
  // The bounds are tested first so that the raw read happens only for an index inside the
  // dimension.
  return k >= 1 && k <= Dim_bound(pnum, 0) && Db_raw_get(pnum, k) != BP_FREE_CODE;
}

int32_t Bp_val(int32_t pnum, int32_t k) { return Db_getval(pnum, IDX_BPINDEX, k); }

// "fc" or "%" for the light-level sensor types, else null.
const char* Light_unit(int32_t value_type) {
  // Null tells the caller to fall back to the value's ordinary unit text.
  if (value_type < 13 || value_type > 15) return nullptr;
  return Db_getval(lite_photo_display_type) ? Get_phrase(FPH_fc) : "%";
}

// A node value in display units with its unit and a blank.
void Node_value(int t, int32_t pnum) {
  edit_state.fld_val_buf.kind = KIND_TEXT;
  const int32_t k = Row_bp();
  if (!Allocated(t, k)) {
    Set_fld_text(NOT_ALLOCATED);
    return;
  }
  Get_mmi_float(pnum, IDX_BPINDEX, k);
  float v;
  // The buffer's integer member holds the bits of a float, so they are copied; a cast would
  // convert them to a different number.
  std::memcpy(&v, &edit_state.fld_val_buf.value, sizeof v);
  Fld_printf("%4.1f%s ", v, Units_text(Db_units_of(nullptr, pnum, IDX_BPINDEX, k)));
}

// A temperature word of a node record, in tenths of a degree F.
void Node_record_temp(int t, int32_t pnum, int at) {
  edit_state.fld_val_buf.kind = KIND_TEXT;
  const int32_t k = Row_bp();
  if (!Allocated(t, k)) {
    Set_fld_text(NOT_ALLOCATED);
    return;
  }
  uint8_t rec[32] = {};
  Db_geta(rec, pnum, IDX_BPINDEX, k);
  // The word is signed with its low byte first: bytes 0x40, 0x01 make 320, which is 32.0 degrees F
  // before conversion. The offset must leave both bytes inside the 32-byte record.
  const int16_t w = static_cast<int16_t>(rec[at] | rec[at + 1] << 8);
  const float v = Units_to_display(w / 10.0f, KIND_TEMP);
  Set_fld_float(&edit_state.fld_val_buf, v);
  // The kind is set to text again because Set_fld_float has just stored a number in the same
  // buffer.
  edit_state.fld_val_buf.kind = KIND_TEXT;
  Fld_printf("%4.1f%s ", v, Units_text(Db_getval(syst_mmiunits_temp)));
}

void On_off_node(int t, int32_t state) {
  edit_state.fld_val_buf.kind = KIND_TEXT;
  Set_fld_text(state ? Get_phrase(FPH_On) : Get_phrase(FPH_Off));
  (void)t;
}

// "<address> <name>" of a referenced point, or "Not configured".
void Referenced_name(int32_t k, point_type ptype, int32_t name_pnum) {
  const v_fld* f = edit_state.global_v_fld;
  // Seven columns are six for the address and one blank. Fields narrower than 22 leave the address
  // out, and the same width indents "Not configured" to the name column.
  const int w = f && f->width >= 22 ? 7 : 0;
  Set_fld_int(k, true);
  edit_state.fld_val_buf.kind = KIND_TEXT;
  // The index stays in the buffer as the field's value while the name is only its text.
  edit_state.fld_val_buf.value = k;
  if (k == 0) {
    Fld_printf("%*s%s", w, "", Get_phrase(FPH_Not_configured));
    return;
  }
  char addr[BP_TEXT_SIZE] = "";
  if (w) {
    bp_addr a{};
    Db_bp_from_bpidx(&a, ptype, k);
    snprintf(addr, sizeof addr, "%s", a.bpidx && a.kind != BPK_INVALID ? Db_bp_text(&a) : "");
  }
  char name[24] = "";
  Db_gets(name, name_pnum, IDX_BPINDEX, k);
  if (w) Fld_printf("%-6.6s %s", addr, name);
  else Set_fld_text(name);
}

}  // namespace

void Get_nodes_available(int) {
  const int o = Fld_o();
  int32_t v;
  // Item 1 counts down from 120 boards and item 3 from 96 boards of one kind; other items count
  // nodes. With 30 boards in total, item 1 shows 90.
  if (o == 1) v = 120 - Db_getval(dbsy_board_count_total);
  else if (o == 3) v = 96 - Db_getval(dbsy_board_count, BPK_CAL + 1);
  else v = 120 - Db_getval(ndb_no_nodes);
  Set_fld_int(v, true);
}

void Get_M_digital_value(int) {
  edit_state.fld_val_buf.kind = KIND_TEXT;
  const v_fld* f = edit_state.global_v_fld;
  const int32_t k = Row_bp();
  if (!f || !Allocated(f->bnum, k)) {
    Set_fld_text(NOT_ALLOCATED);
    return;
  }
  const int32_t c = Bp_val(digi_current_value, k), s = Bp_val(digi_override_status, k);
  const int32_t rco = Bp_val(digi_rco_ro_override_status, k);
  // This state replaces the whole text, so it is tested before the on/off state and its mark are
  // composed.
  if (Db_getval(bxio_legacy_iotype) == 1 && Bp_val(digi_bxi_ro_override_status, k) == 5) {
    Set_fld_text(Get_phrase(FPH_Remote));
    return;
  }
  // The first match wins, so a remote switch hides the other override states. Each mark is three
  // characters, which keeps the text six wide, as in "Off  M".
  const char* mark = rco == 6 || rco == 7 ? "  R"
                     : s == 3             ? "  S"
                     : s == 1             ? "  L"
                     : s == 2             ? "  M"
                                          : "   ";
  Fld_printf("%s%s", c ? "On " : "Off", mark);
}

void Get_M_analog_value(int) {
  edit_state.fld_val_buf.kind = KIND_TEXT;
  const v_fld* f = edit_state.global_v_fld;
  const int32_t k = Row_bp();
  // Only bnum 3 is checked as type 3; other values, and a missing field, are checked as type 2.
  if (!Allocated(f && f->bnum == 3 ? 3 : 2, k)) {
    Set_fld_text("*      ");
    return;
  }
  Get_mmi_float(anlg_current_value, IDX_BPINDEX, k);
  float v;
  std::memcpy(&v, &edit_state.fld_val_buf.value, sizeof v);
  const int u = Db_units_of(nullptr, anlg_current_value, IDX_BPINDEX, k);
  char num[16];
  // These values are shown as whole tenths with the fraction cut off: 1.25 prints as 12.
  if (Bp_val(boot_anlg_pnum, k) == glob_leak_detect || u == 6)
    snprintf(num, sizeof num, "%5d", static_cast<int>(v * 10));
  else snprintf(num, sizeof num, "%4.1f", v);
  const char* light = Light_unit(Bp_val(anlg_value_type, k));
  const char* unit = light ? light : Units_text(u);
  char t[40];
  if (Screen_number(edit_state.current_screen) == SCR_08_0210)
    snprintf(t, sizeof t, "%s%s", num, unit);
  else snprintf(t, sizeof t, "%s%-3.3s", num, unit);
  const size_t n = strlen(t);
  // The blank before "M" is dropped once the text has nine characters: "72.5" with a padded unit
  // is seven long and gets " M", while "-100.5" reaches nine and gets "M".
  if (Bp_val(anlg_override_status, k) == 2) snprintf(t + n, sizeof t - n, "%sM", n < 9 ? " " : "");
  else snprintf(t + n, sizeof t - n, "  ");
  Set_fld_text(t);
}

void Get_Mirex_case_temp(int) { Node_value(T_CASE, octl_case_temp); }
void Get_DEGM_case_temp(int) { Node_value(T_DEGM, octl_case_temp); }
// The last argument is the byte offset of the temperature in the record, 0 here and 6 for
// Get_rtc_temp.
void Get_DCU_case_temp(int) { Node_record_temp(T_DCU, octl_dc_system_temps, 0); }
void Get_rtc_temp(int) { Node_record_temp(T_RTC, octl_rtc_current_value, 6); }
void Get_Halvo_value(int) { Node_value(T_DRIVE, octl_halvo_output_pct_in); }
void Get_emon_value(int) { Node_value(T_METER, octl_emon_cur_kw); }
void Get_solvo_temp(int) {
  edit_state.fld_val_buf.kind = KIND_TEXT;
  Set_fld_text("err");
}

void Get_light_panel_state(int) {
  const int32_t row = Fld_row();
  const int t = List_elem(list_nodetype, row);
  const int32_t k = List_elem(list_mmi_bp, row);
  edit_state.fld_val_buf.kind = KIND_TEXT;
  if (!Allocated(t, k)) {
    Set_fld_text(NOT_ALLOCATED);
    return;
  }
  // The light states are stored by panel number, so the board-point index is translated first.
  const int32_t panel = Db_getval(boot_octl_dim1, k);
  On_off_node(t, Db_getval(t == T_PANEL ? lite_powerlink_state : lite_cutler_state, panel, 1));
}

void Get_bitz_status(int) {
  const int32_t k = Row_bp();
  edit_state.fld_val_buf.kind = KIND_TEXT;
  if (!Allocated(T_COMP, k)) {
    Set_fld_text(NOT_ALLOCATED);
    return;
  }
  On_off_node(T_COMP, Bp_val(octl_bitz_comp_status, k));
}

void Get_existing_board_name(int) {
  const v_fld* f = edit_state.global_v_fld;
  if (!f) return;
  const int32_t p = f->bnum;
  if (p == octl_generic_value)
    edit_state.cur_dim[DK_GPARM] =
        Db_getval(octl_generic_num_param_list, Fld_o());  // the listed parameter's slot
  const int32_t k = Db_getval(p, IDX_CTX, edit_state.cur_dim);
  // The reference is a bare index, so the kind of point has to be worked out from the parameter.
  // For a generic value the field's name parameter decides it.
  const bool digital = p == rfct_alarm_override_oi_bpidx || p == hvac_mntr_phloss ||
                       p == gsp_oi_bpidx || (p == octl_generic_value && f->pnum == digi_name);
  Referenced_name(k, digital ? PT_OI : PT_SI, f->pnum);
}

void Get_rfct_alarm_override_name(int) {
  const v_fld* f = edit_state.global_v_fld;
  if (!f) return;
  Referenced_name(Db_getval(f->bnum, IDX_CTX, edit_state.cur_dim), PT_OI, digi_name);
}

void Get_user_point_name(int) {
  const v_fld* f = edit_state.global_v_fld;
  if (!f) return;
  const int o = Fld_o();
  const int32_t type = Db_getval(mis_ucs_point_type, o), k = Db_getval(mis_ucs_bp_index, o);
  const int w = f->width >= 22 ? 7 : 0;
  Set_fld_int(type == 0 ? 0 : k, true);
  edit_state.fld_val_buf.kind = KIND_TEXT;
  if (k == 0) {
    Fld_printf("%*s%s", w, "", Get_phrase(FPH_Not_configured));
  } else if (type == 5) {
    // Type 5 refers to no board point; k picks one of two calculated dewpoints, and another number
    // gives the error phrase.
    const char* t = k == 1   ? "Global Dewpoint"
                    : k == 2 ? "Circuit Dewpoint"
                             : Get_phrase(FPH_Error_1210);
    Fld_printf("%*s%s", w, "", t);
  } else {
    // The table is indexed by type, and entry 0 is not reached because types outside 1 to 4 use
    // PT_OI.
    static const point_type ptype_of[] = {PT_OI, PT_OI, PT_RO, PT_SI, PT_VO};
    const point_type pt = type >= 1 && type <= 4 ? ptype_of[type] : PT_OI;
    const bool analog = type == 3 || type == 4;
    char addr[BP_TEXT_SIZE] = "";
    if (w) {
      bp_addr a{};
      Db_bp_from_bpidx(&a, pt, k);
      snprintf(addr, sizeof addr, "%s", a.kind != BPK_INVALID ? Db_bp_text(&a) : "");
    }
    char name[24] = "";
    Db_gets(name, analog ? anlg_name : digi_name, IDX_BPINDEX, k);
    if (w) Fld_printf("%-6.6s %s", addr, name);
    else Set_fld_text(name);
  }
}

void Get_user_point_value(int) {
  const int o = Fld_o();
  const int32_t type = Db_getval(mis_ucs_point_type, o), k = Db_getval(mis_ucs_bp_index, o);
  if (k == 0 || type == 0) {
    Set_fld_text(" ");
    return;
  }
  float v;
  int unit = 0;
  const char* light = nullptr;
  // On/off points return here, so the code below handles only values held as floats.
  if (type == 1 || type == 2) {
    Set_fld_text(Bp_val(digi_current_value, k) ? Get_phrase(FPH_On) : Get_phrase(FPH_Off));
    return;
  }
  if (type == 5) {
    if (k != 1 && k != 2) {
      Set_fld_text(" ");
      return;
    }
    const int32_t p = k == 1 ? glob_calculated_dewpoint : rfct_inside_dewpoint;
    Get_mmi_float(p);
    unit = Db_units_of(nullptr, p);
  } else {
    Get_mmi_float(anlg_current_value, IDX_BPINDEX, k);
    unit = Db_units_of(nullptr, anlg_current_value, IDX_BPINDEX, k);
    light = Light_unit(Bp_val(anlg_value_type, k));
  }
  std::memcpy(&v, &edit_state.fld_val_buf.value, sizeof v);
  edit_state.fld_val_buf.kind = KIND_TEXT;
  // The light unit is set only for board points, so a dewpoint uses its own unit.
  Fld_printf("%.1f%s", v, light ? light : Units_text(unit));
}
