// Values of the alarm configuration screens: the rows the enter function
// collected into the list parameters (type, point, compare kind, setpoint,
// delay or cycles, action), the screen titles, the miscellaneous-point
// screens and the tables that bind alarm actions to output components.
#include <cmath>
#include <cstdio>
#include <cstring>
#include <initializer_list>

#include "Database/dimkinds.h"
#include "Database/engine/alarm_type.h"
#include "Database/engine/bp_addr.h"
#include "Database/engine/db.h"
#include "Database/engine/dict.h"
#include "Database/engine/dim_sizes.h"
#include "Database/engine/parm_def.h"
#include "Database/engine/units_display.h"
#include "Database/engine/vkinds.h"
#include "Database/pnums.h"
#include "Mmi/core/alarm_view.h"
#include "Mmi/core/scr_fn.h"
#include "Mmi/edit/edit_state.h"
#include "Mmi/get/alarm_log.h"
#include "Mmi/get/generic_values.h"
#include "Mmi/mmi_ids.h"
#include "Mmi/text/list_phrases.h"
#include "Mmi/text/phrases.h"
#include "slib/router.h"

namespace {

constexpr int COMPONENTS = 21;

// Screens whose rows are not paged: the configuration row is the field's o.
constexpr std::initializer_list<int> D1 = {SCR_01_1050, SCR_01_1052, SCR_04_1114, SCR_01_1086,
                                           SCR_01_1096, SCR_04_1116, SCR_04_1115};
constexpr std::initializer_list<int> D2 = {SCR_01_1050, SCR_01_1052, SCR_04_1114,
                                           SCR_01_1096, SCR_04_1116, SCR_01_1086};
constexpr std::initializer_list<int> D3 = {SCR_01_1050, SCR_01_1052, SCR_04_1116, SCR_04_1114};
constexpr std::initializer_list<int> D_TYPE = {SCR_01_1050, SCR_01_1052, SCR_04_1114,
                                               SCR_04_1116, SCR_04_1115, SCR_01_1059};
constexpr std::initializer_list<int> D_BP = {SCR_01_1050, SCR_01_1052, SCR_04_1114, SCR_01_1086,
                                             SCR_01_1096};

bool On(std::initializer_list<int> screens) {
  const int s = Shown_screen_number();
  for (int x : screens)
    if (x == s) return true;
  return false;
}
v_fld* Fld() { return edit_state.global_v_fld; }
// The configuration row n (one-based): the field's o on the direct screens,
// else its row.
int32_t Cfg_row(std::initializer_list<int> direct) { return On(direct) ? Fld_o() : Fld_row(); }
// List entry [n - 1]; 0 outside the list.
int32_t Entry(int32_t pnum, int32_t n) { return n >= 1 && n <= DIM_CLIST ? Db_getval(pnum, n) : 0; }
bool Action_level(int32_t level) { return level >= 2 && level <= 4; }
// The cursor passes the field by.
void No_stop() {
  if (Fld()) Fld()->N = 0;
}
void Width_to_text() {
  if (Fld()) Fld()->width = static_cast<uint8_t>(std::strlen(edit_state.fld_val_buf.text));
}
void Title(const char* t) {
  Set_fld_text(t);
  Width_to_text();
}
// Unreachable "--" in place of the value of an unused component.
void Unused(const char* dashes) {
  Set_fld_text(dashes);
  No_stop();
  if (Fld()) Fld()->token = TKN_STRING;
}
int Ctx(int kind) { return static_cast<int>(edit_state.cur_dim[kind]); }
int32_t Field_pnum() { return Fld() ? Fld()->pnum : 0; }
const char* Temp_symbol() { return Get_list_phrase(LIS_UNITS, Units_selected(VK_F2DEGF)); }

// On 01-1050 a circuit without case controllers of the first model has no
// alarms to configure: level and action show 0.
bool No_mirexa() {
  return Shown_screen_number() == SCR_01_1050 &&
         Db_getval(rfzmx_num_of_mirexas_in_circ, Ctx(DK_SG), Ctx(DK_CT)) == 0;
}

// The field's own value, unreachable unless `level` lets the alarm act.
void Mmi_fld_acting_on(int id, int32_t level) {
  Get_mmi_fld(id);
  if (!Action_level(level)) No_stop();
}

// The element of pnum at up to three indices: as many as the parameter has.
fld_ix Args(int32_t pnum, int32_t a1, int32_t a2, int32_t a3) {
  fld_ix x;
  const int32_t pidx = Db_pidx(pnum);
  const int nd = pidx < 0 ? 0 : parm_defs[pidx].ndims;
  const int32_t v[3] = {a1, a2, a3};
  for (int i = 0; i < nd && i < 3; ++i) x.a[x.n++] = db_arg(v[i]);
  return x;
}

// Nothing to show for a row beyond the list: by the parameter's data type.
void Empty_by_type(int32_t p) {
  const int dtype = Db_parm_info(7, p);
  if (dtype == DT_STRING) {
    Set_fld_text("");
    edit_state.fld_val_buf.kind = KIND_TEXT;
  } else if (dtype == DT_TENTHS) {
    Set_fld_float(&edit_state.fld_val_buf, 0.0f);
    edit_state.fld_val_buf.kind = KIND_FLOAT;
    edit_state.fld_val_buf.min = Min_by_sign(p, -32768);
  } else {
    Set_fld_int(0, false);
    edit_state.fld_val_buf.min = Min_by_sign(p, FLD_MIN_PRESET);
  }
}

const char* Misc_kind_name(int kind) {
  static const char* const names[] = {"On/Off Inputs", "Relay Outputs", "Sensor Inputs",
                                      "Variable Outputs", "Mirex Controls"};
  return kind >= 0 && kind <= 4 ? names[kind] : "*";
}

// The name of board point bp of a miscellaneous kind; "*" for other kinds.
void Misc_point_name(char* out, size_t size, int kind, int32_t bp) {
  int32_t p = 0;
  if (kind == 0 || kind == 1) p = digi_name;
  else if (kind == 2 || kind == 3) p = anlg_name;
  else if (kind == 4 || kind == 9) p = octl_name;
  char t[FLD_TEXT_READ] = "";
  if (p) Db_gets(t, p, IDX_BPINDEX, bp);
  snprintf(out, size, "%s", p ? t : "*");
}

}  // namespace

