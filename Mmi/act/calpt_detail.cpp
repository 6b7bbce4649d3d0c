// The calculated-point detail screen: the codes its formula editor may offer
// for the point shown, the undo history of the point's edits with its audit
// entry, the evaluation before each redraw, and the cells of every formula
// line laid onto the screen's fields.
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
#include "Database/pnums.h"
#include "Mmi/core/key_steps.h"
#include "Mmi/core/screen_state.h"
#include "Mmi/edit/audit_trail.h"
#include "Mmi/edit/dynlist_callbacks.h"
#include "Mmi/edit/edit_state.h"
#include "Mmi/mmi_ids.h"
#include "Mmi/objects/moi.h"
#include "Mmi/text/list_phrases.h"
#include "Mmi/text/phrase_format.h"
#include "control/calc/cal_desc.h"
#include "control/calc/cal_eval.h"
#include "slib/phrase.h"

// Init_calpt_detail drives the detail screen: it steps or extends the undo ring, works out which
// codes may be offered, evaluates the point, lays out its formula lines and applies the layout to
// the screen's fields. Lay_out fills the shared lines table and the list_* values from the stored
// formula, and Apply then moves, shows or hides the fields accordingly. The order matters, because
// a step in the ring may change the formula that the later stages read, and the layout leaves out
// references that Allowed_codes has disabled. Snapshots are whole images of a point, so undo and
// redo both write one back through Restore_calpt_snapshot.
void Restore_calpt_snapshot();
void Reeval_calpt();

