// The display text of a calculated point: its address name, then the name of
// the board point it feeds (when asked for), its description, or a type text
// from its style with its result type and unit.
#include "control/calc/cal_desc.h"
#include "Database/engine/dim_sizes.h"

#include <cstdint>
#include <cstdio>

#include "Database/engine/cal_codes.h"
#include "Database/engine/db.h"
#include "Database/pnums.h"
#include "devices/point_address.h"

namespace {

constexpr int CAL_POINT_TYPE = Pt_row(PT_CAL);
constexpr int32_t UNITS_ONOFF = 2;
constexpr int32_t STYLE_GENERIC_DIGITAL = 31, STYLE_GENERIC_ANALOG = 41;

// Texts of the styles; the code table carries no phrase ids for them.
const char* Style_text(int32_t style) {
  static const char* const digital[] = {"Generic",  "Cut In/Out", "Latch",
                                        "Schedule", "Receive",    "Clone"};
  static const char* const analog[] = {"Generic", "Minimum", "Maximum", "Average",
                                       "Receive", "Latch",   "Clone"};
  // Style 34 gives digital[3], "Schedule", and style 43 gives analog[2], "Maximum". A style
  // outside both ranges gives null, which the caller shows as a question mark unless the style is
  // 0.
  if (style >= 31 && style <= 36) return digital[style - 31];
  if (style >= 41 && style <= 47) return analog[style - 41];
  return nullptr;
}

// Engineering units by position 0..22 (result types 4..26).
const char* Unit_text(int32_t units) {
  static const char* const list[] = {" ",   "psi", "Bar", "°F",  "°C",  "%",   "ppm", "V",
                                     "Amp", "kW",  "kWh", "Hz",  "gpm", "fps", "pH",  "°F",
                                     "°C",  "min", "hr",  "sec", "fc",  "lpm", "lps"};
  if (units < 5 || units > 26) return "";
  int32_t pos = units - 4;
  // Positions 1 and 3 only mark pressure and temperature; the system setting supplies the real
  // position. Type 7 is position 3, and a temperature setting of 4 turns it into °C. Because the
  // setting replaces the position, the bounds are checked again below.
  if (pos == 1) pos = Db_getval(syst_mmiunits_pres);
  else if (pos == 3) pos = Db_getval(syst_mmiunits_temp);
  return pos >= 0 && pos < static_cast<int32_t>(sizeof list / sizeof list[0]) ? list[pos] : "";
}

}  // namespace

char* Cal_formula_desc_text(char* out, int n, bool with_source) {
  char name[POINT_ADDRESS_MAX + 1] = "";
  const uint8_t index[3] = {static_cast<uint8_t>(n), 0, 0};
  Format_point_address(name, CAL_POINT_TYPE, cal_point_value, index);
  // Written first so that the early returns below leave the address name as the text; out must
  // hold CAL_DESC_SIZE bytes.
  snprintf(out, CAL_DESC_SIZE, "%s", name);
  if (n < 1 || n > DIM_CALPT) return out;
  const int32_t units = Db_getval(cal_formula_units, n);
  if (units == 0) return out;
  const int32_t bp = Db_getval(dbsy_cal_bp_index, n);
  // A source name takes precedence over the point's own description. Node type 0 looks it up among
  // the digital names, any other type among the analog ones.
  if (with_source && bp != 0) {
    char source[32] = "";
    const int32_t type = Db_getval(dbsy_cal_node_type, n);
    Db_gets(source, type == 0 ? digi_name : anlg_name, IDX_BPINDEX, bp);
    snprintf(out, CAL_DESC_SIZE, "%s  %s", name, source);
    return out;
  }
  char desc[32] = "";
  if (Db_gets(desc, cal_formula_desc, n) == DB_AOK && desc[0] != '\0') {
    snprintf(out, CAL_DESC_SIZE, "%s  %s", name, desc);
    return out;
  }
  const int32_t style = Db_getval(cal_formula_style, n);
  char type_text[16] = "";
  if (const char* s = Style_text(style)) {
    // The two generic styles add no text, so only the kind and, for numbers, the unit remain in
    // the brackets.
    if (style != STYLE_GENERIC_DIGITAL && style != STYLE_GENERIC_ANALOG)
      snprintf(type_text, sizeof type_text, " %.13s", s);
  } else if (style != 0) {
    snprintf(type_text, sizeof type_text, " ?");
  }
  // Style 33 with an on/off result gives "(OI Latch)" after the name; style 43 with result type 9
  // gives "(SI Maximum %)".
  if (units == UNITS_ONOFF) snprintf(out, CAL_DESC_SIZE, "%s (%-2.2s%s)", name, "OI", type_text);
  else
    snprintf(out, CAL_DESC_SIZE, "%s (%-2.2s%.10s %.3s)", name, "SI", type_text, Unit_text(units));
  return out;
}
