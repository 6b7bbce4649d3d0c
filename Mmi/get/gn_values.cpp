// Values of the generic-device screens: parameter rows (name, value, units,
// group), device choice, copy/initialise/upload marks and times, the point
// maps of a device and meter values.
#include <cstdio>
#include <cstring>
#include <initializer_list>

#include "Database/dimkinds.h"
#include "Database/engine/bp_addr.h"
#include "Database/engine/db.h"
#include "Database/engine/dim_sizes.h"
#include "Database/engine/index_codes.h"
#include "Database/engine/units_display.h"
#include "Database/engine/vkinds.h"
#include "Database/pnums.h"
#include "Mmi/core/fld_value.h"
#include "Mmi/core/scr_fn.h"
#include "Mmi/core/screen_state.h"
#include "Mmi/edit/edit_state.h"
#include "Mmi/get/generic_values.h"
#include "Mmi/get/gn_cells.h"
#include "Mmi/get/network_rows.h"
#include "Mmi/mmi_ids.h"
#include "Mmi/shared/gn_desc.h"
#include "slib/datetime.h"
#include "slib/phrase.h"
#include "slib/point_types.h"

namespace {

// Age limit passed to Gn_stale by the row values below. A value it reports as stale is shown with
// a leading "*", except on the screens that return before that test.
constexpr int32_t STALE_SECS = 60;

fld_val_rec& Buf() { return edit_state.fld_val_buf; }
int32_t Screen() { return Screen_number(edit_state.current_screen); }
int Octl() { return static_cast<int>(edit_state.cur_dim[DK_OCTL]); }
// Turns the 1-based DK_DFILE into a 0-based slot, so 1 gives slot 0 and anything outside
// 1..DEV_SLOTS gives -1. Callers hand the -1 on untested, so the Gn_ lookups they use must accept
// it.
int Dfile_slot() {
  const int f = static_cast<int>(edit_state.cur_dim[DK_DFILE]);
  return f >= 1 && f <= DEV_SLOTS ? f - 1 : -1;
}
// page index x per page + o, whatever o and the page size are.
int32_t Row_always() {
  const v_fld* f = edit_state.global_v_fld;
  // Just the low byte of the page index counts as the page. Page 2 with 10 fields per page and o =
  // 3 gives row 23; with no current field o counts as 0.
  return (Get_page_index() & 0xFF) * screen_state.flds_per_page + (f ? f->o : 0);
}
int32_t O() {
  const v_fld* f = edit_state.global_v_fld;
  return f ? f->o : 0;
}
// The row's parameter (1..300), 0 for an empty row.
int Row_param(int32_t r) {
  // The range tests stand before the list read, so a row outside 1..DIM_OCTL or past the stored
  // count never indexes octl_generic_param_list.
  if (r < 1 || r > DIM_OCTL || r > Db_getval(octl_generic_num_param_list, 1)) return 0;
  const int32_t p = Db_getval(octl_generic_param_list, r);
  // A stored number outside 1..DEV_PARMS is treated like an empty row, which lets callers use p -
  // 1 as a 0-based parameter index once they have tested p for 0.
  return p >= 1 && p <= DEV_PARMS ? p : 0;
}
int Row_param() { return Row_param(Fld_row()); }

bool Screen_in(std::initializer_list<int32_t> list) {
  const int32_t s = Screen();
  for (int32_t n : list)
    if (n == s) return true;
  return false;
}

// The text without its leading blanks, with the stale mark when asked.
void Strip_and_mark(bool stale) {
  // The source text lies in the field buffer itself, so the result is put together in a local copy
  // first. The extra bytes leave room for the mark.
  char t[sizeof Buf().text + 4];
  const char* s = Buf().text;
  while (*s == ' ') s++;
  snprintf(t, sizeof t, "%s%s", stale ? "*" : "", s);
  Set_fld_text(t);
}

// The node of the device shown on the row screens: by the description's
// kind the air handler's, the meter's or the current evaporator's device.
int Shown_device_node() {
  const int s = Dfile_slot();
  const int kind = Gn_category(s, 1);
  // Bit 8 is tested before bit 16, so a description with both set counts as an air handler's.
  // These two branches return their lookup as it is, even 0, without the fallback used for
  // evaporators.
  if (kind & 8) return Db_checkbp(hvgn_addr, edit_state.cur_dim[DK_AH]);
  if (kind & 16) return Db_checkbp(emgn_addr, edit_state.cur_dim[DK_EM]);
  const int32_t e = screen_state.lists.current_evaporator;
  int node = 0;
  if (e >= 0 && e <= EVAP_LIST_MAX) {
    const evap_row& r = screen_state.lists.evap_list[e];
    node = Db_checkbp(rfgn_addr, r.group, r.circuit, r.section);
  }
  // When the current evaporator index is out of range, or its group, circuit and section have no
  // device, the node comes from Gn_node_ctx instead.
  return node ? node : Gn_node_ctx(rfgn_addr);
}

void Mark_text(bool set) { Set_fld_text(set ? Get_phrase(FPH_X) : " "); }

// The last time of an operation on the device of the row (list_mmi_bp holds
// its count first, so row r is element r + 1).
void Point_time(int32_t time_p, int32_t status_p) {
  const int32_t k = Db_getval(list_mmi_bp, Row_always() + 1);
  const int32_t t = Db_getval(time_p, IDX_BPINDEX, k);
  // A time of 0 is tested before the status, so a device with no recorded time reads as unknown
  // and not as failed, although its status may be 0 as well.
  if (t == 0) {
    Fld_printf("%s", Get_phrase(FPH_Unknown));
  } else if (Db_getval(status_p, IDX_BPINDEX, k) == 0) {
    Fld_printf("%s", Get_phrase(FPH_Fail));
  } else {
    date_time dt{};
    Date_of_secs(&dt, static_cast<uint32_t>(t));
    char text[DATE_TEXT_SIZE];
    Format_date_time(text, &dt, 15, Db_getval(syst_mmiunits_date), Db_getval(syst_mmiunits_time));
    Fld_printf("%-15.15s", text);
  }
}

// "%-6.6s " of the controller-point address of node address a, board and
// point, then 13 characters of the name of parameter v of slot s.
void Point_and_name(int a, int board, int point, int s, int v) {
  bp_addr x{};
  Db_bp_from_parts(&x, PT_SI, a, board, point);
  // The kind is replaced after Db_bp_from_parts has filled the address and before Db_bp_text reads
  // it. Output points also pass through here, so PT_SI above does not mean the caller has a
  // sensor.
  x.kind = BPK_CTL;
  Fld_printf("%-6.6s %.13s", Db_bp_text(&x), Gn_param_name(s, v - 1));
}

}  // namespace