// ---- levels and actions ---------------------------------------------------------
void Get_alarm_cfg_enable(int) {
  const int32_t n = Cfg_row(D1);
  Set_fld_int(No_mirexa() ? 0 : Entry(list_enable, n), true);
}

void Get_alarm_cfg_action(int) {
  const int32_t n = Cfg_row(D1);
  const bool none = No_mirexa();
  const int32_t level = none ? 0 : Entry(list_enable, n);
  Set_fld_int(none ? 0 : Entry(list_action, n), true);
  if (!Action_level(level)) No_stop();
}

void Get_lite_alrm_action(int id) {
  const int32_t p = Field_pnum();
  int32_t level = 2;  // another parameter: no level to follow
  if (p == alml_zone_action) level = Db_getval(alml_zone, Ctx(DK_LZ));
  else if (p == alml_zone_dimr_flt_action) level = Db_getval(alml_zone_dimr_flt, Ctx(DK_LZ));
  Mmi_fld_acting_on(id, level);
}

void Get_test_alrm_action(int id) { Mmi_fld_acting_on(id, Db_getval(alms_test_alarm)); }

void Get_no_float_alrm_action(int id) {
  Mmi_fld_acting_on(id, Db_getval(almr_mlc_no_float, Ctx(DK_SG)));
}