namespace {

constexpr uint16_t VIEW_ONLY = 4;  // the blank phrase: no field can be edited
constexpr int RING = 50;
// A snapshot is one byte of type, one of kind, 18 of name and then the formula lines; Take and
// Restore_calpt_snapshot must agree on these offsets.
constexpr int DESC = 18, SNAP = 2 + DESC + CAL_LINE_COUNT * CAL_LINE_SIZE;
constexpr int CELLS = 8, SLOTS_PER_LINE = 16, VIEW_TEXT = 41;
constexpr int ROW_BEFORE_LINES = 7, ROW_FOOTER = 21, ROW_NO_SEPARATOR = 17;
constexpr int COL_RESULT = 30, W_RESULT = 10, COL_OUTPUT = 25;
constexpr int J_LEFT = 0, J_RIGHT = 2;
constexpr int UNITS_ONOFF = 2, UNITS_FIRST_ANALOG = 4, UNITS_LIMIT = 23;
constexpr int STYLE_FIRST = 31, RECEIVE_DIGITAL = 35, RECEIVE_ANALOG = 45;
constexpr int CODE_RO = 71, CODE_OI = 72, CODE_VO = 73, CODE_SI = 74;
constexpr int CODE_NUMBER = 101, CODE_NUMBER_PPM = 107, CODE_DELTA_C = 109;
constexpr int CODE_LOGIC = 133, CODE_OFF = 144, CODE_ON = 145;
constexpr int CODE_MIN = 124, CODE_AVG = 126, CODE_EXPR_FIRST = 131;
constexpr int KIND_PRESSURE = 17, KIND_TEMPERATURE = 18, KIND_TEMP_DIFF = 19;
constexpr int LIST_BCAST_RECEIVED = 2;
constexpr int CELL_LABEL = 1, CELL_WORD = 3, CELL_DAYS = 5;

// Ring rows count from 1, so row 0 stays unused and 0 can mean that there is no current row.
uint8_t snapshots[RING + 1][SNAP];
// The value of audu_final_anum when the history was started; Undo_and_audit compares against it to
// see whether an entry has been added since.
int32_t audit_number = 0;

int Point() { return edit_state.cur_dim[DK_CALPT]; }
bool Valid(int p) { return p >= 1 && p <= CAL_POINTS; }

bool On_stack(int32_t number) {
  const int moi = Screen_moi(number);
  for (int i = 0; i < screen_state.scr_depth && i <= SCR_STACK_MAX; i++)
    if (moi && screen_state.scr_stack[i].screen == moi) return true;
  return false;
}
// Reached from the status menu (and not through configuration): read-only.
bool Status_mode() { return On_stack(SCR_11_0201) && !On_stack(SCR_11_0101); }

// The point's type, kind, name and formula as a snapshot.
void Take(int p, uint8_t* s) {
  // Clearing first pads a short name and a missing formula with zeros, so Same_as_current can
  // compare whole snapshots with memcmp.
  std::memset(s, 0, SNAP);
  s[0] = static_cast<uint8_t>(Db_getval(cal_formula_units, p));
  s[1] = static_cast<uint8_t>(Db_getval(cal_formula_style, p));
  char name[DESC + 8] = "";
  Db_gets(name, cal_formula_desc, p);
  // A name of 18 characters or more fills the field without a terminator; the restore adds one
  // through its longer buffer.
  std::memcpy(s + 2, name, std::strlen(name) < DESC ? std::strlen(name) : DESC);
  if (const uint8_t* f = Cal_stored_formula(p))
    std::memcpy(s + 2 + DESC, f, CAL_LINE_COUNT * CAL_LINE_SIZE);
}

// ---- allowed codes -------------------------------------------------------

void Enable(int code, bool on) { Db_putval(on ? 1 : 0, list_enable, code + 1); }

// A unit code in display units: psi and °F stand for the unit's settings.
int Display_unit(int u) {
  // Units 1 and 3 are replaced by the configured pressure and temperature units; other units pass
  // through unchanged.
  if (u == 1) return Db_getval(syst_mmiunits_pres);
  if (u == 3) return Db_getval(syst_mmiunits_temp);
  return u;
}
void Enable_analog_unit(int u) {
  u = Display_unit(u);
  // Input codes lie at 74 plus the unit, so unit 3 enables code 77. Units outside the range are
  // ignored rather than enabling an unrelated code.
  if (u >= 0 && u < UNITS_LIMIT && CODE_SI + u <= CAL_CODE_INPUT_LAST) Enable(CODE_SI + u, true);
}

bool Received(int p) {
  const int bp = Db_getval(dbsy_cal_bp_index, p);
  if (!bp) return false;
  // The broadcast flag is in the analog table for a sensor input and in the digital one otherwise,
  // so the node type has to be read before the flag.
  const int32_t flag = Pt_of_row(Db_getval(dbsy_cal_node_type, p)) == PT_SI
                           ? Db_getval(anlg_bcast, IDX_BPINDEX, bp)
                           : Db_getval(digi_bcast, IDX_BPINDEX, bp);
  return flag == LIST_BCAST_RECEIVED;
}

// Value kind of a line's code: on/off lines serve only on/off points.
bool Onoff_code(int code) {
  return code == CODE_RO || code == CODE_OI || code == CAL_CODE_SCHEDULE || code == CODE_LOGIC;
}

void Allowed_codes(int p) {
  // Everything starts enabled and is then narrowed, so nothing from the point shown before
  // survives in list_enable.
  for (int c = 0; c < CAL_CODE_ROWS; c++) Enable(c, true);
  const bool psi = Db_getval(syst_mmiunits_pres) == 1, degf = Db_getval(syst_mmiunits_temp) == 3;
  // The editor offers the unit the settings show; psi and °F are stored.
  Enable(psi ? 6 : 5, false);
  Enable(psi ? 103 : 102, false);
  Enable(degf ? 8 : 7, false);
  Enable(degf ? 105 : 104, false);
  Enable(degf ? 109 : 108, false);
  const int units = Db_getval(cal_formula_units, p);
  // A point without a type has no formula to restrict, so only the unit choices above are
  // narrowed.
  if (!units) return;
  const bool received = Received(p);
  // Code 0 is the empty choice; a point received by broadcast may not be set back to it.
  if (received) Enable(0, false);
  // Walks the chain of kinds from code 31. A received point keeps only 35 and 45, and a point of
  // its own keeps the other kinds. The guard ends the walk even if the chain were to loop.
  for (int c = STYLE_FIRST, guard = 0; c && guard < CAL_CODE_ROWS; c = Cal_code_next(c), guard++) {
    const bool receive_kind = c == RECEIVE_DIGITAL || c == RECEIVE_ANALOG;
    if (receive_kind != received) Enable(c, false);
  }
  // Operands: only the kinds of point that exist.
  for (int c = CODE_RO; c <= CAL_CODE_INPUT_LAST; c++) Enable(c, false);
  // Db_getbp leaves the count in byte 0 and the point indexes after it; the count is zeroed before
  // a call so that an earlier result cannot be read again.
  uint8_t bps[256];
  const struct {
    point_type type;
    int code;
  } kinds[] = {{PT_RO, CODE_RO}, {PT_OI, CODE_OI}, {PT_VO, CODE_VO}};
  for (const auto& k : kinds) {
    bps[0] = 0;
    Db_getbp(bps, k.type, "");
    if (bps[0]) Enable(k.code, true);
  }
  bps[0] = 0;
  Db_getbp(bps, PT_SI, "");
  for (int k = 1; k <= bps[0]; k++)
    Enable_analog_unit(Db_units_of(nullptr, anlg_current_value, IDX_BPINDEX, bps[k]));
  // Other calculated points can serve as inputs too. The point itself is skipped, so it does not
  // offer its own type as an operand. Analog types lie 4 above their unit: type 7 gives unit 3,
  // which enables code 77 when the display is in °F.
  for (int q = 1; q <= CAL_POINTS; q++) {
    const int t = Db_getval(cal_formula_units, q);
    if (q == p || !t) continue;
    if (t == UNITS_ONOFF) Enable(CODE_OI, true);
    else if (t >= UNITS_FIRST_ANALOG) Enable_analog_unit(t - UNITS_FIRST_ANALOG);
  }
  // Line references: only to input lines that hold a value of the point's kind.
  const uint8_t* f = Cal_stored_formula(p);
  bool after_line = false;
  // Index i stands for line i + 1. From the closing line onward, and for empty, placeholder and
  // second schedule lines, all three forms of reference are disabled. A line of the wrong value
  // kind loses only its line-value code: an analog point may still use an on/off line as an
  // operand in an expression.
  for (int i = 0; i < 9; i++) {
    const int code = f ? f[i * CAL_LINE_SIZE] : 0;
    after_line |= code == CAL_CODE_END;
    if (after_line || code <= CAL_CODE_PLACEHOLDER || code == CAL_CODE_SCHEDULE_2) {
      Enable(CAL_CODE_LINE_VALUE_FIRST + i, false);
      Enable(CAL_WORD_LINE_FIRST + i, false);
      Enable(CAL_BYTE_LINE_FIRST + i, false);
    } else if (Onoff_code(code) != (units == UNITS_ONOFF)) {
      Enable(CAL_CODE_LINE_VALUE_FIRST + i, false);
    }
  }
  // The constants off and on make sense only as results of an on/off point.
  if (units != UNITS_ONOFF) {
    Enable(CODE_OFF, false);
    Enable(CODE_ON, false);
  }
}

// ---- undo history ---------------------------------------------------------

void Save_row(int row) {
  if (row >= 1 && row <= RING && Valid(Point())) Take(Point(), snapshots[row]);
}
void Restore_row(int row) {
  // The row is only range-checked here; the restore itself reads undo_ring.current, so that field
  // must already name the row wanted.
  if (row >= 1 && row <= RING) Restore_calpt_snapshot();
}

bool Same_as_current(int p) {
  const circ_list_rec& r = edit_state.undo_ring;
  // Before any row is current, the mark names the row to compare with.
  const int row = r.current ? r.current : r.mark;
  if (row < 1 || row > RING) return false;
  uint8_t now[SNAP];
  Take(p, now);
  return std::memcmp(now, snapshots[row], SNAP) == 0;
}

void Undo_and_audit(int p) {
  circ_list_rec& r = edit_state.undo_ring;
  // The history starts afresh when the screen is entered from another one, or when the ring still
  // carries another user's callbacks. The first page call then runs on an empty ring and no audit
  // entry is written.
  const bool first = screen_state.previous_screen != edit_state.current_screen;
  if (first || r.first_show != Save_row) {
    audit_number = Db_getval(audu_final_anum);
    r = circ_list_rec{};
    r.capacity = RING;
    r.mark = 1;
    r.first_show = Save_row;
    r.move = Restore_row;
    Page_circular_list();
    return;
  }
  // A plain redraw without a step and without a change must not add a row. A step goes on even if
  // the point equals the current snapshot.
  if (r.step == 0 && Same_as_current(p)) return;
  Page_circular_list();
  // If the audit number has moved since the history was started, no further entry is written here.
  if (Db_getval(audu_final_anum) != audit_number) return;
  char desc[CAL_DESC_SIZE] = "", t[96];
  Cal_formula_desc_text(desc, p, true);
  Phrase_format(t, sizeof t, Get_phrase(FPH_Formula_config_PCTs), desc);
  Audit_lines(t, nullptr, nullptr, nullptr, nullptr);
}

// ---- layout ------------------------------------------------------------------

struct cell_rec {
  // Stop and edit become the field's N and E in Apply; the other members replace its position and
  // format.
  uint8_t col, width, token, justify, stop, edit;
};
struct line_rec {
  // Cells count from 1 to 8, matching the bnum of the screen fields; index 0 is unused.
  bool has[CELLS + 1];
  cell_rec cell[CELLS + 1];
};
line_rec lines[CAL_LINE_COUNT + 1];
int lines_shown = 0, separator_row = ROW_NO_SEPARATOR;

int Slot(int n, int c) { return n * SLOTS_PER_LINE + c; }

void Text(int n, int c, const char* t) {
  const int s = Slot(n, c);
  Db_puts(t, list_view, s + 1);
  // Entry s + 1 records the byte offset of its text, with 41 bytes for each slot: slot 35 starts
  // at 1435.
  Db_putval(s * VIEW_TEXT, list_cfgidx, s + 1);
}
void Value(int n, int c, int32_t v) {
  // Values are stored as tenths, which suits number lines directly: a word of 725 shows as 72.5.
  // Codes of list cells go through the same division, so 131 is held as 13.1.
  Db_putfval(static_cast<float>(v) / 10.0f, list_setpoint, Slot(n, c) + 1);
}

// The edit flag sets both the cursor stop and the permission to edit; a cell left at the defaults
// is plain text.
void Cell(int n, int c, int col, int width, int token = TKN_STRING, bool edit = false,
          int justify = J_LEFT) {
  lines[n].has[c] = true;
  lines[n].cell[c] = {static_cast<uint8_t>(col),   static_cast<uint8_t>(width),
                      static_cast<uint8_t>(token), static_cast<uint8_t>(justify),
                      static_cast<uint8_t>(edit),  static_cast<uint8_t>(edit)};
}
// A cell the user picks from a list (Cal_formula_callback): its value and text.
void Choice(int n, int c, int col, int width, int32_t v, const char* t) {
  Cell(n, c, col, width, TKN_DYNLIST, true);
  Value(n, c, v);
  Text(n, c, t);
}

// Reads what Allowed_codes wrote, so it is valid for the point shown only after that has run.
bool Enabled(int code) { return Db_getval(list_enable, code + 1) != 0; }

// Lines count from 1; a line outside the formula, or a point without one, gives null.
const uint8_t* Line(int p, int i) {
  const uint8_t* f = Cal_stored_formula(p);
  return f && i >= 1 && i <= CAL_LINE_COUNT ? f + (i - 1) * CAL_LINE_SIZE : nullptr;
}
void Line_text(char* out, size_t n, int p, int line) {
  const uint8_t* l = Line(p, line);
  // An empty line gives empty text; otherwise the name is padded or cut to three characters and
  // followed by the line number.
  if (!l || !l[0]) out[0] = 0;
  else std::snprintf(out, n, "%-3.3s%d", Cal_code_name(Cal_code_shown(l[0])), line);
}
// An operand: a line it names, else its code's name.
void Operand_text(char* out, size_t n, int p, int v) {
  out[0] = 0;
  // Words and bytes name lines through separate code ranges; both are brought back to a line
  // number counted from 1.
  if (v >= CAL_WORD_LINE_FIRST && v <= CAL_WORD_LINE_LAST)
    Line_text(out, n, p, v - CAL_WORD_LINE_FIRST + 1);
  else if (v >= CAL_BYTE_LINE_FIRST && v <= CAL_BYTE_LINE_LAST)
    Line_text(out, n, p, v - CAL_BYTE_LINE_FIRST + 1);
  else if (v) std::snprintf(out, n, "%-4.4s", Cal_code_name(v));
}

void Label(int n, const char* fmt, int code, bool edit = true) {
  char t[16];
  // The format takes the code's name and then the line number, so every format passed in must
  // accept both in that order.
  std::snprintf(t, sizeof t, fmt, Cal_code_name(Cal_code_shown(code)), n);
  Cell(n, CELL_LABEL, 0, 5, TKN_DYNLIST, edit);
  Value(n, CELL_LABEL, Cal_code_shown(code));
  Text(n, CELL_LABEL, t);
}
void Result(int n) { Cell(n, CELLS, COL_RESULT, W_RESULT, TKN_STRING, false, J_RIGHT); }

// Lays out a word operand and up to four byte operands. Cells 4 to 7 carry bytes 4 to 7 of the
// line, and Edit_cell in the put functions relies on that same numbering.
void Expression(int p, int n, const uint8_t* l, int first_col) {
  char t[24];
  const int word = Cal_word(l);
  Operand_text(t, sizeof t, p, word);
  Choice(n, CELL_WORD, first_col, 4, word, t);
  // A constant true condition needs no comparison, so the four cells after it stay absent and
  // Apply hides their fields.
  if (word != CAL_WORD_TRUE) {
    // The distances between operands: from column 5 the cells fall on 10, 14, 19 and 23; from
    // column 1 on 6, 10, 15 and 19, which leaves column 25 free for an output.
    static const int steps[] = {5, 4, 5, 4};
    int col = first_col;
    for (int c = 4; c <= 7; c++) {
      col += steps[c - 4];
      Operand_text(t, sizeof t, p, l[c]);
      Choice(n, c, col, 4, l[c], t);
    }
  }
  Result(n);
}

void Number(int n, const uint8_t* l) {
  const int code = l[0];
  Label(n, "%-3.3s%d", code);
  const int unit = Cal_code_result_kind(code);
  int32_t v = Cal_word(l);
  // Differences are tested first because they scale without the 32 degree offset: 10 °F as a
  // difference is about 5.6 °C, but as a temperature about -12.2 °C.
  if (code == CAL_CODE_DELTA_F || code == CODE_DELTA_C) v = Units_to_display_int(v, KIND_TEMP_DIFF);
  else if (unit == 1) v = Units_to_display_int(v, KIND_PRESSURE);
  else if (unit == 3) v = Units_to_display_int(v, KIND_TEMPERATURE);
  if (code == CODE_NUMBER_PPM) {
    Cell(n, CELL_WORD, 5, 6, TKN_INT, true, J_RIGHT);
    // This number is stored whole, so it is multiplied by ten to cancel the division in Value.
    Value(n, CELL_WORD, v * 10);
  } else {
    Cell(n, CELL_WORD, 5, 6, TKN_FLOAT, true, J_RIGHT);
    Value(n, CELL_WORD, v);
  }
  Cell(n, 4, 11, 3);
  Text(n, 4, Get_list_phrase(LIS_UNITS, Display_unit(unit)));
  Result(n);
}

// The sign of the word selects the source: positive is a board point index, negative a calculated
// point number, so -12 means calculated point 12, and zero is not configured yet.
void Board_point(int n, const uint8_t* l) {
  const int code = l[0], word = Cal_word(l);
  Label(n, "%-2.2s%d", code);
  char t[CAL_DESC_SIZE + 16] = "";
  if (word > 0) {
    const int type = Cal_code_sub_kind(code);
    bp_addr a{};
    Db_bp_from_bpidx(&a, Pt_of_row(type), word);
    char name[40] = "";
    if (type >= 0 && type < NUM_BPTYPES)
      Db_gets(name, bptype_defs[type].pnum[3], IDX_BPINDEX, word);
    std::snprintf(t, sizeof t, "%-6.6s %s", Db_bp_text(&a), name);
  } else if (word < 0) {
    if (-word <= CAL_POINTS) Cal_formula_desc_text(t, -word, false);
  } else {
    char u[VIEW_TEXT] = "";
    // Codes from 75 up carry a unit as their distance from 74, which is shown before the text for
    // an unset input.
    if (code >= 75) Get_units_text(u, Display_unit(code - CODE_SI));
    std::strncat(u, ":", sizeof u - std::strlen(u) - 1);
    std::snprintf(t, sizeof t, "%-7.7s%-14.14s", u, Get_phrase(FPH_Not_configured_2252));
  }
  Choice(n, CELL_WORD, 5, 24, word, t);
  Result(n);
}

void Schedule(int n, const uint8_t* l) {
  // A schedule takes two lines: the first holds the label, start time, weekdays and result, the
  // second only the end time and holidays.
  const bool second = l[0] == CAL_CODE_SCHEDULE_2;
  char t[24];
  if (second) {
    Cell(n, CELL_LABEL, 0, 5);
    Text(n, CELL_LABEL, "");
  } else {
    Label(n, "%-3.3s%d", l[0]);
  }
  std::snprintf(t, sizeof t, "%-4.4s:", Get_phrase(second ? FPH_To : FPH_From));
  Cell(n, 2, 5, 5);
  Text(n, 2, t);
  Cell(n, CELL_WORD, 10, 7, TKN_TIME, true);
  Db_putval(Cal_word(l), list_sched_on, Slot(n, CELL_WORD) + 1);
  std::snprintf(t, sizeof t, "%-3.3s:", Get_phrase(second ? FPH_Holidays : FPH_Day));
  Cell(n, 4, 18, 4);
  Text(n, 4, t);
  // The width does more than set the size: Apply picks the weekday letters for 7 and the holiday
  // mask for 8.
  Cell(n, CELL_DAYS, 22, second ? 8 : 7, TKN_ONOFF_STR, true);
  Db_putval(l[5], list_sched_days, Slot(n, CELL_DAYS) + 1);
  if (!second) Result(n);
}

void Refrigerant(int p, int n, const uint8_t* l) {
  char t[VIEW_TEXT];
  Label(n, "%-3.3s%d", l[0]);
  std::snprintf(t, sizeof t, "%-6.6s:", Get_phrase(FPH_Refrig));
  Cell(n, 2, 5, 7);
  Text(n, 2, t);
  const int r = Cal_word(l);
  Choice(n, CELL_WORD, 13, 5, r, Get_list_phrase(LIS_REFRIGERANT, r));
  t[0] = 0;
  // The reference is shown only while its line is still allowed. The stored value is passed on
  // even when the text is left blank.
  if (l[5] >= CAL_BYTE_LINE_FIRST && l[5] <= CAL_BYTE_LINE_LAST && Enabled(l[5])) {
    char u[VIEW_TEXT] = "", ref[24];
    if (l[1] == 5) Get_units_text(u, 3);
    else if (l[1] == 7) Get_units_text(u, 1);
    Line_text(ref, sizeof ref, p, l[5] - CAL_BYTE_LINE_FIRST + 1);
    std::snprintf(t, sizeof t, "%3.3s: %-4.4s", u, ref);
  }
  Choice(n, CELL_DAYS, 19, 9, l[5], t);
  Result(n);
}

void Psychrometric(int p, int n, const uint8_t* l) {
  char t[VIEW_TEXT], u[VIEW_TEXT] = "";
  Label(n, "%-3.3s%d", l[0]);
  Get_units_text(u, 3);
  std::snprintf(t, sizeof t, "%2.2s:", u);
  Cell(n, 2, 5, 3);
  Text(n, 2, t);
  Operand_text(t, sizeof t, p, Cal_word(l));
  Choice(n, CELL_WORD, 8, 4, Cal_word(l), t);
  std::snprintf(t, sizeof t, "%% %-8.8s:", Get_phrase(FPH_Humidity));
  Cell(n, 4, 15, 11);
  Text(n, 4, t);
  Operand_text(t, sizeof t, p, l[5]);
  Choice(n, CELL_DAYS, 26, 4, l[5], t);
  Result(n);
}

// Shows up to five line operands, at columns 5, 10, 15, 20 and 25; byte operands that are unset or
// no longer allowed stay as blank choices that can be picked.
void Range(int p, int n, const uint8_t* l) {
  char t[24];
  Label(n, "%-3.3s%d", l[0]);
  Operand_text(t, sizeof t, p, Cal_word(l));
  Choice(n, CELL_WORD, 5, 4, Cal_word(l), t);
  for (int c = 4; c <= 7; c++) {
    t[0] = 0;
    if (l[c] >= CAL_BYTE_LINE_FIRST && l[c] <= CAL_BYTE_LINE_LAST && Enabled(l[c]))
      Operand_text(t, sizeof t, p, l[c]);
    Choice(n, c, 10 + 5 * (c - 4), 4, l[c], t);
  }
  Result(n);
}

// Builds line n's texts and cells; false ends the walk.
bool Lay_line(int p, int n, bool after_line) {
  const uint8_t* l = Line(p, n);
  const int code = l ? l[0] : 0;
  // Cleared before the test for an empty line, so the line that ends the walk has no cells left.
  lines[n] = line_rec{};
  if (!code) return false;
  char t[24];
  if (code == CAL_CODE_PLACEHOLDER) {
    // A placeholder before the closing line opens a new input at the left; after it, a new output
    // at column 25.
    Choice(n, CELL_LABEL, after_line ? COL_OUTPUT : 0, after_line ? 4 : 5, code, "");
  } else if (code == CAL_CODE_SCHEDULE || code == CAL_CODE_SCHEDULE_2) {
    Schedule(n, l);
  } else if (code == CAL_CODE_REFRIG) {
    Refrigerant(p, n, l);
  } else if (code == CAL_CODE_DEWPOINT || code == CAL_CODE_WETBULB) {
    // The narrow ranges are tested before the wide ones that would also catch them, so a new code
    // needs its branch above the range it falls in.
    Psychrometric(p, n, l);
  } else if (code >= CODE_MIN && code <= CODE_AVG) {
    Range(p, n, l);
  } else if (code == CAL_CODE_END) {
    Choice(n, CELL_LABEL, 0, 40, code, Get_phrase(FPH_Underline));
  } else if (code >= CAL_CODE_LINE_VALUE_FIRST && code <= CAL_CODE_LINE_VALUE_LAST) {
    t[0] = 0;
    if (Enabled(code)) Line_text(t, sizeof t, p, code - CAL_CODE_LINE_VALUE_FIRST + 1);
    Choice(n, CELL_LABEL, COL_OUTPUT, 4, code, t);
    Expression(p, n, l, 1);
  } else if (code >= CODE_EXPR_FIRST) {
    // Codes above the closing line's are outputs: their name stands at the right and the
    // expression starts at column 1. Those below it are inputs, with the label at the left and the
    // expression from column 5.
    if (code > CAL_CODE_END) {
      std::snprintf(t, sizeof t, "%-4.4s", Cal_code_name(code));
      Choice(n, CELL_LABEL, COL_OUTPUT, 4, code, t);
    } else {
      Label(n, "%-3.3s%d", code);
    }
    Expression(p, n, l, code < CAL_CODE_END ? 5 : 1);
  } else if (code >= CODE_NUMBER && code <= CODE_DELTA_C) {
    Number(n, l);
  } else if (code >= CODE_RO && code <= CAL_CODE_INPUT_LAST) {
    Board_point(n, l);
  } else {
    Label(n, "%-3.3s%d", code);
  }
  return true;
}

void Lay_out(int p) {
  lines_shown = 0;
  separator_row = ROW_NO_SEPARATOR;
  bool after_line = false;
  // All lines are cleared up front because the walk stops at the first empty one and would leave
  // the cells of a longer formula behind.
  for (int n = 1; n <= CAL_LINE_COUNT; n++) lines[n] = line_rec{};
  for (int n = 1; n <= CAL_LINE_COUNT; n++) {
    if (!Lay_line(p, n, after_line)) break;
    lines_shown = n;
    // Only the first closing line, and only within the first nine lines, sets the separator;
    // otherwise it stays on row 17.
    if (Line(p, n)[0] == CAL_CODE_END && !after_line && n <= 9)
      separator_row = ROW_BEFORE_LINES + n;
    after_line |= Line(p, n)[0] == CAL_CODE_END;
  }
}

int Moved(int row) { return row > separator_row && row < ROW_FOOTER ? row + 1 : row; }

void Apply(bool status_mode) {
  for (int i = edit_state.n_v - 1; i >= 0; i--) {
    v_fld& f = edit_state.v_flds[i];
    if (status_mode) f.N = 0;
    // Footer fields that belong to no formula line go to the row that Moved keeps free.
    if (f.row == ROW_FOOTER && (f.o == 0 || f.o > CAL_LINE_COUNT)) {
      f.row = static_cast<uint8_t>(separator_row + 1);
      continue;
    }
    if (f.o < 1 || f.o > CAL_LINE_COUNT || f.bnum < 1 || f.bnum > CELLS) continue;
    const int n = f.o, c = f.bnum;
    // A cell the current line lacks is hidden and loses its cursor stop. Its field stays in the
    // table and comes back when a later layout has the cell.
    if (n > lines_shown || !lines[n].has[c]) {
      f.vif = VIF_no_func;
      f.N = 0;
      continue;
    }
    const cell_rec& k = lines[n].cell[c];
    f.vif = VIF_yes_func;
    f.row = static_cast<uint8_t>(Moved(ROW_BEFORE_LINES + n));
    f.col = k.col;
    f.width = k.width;
    f.token = k.token;
    f.justify = k.justify;
    f.N = status_mode ? 0 : k.stop;
    f.E = status_mode ? 0 : k.edit;
    if (k.token == TKN_ONOFF_STR) f.phrase = k.width == 7 ? FPH_SMTWRFA : FPH_Holiday_mask;
  }
}

void Reeval() { Reeval_calpt(); }

}  // namespace