void Get_generic_value(int) {
  // Set before the row test, so an empty row also leaves a text field behind.
  Buf().kind = KIND_TEXT;
  const int p = Row_param();
  if (!p) {
    Set_fld_text("");
    return;
  }
  const int n = Shown_device_node();
  Format_generic_param_cell(n, Dfile_slot(), p - 1, nullptr);
  // On these three screens the cell text stays as formatted, with its leading blanks and without a
  // stale mark. Elsewhere Strip_and_mark reworks the text already in the buffer, so the formatting
  // has to come first.
  if (Screen_in({SCR_01_1071, SCR_02_1062, SCR_12_0509})) return;
  Strip_and_mark(Gn_stale(n, p, STALE_SECS));
}

void Get_generic_text(int) {
  const int p = Row_param();
  Buf().kind = KIND_TEXT;
  Set_fld_text(p ? Gn_param_name(Dfile_slot(), p - 1, true) : "");
}

void Get_generic_value_units(int) {
  const int p = Row_param();
  char t[24] = "";
  if (p) Generic_param_unit_text(t, sizeof t, Dfile_slot(), p - 1);
  Set_fld_text(t);
}

void Get_generic_value_name(int) {
  const int p = Row_param();
  Set_fld_text(p ? Gn_param_name(Dfile_slot(), p - 1) : "");
}