// ---- the row's limit and timing --------------------------------------------------
// Leak ppm, runtime and count alarms keep whole numbers: the stored tenths
// are shown as the integer they scale to; other setpoints with a decimal.
void Get_alarm_cfg_setpoint(int) {
  const int32_t n = Cfg_row(D2);
  uint8_t kind = 0;
  const uint8_t u = Db_units_of(&kind, anlg_current_value, IDX_BPINDEX, Entry(list_bpindex, n));
  const int32_t t = Entry(list_lkup, n);
  const float v = n >= 1 && n <= DIM_CLIST ? Db_getfval(list_setpoint, n) : 0;
  const alarm_type* at = Alarm_type_of(t);
  if (at && Alarm_limit_whole(*at, u)) {
    // Rounded: a float of tenths times ten may fall just below the integer.
    Set_fld_int(static_cast<int32_t>(std::lround(v * 10.0)), true);
    if (Fld()) Fld()->token = TKN_INT;
    return;
  }
  Set_fld_float(&edit_state.fld_val_buf, v);
  edit_state.fld_val_buf.kind = KIND_FLOAT;
  edit_state.fld_val_buf.min = -32768;
}

void Get_alarm_cfg_cycles(int) {
  Set_fld_int(Entry(list_cycles, Fld_row()), true);
  if (Fld()) Fld()->width = 2;
}

void Get_alarm_cfg_time_unit(int) { Set_fld_int(Entry(list_time_unit, Cfg_row(D2)), true); }

void Get_alarm_cfg_time_count(int) { Set_fld_int(Entry(list_time_count, Cfg_row(D2)), true); }

// Cycle-counting alarms trip "in" a time, the others "for" a delay.
void Get_alarm_cfg_time_pred(int) {
  const alarm_type* at = Alarm_type_of(Entry(list_lkup, Cfg_row(D3)));
  Set_fld_text(at && at->vkind == AVK_COUNT ? "in" : "for");
}

void Get_alarm_cfg_sensor_unit(int) {
  const int32_t n = Cfg_row(D3);
  const int32_t t = Entry(list_lkup, n), node_type = Entry(list_nodetype, n);
  const alarm_type* at = Alarm_type_of(t);
  char out[ALARM_VIEW_TEXT] = "";
  if (node_type == 5) {
    if (alarm_view_link.value_label) alarm_view_link.value_label(out, t, Ctx(DK_AH));
    return Set_fld_text(out);
  }
  if (node_type == 12) return Set_fld_text(Temp_symbol());
  if (at && at->vkind == AVK_COUNT) return Set_fld_text("Cyc");
  if (Db_getval(list_class) == 27) {
    if (alarm_view_link.group_label) alarm_view_link.group_label(out, t);
    return Set_fld_text(out);
  }
  uint8_t kind = 0;
  Set_fld_text(Get_list_phrase(
      LIS_UNITS, Db_units_of(&kind, anlg_current_value, IDX_BPINDEX, Entry(list_bpindex, n))));
}

void Get_alarm_cfg_level_str(int) {
  switch (Entry(list_level, Cfg_row(D3))) {
    case 1:
    case 5: return Set_fld_text("below");
    case 6:
    case 9: return Set_fld_text("On");
    case 7:
    case 10: return Set_fld_text("Off");
    default: return Set_fld_text("above");
  }
}

// ---- names of the row --------------------------------------------------------------
void Get_alarm_cfg_type_str(int) {
  char out[ALARM_VIEW_TEXT] = "";
  if (alarm_view_link.type_name)
    alarm_view_link.type_name(out, Entry(list_lkup, Cfg_row(D_TYPE)), -1, Current_language());
  Set_fld_text(out);
}

void Get_ovex_dig_alrm_type_name(int) {
  const int32_t t = Entry(list_lkup, Fld_row());
  Set_fld_text(t == 172 || t == 173 ? "Defrost" : t == 174 || t == 175 ? "Digital" : "");
}

