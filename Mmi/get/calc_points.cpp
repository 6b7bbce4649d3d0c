// Values of the calculated-point screens: the point list with each point's
// value and status, the number proposed for a new point, a point's unit and
// style, the cells of the formula grid with each line's result, and the
// titles of both screens.
#include <cmath>
#include <cstdio>
#include <cstring>

#include "Database/dimkinds.h"
#include "Database/engine/cal_codes.h"
#include "Database/engine/db.h"
#include "Database/engine/dict.h"
#include "Database/engine/dim_sizes.h"
#include "Database/engine/index_codes.h"
#include "Database/engine/units_display.h"
#include "Database/pnums.h"
#include "Mmi/core/scr_fn.h"
#include "Mmi/core/screen_state.h"
#include "Mmi/edit/edit_state.h"
#include "Mmi/mmi_ids.h"
#include "Mmi/objects/screen_rec.h"
#include "Mmi/text/list_phrases.h"
#include "Mmi/text/phrases.h"
#include "control/calc/cal_desc.h"
#include "slib/util.h"

namespace {

constexpr int32_t UNIT_CODES = 23, CELLS_PER_LINE = 16, RESULT_COL = 8;
// Unit codes run from U_FIRST, 4, to 26; less 4 they are the 0..22 that index the unit texts.
constexpr int32_t U_ONOFF = 2, U_FIRST = 4, U_PRESSURE = 5, U_TEMP = 7, U_TEMP_DIFF = 8;
constexpr int VK_PRESSURE = 17, VK_TEMP = 18, VK_TEMP_DIFF = 19;
constexpr int PH_BLANK = 4, LINE_CODE_DIFF = 108;
constexpr int32_t VIEW_TEXT = 41;
constexpr uint16_t VIEW_ONLY = 4;

int32_t O() { return edit_state.global_v_fld ? edit_state.global_v_fld->o : 0; }
int32_t Row() { return O() + Get_page_index() * screen_state.flds_per_page; }
int32_t Ctx_point() { return edit_state.cur_dim[DK_CALPT]; }
bool Valid(int32_t p) { return p >= 1 && p <= DIM_CALPT; }
// The list parameters count their elements from 0.
int32_t List(int32_t pnum, int32_t k) {
  return k >= 0 && k < DIM_CLIST ? Db_getval(pnum, k + 1) : 0;
}
// A tenths list parameter as stored.
int32_t List_tenths(int32_t pnum, int32_t k) {
  // The float product can fall just below the stored tenth, and cutting it instead of rounding
  // would lose one; 21.5 gives 215.
  return k >= 0 && k < DIM_CLIST ? static_cast<int32_t>(std::lround(Db_getfval(pnum, k + 1) * 10))
                                 : 0;
}
const char* Phrase(int id) {
  const char* t = Phrase_text_current(id);
  return t ? t : "";
}
const char* Unit_text(int32_t d) { return Get_list_phrase(LIS_UNITS, d); }

// The display unit and value of a point or line value v of units code u:
// pressures and temperatures in the selected units. False for a code that
// names no unit.
bool Display_units(int32_t u, int32_t& v, int32_t& d, int line_code) {
  // On success d is the index for Unit_text: code 4 gives 0, while the pressure and temperature
  // codes take the index of the selected unit. v is converted in place along with it.
  d = u - U_FIRST;
  if (d < 0 || d >= UNIT_CODES) return false;
  if (u == U_PRESSURE) {
    d = Db_getval(syst_mmiunits_pres);
    v = Units_to_display_int(v, VK_PRESSURE);
  } else if (u == U_TEMP) {
    d = Db_getval(syst_mmiunits_temp);
    // A line with code 108 yields a difference of temperatures, which must scale without the
    // offset of an absolute temperature: a difference of 10 degrees Celsius is 18 Fahrenheit
    // degrees and not 50.
    v = Units_to_display_int(v, line_code == LINE_CODE_DIFF ? VK_TEMP_DIFF : VK_TEMP);
  } else if (u == U_TEMP_DIFF && line_code >= 0) {
    // The point list passes line code -1 and so keeps this code's own unit and value; the formula
    // grid passes 0 or a line's code and gets the selected unit.
    d = Db_getval(syst_mmiunits_temp);
    v = Units_to_display_int(v, VK_TEMP_DIFF);
  }
  return true;
}

// The value column of the point list.
void List_value(char* out, size_t n, int32_t p) {
  const int32_t u = Db_getval(cal_formula_units, p);
  int32_t v = Db_getval(cal_point_value, p), d = 0;
  if (u == U_ONOFF) {
    std::snprintf(out, n, "   %s", v ? "On" : "Off");
  } else if (!Display_units(u, v, d, -1)) {
    std::snprintf(out, n, "   ---");
  } else if (d == 6) {
    // Values of unit index 6 are printed as whole numbers; the others are tenths.
    std::snprintf(out, n, "%5d%-3.3s", static_cast<int>(v), Unit_text(d));
  } else if (v <= -1000) {
    // From -100.0 down a decimal would need six columns, so the value is rounded to a whole
    // number, half away from zero: -1235 becomes -1240 / 10 = -124.
    std::snprintf(out, n, "%5d%-3.3s", static_cast<int>((v - 5) / 10), Unit_text(d));
  } else {
    std::snprintf(out, n, "%5.1f%-3.3s", v / 10.0, Unit_text(d));
  }
}

// The point a row of the list or the formula screen stands for: the
// context's point on a field without row.
int32_t Row_point() {
  if (O() == 0) return Ctx_point();
  const int32_t r = Row();
  // Row 1 reads index 1 of List, the second element of list_mmi_bp. A row outside the list gives
  // 0, which Valid rejects.
  return r >= 1 && r <= screen_state.lists.bdpt_list_len ? List(list_mmi_bp, r) : 0;
}

// The text at an offset of the list screens' text pool; nothing outside it.
void View_text(char* out, int width, int32_t offset) {
  out[0] = 0;
  if (offset < 0 || offset >= DIM_CLIST * VIEW_TEXT) return;
  char element[VIEW_TEXT + 8] = "";
  // The offset counts characters over elements of 41 each: 85 is element 3, position 3.
  Db_gets(element, list_view, offset / VIEW_TEXT + 1);
  const size_t at = static_cast<size_t>(offset % VIEW_TEXT);
  if (at >= std::strlen(element)) return;
  Str_copy_mb(out, element + at, width);
}

// The result column of the formula grid: line o's value, or the point's.
void Result_cell(int32_t p, int32_t o) {
  int32_t s, u, code = 0, v;
  if (o >= 15) {
    s = Db_getval(dbsy_point_status_cal, p);
    // Statuses above 2 become -1, the error mark, so a point never reaches the true and false
    // branch below, which reads a line value.
    if (s > 2) s = -1;
    u = Db_getval(cal_formula_units, p);
    v = Db_getval(cal_point_value, p);
  } else {
    s = Db_getval(cal_line_status, p, o);
    const parm_def* d = Db_parm_def(cal_formula_line);
    const uint8_t* line = d ? Db_elem_ptr(d, Db_elem_of(d, p, o)) : nullptr;
    // The first byte of a line element is its code, the second its units. Without an element the
    // units are 0, which shows as blank for statuses -1..2.
    code = line ? line[0] : 0;
    u = line ? line[1] : 0;
    v = Db_getval(cal_line_value, p, o);
  }
  char t[40] = "";
  if (s >= -1 && s <= 2) {
    int32_t d = 0;
    if (u == 0) {
      t[0] = 0;
    } else if (u == U_ONOFF) {
      std::snprintf(t, sizeof t, "   %s", v ? "On" : "Off");
    } else if (!Display_units(u, v, d, code)) {
      // The early return keeps the question mark, which the status mark below would replace with a
      // star for status 0 or 2.
      std::snprintf(t, sizeof t, "?(%-.5s)", "error");
      Set_fld_text(t);
      return;
    } else if (d == 6) {
      std::snprintf(t, sizeof t, " %5d%-.3s", static_cast<int>(v), Unit_text(d));
    } else if (v > -1000 && v < 10000) {
      // One decimal fits five columns from -99.9 to 999.9. Beyond that the value is rounded to a
      // whole number: 12345 becomes 12350 / 10 = 1235.
      std::snprintf(t, sizeof t, " %5.1f%-.3s", v / 10.0, Unit_text(d));
    } else {
      std::snprintf(t, sizeof t, " %5d%-.3s", static_cast<int>((v < 0 ? v - 5 : v + 5) / 10),
                    Unit_text(d));
    }
    // The formats above start with a blank that this mark replaces: 215 with status 0 turns from "
    // 21.5" into "* 21.5", followed by the unit. Status 1 stays unmarked.
    if (t[0] && s != 1) t[0] = s == -1 ? '?' : '*';
  } else if (s >= 4 && s <= 6) {
    std::snprintf(t, sizeof t, "%c(%-.5s)", s == 5 ? ' ' : '*',
                  Db_getval(cal_line_value, p, o) ? "true" : "false");
  } else {
    std::snprintf(t, sizeof t, "?(%-.5s)", "error");
  }
  Set_fld_text(t);
}

// The point's name and description in the display's character set (the
// description names its units in UTF-8).
void Point_desc(char* out, size_t room, int32_t p) {
  char utf8[CAL_DESC_SIZE] = "";
  Cal_formula_desc_text(utf8, static_cast<int>(p), true);
  size_t len = 0;
  Utf8_to_display_text(utf8, Current_language(), out, &len, room);
  out[len < room ? len : room - 1] = 0;
}

// Explains the mark that Result_cell puts before the point's value: a star for status 0 or 2, a
// question mark for an error, none for status 1.
void Value_label(int32_t p) {
  char t[48];
  const int32_t s = Db_getval(dbsy_point_status_cal, p);
  if (s == 1) std::snprintf(t, sizeof t, "Current Value");
  else if (s == 0) std::snprintf(t, sizeof t, "Current Value (%c = %s)", '*', "Offline");
  else if (s == 2) std::snprintf(t, sizeof t, "Current Value (%c = %s)", '*', "Startup");
  else std::snprintf(t, sizeof t, "Current Value (%c = %s)", '?', "Error");
  Set_fld_text(t);
}

}  // namespace