void Get_generic_grp_name(int) {
  Set_fld_text(Gn_group_name(Dfile_slot(), static_cast<int>(edit_state.cur_dim[DK_GROUP])));
}

void Get_generic_group_name(int) {
  const int32_t r = Fld_row();
  // Repeats the row test instead of calling Row_param because the list entries are used here as
  // group numbers, to which the DEV_PARMS limit does not apply.
  if (r < 1 || r > DIM_OCTL || r > Db_getval(octl_generic_num_param_list, 1)) {
    Set_fld_text("");
    return;
  }
  Set_fld_text(Gn_group_name(Dfile_slot(), Db_getval(octl_generic_param_list, r)));
}

void Get_generic_ivalue(int) {
  // Loads the field first; an empty row returns with whatever this call left in the buffer.
  Get_mmi_fld(0);
  const int p = Row_param();
  if (!p) return;
  const int32_t v = Gn_value(Octl(), p);
  const int c = Gn_unit_kind(Dfile_slot(), p - 1);
  const bool c_units = Db_getval(syst_mmiunits_temp) == UNIT_DEGC;
  // The conversion works on ten times the value, so one more digit survives until the final
  // rounding. Unit kinds that need no conversion skip this and store v unchanged.
  int32_t x = v * 10;
  if ((c == 3 || c == 4) && c_units) x = Temp_to_display_int(x);
  else if ((c == 1 || c == 2) && Db_getval(syst_mmiunits_pres) == UNIT_BAR)
    x = Pres_to_display_int(x);
  else if ((c == 15 || c == 16) && c_units) x = Tdiff_to_display_int(x);
  else {
    Buf().value = v;
    return;
  }
  // Rounds half away from zero, since integer division alone cuts towards zero: 214 gives 21, 215
  // gives 22 and -215 gives -22.
  Buf().value = x >= 0 ? (x + 5) / 10 : (x - 5) / 10;
}

void Get_generic_fvalue(int) {
  Get_mmi_fld(0);
  const int p = Row_param();
  if (!p) return;
  float x = static_cast<float>(Gn_value(Octl(), p)) / 10.0f;
  const int c = Gn_unit_kind(Dfile_slot(), p - 1);
  const bool c_units = Db_getval(syst_mmiunits_temp) == UNIT_DEGC;
  // Kinds 3 and 4 are temperatures and lose the 32 degree offset, while 15 and 16 are differences
  // and are just scaled. A raw 500 becomes 50.0 and then 10.0 as a temperature; a raw 90 becomes
  // 9.0 and then 5.0 as a difference. A pressure of raw 145 becomes 14.5 and then 1.0.
  if ((c == 3 || c == 4) && c_units) x = (x - 32.0f) * 5.0f / 9.0f;
  else if ((c == 1 || c == 2) && Db_getval(syst_mmiunits_pres) == UNIT_BAR) x = x / 14.5f;
  else if ((c == 15 || c == 16) && c_units) x = x * 5.0f / 9.0f;
  Set_fld_float(&Buf(), x);
}

void Get_generic_lvalue(int) {
  Get_mmi_fld(0);
  const int32_t r = Fld_row();
  const int p = Row_param(r);
  if (!p) return;
  // The slot and list index come from the row's own drop list entries, stored 1-based, and not
  // from Dfile_slot.
  const int s = Db_getval(octl_generic_drop_list_file, r) - 1;
  const int f = Db_getval(octl_generic_drop_list_idx, r) - 1;
  const int n = Octl();
  const int i = Find_device_list_index(s, f, p - 1, n - 1);
  Buf().value = i;
  Buf().kind = KIND_INT;
  const char* t = i == GN_LIST_ABSENT ? nullptr : Gn_list_text(s, f, i);
  // "erx" stands for a value with no matching list entry or no text; Buf().value still carries the
  // index that was found, GN_LIST_ABSENT included.
  Set_fld_text(t ? t : "erx");
  if (Screen_in({SCR_01_1071, SCR_02_1062, SCR_02_1071, SCR_02_1080, SCR_02_1087, SCR_02_1088,
                 SCR_02_1089, SCR_12_0503}))
    return;
  const char a = Gn_access_letter(s, p - 1);
  // Parameters with access letter L or V never get the stale mark.
  if (a == 'L' || a == 'V') return;
  if (Gn_stale(n, p, STALE_SECS)) Strip_and_mark(true);
}