void Get_alarm_cfg_point_name(int) {
  const int32_t r = Fld_row();
  const int32_t t = Entry(list_lkup, r);
  const point_type node_type = Pt_of_row(Entry(list_nodetype, r));
  char name[FLD_TEXT_READ] = "";
  if (t == 178) {
    Db_gets(name, refr_racks_id, Entry(list_arg1, r));
    return Fld_printf("%s %s", "Rack", name);
  }
  if (node_type == PT_RT || node_type == PT_CT) {
    Db_gets(name, hvac_unit_name, Db_getval(list_dim1));
    return Set_fld_text(name);
  }
  if (Db_getval(list_class) == 23 && t == 182) {
    Db_gets(name, glob_zone_name, Entry(list_arg1, r), Entry(list_arg2, r));
    return Set_fld_text(name);
  }
  char out[ALARM_VIEW_TEXT] = "";
  if (alarm_view_link.point_name)
    alarm_view_link.point_name(out, Entry(list_bpindex, r), node_type, Current_language());
  Set_fld_text(out);
}

void Get_alarm_cfg_board_point(int) {
  const int32_t r = Fld_row();
  if (Entry(list_lkup, r) == 178) return Fld_printf(" %d", static_cast<int>(this_unit_addr));
  char out[ALARM_VIEW_TEXT] = "";
  if (alarm_view_link.point_address)
    alarm_view_link.point_address(out, Pt_of_row(Entry(list_nodetype, r)), Entry(list_bpindex, r));
  Set_fld_text(out);
}

void Get_alarm_evap_cnfg_name(int) {
  const int32_t r = Fld_row();
  const int32_t kind = Entry(list_type, r), bp = Entry(list_bpindex, r);
  char name[FLD_TEXT_READ] = "";
  if (kind == 0) {
    Db_gets(name, anlg_name, IDX_BPINDEX, bp);
  } else if (kind == 1) {
    // The subcooler's output name without its last letter (its stage).
    Db_gets(name, digi_name, IDX_BPINDEX, Db_getval(rfsc_outp, Entry(list_arg1, r), 1));
    for (int i = static_cast<int>(std::strlen(name)) - 1; i >= 0; --i)
      if (name[i] != ' ') {
        name[i] = ' ';
        break;
      }
  } else if (kind <= 5) {
    Db_gets(name, octl_name, IDX_BPINDEX, bp);
  }
  Set_fld_text(name);
}

// ---- titles -------------------------------------------------------------------------
void Get_alarm_cfg_screen_title(int) {
  const alarm_class* c = Alarm_class_of(Db_getval(list_class));
  char name[FLD_TEXT_READ] = "";
  switch (c ? c->screen : ACS_NONE) {
    case ACS_POINT:
      Db_gets(name, octl_name, IDX_BPINDEX, Db_getval(list_bpindex, 1));
      Fld_printf("%s %s %s", "Configure", name, "Alarms");
      break;
    case ACS_RACK:
      Db_gets(name, refr_racks_id, Db_getval(list_dim1));
      Fld_printf("%s %s %s %s", "Configure", "Rack", name, "Alarms");
      break;
    case ACS_MONITOR: Fld_printf("%s %s %s", "Configure", "Monitor", "Alarms"); break;
    case ACS_UNIT:
      Db_gets(name, hvac_unit_name, Db_getval(list_dim1));
      Fld_printf("%s %s %s", "Configure", name, "Alarms");
      break;
    case ACS_SYSTEM: Set_fld_text("Configure System Alarms"); break;
    case ACS_MISC: Set_fld_text("Configure Misc. Alarms"); break;
    case ACS_LEAK: Set_fld_text("Configure Leak Alarms"); break;
    case ACS_METER: Set_fld_text("Configure Meter Alarms"); break;
    default: Set_fld_text(""); break;
  }
  Width_to_text();
}

void Get_alarm_rack_menu_screen_title(int) { Title("Configure Rack Alarms"); }
void Get_alarm_hvac_menu_screen_title(int) { Title("Configure HVAC Alarms"); }
void Get_alarm_syst_cfg_screen_title(int) { Title("Configure System Alarms"); }

