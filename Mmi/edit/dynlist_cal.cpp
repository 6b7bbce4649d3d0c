// The choices of a calculated point's fields: a free point number, the
// point's units and style, and each cell of a formula line (the line's code,
// its first operand and its further operands). What a list offers follows
// the formula rules and the codes the detail screen allowed (list_enable).
#include <algorithm>
#include <cstdio>
#include <cstring>

#include "Database/dimkinds.h"
#include "Database/engine/bp_addr.h"
#include "Database/engine/cal_codes.h"
#include "Database/engine/cal_lines.h"
#include "Database/engine/db.h"
#include "Database/engine/dict.h"
#include "Database/engine/index_codes.h"
#include "Database/engine/units_display.h"
#include "Database/engine/vkinds.h"
#include "Database/pnums.h"
#include "Mmi/edit/dynlist_callbacks.h"
#include "Mmi/edit/edit_list.h"
#include "Mmi/edit/edit_state.h"
#include "Mmi/edit/key_codes.h"
#include "Mmi/mmi_ids.h"
#include "Mmi/text/list_phrases.h"
#include "control/calc/cal_desc.h"
#include "slib/phrase.h"

namespace {

// Builds and renders the pick lists for editing a calculated point: its number, units, style and
// the cells of its formula lines. The setup phase fills edit_state.dynlist_vals with plain
// numbers, picks the selected entry and measures the popup width. Later phases turn those numbers
// into text or choose one for the clear and insert keys. The same number means different things in
// different lists, so kind, units_set, point_code and cur_point record how to read the values;
// setup must therefore run before the other phases.
constexpr int LINE = 41;
// Starting codes of the chains that Walk follows through Cal_code_next.
constexpr int HEAD_UNITS = 2, HEAD_STYLE = 31, HEAD_LINE_CODES = 61, HEAD_OPERATORS = 215;
constexpr int STYLE_DIGITAL_LAST = 40;
constexpr int UNITS_ONOFF = 2, UNITS_FIRST_ANALOG = 4;
// These are compared with byte 1 of a formula line, which holds the kind of its result; values
// from UNITS_FIRST_ANALOG up count as analog.
constexpr int TYPE_ONOFF = 2, TYPE_PSI = 5, TYPE_DEGF = 7, TYPE_PCT = 9;
constexpr int CODE_EQUAL = 234, CODE_OFF_TOKEN = 215, CODE_CALC = 131, CODE_LOGIC = 133;
constexpr int CODE_MIN = 124, CODE_AVG = 126;
constexpr int CELL_CODE = 1, CELL_WORD = 3;

// What the entries of the list built last stand for, so that its lines can
// be written from their values.
enum list_kind {
  L_NONE,
  L_POINT_NUMBERS,
  L_CODES,
  L_REFRIGERANTS,
  L_REFERENCES,
  L_POINTS,
  L_SOURCE_LINES
};
list_kind kind = L_NONE;
bool units_set = false;  // "not set" reads Delete once units are chosen
int point_code = 0;      // the code of the line whose point is chosen
int cur_point = 0;

// list_enable is indexed from 1, so code 0 is read at index 1; a negative code is refused before
// the lookup.
bool Enabled(int code) { return code >= 0 && Db_getval(list_enable, code + 1) != 0; }

const uint8_t* Line(int p, int i) {
  const uint8_t* f = Cal_stored_formula(p);
  return f && i >= 1 && i <= CAL_LINE_COUNT ? f + (i - 1) * CAL_LINE_SIZE : nullptr;
}
bool Used(const uint8_t* l) {
  return l && l[0] > CAL_CODE_PLACEHOLDER && l[0] != CAL_CODE_END && l[0] != CAL_CODE_SCHEDULE_2;
}
bool Analog(const uint8_t* l) { return l && l[1] >= UNITS_FIRST_ANALOG; }

// Values past DYNLIST_MAX are dropped silently, so entries added first survive in an overlong
// list.
void Add(int32_t v) {
  if (edit_state.dynlist_count < DYNLIST_MAX)
    edit_state.dynlist_vals[edit_state.dynlist_count++] = v;
}

}  // namespace

