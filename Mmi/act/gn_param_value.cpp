// One generic-device parameter written from an edited value: the value
// list's item or the entered number converted to the stored unit (whole °F,
// tenths °F, tenths psi), checked against the description's range, stored
// and sent to the device.
#include <cmath>
#include <cstdio>

#include "Database/dimkinds.h"
#include "Database/engine/db.h"
#include "Database/engine/dim_sizes.h"
#include "Database/engine/index_codes.h"
#include "Database/engine/vkinds.h"
#include "Database/pnums.h"
#include "Mmi/act/gn_routines.h"
#include "Mmi/edit/edit_state.h"
#include "Mmi/edit/msg_show.h"
#include "Mmi/mmi_ids.h"
#include "Mmi/objects/screen_rec.h"
#include "Mmi/shared/gn_desc.h"
#include "devices/gn_device.h"

namespace {

// The numbers are the form argument of the put functions; Put_generic_param_value_at checks it as
// a range, so the values must stay consecutive.
enum { GN_FORM_LIST = 0, GN_FORM_INT = 1, GN_FORM_FLOAT = 2 };

// a / b rounded half away from zero (b > 0).
int64_t Round_div(int64_t a, int64_t b) { return a >= 0 ? (a + b / 2) / b : -((-a + b / 2) / b); }

int32_t Clamp32(int64_t v) {
  if (v > INT32_MAX) return INT32_MAX;
  if (v < INT32_MIN) return INT32_MIN;
  return static_cast<int32_t>(v);
}

bool Celsius() { return Db_getval(syst_mmiunits_temp) == UNIT_DEGC; }
bool Bar() { return Db_getval(syst_mmiunits_pres) == UNIT_BAR; }
bool Is_pres(int u) { return u == 1 || u == 2; }
bool Is_temp(int u) { return u == 3 || u == 4; }
bool Is_tdiff(int u) { return u == 15 || u == 16; }

int32_t Shown_screen() { return Screen_number(edit_state.current_screen); }

// The address parameter the screen's device hangs on.
int32_t Address_of_screen(int32_t screen) {
  switch (screen) {
    case SCR_02_1062:
    case SCR_02_1064:
    case SCR_02_1069:
    case SCR_02_1070:
    case SCR_02_1071:
    case SCR_02_1073:
    case SCR_02_1080: return hvgn_addr;
    case SCR_01_1202:
    case SCR_01_0285: return rfgn_pack;
    case SCR_12_0503:
    case SCR_12_0509: return emgn_addr;
    default: return rfgn_addr;
  }
}

bool Meter_values_screen(int32_t screen) { return screen == SCR_12_0503 || screen == SCR_12_0509; }

// Item `choice` of the parameter's value list; false without a list or
// outside it.
bool List_item(int slot, int p, int32_t choice, int32_t* out) {
  const device_desc_slot* d = Gn_desc(slot);
  const int l = Gn_list_number(slot, p);
  if (!d || l < 1 || l > DEV_LISTS) return false;
  const dev_text_list& t = d->text_list[l - 1];
  // The list's own count is limited to the array size; choices count from 0.
  const int count = t.count < int{DEV_LIST_ITEMS} ? t.count : int{DEV_LIST_ITEMS};
  if (choice < 0 || choice >= count) return false;
  *out = t.value[choice];
  return true;
}

// Both limits belong to the range and are in stored units, so v must be converted first. The
// description is not tested here: Valid has to come before.
bool In_range(int slot, int p, int32_t v) {
  const device_desc_slot* d = Gn_desc(slot);
  return v >= d->param_min[p] && v <= d->param_max[p];
}

// n counts from 1 and p from 0. The database takes n and p + 1, the send routine n - 1 and p: node
// 5, parameter 0 is stored at (5, 1) and sent as (4, 0).
void Store_and_send(int n, int slot, int p, int32_t v) {
  Gl_putval(v, octl_generic_value, n, p + 1);
  Write_gn_parameter_p2(n - 1, p, slot, v);
}

// Whether n, slot and p name a described parameter of a node.
bool Valid(int n, int slot, int p) {
  return n >= 1 && n <= DIM_OCTL && Gn_desc(slot) && p >= 0 && p < DEV_PARMS;
}

// Rounds to the nearest tenth: 21.46 becomes 215.
int32_t Tenths_of(float f) { return Clamp32(std::llround(static_cast<double>(f) * 10.0)); }

float Entered_float() {
  const fld_val_rec& b = edit_state.fld_val_buf;
  return (b.kind & 0xFF00) == KIND_FLOAT ? Fld_float(b) : static_cast<float>(b.value);
}

void Show_error() { Show_phrase_msg_centred(FPH_Error_1210); }

// A value out of the parameter's range on the meter value screens.
void Refuse_out_of_range() {
  Show_phrase_msg(MPH_Error_Out_of_the_configured_ETC);
  Set_msg_timeout(5);
}

}  // namespace