void Get_alarm_hvac_menu_item(int) {
  static const char* const methods[] = {"AHU", "RTU", "RTC", "SC4", "CT-65", "CT-1024", "Carrier"};
  const int32_t r = Fld_row();
  const int32_t m = Db_getval(hvac_cntl_mthd, r);
  char name[FLD_TEXT_READ] = "";
  Db_gets(name, hvac_unit_name, r);
  Fld_printf("%7s: %s", m >= 0 && m <= 6 ? methods[m] : "RTC", name);
}

// ---- miscellaneous points -----------------------------------------------------------
void Get_alarm_misc_cfg_screen_title(int) {
  Fld_printf("%s - %s", "Misc Alarms", Misc_kind_name(Db_getval(list_nodetype, 1)));
  Width_to_text();
}

// While the audit trail takes the screen's text the title names the screen
// too, from the first column.
void Get_alarm_misc_cfg_point_title(int) {
  char name[FLD_TEXT_READ];
  Misc_point_name(name, sizeof name, Db_getval(list_nodetype, 1), Db_getval(list_bpindex, 1));
  if (edit_state.getting_audit_text) {
    Fld_printf("%.5s %.6s - %s", "Alarm", "Config", name);
    if (Fld()) Fld()->col = 0;
  } else {
    Fld_printf("%s - %s", "Config", name);
  }
  Width_to_text();
}

// The node address of a node point, else the board point's address code; 0
// when the point is not allocated.
void Get_alarm_misc_cfg_bdpt(int) {
  const point_type kind = Pt_of_row(Db_getval(list_nodetype, 1));
  const int32_t bp = Db_getval(list_bpindex, 1);
  bp_addr a{};
  int32_t v = 0;
  if (bp != 0 && Db_bp_from_bpidx(&a, kind, bp)) v = Db_pt_class(kind) == 2 ? a.node : a.code;
  Set_fld_int(v, false);
}

void Get_alarm_misc_count(int) {
  const point_type kind = Pt_of_row(Db_getval(list_nodetype, 1));
  const int32_t bp = Entry(list_mmi_bp, Fld_row());
  int32_t n = 0;
  if (kind == PT_OI || kind == PT_RO) n = Db_getval(digi_alarm_count, IDX_BPINDEX, bp);
  else if (kind == PT_SI || kind == PT_VO) n = Db_getval(anlg_alarm_count, IDX_BPINDEX, bp);
  else if (kind == PT_ZMX)
    n = Db_getval(octl_alarm_count, IDX_BPINDEX, bp) +
        Db_getval(octl_alarm_count2, IDX_BPINDEX, bp);
  Set_fld_int(n, false);
}

// The compare kind as the editor's list numbers it for the point's kind.
void Get_alarm_misc_level(int) {
  static const int base[] = {9, 6, 0, 2, 4};
  const point_type kind = Pt_of_row(Db_getval(list_nodetype, 1));
  const int32_t level = Entry(list_level, Fld_o());
  Set_fld_int(kind <= PT_ZMX ? level - base[Pt_row(kind)] : 0, false);
}

void Get_alarm_mon_level(int) { Set_fld_int(Entry(list_level, Fld_o()) - 9, false); }

// The case model of the circuit node list_bpindex [o - 1] serves.
void Get_alarm_misc_case_type(int) {
  const int32_t node = Entry(list_bpindex, Fld_o());
  const int32_t sg = Db_getval(boot_octl_dim1, node), ct = Db_getval(boot_octl_dim2, node);
  Set_fld_int(Db_getval(rfzmx_type, sg, ct), false);
}

// ---- alarm outputs -----------------------------------------------------------------
void Get_alrm_matrix_fld(int) {
  const v_fld* f = Fld();
  if (!f) return;
  Set_fld_int(Db_getval(f->pnum, static_cast<int32_t>(f->bnum), static_cast<int32_t>(f->o)), false);
  edit_state.fld_val_buf.min = Min_by_sign(f->pnum, FLD_MIN_PRESET);
}