void Get_generic_bvalue(int) {
  Get_mmi_fld(0);
  const int p = Row_param();
  if (p) Buf().value = Gn_value(Octl(), p);
}

// Characters 4..7 of the device id (the model's version).
void Get_generic_version(int) {
  // A field with nonzero o names its slot directly, so o = 3 reads slot 2; o = 0 means the current
  // description.
  const int s = O() ? O() - 1 : Dfile_slot();
  const device_desc_slot* d = Gn_desc(s);
  // Skips four characters without a length test, so device_id must hold at least that many.
  Fld_printf("%.4s", d ? d->device_id + 4 : "");
}

void Get_generic_id(int) { Get_generic_version(0); }

void Get_generic_device(int) {
  int kind = 0;
  switch (Screen()) {
    case SCR_02_1060: kind = 1; break;
    case SCR_01_1200: kind = 2; break;
    case SCR_01_1201: kind = 3; break;
    case SCR_12_0502: kind = 4; break;
    default: break;
  }
  char t[sizeof Buf().text];
  int choice = 0;
  // The text and the choice number come from the same call. The text is shown and the number
  // becomes the field's value, with 0 as its starting value.
  Format_generic_device_choice(t, sizeof t, kind, Row_always(), &choice, edit_state.cur_dim);
  Set_fld_text(t);
  Buf().value = choice;
  Buf().kind = KIND_INT;
}

void Get_value_of_one(int) { Buf().value = 1; }

void Get_generic_copy_check(int) {
  const int32_t r = Row_always();
  // Field o = 0 shows list_dim1 instead of a row. The other fields read element r + 1 of
  // list_enable, so row 3 is element 4, whereas the initialise and upload marks below read element
  // r.
  Mark_text(O() == 0 ? Db_getval(list_dim1) != 0 : Db_getval(list_enable, r + 1) != 0);
}
void Get_generic_init_check(int) {
  const int32_t r = Row_always();
  Mark_text(O() == 0 ? Db_getval(list_dim1) != 0 : Db_getval(octl_init_list, r) != 0);
}
void Get_generic_upload_check(int) {
  const int32_t r = Row_always();
  Mark_text(O() == 0 ? Db_getval(list_dim1) != 0 : Db_getval(octl_upload_list, r) != 0);
}

void Get_rivo_main_switch_name(int) {
  const device_desc_slot* d = Gn_desc(Dfile_slot());
  // main_switch_parm is 1-based with 0 for none, hence the test before subtracting 1.
  Set_fld_text(d && d->main_switch_parm ? Gn_param_name(Dfile_slot(), d->main_switch_parm - 1)
                                        : "");
}

void Get_rivo_main_switch(int) {
  Get_mmi_fld(0);
  const device_desc_slot* d = Gn_desc(Dfile_slot());
  if (d && d->main_switch_parm >= 1 && d->main_switch_parm <= DEV_PARMS)
    Buf().value = Gn_value(Octl(), d->main_switch_parm);
}

void Get_device_hide(int) { Mark_text(Db_getval(octl_generic_devlist_show, Row_always()) != 0); }

void Get_GN_upload_time(int) { Point_time(octl_upload_time, octl_upload_status); }
void Get_GN_init_time(int) { Point_time(octl_init_time, octl_init_status); }