// Tenths are formed first so that rounding happens once: 21 °C is 21 * 18 + 320 = 698 and is
// stored as 70 °F. The 64-bit product cannot overflow, and a result outside 32 bits is clamped.
int32_t Gn_stored_int(int32_t v, int unit) {
  const int64_t x = v;
  if (Is_temp(unit) && Celsius()) return Clamp32(Round_div(x * 18 + 320, 10));
  // A difference takes the 1.8 factor without the offset: 3 degrees give 54 / 10, stored as 5.
  if (Is_tdiff(unit) && Celsius()) return Clamp32(Round_div(x * 18, 10));
  // Whole bar to whole psi, as the float form converts.
  if (Is_pres(unit) && Bar()) return Clamp32(Round_div(x * 145, 10));
  return v;
}

// 21.5 °C arrives as 215 and gives 387 + 320 = 707, that is 70.7 °F; 2.5 bar arrives as 25 and
// gives 363, that is 36.3 psi. Other unit kinds, and values not entered in °C or bar, pass
// unchanged.
int32_t Gn_stored_tenths(int32_t tenths, int unit) {
  const int64_t x = tenths;
  if (Is_temp(unit) && Celsius()) return Clamp32(Round_div(x * 9, 5) + 320);
  if (Is_tdiff(unit) && Celsius()) return Clamp32(Round_div(x * 9, 5));
  if (Is_pres(unit) && Bar()) return Clamp32(Round_div(x * 145, 10));
  return tenths;
}

int Put_generic_param_value(char* text, int form, int slot, int p) {
  const int32_t screen = Shown_screen();
  const int n = Gn_node_ctx(Address_of_screen(screen));
  if (!Valid(n, slot, p)) return 0;
  const int32_t old = Db_getval(octl_generic_value, n, p + 1);
  const int unit = Gn_unit_kind(slot, p);
  int32_t v = 0;
  switch (form) {
    case GN_FORM_LIST: {
      v = edit_state.fld_val_buf.value;
      int32_t item;
      // A list item's stored value counts, not its index; without an item the entered value is
      // taken. Either way the result is reduced to 0 or 1.
      if (List_item(slot, p, v, &item)) v = item;
      v = v ? 1 : 0;
      break;
    }
    case GN_FORM_INT: {
      const int32_t entered = edit_state.fld_val_buf.value;
      // With a value list the entry is an index into it and the item is taken without unit
      // conversion; an index outside the list ends the call with nothing stored.
      if (Gn_list_number(slot, p) != 0) {
        if (!List_item(slot, p, entered, &v)) return 0;
      } else {
        v = Gn_stored_int(entered, unit);
      }
      break;
    }
    case GN_FORM_FLOAT: v = Gn_stored_tenths(Tenths_of(Entered_float()), unit); break;
    default: Show_error(); return 0;
  }
  if (form != GN_FORM_LIST && !In_range(slot, p, v)) {
    if (Meter_values_screen(screen)) Refuse_out_of_range();
    return 0;
  }
  const int changed = v != old ? 1 : 0;
  if (changed && text) {
    // The text shows the value in its stored unit: 707 is written as 70.7.
    if (form == GN_FORM_FLOAT) snprintf(text, GN_VALUE_TEXT, "%0.1f", v / 10.0);
    else snprintf(text, GN_VALUE_TEXT, "%d", static_cast<int>(v));
  }
  // Sent even when the value is unchanged; the return value alone tells the difference.
  Store_and_send(n, slot, p, v);
  return changed;
}

void Put_generic_param_value_at(int32_t pnum, int32_t ivalue, float fvalue, int form, int slot,
                                int p, const int32_t* ctx) {
  if (!ctx) return;
  const int bp = Db_checkbp(pnum, IDX_CTX, ctx);
  const int n = bp >= 1 && bp <= DIM_OCTL ? bp : 0;
  // The form is checked before the node, so a bad form shows the error even where no device is
  // assigned.
  if (form < GN_FORM_LIST || form > GN_FORM_FLOAT) {
    Show_error();
    return;
  }
  if (!Valid(n, slot, p)) return;
  const int unit = Gn_unit_kind(slot, p);
  int32_t v = 0;
  switch (form) {
    case GN_FORM_LIST: {
      int32_t item;
      v = List_item(slot, p, ivalue, &item) ? item : ivalue;
      Store_and_send(n, slot, p, v ? 1 : 0);
      return;
    }
    case GN_FORM_INT:
      if (Gn_list_number(slot, p) != 0) {
        if (!List_item(slot, p, ivalue, &v)) return;
      } else {
        v = Gn_stored_int(ivalue, unit);
      }
      // An integer out of range shows the error, while a float out of range is dropped silently.
      if (!In_range(slot, p, v)) {
        Show_error();
        return;
      }
      break;
    default:
      v = Gn_stored_tenths(Tenths_of(fvalue), unit);
      if (!In_range(slot, p, v)) return;
      break;
  }
  Store_and_send(n, slot, p, v);
}