void Get_new_calpt_num(int) {
  // Units 0 marks a free point; the lowest one is taken, and 0 remains when all are in use.
  int32_t n = 0;
  for (int32_t p = 1; p <= DIM_CALPT && !n; p++)
    if (Db_getval(cal_formula_units, p) == 0) n = p;
  Set_fld_int(n, true);
  Fld_printf("%-2.2s-%02d", Phrase(FPH_Ca), static_cast<int>(n));
}

void Display_calpt_info(int) {
  if (O() == 0) {
    Fld_printf("%-5.5s %-17.17s  %-7.7s %.7s", "Point", "Description", "Value", "Status");
    return;
  }
  const int32_t r = Row();
  const int32_t p = r >= 1 && r <= screen_state.lists.bdpt_list_len ? List(list_mmi_bp, r) : 0;
  if (!Valid(p)) {
    Set_fld_text("");
    return;
  }
  char value[24], desc[CAL_DESC_SIZE * 2] = "", name[8], rest[24];
  List_value(value, sizeof value, p);
  Point_desc(desc, sizeof desc, p);
  const size_t len = std::strlen(desc);
  // Both parts are cut on whole characters.
  Str_copy_mb(name, desc, 5);
  // The description starts at byte 6, or at byte 7 when byte 6 is a blank and more text follows. A
  // text of six bytes or fewer leaves this column empty.
  Str_copy_mb(rest, len > 6 ? desc + (desc[6] == ' ' && len > 7 ? 7 : 6) : "", 17);
  Fld_printf("%-5.5s %-17.17s %-8.8s %.7s", name, rest, value,
             Get_list_phrase(LIS_COMM_STATUS, Db_getval(dbsy_point_status_cal, p)));
}