void Save_calpt_snapshot() { Save_row(edit_state.undo_ring.current); }

void Restore_calpt_snapshot() {
  const int row = edit_state.undo_ring.current;
  const int p = Point();
  if (row < 1 || row > RING || !Valid(p)) return;
  const uint8_t* s = snapshots[row];
  char name[DESC + 1] = {};
  std::memcpy(name, s + 2, DESC);
  // The name and lines are staged without a point number; only the command record names the point.
  Gl_puts(name, cal_restore_desc);
  for (int k = 1; k <= CAL_LINE_COUNT; k++)
    Gl_puta(s + 2 + DESC + (k - 1) * CAL_LINE_SIZE, cal_restore_line, k);
  // The command is written last, after the name and lines are in place. Its words are 21, the
  // point, its type and its kind, packed low byte first.
  const int32_t words[8] = {21, p, s[0], s[1], 0, 0, 0, 0};
  uint8_t rec[32];
  for (int w = 0; w < 8; ++w)
    for (int b = 0; b < 4; ++b)
      rec[4 * w + b] = static_cast<uint8_t>(static_cast<uint32_t>(words[w]) >> (8 * b));
  Gl_puta(rec, dbsy_global_command);
}

void Reeval_calpt() {
  // Runs from the refresh callback as well, where the point in the context may have changed, so it
  // is checked again.
  if (Valid(Point())) Cal_eval_point(Point());
}