void Get_generic_bdpt(int) {
  Get_mmi_fld(0);
  const int32_t r = Fld_row();
  const int n = Octl();
  const int32_t screen = Screen();
  const v_fld* f = edit_state.global_v_fld;
  int32_t v = 0;
  switch (screen) {
    case SCR_01_1207: {
      // With a multi-evaporator controller, fields o = 1..4 read elements 1..4, and any other o
      // gives 0. Otherwise element 1 is read whatever o is.
      const int k = Call_vis_func(VIF_Is_multi_evap_controller) ? O() - 1 : 0;
      v = k >= 0 && k < 4 ? Db_getval(octl_status_overview_val, n, k + 1) : 0;
      break;
    }
    case SCR_01_1208: v = Db_getval(octl_status_overview_val, n, 1); break;
    case SCR_11_0802:
    case SCR_11_0803:
      if (r < 1 || r > 16) return;
      v = Db_getval(screen == SCR_11_0802 ? octl_generic_si_bdpt_alloc : octl_generic_oi_bdpt_alloc,
                    n, r);
      break;
    default: return;
  }
  const int s = Gn_slot_of_node(n);
  // The field's parameter decides what 0 means: the default choice for an overview value, an
  // unconfigured point for the rest.
  if (f && f->pnum == octl_status_overview_val) {
    Set_fld_text(v == 0 ? Get_phrase(FPH_Default) : Gn_param_name(s, v - 1));
  } else if (v == 0) {
    Set_fld_text(Get_phrase(FPH_Not_configured));
  } else {
    bp_addr a{};
    Db_bp_from_bpidx(&a, PT_GN, n);
    // The 16 rows cover two boards of eight points: row 3 is board 10 point 3, row 12 is board 11
    // point 4.
    Point_and_name(a.node, r <= 8 ? 10 : 11, r <= 8 ? r : r - 8, s, v);
  }
  Buf().value = v;
  Buf().kind = KIND_INT;
}

void Get_gn_bp_fld(int) {
  const int32_t screen = Screen(), o = O();
  const int n = Octl();
  // Two steps: Db_checkbp finds the point index for the device and o, then that index selects the
  // point number. Screens other than these two leave the buffer untouched.
  if (screen == SCR_11_0802)
    Buf().value =
        Db_getval(dbsy_anlg_si_bdpt_num, IDX_BPINDEX, Db_checkbp(octl_generic_si_bdpt, n, o));
  else if (screen == SCR_11_0803)
    Buf().value =
        Db_getval(dbsy_digi_oi_bdpt_num, IDX_BPINDEX, Db_checkbp(octl_generic_oi_bdpt, n, o));
  else return;
  Buf().kind = KIND_INT;
}

void Get_gn_bp_type(int) {
  const int32_t screen = Screen(), r = Fld_row();
  const int n = Octl();
  if (screen == SCR_11_0802) {
    const int b = Db_getval(octl_generic_si_bdpt, n, r);
    // Maps the stored types 1, 6, 25 and 29 to choices 1 to 4; other types, and a row with no
    // point, give 0. The digital types further down are passed on unmapped.
    switch (b ? Db_getval(anlg_value_type, IDX_BPINDEX, b) : 0) {
      case 1: Buf().value = 1; break;
      case 6: Buf().value = 2; break;
      case 25: Buf().value = 3; break;
      case 29: Buf().value = 4; break;
      default: Buf().value = 0; break;
    }
  } else if (screen == SCR_11_0803) {
    const int b = Db_getval(octl_generic_oi_bdpt, n, r);
    Buf().value = b ? Db_getval(digi_value_type, IDX_BPINDEX, b) : 0;
  } else {
    return;
  }
  Buf().kind = KIND_INT;
}