void Get_calpt_val(int) {
  const v_fld* f = edit_state.global_v_fld;
  const int32_t p = Row_point();
  const int32_t pnum = f ? f->pnum : 0;
  const bool units = pnum == cal_formula_units, style = pnum == cal_formula_style;
  const int32_t value = Valid(p) && (units || style) ? Db_getval(pnum, p) : 0;
  // The field's value stays the stored code; only the text below follows the selected units.
  Set_fld_int(value, true);
  if (!units && !style) {
    Set_fld_text("");
    return;
  }
  int32_t v = value;
  if (units && v == U_PRESSURE) v = Db_getval(syst_mmiunits_pres) + U_FIRST;
  if (units && v == U_TEMP) v = Db_getval(syst_mmiunits_temp) + U_FIRST;
  const int cls = Cal_code_class(v);
  int id = cls == CAL_CLASS_UNITS || cls == CAL_CLASS_STYLE ? Cal_code_phrase(v) : PH_BLANK;
  // A style of 0 on a point with units gets the clear-choice phrase; on a free point it keeps the
  // phrase found above.
  if (style && v == 0 && Valid(p) && Db_getval(cal_formula_units, p) != 0) id = FPH_Clear_choice;
  Set_fld_text(id ? Phrase(id) : "?");
}

void Get_calpt_cell(int) {
  const v_fld* f = edit_state.global_v_fld;
  if (!f) return;
  fld_val_rec& b = edit_state.fld_val_buf;
  const int32_t o = f->o, c = f->bnum;
  if (c == RESULT_COL) {
    const int32_t p = Ctx_point();
    b.kind = KIND_TEXT;
    if (!Valid(p)) return Set_fld_text("");
    // Rows 1..13 show the lines' results, row 14 the label and rows from 15 on the point's own
    // value.
    if (o == 14) return Value_label(p);
    if (o >= 15 || (o >= 1 && o <= 13)) return Result_cell(p, o);
    return Set_fld_text("");
  }
  const int32_t n = o * CELLS_PER_LINE + c;
  char t[48] = "";
  switch (f->token) {
    case TKN_STRING:
      View_text(t, f->width, List(list_cfgidx, n));
      b.kind = KIND_TEXT;
      Set_fld_text(t);
      break;
    case TKN_DYNLIST:
      b.value = List_tenths(list_setpoint, n);
      View_text(t, f->width, List(list_cfgidx, n));
      Set_fld_text(t);
      break;
    case TKN_INT:
      b.value = List_tenths(list_setpoint, n);
      b.kind = KIND_INT;
      b.min = INT32_MIN;
      break;
    case TKN_FLOAT:
      // The tenths go back to a decimal number here, 215 to 21.5, while TKN_INT above keeps them
      // as they are.
      Set_fld_float(&b, static_cast<float>(List_tenths(list_setpoint, n)) / 10);
      b.kind = KIND_FLOAT;
      b.min = -32768;
      break;
    case TKN_TIME:
      b.value = List(list_sched_on, n);
      b.kind = KIND_INT;
      b.min = INT32_MIN;
      break;
    case TKN_ONOFF_STR:
      b.value = List(list_sched_days, n);
      b.kind = KIND_INT;
      b.min = INT32_MIN;
      break;
    default:
      b.kind = KIND_TEXT;
      Set_fld_text("?");
      break;
  }
}

void Get_view_string(int) {
  // A view-only screen puts its subject in field 1 and the status word in field 2; otherwise field
  // 1 holds the whole title, led by the configure word, and other fields are blank.
  const bool view_only = edit_state.edit_denied_phrase == VIEW_ONLY;
  const int32_t screen = Screen_number(edit_state.current_screen);
  const int32_t o = O();
  if (screen == SCR_11_0501) {
    if (view_only)
      Set_fld_text(o == 1 ? Phrase(FPH_Calculations) : o == 2 ? Phrase(FPH_Status) : "");
    else if (o == 1) Fld_printf("%s %s", Phrase(FPH_Configure), Phrase(FPH_Calculations));
    else Set_fld_text("");
  } else if (screen == SCR_11_0502) {
    char desc[CAL_DESC_SIZE * 2] = "";
    if (Valid(Ctx_point())) Point_desc(desc, sizeof desc, Ctx_point());
    // The word is cut or padded to nine columns so the name starts in the
    // same column in every language.
    if (view_only) Set_fld_text(o == 1 ? desc : o == 2 ? Phrase(FPH_Status) : "");
    else if (o == 1) Fld_printf("%-9.9s %s", Phrase(FPH_Configure), desc);
    else Set_fld_text("");
  }
}