void Init_calpt_detail(int) {
  const int p = Point();
  const bool status_mode = Status_mode();
  if (status_mode) edit_state.edit_denied_phrase = VIEW_ONLY;
  if (!Valid(p)) return;
  if (!status_mode) Undo_and_audit(p);
  Allowed_codes(p);
  Reeval_calpt();
  screen_state.refresh_callback = Reeval;
  const int style = Db_getval(cal_formula_style, p);
  // A received point has no formula lines to show; with lines_shown at 0, Apply hides every line
  // cell, whatever the table still holds.
  if (style == RECEIVE_DIGITAL || style == RECEIVE_ANALOG) {
    lines_shown = 0;
    separator_row = ROW_NO_SEPARATOR;
  } else {
    Lay_out(p);
  }
  Apply(status_mode);
}

void Init_conv_factors(int) {
  if (!Status_mode()) return;
  edit_state.edit_denied_phrase = VIEW_ONLY;
  bool titled = false;
  for (int i = 0; i < edit_state.n_v; i++) {
    // The loop goes on after the title is found because every field must lose its cursor stop.
    v_fld& f = edit_state.v_flds[i];
    f.N = 0;
    if (titled || f.phrase != FPH_Configure_Conversion_Factors) continue;
    f.phrase = FPH_Conversion_Factors;
    f.width = static_cast<uint8_t>(std::strlen(Get_phrase(FPH_Conversion_Factors)));
    titled = true;
  }
  // The title may be a fixed field instead; it is searched for there only if no variable field
  // held it, and its width is measured again for the new phrase.
  for (int i = 0; i < edit_state.n_f && !titled; i++) {
    f_fld& f = edit_state.f_flds[i];
    if (f.phrase != FPH_Configure_Conversion_Factors) continue;
    f.phrase = FPH_Conversion_Factors;
    f.width = static_cast<uint8_t>(std::strlen(Get_phrase(FPH_Conversion_Factors)));
    titled = true;
  }
}