namespace {
bool Component_used(int n) {
  return n >= 1 && n <= COMPONENTS && alarm_view_link.count_action_selections &&
         alarm_view_link.count_action_selections(n) != 0;
}
}  // namespace

// Relays, annunciators and the remote ones by their own field; dial-out
// destinations by their name.
void Get_alrm_uses_name(int id) {
  const int o = Fld_o();
  if (!Component_used(o)) {
    Set_fld_text("   -");
    return No_stop();
  }
  if (o >= 13 && o <= 20) {
    char name[FLD_TEXT_READ] = "";
    Db_gets(name, comm_phone_name, o - 12);
    return Set_fld_text(name);
  }
  Get_mmi_fld(id);
}

// A duration means nothing for a component that stops otherwise than by time.
void Get_alrm_act_setup(int id) {
  const int o = Fld_o();
  Get_mmi_fld(id);
  if (!Component_used(o)) return Unused("--");
  const int32_t p = Field_pnum();
  const int32_t stop = o >= 1 && o <= COMPONENTS ? Db_getval(acfg_action_stop, o) : 0;
  if ((p == acfg_action_dur || p == acfg_action_dur_uom) && (stop == 1 || stop == 2 || stop == 4))
    Unused("--");
}

void Get_alrm_act_SWC_setup(int id) {
  Get_mmi_fld(id);
  if (!Component_used(Fld_o() + 12)) Unused("---");
}

// ---- list field readers --------------------------------------------------------------
// The field's parameter at list row n, without conversion of units.
void Get_list_fld(int) {
  const int32_t p = Field_pnum();
  const int32_t n = Shown_screen_number() == SCR_04_1116 ? Fld_o() : Fld_row();
  if (n < 1 || n > Db_getval(list_count)) return Empty_by_type(p);
  const int dtype = Db_parm_info(7, p);
  if (dtype == DT_TENTHS) {
    float f = 0;
    Db_getf(&f, p, n);
    Set_fld_float(&edit_state.fld_val_buf, f);
    edit_state.fld_val_buf.kind = KIND_FLOAT;
    edit_state.fld_val_buf.min = Min_by_sign(p, -32768);
    return;
  }
  Read_by_type(p, Args(p, n, 0, 0));
}

// The field's parameter at the row's board point (index code 0xFFFC).
void Get_list_bp_fld(int) {
  const int32_t p = Field_pnum();
  const int32_t k = Shown_screen_number() == SCR_04_1116 ? Fld_o() - 1 : Fld_row() - 1;
  if (k < 0 || k >= Db_getval(list_count)) return Empty_by_type(p);
  fld_ix x;
  x.a[x.n++] = db_arg(IDX_BPINDEX);
  x.a[x.n++] = db_arg(Db_getval(list_bpindex, k + 1));
  Read_by_type(p, x);
}

// The same with the board point as a plain index.
void Get_list_bp_fld_direct(int) {
  const int32_t p = Field_pnum();
  const int32_t k = On(D_BP) ? 0 : Fld_row() - 1;
  if (k < 0 || k >= Db_getval(list_count)) return Empty_by_type(p);
  Read_by_type(p, Args(p, Db_getval(list_bpindex, k + 1), 0, 0));
}

// The field's parameter at the row's indices; a sensor-failure action is
// reachable only while that sensor's failure alarm may act.
void Get_list_fld_via_args(int) {
  const int32_t p = Field_pnum();
  const int32_t k = Fld_row() - 1;
  if (k < 0 || k >= Db_getval(list_count)) return Empty_by_type(p);
  const int32_t a1 = Db_getval(list_arg1, k + 1), a2 = Db_getval(list_arg2, k + 1),
                a3 = Db_getval(list_arg3, k + 1);
  Read_by_type(p, Args(p, a1, a2, a3));
  if (p == almn_anlg_sensor_fail_act && !Action_level(Db_getval(almm_anlg_sensor_fail, a1)))
    No_stop();
}