void Get_generic_device_name(int) {
  const int n = Octl();
  if (n < 1 || n > DIM_OCTL) return;
  // Tells whether a map entry refers to device n; i2 and i3 count only for the three-dimensional
  // map.
  auto named = [&](int32_t map, int i1, int i2, int i3, int dims) {
    const int b = dims == 1 ? Db_checkbp(map, i1) : Db_checkbp(map, i1, i2, i3);
    return b == n;
  };
  // The maps are searched in turn until one refers to the device. The evaporator map comes last
  // because it is by far the largest, 5 x 40 x 15 = 3000 entries against 130 in the others
  // together. A device found in none leaves the field as it was.
  bool found = false;
  for (int i = 1; i <= 5 && !found; i++) found = named(rfgn_pack, i, 0, 0, 1);
  for (int i = 1; i <= 45 && !found; i++) found = named(hvgn_addr, i, 0, 0, 1);
  for (int i = 1; i <= 80 && !found; i++) found = named(emgn_addr, i, 0, 0, 1);
  for (int g = 1; g <= 5 && !found; g++)
    for (int c = 1; c <= 40 && !found; c++)
      for (int k = 1; k <= 15 && !found; k++) found = named(rfgn_addr, g, c, k, 3);
  if (!found) return;
  const int32_t code = Db_getval(dbsy_octl_gn_bdpt_num, IDX_BPINDEX, n);
  // A device still listed in a map but with a zero or free point code gets no name either.
  if (code == 0 || code == BP_FREE) return;
  char t[24] = "";
  Db_gets(t, octl_name, IDX_BPINDEX, n);
  Set_fld_text(t);
}

// The settings file's direction as a number field: 0 read, 1 write.
void Get_read_write_val(int) {
  Set_fld_int(screen_state.lists.read_write, true);
  Buf().max = 1;
}

void Get_monitor_generic_bdpt(int) {
  Get_mmi_fld(0);
  const int32_t r = Fld_row();
  if (r < 1 || r > 4) return;
  const bool sensor = r == 1;
  bp_addr a{};
  // The list holds its count first: row r's point is entry r + 1, the one
  // the row's condition tests.
  Db_bp_from_bpidx(&a, sensor ? PT_SI : PT_OI, Db_getval(list_mmi_bp, r + 1));
  // Sensor points are numbered from 17 here, so point 19 becomes 3. On board 11 the next line adds
  // 8, giving allocation entry 11.
  const int point = sensor ? a.point - 16 : a.point;
  const int j = point + (a.board == 11 ? 8 : 0);
  bp_addr g{};
  Db_bp_from_node(&g, PT_GN, a.node);
  // a.node is a node address, while the allocation lists are indexed by device, so the address is
  // first turned into the device's index.
  const int node = g.bpidx;
  const int s = Gn_slot_of_node(node);
  int32_t v = 0;
  if (node >= 1 && node <= DIM_OCTL && j >= 1 && j <= 16)
    v = Db_getval(sensor ? octl_monitor_si_bdpt_alloc : octl_monitor_oi_bdpt_alloc, node, j);
  // Takes the board and the point within it, not j, because the board number already tells the two
  // halves apart.
  if (v != 0) Point_and_name(a.node, a.board, point, s, v);
  else Set_fld_text(Get_phrase(FPH_Not_configured));
  Buf().value = v;
  Buf().kind = KIND_INT;
}

void Get_meter_name(int) {
  v_fld* f = edit_state.global_v_fld;
  // The map must be chosen before Get_mmi_fld(0) loads the field. It is written into the shared
  // field description, so it is set again for each row, in both directions.
  if (f) f->bnum = Db_getval(emon_is_an_emon, Fld_row()) == 5 ? emgn_addr : emon_addr;
  Get_mmi_fld(0);
}

void Get_WNP_power_factor(int) {
  // The stored factor is in hundredths: 95 is shown as 0.950.
  Fld_printf("%5.3f",
             static_cast<double>(Db_getfval(emon_wnp_pfavg, IDX_CTX, edit_state.cur_dim)) / 100.0);
}

void Get_Meter_value_D1000(int) {
  // Uses o itself as the list row, so the page index plays no part, unlike Row_param() without an
  // argument.
  const int p = Row_param(O());
  const int node = Db_checkbp(emgn_addr, edit_state.cur_dim[DK_EM]);
  Buf().kind = KIND_TEXT;
  // The raw value is in thousandths: 12345 is shown as 12.345, right-aligned in seven characters.
  Fld_printf("%7.3f", static_cast<double>(Gn_value(node, p)) / 1000.0);
}