// Maps a stored line code to the one to display under the current unit settings. The swap is made
// only when the next code in the chain is the metric twin; codes of another class come back
// unchanged.
int Cal_code_shown(int code) {
  if (Cal_code_class(code) != CAL_CLASS_LINE) return code;
  // A line code in psi or degrees F is followed in its list by the same
  // quantity in bar or degrees C.
  const int next = Cal_code_next(code);
  const int from = Cal_code_result_kind(code), to = Cal_code_result_kind(next);
  const bool bar = Db_getval(syst_mmiunits_pres) == UNIT_BAR;
  const bool celsius = Db_getval(syst_mmiunits_temp) == UNIT_DEGC;
  if (bar && from == UNIT_PSI && to == UNIT_BAR) return next;
  if (celsius && from == UNIT_DEGF && to == UNIT_DEGC) return next;
  return code;
}

const char* Cal_code_name(int code) {
  const int id = Cal_code_phrase(code);
  return id ? Get_phrase(id) : "";
}

namespace {

// The line a reference names ("Calc3"), blank for a line that is not used.
void Reference_text(char* out, int p, int line) {
  const uint8_t* l = Line(p, line);
  if (!l || !l[0]) {
    out[0] = 0;
    return;
  }
  std::snprintf(out, LINE, "%-3.3s%d", Cal_code_name(Cal_code_shown(l[0])), line);
}

// Turns a reference value back into its line number: the first value of either range gives 1, the
// third gives 3. 0 means the value is not a line reference.
int Line_of_reference(int32_t v) {
  if (v >= CAL_WORD_LINE_FIRST && v <= CAL_WORD_LINE_LAST) return v - CAL_WORD_LINE_FIRST + 1;
  if (v >= CAL_BYTE_LINE_FIRST && v <= CAL_BYTE_LINE_LAST) return v - CAL_BYTE_LINE_FIRST + 1;
  return 0;
}

// The unit code a point code reads, in display units (75 and 77 stand for
// the pressure and temperature settings).
int Point_units(int code) {
  // Code 75 gives 1 here and is replaced by the pressure setting; 77 gives 3 and is replaced by
  // the temperature setting. Other results are returned as they are.
  int u = code - CAL_CODE_INPUT_FIRST - 3;
  if (u == 1) u = Db_getval(syst_mmiunits_pres);
  if (u == 3) u = Db_getval(syst_mmiunits_temp);
  return u;
}
// The same for a calculated point's units code (2 on/off, 4.. analog).
int Calc_point_units(int units) {
  if (units < UNITS_FIRST_ANALOG) return -1;
  // The offsets cancel to units - 4 inside Point_units: units 5 gives 1 and so the pressure
  // setting, 7 gives 3 and the temperature setting, 9 gives 5 unchanged.
  return Point_units(units + CAL_CODE_INPUT_FIRST + 3 - UNITS_FIRST_ANALOG);
}

// Whether calculated point q reads point p in its formula.
bool Reads_point(int q, int p) {
  // The operand word holds a calculated point as its negated number, so point 4 is sought as -4.
  // The code range is tested first because the word of other codes is not a point.
  for (int i = 1; i <= CAL_LINE_COUNT; i++) {
    const uint8_t* l = Line(q, i);
    if (l && l[0] >= CAL_CODE_INPUT_FIRST && l[0] <= CAL_CODE_INPUT_LAST && Cal_word(l) == -p)
      return true;
  }
  return false;
}
bool Read_by_another(int p) {
  for (int q = 1; q <= CAL_POINTS; q++)
    if (q != p && Db_getval(cal_formula_units, q) && Reads_point(q, p)) return true;
  return false;
}

// The first separator line, CAL_LINE_COUNT + 1 when there is none.
int Separator(int p) {
  for (int i = 1; i <= CAL_LINE_COUNT; i++) {
    const uint8_t* l = Line(p, i);
    if (l && l[0] == CAL_CODE_END) return i;
  }
  return CAL_LINE_COUNT + 1;
}

// Adds the enabled codes of one chain that the filter accepts, in chain order. Code 0 ends the
// chain, and the guard ends the loop after CAL_CODE_ROWS steps should the links form a circle.
// Filters are captureless lambdas, so their data travels through ctx.
void Walk(int head, bool (*take)(int code, void* ctx), void* ctx) {
  for (int code = head, guard = 0; code && guard < CAL_CODE_ROWS;
       code = Cal_code_next(code), guard++)
    if (Enabled(code) && take(code, ctx)) Add(code);
}

// The units and style fields.
void Units_list(int p) {
  kind = L_CODES;
  units_set = Db_getval(cal_formula_units, p) != 0;
  // The list stays empty while the point has a database index or another calculated point reads
  // it, so its units cannot be changed or cleared from here while something depends on them.
  if (Db_getval(dbsy_cal_bp_index, p) || Read_by_another(p)) return;
  Add(0);
  Walk(
      HEAD_UNITS, [](int, void*) { return true; }, nullptr);
}
void Style_list(int p) {
  kind = L_CODES;
  units_set = false;
  int digital = Db_getval(cal_formula_units, p) == UNITS_ONOFF;
  Walk(
      HEAD_STYLE,
      [](int code, void* d) {
        return *static_cast<int*>(d) ? code <= STYLE_DIGITAL_LAST : code > STYLE_DIGITAL_LAST;
      },
      &digital);
  // Walk stops at code 0 and cannot deliver it, so the clearing entry is added separately, after
  // the styles.
  if (Enabled(0)) Add(0);
}

// What the lines above line i offer as operands.
struct above_rec {
  int analog = 0, onoff = 0;
  bool pressure_or_temp = false, temp = false, humidity = false;
};
// Counting stops at the separator, so lines below it see just the input section. Psi, degrees F
// and percent lines also count as analog: lines of kinds 5, 9 and 2 give analog 2, onoff 1,
// pressure_or_temp and humidity true, temp false.
above_rec Above(int p, int i) {
  above_rec a;
  for (int k = 1; k < i; k++) {
    const uint8_t* l = Line(p, k);
    if (!l || l[0] == CAL_CODE_END) break;
    if (!Used(l)) continue;
    if (l[1] == TYPE_ONOFF) a.onoff++;
    if (Analog(l)) a.analog++;
    if (l[1] == TYPE_PSI || l[1] == TYPE_DEGF) a.pressure_or_temp = true;
    if (l[1] == TYPE_DEGF) a.temp = true;
    if (l[1] == TYPE_PCT) a.humidity = true;
  }
  return a;
}

// Column 1: the codes a line may take.
void Code_list(int p, int i) {
  kind = L_CODES;
  const uint8_t* l = Line(p, i);
  const int code = l ? l[0] : 0;
  if (code == CAL_CODE_END) {
    bool later = false;
    for (int k = i + 1; k <= CAL_LINE_COUNT; k++) later |= Used(Line(p, k));
    if (i <= 9 && later) Add(CAL_CODE_INSERT);
    return;
  }
  // Without a separator this is CAL_LINE_COUNT + 1, which makes all lines input lines.
  const int sep = Separator(p);
  struct ctx_rec {
    above_rec a;
    bool inputs, used;
  } c{Above(p, i), i < sep, Used(l)};
  // Walk consults list_enable through Enabled, so both flags must be written before it runs. They
  // are set to 0 as well as 1, replacing what an earlier line left there.
  Db_putval(c.used ? 1 : 0, list_enable, CAL_CODE_INSERT + 1);
  Db_putval(c.inputs ? 1 : 0, list_enable, CAL_CODE_SCHEDULE + 1);
  Walk(
      HEAD_LINE_CODES,
      [](int code, void* x) {
        const ctx_rec& c = *static_cast<ctx_rec*>(x);
        if (code == CAL_CODE_DELETE) return c.used;
        if (!c.inputs) return code < 64 || code > CAL_CODE_END;
        if (code >= CAL_CODE_END) return false;
        // The codes with their own operand needs are tested before the range test below, which
        // would otherwise ask those above CAL_CODE_REFRIG for two analog lines.
        if (code == CAL_CODE_REFRIG) return c.a.pressure_or_temp;
        if (code == CAL_CODE_DEWPOINT || code == CAL_CODE_WETBULB) return c.a.temp && c.a.humidity;
        if (code == CODE_LOGIC) return c.a.onoff >= 2;
        if (code > CAL_CODE_REFRIG) return c.a.analog >= 2;
        return true;
      },
      &c);
}

// References to lines above line i: first (181..) or further (201..) operand.
void Add_references(int p, int i, int first, bool (*fits)(const uint8_t* l)) {
  for (int k = 1; k < i && k <= 9; k++) {
    const uint8_t* l = Line(p, k);
    if (Used(l) && Enabled(first + k - 1) && fits(l)) Add(first + k - 1);
  }
}
bool Any_line(const uint8_t*) { return true; }
bool Analog_line(const uint8_t* l) { return Analog(l); }
bool Temp_line(const uint8_t* l) { return l[1] == TYPE_DEGF; }
bool Humidity_line(const uint8_t* l) { return l[1] == TYPE_PCT; }
bool Source_line(const uint8_t* l) {
  return (l[1] == TYPE_PSI || l[1] == TYPE_DEGF) && l[0] != CAL_CODE_REFRIG;
}

// Column 3 after a point code: the points of its type and units, then the
// calculated points of the same units that do not read this one.
void Point_list(int p, int code) {
  kind = L_POINTS;
  point_code = code;
  Add(0);
  const int type = Cal_code_sub_kind(code);
  // Byte 0 receives the number of points and their indexes follow.
  uint8_t bps[256] = {};
  Db_getbp(bps, Pt_of_row(type), "");
  // Units matter for type 2 alone; -1 lets points of other types through whatever their units.
  const int want = type == 2 ? Point_units(code) : -1;
  for (int k = 1; k <= bps[0]; k++) {
    if (want >= 0 && Db_units_of(nullptr, anlg_current_value, IDX_BPINDEX, bps[k]) != want)
      continue;
    Add(bps[k]);
  }
  for (int q = 1; q <= CAL_POINTS; q++) {
    const int u = Db_getval(cal_formula_units, q);
    // Skips the point itself, unconfigured points and those whose own lines read p, so that two
    // points cannot be made to read each other.
    if (q == p || !u || Reads_point(q, p)) continue;
    const bool fits = type == 2 ? Calc_point_units(u) == want && u != UNITS_ONOFF
                                : code == 72 && u == UNITS_ONOFF;
    // Stored negated to tell calculated points from database indexes, the form Reads_point and
    // Entry_text expect.
    if (fits) Add(-q);
  }
}

bool Lines_after_empty(int p, int i) {
  for (int k = i + 1; k <= CAL_LINE_COUNT; k++)
    if (Used(Line(p, k))) return false;
  return true;
}

void Word_list(int p, int i) {
  const uint8_t* l = Line(p, i);
  const int code = l ? l[0] : 0;
  if (code >= CAL_CODE_INPUT_FIRST && code <= CAL_CODE_INPUT_LAST) return Point_list(p, code);
  if (code == CAL_CODE_REFRIG) {
    kind = L_REFRIGERANTS;
    // Here 0 is a refrigerant number, and Entry_text shows it by its phrase rather than as a
    // clearing text.
    for (int r = 0; r <= CAL_REFRIGERANT_LAST; r++) Add(r);
    return;
  }
  kind = L_REFERENCES;
  // A blank or absent line has code 0 and ends here with an empty list.
  if (code <= CAL_CODE_INPUT_LAST) return;
  Add(0);
  if (code == CAL_CODE_DEWPOINT || code == CAL_CODE_WETBULB)
    return Add_references(p, i, CAL_WORD_LINE_FIRST, Temp_line);
  const bool numeric = Cal_code_result_kind(code) == CAL_RESULT_NUMERIC;
  Add_references(p, i, CAL_WORD_LINE_FIRST, numeric ? Analog_line : Any_line);
  // The constant true is offered only below the separator and when no used line follows, so it can
  // stand only on the last used line.
  if (!numeric && i > Separator(p) && Lines_after_empty(p, i)) Add(CAL_WORD_TRUE);
}

void Operand_list(int p, int i, int col) {
  const uint8_t* l = Line(p, i);
  const int code = l ? l[0] : 0;
  kind = L_REFERENCES;
  // A null line gives code 0 and leaves here, which is why l can be read without a test further
  // down.
  if (code <= CAL_CODE_INPUT_LAST || code == CAL_CODE_SCHEDULE || code == CAL_CODE_SCHEDULE_2)
    return;
  Add(0);
  if (code == CAL_CODE_REFRIG) {
    kind = L_SOURCE_LINES;
    if (col == 5) Add_references(p, i, CAL_BYTE_LINE_FIRST, Source_line);
    return;
  }
  if (code == CAL_CODE_DEWPOINT || code == CAL_CODE_WETBULB) {
    if (col == 5) Add_references(p, i, CAL_BYTE_LINE_FIRST, Humidity_line);
    return;
  }
  // The codes 124 to 126 take line references in all their operand columns; the others have
  // operators in columns 4 and 6.
  const bool range = code >= CODE_MIN && code <= CODE_AVG;
  if (!range && (col == 4 || col == 6)) {
    kind = L_CODES;
    // CODE_CALC takes operators of kind 0. For other codes column 6 is limited to kind 1, while
    // column 4 accepts both kinds through -1.
    int want = code == CODE_CALC ? 0 : col == 6 ? 1 : -1;
    Walk(
        HEAD_OPERATORS,
        [](int c, void* w) {
          const int k = Cal_code_operator_kind(c), want = *static_cast<int*>(w);
          return (k == 0 || k == 1) && (want < 0 || k == want);
        },
        &want);
    return;
  }
  const bool numeric = Cal_code_result_kind(code) == CAL_RESULT_NUMERIC;
  Add_references(p, i, CAL_BYTE_LINE_FIRST, numeric ? Analog_line : Any_line);
  // For column 5 this reads byte 4 of the line, for column 7 byte 6: the off token is offered only
  // where that byte is CODE_EQUAL.
  if (col > 4 && l[col - 1] == CODE_EQUAL) Add(CODE_OFF_TOKEN);
}

// The text of one entry.
void Entry_text(char* out, int32_t v) {
  // Text is composed in a buffer wider than a popup line and cut to the popup width at the end;
  // out must hold LINE bytes.
  char t[CAL_DESC_SIZE + 16] = "";
  const int p = cur_point;
  switch (kind) {
    case L_POINT_NUMBERS:
      std::snprintf(t, sizeof t, "%-2.2s-%02d", Get_phrase(FPH_Ca), static_cast<int>(v));
      break;
    case L_CODES:
      if (v == 0)
        std::snprintf(t, sizeof t, "%s", Get_phrase(units_set ? FPH__Delete_ : FPH__Clear_));
      else std::snprintf(t, sizeof t, "%s", Cal_code_name(Cal_code_shown(v)));
      break;
    case L_REFRIGERANTS:
      std::snprintf(t, sizeof t, "%s", Get_list_phrase(LIS_REFRIGERANT, v));
      break;
    case L_REFERENCES:
      // Values for which Line_of_reference gives 0 are codes themselves and are shown by name.
      if (v == 0) std::snprintf(t, sizeof t, "%s", Get_phrase(FPH__Clear_));
      else if (Line_of_reference(v)) Reference_text(t, p, Line_of_reference(v));
      else std::snprintf(t, sizeof t, "%s", Cal_code_name(v));
      break;
    case L_SOURCE_LINES: {
      if (v == 0) {
        std::snprintf(t, sizeof t, "%s", Get_phrase(FPH__Clear_));
        break;
      }
      const uint8_t* l = Line(p, Line_of_reference(v));
      char units[LINE] = "", ref[LINE] = "";
      if (l && l[1] == TYPE_PSI) Get_units_text(units, 1);
      else if (l && l[1] == TYPE_DEGF) {
        units[0] = ' ';
        Get_units_text(units + 1, 3);
      }
      Reference_text(ref, p, Line_of_reference(v));
      std::snprintf(t, sizeof t, "%-3.3s: %-4.4s", units, ref);
      break;
    }
    case L_POINTS:
      if (v > 0) {
        const int type = Cal_code_sub_kind(point_code);
        bp_addr a{};
        Db_bp_from_bpidx(&a, Pt_of_row(type), v);
        char name[40] = "";
        if (type >= 0 && type < NUM_BPTYPES)
          Db_gets(name, bptype_defs[type].pnum[3], IDX_BPINDEX, v);
        std::snprintf(t, sizeof t, "%-6.6s %s", Db_bp_text(&a), name);
      } else if (v < 0) {
        Cal_formula_desc_text(t, static_cast<int>(-v), false);
      } else {
        // The entry for no point shows the units the line expects, taken from the displayed code
        // so that they follow the psi or bar setting.
        char units[LINE] = "";
        if (point_code >= 75) Get_units_text(units, Point_units(Cal_code_shown(point_code)));
        std::strncat(units, ":", sizeof units - std::strlen(units) - 1);
        std::snprintf(t, sizeof t, "%-7.7s%-14.14s", units, Get_phrase(FPH_Not_configured_2252));
      }
      break;
    case L_NONE: break;
  }
  // A width of zero or less falls back to the full 40 cells, leaving one byte for the terminator.
  const int w = edit_state.dynlist_width < LINE - 1 ? edit_state.dynlist_width : LINE - 1;
  Cut_text_cells(out, t, w > 0 ? w : LINE - 1);
}

void Write_lines() {
  for (int i = 0; i < edit_state.popup_list.count && i < POPUP_LINES; i++) {
    // The popup holds indexes into dynlist_vals, not values; an index outside the list is rendered
    // as value 0.
    const int item = edit_state.popup_list.item[i];
    Entry_text(edit_state.popup_list.text[i],
               item >= 0 && item < edit_state.dynlist_count ? edit_state.dynlist_vals[item] : 0);
  }
  char sel[LINE];
  Entry_text(sel, edit_state.dynlist_count ? edit_state.dynlist_vals[edit_state.dynlist_sel] : 0);
  std::memcpy(edit_state.edit_val_buf.text, sel, sizeof sel);
}

void Build(const v_fld* f) {
  edit_state.dynlist_count = 0;
  edit_state.dynlist_width = f->width;
  kind = L_NONE;
  cur_point = edit_state.cur_dim[DK_CALPT];
  const int p = cur_point;
  if (f->pnum == 0) {
    kind = L_POINT_NUMBERS;
    for (int q = 1; q <= CAL_POINTS; q++)
      if (!Db_getval(cal_formula_units, q)) Add(q);
  } else if (p < 1 || p > CAL_POINTS) {
    // dynlist_sel keeps its old value on this path, so readers must check dynlist_count before
    // using it.
    return;
  } else if (f->pnum == cal_formula_units) {
    Units_list(p);
  } else if (f->pnum == cal_formula_style) {
    Style_list(p);
  } else if (f->pnum == cal_formula_line && f->o >= 1 && f->o <= CAL_LINE_COUNT) {
    if (f->bnum == CELL_CODE) Code_list(p, f->o);
    else if (f->bnum == CELL_WORD) Word_list(p, f->o);
    else if (f->bnum >= 4 && f->bnum <= 7) Operand_list(p, f->o, f->bnum);
  }
  int32_t current = edit_state.edit_val_buf.value;
  // A blank line stores 0, but its list carries the placeholder code, so that is the entry to look
  // for.
  if (f->pnum == cal_formula_line && f->bnum == CELL_CODE && current == 0)
    current = CAL_CODE_PLACEHOLDER;
  edit_state.dynlist_sel = 0;
  // The search does not stop at a hit, so the last match wins: with bar in use, a stored psi code
  // selects its bar twin when that follows it. With no match, entry 0 stays selected.
  for (int i = 0; i < edit_state.dynlist_count; i++)
    if (edit_state.dynlist_vals[i] == current ||
        edit_state.dynlist_vals[i] == Cal_code_shown(current))
      edit_state.dynlist_sel = i;
}

// Chooses entry i; with no edit running it is stored at once.
void Choose(int i) {
  edit_state.dynlist_sel = i;
  // During an edit just the selection moves; the value buffer is left alone.
  if (edit_state.edit_mode) return;
  char t[LINE];
  Entry_text(t, edit_state.dynlist_vals[i]);
  edit_state.edit_val_buf.value = edit_state.dynlist_vals[i];
  std::memcpy(edit_state.edit_val_buf.text, t, sizeof t);
  // Nothing is written to the database here; the simulated Enter passes the value and text on as
  // if the user had confirmed them.
  edit_state.key_pressed = KEY_ENTER;
}
// The clearing entry: "not set" or "none" where the list has one, else a
// code that reads as clearing (Delete, the blank line).
int Clear_entry() {
  for (int i = 0; i < edit_state.dynlist_count; i++)
    if (edit_state.dynlist_vals[i] == 0) return i;
  // Only code lists hold values that can be looked up as code phrases; elsewhere the number may be
  // a point or a line reference.
  if (kind != L_CODES) return -1;
  for (int i = 0; i < edit_state.dynlist_count; i++)
    if (Is_clear_choice(Cal_code_phrase(edit_state.dynlist_vals[i]))) return i;
  return -1;
}
// The kind test keeps a point or reference that happens to equal CAL_CODE_INSERT from being taken
// for the insert choice.
int Insert_entry() {
  for (int i = 0; kind == L_CODES && i < edit_state.dynlist_count; i++)
    if (edit_state.dynlist_vals[i] == CAL_CODE_INSERT) return i;
  return -1;
}

// The popup is as wide as its longest line, at least the field's width: a
// line's code column is narrower than the names of the operators it offers.
void Fit_width(const v_fld* f) {
  // Entry_text cuts to dynlist_width, so the limit is opened fully before measuring; at the
  // field's own width no text could measure longer. A field of width 4 with a longest text of 12
  // gives 12, and 40 is the ceiling.
  edit_state.dynlist_width = LINE - 1;
  size_t w = f->width;
  for (int i = 0; i < edit_state.dynlist_count; i++) {
    char t[LINE];
    Entry_text(t, edit_state.dynlist_vals[i]);
    size_t n = std::strlen(t);
    while (n > 0 && t[n - 1] == ' ') n--;
    w = std::max(w, n);
  }
  edit_state.dynlist_width = static_cast<int>(std::min(w, static_cast<size_t>(LINE - 1)));
}

}  // namespace

void Cal_formula_callback(int phase) {
  const v_fld* f = edit_state.global_v_fld;
  if (!f) return;
  if (phase == DYNLIST_SETUP) {
    Build(f);
    Fit_width(f);
  } else if (phase == DYNLIST_LINES) {
    // Setup compares this buffer with the list to find the selection, so it is overwritten only
    // now, in the later phase.
    edit_state.edit_val_buf.value =
        edit_state.dynlist_count ? edit_state.dynlist_vals[edit_state.dynlist_sel] : 0;
    Write_lines();
  } else if (phase == '0' || phase == KEY_DEL) {
    // When the list has no clearing entry the key does nothing; the insert key below behaves the
    // same way.
    if (const int i = Clear_entry(); i >= 0) Choose(i);
  } else if (phase == '1' || phase == KEY_INS) {
    if (const int i = Insert_entry(); i >= 0) Choose(i);
  }
}

// Only registers the callback; the list is built when it is called with DYNLIST_SETUP.
void Dynlist_cal(int) { edit_state.dynlist_func = Cal_formula_callback; }
