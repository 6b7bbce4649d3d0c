// On-put hooks of a calculated point's units and style. The units code says
// whether the point is unconfigured, digital or analog; a style chosen on the
// screen replaces the formula by a ready-made template of that shape, which
// the formula-line hook then checks and classifies (so the stored style is
// always the one the formula's shape gives).
#include <cstdint>
#include <cstring>

#include "Database/engine/cal_codes.h"
#include "Database/engine/cal_lines.h"
#include "Database/engine/index_codes.h"
#include "Database/hooks/cal_formula.h"
#include "Database/hooks/hooks.h"

namespace {

constexpr int KIND_ANALOG = 2;
constexpr int STYLE_DIGITAL_GENERIC = 31, STYLE_ANALOG_GENERIC = 41;
constexpr int STYLE_DIGITAL_RECEIVE = 35, STYLE_ANALOG_RECEIVE = 45;
constexpr int32_t BCAST_RECEIVED = 2;
constexpr uint8_t OWN_SI = 255;  // template code: the SI input of the point's own unit

struct template_line {
  uint8_t code = 0;
  int16_t word = 0;
  uint8_t b4 = 0, b5 = 0;
};
struct style_template {
  int style;
  template_line line[8];  // the rest of the formula is empty
};

// The formulas the screen's style choice starts from.
const style_template templates[] = {
    {31, {{71}, {63}, {140}, {144, 181}, {63}, {145, 195}}},
    {32,
     {{77}, {104, 800}, {104, 700}, {63}, {140}, {145, 181, 238, 202}, {144, 181, 231, 203}, {63}}},
    {33, {{72}, {71}, {63}, {140}, {144, 181, 234, 215}, {145, 182}, {63}}},
    {34, {{114, 0, 0, 127}, {115, 0, 0, 255}, {63}, {140}, {63}, {151, 195}}},
    {36, {{71}, {63}, {140}, {63}, {151, 195}}},
    {41, {{OWN_SI}, {OWN_SI}, {71}, {63}, {140}, {63}, {151, 183}, {152, 195}}},
    {42, {{OWN_SI}, {OWN_SI}, {124, 181, 202}, {63}, {140}, {63}, {153, 195}}},
    {43, {{OWN_SI}, {OWN_SI}, {125, 181, 202}, {63}, {140}, {63}, {153, 195}}},
    {44, {{OWN_SI}, {OWN_SI}, {126, 181, 202}, {63}, {140}, {63}, {153, 195}}},
    {46, {{OWN_SI}, {71}, {63}, {140}, {63}, {151, 182}}},
    {47, {{OWN_SI}, {63}, {140}, {63}, {151, 195}}},
};

const style_template* Template_of(int style) {
  for (const style_template& t : templates)
    if (t.style == style) return &t;
  return nullptr;
}

// The SI input code carrying the units' own unit; "SI °F" for others.
uint8_t Own_si(int units) {
  return static_cast<uint8_t>(units >= 4 && units <= 26 ? 70 + units : 77);
}

void Build_formula(const style_template& t, int units, cal_lines& f) {
  std::memset(f, 0, sizeof f);
  for (int k = 0; k < 8 && t.line[k].code != 0; ++k) {
    const template_line& l = t.line[k];
    Cal_set_line(f[k], l.code == OWN_SI ? Own_si(units) : l.code, l.word, l.b5);
    f[k][4] = l.b4;
  }
}

void Blank_line_1(int32_t p) {
  const uint8_t blank[CAL_LINE_SIZE] = {};
  Db_puta(blank, cal_formula_line, p, 1);
}

bool Is_units_code(int u) { return Cal_code_class(u) == CAL_CLASS_UNITS; }

// Set while the style hook's own puts run: the style the formula-line hook
// derives from the new formula is stored as it stands.
bool style_guard = false;

}  // namespace

void Cal_write_formula(int p, const cal_lines& f) {
  Cal_store_lines(p, f);
  const db_arg first_line[2] = {p, 1};
  Db_put_engine(OP_FORCEVAL, FORM_RAW, f[0], cal_formula_line, first_line, 2);
}

int Hook_cal_formula_units(put_ctx* c) {
  if (!Hook_changed(c)) return DB_AOK;
  const int32_t p = Hook_ix(c, DK_CALPT);
  const int u = c->val.i, o = c->old.i;
  if (u != 0 && !Is_units_code(u)) return Hook_refuse(c, "not a units code");
  if (Db_raw_get(dbsy_cal_bp_index, p) != 0) return Hook_refuse(c, "point in use as a board point");
  if (Cal_code_sub_kind(u) != Cal_code_sub_kind(o)) {
    if (u == 0) Blank_line_1(p);  // its hook empties the formula
    else Db_putval(u == 2 ? STYLE_DIGITAL_GENERIC : STYLE_ANALOG_GENERIC, cal_formula_style, p);
  }
  if (u == 0) Db_putdefault(cal_formula_desc, p);
  return DB_AOK;
}

int Hook_cal_formula_style(put_ctx* c) {
  // The formula-line hook writes the style its formula's shape gives (also
  // when a user clears line 1 or the units go to 0): stored as it stands.
  if (!Hook_changed(c) || style_guard || Cal_formula_line_busy()) return DB_AOK;
  const int32_t p = Hook_ix(c, DK_CALPT);
  const int s = c->val.i;
  const int u = Db_raw_get(cal_formula_units, p);
  if (u == 0) {
    if (s != 0) return Hook_refuse(c, "the point has no units");
  } else {
    const int kind = Cal_code_sub_kind(u);
    if (s != 0 && Cal_code_sub_kind(s) != kind)
      return Hook_refuse(c, "style does not suit the units");
    // A point shown by a board point is a Receive point exactly when that
    // board point takes its value from another unit.
    if (const int32_t bp = Db_raw_get(dbsy_cal_bp_index, p)) {
      const bool analog = kind == KIND_ANALOG;
      const bool received = Db_raw_get(analog ? anlg_bcast : digi_bcast, bp) == BCAST_RECEIVED;
      const bool receive = s == (analog ? STYLE_ANALOG_RECEIVE : STYLE_DIGITAL_RECEIVE);
      if (received != receive) return Hook_refuse(c, "style and broadcast disagree");
    }
  }
  if (s == 0 || s == STYLE_DIGITAL_RECEIVE || s == STYLE_ANALOG_RECEIVE) {
    style_guard = true;
    Blank_line_1(p);  // its hook empties the formula and keeps a Receive style
    Db_putdefault(cal_point_value, p);
    style_guard = false;
    return DB_AOK;
  }
  const style_template* t = Template_of(s);
  if (!t) return Hook_refuse(c, "no such style");
  cal_lines f;
  Build_formula(*t, u, f);
  style_guard = true;
  Cal_write_formula(p, f);
  style_guard = false;
  return DB_AOK;
}
